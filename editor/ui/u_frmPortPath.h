#pragma once

#include "Prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for the device file of a port the system does not list, such as a
// pseudo-terminal; run through the prompter.
class TfrmPortPath final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    TfrmPortPath(const QString& caption, const QString& prompt, const QString& path,
                 QWidget* owner = nullptr);

    QString FormName() const override { return QStringLiteral("TfrmPortPath"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    // The path as typed, without blanks at its ends.
    QString Path() const;

    QLabel* lblPrompt;
    QLineEdit* edtPath;
};
