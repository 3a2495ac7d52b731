#pragma once
// The message boxes and choosers of the running program, on QMessageBox and
// the Qt file dialogs.

#include "MessageBoxes.h"
#include "ShellServices.h"

#include <QPointer>

class QMessageBox;
class QWidget;

namespace sabrelune {

class TQtMessageBoxes final : public IMessageBoxes
{
  public:
    explicit TQtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    DialogResult ShowMessageBox(const QString& text, const QString& caption, unsigned flags) override;
    DialogResult ShowMessageDialog(const QString& text, const QString& caption, DialogType type,
                                   const QStringList& buttonTexts, unsigned buttons) override;

  private:
    QPointer<QWidget> parent_;
};

class TQtChoosers final : public IChoosers
{
  public:
    explicit TQtChoosers(QWidget* parent = nullptr) : parent_(parent) {}
    QStringList ChooseOpenFiles(const QString& startFolder, const QString& filter) override;
    QString ChooseFolder(const QString& title, const QString& startFolder) override;

  private:
    QPointer<QWidget> parent_;
};

// Stored texts keep CR and CR LF; widgets want LF.
QString DisplayText(const QString& text);
// The text of a box: DisplayText, with break opportunities (zero-width spaces)
// in every run of more than 40 characters without a blank, after each folder
// separator and every 40 characters, so that a long path wraps within the box
// instead of running past the screen's edge.
QString BoxText(const QString& text);
// "name|masks|name|masks" to the Qt form "name (masks);;name (masks)", each
// mask also in lower and upper case since Linux file names keep their case.
QString QtFileFilter(const QString& filter);

} // namespace sabrelune
