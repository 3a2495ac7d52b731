/*
 * Pumps the event loop until a condition holds or a deadline passes, sleeping between passes.
 */
#include "WaitPumping.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

bool WaitPumping(const std::function<bool()>& done, int timeoutMs, int pauseMs)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (deadline.hasExpired())
            break;
        const qint64 left = deadline.remainingTime();
        // The pause is cut to the time left, so the last sleep never runs past the deadline. A
        // negative pauseMs becomes 0.
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(pauseMs, 0, left)));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

void PumpEventsFor(int durationMs, int pauseMs)
{
    WaitPumping([] { return false; }, durationMs, pauseMs);
}
