#pragma once

#include "u_PortFailure.h"
#include "u_TerminalProgrammer.h"
#include "u_ThreadMessage.h"

#include <string>
#include <vector>

// Requests to the port thread (4,0) and their replies. A reply is a copy of
// its request (string lists copied deeply) with the outcome filled in.
// FailedFlag on a reply marks a request that did not do what it asked
// (settings not applied, nothing changed, a transfer that stopped early).
class TPortMessage : public TThreadMessage
{
  public:
    TPortMessage();
    std::unique_ptr<TThreadMessage> Clone() const override;

    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetText() const { return text_; }

  private:
    std::string text_;
};

// Request: text = port name, settings = port settings text (may be empty).
// Reply: opened = whether the port is open after the attempt; settings = the
// settings text the open port now runs with ("" when it did not open);
// failure = why it did not open.
class TOpenPortMessage : public TPortMessage
{
  public:
    std::unique_ptr<TThreadMessage> Clone() const override;

    void SetSettings(const std::string& settings) { settings_ = settings; }
    const std::string& GetSettings() const { return settings_; }
    void SetOpened(bool opened) { opened_ = opened; }
    bool GetOpened() const { return opened_; }
    void SetFailure(const TPortOpenFailure& failure) { failure_ = failure; }
    const TPortOpenFailure& GetFailure() const { return failure_; }

  private:
    std::string settings_;
    bool opened_ = false;
    TPortOpenFailure failure_;
};

// Reply: settings = the settings text read just before closing ("" when no
// port was open); opened false.
class TClosePortMessage : public TOpenPortMessage
{
  public:
    std::unique_ptr<TThreadMessage> Clone() const override;
};

// Request: text = port name, settings = the settings text chosen in the
// port configuration dialog. Reply: text = the settings text the port runs
// with afterwards. With no open port, or settings that could not be applied,
// the reply carries FailedFlag (and, with no open port, keeps the request's
// text).
class TChangeSettingsMessage : public TPortMessage
{
  public:
    std::unique_ptr<TThreadMessage> Clone() const override;

    void SetSettings(const std::string& settings) { settings_ = settings; }
    const std::string& GetSettings() const { return settings_; }

  private:
    std::string settings_;
};

// Request: lines = the Forth lines. Reply: text = the transcript; for a
// transfer that stopped before its last line (FailedFlag), where it stopped
// (line 0 when unknown) and why.
class TTerminalProgrammerMessage : public TPortMessage
{
  public:
    std::unique_ptr<TThreadMessage> Clone() const override;

    std::vector<std::string>& GetLines() { return lines_; }
    const std::vector<std::string>& GetLines() const { return lines_; }
    void SetStop(const TTerminalStopAt& stop) { stop_ = stop; }
    const TTerminalStopAt& GetStop() const { return stop_; }

  private:
    std::vector<std::string> lines_;
    TTerminalStopAt stop_;
};

// Request: text = the data, preamble = lines sent in terminal mode first.
// Reply: log = the status lines of the transfer; where and why typing the
// preamble or "RECEIVE FILE" stopped, when it did; whether the transfer got
// as far as changing the controller's program.
class TXModemMessage : public TPortMessage
{
  public:
    std::unique_ptr<TThreadMessage> Clone() const override;

    std::vector<std::string>& GetLog() { return log_; }
    const std::vector<std::string>& GetLog() const { return log_; }
    std::vector<std::string>& GetPreamble() { return preamble_; }
    const std::vector<std::string>& GetPreamble() const { return preamble_; }
    void SetTypingStop(const TTerminalStopAt& stop) { typingStop_ = stop; }
    const TTerminalStopAt& GetTypingStop() const { return typingStop_; }
    void SetProgramBegun(bool begun) { programBegun_ = begun; }
    bool GetProgramBegun() const { return programBegun_; }

  private:
    std::vector<std::string> log_;
    std::vector<std::string> preamble_;
    TTerminalStopAt typingStop_;
    bool programBegun_ = false;
};
