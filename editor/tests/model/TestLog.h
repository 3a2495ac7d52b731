#pragma once

#include "u_Log.h"

#include <string>
#include <vector>

// A log that keeps every text it receives.
class TestLog : public TLog
{
  public:
    std::vector<std::string> texts;
    void Write(const std::string& text) override { texts.push_back(text); }
};
