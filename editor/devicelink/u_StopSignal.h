#pragma once

#include <atomic>
#include <chrono>

// A stop request that waits on descriptors can see. Raised once, from any
// thread; from then on its descriptor stays readable, so every poll that
// includes it returns at once, also one that started before.
class TStopSignal
{
  public:
    TStopSignal();
    ~TStopSignal();
    TStopSignal(const TStopSignal&) = delete;
    TStopSignal& operator=(const TStopSignal&) = delete;

    void Raise();
    bool Raised() const { return raised_.load(); }
    // The descriptor to poll for input beside the line (-1 when the system
    // gave none; Raised() still tells).
    int Descriptor() const { return fd_; }
    // Sleeps for the duration unless the signal is raised first; false when
    // it is raised.
    bool Sleep(std::chrono::milliseconds duration) const;

  private:
    int fd_ = -1;
    std::atomic<bool> raised_{false};
};
