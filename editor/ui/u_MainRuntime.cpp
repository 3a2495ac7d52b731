/*
 * Builds the worker side of the running program and tears it down again, and reads files through
 * it. The constructor hands the file and port threads (when asked for), the main-thread endpoint
 * and the log thread to a TThreadManager, keeping raw pointers to the endpoint and the log thread,
 * then makes the threaded log on the endpoint and the element library. LoadLibrary creates the
 * loader on demand. Stop and the destructor release the loader, the router and the log.
 * ReadThroughFileThread sends one read request through the endpoint and pumps events until its own
 * reply comes or the time is up.
 */
#include "u_MainRuntime.h"

#include "FileNames.h"
#include "WaitPumping.h"
#include "u_FileThread.h"
#include "u_LDLibrary.h"
#include "u_PortThread.h"
#include "u_ThreadManager.h"
#include "u_VCLThread.h"

TMainRuntime::TMainRuntime(const Settings& settings)
{
    // Copied into locals so the lambda captures plain values and does not depend on `settings`,
    // whenever the manager calls it.
    const bool withFileThread = settings.withFileThread;
    const bool withPortThread = settings.withPortThread;
    const TLinkTiming timing = settings.portTiming;
    router_ = std::make_unique<TThreadManager>([=](TThreadManager& router) {
        if (withFileThread)
            router.Register(std::make_unique<TFileThread>(&router));
        if (withPortThread)
            router.Register(std::make_unique<TPortThread>(&router, timing));
    });
    // The raw pointer is taken before ownership moves to the router; it is valid only while
    // `router_` lives, which is why Stop clears it.
    auto endpoint = std::make_unique<TVCLThread>(router_.get());
    endpoint_ = endpoint.get();
    router_->Register(std::move(endpoint));
    auto logThread = std::make_unique<TLogThread>(router_.get(), settings.settingsDirectory);
    logThread_ = logThread.get();
    // Read before the move, so the name stays available after Stop has deleted the thread.
    logFileName_ = logThread->LogFileName();
    router_->Register(std::move(logThread));
    // The log writes through the endpoint, so it can only be made once the endpoint exists.
    log_ = std::make_unique<TThreadedLog>(endpoint_, settings.clock);
    library_ = std::make_unique<TLDControlsLibrary>();
}

TMainRuntime::~TMainRuntime()
{
    // The loader goes first, since it was given the log and the endpoint.
    loader_.reset();
    router_.reset();
    log_.reset();
}

QString TMainRuntime::LogFileName() const
{
    return logFileName_;
}

void TMainRuntime::LoadLibrary(const QString& folder, int pauseMs, std::function<void()> onLoaded)
{
    // Each call replaces the previous loader, and its problem list with it.
    loader_ = std::make_unique<TLDLibraryLoader>(log_.get(), endpoint_);
    loader_->SetOnFinished(std::move(onLoaded));
    loader_->LoadFrom(library_.get(), folder, pauseMs);
}

const std::vector<TSymbolProblem>& TMainRuntime::SymbolProblems() const
{
    // A static empty vector keeps the returned reference valid when no loader exists.
    static const std::vector<TSymbolProblem> none;
    return loader_ ? loader_->Problems() : none;
}

void TMainRuntime::Stop(const std::string& lastLine, int pauseMs)
{
    // A second Stop, or the destructor after Stop, finds the router gone and does nothing here.
    if (!router_)
        return;
    log_->Write(lastLine);
    if (pauseMs > 0)
        PumpEventsFor(pauseMs);
    // The router stops every thread; the log thread writes the lines still
    // queued before it ends.
    router_.reset();
    // The router owned these threads, so the pointers would dangle.
    endpoint_ = nullptr;
    logThread_ = nullptr;
    log_.reset();
    loader_.reset();
}

TFileReadResult ReadThroughFileThread(TVCLThread* endpoint, const QString& fileName, int timeoutMs,
                                      int pauseMs)
{
    // Shared with the callback, which may run after this function has returned, so the result and
    // the flag outlive the call.
    auto result = std::make_shared<TFileReadResult>();
    auto arrived = std::make_shared<bool>(false);
    // A null endpoint yields the default result: TimedOut, empty content.
    if (!endpoint)
        return *result;
    auto message = std::make_unique<TFileMessage>(TFileMessage::Read);
    message->SetFileName(PathToBytes(fileName).toStdString());
    const std::uint64_t sequence = message->Sequence();
    endpoint->Request(std::move(message), [result, arrived, sequence](TThreadMessage* reply) {
        auto* file = dynamic_cast<TFileMessage*>(reply);
        // A reply of another kind or sequence is ignored, and only the first matching reply
        // counts.
        if (!file || reply->Sequence() != sequence || *arrived)
            return;
        *arrived = true;
        if (reply->HasFlag(TThreadMessage::FailedFlag)) {
            result->status = TFileReadResult::Failed;
        } else {
            result->status = TFileReadResult::Read;
            result->content = file->GetContent();
        }
    });
    if (!WaitPumping([arrived] { return *arrived; }, timeoutMs, pauseMs)) {
        // Whatever comes later belongs to a wait that is over.
        *arrived = true;
        // A fresh default result, TimedOut, rather than whatever `result` holds.
        return TFileReadResult{};
    }
    return *result;
}
