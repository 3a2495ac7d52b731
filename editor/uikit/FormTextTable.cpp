/*
 * Keeps all of one form's texts in a single TextTable under derived keys. Object names get
 * ".Caption" or ".Hint" appended, standard box and button captions sit under "Dialog." plus a
 * name, and the font family sits under "Font.Family". The constructor seeds every Dialog row from
 * DialogTexts in each language before any form data is set. Each setter and lookup builds the same
 * key and hands it to the TextTable.
 */
#include "FormTextTable.h"

#include "DialogTexts.h"

#include <utility>

namespace {

const QString fontKey = QStringLiteral("Font.Family");

// For example, "OK" gives "Dialog.OK".
QString DialogKey(const char* name)
{
    return QStringLiteral("Dialog.") + QLatin1String(name);
}

// Maps a button to the name of its Dialog row; None has no row and gives nullptr.
const char* ButtonName(PromptButton button)
{
    switch (button) {
    case PromptButton::Ok:
        return "OK";
    case PromptButton::Cancel:
        return "Cancel";
    case PromptButton::Yes:
        return "Yes";
    case PromptButton::No:
        return "No";
    case PromptButton::Abort:
        return "Abort";
    case PromptButton::Retry:
        return "Retry";
    case PromptButton::Ignore:
        return "Ignore";
    case PromptButton::All:
        return "All";
    case PromptButton::NoToAll:
        return "NoToAll";
    case PromptButton::YesToAll:
        return "YesToAll";
    case PromptButton::Help:
        return "Help";
    case PromptButton::None:
        break;
    }
    return nullptr;
}

} // namespace

FormTextTable::FormTextTable(QString name) : name_(std::move(name))
{
    // Languages count from 1 while cells start at 0, so language 2 reads cells[1].
    for (const DialogText& row : DialogTexts())
        for (int language = 1; language <= TextTable::LanguageCount; ++language)
            table_.Set(DialogKey(row.name), language, QString::fromUtf8(row.cells[language - 1]));
}

QString FormTextTable::CaptionKey(const QString& objectName)
{
    // For example, "btnOk" gives "btnOk.Caption", the same key the translation file uses.
    return objectName + QStringLiteral(".Caption");
}

QString FormTextTable::HintKey(const QString& objectName)
{
    return objectName + QStringLiteral(".Hint");
}

void FormTextTable::SetCaption(const QString& objectName, const QStringList& cells)
{
    table_.SetRow(CaptionKey(objectName), cells);
}

void FormTextTable::SetHint(const QString& objectName, const QStringList& cells)
{
    table_.SetRow(HintKey(objectName), cells);
}

void FormTextTable::SetText(const QString& key, const QStringList& cells)
{
    table_.SetRow(key, cells);
}

void FormTextTable::SetFontFamily(const QStringList& cells)
{
    table_.SetRow(fontKey, cells);
}

QString FormTextTable::Caption(const QString& objectName, int language) const
{
    return table_.Text(CaptionKey(objectName), language);
}

QString FormTextTable::Hint(const QString& objectName, int language) const
{
    return table_.Text(HintKey(objectName), language);
}

bool FormTextTable::HasCaption(const QString& objectName) const
{
    return table_.Contains(CaptionKey(objectName));
}

bool FormTextTable::HasHint(const QString& objectName) const
{
    return table_.Contains(HintKey(objectName));
}

QString FormTextTable::Text(const QString& key, int language) const
{
    return table_.Text(key, language);
}

QString FormTextTable::FontFamily(int language) const
{
    return table_.Text(fontKey, language);
}

QString FormTextTable::ButtonCaption(PromptButton button, int language) const
{
    const char* name = ButtonName(button);
    // A button with no name, such as None, yields an empty caption without a lookup.
    return name ? table_.Text(DialogKey(name), language) : QString();
}

QString FormTextTable::BoxCaption(PromptKind kind, int language) const
{
    return table_.Text(DialogKey(BoxCaptionName(kind)), language);
}
