#pragma once

#include "Prompter.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>

// A prompter for tests: records every prompt and answers from a script.
// Questions without a scripted answer get their default button; file dialogs
// without a scripted name are cancelled.
class ScriptedPrompter final : public IPrompter
{
  public:
    struct Prompt
    {
        PromptKind kind;
        QString caption;
        QString text;
    };

    void QueueAnswer(PromptButton button) { answers_.push_back(button); }
    void QueueFileName(const QString& name) { fileNames_.push_back(name); }
    // The next form run is handed to this script, which may fill the form
    // and says whether it closed with OK. A form without a script is
    // cancelled. Neither shows the form.
    using FormScript = std::function<bool(IModalForm&)>;
    void QueueForm(FormScript script) { forms_.push_back(std::move(script)); }

    const std::deque<Prompt>& Prompts() const { return prompts_; }
    QStringList Texts() const;
    void Clear() { prompts_.clear(); }

    PromptButton Ask(PromptKind kind, const QString& caption, const QString& text,
                     const QList<PromptButton>& buttons, PromptButton defaultButton) override;
    void Show(PromptKind kind, const QString& caption, const QString& text) override;
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter,
                         const QString& suggestedName) override;
    void SetButtonText(PromptButton button, const QString& text) override { buttonTexts_[button] = text; }
    // Records the form as a prompt of kind Confirmation, caption = form name,
    // text "form".
    bool RunForm(IModalForm& form) override;
    // The caption last set for a button ("" when none was set).
    QString ButtonText(PromptButton button) const;

  private:
    QString NextFileName();

    std::deque<Prompt> prompts_;
    std::deque<PromptButton> answers_;
    std::deque<QString> fileNames_;
    std::deque<FormScript> forms_;
    std::map<PromptButton, QString> buttonTexts_;
};
