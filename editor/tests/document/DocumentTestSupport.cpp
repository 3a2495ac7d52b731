#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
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

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}
