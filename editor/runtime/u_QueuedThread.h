#pragma once

#include "u_ThreadMessage.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Receives the text of a failure that a thread caught (a handler or a
// callback that threw). Called on the thread where the failure happened.
using TErrorSink = std::function<void(const std::string&)>;

// A worker thread with a locked first-in first-out queue. The thread sleeps
// on a condition variable while its queue is empty and wakes as soon as a
// message is posted or the thread is stopped, so an idle thread uses no
// processor time and a posted message is taken at once. Messages are handled
// one at a time in the order they were posted.
//
// The message is taken off the queue before it is handled and the handler
// owns it, so a handler that throws never sees the same message again and
// shutdown never frees a message that is being handled.
//
// The thread starts with Start(), after the most derived constructor has
// finished, and must be stopped with Stop() before the most derived object
// is destroyed (heirs call Stop() first in their destructors).
class TQueuedThread
{
  public:
    explicit TQueuedThread(TThreadIdentifier identifier);
    virtual ~TQueuedThread();
    TQueuedThread(const TQueuedThread&) = delete;
    TQueuedThread& operator=(const TQueuedThread&) = delete;

    const TThreadIdentifier& Identifier() const { return identifier_; }

    void Start();
    // Sets the stop flag and waits for the thread; the message in hand is
    // finished first. Idempotent. Messages still queued stay until ClearQueue
    // or destruction.
    void Stop();
    bool StopRequested() const { return stop_.load(); }

    // Appends a message to this thread's queue and wakes the thread. Once the
    // thread is closing the message is deleted instead.
    void Post(std::unique_ptr<TThreadMessage> message);
    // Sends a message on from this thread object (a client thread hands it
    // to the router). The base does nothing with it.
    virtual void Forward(std::unique_ptr<TThreadMessage> message);

    // Deletes every message still queued.
    void ClearQueue();
    std::size_t QueueSize() const;

    void SetErrorSink(TErrorSink sink);

  protected:
    virtual void ProcessMessage(std::unique_ptr<TThreadMessage> message) = 0;

    // Refuses further posts: they are deleted at once.
    void Close() { closing_.store(true); }
    bool Closing() const { return closing_.load(); }

    // Takes the front message off the queue (nullptr when empty).
    std::unique_ptr<TThreadMessage> TakeFront();
    // Looks at the front message without taking it.
    TThreadMessage* PeekFront() const;
    // Removes and returns the front message if it is the given one.
    std::unique_ptr<TThreadMessage> RemoveFront(TThreadMessage* expected);

    void ReportError(const std::string& text) const;

    // Called on the posting thread after a message joined the queue, outside
    // the lock; for an object whose queue is emptied by other means than its
    // own thread (the main-thread endpoint).
    virtual void Arrived() {}
    // Called on the stopping thread once the stop flag is set, before the
    // thread is waited for; wakes a handler that sleeps on something else
    // than the queue (the port thread on its line).
    virtual void Stopping() {}

  private:
    void Execute();

    const TThreadIdentifier identifier_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<TThreadMessage>> queue_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closing_{false};
    std::thread thread_;
    mutable std::mutex sinkLock_;
    TErrorSink errorSink_;
};

// A worker that belongs to the router: everything it sends goes into the
// router's queue.
class TClientThread : public TQueuedThread
{
  public:
    TClientThread(TQueuedThread* owner, TThreadIdentifier identifier);
    void Forward(std::unique_ptr<TThreadMessage> message) override;
    TQueuedThread* Owner() const { return owner_; }

  private:
    TQueuedThread* owner_;
};
