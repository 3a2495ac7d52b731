#pragma once

#include "Prompter.h"

class QWidget;

#include <map>

// The prompter of the running program: QMessageBox and QFileDialog, modal to
// the window in front that stays while they run (DialogParent). Button captions set through SetButtonText
// replace Qt's own texts until they are set again (an empty text restores Qt's caption).
class QtPrompter final : public IPrompter
{
  public:
    PromptButton Ask(PromptKind kind, const QString& caption, const QString& text,
                     const QList<PromptButton>& buttons, PromptButton defaultButton) override;
    void Show(PromptKind kind, const QString& caption, const QString& text) override;
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter,
                         const QString& suggestedName) override;
    void SetButtonText(PromptButton button, const QString& text) override;

    // The parent of the boxes and dialogs: the active modal dialog or the
    // active window, but never a window that closes by itself while a dialog
    // runs over it (a tool window such as the options window, a popup); for
    // those the window they belong to. Without any, the main window shown.
    // While a window marked with KeepBoxesInFront is shown, every box goes
    // over it (or over a box already over it), whichever window is active.
    static QWidget* DialogParent();

    // Marks a window that stays in front of all others while it is shown
    // (the transfer window): a box parented to any other window would open
    // behind it, so the boxes raised meanwhile are parented to it.
    static void KeepBoxesInFront(QWidget* window);

  private:
    std::map<PromptButton, QString> buttonTexts_;
};

// Turns a filter written as "description|patterns|description|patterns"
// (patterns separated by ";") into Qt's "description (patterns);;..." form.
// A description that already shows its patterns in brackets is kept as it
// is. A filter without "|" is returned unchanged.
QString ToQtFileFilter(const QString& filter);
