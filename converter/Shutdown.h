#pragma once
// The actions after a conversion run: close the program, power off, log off,
// restart, hibernate or suspend. The system actions go to systemd/logind as
// programs started with an argument list, never through a shell.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sabrelune {

class IMessageBoxes;

class IProcessRunner
{
  public:
    virtual ~IProcessRunner() = default;
    // Runs the program to its end; its exit code, or -1 when it could not be
    // started or crashed.
    virtual int Run(const QString& program, const QStringList& arguments) = 0;
};

class TQProcessRunner final : public IProcessRunner
{
  public:
    int Run(const QString& program, const QStringList& arguments) override;
};

// Test double: records the command lines and answers `exitCode`.
class TRecordingProcessRunner final : public IProcessRunner
{
  public:
    int Run(const QString& program, const QStringList& arguments) override
    {
        commands.push_back(QStringList{program} + arguments);
        return exitCode;
    }
    std::vector<QStringList> commands;
    int exitCode = 0;
};

enum class AfterRunAction : int {
    CloseProgram = 0,
    Shutdown = 1,
    LogOff = 2,
    Restart = 3,
    Hibernate = 4,
    Suspend = 5,
};

// The login session to end for "Log off": $XDG_SESSION_ID, else logind's "self".
QString CurrentSessionId();

// Carries out the action of `index` (0..5); an index outside does nothing.
// 0 calls `closeProgram`. A system action that is refused is reported with an
// error box and gives false.
bool ShutdownAction(int index, IProcessRunner& runner, IMessageBoxes& messages,
                    const std::function<void()>& closeProgram, const QString& sessionId = CurrentSessionId());

} // namespace sabrelune
