/*
 * Shared helpers: placeholder substitution, message assembly, atomic saving, standard folders,
 * durations and a counted busy cursor. FormatText walks the pattern once, consuming the values in
 * order. SaveFileAtomically writes through QSaveFile and takes the failure reason from errno.
 * BeginWait and EndWait share one counter, so only the outermost pair touches the override cursor.
 */
#include "UtilFuncs.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace sabrelune {

QString FormatText(const QString& pattern, std::initializer_list<FormatArg> args)
{
    QString out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    // "%d%% of %s" with {50, "a.wav"} gives "50% of a.wav"; a lone trailing "%" is copied as is.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar spec = pattern[i + 1];
        if (spec == u'%') {
            out += u'%';
            ++i;
        } else if ((spec == u'd' || spec == u's') && next != args.end()) {
            // The value's type decides how it is rendered, not the letter, so "%d" given a text
            // inserts the text.
            if (const auto* number = std::get_if<int64_t>(&*next))
                out += QString::number(*number);
            else
                out += std::get<QString>(*next);
            ++next;
            ++i;
        } else {
            // Only the "%" is copied here; the letter after it is copied on the next pass, so "%x"
            // stays "%x".
            out += c;
        }
    }
    return out;
}

QString WithReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + reason;
}

QString FileReason(const QString& path, const QString& reason)
{
    const QString named = u'"' + path + u'"';
    return reason.isEmpty() ? named : named + QStringLiteral(": ") + reason;
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered, so that a write the system cuts short shows in its count;
    // QSaveFile keeps no reason for it, so the reason is taken from errno.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Cleared so that a stale errno is not taken as the reason; when it stays 0 the file's own
    // error text is used.
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int reason = errno;
        if (error)
            *error = reason != 0 ? QString::fromStdString(std::generic_category().message(reason))
                                 : file.errorString();
        // Drops the temporary file, so the file at `path` keeps its old content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString GetShellFolder(const QString& valueName)
{
    QString path;
    if (valueName == QLatin1String("AppData"))
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    else if (valueName == QLatin1String("My Music"))
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Names other than the two known ones leave `path` empty and so give the home folder.
    return path.isEmpty() ? QDir::homePath() : path;
}

QString EnsureTrailingBackslash(const QString& path)
{
    if (path.endsWith(u'/'))
        return path;
    return path + u'/';
}

TDurationParts SplitMilliseconds(int32_t milliseconds)
{
    // Integer division truncates, so 3725000 ms gives 3725 s, which splits into 1 h, 2 min and 5
    // s.
    const int64_t total = static_cast<int64_t>(milliseconds) / 1000;
    return {total / 3600, (total % 3600) / 60, total % 60};
}

namespace {
QString TwoDigits(int64_t value)
{
    // The sign is put before the padding, so -5 gives "-05", not "0-5".
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(2, u'0');
    return value < 0 ? u'-' + digits : digits;
}
} // namespace

QString FormatDuration(int32_t milliseconds)
{
    const TDurationParts p = SplitMilliseconds(milliseconds);
    return TwoDigits(p.hours) + u':' + TwoDigits(p.minutes) + u':' + TwoDigits(p.seconds);
}

namespace {
int busyCount = 0;
}

void BeginWait()
{
    ++busyCount;
    // Counted even without a GUI application, so later EndWait calls stay balanced.
    if (!qGuiApp)
        return;
    // Only the first call pushes an override cursor, so the single restore in EndWait clears it.
    if (busyCount == 1)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWait()
{
    // An unmatched EndWait is ignored, keeping the count from going negative.
    if (busyCount <= 0)
        return;
    --busyCount;
    if (busyCount == 0 && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

int BusyCount()
{
    return busyCount;
}

} // namespace sabrelune
