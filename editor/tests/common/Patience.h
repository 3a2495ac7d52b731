#pragma once

#include <chrono>
#include <ctime>

namespace patience {

// How long a test waits for something it expects to happen: a reply, a
// signal, a file, a window. Only a real fault reaches it; a machine kept busy
// by other work does not.
inline constexpr int EventMs = 60000;

// How long a stand-in's silence lasts before a test's transfer takes it as
// the stop it was cut to give, where the stand-in still answered before the
// cut: long enough that no answer of a busy machine is taken for it.
inline constexpr int SilenceMs = 5000;

// The processor time the calling thread has used so far. Tests that guard
// against work growing out of bounds measure this rather than the wall clock,
// which a busy machine stretches.
inline std::chrono::nanoseconds ThreadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace patience
