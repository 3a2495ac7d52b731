#pragma once

#include "FormTextTable.h"

#include <QFont>
#include <QObject>
#include <QPointer>

class LanguageDispatcher;
class QComboBox;
class QWidget;

// Applies a form's text table to the form: captions and hints of its controls
// and actions (matched by object name), and its font family. A form linked to
// the dispatcher takes the translation file's entries for its table, shows the
// dispatcher's active language and re-applies its texts on every language
// change. A form that is not linked (the splash, the transfer window) shows
// English and does not follow a switch.
//
// The binder is a child of the form and ends with it.
class FormLanguage : public QObject
{
    Q_OBJECT
  public:
    // linkTo: the dispatcher to follow, or nullptr for a form that is not linked.
    FormLanguage(QWidget* form, FormTextTable table, LanguageDispatcher* linkTo);

    int Language() const { return language_; }
    bool IsLinked() const { return linked_; }
    const FormTextTable& Table() const { return table_; }

    // A keyed text of the form in its current language.
    QString Text(const QString& key) const;

    // Applies the texts of a language to the form and its children.
    void Apply(int language);

    // Sets the standard button captions of the form's language on a prompter.
    void SetPrompterButtons(IPrompter& prompter) const;

    // A message box through the prompter in force, with the form's box
    // caption of that kind and its button captions.
    PromptButton Ask(PromptKind kind, const QString& text, const QList<PromptButton>& buttons,
                     PromptButton defaultButton);
    void Show(PromptKind kind, const QString& text);

  signals:
    // After the texts of a language were applied; a form re-applies here what
    // the table cannot reach by object name (list items, column headers).
    void applied(int language);

  private:
    void ApplyTo(QObject* object);

    QPointer<QWidget> form_;
    FormTextTable table_;
    QFont originalFont_;
    int language_ = 1;
    bool linked_ = false;
};

// Fills a language combo box with the dispatcher's language names, selects
// the active language (index = language - 1) and keeps the selection in step
// when the language changes elsewhere. The program's own changes do not fire
// the combo's change signals, so only a choice of the user reaches the
// form's handler.
void FillLanguageCombo(QComboBox* combo, LanguageDispatcher* dispatcher);

// Selects a language in the combo box without firing its change signals.
void SelectComboLanguage(QComboBox* combo, int language);
