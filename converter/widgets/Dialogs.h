#pragma once
// Modal dialogs run through one seam, so tests can script nested dialogs
// (the Settings dialog's MP3 options, the countdown after a run) without
// waiting for a person.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace sabrelune {

class IDialogFactory
{
  public:
    virtual ~IDialogFactory() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog& dialog) = 0;
};

class TModalDialogs final : public IDialogFactory
{
  public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

// Test double: hands every dialog to `script`, which acts on it and returns
// the result; Rejected when no script is set.
class TScriptedDialogs final : public IDialogFactory
{
  public:
    int Exec(QDialog& dialog) override { return script ? script(dialog) : QDialog::Rejected; }
    std::function<int(QDialog&)> script;
};

// Places `dialog` centred over `owner`: top = owner top + (owner height -
// dialog height) / 2, left likewise.
void CentreOver(QWidget& dialog, const QWidget& owner);

// Pieces the option dialogs share.
// The current texts of the keys, ready for widgets.
QStringList LangTexts(std::initializer_list<const char*> keys);
// The text of `key` with each value put in ("%d Hz" for 8000, ...).
QStringList LangNumbers(const char* key, std::initializer_list<int> values);
// Replaces a combo's items; nothing is selected afterwards.
void Refill(QComboBox* combo, const QStringList& items);
// `count` radio buttons in `box`, `columns` to a row, with ids 0..count-1.
QButtonGroup* MakeRadioGroup(QGroupBox* box, int count, int columns = 1);
// Sets the texts of a group's buttons in id order.
void SetGroupTexts(QButtonGroup* group, const QStringList& texts);
void MakeBold(QLabel* label);
// Lays out an option dialog: `content` above a row of OK (the default, accepts)
// and Cancel (rejects) on the right; the dialog keeps the size of its content.
void LayOutOptionDialog(QDialog& dialog, QWidget* content, QPushButton*& ok, QPushButton*& cancel);

} // namespace sabrelune
