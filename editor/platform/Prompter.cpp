/*
 * Holds the process-wide prompter: an atomic pointer that SetPrompter swaps, and a fallback that
 * answers from defaults and logs each prompt to stderr. Prompter() returns the installed one or
 * the fallback, so callers never get a null reference.
 */
#include "Prompter.h"

#include <QTextStream>

#include <atomic>

namespace {

// Answers every prompt with its default and writes its text to stderr, so a
// program run without a desktop never blocks.
class AutoAnswerPrompter final : public IPrompter
{
  public:
    PromptButton Ask(PromptKind, const QString& caption, const QString& text,
                     const QList<PromptButton>& buttons, PromptButton defaultButton) override
    {
        Print(caption, text);
        // Choice order: the default button, else the first offered, else Ok; e.g. buttons {Yes,
        // No} with default None gives Yes.
        if (defaultButton != PromptButton::None)
            return defaultButton;
        return buttons.isEmpty() ? PromptButton::Ok : buttons.first();
    }
    void Show(PromptKind, const QString& caption, const QString& text) override { Print(caption, text); }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void SetButtonText(PromptButton, const QString&) override {}
    // A form is cancelled without being shown.
    bool RunForm(IModalForm& form) override
    {
        Print(form.FormName(), QStringLiteral("cancelled"));
        // Returning false makes callers take the cancel path.
        return false;
    }

  private:
    static void Print(const QString& caption, const QString& text)
    {
        QTextStream err(stderr);
        err << "[prompt] " << caption << ": " << text << Qt::endl;
    }
};

AutoAnswerPrompter autoAnswer;
// exchange hands back the previous pointer in one step, which PrompterGuard keeps and restores.
std::atomic<IPrompter*> current{nullptr};

} // namespace

IPrompter& Prompter()
{
    IPrompter* p = current.load();
    return p ? *p : autoAnswer;
}

IPrompter* SetPrompter(IPrompter* prompter)
{
    return current.exchange(prompter);
}
