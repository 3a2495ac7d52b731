#pragma once

#include "Prompter.h"

#include <QWidget>

class FormLanguage;
class QAction;
class QPlainTextEdit;

// An editable text viewer for Forth code and communication logs, with Copy
// and Select All in its popup menu. Closing it only hides it.
class TfrmCodeViewer final : public QWidget
{
    Q_OBJECT
  public:
    explicit TfrmCodeViewer(QWidget* parent = nullptr);

    // Replaces the whole content.
    void ShowText(const QString& text);
    QString Text() const;

    QPlainTextEdit* viewer;
    QAction* actCopy;
    QAction* actSelectAll;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    FormLanguage* language_ = nullptr;
};

// The code viewer as a modal window of its own holding a text (the
// transcript of a terminal-mode transfer). It opens where and as large as it
// was last closed (section "TfrmCodeViewer" of the settings file), else large
// enough for its lines in the middle of the screen; Esc closes it.
class TCodeViewerForm final : public QObject, public IModalForm
{
  public:
    // settingsFile "" keeps no placement.
    explicit TCodeViewerForm(const QString& text, const QString& settingsFile = QString());
    QString FormName() const override { return QStringLiteral("TfrmCodeViewer"); }
    // Shows the window until it is closed, then stores its placement.
    bool ExecModal() override;
    TfrmCodeViewer& Viewer() { return viewer_; }

    // The size that shows about 80 columns and 30 lines of the viewer's font,
    // within the available screen.
    QSize DefaultSize() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TfrmCodeViewer viewer_;
    QString settingsFile_;
};
