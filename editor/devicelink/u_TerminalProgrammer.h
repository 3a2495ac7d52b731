#pragma once

#include "u_LinkTiming.h"

#include <string>
#include <vector>

class TComPort;
class TLog;

// The language module's text for a transfer whose line hung up or whose
// device went away.
inline constexpr const char* ConnectionLostKey = "IDS_260";

// Why a terminal-mode transfer ended before its last line.
enum class TTerminalStop {
    None,       // every line went through
    PortClosed, // no open port: nothing was sent
    NoEcho,     // a character sent drew no echo
    NoAnswer,   // a line outside a word definition drew no answer at all
    LineLost,   // the line hung up or the device went away
    Stopped,    // a stop request (the program is closing)
    Failure,    // an error of the programmer itself
};

// Types Forth lines to the controller: each line followed by CR, one byte at
// a time with its echo read back, then the wait for the "> " prompt (longer
// outside a word definition, twice and shorter inside one). Returns the
// transcript of every byte received.
class TTerminalProgrammer
{
  public:
    explicit TTerminalProgrammer(TComPort* port, TLinkTiming timing = TLinkTiming::Product(),
                                 TLog* debug = nullptr);

    // Sends all lines; the transcript, or IDS_9 alone when the port is closed.
    std::string Program(const std::vector<std::string>& lines);

    // Sends text byte by byte, reading each echo (two bytes for CR); false as
    // soon as an echo does not arrive. A different echo is not an error.
    bool SendLine(const std::string& text, std::string& transcript);
    // Follows word definitions and waits for the prompt after a line.
    bool WaitReply(const std::string& line, std::string& transcript);
    // Waits until what arrived ends with pattern (any case) or the time-out
    // passes; appends it to the transcript and says whether anything came.
    bool WaitPrompt(const std::string& pattern, int timeoutMs, std::string& transcript);
    // As WaitPrompt, but ends only at the second read that ends with pattern;
    // always true.
    bool WaitPromptTwice(const std::string& pattern, int timeoutMs, std::string& transcript);

    bool InsideDefinition() const { return insideDefinition_; }
    // False when the last Program stopped before its last line (no echo, a
    // silent device, a failure or a stop request).
    bool Completed() const { return completed_; }
    // Where and why the last Program stopped: the 1-based number of the line
    // it was sending or answering (0 when it completed) and the reason.
    int StoppedLine() const { return stoppedLine_; }
    TTerminalStop StopReason() const { return stopReason_; }

    // Pauses, ending early when the port's stop check fires; false then.
    bool Pause(std::chrono::milliseconds duration) const;

  private:
    // Sends and answers the lines in order; false when it stopped early,
    // with the line and the reason noted.
    bool SendLines(const std::vector<std::string>& lines, std::string& transcript);
    bool WaitFor(const std::string& pattern, int timeoutMs, int matchesNeeded, std::string& transcript);
    void Debug(const std::string& text) const;
    // The reason of a stop at a step that failed: the stop request or the
    // lost line when one of them explains it, else `otherwise`.
    TTerminalStop StopAfter(TTerminalStop otherwise) const;

    TComPort* port_;
    TLinkTiming timing_;
    TLog* debug_;
    bool insideDefinition_ = false;
    bool completed_ = false;
    int stoppedLine_ = 0;
    TTerminalStop stopReason_ = TTerminalStop::None;
};

// Blanks and control characters (bytes up to 0x20) removed at both ends.
std::string TrimLine(const std::string& line);
// Whether text ends with pattern, ASCII letters compared without case.
bool EndsWithNoCase(const std::string& text, const std::string& pattern);
// Trace output of the device link: the given log, or the debug stream.
void LinkDebug(TLog* log, const std::string& text);
