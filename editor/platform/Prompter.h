#pragma once

#include <QList>
#include <QString>

#include <memory>

// Every modal question, message box and file dialog of Kolvane goes through
// this one seam. The program installs the Qt implementation; tests install a
// scripted one, so nothing in a test waits for a person.

enum class PromptButton { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

enum class PromptKind { Information, Warning, Error, Confirmation };

// A modal window of the program's own (a settings dialog, the splash, the
// About box), run through the prompter so that tests can answer it without
// showing it.
class IModalForm
{
  public:
    virtual ~IModalForm() = default;
    // The form's class name, as prompts record it.
    virtual QString FormName() const = 0;
    // Shows the form modally; true when it closed with OK.
    virtual bool ExecModal() = 0;
};

class IPrompter
{
  public:
    virtual ~IPrompter() = default;

    // A modal box with the given buttons; returns the button chosen, or
    // PromptButton::Cancel (or None when Cancel is not offered) when closed.
    virtual PromptButton Ask(PromptKind kind, const QString& caption, const QString& text,
                             const QList<PromptButton>& buttons, PromptButton defaultButton) = 0;

    // A modal box with only an OK button.
    virtual void Show(PromptKind kind, const QString& caption, const QString& text) = 0;

    // File dialogs; an empty result means the user cancelled.
    virtual QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& directory, const QString& filter,
                                 const QString& suggestedName) = 0;

    // Captions of the standard buttons in the calling form's language.
    virtual void SetButtonText(PromptButton button, const QString& text) = 0;

    // Runs a modal form; true when it closed with OK. The desktop prompter
    // shows it; the others answer without showing it.
    virtual bool RunForm(IModalForm& form) { return form.ExecModal(); }
};

// The prompter in force. Until one is installed a prompter that answers every
// question with its default button and writes each prompt to stderr is used.
IPrompter& Prompter();

// Installs a prompter (not owned) and returns the previous one; nullptr puts
// the default back.
IPrompter* SetPrompter(IPrompter* prompter);

// Installs a prompter for the lifetime of the guard (used by tests).
class PrompterGuard
{
  public:
    explicit PrompterGuard(IPrompter& prompter) : previous_(SetPrompter(&prompter)) {}
    ~PrompterGuard() { SetPrompter(previous_); }
    PrompterGuard(const PrompterGuard&) = delete;
    PrompterGuard& operator=(const PrompterGuard&) = delete;

  private:
    IPrompter* previous_;
};
