#pragma once

#include "u_LinkTiming.h"
#include "u_QueuedThread.h"
#include "u_StopSignal.h"

#include <memory>

class TComPort;
class TLog;
class TChangeSettingsMessage;
class TOpenPortMessage;
class TPortMessage;

// The port thread (4,0): owns the one serial port and serves open, close,
// change-settings, terminal and XModem requests strictly one after the
// other. Every port request is answered, whatever happens. A stop request
// ends a running transfer at its next wait; the port is closed only after
// the thread has ended.
class TPortThread final : public TClientThread
{
  public:
    // log is not owned and must outlive the thread.
    explicit TPortThread(TQueuedThread* owner, TLinkTiming timing = TLinkTiming::Product(),
                         TLog* log = nullptr);
    ~TPortThread() override;

  protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override;
    // Wakes the wait of a running transfer, which sleeps on the line.
    void Stopping() override { stopSignal_.Raise(); }

  private:
    std::unique_ptr<TThreadMessage> ClosePort(const TPortMessage& request);
    std::unique_ptr<TThreadMessage> OpenPort(const TOpenPortMessage& request);
    std::unique_ptr<TThreadMessage> ChangeSettings(const TChangeSettingsMessage& request);
    std::unique_ptr<TThreadMessage> RunTerminalProgrammer(const TPortMessage& request);
    std::unique_ptr<TThreadMessage> RunXModem(const TPortMessage& request);
    void ReleasePort();
    void Log(const std::string& text) const;

    TLinkTiming timing_;
    TLog* log_;
    // Declared before the port, which keeps a pointer to it.
    TStopSignal stopSignal_;
    std::unique_ptr<TComPort> port_;
};
