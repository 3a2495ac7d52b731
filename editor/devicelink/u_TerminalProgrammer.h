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
    WrongEcho,  // the echo of a character differed from it
    NoAnswer,   // a line outside a word definition drew no answer at all
    LineLost,   // the line hung up or the device went away
    Stopped,    // a stop request (the program is closing)
    Failure,    // an error of the programmer itself
};

// Where and why typing lines to the controller stopped before the last one.
struct TTerminalStopAt
{
    TTerminalStop reason = TTerminalStop::None;
    int line = 0;     // 1-based number of the line being sent or answered; 0 when unknown
    int lines = 0;    // how many lines there were to type
    std::string text; // that line as given
    // WrongEcho: the character sent (CR for a line's end) and the bytes
    // that came back for it.
    char sent = 0;
    std::string echo;
};

// Types Forth lines to the controller: each line followed by CR, one byte at
// a time with its echo read back, then the wait for the "> " prompt (longer
// outside a word definition, twice and shorter inside one). An echo that
// differs from the character sent stops the transfer: the device did not
// take what was sent. A carriage return inside a line ends a line for the
// device, so each part of such a line is typed and answered on its own.
// Returns the transcript of every byte received.
class TTerminalProgrammer
{
  public:
    explicit TTerminalProgrammer(TComPort* port, TLinkTiming timing = TLinkTiming::Product(),
                                 TLog* debug = nullptr);

    // Sends all lines; the transcript, or IDS_9 alone when the port is closed.
    std::string Program(const std::vector<std::string>& lines);

    // Sends text byte by byte, reading each echo (CR LF for CR); false as
    // soon as an echo does not arrive whole or differs from the character
    // sent, with the reason (and the character and its echo) in Stop().
    // Nothing is sent after that character.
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
    // wrong echo, a silent device, a failure or a stop request).
    bool Completed() const { return completed_; }
    // Where and why the last Program stopped (line 0 when it completed);
    // after a SendLine that failed, why it failed.
    const TTerminalStopAt& Stop() const { return stop_; }
    int StoppedLine() const { return stop_.line; }
    TTerminalStop StopReason() const { return stop_.reason; }

    // Pauses, ending early when the port's stop check fires; false then.
    bool Pause(std::chrono::milliseconds duration) const;

  private:
    // Sends and answers the lines in order; false when it stopped early,
    // with the line and the reason noted.
    bool SendLines(const std::vector<std::string>& lines, std::string& transcript);
    // Types one command (text ending with CR) and waits for its answer.
    bool TypeCommand(const std::string& command, std::string& transcript);
    // Takes what the device sent after its last answer into the transcript:
    // it cannot be the echo of a character not yet sent.
    void TakeWaitingBytes(std::string& transcript);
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
    TTerminalStopAt stop_;
};

// Blanks and control characters (bytes up to 0x20) removed at both ends.
std::string TrimLine(const std::string& line);
// Whether text ends with pattern, ASCII letters compared without case.
bool EndsWithNoCase(const std::string& text, const std::string& pattern);
// Trace output of the device link: the given log, or the debug stream.
void LinkDebug(TLog* log, const std::string& text);
