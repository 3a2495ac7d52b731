#pragma once

#include "u_LinkTiming.h"
#include "u_QueuedThread.h"

#include <memory>

class IPortConfigDialog;
class TComPort;
class TLog;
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
    // dialog and log are not owned and must outlive the thread; without a
    // dialog a settings request re-applies the settings unchanged.
    explicit TPortThread(TQueuedThread* owner, IPortConfigDialog* dialog = nullptr,
                         TLinkTiming timing = TLinkTiming::Product(), TLog* log = nullptr);
    ~TPortThread() override;

protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override;

private:
    std::unique_ptr<TThreadMessage> ClosePort(const TPortMessage& request);
    std::unique_ptr<TThreadMessage> OpenPort(const TOpenPortMessage& request);
    std::unique_ptr<TThreadMessage> ChangeSettings(const TPortMessage& request);
    std::unique_ptr<TThreadMessage> RunTerminalProgrammer(const TPortMessage& request);
    std::unique_ptr<TThreadMessage> RunXModem(const TPortMessage& request);
    void ReleasePort();
    void Log(const std::string& text) const;

    IPortConfigDialog* dialog_;
    TLinkTiming timing_;
    TLog* log_;
    std::unique_ptr<TComPort> port_;
};
