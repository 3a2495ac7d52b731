/*
 * A process-wide singleton tracks whether the application is active and emits activated or
 * deactivated only when that changes, by default following the application's state signal.
 */
#include "AppActivity.h"

#include <QGuiApplication>

AppActivity& AppActivity::Instance()
{
    static AppActivity* instance = new AppActivity;
    return *instance;
}

AppActivity::AppActivity()
{
    FollowApplication(true);
}

void AppActivity::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active)
        emit activated();
    else
        emit deactivated();
}

void AppActivity::FollowApplication(bool follow)
{
    // Any earlier connection is dropped first, so repeated calls never connect twice.
    disconnect(follow_);
    follow_ = {};
    if (follow && qApp)
        follow_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                          [this](Qt::ApplicationState state) { SetActive(state == Qt::ApplicationActive); });
}
