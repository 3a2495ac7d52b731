#include "FileNames.h"

#include "NumberFormat.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// The QSaveFile steps by the name's bytes.
bool WriteByBytes(const QByteArray& target, const std::function<bool(QIODevice&)>& write, QString& error)
{
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = (slash < 0 ? QByteArray() : target.left(slash + 1)) + ".kolvane-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText(errno);
        return false;
    }
    struct stat existing
    {
    };
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
    QFile file;
    bool done = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    done = done && write(file) && file.flush();
    if (!done)
        error = file.errorString();
    if (done && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        error = ErrnoText(errno);
        done = false;
    }
    file.close();
    if (done && ::rename(temporary.constData(), target.constData()) != 0) {
        error = ErrnoText(errno);
        done = false;
    }
    if (!done)
        ::unlink(temporary.constData());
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

bool WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write, QString& error)
{
    if (HoldsRawBytes(path))
        return WriteByBytes(PathToBytes(path), write, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
