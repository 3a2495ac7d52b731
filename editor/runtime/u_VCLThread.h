#pragma once

#include "u_QueuedThread.h"

#include <QObject>

#include <atomic>
#include <memory>

// The main-thread endpoint (3,n). Requests of the user interface leave
// through it and every reply comes back to it. A reply that joins its queue
// wakes the main thread's event loop at once (a queued call, never a timer
// while idle), and each wake-up runs at most one completion callback, so
// replies are handled one per pass of the event loop, in queue order, and
// only on the main thread. It has no thread of its own. Construct it on the
// main thread.
class TVCLThread final : public QObject, public TClientThread
{
    Q_OBJECT
  public:
    explicit TVCLThread(TQueuedThread* owner);
    ~TVCLThread() override;

    // Sends a request: the sender becomes this endpoint, the callback (when
    // given) receives the reply on the main thread.
    void Request(std::unique_ptr<TThreadMessage> message, TMessageCallback callback = {});

    // Handles at most one reply: runs its callback when assigned, then
    // removes and deletes it, and asks for another pass when more replies
    // wait. While a callback runs nothing else is handled (a callback that
    // pumps the event loop never sees a second reply) and handling resumes on
    // every path, also when the callback throws.
    void TimerTick();

    // True while a completion callback runs.
    bool Handling() const { return handling_; }

  protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage>) override {}
    // Any thread: asks the main thread for one pass of TimerTick.
    void Arrived() override;

  private:
    void Wake();

    std::atomic<bool> wakePending_{false};
    bool handling_ = false;
};

// The smallest endpoint number that no living endpoint holds; records it.
TThreadIdentifier NewEndpointIdentifier();
// Releases an endpoint number.
void ReleaseEndpointIdentifier(const TThreadIdentifier& identifier);
