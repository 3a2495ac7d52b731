/*
 * Test helpers for process conditions. A scope lowers the effective user id from root to an
 * unprivileged one so that file modes apply, and undoes it when it ends. Two functions change
 * modes: one opens a whole tree to every user, the other strips a single file of every permission.
 * A runner forks, runs work in the child and hands the child's string back to the parent through a
 * pipe. A tree opened by OpenToEveryone stays usable inside the scope, while a file passed to
 * MakeUnreadable afterwards does not.
 */
#include "ProcessConditions.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace sabrelune::testing {

namespace {
// Effective user id the scope switches to when the process runs as root.
constexpr uid_t kNobody = 65534;

// Mode 0777: folders need the execute bits so other users can enter them and reach what is inside.
const QFileDevice::Permissions kEveryFolderRight =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;
// Mode 0666: read and write for everyone, no execute bits.
const QFileDevice::Permissions kEveryFileRight = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther;
} // namespace

TUnprivilegedScope::TUnprivilegedScope()
{
    // Only root changes anything here, and it can regain uid 0 later because its real and saved
    // ids stay 0. For any other user, dropped_ stays false.
    if (::geteuid() == 0)
        dropped_ = ::seteuid(kNobody) == 0;
}

TUnprivilegedScope::~TUnprivilegedScope()
{
    // Restores root only when the constructor dropped it, so an ordinary user's destructor makes
    // no call.
    if (dropped_ && ::seteuid(0) != 0)
        std::abort(); // the rest of the run would not be what it claims
}

bool TUnprivilegedScope::Ok() const
{
    // Checks the live effective id rather than dropped_. It is true for an ordinary user and after
    // a successful drop, and false when seteuid failed under root.
    return ::geteuid() != 0;
}

bool OpenToEveryone(const QString& root)
{
    // The root folder's own mode is set first, and that result seeds ok.
    bool ok = QFile::setPermissions(root, kEveryFolderRight);
    // Hidden and System bring dot-files and special entries into the walk. NoDotAndDotDot keeps
    // the walk from touching the parent folder.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The setPermissions call comes before && so every entry is tried even after a failure; ok
        // ends false if any one failed.
        ok = QFile::setPermissions(entry.filePath(), entry.isDir() ? kEveryFolderRight : kEveryFileRight) &&
             ok;
    }
    return ok;
}

bool MakeUnreadable(const QString& path)
{
    // An empty permission set is mode 000.
    return QFile::setPermissions(path, QFileDevice::Permissions());
}

std::string InChildProcess(const std::function<std::string()>& work, int& exitStatus)
{
    // Stays -1 on the early returns, where no child was ever waited for.
    exitStatus = -1;
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    // On fork failure child is -1. The child branch is skipped, and the read below meets end of
    // file at once because the only write end has just been closed. The check after the loop then
    // reports it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The child's exit code tells whether the whole result went through in one write. The
        // parent still returns whatever bytes it read.
        const std::string result = work();
        const ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[256];
    // Reads until end of file, which comes once the child exits and its write end closes; a read
    // error also ends the loop.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    // exitStatus keeps the raw wait status, so callers decode it with WIFEXITED, WEXITSTATUS or
    // WIFSIGNALED.
    if (child < 0 || ::waitpid(child, &exitStatus, 0) != child)
        return "no child process";
    return result;
}

} // namespace sabrelune::testing
