#pragma once

#include "Patience.h"
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs xmllint with the arguments; its complaint when it fails, cannot be
// started or does not finish, empty when it passes. A missing xmllint is a
// failure, not a skip.
inline QString Xmllint(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForStarted(patience::EventMs))
        return QStringLiteral("xmllint could not be started: ") + process.errorString();
    if (!process.waitForFinished(patience::EventMs))
        return QStringLiteral("xmllint did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("xmllint: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}
