#include "ShutdownForm.h"

#include "Shutdown.h"
#include "UtilFuncs.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace sabrelune {

namespace {
// The window's icon and its minimise, maximise and close buttons.
constexpr int kTitleBarControls = 4;

QString TimeLeft(int seconds)
{
    return FormatText(QStringLiteral("Time left: %d"), {int64_t(seconds)});
}

// What will happen when the time is up, in the order of the after-run actions.
QString WhatWillHappen(int action)
{
    switch (static_cast<AfterRunAction>(action)) {
    case AfterRunAction::CloseProgram:
        return QStringLiteral("The program will close.");
    case AfterRunAction::Shutdown:
        return QStringLiteral("The program will shut down \nthe computer.");
    case AfterRunAction::LogOff:
        return QStringLiteral("The program will log you off \nthe computer.");
    case AfterRunAction::Restart:
        return QStringLiteral("The program will restart \nthe computer.");
    case AfterRunAction::Hibernate:
        return QStringLiteral("The program will hibernate \nthe computer.");
    case AfterRunAction::Suspend:
        return QStringLiteral("The program will suspend \nthe computer.");
    }
    return QStringLiteral("Nothing more will happen.");
}
// A window title as desktops show it: followed by the program's display name
// when it has one and the title does not already hold it.
QString DecoratedTitle(const QString& title)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.contains(name))
        return title;
    return title + QStringLiteral(" \u2014 ") + name;
}
} // namespace

TFormShutdown::TFormShutdown(int action, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Shutdown"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* warning = new QLabel(QStringLiteral("Warning!"), this);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning_ = new QLabel(QStringLiteral("If you don't press cancel now, \n") + WhatWillHappen(action), this);
    timeLeft_ = new QLabel(this);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setDefault(true);
    cancel_->setAutoDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(warning);
    texts->addWidget(warning_);
    texts->addWidget(timeLeft_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The window manager shows the title with the program's name after it
    // ("Shutdown — Sabrelune") in a bold font beside the window's icon and its
    // three buttons; the dialog is made wide enough for all of it, which a
    // narrow decoration would cut in the middle.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    setMinimumWidth(title.horizontalAdvance(DecoratedTitle(windowTitle())) +
                    kTitleBarControls * title.height() * 2);

    countdown_ = 30;
    timeLeft_->setText(TimeLeft(countdown_));
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TFormShutdown::TimerShutdownTimer);
    timer_->start();
}

QString TFormShutdown::warningText() const
{
    return warning_->text();
}

QString TFormShutdown::timeLeftText() const
{
    return timeLeft_->text();
}

void TFormShutdown::TimerShutdownTimer()
{
    --countdown_;
    if (countdown_ < 0) {
        timer_->stop();
        done(QDialog::Accepted);
        return;
    }
    timeLeft_->setText(TimeLeft(countdown_));
}

} // namespace sabrelune
