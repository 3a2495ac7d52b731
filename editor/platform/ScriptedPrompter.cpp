/*
 * Test prompter: each call is appended to prompts_ before it is answered, so tests can check what
 * was asked and in what order. Answers, file names and form scripts come from their own FIFO
 * queues, one entry per call of the matching kind. An empty queue falls back to the default
 * button, an empty name (a cancelled dialog) or false.
 */
#include "ScriptedPrompter.h"

QStringList ScriptedPrompter::Texts() const
{
    QStringList texts;
    for (const Prompt& p : prompts_)
        texts << p.text;
    return texts;
}

PromptButton ScriptedPrompter::Ask(PromptKind kind, const QString& caption, const QString& text,
                                   const QList<PromptButton>& buttons, PromptButton defaultButton)
{
    prompts_.push_back({kind, caption, text});
    // A queued answer is returned even when it is not among the offered buttons.
    if (!answers_.empty()) {
        const PromptButton answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (defaultButton != PromptButton::None)
        return defaultButton;
    return buttons.isEmpty() ? PromptButton::Ok : buttons.first();
}

void ScriptedPrompter::Show(PromptKind kind, const QString& caption, const QString& text)
{
    prompts_.push_back({kind, caption, text});
}

QString ScriptedPrompter::NextFileName()
{
    if (fileNames_.empty())
        return {};
    QString name = fileNames_.front();
    fileNames_.pop_front();
    return name;
}

QString ScriptedPrompter::OpenFileName(const QString& caption, const QString&, const QString&)
{
    // File dialogs are recorded as Confirmation prompts with a fixed text, so Texts() lists "open
    // file" or "save file" in sequence.
    prompts_.push_back({PromptKind::Confirmation, caption, QStringLiteral("open file")});
    return NextFileName();
}

QString ScriptedPrompter::SaveFileName(const QString& caption, const QString&, const QString&, const QString&)
{
    prompts_.push_back({PromptKind::Confirmation, caption, QStringLiteral("save file")});
    return NextFileName();
}

QString ScriptedPrompter::ButtonText(PromptButton button) const
{
    const auto it = buttonTexts_.find(button);
    return it == buttonTexts_.end() ? QString() : it->second;
}

bool ScriptedPrompter::RunForm(IModalForm& form)
{
    prompts_.push_back({PromptKind::Confirmation, form.FormName(), QStringLiteral("form")});
    if (forms_.empty())
        return false;
    // The script is popped before it runs, so a script that runs another form hands it the next
    // queued script.
    FormScript script = std::move(forms_.front());
    forms_.pop_front();
    return script(form);
}
