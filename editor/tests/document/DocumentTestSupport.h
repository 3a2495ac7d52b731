#pragma once

#include "u_Log.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// A log that keeps every line it receives.
class RecordingLog : public TLog
{
public:
    std::vector<std::string> lines;
    void Write(const std::string& text) override { lines.push_back(text); }
};

// Runs xmllint with the arguments; its error text when it fails or cannot be
// started, empty when it passes.
QString Xmllint(const QStringList& arguments);
