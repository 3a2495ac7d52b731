#pragma once

#include "../common/TestFiles.h"
#include "../common/Xmllint.h"
#include "u_Log.h"

#include <string>
#include <vector>

// A log that keeps every line it receives.
class RecordingLog : public TLog
{
  public:
    std::vector<std::string> lines;
    void Write(const std::string& text) override { lines.push_back(text); }
};
