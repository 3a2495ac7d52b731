/*
 * Carries out the after-run actions by turning the action index into a systemctl or loginctl
 * command line for an IProcessRunner. Closing the program is done through the caller's callback
 * instead. Exit code 0 counts as success. Any other code, including -1 for a failed start or
 * crash, is shown in an error box with the full command.
 */
#include "Shutdown.h"

#include "MessageBoxes.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace sabrelune {

int TQProcessRunner::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits with no timeout, so the call blocks until the command ends.
    if (!process.waitForStarted() || !process.waitForFinished(-1) ||
        process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString CurrentSessionId()
{
    const QString id = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_SESSION_ID"));
    // "self" lets loginctl end the session it is called from.
    return id.isEmpty() ? QStringLiteral("self") : id;
}

bool ShutdownAction(int index, IProcessRunner& runner, IMessageBoxes& messages,
                    const std::function<void()>& closeProgram, const QString& sessionId)
{
    QString program = QStringLiteral("systemctl");
    QStringList arguments;
    // Indexes outside 0..5 fall to the default case and run nothing.
    switch (static_cast<AfterRunAction>(index)) {
    case AfterRunAction::CloseProgram:
        // An empty callback still counts as done.
        if (closeProgram)
            closeProgram();
        return true;
    case AfterRunAction::Shutdown:
        arguments = {QStringLiteral("poweroff")};
        break;
    case AfterRunAction::LogOff:
        program = QStringLiteral("loginctl");
        arguments = {QStringLiteral("terminate-session"), sessionId};
        break;
    case AfterRunAction::Restart:
        arguments = {QStringLiteral("reboot")};
        break;
    case AfterRunAction::Hibernate:
        arguments = {QStringLiteral("hibernate")};
        break;
    case AfterRunAction::Suspend:
        arguments = {QStringLiteral("suspend")};
        break;
    default:
        return false;
    }
    const int code = runner.Run(program, arguments);
    if (code == 0)
        return true;
    // For example "systemctl poweroff" refused with exit code 1 is named in full, with its code.
    messages.ShowMessageBox(
        FormatText(QStringLiteral("The system refused \"%s\" (exit code %d)."),
                   {(QStringList{program} + arguments).join(u' '), static_cast<int64_t>(code)}),
        LangText("MSG_Error"), mb::Ok | mb::IconError);
    return false;
}

} // namespace sabrelune
