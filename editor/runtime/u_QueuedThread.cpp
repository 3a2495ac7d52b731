/*
 * A worker thread around a locked queue. Post appends under lock_ and wakes the thread through
 * wake_. Execute takes one message at a time, hands it to ProcessMessage outside the lock and
 * catches whatever it throws. Stop sets stop_ under the same lock, so a waiting thread cannot miss
 * it. TClientThread sends through its owner's queue.
 */
#include "u_QueuedThread.h"

#include <QDebug>

#include <exception>

TQueuedThread::TQueuedThread(TThreadIdentifier identifier) : identifier_(identifier) {}

TQueuedThread::~TQueuedThread()
{
    // Heirs stop the thread before their own members go; this is the last
    // safety net for a thread that was never stopped.
    Stop();
    ClearQueue();
}

void TQueuedThread::Start()
{
    // A running thread, or one already stopped, is not started again.
    if (thread_.joinable() || stop_.load())
        return;
    thread_ = std::thread([this] { Execute(); });
}

void TQueuedThread::Stop()
{
    {
        // Set under the lock, so a thread about to wait cannot miss it.
        std::lock_guard guard(lock_);
        stop_.store(true);
    }
    wake_.notify_all();
    Stopping();
    // No join when Stop runs on the worker itself, since that would deadlock; that thread leaves
    // its loop after the current message.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void TQueuedThread::Post(std::unique_ptr<TThreadMessage> message)
{
    // After Close, the posted message is deleted here with its unique_ptr.
    if (!message || closing_.load())
        return;
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(message));
    }
    wake_.notify_one();
    Arrived();
}

void TQueuedThread::Forward(std::unique_ptr<TThreadMessage>) {}

void TQueuedThread::ClearQueue()
{
    // Messages are moved out under the lock and deleted after it is released, so no message
    // destructor runs while lock_ is held.
    std::deque<std::unique_ptr<TThreadMessage>> dropped;
    {
        std::lock_guard guard(lock_);
        dropped.swap(queue_);
    }
}

std::size_t TQueuedThread::QueueSize() const
{
    std::lock_guard guard(lock_);
    return queue_.size();
}

void TQueuedThread::SetErrorSink(TErrorSink sink)
{
    std::lock_guard guard(sinkLock_);
    errorSink_ = std::move(sink);
}

std::unique_ptr<TThreadMessage> TQueuedThread::TakeFront()
{
    std::lock_guard guard(lock_);
    if (queue_.empty())
        return nullptr;
    std::unique_ptr<TThreadMessage> message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

TThreadMessage* TQueuedThread::PeekFront() const
{
    std::lock_guard guard(lock_);
    return queue_.empty() ? nullptr : queue_.front().get();
}

std::unique_ptr<TThreadMessage> TQueuedThread::RemoveFront(TThreadMessage* expected)
{
    std::lock_guard guard(lock_);
    if (queue_.empty() || queue_.front().get() != expected)
        return nullptr;
    std::unique_ptr<TThreadMessage> message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

void TQueuedThread::ReportError(const std::string& text) const
{
    TErrorSink sink;
    {
        std::lock_guard guard(sinkLock_);
        sink = errorSink_;
    }
    // A sink that throws falls through to the warning, so the text is still written.
    try {
        if (sink) {
            sink(text);
            return;
        }
    } catch (...) {
    }
    qWarning().noquote() << "Thread" << identifier_.kind << identifier_.instance << ":"
                         << QString::fromStdString(text);
}

void TQueuedThread::Execute()
{
    for (;;) {
        std::unique_ptr<TThreadMessage> message;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stop_.load() || !queue_.empty(); });
            // Stop wins over a non-empty queue; the messages left stay queued.
            if (stop_.load())
                break;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            // Runs outside the lock, so posts and Stop are not blocked while a message is handled.
            ProcessMessage(std::move(message));
        } catch (const std::exception& e) {
            ReportError(e.what());
        } catch (...) {
            ReportError("Unknown error");
        }
    }
}

TClientThread::TClientThread(TQueuedThread* owner, TThreadIdentifier identifier)
    : TQueuedThread(identifier), owner_(owner)
{
}

void TClientThread::Forward(std::unique_ptr<TThreadMessage> message)
{
    if (owner_)
        owner_->Post(std::move(message));
}
