/*
 * Serves port requests on the port thread. ProcessMessage picks a handler by the message's class;
 * the handler copies the request, fills in the outcome and returns the copy, which goes back with
 * its addresses swapped. The single TComPort in port_ lives between requests: OpenPort replaces
 * it, and ClosePort and the destructor release it. Each handler catches its exceptions, logs them
 * and sets FailedFlag, so every port request gets a reply.
 */
#include "u_PortThread.h"

#include "u_ComPort.h"
#include "u_Log.h"
#include "u_PortMessages.h"
#include "u_TerminalProgrammer.h"
#include "u_XModem.h"

#include <QDebug>

#include <exception>

namespace {

const char* const TerminalFailure = "\r\nUnknown error in Terminal programmer!";
const char* const XModemFailure = "Unknown error in XModem programmer!";

// Clone returns the base type. The cast holds because each port message's Clone builds its own
// class, so a TClosePortMessage copies to a TClosePortMessage.
template <class T> std::unique_ptr<T> CopyOf(const T& request)
{
    return std::unique_ptr<T>(static_cast<T*>(request.Clone().release()));
}

// Turns a caught exception into text for the log: what() for standard exceptions, a fixed text for
// anything else.
std::string ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

TPortThread::TPortThread(TQueuedThread* owner, TLinkTiming timing, TLog* log)
    : TClientThread(owner, TThreadIdentifier(ThreadKind::Port)), timing_(timing), log_(log)
{
}

TPortThread::~TPortThread()
{
    // Join first: a transfer still running must not find its port gone.
    Stop();
    ReleasePort();
}

// Closes an open port before dropping it; with no port, or one that never opened, it only resets
// the pointer.
void TPortThread::ReleasePort()
{
    if (port_ && port_->IsOpen())
        port_->Close();
    port_.reset();
}

void TPortThread::ProcessMessage(std::unique_ptr<TThreadMessage> message)
{
    std::unique_ptr<TThreadMessage> reply;
    // TClosePortMessage derives from TOpenPortMessage, so it must be tested first or a close
    // request would open the port again.
    if (auto* close = dynamic_cast<TClosePortMessage*>(message.get()))
        reply = ClosePort(*close);
    else if (auto* open = dynamic_cast<TOpenPortMessage*>(message.get()))
        reply = OpenPort(*open);
    else if (auto* settings = dynamic_cast<TChangeSettingsMessage*>(message.get()))
        reply = ChangeSettings(*settings);
    else if (auto* terminal = dynamic_cast<TTerminalProgrammerMessage*>(message.get()))
        reply = RunTerminalProgrammer(*terminal);
    else if (auto* xmodem = dynamic_cast<TXModemMessage*>(message.get()))
        reply = RunXModem(*xmodem);
    if (!reply)
        return; // not a port request: no reply
    // The reply is a copy of the request, so its addresses are swapped before it is forwarded.
    reply->SwapAddresses();
    Forward(std::move(reply));
}

std::unique_ptr<TThreadMessage> TPortThread::ClosePort(const TPortMessage& request)
{
    // Settings and opened are cleared first, so a close with no open port, or one whose settings
    // cannot be read, still answers "" and false.
    auto reply = CopyOf(static_cast<const TClosePortMessage&>(request));
    reply->SetSettings("");
    reply->SetOpened(false);
    try {
        if (port_ && port_->IsOpen())
            reply->SetSettings(port_->GetConfigText());
    } catch (...) {
        Log("Closing the port: " + ErrorText(std::current_exception()));
    }
    // The port is released even when reading its settings threw.
    ReleasePort();
    return reply;
}

std::unique_ptr<TThreadMessage> TPortThread::OpenPort(const TOpenPortMessage& request)
{
    auto reply = CopyOf(request);
    try {
        // Any earlier port, open or failed, goes before the new one is made.
        ReleasePort();
        port_ = std::make_unique<TComPort>(request.GetText());
        port_->SetLog(log_);
        // The stop signal and the write bound are set before Open, so every wait and write of the
        // new port can be cut short.
        port_->SetStopSignal(&stopSignal_);
        port_->SetWriteTimeout(int(timing_.writeTimeout.count()));
        // A port that did not open sets no flag here; the reply tells it through opened false and
        // the failure. FailedFlag marks only an open port that refused the settings, or an
        // exception.
        if (port_->Open() && !port_->SetConfigText(request.GetSettings()))
            reply->flags |= TThreadMessage::FailedFlag; // open, with the driver's settings
    } catch (...) {
        reply->flags |= TThreadMessage::FailedFlag;
        Log("Opening port " + request.GetText() + ": " + ErrorText(std::current_exception()));
    }
    reply->SetOpened(port_ && port_->IsOpen());
    // The failed port object stays in port_ so its OpenFailure can be read; the next open or close
    // releases it. When the constructor threw there is no object, and the failure stays empty.
    reply->SetFailure(port_ && !reply->GetOpened() ? port_->OpenFailure() : TPortOpenFailure());
    reply->SetSettings("");
    // Settings are read in a try of their own, so the reply for an open port still goes out, with
    // settings empty, when reading them throws.
    try {
        if (reply->GetOpened())
            reply->SetSettings(port_->GetConfigText());
    } catch (...) {
        Log("Reading the settings of port " + request.GetText() + ": " + ErrorText(std::current_exception()));
    }
    return reply;
}

std::unique_ptr<TThreadMessage> TPortThread::ChangeSettings(const TChangeSettingsMessage& request)
{
    auto reply = CopyOf(request);
    try {
        // An exception thrown after SetConfigText leaves the reply's text as the request's port
        // name and falls through to FailedFlag.
        if (port_ && port_->IsOpen()) {
            if (!port_->SetConfigText(request.GetSettings()))
                reply->flags |= TThreadMessage::FailedFlag;
            // What the port really runs with, also after a partial failure.
            reply->SetText(port_->GetConfigText());
            return reply;
        }
    } catch (...) {
        Log("Port settings: " + ErrorText(std::current_exception()));
    }
    // No open port (or the port failed): the caller still gets its answer.
    reply->flags |= TThreadMessage::FailedFlag;
    return reply;
}

std::unique_ptr<TThreadMessage> TPortThread::RunTerminalProgrammer(const TPortMessage& request)
{
    const auto& terminal = static_cast<const TTerminalProgrammerMessage&>(request);
    auto reply = CopyOf(terminal);
    try {
        // port_ may be null here; Program answers a missing or closed port itself with PortClosed.
        TTerminalProgrammer programmer(port_.get(), timing_, log_);
        reply->SetText(programmer.Program(terminal.GetLines()));
        if (!programmer.Completed()) {
            reply->flags |= TThreadMessage::FailedFlag;
            reply->SetStop(programmer.Stop());
        }
    } catch (...) {
        Log("Terminal programmer: " + ErrorText(std::current_exception()));
        reply = CopyOf(terminal);
        reply->SetText(terminal.GetText() + TerminalFailure);
        reply->flags |= TThreadMessage::FailedFlag;
        TTerminalStopAt failure;
        failure.reason = TTerminalStop::Failure;
        reply->SetStop(failure);
    }
    return reply;
}

std::unique_ptr<TThreadMessage> TPortThread::RunXModem(const TPortMessage& request)
{
    auto reply = CopyOf(static_cast<const TXModemMessage&>(request));
    // Built outside the try so that the catch can still ask whether the controller's program was
    // changed.
    TXModem sender(port_.get(), timing_, log_);
    try {
        // The sender writes its status lines into the reply and reads the preamble from it, so
        // lines logged before an exception stay in the reply.
        sender.SetLog(&reply->GetLog());
        sender.SetPreamble(&reply->GetPreamble());
        sender.Send(reply->GetText());
        reply->SetTypingStop(sender.TypingStop());
        reply->SetProgramBegun(sender.ProgramBegun());
        if (!sender.Succeeded())
            reply->flags |= TThreadMessage::FailedFlag;
    } catch (...) {
        reply->SetProgramBegun(sender.ProgramBegun());
        Log("XModem programmer: " + ErrorText(std::current_exception()));
        // The status lines so far stay; the failure is the last one, so the
        // user sees it.
        reply->SetText(reply->GetText() + XModemFailure);
        reply->GetLog().push_back(XModemFailure);
        reply->flags |= TThreadMessage::FailedFlag;
    }
    return reply;
}

void TPortThread::Log(const std::string& text) const
{
    // Without a log the message goes to Qt's warning stream.
    if (log_)
        log_->Write(text);
    else
        qWarning().noquote() << QString::fromStdString(text);
}
