#include "DocumentTestSupport.h"

#include <QProcess>

QString Xmllint(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("xmllint could not be started: ") + process.errorString();
    process.waitForFinished(30000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}
