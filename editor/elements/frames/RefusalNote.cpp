/*
 * Shows a red refusal note either in a label the dialog lays out (label_) or in a frameless
 * tool-tip window of its own (floating_), and tints the box's text red through its palette. Refuse
 * and Clear change text_, whose emptiness is the refused state, then update whichever view is in
 * use and emit the signals. While the note floats, an event filter on the box and each parent up
 * to its window places it again on moves, resizes, showing, hiding and window activation. ShowIn
 * and Clear remove those filters. Place tries below the box, then above it, then above its window.
 */
#include "RefusalNote.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The same red as the style sheet of the label made by LabelUnderBox.
const QColor RefusedColour(0xb0, 0, 0);
// The widest a floating note grows before its text wraps.
constexpr int FloatingWidth = 360;
// Room between the box and its floating note.
constexpr int FloatingGap = 1;

// A window that lays a note out under a box grows until the note shows
// whole (its layout's height for the window's width: a wrapped note takes
// more than one line), and, where that takes it beyond the screen's lower
// edge, moves up until it is on the screen again.
void MakeRoom(QWidget& window)
{
    if (QLayout* layout = window.layout()) {
        layout->activate();
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window.width())
                                                       : layout->totalMinimumSize().height();
        if (window.height() < needed)
            window.resize(window.width(), needed);
    }
    if (!window.isVisible() || !window.screen())
        return;
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const int over = frame.bottom() - screen.bottom();
    // The move stops where the frame's top meets the screen's top (window.y() - frame.y() is the
    // frame's height above the client area). A window 60 pixels past the bottom moves up 60, but a
    // window taller than the screen stays top-aligned and still overflows.
    if (over > 0)
        window.move(window.x(), std::max(window.y() - over, screen.top() + (window.y() - frame.y())));
}

} // namespace

RefusalNote::RefusalNote(QWidget& box) : QObject(&box), box_(box) {}

QLabel* RefusalNote::LabelUnderBox()
{
    // The label is a sibling of the box, in the box's parent, ready for the dialog's layout;
    // ShowIn makes a refusal that already stands show in it at once.
    auto* label = new QLabel(box_.parentWidget());
    label->setObjectName(box_.objectName() + QStringLiteral("Note"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    ShowIn(*label);
    return label;
}

void RefusalNote::KeepOffWhileRefused(QWidget& control, const std::vector<RefusalNote*>& notices)
{
    // The notes are copied into the lambda, so the caller's vector need not outlive it. Each
    // connection has the control as its context and ends with the control.
    const auto update = [&control, notices] {
        control.setEnabled(std::none_of(notices.begin(), notices.end(),
                                        [](const RefusalNote* notice) { return notice->Refused(); }));
    };
    for (RefusalNote* notice : notices)
        connect(notice, &RefusalNote::refusedChanged, &control, update);
    // The first call sets the control's state before any note changes.
    update();
}

void RefusalNote::ShowIn(QLabel& label)
{
    // From now on the label shows the note, so a floating note is hidden and the box is no longer
    // followed.
    if (floating_)
        floating_->hide();
    Unwatch();
    label_ = &label;
    if (Refused())
        label.setText(text_);
    label.setVisible(Refused());
}

QWidget* RefusalNote::View() const
{
    if (label_)
        return label_;
    return floating_;
}

void RefusalNote::Mark(bool refused)
{
    QPalette palette = box_.palette();
    // Clearing sets the default palette's text colour, not whatever colour the box had before.
    palette.setColor(QPalette::Text, refused ? RefusedColour : QPalette().color(QPalette::Text));
    box_.setPalette(palette);
}

void RefusalNote::Refuse(const QString& note)
{
    // An empty note would read as not refused, so it clears instead.
    if (note.isEmpty()) {
        Clear();
        return;
    }
    // Both are taken before text_ changes, so each signal fires only on a real change.
    const bool same = note == text_;
    const bool was = Refused();
    text_ = note;
    Mark(true);
    if (label_) {
        label_->setText(text_);
        label_->show();
    } else {
        Watch();
        Place();
    }
    if (!same)
        emit noteChanged();
    if (!was)
        emit refusedChanged(true);
    // Only a note shown in a label grows the window; a floating note takes no room in it.
    if (label_ && box_.window())
        MakeRoom(*box_.window());
}

void RefusalNote::Clear()
{
    // Clearing with nothing refused emits nothing.
    if (!Refused())
        return;
    text_.clear();
    Mark(false);
    if (label_)
        label_->hide();
    if (floating_)
        floating_->hide();
    Unwatch();
    emit noteChanged();
    emit refusedChanged(false);
}

void RefusalNote::Place()
{
    if (!floating_) {
        // A window of its own, a child of the box that ends with it.
        floating_ = new QLabel(&box_, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                          Qt::WindowTransparentForInput);
        floating_->setObjectName(QStringLiteral("refusalNote"));
        floating_->setAttribute(Qt::WA_ShowWithoutActivating);
        floating_->setAttribute(Qt::WA_TransparentForMouseEvents);
        floating_->setFocusPolicy(Qt::NoFocus);
        floating_->setWordWrap(true);
        floating_->setMargin(3);
        floating_->setFrameStyle(QFrame::Box | QFrame::Plain);
        floating_->setAutoFillBackground(true);
        QPalette palette = floating_->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::WindowText, RefusedColour);
        floating_->setPalette(palette);
    }
    // Only over the active window: a dialog the window opened, or another
    // program, is not covered.
    if (!Refused() || !box_.isVisible() || !box_.window()->isActiveWindow() || !box_.screen()) {
        floating_->hide();
        return;
    }
    floating_->setText(text_);
    const QRect box(box_.mapToGlobal(QPoint(0, 0)), box_.size());
    const QRect screen = box_.screen()->availableGeometry();
    const int frame = 2 * (floating_->frameWidth() + floating_->margin());
    // With a frame width of 1 and a margin of 3, frame is 8, so on a wide screen the text wraps at
    // 352 pixels; the extra pixel in width keeps the measured text from wrapping again.
    const int widest = std::min(FloatingWidth, screen.width()) - frame;
    const QRect text =
        floating_->fontMetrics().boundingRect(QRect(0, 0, widest, 0x7fff), Qt::TextWordWrap, text_);
    const int width = text.width() + frame + 1;
    const int height = floating_->heightForWidth(width);
    // The note is kept on the screen horizontally; the inner max keeps the range valid when the
    // note is wider than the screen.
    const int x = std::clamp(box.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - width));
    // Under the box; where the screen ends below it, over it, or over its
    // window where that would cover another box.
    const QWidget& window = *box_.window();
    const int windowTop = window.frameGeometry().top();
    QRect place(x, box.bottom() + 1 + FloatingGap, width, height);
    // The first place that lies on the screen and covers no other box wins. After the last move
    // nothing is checked, so above the window is taken as it is.
    for (const int y : {box.top() - FloatingGap - height, windowTop - FloatingGap - height}) {
        if (screen.contains(place) && !CoversAnotherBox(place))
            break;
        place.moveTop(y);
    }
    floating_->setGeometry(place);
    floating_->show();
}

bool RefusalNote::CoversAnotherBox(const QRect& place) const
{
    // A spin box's or combo box's own line edit is not counted apart from its owner.
    for (const QWidget* w : box_.window()->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        const bool part =
            qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
        const bool input = qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
                           qobject_cast<const QAbstractScrollArea*>(w) ||
                           (qobject_cast<const QLineEdit*>(w) && !part);
        // The box and its ancestors are skipped, so a scroll area holding the box never counts as
        // covered.
        if (input && w != &box_ && !w->isAncestorOf(&box_) && w->isVisible() &&
            w->window() == box_.window() && place.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
            return true;
    }
    return false;
}

void RefusalNote::Watch()
{
    // The old chain is released first, since after a parent change it may no longer hold the box.
    Unwatch();
    // Widgets above the box's window are not watched.
    for (QWidget* w = &box_; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.emplace_back(w);
        if (w->isWindow())
            break;
    }
}

void RefusalNote::Unwatch()
{
    // Widgets already destroyed are skipped through their null QPointer.
    for (const QPointer<QWidget>& w : watched_)
        if (w)
            w->removeEventFilter(this);
    watched_.clear();
}

bool RefusalNote::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        Place();
        break;
    case QEvent::ParentChange:
        // The box now lies in other widgets: follow those.
        Watch();
        Place();
        break;
    default:
        break;
    }
    // No event is consumed; the watched widgets handle each as before.
    return QObject::eventFilter(watched, event);
}
