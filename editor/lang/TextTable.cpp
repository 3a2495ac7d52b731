/*
 * Keeps rows of per-language cells by key; Set and SetRow fill them, Cell reads them raw, and Text
 * falls back to the first column and turns escapes into line breaks.
 */
#include "TextTable.h"

namespace {
QString Unescape(QString text)
{
    // Must run first, or "\r\n" would keep a literal "\r".
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}
} // namespace

void TextTable::Set(const QString& key, int language, const QString& text)
{
    if (language < 1 || language > LanguageCount)
        return;
    // A new key's row starts with all cells empty.
    rows_[key][language - 1] = text;
}

void TextTable::SetRow(const QString& key, const QStringList& cells)
{
    for (int i = 0; i < cells.size() && i < LanguageCount; ++i)
        Set(key, i + 1, cells[i]);
}

QString TextTable::Cell(const QString& key, int language) const
{
    auto it = rows_.constFind(key);
    if (it == rows_.constEnd() || language < 1 || language > LanguageCount)
        return {};
    return it->at(language - 1);
}

QString TextTable::Text(const QString& key, int language) const
{
    auto it = rows_.constFind(key);
    if (it == rows_.constEnd())
        return {};
    QString text;
    if (language >= 1 && language <= LanguageCount)
        text = it->at(language - 1);
    // Covers an out-of-range language and an empty cell.
    if (text.isEmpty())
        text = it->at(0);
    return Unescape(text);
}
