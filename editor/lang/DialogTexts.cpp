/*
 * Looks up the caption of a standard message box in a static table of names and four language
 * cells. BoxCaption maps the prompt kind to a row name through BoxCaptionName, finds that row by
 * string compare, and picks the language column. DialogTexts exposes the whole table as a
 * read-only span.
 */
#include "DialogTexts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The cells follow the column order English, Ukrainian, Polish, Russian. Every name BoxCaptionName
// can return must have a row here, since BoxCaption uses the find result without testing for the
// end.
const DialogText dialogTexts[] = {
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

} // namespace

std::span<const DialogText> DialogTexts()
{
    return dialogTexts;
}

const char* BoxCaptionName(PromptKind kind)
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
    // Reached only by a PromptKind value outside the four cases, which then shows the Information
    // caption.
    return "Information";
}

QString BoxCaption(PromptKind kind, int language)
{
    const char* name = BoxCaptionName(kind);
    const auto row = std::find_if(std::begin(dialogTexts), std::end(dialogTexts),
                                  [&](const DialogText& text) { return std::strcmp(text.name, name) == 0; });
    // A language outside 1 to LanguageCount falls back to column 0, English. Example: language 3
    // gives column 2, "Błąd" for Error.
    const int column = language >= 1 && language <= TextTable::LanguageCount ? language - 1 : 0;
    // The cells hold Cyrillic and Polish letters, hence UTF-8 decoding.
    return QString::fromUtf8(row->cells[column]);
}
