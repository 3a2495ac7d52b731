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

// The code viewer as a modal form holding a text (the transcript of a
// terminal-mode transfer).
class TCodeViewerForm final : public IModalForm
{
public:
    explicit TCodeViewerForm(const QString& text);
    QString FormName() const override { return QStringLiteral("TfrmCodeViewer"); }
    bool ExecModal() override;
    TfrmCodeViewer& Viewer() { return viewer_; }

private:
    TfrmCodeViewer viewer_;
};
