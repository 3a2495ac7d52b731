/*
 * Works out where the program's files lie: the program folder, names of files beside the
 * executable, and the folder for settings. Every folder returned ends with exactly one "/" added
 * by WithSlash, so callers append file names directly.
 */
#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString WithSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString ProgramDirectory()
{
    // A non-empty override wins even before a QCoreApplication exists; without either, the working
    // folder "./" is used.
    const QString forced = qEnvironmentVariable("KOLVANE_PROGRAM_DIR");
    if (!forced.isEmpty())
        return WithSlash(forced);
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return QStringLiteral("./");
}

QString ProgramFile(const QString& directory, const QString& extension)
{
    QString name = QStringLiteral("kolvane");
    if (QCoreApplication::instance()) {
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!exe.isEmpty())
            name = exe;
    }
    // E.g. directory "/opt/k", program file "kolvane", extension ".ini" gives
    // "/opt/k/kolvane.ini"; without an application object the name is "kolvane".
    return WithSlash(directory) + name + extension;
}

QString SettingsDirectory(const QString& programDirectory)
{
    const QFileInfo folder(programDirectory);
    if (folder.isDir() && folder.isWritable())
        return WithSlash(programDirectory);
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString own = WithSlash(config) + QStringLiteral("kolvane");
    QDir().mkpath(own);
    return WithSlash(own);
}
