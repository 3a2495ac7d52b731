#pragma once

#include "Prompter.h"
#include "TextTable.h"

#include <QString>
#include <QStringList>

// The text table of one form or frame: captions and hints of its controls by
// object name, its keyed texts ("IDS_" and a number, local to this table),
// other strings such as dialog filters, the font family per language, and the
// captions of the standard message boxes and their buttons.
//
// All of it lives in one TextTable under these keys, which are also the keys
// of the translation file for this table's name:
//   "<objectName>.Caption", "<objectName>.Hint"  a control's caption and hint
//   "Dialog.<Name>"  a standard box or button caption: Abort, All, Cancel,
//                    Confirm, Error, Help, Ignore, Information, No, NoToAll,
//                    OK, Retry, Warning, Yes, YesToAll
//   "Font.Family"    the form's font family in that language
//   anything else    a keyed text of the form
// The standard box and button captions are filled in all four languages; a
// form's own data may replace them.
class FormTextTable
{
  public:
    // name: the table's name in the translation file (the form's class name).
    explicit FormTextTable(QString name);

    const QString& Name() const { return name_; }
    TextTable& Table() { return table_; }
    const TextTable& Table() const { return table_; }

    // cells in language order: English, Ukrainian, Polish, Russian.
    void SetCaption(const QString& objectName, const QStringList& cells);
    void SetHint(const QString& objectName, const QStringList& cells);
    void SetText(const QString& key, const QStringList& cells);
    void SetFontFamily(const QStringList& cells);

    QString Caption(const QString& objectName, int language) const;
    QString Hint(const QString& objectName, int language) const;
    bool HasCaption(const QString& objectName) const;
    bool HasHint(const QString& objectName) const;
    QString Text(const QString& key, int language) const;
    QString FontFamily(int language) const;

    QString ButtonCaption(PromptButton button, int language) const;
    // "Information", "Warning", "Error" or "Confirm" in that language.
    QString BoxCaption(PromptKind kind, int language) const;

    static QString CaptionKey(const QString& objectName);
    static QString HintKey(const QString& objectName);

  private:
    QString name_;
    TextTable table_;
};
