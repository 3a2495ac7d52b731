#pragma once

#include "../common/Xmllint.h"
#include "u_Log.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// A log that keeps every line it receives.
class RecordingLog : public TLog
{
public:
    std::vector<std::string> lines;
    void Write(const std::string& text) override { lines.push_back(text); }
};

// The whole file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Replaces the file with the bytes; a test failure when it cannot be written.
void WriteAll(const QString& path, const QByteArray& bytes);
