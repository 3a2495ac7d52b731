#pragma once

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
