/*
 * Wraps an eventfd as a stop flag that poll can wait on. Raise sets an atomic flag and adds to the
 * counter, and Sleep polls the descriptor so that a raise ends it early. Without a descriptor only
 * Raised() tells, and Sleep cannot be woken.
 */
#include "u_StopSignal.h"

#include "u_LinkTiming.h"

#include <cerrno>
#include <cstdint>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

TStopSignal::TStopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TStopSignal::~TStopSignal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TStopSignal::Raise()
{
    // The flag is set before the write, so a poll woken by it finds Raised() true.
    raised_.store(true);
    if (fd_ >= 0) {
        const std::uint64_t one = 1;
        // The counter is never read, so one write keeps it readable.
        while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

bool TStopSignal::Sleep(std::chrono::milliseconds duration) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + duration;
    while (!Raised()) {
        const int left = MillisecondsLeft(end);
        if (left == 0)
            return true;
        if (fd_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
            continue;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
    return false;
}
