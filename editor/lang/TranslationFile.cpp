/*
 * Reads a tab-separated translation file into lists of entries kept per table name, and later
 * writes one table's entries into a TextTable. Load reads the bytes and hands them to Parse. Parse
 * checks each line, appends the good ones to tables_ and counts the rejected ones in skipped_.
 * ApplyTo replays one table's list in file order. Parse adds to what is already held, so a second
 * call adds more entries and more skips.
 */
#include "TranslationFile.h"

#include "FileNames.h"
#include "NumberFormat.h"

#include <QFile>
#include <QStringDecoder>

bool TranslationFile::Load(const QString& path, QString& error)
{
    QFile file;
    if (!OpenForReading(file, path, error))
        return false;
    const QByteArray content = file.readAll();
    // readAll can return partial data after a read failure, so the error is checked here; nothing
    // is parsed then, and the tables stay empty.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    Parse(content);
    return true;
}

void TranslationFile::Parse(const QByteArray& content)
{
    QByteArray data = content;
    // The mark is removed before splitting; otherwise its bytes would become part of the first
    // entry's table name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    // The text is split on LF only; a CR left by a CR LF ending is chopped next.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank and whitespace-only lines are not counted as skipped; a "#" after leading blanks
        // does not make a comment.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;

        // A line in another encoding would show as garbage: skip it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(line);
        if (utf8.hasError()) {
            ++skipped_;
            continue;
        }
        const qsizetype tab1 = text.indexOf(QLatin1Char('\t'));
        // Only the first three tabs split fields, so in "t\tk\t2\ta\tb" the text is "a\tb".
        const qsizetype tab2 = tab1 < 0 ? -1 : text.indexOf(QLatin1Char('\t'), tab1 + 1);
        const qsizetype tab3 = tab2 < 0 ? -1 : text.indexOf(QLatin1Char('\t'), tab2 + 1);
        if (tab3 < 0) {
            ++skipped_;
            continue;
        }
        const QString table = text.left(tab1).trimmed();
        Entry entry;
        entry.key = text.mid(tab1 + 1, tab2 - tab1 - 1).trimmed();
        const std::optional<int32_t> language =
            ParseInteger(QStringView(text).mid(tab2 + 1, tab3 - tab2 - 1));
        // A language field that is not a number becomes 0, which the range check below rejects.
        entry.language = language.value_or(0);
        entry.text = text.mid(tab3 + 1);
        const bool validLanguage = entry.language >= 1 && entry.language <= TextTable::LanguageCount;
        if (table.isEmpty() || entry.key.isEmpty() || !validLanguage ||
            (entry.language == 1 && entry.text.isEmpty())) {
            ++skipped_;
            continue;
        }
        // Duplicate cells are appended, not replaced, so ApplyTo writes each one and the last
        // wins.
        tables_[table].append(entry);
    }
}

void TranslationFile::ApplyTo(const QString& tableName, TextTable& table) const
{
    const auto it = tables_.constFind(tableName);
    if (it == tables_.constEnd())
        return;
    for (const Entry& entry : *it)
        table.Set(entry.key, entry.language, entry.text);
}
