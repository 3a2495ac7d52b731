#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <string>

// Runs xmllint --noout over the text; returns its complaint, or "" when the
// text is well-formed XML. A missing xmllint is a failure, not a skip.
inline std::string XmllintComplaint(const std::string& xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("check.xml");
    std::ofstream(path.toStdString(), std::ios::binary) << xml;
    QProcess process;
    process.start("xmllint", {"--noout", path});
    if (!process.waitForFinished(10000))
        return "xmllint did not run: " + process.errorString().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "xmllint: " + process.readAllStandardError().toStdString();
    return {};
}
