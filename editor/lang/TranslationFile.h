#pragma once

#include "TextTable.h"

#include <QHash>
#include <QList>
#include <QString>

// The translation file "<program>.sil": replaces built-in texts per table,
// key and language.
//
// Format: UTF-8 text (an optional byte-order mark is ignored), one entry a
// line, LF or CR LF line ends:
//
//     table<TAB>key<TAB>language<TAB>text
//
//   table     the name of a text table: "langManager" for the language data
//             module, the form's table name for a form or frame
//   key       the key in that table ("IDS_5", "btnOk.Caption", ...)
//   language  1 English, 2 Ukrainian, 3 Polish, 4 Russian
//   text      the rest of the line, tabs included, stored as written: the
//             two-character escapes \n and \r\n stand for line breaks
//
// Empty lines and lines starting with "#" are comments. A line that does not
// fit (not UTF-8, fewer than four fields, an empty table or key, a language
// that is not 1..4, an empty English text) is skipped; reading never fails on content.
// An empty text in another language clears that cell, so it shows English.
class TranslationFile
{
  public:
    struct Entry
    {
        QString key;
        int language = 1;
        QString text;
    };

    // Reads a file; false with the reason in `error` when it cannot be
    // opened or read (the entries stay empty).
    bool Load(const QString& path, QString& error);
    // Parses file content; skipped lines are counted in SkippedLines().
    void Parse(const QByteArray& content);

    bool IsEmpty() const { return tables_.isEmpty(); }
    int SkippedLines() const { return skipped_; }

    // Writes the entries of one table into a text table, in file order, so a
    // later line for the same cell wins.
    void ApplyTo(const QString& tableName, TextTable& table) const;

  private:
    QHash<QString, QList<Entry>> tables_;
    int skipped_ = 0;
};
