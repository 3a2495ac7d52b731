#include "u_ThreadManager.h"

TThreadManager::TThreadManager(const WorkerFactory& createWorkers)
    : TQueuedThread(TThreadIdentifier(ThreadKind::Router))
{
    CreateWorkers(createWorkers);
    Start();
}

TThreadManager::~TThreadManager()
{
    StopAll();
}

void TThreadManager::CreateWorkers(const WorkerFactory& createWorkers)
{
    if (createWorkers)
        createWorkers(*this);
}

bool TThreadManager::Register(std::unique_ptr<TClientThread> thread)
{
    if (!thread)
        return false;
    {
        std::lock_guard guard(registryLock_);
        if (!Closing() && registry_.find(thread->Identifier()) == registry_.end()) {
            TClientThread* added = thread.get();
            registry_.emplace(thread->Identifier(), std::move(thread));
            added->Start();
            return true;
        }
    }
    thread->Stop();
    return false;
}

TClientThread* TThreadManager::Find(const TThreadIdentifier& identifier) const
{
    std::lock_guard guard(registryLock_);
    auto it = registry_.find(identifier);
    return it == registry_.end() ? nullptr : it->second.get();
}

std::vector<TThreadIdentifier> TThreadManager::Registered() const
{
    std::lock_guard guard(registryLock_);
    std::vector<TThreadIdentifier> ids;
    for (const auto& entry : registry_)
        ids.push_back(entry.first);
    return ids;
}

void TThreadManager::ProcessMessage(std::unique_ptr<TThreadMessage> message)
{
    std::lock_guard guard(registryLock_);
    auto it = registry_.find(message->receiver);
    if (it != registry_.end())
        it->second->Post(std::move(message));
    // Not registered (the router itself included): the message is dropped.
}

void TThreadManager::StopAll()
{
    // Posts to the router are deleted from now on, so a worker finishing a
    // long request can still forward its reply without blocking.
    Close();
    Stop();
    // What was sent before the stop still reaches its receiver's queue: the
    // log thread writes its queued lines when it is deleted.
    while (std::unique_ptr<TThreadMessage> message = TakeFront())
        ProcessMessage(std::move(message));

    TClientThreads threads;
    {
        std::lock_guard guard(registryLock_);
        threads.swap(registry_);
    }
    for (auto& entry : threads) {
        entry.second->Stop();
        entry.second.reset();
    }
}
