#pragma once

#include "FakeLink.h"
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

// Short waits for tests: every time-out path ends in well under a second.
inline TLinkTiming ShortTiming()
{
    using ms = std::chrono::milliseconds;
    TLinkTiming t;
    t.echoTimeout = ms(200);
    t.pauseAfterSend = ms(0);
    t.pauseAfterReply = ms(0);
    t.promptTimeout = ms(400);
    t.definitionTimeout = ms(250);
    t.wakeUpTimeout = ms(50);
    t.receiveFileTimeout = ms(150);
    t.startTimeout = ms(100);
    t.blockAnswerTimeout = ms(300);
    t.endAnswerTimeout = ms(200);
    t.writeTimeout = ms(1000);
    return t;
}

// Waits for lrzsz rx as the device's receiver: rx acknowledges the end of
// transmission only after a second of silence, so the answer to EOT is
// awaited as long as the program does.
inline TLinkTiming RxTiming()
{
    TLinkTiming t = ShortTiming();
    t.endAnswerTimeout = TLinkTiming::Product().endAnswerTimeout;
    return t;
}

// Processor time this process has used so far, all threads, in seconds.
inline double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
