/*
 * Shows one element's option frame in a frameless tool window that slides up over the bottom of a
 * page and closes when it loses activation. ShowFor replaces the window already open on the page,
 * has the element create its frame and places the new window. SetFrame sizes the window to the
 * frame's designed height. Closing follows one order: Leave commits the frame's edits, fades the
 * window and restores the canvas's focus policy; closeEvent then calls FormDestroy, which notifies
 * the owner once and deletes the frame. While a frame's modal dialog is open, deactivation and
 * close are put off and checked again afterwards.
 */
#include "u_frmOptions.h"

#include "AppActivity.h"
#include "Prompter.h"
#include "WaitPumping.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LangManager.h"
#include "u_frameOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <exception>
#include <utility>

// Collects the frame's controls that take Tab focus, leaving out any control nested inside another
// that takes it, and returns them in reading order. For the time comparator, the name edit and six
// value edits form the first row. The use boxes and the condition list form the second, since the
// list's top (32) lies above the middle of the use boxes (38). The week-day boxes form the third
// row.
std::vector<QWidget*> TfrmOptions::TabStops(const QWidget& frame)
{
    struct Stop
    {
        QWidget* control;
        QRect place;
    };
    const auto takesTab = [&frame](const QWidget* w) {
        return !w->isWindow() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
               w->isVisibleTo(&frame);
    };
    std::vector<Stop> stops;
    for (QWidget* w : frame.findChildren<QWidget*>()) {
        if (!takesTab(w))
            continue;
        // The parts of a control that takes the key (a list's line edit) go
        // with it.
        bool part = false;
        // Walks up the control's ancestors only as far as the frame.
        for (const QWidget* up = w->parentWidget(); up && up != &frame && !part; up = up->parentWidget())
            part = takesTab(up);
        if (!part)
            stops.push_back({w, QRect(w->mapTo(&frame, QPoint(0, 0)), w->size())});
    }
    // Reading order: rows from the top, each from the left. A control whose
    // top lies above the middle of a row's topmost control stands in that
    // row.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        // Sorting by top then left puts each row's topmost control at the head of what remains.
        return std::pair(a.place.top(), a.place.left()) < std::pair(b.place.top(), b.place.left());
    });
    std::vector<QWidget*> order;
    for (auto row = stops.begin(); row != stops.end();) {
        const int middle = row->place.top() + row->place.height() / 2;
        // Because the stops are sorted by top, every stop before the first one at or below the
        // leader's middle belongs to this row.
        const auto end =
            std::find_if(row, stops.end(), [middle](const Stop& s) { return s.place.top() >= middle; });
        std::stable_sort(row, end,
                         [](const Stop& a, const Stop& b) { return a.place.left() < b.place.left(); });
        for (auto s = row; s != end; ++s)
            order.push_back(s->control);
        row = end;
    }
    return order;
}

namespace {

// Keys the main window would take for the diagram (undo, redo, delete)
// while they belong to the active options window.
bool IsWindowOwnKey(const QKeyEvent& key)
{
    // The keypad modifier is ignored, so the keypad's Delete counts like the main one.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Delete)
        return modifiers == Qt::NoModifier;
    return modifiers == Qt::ControlModifier && (key.key() == Qt::Key_Z || key.key() == Qt::Key_Y);
}

// Room left right of a frame's rightmost control.
constexpr int ControlsMargin = 4;

// The right edge of the controls of a frame, at their places (also before
// the frame was first shown).
int ControlsRight(const QWidget& frame)
{
    int right = 0;
    for (const QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() &&
            !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            right = std::max(right, child->geometry().x() + child->geometry().width());
    return right;
}

// Callers sit in catch blocks or event handlers, so nothing thrown while showing the box may leave
// this function.
void ReportFailure(const QString& text) noexcept
{
    try {
        ShowLangBox(PromptKind::Error, text);
    } catch (...) {
        // Nothing more can be done for the user here.
    }
}

} // namespace

// A shared, changeable setting: ShowFor copies it into each new window, so a change affects only
// windows created later.
TfrmOptions::Timing& TfrmOptions::DefaultTiming()
{
    static Timing timing;
    return timing;
}

TfrmOptions::TfrmOptions(QWidget* owner, Timing timing)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), timing_(timing)
{
    setObjectName(QStringLiteral("frmOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setAutoFillBackground(true);

    auto* body = new QFrame(this);
    body->setFrameStyle(QFrame::Box | QFrame::Plain);
    body->setLineWidth(1);
    body_ = body;
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlCaption_ = new QLabel(body_);
    pnlCaption_->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption_->setFixedHeight(CaptionHeight);
    pnlCaption_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(pnlCaption_);
    pnlFrame_ = new QWidget(body_);
    pnlFrame_->setObjectName(QStringLiteral("pnlFrame"));
    auto* frameLayout = new QVBoxLayout(pnlFrame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    scroller_ = new QScrollArea(pnlFrame_);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frameLayout->addWidget(scroller_);
    layout->addWidget(pnlFrame_, 1);

    // The extra 2 px is the 1 px border on each side.
    resize(DesignedClientWidth + 2, DesignedClientHeight + 2);
    // The window's own connection: it dies with the window, so a closed
    // window is never called back.
    appDeactivation_ =
        connect(&AppActivity::Instance(), &AppActivity::deactivated, this, &TfrmOptions::FormDeactivate);
}

TfrmOptions::~TfrmOptions()
{
    // Destroyed without closing (its page went away): the page is not
    // notified, since it is the one going; the frame still ends its group.
    disconnect(appDeactivation_);
    // Leave restores the canvas's policy on the closing path, so only a window that never left
    // restores it here.
    if (!closing_ && diagram_ && canvasPolicySaved_)
        diagram_->setFocusPolicy(canvasPolicy_);
    destroyed_ = true;
    delete frame_.data();
    frame_ = nullptr;
}

TfrmOptions* TfrmOptions::OpenOn(const QWidget& page)
{
    // Windows are parented directly to their page by ShowFor. A window already closing is hidden
    // and awaiting deletion, so it is not counted.
    for (TfrmOptions* window : page.findChildren<TfrmOptions*>(Qt::FindDirectChildrenOnly))
        if (!window->Closing())
            return window;
    return nullptr;
}

TfrmOptions* TfrmOptions::ShowFor(TLDElement& element, TFlexDiagram& diagram, QWidget& page,
                                  std::function<void(TfrmOptions*)> onDestroyed)
{
    try {
        const Timing timing = DefaultTiming();
        const uint32_t id = element.ID();
        const QPointer<TFlexDiagram> canvas(&diagram);
        const QPointer<QWidget> host(&page);
        TLDElement* target = &element;
        // The old window is deactivated first, which closes it unless a modal dialog of its frame
        // is open.
        if (TfrmOptions* open = OpenOn(page)) {
            open->FormDeactivate();
            if (timing.replacePumpMs > 0) {
                // Pumping lets the old window's close and deletion run, which may remove the
                // element or the canvas. The element is therefore looked up again by its ID; an ID
                // of 0 keeps the pointer.
                PumpEventsFor(timing.replacePumpMs);
                // Events ran: find the element again.
                if (!canvas || !host)
                    return nullptr;
                target = id ? dynamic_cast<TLDElement*>(canvas->FindControlById(id)) : target;
                if (!target)
                    return nullptr;
            }
            // A modal dialog of the old window's frame keeps it open.
            if (OpenOn(page))
                return nullptr;
        }
        // The frame is built for the canvas's device node; an element that gives no frame opens no
        // window.
        TframeOptions* frame = target->CreateOptionsFrame(canvas->GetDeviceNode().Node());
        if (!frame)
            return nullptr;
        auto* window = new TfrmOptions(&page, timing);
        window->SetDiagram(canvas);
        window->SetElement(*target);
        window->SetCaption(target->HintProp().Value());
        // The width is set before SetFrame, because HeightFor uses it to decide whether the scroll
        // bar needs room.
        window->resize(page.width() - 2, window->height());
        window->OnOptionsDestroyed = std::move(onDestroyed);
        window->SetFrame(frame);
        window->PlaceOn(page);
        window->show();
        return window;
    } catch (const std::exception& error) {
        // Failures end here as an error box and a null result, so nothing is thrown to the caller.
        ReportFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("Unknown error"));
    }
    return nullptr;
}

void TfrmOptions::SetDiagram(TFlexDiagram* diagram)
{
    diagram_ = diagram;
}

void TfrmOptions::SetCaption(const QString& text)
{
    // The caption's leading spaces indent it. repaint draws it at once rather than on the next
    // event pass.
    pnlCaption_->setText(QStringLiteral("   ") + text);
    pnlCaption_->repaint();
}

QString TfrmOptions::Caption() const
{
    return pnlCaption_->text();
}

void TfrmOptions::SetElement(const TLDElement& element)
{
    // Only the ID is kept, so UpdateLanguage looks the element up again and does nothing once it
    // is gone.
    elementId_ = element.ID();
}

void TfrmOptions::UpdateLanguage()
{
    const auto* element = diagram_ && elementId_
                              ? dynamic_cast<const TLDElement*>(diagram_->FindControlById(elementId_))
                              : nullptr;
    if (element)
        SetCaption(element->HintProp().Value());
}

void TfrmOptions::SetFrame(TframeOptions* frame)
{
    // Setting the frame already held, or none at all, changes nothing.
    if (!frame || frame == frame_)
        return;
    if (frame_) {
        // The outgoing frame ends its pending group before it is deleted.
        frame_->EndPendingAction();
        delete frame_.data();
    }
    frame_ = frame;
    // Read before the scroll area takes the frame, because a resizable scroll area stretches it.
    // For the time comparator, the height is 83, to which HeightFor adds the caption and border.
    frameHeight_ = frame->height();
    // The frame keeps room for all its controls, placed at their designed
    // places; a narrower window scrolls it.
    frame->setMinimumWidth(ControlsRight(*frame) + ControlsMargin);
    scroller_->setWidget(frame);
    resize(width(), HeightFor(width()));
    frame->show();
    // These counts of open modal dialogs are what put deactivation off.
    connect(frame, &TframeOptions::modalChildOpened, this, &TfrmOptions::ModalChildOpened);
    connect(frame, &TframeOptions::modalChildClosed, this, &TfrmOptions::ModalChildClosed);
}

TframeOptions* TfrmOptions::Frame() const
{
    return frame_;
}

void TfrmOptions::PlaceOn(const QWidget& page)
{
    const QPoint bottomLeft = page.mapToGlobal(QPoint(0, page.height()));
    const int width = page.width() - 2;
    const int height = HeightFor(width);
    // The window starts 1 px inside the page's left edge, its bottom meets the page's bottom, and
    // it is 2 px narrower than the page.
    setGeometry(bottomLeft.x() + 1, bottomLeft.y() - height, width, height);
}

int TfrmOptions::HeightFor(int width) const
{
    // With no frame yet, the current height is kept.
    if (!frame_)
        return height();
    int needed = frameHeight_ + CaptionHeight + 2;
    // The border takes one pixel on each side.
    if (width - 2 < frame_->minimumWidth())
        needed += scroller_->horizontalScrollBar()->sizeHint().height();
    return needed;
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, so FormShow runs only for the window's own
    // show().
    if (!event->spontaneous())
        FormShow();
}

void TfrmOptions::FormShow()
{
    // A running slide is not started again. The offset goes from the full height down to 0, and
    // each step moves the body and the mask.
    if (timing_.slideMs > 0 && !slide_) {
        auto* slide = new QVariantAnimation(this);
        slide->setDuration(timing_.slideMs);
        slide->setStartValue(height());
        slide->setEndValue(0);
        connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            slideOffset_ = value.toInt();
            LayoutBody();
        });
        connect(slide, &QVariantAnimation::finished, this, [this] {
            slideOffset_ = 0;
            clearMask();
            LayoutBody();
        });
        slide_ = slide;
        slideOffset_ = height();
        LayoutBody();
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
    activateWindow();
    const std::vector<QWidget*> stops = frame_ ? TabStops(*frame_) : std::vector<QWidget*>();
    // The first stop in reading order gets the focus; with no stops, the window itself holds it.
    if (!stops.empty())
        stops.front()->setFocus(Qt::ActiveWindowFocusReason);
    else
        setFocus(Qt::ActiveWindowFocusReason);
    if (diagram_) {
        // The original policy is saved only once, so a second show cannot save NoFocus as the one
        // to restore.
        if (!canvasPolicySaved_) {
            canvasPolicy_ = diagram_->focusPolicy();
            canvasPolicySaved_ = true;
        }
        // Takes the focus away from the canvas while the window is open.
        diagram_->setFocusPolicy(Qt::NoFocus);
    }
}

bool TfrmOptions::event(QEvent* event)
{
    // Reaches the window when no control of it took the key for itself.
    if (event->type() == QEvent::ShortcutOverride && IsWindowOwnKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key to this window as a key press instead of
        // firing the main window's shortcut; keyPressEvent then swallows it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TfrmOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Taken before FormDeactivate, which can close the window. The canvas is activated only
        // when the window really closes, not when a modal dialog put the close off.
        const QPointer<QWidget> canvas = diagram_.data();
        FormDeactivate();
        if (canvas && closing_) {
            canvas->activateWindow();
            canvas->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (IsWindowOwnKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmOptions::focusNextPrevChild(bool next)
{
    if (!frame_)
        return QWidget::focusNextPrevChild(next);
    const std::vector<QWidget*> stops = TabStops(*frame_);
    // With nothing to reach the focus stays where it is.
    if (stops.empty())
        return true;
    // Focus inside a stop, such as an editable list's line edit, counts as being at that stop.
    const QWidget* focus = QApplication::focusWidget();
    const auto at = std::find_if(stops.begin(), stops.end(), [focus](const QWidget* stop) {
        return focus && (stop == focus || stop->isAncestorOf(focus));
    });
    const auto count = std::ptrdiff_t(stops.size());
    std::ptrdiff_t index = 0;
    // With no stop holding the focus, Tab goes to the first stop and Shift+Tab to the last.
    // Otherwise the move wraps around: with 3 stops, next from index 2 gives 0, and previous from
    // 0 gives (0+2)%3, which is 2.
    if (at == stops.end())
        index = next ? 0 : count - 1;
    else
        index = ((at - stops.begin()) + (next ? 1 : count - 1)) % count;
    QWidget* target = stops[size_t(index)];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The whole control comes into view, not only its text cursor.
    const QRect place(target->mapTo(frame_, QPoint(0, 0)), target->size());
    // The margins are half the control's size plus 4, so that the whole control comes into view.
    scroller_->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + ControlsMargin,
                             place.height() / 2 + ControlsMargin);
    return true;
}

void TfrmOptions::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutBody();
}

void TfrmOptions::LayoutBody()
{
    // The body is pushed down by the slide offset, and the mask keeps only the part below the
    // offset visible. For example, with a height of 120 and an offset of 30, the body sits at y 30
    // and the mask covers (0, 30, w, 90). The mask always keeps at least one row.
    const int offset = std::clamp(slideOffset_, 0, height());
    body_->setGeometry(0, offset, width(), height());
    if (offset > 0)
        setMask(QRect(0, std::min(offset, height() - 1), width(), std::max(1, height() - offset)));
    else
        clearMask();
}

void TfrmOptions::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Compared with the active window rather than isActiveWindow(), which
    // some styles let a tool window share with its parent.
    if (QApplication::activeWindow() == this)
        wasActive_ = true;
    else if (wasActive_)
        FormDeactivate();
}

void TfrmOptions::FormDeactivate()
{
    if (closing_)
        return;
    // While a modal dialog of the frame is open, the close is only recorded, to be checked again
    // when the dialog closes.
    if (modalChildren_ > 0) {
        deactivationPutOff_ = true;
        return;
    }
    // Leave runs first, so the later close() reaches closeEvent with closing_ set and goes
    // straight on to FormDestroy.
    Leave();
    close();
}

void TfrmOptions::Leave()
{
    if (closing_)
        return;
    closing_ = true;
    // Disconnected so that the application's deactivation cannot reach a window that is already
    // leaving.
    disconnect(appDeactivation_);
    // The frame's exit event writes what its controls hold but have not yet written into the
    // element.
    if (frame_)
        frame_->FrameExit();
    FadeOut();
    if (diagram_ && canvasPolicySaved_)
        diagram_->setFocusPolicy(canvasPolicy_);
}

void TfrmOptions::FadeOut()
{
    if (slide_)
        slide_->stop();
    if (timing_.fadeMs > 0 && isVisible()) {
        // The window itself closes at once; a picture of it fades out.
        auto* ghost = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        ghost->setAttribute(Qt::WA_DeleteOnClose);
        ghost->setAttribute(Qt::WA_ShowWithoutActivating);
        ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Grabbed before hide(), while the window is still drawn.
        ghost->setPixmap(grab());
        ghost->setGeometry(geometry());
        ghost->show();
        auto* fade = new QPropertyAnimation(ghost, "windowOpacity", ghost);
        fade->setDuration(timing_.fadeMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, ghost, &QWidget::close);
        fade->start();
    }
    hide();
}

void TfrmOptions::closeEvent(QCloseEvent* event)
{
    // A close that did not come through FormDeactivate, such as one from the page or the system,
    // takes the same path, and is refused while a modal dialog is open.
    if (!closing_) {
        if (modalChildren_ > 0) {
            deactivationPutOff_ = true;
            event->ignore();
            return;
        }
        Leave();
    }
    event->accept();
    FormDestroy();
}

void TfrmOptions::FormDestroy()
{
    // Runs at most once, whether it is reached from closeEvent or after the destructor has set the
    // flag.
    if (destroyed_)
        return;
    destroyed_ = true;
    if (OnOptionsDestroyed) {
        // The call runs on a copy, so it stays valid even if the handler resets
        // OnOptionsDestroyed.
        const auto notify = OnOptionsDestroyed;
        try {
            notify(this);
        } catch (const std::exception& error) {
            ReportFailure(QString::fromUtf8(error.what()));
        } catch (...) {
            ReportFailure(QStringLiteral("Unknown error"));
        }
    }
    if (frame_) {
        // The frame's pending group is ended on the diagram's history before the frame is deleted.
        frame_->EndPendingAction();
        delete frame_.data();
        frame_ = nullptr;
    }
}

void TfrmOptions::ModalChildOpened()
{
    ++modalChildren_;
}

void TfrmOptions::ModalChildClosed()
{
    // The count never drops below 0. The recheck is posted only when the last dialog closes and a
    // deactivation was put off.
    if (modalChildren_ > 0)
        --modalChildren_;
    if (modalChildren_ > 0 || closing_ || !deactivationPutOff_)
        return;
    deactivationPutOff_ = false;
    // The frame's handler that ran the dialog is still on the stack: check
    // once it has returned.
    QTimer::singleShot(0, this, &TfrmOptions::RecheckDeactivation);
}

void TfrmOptions::RecheckDeactivation()
{
    if (closing_ || modalChildren_ > 0)
        return;
    // If the application is no longer active, the window closes as it would have. Otherwise it
    // takes activation back from the closed dialog.
    if (!AppActivity::Instance().IsActive()) {
        FormDeactivate();
        return;
    }
    activateWindow();
}
