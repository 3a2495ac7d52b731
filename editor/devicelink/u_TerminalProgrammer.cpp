#include "u_TerminalProgrammer.h"

#include "u_ComPort.h"
#include "u_LangManager.h"
#include "u_Log.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

using Clock = std::chrono::steady_clock;

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string TrimLine(const std::string& line)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    auto begin = std::find_if_not(line.begin(), line.end(), blank);
    auto end = std::find_if_not(line.rbegin(), std::make_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

bool EndsWithNoCase(const std::string& text, const std::string& pattern)
{
    if (pattern.size() > text.size())
        return false;
    return std::equal(pattern.begin(), pattern.end(), text.end() - std::ptrdiff_t(pattern.size()),
                      [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

void LinkDebug(TLog* log, const std::string& text)
{
    if (log)
        log->Write(text);
    else
        qDebug().noquote() << QString::fromStdString(text);
}

TTerminalProgrammer::TTerminalProgrammer(TComPort* port, TLinkTiming timing, TLog* debug)
    : port_(port), timing_(timing), debug_(debug)
{
}

std::string TTerminalProgrammer::Program(const std::vector<std::string>& lines)
{
    completed_ = false;
    stoppedLine_ = 0;
    stopReason_ = TTerminalStop::None;
    if (!port_ || !port_->IsOpen()) {
        stoppedLine_ = 1;
        stopReason_ = TTerminalStop::PortClosed;
        return LangTextUtf8("IDS_9");
    }

    std::string transcript;
    port_->SetTimeouts(0, 0);
    port_->Purge(true, true);
    try {
        completed_ = SendLines(lines, transcript);
        // The transcript is all the user sees of the session: say why it
        // broke off when the line went away.
        if (port_->LineLost())
            transcript += "\r\n" + LangTextUtf8(ConnectionLostKey);
    } catch (const std::exception&) {
        transcript += "\r\n Error executing commad in terminal programmer!";
        stopReason_ = TTerminalStop::Failure;
    }
    return transcript;
}

bool TTerminalProgrammer::SendLines(const std::vector<std::string>& lines, std::string& transcript)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Noted first, so that a failure thrown inside the line names it too.
        stoppedLine_ = int(index + 1);
        const std::string command = lines[index] + "\r";
        Debug(LangTextUtf8("IDS_10") + command);
        if (!SendLine(command, transcript)) {
            stopReason_ = StopAfter(TTerminalStop::NoEcho);
            return false;
        }
        if (!Pause(timing_.pauseAfterSend) || !WaitReply(command, transcript) ||
            !Pause(timing_.pauseAfterReply)) {
            stopReason_ = StopAfter(TTerminalStop::NoAnswer);
            return false;
        }
    }
    stoppedLine_ = 0;
    return true;
}

TTerminalStop TTerminalProgrammer::StopAfter(TTerminalStop otherwise) const
{
    if (port_->StopRequested())
        return TTerminalStop::Stopped;
    if (port_->LineLost())
        return TTerminalStop::LineLost;
    return otherwise;
}

bool TTerminalProgrammer::SendLine(const std::string& text, std::string& transcript)
{
    char echo[2];
    for (char c : text) {
        if (port_->StopRequested())
            return false;
        port_->Write(&c, 1);
        const int expected = c == '\r' ? 2 : 1;
        const int got = port_->Read(echo, expected, int(timing_.echoTimeout.count()));
        if (got <= 0)
            return false;
        transcript.append(echo, std::size_t(got));
    }
    return true;
}

bool TTerminalProgrammer::WaitReply(const std::string& line, std::string& transcript)
{
    const std::string trimmed = TrimLine(line);
    if (!trimmed.empty() && trimmed.front() == ':')
        insideDefinition_ = true;
    if (!trimmed.empty() && trimmed.back() == ';')
        insideDefinition_ = false;
    if (insideDefinition_) {
        WaitPromptTwice("> ", int(timing_.definitionTimeout.count()), transcript);
        return !port_->StopRequested() && !port_->LineLost();
    }
    return WaitPrompt("> ", int(timing_.promptTimeout.count()), transcript);
}

bool TTerminalProgrammer::WaitPrompt(const std::string& pattern, int timeoutMs, std::string& transcript)
{
    return WaitFor(pattern, timeoutMs, 1, transcript);
}

bool TTerminalProgrammer::WaitPromptTwice(const std::string& pattern, int timeoutMs, std::string& transcript)
{
    WaitFor(pattern, timeoutMs, 2, transcript);
    return true;
}

bool TTerminalProgrammer::WaitFor(const std::string& pattern, int timeoutMs, int matchesNeeded,
                                  std::string& transcript)
{
    std::string reply;
    bool received = false;
    int matches = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[256];
    // Each pass sleeps on the line until something arrives or the deadline
    // passes, and takes everything that has arrived.
    while (!port_->StopRequested() && !port_->LineLost()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            break;
        const int got = port_->ReadAvailable(buffer, int(sizeof buffer), left);
        if (got <= 0)
            continue;
        received = true;
        reply.append(buffer, std::size_t(got));
        if (EndsWithNoCase(reply, pattern) && ++matches >= matchesNeeded)
            break;
    }
    transcript += reply;
    return received;
}

bool TTerminalProgrammer::Pause(std::chrono::milliseconds duration) const
{
    return port_->Sleep(duration) && !port_->StopRequested();
}

void TTerminalProgrammer::Debug(const std::string& text) const
{
    LinkDebug(debug_, text);
}
