#pragma once

#include "../common/Xmllint.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

// Runs xmllint --noout over the text; returns its complaint, or "" when the
// text is well-formed XML.
inline std::string XmllintComplaint(const std::string& xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("check.xml");
    std::ofstream(path.toStdString(), std::ios::binary) << xml;
    return Xmllint({"--noout", path}).toStdString();
}
