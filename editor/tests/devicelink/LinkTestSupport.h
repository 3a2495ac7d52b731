/*
 * Helpers for the link tests: a log sink that keeps every line under a mutex, so port threads can
 * write while the test reads, and a reading of the process CPU time.
 */
#pragma once

#include "FakeLink.h"
#include "LinkTimings.h"
#include "u_LinkTiming.h"
#include "u_Log.h"

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

// Collects log and trace lines.
class RecordingLog final : public TLog
{
  public:
    void Write(const std::string& text) override
    {
        std::lock_guard guard(lock_);
        lines_.push_back(text);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard guard(lock_);
        // The copy is returned so that callers such as Contains search it after the lock is
        // released.
        return lines_;
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

// Processor time this process has used so far, all threads, in seconds.
inline double ProcessCpuSeconds()
{
    // Zeroed first, so a failing clock_gettime gives 0.0 rather than garbage.
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
