#include "u_VCLThread.h"

#include <QTimer>

#include <exception>
#include <mutex>
#include <set>

namespace {
// TIdenfifiers: the instance numbers of the living endpoints.
std::mutex identifiersLock;
std::set<std::int32_t>& Idenfifiers()
{
    static std::set<std::int32_t> numbers;
    return numbers;
}
} // namespace

TThreadIdentifier NewEndpointIdentifier()
{
    std::lock_guard guard(identifiersLock);
    std::int32_t n = 0;
    while (Idenfifiers().count(n))
        ++n;
    Idenfifiers().insert(n);
    return TThreadIdentifier(ThreadKind::Endpoint, n);
}

void ReleaseEndpointIdentifier(const TThreadIdentifier& identifier)
{
    std::lock_guard guard(identifiersLock);
    Idenfifiers().erase(identifier.instance);
}

TVCLThread::TVCLThread(TQueuedThread* owner, int intervalMs)
    : TClientThread(owner, NewEndpointIdentifier()), timer_(new QTimer(this))
{
    // The endpoint's own loop never runs: its queue is emptied by the timer.
    Stop();
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, &TVCLThread::TimerTick);
    timer_->start();
}

TVCLThread::~TVCLThread()
{
    ReleaseEndpointIdentifier(Identifier());
    timer_->stop();
}

void TVCLThread::Request(std::unique_ptr<TThreadMessage> message, TMessageCallback callback)
{
    message->sender = Identifier();
    if (callback)
        message->callback = std::move(callback);
    Forward(std::move(message));
}

bool TVCLThread::TimerActive() const
{
    return timer_->isActive();
}

void TVCLThread::TimerTick()
{
    struct Restart {
        QTimer* timer;
        ~Restart() { timer->start(); }
    };
    timer_->stop();
    Restart restart{timer_};

    TThreadMessage* reply = PeekFront();
    if (!reply)
        return;
    try {
        if (reply->callback)
            reply->callback(reply);
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Unknown error in a completion callback");
    }
    RemoveFront(reply);
}
