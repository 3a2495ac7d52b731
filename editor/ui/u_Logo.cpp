/*
 * Shows a splash dialog. The constructor builds a fixed-size, frameless, top-most window with a
 * version label in its lower right corner and a single-shot timer whose timeout accepts the
 * dialog. ExecModal shows it and waits in a local event loop that hideEvent ends. Start shows it
 * without waiting and lets it delete itself once finished. An event filter on the owner keeps it
 * centred, and painting is done by PaintProgramPicture.
 */
#include "u_Logo.h"

#include "FormLanguage.h"
#include "u_Version.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

TLogoForm::TLogoForm(QWidget* owner, int showMs)
    : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TLogoForm"));
    setFixedSize(400, 300);
    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    FormTextTable table(QStringLiteral("TLogoForm"));
    table.SetCaption(QStringLiteral("VersionLabel"), {QStringLiteral("ver.")});
    new FormLanguage(this, std::move(table), nullptr);
    // Must come after FormLanguage is created, because the appended version follows whatever
    // caption FormLanguage has put on the label.
    VersionLabel->setText(VersionLabel->text() + QLatin1Char(' ') + VersionText());
    VersionLabel->setStyleSheet(QStringLiteral("color: white;"));
    VersionLabel->adjustSize();
    // The label is placed after adjustSize, so its final size leaves it 16 px from the right edge
    // and 12 px from the bottom edge.
    VersionLabel->move(width() - VersionLabel->width() - 16, height() - VersionLabel->height() - 12);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(showMs);
    connect(Timer, &QTimer::timeout, this, &TLogoForm::TimerTimer);
    // Without an owner no filter is installed and the splash is never re-centred.
    if (owner)
        owner->installEventFilter(this);
}

bool TLogoForm::ExecModal()
{
    CentreOnOwner();
    // Only accept() turns this result into Accepted, so a close by any other route makes ExecModal
    // return false.
    setResult(Rejected);
    setWindowModality(Qt::ApplicationModal);
    // While the application's own loop does not run, Qt lets events through
    // as it shows a splash, so that it appears: a click then closes it before
    // any loop of ours could wait for it. The timer starts, and the loop is
    // entered, only while the splash is still shown, so no close is lost.
    show();
    if (isVisible()) {
        // Detects whether the dialog was deleted while the loop ran, so that no member is touched
        // afterwards.
        const QPointer<TLogoForm> alive(this);
        QEventLoop loop;
        loop_ = &loop;
        Timer->start();
        loop.exec(QEventLoop::DialogExec);
        if (!alive)
            return false;
        // The loop is a local object, so the pointer is cleared before the loop goes out of scope,
        // keeping a later hideEvent from quitting it.
        loop_ = nullptr;
    }
    return result() == Accepted;
}

void TLogoForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // accept() hides the dialog, so both the timer and a click end ExecModal's wait through this
    // call.
    if (loop_)
        loop_->quit();
}

void TLogoForm::Start()
{
    CentreOnOwner();
    // Start has no loop that waits, so the dialog removes itself once the timer or a click
    // finishes it.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    Timer->start();
    show();
}

void TLogoForm::CentreOnOwner()
{
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

bool TLogoForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager may place the owner after the splash appeared.
    if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        CentreOnOwner();
    return QDialog::eventFilter(watched, event);
}

void TLogoForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintProgramPicture(painter, rect());
}

void TLogoForm::mousePressEvent(QMouseEvent* event)
{
    // The press is accepted here, so it is not passed on to the parent.
    event->accept();
    ImageClick();
}

void PaintProgramPicture(QPainter& painter, const QRect& area)
{
    // The painter's state is saved here and restored at the end, so the caller's pen, font and
    // hints are left unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(1, QColor(0x0b, 0x22, 0x3a));
    painter.fillRect(area, sky);

    // Two rails and one rung: a make contact feeding a coil.
    const int railTop = area.top() + area.height() * 45 / 100;
    // For the 400 x 300 splash, railTop is 135, railBottom is 254, left is 40, right is 359 and
    // the rung lies at y 194.
    const int railBottom = area.bottom() - area.height() * 15 / 100;
    const int left = area.left() + area.width() / 10;
    const int right = area.right() - area.width() / 10;
    const int rung = (railTop + railBottom) / 2;
    QPen pen(QColor(0xe8, 0xf1, 0xf8), 3);
    painter.setPen(pen);
    painter.drawLine(left, railTop, left, railBottom);
    painter.drawLine(right, railTop, right, railBottom);
    // With those numbers the contact sits at x 146, the coil at x 252, and h is 25.
    const int contact = left + (right - left) / 3;
    const int coil = left + (right - left) * 2 / 3;
    const int h = area.height() / 12;
    painter.drawLine(left, rung, contact - 8, rung);
    painter.drawLine(contact - 8, rung - h, contact - 8, rung + h);
    painter.drawLine(contact + 8, rung - h, contact + 8, rung + h);
    painter.drawLine(contact + 8, rung, coil - h, rung);
    painter.drawEllipse(QPoint(coil, rung), h, h);
    painter.drawLine(coil + h, rung, right, rung);

    QFont title = painter.font();
    // For the 300 px splash the title is 50 px high, drawn centred in a band from y 30 that is 75
    // px tall.
    title.setPixelSize(area.height() / 6);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(area.left(), area.top() + area.height() / 10, area.width(), area.height() / 4),
                     Qt::AlignCenter, QStringLiteral("Kolvane"));
    painter.restore();
}
