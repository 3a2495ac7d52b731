#pragma once
// Modal dialogs run through one seam, so tests can script nested dialogs
// (the Settings dialog's MP3 options, the countdown after a run) without
// waiting for a person.

#include <QDialog>

#include <functional>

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

}  // namespace sabrelune
