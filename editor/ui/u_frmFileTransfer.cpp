/*
 * Draws the transfer animation and runs the borderless window that shows it.
 * TTransferAnimation::Open paints all FrameCount frames up front through DrawFrame, which puts the
 * computer, the controller and two moving pages together. A timer that starts on show and stops on
 * hide advances frame_ and repaints the stored image. TfrmFileTransfer shows exactly one of the
 * animation and the label; after Retire it deletes itself once no child window is left, checked
 * again each time a child goes.
 */
#include "u_frmFileTransfer.h"

#include "QtPrompter.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The drawing's own coordinate space: every Draw function below uses these units, and DrawFrame
// scales them to the size asked for.
constexpr QSize AnimationSize(272, 72);

// The computer's body spans x 8 to 62; its right edge is where the pages start.
void DrawComputer(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(200, 200, 196));
    p.drawRoundedRect(QRectF(8, 8, 54, 40), 3, 3);
    p.setBrush(QColor(40, 80, 140));
    p.drawRect(QRectF(13, 13, 44, 30));
    p.setBrush(QColor(200, 200, 196));
    p.drawRect(QRectF(29, 48, 12, 6));
    p.drawRoundedRect(QRectF(16, 54, 38, 8), 2, 2);
}

void DrawController(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    // Terminal blocks along the top, the case, two lamps.
    p.setBrush(QColor(60, 130, 70));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(214 + i * 12, 12, 10, 8));
    p.setBrush(QColor(225, 225, 215));
    p.drawRoundedRect(QRectF(210, 20, 54, 42), 3, 3);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QPointF(222, 34), 3, 3);
    p.setBrush(QColor(220, 150, 30));
    p.drawEllipse(QPointF(232, 34), 3, 3);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(218, 46 + i * 4), QPointF(256, 46 + i * 4));
}

// A sheet with a folded corner and a few lines of text.
void DrawPage(QPainter& p, QPointF at)
{
    // fold is the size of the cut corner: the outline leaves out the top-right corner by fold each
    // way, and the two lines after it draw the crease.
    const qreal w = 14, h = 18, fold = 5;
    QPainterPath sheet;
    sheet.moveTo(at);
    sheet.lineTo(at + QPointF(w - fold, 0));
    sheet.lineTo(at + QPointF(w, fold));
    sheet.lineTo(at + QPointF(w, h));
    sheet.lineTo(at + QPointF(0, h));
    sheet.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(at + QPointF(w - fold, 0), at + QPointF(w - fold, fold));
    p.drawLine(at + QPointF(w - fold, fold), at + QPointF(w, fold));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(at + QPointF(3, 7 + i * 3.5), at + QPointF(w - 3, 7 + i * 3.5));
}

} // namespace

TTransferAnimation::TTransferAnimation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("animate"));
    setFixedSize(AnimationSize);
    timer_.setInterval(FrameMs);
    // Wraps frame_ back to 0 after FrameCount - 1, so 34 frames at 60 ms give a loop of about 2
    // seconds.
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % FrameCount;
        update();
    });
}

QSize TTransferAnimation::sizeHint() const
{
    return AnimationSize;
}

QImage TTransferAnimation::DrawFrame(int frame, QSize size)
{
    // A null image, as QImage gives for an empty or unallocatable size, is returned unpainted so
    // that Open can give up.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size.width()) / AnimationSize.width(), qreal(size.height()) / AnimationSize.height());
    DrawComputer(p);
    DrawController(p);
    // Two pages half a loop apart, each on an arc from the screen to the
    // controller.
    for (int page = 0; page < 2; ++page) {
        // t runs from 0 to 1 over the loop, and page 1 is offset by 17 frames. For frame 0, page 1
        // gets 17 / 33 ≈ 0.52, so x ≈ 130 and y ≈ 6, the top of the arc. At t 0 the page sits at x
        // 62 beside the screen. At t 1 it sits at x 194, with its right edge at 208, just before
        // the controller case at 210.
        const qreal t = qreal((frame + page * FrameCount / 2) % FrameCount) / (FrameCount - 1);
        const qreal x = 62 + t * (208 - 14 - 62);
        const qreal y = 24 - std::sin(t * M_PI) * 18;
        DrawPage(p, QPointF(x, y));
    }
    return image;
}

bool TTransferAnimation::Open()
{
    // Clearing first makes a second call rebuild the frames rather than add to them. On a null
    // frame the list is left empty, which keeps paintEvent blank and keeps showEvent from starting
    // the timer.
    frames_.clear();
    for (int frame = 0; frame < FrameCount; ++frame) {
        QImage image = DrawFrame(frame, AnimationSize);
        if (image.isNull()) {
            frames_.clear();
            return false;
        }
        frames_.push_back(std::move(image));
    }
    return true;
}

void TTransferAnimation::paintEvent(QPaintEvent*)
{
    if (frames_.empty())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), frames_[std::size_t(frame_)]);
}

void TTransferAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!frames_.empty())
        timer_.start();
}

void TTransferAnimation::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

TfrmFileTransfer::TfrmFileTransfer(QWidget* owner, bool canAnimate)
    : QWidget(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("TfrmFileTransfer"));
    setWindowTitle(QStringLiteral("File transferring"));
    auto* layout = new QVBoxLayout(this);
    animate = new TTransferAnimation(this);
    Label1 = new QLabel(QStringLiteral("Data transferring"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(animate, 0, Qt::AlignCenter);
    layout->addWidget(Label1);
    // The label stands in when the animation cannot play.
    const bool playing = canAnimate && animate->Open();
    animate->setVisible(playing);
    Label1->setVisible(!playing);
    // Sizes the window to its layout first, so that rect() gives the laid-out size used for
    // centring.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QtPrompter::KeepBoxesInFront(this);
}

bool TfrmFileTransfer::HoldsWindow() const
{
    // Only direct children that are windows themselves count, such as boxes parented here; the
    // animation and the label are not windows.
    for (const QObject* child : children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && widget->isWindow())
            return true;
    return false;
}

void TfrmFileTransfer::Retire()
{
    hide();
    retired_ = true;
    // With no box open, the window goes at once; otherwise childEvent deletes it when the last box
    // leaves.
    if (!HoldsWindow())
        delete this;
}

void TfrmFileTransfer::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // The last box over the window has gone; the window's loop deletes it.
    if (retired_ && event->removed() && !HoldsWindow())
        deleteLater();
}

void TfrmFileTransfer::closeEvent(QCloseEvent* event)
{
    // The window shows that the transfer is still going on; closing it (the
    // window manager's close, Alt+F4) would not stop the transfer.
    event->ignore();
}
