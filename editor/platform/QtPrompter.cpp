#include "QtPrompter.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace {

QMessageBox::Icon IconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Warning:
        return QMessageBox::Warning;
    case PromptKind::Error:
        return QMessageBox::Critical;
    case PromptKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardOf(PromptButton button)
{
    switch (button) {
    case PromptButton::Ok:
        return QMessageBox::Ok;
    case PromptButton::Cancel:
        return QMessageBox::Cancel;
    case PromptButton::Yes:
        return QMessageBox::Yes;
    case PromptButton::No:
        return QMessageBox::No;
    case PromptButton::Abort:
        return QMessageBox::Abort;
    case PromptButton::Retry:
        return QMessageBox::Retry;
    case PromptButton::Ignore:
        return QMessageBox::Ignore;
    case PromptButton::NoToAll:
        return QMessageBox::NoToAll;
    case PromptButton::YesToAll:
        return QMessageBox::YesToAll;
    case PromptButton::Help:
        return QMessageBox::Help;
    case PromptButton::All:
    case PromptButton::None:
        break;
    }
    return QMessageBox::NoButton;
}

QString DefaultText(PromptButton button)
{
    // Qt has no standard "All" button.
    return button == PromptButton::All ? QStringLiteral("All") : QString();
}

// Windows that go away on their own while a dialog over them runs: a tool
// window (the floating options window closes as soon as it loses the focus)
// and popups.
bool ClosesByItself(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

// A box shown during work that set the wait cursor (opening a file) is
// answered with the ordinary pointer; the wait cursor comes back after it.
class TOverrideCursorsLifted
{
  public:
    TOverrideCursorsLifted()
    {
        while (QApplication::overrideCursor()) {
            cursors_.append(*QApplication::overrideCursor());
            QApplication::restoreOverrideCursor();
        }
    }
    ~TOverrideCursorsLifted()
    {
        for (qsizetype i = cursors_.size() - 1; i >= 0; --i)
            QApplication::setOverrideCursor(cursors_[i]);
    }
    TOverrideCursorsLifted(const TOverrideCursorsLifted&) = delete;
    TOverrideCursorsLifted& operator=(const TOverrideCursorsLifted&) = delete;

  private:
    QList<QCursor> cursors_;
};

// A box wraps its text between words only, so a word wider than the box (a
// long file name) would be cut at its edge. Such a word may break anywhere:
// a zero-width space is put after every so many of its characters.
QString WithRoomToWrap(const QString& text)
{
    constexpr qsizetype longest = 40;
    QString wrapped;
    wrapped.reserve(text.size() + text.size() / longest);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        run = c.isSpace() ? 0 : run + 1;
        wrapped += c;
        const bool pairGoesOn = c.isHighSurrogate() && i + 1 < text.size();
        if (run >= longest && !pairGoesOn && i + 1 < text.size() && !text[i + 1].isSpace() &&
            text[i + 1].category() != QChar::Mark_NonSpacing) {
            wrapped += QChar(0x200B);
            run = 0;
        }
    }
    return wrapped;
}

const char* const BoxesInFrontProperty = "ksKeepsBoxesInFront";

// The shown window that keeps the boxes in front of it, if any.
QWidget* WindowKeepingBoxesInFront()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->property(BoxesInFrontProperty).toBool())
            return top;
    return nullptr;
}

// Whether the window is the other one or stands over it (its parent chain
// reaches it).
bool Over(const QWidget* window, const QWidget* other)
{
    for (; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == other)
            return true;
    return false;
}

} // namespace

void QtPrompter::KeepBoxesInFront(QWidget* window)
{
    window->setProperty(BoxesInFrontProperty, true);
}

QWidget* QtPrompter::DialogParent()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    while (window && ClosesByItself(window) && !window->property(BoxesInFrontProperty).toBool())
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (QWidget* front = WindowKeepingBoxesInFront(); front && !Over(window, front))
        return front;
    if (window)
        return window;
    // No lasting window has the focus: the program's main window, when one
    // is shown.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    return nullptr;
}

PromptButton QtPrompter::Ask(PromptKind kind, const QString& caption, const QString& text,
                             const QList<PromptButton>& buttons, PromptButton defaultButton)
{
    QMessageBox box(IconOf(kind), caption, WithRoomToWrap(text), QMessageBox::NoButton, DialogParent());
    std::map<QAbstractButton*, PromptButton> chosen;
    const QList<PromptButton> offered = buttons.isEmpty() ? QList<PromptButton>{PromptButton::Ok} : buttons;
    for (PromptButton button : offered) {
        QPushButton* widget = nullptr;
        if (const QMessageBox::StandardButton standard = StandardOf(button);
            standard != QMessageBox::NoButton)
            widget = box.addButton(standard);
        else if (button == PromptButton::All)
            widget = box.addButton(DefaultText(button), QMessageBox::AcceptRole);
        if (!widget)
            continue;
        if (const auto custom = buttonTexts_.find(button); custom != buttonTexts_.end())
            widget->setText(custom->second);
        chosen[widget] = button;
        if (button == defaultButton)
            box.setDefaultButton(widget);
    }
    const TOverrideCursorsLifted pointer;
    box.exec();
    if (const auto it = chosen.find(box.clickedButton()); it != chosen.end())
        return it->second;
    return offered.contains(PromptButton::Cancel) ? PromptButton::Cancel : PromptButton::None;
}

void QtPrompter::Show(PromptKind kind, const QString& caption, const QString& text)
{
    Ask(kind, caption, text, {PromptButton::Ok}, PromptButton::Ok);
}

QString QtPrompter::OpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(DialogParent(), caption, directory, ToQtFileFilter(filter));
}

QString QtPrompter::SaveFileName(const QString& caption, const QString& directory, const QString& filter,
                                 const QString& suggestedName)
{
    const QString start = suggestedName.isEmpty() ? directory : QDir(directory).filePath(suggestedName);
    return QFileDialog::getSaveFileName(DialogParent(), caption, start, ToQtFileFilter(filter));
}

void QtPrompter::SetButtonText(PromptButton button, const QString& text)
{
    if (text.isEmpty())
        buttonTexts_.erase(button);
    else
        buttonTexts_[button] = text;
}

QString ToQtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
