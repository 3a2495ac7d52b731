/*
 * Keeps the main window's last directory, placement and language in one section of a settings
 * file, opening the file afresh through a temporary SettingsFile on every call. Read fetches all
 * six keys in one batch and turns the texts into a Placement, keeping the frame only when all four
 * numbers parse and lie in range. Write sends the same keys back as one batch.
 */
#include "u_MainPlacement.h"

#include "NumberFormat.h"
#include "SettingsFile.h"

#include <QStringList>

QString TMainPlacement::Directory(const QString& defaultDirectory) const
{
    return SettingsFile(file_).Value(section_, QStringLiteral("Directory"), defaultDirectory);
}

void TMainPlacement::SetDirectory(const QString& directory) const
{
    SettingsFile(file_).SetValue(section_, QStringLiteral("Directory"), directory);
}

TMainPlacement::Placement TMainPlacement::Read() const
{
    QStringList values;
    // The indexes below rely on `values` holding one text per key in this order, so values[0] is
    // Left and values[5] is cbxLang.Tag; only the language key asks for a default, "-1".
    SettingsFile(file_).Read({{section_, QStringLiteral("Left"), {}},
                              {section_, QStringLiteral("Top"), {}},
                              {section_, QStringLiteral("Width"), {}},
                              {section_, QStringLiteral("Height"), {}},
                              {section_, QStringLiteral("Maximized"), {}},
                              {section_, QStringLiteral("cbxLang.Tag"), QStringLiteral("-1")}},
                             values);
    Placement placement;
    const std::optional<int32_t> left = ParseInteger(values[0]);
    const std::optional<int32_t> top = ParseInteger(values[1]);
    const std::optional<int32_t> width = ParseInteger(values[2]);
    const std::optional<int32_t> height = ParseInteger(values[3]);
    // Width and height bounds are inclusive, left and top bounds exclusive. Example: Left 10, Top
    // 20, Width 150, Height 600 fails the width test, so `geometry` stays a null QRect.
    if (left && top && width && height && *width >= 200 && *height >= 150 && *width <= 20000 &&
        *height <= 20000 && *left > -100000 && *left < 100000 && *top > -100000 && *top < 100000)
        placement.geometry = QRect(*left, *top, *width, *height);
    // Only the exact text "1" counts; an empty or other value gives false.
    placement.maximized = values[4] == u"1";
    // An unparsable or negative tag ("abc", "-5") ends as -1 either way.
    const int32_t tag = ParseInteger(values[5]).value_or(-1);
    placement.languageIndex = tag >= 0 ? tag : -1;
    return placement;
}

void TMainPlacement::Write(const Placement& placement) const
{
    // A null geometry is written as 0, 0, 0, 0, which Read rejects on the next start, since width
    // 0 is below 200.
    const QRect& frame = placement.geometry;
    QList<SettingsFile::Entry> entries = {
        {section_, QStringLiteral("Left"), QString::number(frame.left())},
        {section_, QStringLiteral("Top"), QString::number(frame.top())},
        {section_, QStringLiteral("Width"), QString::number(frame.width())},
        {section_, QStringLiteral("Height"), QString::number(frame.height())},
        {section_, QStringLiteral("Maximized"),
         placement.maximized ? QStringLiteral("1") : QStringLiteral("0")}};
    // With no stored index the batch has no cbxLang.Tag entry, so this write does not set that
    // key.
    if (placement.languageIndex >= 0)
        entries.append({section_, QStringLiteral("cbxLang.Tag"), QString::number(placement.languageIndex)});
    SettingsFile(file_).Write(entries);
}
