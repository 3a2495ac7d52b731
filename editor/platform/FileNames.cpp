#include "FileNames.h"

#include "NumberFormat.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t ByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, 0 when none starts there.
qsizetype Utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0u; };
    const uint lead = byte(at);
    const auto continuation = [&](qsizetype i, uint low = 0x80, uint high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
        const uint low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uint low = lead == 0xF0 ? 0x90 : 0x80;
        const uint high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

bool IsByteChar(char16_t c)
{
    return c >= ByteBase + 0x80 && c <= ByteBase + 0xFF;
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mode a new file gets: what the process's file mask lets through of
// 0666, as QSaveFile's files get.
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                const QByteArray digits = line.mid(6).trimmed();
                if (const auto mask = ParseDigits(std::string_view(digits.data(), size_t(digits.size())), 8))
                    return 0666 & ~mode_t(*mask);
            }
        }
    }
    return 0644;
}

// A save writes its temporary copy beside the target under a name of its
// own: "." + the target's name (cut so that the whole fits the folder's name
// limit) + ".kolvane-" + six characters mkstemp chooses. While the copy is
// written its writer holds an exclusive lock on it, so a copy without a lock
// is one a killed save left behind, which the next save of that file removes.
constexpr char TemporaryMark[] = ".kolvane-";
constexpr qsizetype MarkSize = sizeof TemporaryMark - 1;
constexpr qsizetype RandomSize = 6;

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// The file a save replaces: the target with its links followed, as far as
// they lead (a link to a missing file names the file to create).
QByteArray FinalTarget(QByteArray target)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info
        {
        };
        if (::lstat(target.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char buffer[PATH_MAX];
        const ssize_t size = ::readlink(target.constData(), buffer, sizeof buffer);
        if (size <= 0 || size >= ssize_t(sizeof buffer))
            break;
        const QByteArray link(buffer, size);
        target = link.startsWith('/') ? link : FolderOf(target) + link;
    }
    return target;
}

// The first bytes of the target's name that leave room for the rest of its
// temporary name within the folder's name limit and the system's path limit,
// cut before a character rather than inside one.
QByteArray TemporaryHead(const QByteArray& target)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray name = target.mid(folder.size());
    errno = 0;
    const long limit = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    const qsizetype nameLimit = limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
    const qsizetype rest = 1 + MarkSize + RandomSize;
    qsizetype room = std::min(nameLimit, qsizetype(PATH_MAX) - 1 - folder.size()) - rest;
    if (room >= name.size())
        return name;
    room = std::max<qsizetype>(room, 0);
    while (room > 0 && (uchar(name[room]) & 0xC0) == 0x80)
        --room;
    return name.left(room);
}

bool IsRandomPart(const char* text)
{
    for (qsizetype i = 0; i < RandomSize; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return text[RandomSize] == '\0';
}

// Whether an entry of the folder is named as a temporary copy of a save of
// the target (its head given). Only that naming is a save's own: a name
// that holds no target's name could be any user's file.
bool IsLeftoverName(const char* entry, const QByteArray& head)
{
    const QByteArray prefix = '.' + head + TemporaryMark;
    return std::strlen(entry) == size_t(prefix.size() + RandomSize) &&
           std::memcmp(entry, prefix.constData(), prefix.size()) == 0 && IsRandomPart(entry + prefix.size());
}

// Whether the name still names the open file.
bool NamesOpenFile(int folder, const char* name, int fd)
{
    struct stat named
    {
    };
    struct stat open
    {
    };
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void RemoveLeftovers(const QByteArray& target)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray head = TemporaryHead(target);
    const int folderFd =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing))
        if (IsLeftoverName(entry->d_name, head))
            names.append(QByteArray(entry->d_name));
    for (const QByteArray& name : names) {
        const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        // Only a regular file of this user that no save is writing now.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesOpenFile(folderFd, name.constData(), fd))
            ::unlinkat(folderFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// Makes the temporary copy for the target, locked and open for writing; -1
// with errno set when it cannot be made.
int CreateTemporary(const QByteArray& target, QByteArray& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary =
            FolderOf(target) + '.' + TemporaryHead(target) + TemporaryMark + QByteArray(RandomSize, 'X');
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A clean-up that took the unlocked copy for a leftover between its
        // making and its locking may have removed it: then another is made.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesOpenFile(AT_FDCWD, temporary.constData(), fd))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The folder of the target as messages name it: without its last "/".
QString FolderName(const QByteArray& target)
{
    QByteArray folder = FolderOf(target);
    if (folder.isEmpty())
        return QStringLiteral(".");
    if (folder.size() > 1)
        folder.chop(1);
    return PathFromBytes(folder);
}

// Whether a failure to make a file in a folder that is there is the
// folder's: it lets no file be added. A folder that is not there is the
// name's fault, and no file handle left the process's.
bool IsFolderRefusal(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EMLINK:
        return true;
    default:
        return false;
    }
}

bool WriteByBytes(const QByteArray& named, const std::function<bool(QIODevice&)>& write,
                  TWriteFailure& failure)
{
    QString& error = failure.reason;
    const QByteArray target = FinalTarget(named);
    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        error = ErrnoText(EISDIR);
        return false;
    }
    // A file the user may not change is not replaced behind their back.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    RemoveLeftovers(target);
    QByteArray temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        const int made = errno;
        error = ErrnoText(made);
        if (IsFolderRefusal(made))
            failure.folder = FolderName(target);
        return false;
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : NewFileMode();
    QFile file;
    bool done = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    done = done && write(file) && file.flush();
    if (!done)
        error = file.error() != QFileDevice::NoError ? file.errorString() : ErrnoText(EIO);
    file.close();
    if (done && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        error = ErrnoText(errno);
        done = false;
    }
    if (done && ::rename(temporary.constData(), target.constData()) != 0) {
        error = ErrnoText(errno);
        done = false;
    }
    if (!done)
        ::unlink(temporary.constData());
    ::close(fd);
    return done;
}

} // namespace

QString PathFromBytes(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype run = 0; // start of the valid run not yet added
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = Utf8SequenceAt(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + run, at - run);
        path += QChar(char16_t(ByteBase + uchar(bytes[at])));
        run = ++at;
    }
    path += QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
    return path;
}

QByteArray PathToBytes(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // After a high surrogate it is the second half of a real character.
        if (!IsByteChar(c) || (i > 0 && QChar::isHighSurrogate(path[i - 1].unicode())))
            continue;
        bytes += QStringView(path).mid(run, i - run).toUtf8();
        bytes += char(c - ByteBase);
        run = i + 1;
    }
    bytes += QStringView(path).mid(run).toUtf8();
    return bytes;
}

bool HoldsRawBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsByteChar(path[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(path[i - 1].unicode())))
            return true;
    return false;
}

QString PathOfLocalUrl(const QUrl& url)
{
    return PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString CurrentDirectory()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return QString();
    return PathFromBytes(QByteArray(buffer));
}

bool IsRegularFile(const QString& path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::stat(PathToBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const QString& path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::lstat(PathToBytes(path).constData(), &info) == 0;
}

QString CanonicalPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    char* resolved = ::realpath(PathToBytes(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString canonical = PathFromBytes(QByteArray(resolved));
    std::free(resolved);
    return canonical;
}

QString ResolvedFileName(const QString& name, const QString& folder)
{
    QString absolute = name;
    if (!name.isEmpty() && !name.startsWith(u'/') && !folder.isEmpty())
        absolute = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    const auto isDots = [](QStringView part) { return part == u"." || part == u".."; };
    const QList<QStringView> parts = QStringView(absolute).split(u'/');
    if (std::none_of(parts.begin(), parts.end(), isDots))
        return absolute;
    const qsizetype cut = absolute.lastIndexOf(u'/');
    const QString last = absolute.mid(cut + 1);
    if (last.isEmpty() || isDots(last)) {
        const QString whole = CanonicalPath(absolute);
        return whole.isEmpty() ? absolute : whole;
    }
    const QString parent = CanonicalPath(absolute.left(cut + 1));
    if (parent.isEmpty())
        return absolute;
    return parent.endsWith(u'/') ? parent + last : parent + u'/' + last;
}

bool OpenForReading(QFile& file, const QString& path, QString& error)
{
    if (!HoldsRawBytes(path)) {
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly))
            return true;
        error = file.errorString();
        return false;
    }
    const int fd = ::open(PathToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText(errno);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    error = file.errorString();
    ::close(fd);
    return false;
}

bool WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write, TWriteFailure& failure)
{
    failure = {};
    if (path.isEmpty()) {
        failure.reason = ErrnoText(ENOENT);
        return false;
    }
    return WriteByBytes(PathToBytes(path), write, failure);
}

QString WriteFailureLine(const QString& path, const TWriteFailure& failure)
{
    if (failure.folder.isEmpty())
        return path + QStringLiteral(": ") + failure.reason;
    return QStringLiteral("%1: %2 (no copy of %3 could be made there)")
        .arg(failure.folder, failure.reason, path);
}

void RemoveLeftoverCopies(const QString& path)
{
    if (!path.isEmpty())
        RemoveLeftovers(FinalTarget(PathToBytes(path)));
}
