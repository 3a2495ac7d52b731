// The main window's side of the device link: the port state, the Port menu,
// Open / Close / Change port settings and the two transfers of the code.
#include "u_frmMain.h"

#include "FormLanguage.h"
#include "PortConfigDialog.h"
#include "TextFormat.h"
#include "WaitPumping.h"
#include "u_ComPort.h"
#include "u_MainRuntime.h"
#include "u_PortCommands.h"
#include "u_PortMessages.h"
#include "u_ThreadMessage.h"
#include "u_VCLThread.h"
#include "u_frmCodeViewer.h"
#include "u_frmFileTransfer.h"
#include "u_frmPortPath.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

void TfrmMain::CreatePortCommands()
{
    auto bind = [this](QAction* action, void (TfrmMain::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { CommandCall([&] { (this->*command)(); }); });
    };
    bind(actOpenPort, &TfrmMain::actOpenPortExecute);
    bind(actClosePort, &TfrmMain::actClosePortExecute);
    bind(actChangePortSettings, &TfrmMain::actChangePortSettingsExecute);
    bind(actTransfer, &TfrmMain::actTransferExecute);
    bind(actXModemTransfer, &TfrmMain::actXModemTransferExecute);
    // The terminal-mode transfer has no menu item; its shortcut works on
    // the whole window.
    mnuCommunication->removeAction(actTransfer);
    actTransfer->setVisible(true);
    addAction(actTransfer);
    connect(mnuCommunication, &QMenu::aboutToShow, this,
            [this] { GuardedCall([this] { BuildPortMenu(); }); });
}

void TfrmMain::UpdatePortActions()
{
    const bool hasPage = ActivePageRecord() != nullptr;
    actOpenPort->setEnabled(!portOpened_);
    actClosePort->setEnabled(portOpened_);
    actChangePortSettings->setEnabled(portOpened_);
    // One transfer at a time: both stay off until the reply has come.
    actTransfer->setEnabled(hasPage && portOpened_ && !transferring_);
    actXModemTransfer->setEnabled(hasPage && portOpened_ && !transferring_);
}

void TfrmMain::RequestPortSettings()
{
    TVCLThread* endpoint = runtime_ ? runtime_->Endpoint() : nullptr;
    if (!endpoint)
        return;
    auto message = std::make_unique<TPortSettingsMessage>(TFileMessage::Read);
    message->SetFileName(SettingsFileName().toStdString());
    endpoint->Request(std::move(message), [this](TThreadMessage* reply) {
        // A choice made in the Port menu meanwhile stays.
        if (!portLoaded_)
            OnPortSettingsLoaded(reply);
    });
}

bool TfrmMain::LoadPortSettings()
{
    TVCLThread* endpoint = runtime_ ? runtime_->Endpoint() : nullptr;
    if (!endpoint)
        return false;
    auto message = std::make_unique<TPortSettingsMessage>(TFileMessage::Read);
    message->SetFileName(SettingsFileName().toStdString());
    auto arrived = std::make_shared<bool>(false);
    endpoint->Request(std::move(message), [this, arrived](TThreadMessage* reply) {
        if (*arrived)
            return; // the wait is over: a late reply changes nothing
        *arrived = true;
        OnPortSettingsLoaded(reply);
    });
    SetStatusText(Text("IDS_16"));
    {
        struct Waiting
        {
            TfrmMain& form;
            explicit Waiting(TfrmMain& f) : form(f)
            {
                ++form.waiting_;
                form.UpdateActions();
            }
            ~Waiting()
            {
                --form.waiting_;
                form.UpdateActions();
            }
        } guard(*this);
        if (WaitPumping([arrived] { return *arrived; }, settings_.portSettingsTimeoutMs,
                        settings_.portSettingsPauseMs)) {
            SetStatusText(Text("IDS_19"));
            return true;
        }
    }
    *arrived = true;
    language_->Show(PromptKind::Error, Text("IDS_17"));
    SetStatusText(Text("IDS_17"));
    return false;
}

void TfrmMain::OnPortSettingsLoaded(TThreadMessage* reply)
{
    auto* settings = dynamic_cast<TPortSettingsMessage*>(reply);
    if (!settings)
        return;
    if (!settings->GetPortName().empty())
        portName_ = QString::fromStdString(settings->GetPortName());
    portSettings_ = StoredPortSettings(QString::fromStdString(settings->GetContent()));
    // Defaults given for an unreadable file are used but never written back.
    portLoaded_ = !reply->HasFlag(TThreadMessage::FailedFlag);
    if (portLoaded_ || portProblemTold_)
        return;
    // Told once, in an event of its own: a box inside the completion would
    // hold every other reply back while it is up.
    portProblemTold_ = true;
    QTimer::singleShot(0, this, [this] {
        language_->Show(PromptKind::Warning,
                        Text("PortSettingsUnread") + QStringLiteral("\n\n") + SettingsReadProblem());
    });
}

void TfrmMain::SavePortSettings()
{
    TVCLThread* endpoint = runtime_ ? runtime_->Endpoint() : nullptr;
    if (!portLoaded_ || !endpoint)
        return;
    auto message = std::make_unique<TPortSettingsMessage>(TFileMessage::Write);
    message->SetFileName(SettingsFileName().toStdString());
    message->SetPortName(portName_.toStdString());
    message->SetContent(portSettings_.toStdString());
    endpoint->Request(std::move(message));
}

void TfrmMain::BuildPortMenu()
{
    std::vector<std::string> names;
    EnumComPorts(names,
                 settings_.portSource ? TPortSource(settings_.portSource) : TPortSource(SystemPortNames));
    for (QActionGroup* group : mnuPort->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete group;
    mnuPort->clear();
    auto* group = new QActionGroup(mnuPort);
    group->setExclusive(true);
    const QString current = DevicePortName(portName_);
    // A device the system does not list, chosen by its path (a
    // pseudo-terminal), stays in the menu while it is the chosen one.
    if (IsPortPath(current) && std::find(names.begin(), names.end(), current.toStdString()) == names.end())
        names.push_back(current.toStdString());
    for (const std::string& text : names) {
        const QString name = QString::fromStdString(text);
        QAction* item = mnuPort->addAction(name);
        item->setCheckable(true);
        item->setData(name);
        group->addAction(item);
        item->setChecked(name == current);
        connect(item, &QAction::triggered, this,
                [this, name] { GuardedCall([&] { PortMenuItemClick(name); }); });
    }
    mnuPort->addSeparator();
    QAction* other = mnuPort->addAction(Text("PortOther"));
    connect(other, &QAction::triggered, this, [this] { GuardedCall([this] { PortOtherClick(); }); });
    UpdatePortMenuCaption();
    // Never empty now: a port the system does not list can be chosen.
    mnuPort->setEnabled(true);
}

void TfrmMain::UpdatePortMenuCaption()
{
    // The text ends with a blank of its own, so a checked port shows after
    // two blanks.
    QString caption = Text("IDS_21");
    for (QAction* item : mnuPort->actions())
        if (item->isChecked())
            caption += QLatin1Char(' ') + item->data().toString();
    mnuPort->setTitle(caption);
}

void TfrmMain::PortMenuItemClick(const QString& name)
{
    // Only the name the next Open uses changes; an open port stays open.
    portName_ = StoredPortName(name);
    SavePortSettings();
    mnuPort->setTitle(Text("IDS_21") + name);
}

void TfrmMain::PortOtherClick()
{
    const QString current = DevicePortName(portName_);
    TfrmPortPath form(Text("IDS_21").trimmed(), Text("PortOtherPrompt"),
                      IsPortPath(current) ? current : QStringLiteral("/dev/"), this);
    if (!Prompter().RunForm(form))
        return;
    QString path = form.Path();
    if (!IsPortPath(path)) {
        language_->Show(PromptKind::Error, FormatText(Text("PortOtherInvalid"), {Elided(path)}));
        return;
    }
    // A device of /dev goes by its name, as the system lists it.
    if (path.startsWith(QLatin1String("/dev/")) && !path.mid(5).contains(QLatin1Char('/')))
        path = path.mid(5);
    PortMenuItemClick(path);
}

bool TfrmMain::RefusedDuringTransfer()
{
    // The port thread serves a transfer to its end; a request posted now
    // would only wait behind it.
    if (!transferring_)
        return false;
    language_->Show(PromptKind::Information, Text("TransferRunning"));
    return true;
}

void TfrmMain::actOpenPortExecute()
{
    if (RefusedDuringTransfer())
        return;
    if (!portLoaded_ && !LoadPortSettings())
        return;
    auto message = std::make_unique<TOpenPortMessage>();
    message->SetText(DevicePortName(portName_).toStdString());
    message->SetSettings(portSettings_.toStdString());
    runtime_->Endpoint()->Request(std::move(message), [this](TThreadMessage* reply) {
        GuardedCall([&] { OnPortOpenedOrClosed(reply); });
    });
    SetStatusText(Text("IDS_9"));
}

void TfrmMain::actClosePortExecute()
{
    if (!portOpened_ || RefusedDuringTransfer())
        return;
    auto message = std::make_unique<TClosePortMessage>();
    message->SetText(DevicePortName(portName_).toStdString());
    runtime_->Endpoint()->Request(std::move(message), [this](TThreadMessage* reply) {
        GuardedCall([&] { OnPortOpenedOrClosed(reply); });
    });
    SetStatusText(Text("IDS_13"));
}

void TfrmMain::OnPortOpenedOrClosed(TThreadMessage* reply)
{
    auto* open = dynamic_cast<TOpenPortMessage*>(reply);
    if (!open)
        return;
    portOpened_ = open->GetOpened();
    portRunning_ = portOpened_ ? QString::fromStdString(open->GetSettings()) : QString();
    // The closing and reopening at the start of an XModem transfer leave the
    // status saying that the device is being programmed; only a port that
    // did not open again is told.
    const bool closing = dynamic_cast<TClosePortMessage*>(reply) != nullptr;
    if (portOpened_) {
        if (!transferring_)
            SetStatusText(Text("IDS_10"));
    } else {
        if (!closing) {
            // The system's reason goes with the message, and into the log.
            const QString reason =
                PortFailureReason(open->GetFailure(), [this](const char* key) { return Text(key); });
            const QString message = Text("IDS_11");
            if (TLog* log = runtime_ ? runtime_->Log() : nullptr)
                log->Write((reason.isEmpty() ? message : message + QLatin1Char(' ') + reason).toStdString());
            language_->Show(PromptKind::Error,
                            reason.isEmpty() ? message : message + QLatin1Char('\n') + reason);
        }
        if (!transferring_ || !closing)
            SetStatusText(Text("IDS_12"));
    }
    UpdatePortActions();
}

void TfrmMain::actChangePortSettingsExecute()
{
    if (!portOpened_ || RefusedDuringTransfer())
        return;
    // The dialog starts from what the open port runs with; Cancel sends
    // nothing and saves nothing.
    TCommConfig block = TCommConfig::Default();
    ParseConfigText(portRunning_.toStdString(), block);
    const QString device = DevicePortName(portName_);
    TPortConfigDialog dialog(device, block, this);
    if (!Prompter().RunForm(dialog))
        return;
    auto message = std::make_unique<TChangeSettingsMessage>();
    message->SetText(device.toStdString());
    message->SetSettings(EncodeConfigText(dialog.Config()));
    runtime_->Endpoint()->Request(std::move(message), [this](TThreadMessage* reply) {
        GuardedCall([&] { OnPortSettingsChanged(reply); });
    });
    SetStatusText(Text("IDS_14"));
    // The port thread answers every request, so the window comes back.
    setEnabled(false);
}

void TfrmMain::OnPortSettingsChanged(TThreadMessage* reply)
{
    setEnabled(true);
    auto* change = dynamic_cast<TChangeSettingsMessage*>(reply);
    if (!change)
        return;
    // Settings the port did not take (or a port closed meanwhile) change
    // nothing and are not saved.
    if (reply->HasFlag(TThreadMessage::FailedFlag)) {
        SetStatusText(Text(portOpened_ ? "IDS_10" : "IDS_12"));
        return;
    }
    portSettings_ = QString::fromStdString(change->GetText());
    portRunning_ = portSettings_;
    SavePortSettings();
    SetStatusText(Text("IDS_15"));
}

bool TfrmMain::ConfirmCodeBeforeTransfer()
{
    // Regenerates the code of the active page's diagram (the partner
    // diagram when a code page is active); false when the converter refused,
    // so that the code page, now stale, is never sent.
    auto regenerate = [this] {
        if (TDiagramElements* record = ActivePageRecord(); record && record->Code() && record->partner)
            pages->setCurrentWidget(record->partner->frame);
        return ShowForthCode();
    };
    const bool hadCode = ActiveCodePageRecord() != nullptr;
    if (hadCode || !actGetForthCode->isEnabled()) {
        if (language_->Ask(PromptKind::Confirmation, Text("IDS_20"), {PromptButton::Yes, PromptButton::No},
                           PromptButton::Yes) == PromptButton::Yes &&
            !regenerate())
            return false;
        if (TDiagramElements* code = ActiveCodePageRecord())
            pages->setCurrentWidget(code->frame);
    } else if (language_->Ask(PromptKind::Confirmation, Text("IDS_18"), {PromptButton::Yes, PromptButton::No},
                              PromptButton::Yes) == PromptButton::Yes) {
        regenerate();
        return false;
    }
    if (hadCode)
        return true;
    if (!regenerate())
        return false;
    if (TDiagramElements* code = ActiveCodePageRecord())
        pages->setCurrentWidget(code->frame);
    return true;
}

bool TfrmMain::ActiveCodeLines(QStringList& lines)
{
    TDiagramElements* record = ActiveCodePageRecord();
    if (!record || !record->Code())
        return false;
    lines = SplitCodeLines(record->Code()->Viewer()->Text());
    return true;
}

void TfrmMain::ShowTransferWindow()
{
    delete transferWindow_;
    transferWindow_ = new TfrmFileTransfer();
    transferWindow_->show();
}

void TfrmMain::EndTransfer()
{
    // A box raised during the transfer may still be open over the window.
    if (transferWindow_)
        transferWindow_->Retire();
    transferWindow_ = nullptr;
    transferring_ = false;
    setEnabled(true);
    UpdatePortActions();
}

void TfrmMain::actTransferExecute()
{
    if (transferring_ || !ConfirmCodeBeforeTransfer())
        return;
    QStringList lines;
    if (!ActiveCodeLines(lines))
        return;
    auto message = std::make_unique<TTerminalProgrammerMessage>();
    for (const QString& line : lines)
        message->GetLines().push_back(line.toStdString());
    transferring_ = true;
    UpdatePortActions();
    SetStatusText(Text("IDS_22"));
    ShowTransferWindow();
    runtime_->Endpoint()->Request(std::move(message), [this](TThreadMessage* reply) {
        GuardedCall([&] { OnTerminalTransferDone(reply); });
    });
}

void TfrmMain::OnTerminalTransferDone(TThreadMessage* reply)
{
    EndTransfer();
    auto* terminal = dynamic_cast<TTerminalProgrammerMessage*>(reply);
    if (!terminal) {
        SetStatusText(Text("ProgrammingFailed"));
        return;
    }
    QString question = Text("IDS_25");
    PromptKind kind = PromptKind::Confirmation;
    if (reply->HasFlag(TThreadMessage::FailedFlag)) {
        // Stopped before its last line: where, why, and what that leaves in
        // the controller.
        kind = PromptKind::Warning;
        const TTerminalStopAt& stop = terminal->GetStop();
        const QString reason = TerminalStopReason(stop, [this](const char* key) { return Text(key); });
        if (stop.line >= 1 && stop.line <= stop.lines) {
            question = FormatText(Text("TransferStoppedAt"),
                                  {stop.line, stop.lines, ReadableLine(stop.text), reason});
            SetStatusText(FormatText(Text("ProgrammingStoppedAt"), {stop.line, stop.lines}));
        } else {
            question = FormatText(Text("TransferStopped"), {reason});
            SetStatusText(Text("ProgrammingFailed"));
        }
    } else {
        SetStatusText(Text("ProgrammingFinished"));
    }
    if (language_->Ask(kind, question, {PromptButton::Yes, PromptButton::No}, PromptButton::No) !=
        PromptButton::Yes)
        return;
    TCodeViewerForm log(QString::fromStdString(terminal->GetText()), SettingsFileName());
    Prompter().RunForm(log);
}

void TfrmMain::actXModemTransferExecute()
{
    if (transferring_ || !ConfirmCodeBeforeTransfer())
        return;
    QStringList lines;
    if (!ActiveCodeLines(lines))
        return;
    if (portOpened_) {
        // Both requests are handled by the port thread before the transfer.
        actClosePortExecute();
        actOpenPortExecute();
    }
    const TXModemCode code = SplitXModemCode(lines);
    auto message = std::make_unique<TXModemMessage>();
    message->GetPreamble() = code.preamble;
    message->SetText(code.data);
    transferring_ = true;
    UpdatePortActions();
    SetStatusText(Text("IDS_22"));
    setEnabled(false);
    ShowTransferWindow();
    runtime_->Endpoint()->Request(std::move(message), [this](TThreadMessage* reply) {
        GuardedCall([&] { OnXModemTransferDone(reply); });
    });
}

void TfrmMain::OnXModemTransferDone(TThreadMessage* reply)
{
    EndTransfer();
    auto* xmodem = dynamic_cast<TXModemMessage*>(reply);
    if (!xmodem) {
        SetStatusText(Text("ProgrammingFailed"));
        return;
    }
    // The status lines end with the failure when the transfer broke off;
    // then they are an error.
    QStringList lines;
    for (const std::string& line : xmodem->GetLog())
        lines << QString::fromStdString(line);
    const bool failed = reply->HasFlag(TThreadMessage::FailedFlag);
    const TTerminalStopAt& stop = xmodem->GetTypingStop();
    if (stop.reason != TTerminalStop::None) {
        lines << FormatText(Text("XModemTypingStoppedAt"), {stop.line, stop.lines, ReadableLine(stop.text)})
              << TerminalStopReason(stop, [this](const char* key) { return Text(key); });
    }
    // Once the device answered and the preamble began to go, the controller
    // no longer holds a whole program.
    if (failed && xmodem->GetProgramBegun())
        lines << Text("TransferPartOfProgram");
    SetStatusText(Text(failed ? "ProgrammingFailed" : "ProgrammingFinished"));
    language_->Show(failed ? PromptKind::Error : PromptKind::Information, lines.join(QLatin1Char('\n')));
}
