#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// A table of texts by key, one column per language (1 English, 2 Ukrainian,
// 3 Polish, 4 Russian). English is always filled; an empty cell of another
// language falls back to English; a key without a row gives an empty text.
// The stored escapes "\r\n" and "\n" become line breaks at lookup.
class TextTable
{
  public:
    static constexpr int LanguageCount = 4;

    // language: 1..LanguageCount; others are ignored.
    void Set(const QString& key, int language, const QString& text);
    // Sets the row of a key from its cells in language order.
    void SetRow(const QString& key, const QStringList& cells);

    QString Text(const QString& key, int language) const;
    bool Contains(const QString& key) const { return rows_.contains(key); }
    QStringList Keys() const { return rows_.keys(); }
    // The stored cell as it stands (no fallback, no escape conversion).
    QString Cell(const QString& key, int language) const;

  private:
    QHash<QString, std::array<QString, LanguageCount>> rows_;
};
