#pragma once

#include "u_QueuedThread.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TThreadManager;

// Registry of the router: ordered by TThreadIdentifier, so 5, 4, 3, 2.
using TClientThreads = std::map<TThreadIdentifier, std::unique_ptr<TClientThread>>;

// The router, identifier (1,0). It owns the registered threads and passes
// every message to the queue of the thread registered under its receiver;
// a message for a receiver that is not registered is deleted.
class TThreadManager final : public TQueuedThread
{
  public:
    // Creates the file and port threads with the router as owner and
    // registers them. Kept outside the router so the runtime does not depend
    // on the areas that implement those threads.
    using WorkerFactory = std::function<void(TThreadManager&)>;

    explicit TThreadManager(const WorkerFactory& createWorkers = {});
    ~TThreadManager() override;

    // Enters a client thread into the registry and starts it. A second
    // thread under an identifier already registered is refused: it is
    // stopped and deleted, and false is returned.
    bool Register(std::unique_ptr<TClientThread> thread);

    TClientThread* Find(const TThreadIdentifier& identifier) const;

    // Stops routing, stops the router's own thread, passes the messages it
    // still holds to their receivers, then stops each worker in registry
    // order (5, 4, 3, 2) outside every lock and deletes it.
    void StopAll();

    // Identifiers in registry order (for tests and diagnostics).
    std::vector<TThreadIdentifier> Registered() const;

  protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override;

  private:
    void CreateWorkers(const WorkerFactory& createWorkers);

    mutable std::mutex registryLock_;
    TClientThreads registry_;
};
