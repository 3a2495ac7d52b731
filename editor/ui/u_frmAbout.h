#pragma once

#include "Prompter.h"

#include <QDialog>

class FormLanguage;
class QLabel;
class QPushButton;

// The About box: the program's name and version and a link to its home page.
class TfrmAbout final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    // The web address the link shows and opens (with "http://" in front).
    static const QString HomePage;

    explicit TfrmAbout(QWidget* owner = nullptr);

    QString FormName() const override { return QStringLiteral("TfrmAbout"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    QLabel* ProductName;
    QLabel* Version;
    QLabel* URL;
    QPushButton* OKButton;

    // Opens the link; a box says so when no browser could be started.
    void URLClick();
    void OKButtonClick() { accept(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FormLanguage* language_ = nullptr;
};
