#pragma once

#include "u_QueuedThread.h"

#include <QObject>

#include <memory>

class QTimer;

// The main-thread endpoint (3,n). Requests of the user interface leave
// through it and every reply comes back to it; a 10 ms timer on the main
// thread takes at most one reply per tick and runs its completion callback.
// It has no polling thread of its own. Construct it on the main thread.
class TVCLThread final : public QObject, public TClientThread
{
    Q_OBJECT
public:
    explicit TVCLThread(TQueuedThread* owner, int intervalMs = 10);
    ~TVCLThread() override;

    // Sends a request: the sender becomes this endpoint, the callback (when
    // given) receives the reply on the main thread.
    void Request(std::unique_ptr<TThreadMessage> message, TMessageCallback callback = {});

    // Handles at most one reply: runs its callback when assigned, then
    // removes and deletes it. The timer stays stopped while the callback runs
    // (a callback that pumps the event loop never sees a second reply) and is
    // restarted on every path, also when the callback throws.
    void TimerTick();

    bool TimerActive() const;

protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage>) override {}

private:
    QTimer* timer_;
};

// The smallest endpoint number that no living endpoint holds; records it.
TThreadIdentifier NewEndpointIdentifier();
// Releases an endpoint number.
void ReleaseEndpointIdentifier(const TThreadIdentifier& identifier);
