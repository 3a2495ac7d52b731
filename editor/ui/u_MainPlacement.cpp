#include "u_MainPlacement.h"

#include "SettingsFile.h"

#include <QStringList>

namespace {

const QString Section = QStringLiteral("TfrmMain");

} // namespace

QString TMainPlacement::Directory(const QString& defaultDirectory) const
{
    return SettingsFile(file_).Value(Section, QStringLiteral("Directory"), defaultDirectory);
}

void TMainPlacement::SetDirectory(const QString& directory) const
{
    SettingsFile(file_).SetValue(Section, QStringLiteral("Directory"), directory);
}

TMainPlacement::Placement TMainPlacement::Read() const
{
    QStringList values;
    SettingsFile(file_).Read({{Section, QStringLiteral("Left"), {}},
                              {Section, QStringLiteral("Top"), {}},
                              {Section, QStringLiteral("Width"), {}},
                              {Section, QStringLiteral("Height"), {}},
                              {Section, QStringLiteral("Maximized"), {}},
                              {Section, QStringLiteral("cbxLang.Tag"), QStringLiteral("-1")}},
                             values);
    Placement placement;
    bool ok[4] = {};
    const int left = values[0].toInt(&ok[0]);
    const int top = values[1].toInt(&ok[1]);
    const int width = values[2].toInt(&ok[2]);
    const int height = values[3].toInt(&ok[3]);
    if (ok[0] && ok[1] && ok[2] && ok[3] && width >= 200 && height >= 150 && width <= 20000 && height <= 20000
        && left > -100000 && left < 100000 && top > -100000 && top < 100000)
        placement.geometry = QRect(left, top, width, height);
    placement.maximized = values[4] == u"1";
    bool tagOk = false;
    const int tag = values[5].toInt(&tagOk);
    placement.languageIndex = tagOk && tag >= 0 ? tag : -1;
    return placement;
}

void TMainPlacement::Write(const Placement& placement) const
{
    const QRect& frame = placement.geometry;
    SettingsFile(file_).Write(
        {{Section, QStringLiteral("Left"), QString::number(frame.left())},
         {Section, QStringLiteral("Top"), QString::number(frame.top())},
         {Section, QStringLiteral("Width"), QString::number(frame.width())},
         {Section, QStringLiteral("Height"), QString::number(frame.height())},
         {Section, QStringLiteral("Maximized"), placement.maximized ? QStringLiteral("1") : QStringLiteral("0")},
         {Section, QStringLiteral("cbxLang.Tag"), QString::number(placement.languageIndex)}});
}
