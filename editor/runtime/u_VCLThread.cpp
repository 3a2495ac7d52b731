#include "u_VCLThread.h"

#include <QMetaObject>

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

TVCLThread::TVCLThread(TQueuedThread* owner) : TClientThread(owner, NewEndpointIdentifier())
{
    // The endpoint's own loop never runs: its queue is emptied on the main
    // thread instead.
    Stop();
}

TVCLThread::~TVCLThread()
{
    ReleaseEndpointIdentifier(Identifier());
}

void TVCLThread::Request(std::unique_ptr<TThreadMessage> message, TMessageCallback callback)
{
    message->sender = Identifier();
    if (callback)
        message->callback = std::move(callback);
    Forward(std::move(message));
}

void TVCLThread::Arrived()
{
    // One wake-up in flight is enough: each pass asks for the next one while
    // replies remain.
    if (!wakePending_.exchange(true))
        QMetaObject::invokeMethod(this, &TVCLThread::Wake, Qt::QueuedConnection);
}

void TVCLThread::Wake()
{
    wakePending_.store(false);
    TimerTick();
}

void TVCLThread::TimerTick()
{
    // A callback that pumps the event loop: the reply in hand is finished
    // first; the pass that ends it asks for the next one.
    if (handling_)
        return;
    TThreadMessage* reply = PeekFront();
    if (!reply)
        return;
    {
        struct Handling
        {
            bool& flag;
            ~Handling() { flag = false; }
        };
        handling_ = true;
        Handling guard{handling_};
        try {
            if (reply->callback)
                reply->callback(reply);
        } catch (const std::exception& e) {
            ReportError(e.what());
        } catch (...) {
            ReportError("Unknown error in a completion callback");
        }
    }
    RemoveFront(reply);
    if (QueueSize() > 0)
        Arrived();
}
