#pragma once

#include "Prompter.h"
#include "TextTable.h"

#include <QString>

#include <span>

// The captions of the standard message boxes and their buttons in the four
// languages: every form's table starts from them, and the boxes of the code
// that is not a form take their captions from here.
struct DialogText
{
    // "Abort", "All", "Cancel", "Confirm", "Error", "Help", "Ignore",
    // "Information", "No", "NoToAll", "OK", "Retry", "Warning", "Yes",
    // "YesToAll".
    const char* name;
    const char* cells[TextTable::LanguageCount];
};
std::span<const DialogText> DialogTexts();

// The name of the caption of a box of the kind ("Information", "Warning",
// "Error", "Confirm").
const char* BoxCaptionName(PromptKind kind);

// The caption of a box of the kind in a language (1 to LanguageCount).
QString BoxCaption(PromptKind kind, int language);
