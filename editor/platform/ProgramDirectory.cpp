#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    return WithSlash(directory) + name + extension;
}
