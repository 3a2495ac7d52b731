/*
 * Turns a button bitmask into answers in the fixed display order, and implements the scripted test
 * double. Each Show call records what was asked in shown_ and returns the next queued answer; the
 * two kinds of box share one queue, consumed in call order.
 */
#include "MessageBoxes.h"

namespace sabrelune {

std::vector<DialogResult> DialogButtonsInOrder(unsigned buttons)
{
    // The table order is the display order, and bits outside it are ignored: BtnCancel | BtnYes
    // gives [Yes, Cancel].
    static const std::pair<unsigned, DialogResult> kOrder[] = {
        {BtnYes, DialogResult::Yes},         {BtnNo, DialogResult::No},
        {BtnOk, DialogResult::Ok},           {BtnCancel, DialogResult::Cancel},
        {BtnAbort, DialogResult::Abort},     {BtnRetry, DialogResult::Retry},
        {BtnIgnore, DialogResult::Ignore},   {BtnAll, DialogResult::All},
        {BtnNoToAll, DialogResult::NoToAll}, {BtnYesToAll, DialogResult::YesToAll},
        {BtnHelp, DialogResult::Help},
    };
    std::vector<DialogResult> result;
    for (const auto& [bit, answer] : kOrder)
        if (buttons & bit)
            result.push_back(answer);
    return result;
}

DialogResult TScriptedMessageBoxes::Next()
{
    // With nothing queued, unscripted boxes answer Ok, so tests that do not care can go on.
    if (answers_.empty())
        return DialogResult::Ok;
    const DialogResult r = answers_.front();
    answers_.pop_front();
    return r;
}

DialogResult TScriptedMessageBoxes::ShowMessageBox(const QString& text, const QString& caption,
                                                   unsigned flags)
{
    Shown s;
    s.text = text;
    s.caption = caption;
    s.flags = flags;
    shown_.push_back(s);
    return Next();
}

DialogResult TScriptedMessageBoxes::ShowMessageDialog(const QString& text, const QString& caption,
                                                      DialogType type, const QStringList& buttonTexts,
                                                      unsigned buttons)
{
    Shown s;
    s.text = text;
    s.caption = caption;
    s.type = type;
    s.buttonTexts = buttonTexts;
    s.buttons = buttons;
    s.isDialog = true;
    shown_.push_back(s);
    return Next();
}

} // namespace sabrelune
