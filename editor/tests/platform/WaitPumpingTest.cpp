/*
 * Tests that WaitPumping processes Qt events while waiting, returns as soon as its condition
 * holds, returns false at the deadline, and still processes queued events once with a timeout of
 * zero; PumpEventsFor must keep delivering events for its whole duration.
 */
#include "WaitPumping.h"
#include "../common/Patience.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

TEST(WaitPumping, ReturnsAsSoonAsAnEventDelivers)
{
    bool delivered = false;
    QTimer::singleShot(20, [&] { delivered = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitPumping([&] { return delivered; }, patience::EventMs, 1));
    // Well under half the deadline means it returned on the event, not on the timeout.
    EXPECT_LT(clock.elapsed(), patience::EventMs / 2) << "it waited for the deadline";
}

TEST(WaitPumping, GivesUpAtTheDeadline)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitPumping([] { return false; }, 60, 2));
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_LT(clock.elapsed(), patience::EventMs) << "it went on past the deadline";
}

TEST(WaitPumping, ZeroTimeoutStillPumpsOnce)
{
    EXPECT_TRUE(WaitPumping([] { return true; }, 0, 1));

    // An answer already queued is handled before giving up.
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    EXPECT_TRUE(WaitPumping([&] { return delivered; }, 0, 1));
}

TEST(WaitPumping, PumpsForTheWholeDuration)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    PumpEventsFor(80);
    EXPECT_GE(clock.elapsed(), 80);
    // A 5 ms timer over 80 ms could fire about 16 times; at least 3 shows events were delivered
    // throughout.
    EXPECT_GE(ticks, 3);
}
