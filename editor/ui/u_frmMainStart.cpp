// The main window's side of a later start: files handed over are opened and
// the window comes to the front.
#include "u_frmMain.h"

#include <QApplication>

void TfrmMain::TakeOver(const QStringList& files)
{
    GuardedCall([&] { OpenLdsArguments(files); });
    BringToFront();
}

void TfrmMain::BringToFront()
{
    ++activationRequests_;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // Each alert asks the window manager to mark the window once more.
    flashesLeft_ = FlashCount;
    Flash();
    flashTimer_.start();
}

void TfrmMain::Flash()
{
    if (flashesLeft_ <= 0) {
        flashTimer_.stop();
        return;
    }
    --flashesLeft_;
    ++flashes_;
    QApplication::alert(this);
    if (flashesLeft_ == 0)
        flashTimer_.stop();
}
