#include "FormTextTable.h"

#include <utility>

namespace {

const QString fontKey = QStringLiteral("Font.Family");

struct DialogRow
{
    const char* name;
    const char* cells[TextTable::LanguageCount];
};

// Captions of the standard message boxes and their buttons.
const DialogRow dialogRows[] = {
    {"Abort", {"Abort", "Перервати", "Przerwij", "Прервать"}},
    {"All", {"All", "Усі", "Wszystkie", "Все"}},
    {"Cancel", {"Cancel", "Скасувати", "Anuluj", "Отмена"}},
    {"Confirm", {"Confirm", "Підтвердження", "Potwierdzenie", "Подтверждение"}},
    {"Error", {"Error", "Помилка", "Błąd", "Ошибка"}},
    {"Help", {"Help", "Довідка", "Pomoc", "Справка"}},
    {"Ignore", {"Ignore", "Ігнорувати", "Ignoruj", "Пропустить"}},
    {"Information", {"Information", "Інформація", "Informacja", "Информация"}},
    {"No", {"No", "Ні", "Nie", "Нет"}},
    {"NoToAll", {"No To All", "Ні для всіх", "Nie dla wszystkich", "Нет для всех"}},
    {"OK", {"OK", "OK", "OK", "OK"}},
    {"Retry", {"Retry", "Повторити", "Ponów", "Повторить"}},
    {"Warning", {"Warning", "Попередження", "Ostrzeżenie", "Предупреждение"}},
    {"Yes", {"Yes", "Так", "Tak", "Да"}},
    {"YesToAll", {"Yes To All", "Так для всіх", "Tak dla wszystkich", "Да для всех"}},
};

QString DialogKey(const char* name)
{
    return QStringLiteral("Dialog.") + QLatin1String(name);
}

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

const char* KindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return "Information";
    case PromptKind::Warning:
        return "Warning";
    case PromptKind::Error:
        return "Error";
    case PromptKind::Confirmation:
        return "Confirm";
    }
    return "Information";
}

} // namespace

FormTextTable::FormTextTable(QString name) : name_(std::move(name))
{
    for (const DialogRow& row : dialogRows)
        for (int language = 1; language <= TextTable::LanguageCount; ++language)
            table_.Set(DialogKey(row.name), language, QString::fromUtf8(row.cells[language - 1]));
}

QString FormTextTable::CaptionKey(const QString& objectName)
{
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
    return name ? table_.Text(DialogKey(name), language) : QString();
}

QString FormTextTable::BoxCaption(PromptKind kind, int language) const
{
    return table_.Text(DialogKey(KindName(kind)), language);
}
