#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// The lines of a code text as they stand: split at CR LF, CR or LF; a line
// break at the very end makes no extra line.
QStringList SplitCodeLines(const QString& text);

// The two parts of an XModem transfer: the preamble ("\r;" and the code lines
// up to and including the first line equal to ": PRG_START ;", all lines when
// there is none), sent in terminal mode, and the data (the remaining lines,
// each followed by CR LF).
struct TXModemCode
{
    std::vector<std::string> preamble;
    std::string data;
};
TXModemCode SplitXModemCode(const QStringList& lines);

// The device name a stored port name stands for: "COM<n>" (any case, n >= 1)
// is the n-th serial port, ttyS<n-1>; every other name is a device name as
// it stands.
QString DevicePortName(const QString& stored);

// The name a device is stored under in the settings file: the n-th serial
// port (ttyS<n-1>) as "COM<n>", every other device by its own name.
QString StoredPortName(const QString& device);

// A device file typed in by the user: an absolute path without control
// characters.
bool IsPortPath(const QString& path);

struct TPortOpenFailure;
// The sentence that says why a port did not open, built from the calling
// window's keyed texts ("" when there is no reason to give).
QString PortFailureReason(const TPortOpenFailure& failure, const std::function<QString(const char*)>& text);

struct TTerminalStopAt;
// The sentence that says why a terminal-mode transfer stopped before its
// last line, built from the calling window's keyed texts; for an echo that
// differs, it names the character sent and what came back.
QString TerminalStopReason(const TTerminalStopAt& stop, const std::function<QString(const char*)>& text);

// Bytes sent or echoed as a message shows them: a printable character in
// quotes, CR and LF by name with their code, any other byte as its code
// ("0x0C"); several are separated by blanks.
QString ReadableBytes(const std::string& bytes);

// A line typed to the device as a message shows it: cut to the message
// length, control characters as their pictures (CR as U+240D).
QString ReadableLine(const std::string& line);

// A stored settings text "0" counts as empty (no settings stored).
QString StoredPortSettings(const QString& stored);
