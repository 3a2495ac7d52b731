/*
 * Types Forth lines to the controller through a TComPort and records every byte that comes back.
 * Program checks the port, then SendLines splits each line at carriage returns and hands each part
 * to TypeCommand. TypeCommand sends the part with SendLine, pauses, waits for the prompt with
 * WaitReply and pauses again. Each failing step writes its reason into stop_, and StopAfter
 * prefers a stop request or a lost line over the step's own reason. WaitReply keeps
 * insideDefinition_ across lines, and it picks the shorter wait for two prompts.
 */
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
    // Bytes up to 0x20 count as blank. The reverse scan ends at begin, so an all-blank line gives
    // "". Example: "  : sq dup * ;\r" gives ": sq dup * ;".
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    auto begin = std::find_if_not(line.begin(), line.end(), blank);
    auto end = std::find_if_not(line.rbegin(), std::make_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

bool EndsWithNoCase(const std::string& text, const std::string& pattern)
{
    if (pattern.size() > text.size())
        return false;
    // Only the last pattern.size() bytes are compared; an empty pattern always matches.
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
    // stop_ and completed_ start afresh on each call; insideDefinition_ is not reset here.
    stop_ = TTerminalStopAt();
    stop_.lines = int(lines.size());
    if (!port_ || !port_->IsOpen()) {
        stop_.line = 1;
        stop_.text = lines.empty() ? std::string() : lines.front();
        stop_.reason = TTerminalStop::PortClosed;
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
        // Only standard exceptions are caught here; stop_.line still names the line being sent,
        // and completed_ stays false.
        transcript += "\r\n Error executing commad in terminal programmer!";
        stop_.reason = TTerminalStop::Failure;
    }
    return transcript;
}

bool TTerminalProgrammer::SendLines(const std::vector<std::string>& lines, std::string& transcript)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Noted first, so that a failure thrown inside the line names it too.
        const std::string& line = lines[index];
        stop_.line = int(index + 1);
        stop_.text = line;
        // A carriage return inside the line ends a line for the device,
        // which answers it before it echoes what follows.
        for (std::size_t begin = 0;;) {
            // Example: "a\rb" is typed as "a\r" then "b\r"; "a\r" is typed as "a\r" then a lone
            // "\r"; an empty line is typed as "\r". With no CR left, end is npos and substr takes
            // the rest.
            const std::size_t end = line.find('\r', begin);
            if (!TypeCommand(line.substr(begin, end - begin) + "\r", transcript))
                return false;
            if (end == std::string::npos)
                break;
            begin = end + 1;
        }
    }
    stop_.line = 0;
    stop_.text.clear();
    return true;
}

bool TTerminalProgrammer::TypeCommand(const std::string& command, std::string& transcript)
{
    Debug(LangTextUtf8("IDS_10") + command);
    if (!SendLine(command, transcript))
        return false;
    // SendLine has already set its own reason. Only a failed pause or a silent reply gets NoAnswer
    // here, unless a stop request or a lost line explains it.
    if (!Pause(timing_.pauseAfterSend) || !WaitReply(command, transcript) ||
        !Pause(timing_.pauseAfterReply)) {
        stop_.reason = StopAfter(TTerminalStop::NoAnswer);
        return false;
    }
    return true;
}

TTerminalStop TTerminalProgrammer::StopAfter(TTerminalStop otherwise) const
{
    // A stop request wins over a lost line.
    if (port_->StopRequested())
        return TTerminalStop::Stopped;
    if (port_->LineLost())
        return TTerminalStop::LineLost;
    return otherwise;
}

bool TTerminalProgrammer::SendLine(const std::string& text, std::string& transcript)
{
    // Bytes already waiting go to the transcript first, so they are not compared with the echo of
    // the first character.
    TakeWaitingBytes(transcript);
    const int echoMs = int(timing_.echoTimeout.count());
    for (char c : text) {
        // Checked before every byte, so nothing more is sent after a stop request.
        if (port_->StopRequested()) {
            stop_.reason = TTerminalStop::Stopped;
            return false;
        }
        port_->Write(&c, 1);
        // The device answers a carriage return with CR LF. The echo is read
        // byte by byte, so a byte that differs ends the wait at once.
        const std::string expected = c == '\r' ? std::string("\r\n") : std::string(1, c);
        std::string answer;
        char byte = 0;
        // The loop ends when the echo is whole, when a read times out, or when a byte differs.
        // Example: sending 'a' and reading 'b' gives answer "b".
        while (answer.size() < expected.size() && port_->Read(&byte, 1, echoMs) == 1) {
            answer += byte;
            if (byte != expected[answer.size() - 1])
                break;
        }
        transcript += answer;
        if (answer == expected)
            continue;
        // What came is the start of the echo: the rest of it never came.
        if (expected.starts_with(answer)) {
            // An empty answer is a prefix too, so silence counts as NoEcho; for '\r', an answer of
            // "\r" alone is NoEcho as well.
            stop_.reason = StopAfter(TTerminalStop::NoEcho);
        } else {
            // Example: 'a' answered by 'b' stores sent 'a' and echo "b".
            stop_.reason = StopAfter(TTerminalStop::WrongEcho);
            stop_.sent = c;
            stop_.echo = answer;
        }
        return false;
    }
    return true;
}

void TTerminalProgrammer::TakeWaitingBytes(std::string& transcript)
{
    char buffer[256];
    // Reads with no wait until nothing more is available.
    for (int got; (got = port_->ReadAvailable(buffer, int(sizeof buffer), 0)) > 0;)
        transcript.append(buffer, std::size_t(got));
}

bool TTerminalProgrammer::WaitReply(const std::string& line, std::string& transcript)
{
    const std::string trimmed = TrimLine(line);
    // The trimmed line has lost its CR, so a leading ':' and a trailing ';' are both seen. ": sq
    // dup * ;" opens and closes a definition on one line and waits as an ordinary line.
    if (!trimmed.empty() && trimmed.front() == ':')
        insideDefinition_ = true;
    if (!trimmed.empty() && trimmed.back() == ';')
        insideDefinition_ = false;
    if (insideDefinition_) {
        WaitPromptTwice("> ", int(timing_.definitionTimeout.count()), transcript);
        // Inside a definition the outcome of the wait is ignored: a silent device is not a
        // failure, only a stop request or a lost line is.
        return !port_->StopRequested() && !port_->LineLost();
    }
    // Fails only when nothing at all came within promptTimeout; text that lacks the prompt still
    // counts as an answer.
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
        // A read that got nothing loops back to the deadline check, which ends the wait once the
        // time is up.
        if (got <= 0)
            continue;
        received = true;
        reply.append(buffer, std::size_t(got));
        // Matches are counted per read whose collected reply ends with pattern, not per
        // occurrence: two prompts that arrive in one read count once.
        if (EndsWithNoCase(reply, pattern) && ++matches >= matchesNeeded)
            break;
    }
    transcript += reply;
    // The result says only whether anything came, not whether pattern was matched.
    return received;
}

bool TTerminalProgrammer::Pause(std::chrono::milliseconds duration) const
{
    // False both when Sleep ends early and when a stop request is seen right after it.
    return port_->Sleep(duration) && !port_->StopRequested();
}

void TTerminalProgrammer::Debug(const std::string& text) const
{
    LinkDebug(debug_, text);
}
