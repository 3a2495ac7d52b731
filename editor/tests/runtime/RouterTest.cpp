/*
 * Tests the message router (TThreadManager), its worker threads (TClientThread) and the
 * main-thread endpoint (TVCLThread). Requests sent through the endpoint go to the router, which
 * passes them to the worker registered under the receiver's identifier; the worker's reply comes
 * back, and its callback runs from the main event loop. The tests cover dropped messages, refused
 * duplicate registrations, shutdown order and queue cleanup, handlers and callbacks that throw,
 * reply handling one at a time, idle cost measured through Linux /proc and per-thread CPU clocks,
 * endpoint numbering and sequence numbers. The RouterTest fixture compares
 * TThreadMessage::LiveCount before and after each test to catch messages that leak or are freed
 * twice.
 */
#include "RuntimeHarness.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

using Handler = std::function<void(TClientThread&, std::unique_ptr<TThreadMessage>)>;

// A worker that hands each message to a handler; by default it answers every
// request with a copy whose addresses are swapped.
class TestWorker final : public TClientThread
{
  public:
    // An empty handler means echoing each message; stopLog, when given, gets the worker's
    // identifier code when the worker is destroyed.
    TestWorker(TQueuedThread* owner, TThreadIdentifier id, Handler handler = {},
               std::vector<int>* stopLog = nullptr)
        : TClientThread(owner, id), handler_(std::move(handler)), stopLog_(stopLog)
    {
    }
    ~TestWorker() override
    {
        // Stopping here, before handler_ and stopLog_ are destroyed, means the worker thread
        // cannot still be using them; the code logged is kind*10+instance, so (5, 0) gives 50.
        Stop();
        if (stopLog_)
            stopLog_->push_back(Identifier().kind * 10 + Identifier().instance);
    }
    // Written on the worker thread and read on the main thread, hence atomic.
    std::atomic<int> handled{0};
    std::atomic<std::thread::id> lastThread;

  protected:
    void ProcessMessage(std::unique_ptr<TThreadMessage> message) override
    {
        ++handled;
        lastThread = std::this_thread::get_id();
        if (handler_) {
            handler_(*this, std::move(message));
            return;
        }
        // Echo: the reply is a copy with sender and receiver swapped, so Forward sends it back to
        // whoever asked.
        std::unique_ptr<TThreadMessage> reply = message->Clone();
        reply->SwapAddresses();
        Forward(std::move(reply));
    }

  private:
    Handler handler_;
    std::vector<int>* stopLog_;
};

// A bare message with only its receiver set.
std::unique_ptr<TThreadMessage> MessageTo(TThreadIdentifier receiver)
{
    auto message = std::make_unique<TThreadMessage>();
    message->receiver = receiver;
    return message;
}

// What the kernel knows of one thread of this process: whether it is asleep,
// how often it gave up the processor of its own accord and how much
// processor time it used.
struct ThreadUse
{
    // These defaults mean "not read"; the tests assert against -1 before using the figures.
    char state = '?';
    long voluntarySwitches = -1;
    double cpuSeconds = -1;
};

// Linux only: state and voluntary switches come from /proc/self/task/<tid>, and CPU time from the
// thread's own CPU clock.
ThreadUse UseOf(pid_t tid, pthread_t thread)
{
    ThreadUse use;
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (stat.open(QIODevice::ReadOnly)) {
        // "tid (name) S ...": the state follows the last closing bracket.
        const QByteArray text = stat.readAll();
        // The last ')' is searched because the thread name inside the brackets may itself contain
        // ')'; for "12 (a)b) S 1", the state 'S' is two characters after the last bracket.
        const qsizetype close = text.lastIndexOf(')');
        // Guards against a truncated line with nothing after the bracket.
        if (close >= 0 && close + 2 < text.size())
            use.state = text[close + 2];
    }
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                use.voluntarySwitches = line.mid(line.indexOf(':') + 1).trimmed().toLong();
    clockid_t clock{};
    timespec now{};
    // Both calls return 0 on success; if either fails, cpuSeconds stays -1.
    if (pthread_getcpuclockid(thread, &clock) == 0 && clock_gettime(clock, &now) == 0)
        use.cpuSeconds = double(now.tv_sec) + now.tv_nsec / 1e9;
    return use;
}

class RouterTest : public ::testing::Test
{
  protected:
    // Messages alive before the test, such as any held by other code, are not counted against it.
    void SetUp() override { baseline_ = TThreadMessage::LiveCount(); }
    void TearDown() override
    {
        EXPECT_EQ(TThreadMessage::LiveCount(), baseline_) << "a message was leaked or freed twice";
    }
    long baseline_ = 0;
};

} // namespace

TEST_F(RouterTest, RequestReachesWorkerAndReplyCallbackRunsOnMainThread)
{
    TestWorker* worker = nullptr;
    // The constructor's callback registers the file worker while the router is being built.
    TThreadManager router([&](TThreadManager& r) {
        auto w = std::make_unique<TestWorker>(&r, TThreadIdentifier(ThreadKind::File));
        worker = w.get();
        r.Register(std::move(w));
    });
    auto endpoint = std::make_unique<TVCLThread>(&router);
    TVCLThread* vcl = endpoint.get();
    ASSERT_TRUE(router.Register(std::move(endpoint)));

    std::thread::id callbackThread;
    TThreadIdentifier replySender;
    std::uint64_t replySequence = 0;
    auto request = std::make_unique<TFileMessage>(TFileMessage::Read);
    // Read before the message is moved into Request.
    const std::uint64_t sequence = request->Sequence();
    vcl->Request(std::move(request), [&](TThreadMessage* reply) {
        callbackThread = std::this_thread::get_id();
        replySender = reply->sender;
        replySequence = reply->Sequence();
    });

    // The callback sets replySequence, so a non-zero value means it has run.
    ASSERT_TRUE(PumpUntil([&] { return replySequence != 0; }));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // The worker handled the request on its own thread, not on the main thread.
    EXPECT_NE(worker->lastThread.load(), std::this_thread::get_id());
    // Because the addresses are swapped, the reply's sender is the worker's identifier, (2, 0) for
    // the file kind.
    EXPECT_EQ(replySender, TThreadIdentifier(2, 0));
    EXPECT_EQ(replySequence, sequence);
    // Waits for the endpoint to empty, so no reply is left when the test's objects go away.
    ASSERT_TRUE(PumpUntil([&] { return vcl->QueueSize() == 0; }));
}

TEST_F(RouterTest, UnregisteredReceiversAndTheRouterItselfDropTheMessage)
{
    TThreadManager router;
    auto endpoint = std::make_unique<TVCLThread>(&router);
    TVCLThread* vcl = endpoint.get();
    router.Register(std::move(endpoint));

    bool called = false;
    for (TThreadIdentifier receiver :
         {TThreadIdentifier(4, 0), TThreadIdentifier(1, 0), TThreadIdentifier(3, 7)}) {
        auto message = MessageTo(receiver);
        vcl->Request(std::move(message), [&](TThreadMessage*) { called = true; });
    }
    ASSERT_TRUE(PumpUntil([&] { return router.QueueSize() == 0; }));
    // Pumps 60 ms more so that a late callback would still be caught.
    PumpUntil([] { return false; }, 60);
    EXPECT_FALSE(called);
    // Dropped messages were also deleted.
    EXPECT_EQ(TThreadMessage::LiveCount(), baseline_);
}

TEST_F(RouterTest, SecondThreadUnderTheSameIdentifierIsRefused)
{
    TThreadManager router;
    auto first = std::make_unique<TestWorker>(&router, TThreadIdentifier(ThreadKind::Port));
    TestWorker* kept = first.get();
    EXPECT_TRUE(router.Register(std::move(first)));
    // Register returns false for a second thread with the same identifier, and the first one stays
    // registered.
    EXPECT_FALSE(router.Register(std::make_unique<TestWorker>(&router, TThreadIdentifier(ThreadKind::Port))));
    EXPECT_EQ(router.Find(TThreadIdentifier(ThreadKind::Port)), kept);
    EXPECT_EQ(router.Registered().size(), 1u);
}

TEST_F(RouterTest, StopAllStopsInRegistryOrderAndDeletesQueuedMessages)
{
    std::vector<int> stopLog;
    std::atomic<int> started{0};
    const long liveBefore = TThreadMessage::LiveCount();
    {
        // The worker of kind 2 holds its first message until it is told to
        // stop, so the other four are still queued when StopAll reaches it.
        Handler block = [&](TClientThread& self, std::unique_ptr<TThreadMessage>) {
            ++started;
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(patience::EventMs);
            // Checks StopRequested every millisecond and gives up after patience::EventMs.
            while (!self.StopRequested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // Registration order is 2, 4, then 5 and 3; the expected destruction order 50, 40, 30, 20
        // is by descending identifier, not by order of registration.
        TThreadManager router([&](TThreadManager& r) {
            r.Register(std::make_unique<TestWorker>(&r, TThreadIdentifier(2, 0), block, &stopLog));
            r.Register(std::make_unique<TestWorker>(&r, TThreadIdentifier(4, 0), Handler{}, &stopLog));
        });
        router.Register(std::make_unique<TestWorker>(&router, TThreadIdentifier(5, 0), Handler{}, &stopLog));
        router.Register(std::make_unique<TestWorker>(&router, TThreadIdentifier(3, 0), Handler{}, &stopLog));

        for (int i = 0; i < 5; ++i)
            router.Post(MessageTo({2, 0}));
        // Worker 2 is inside its first message and the other four are waiting in its queue.
        ASSERT_TRUE(PumpUntil([&] { return started == 1 && router.Find({2, 0})->QueueSize() == 4; }));
        router.StopAll();
        // After StopAll, no thread can be found under that identifier.
        EXPECT_EQ(router.Find({2, 0}), nullptr);
    }
    EXPECT_EQ(stopLog, (std::vector<int>{50, 40, 30, 20}));
    // None of the four queued messages was handled after the stop.
    EXPECT_EQ(started, 1) << "a queued message was handled after the stop";
    // The four queued messages were deleted along with their thread.
    EXPECT_EQ(TThreadMessage::LiveCount(), liveBefore) << "queued messages outlived their thread";
}

TEST_F(RouterTest, ShutdownWhileAWorkerFinishesALongRequestThatForwardsItsReply)
{
    std::atomic<bool> started{false};
    std::atomic<bool> stoppedMeanwhile{false};
    // The request lasts until the shutdown has begun, then its reply goes
    // to a router that is stopping.
    Handler slow = [&](TClientThread& self, std::unique_ptr<TThreadMessage> message) {
        // started tells the main thread that the worker is inside this handler.
        started = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience::EventMs);
        while (!self.StopRequested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // True only if the loop ended because of the stop and not because the deadline passed.
        stoppedMeanwhile = self.StopRequested();
        std::unique_ptr<TThreadMessage> reply = message->Clone();
        reply->SwapAddresses();
        self.Forward(std::move(reply));
    };
    {
        TThreadManager router([&](TThreadManager& r) {
            r.Register(std::make_unique<TestWorker>(&r, TThreadIdentifier(ThreadKind::Port), slow));
        });
        auto endpoint = std::make_unique<TVCLThread>(&router);
        TVCLThread* vcl = endpoint.get();
        router.Register(std::move(endpoint));
        for (int i = 0; i < 3; ++i)
            vcl->Request(MessageTo({4, 0}), [](TThreadMessage*) { FAIL() << "no reply after shutdown"; });
        // The scope closes while the first request is still being handled and two more are queued.
        ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(stoppedMeanwhile) << "the request ended before the shutdown began";
    // The late reply and the queued requests were all freed.
    EXPECT_EQ(TThreadMessage::LiveCount(), baseline_);
}

TEST_F(RouterTest, ThrowingHandlerSeesItsMessageOnceAndTheLoopGoesOn)
{
    std::atomic<int> calls{0};
    std::atomic<int> errors{0};
    Handler throwFirst = [&](TClientThread&, std::unique_ptr<TThreadMessage>) {
        // Only the first call throws.
        if (calls++ == 0)
            throw std::runtime_error("boom");
    };
    TThreadManager router;
    auto worker = std::make_unique<TestWorker>(&router, TThreadIdentifier(ThreadKind::File), throwFirst);
    // The exception's message text reaches the error sink; the sink is set before the worker is
    // registered.
    worker->SetErrorSink([&](const std::string& text) {
        EXPECT_EQ(text, "boom");
        ++errors;
    });
    router.Register(std::move(worker));
    router.Post(MessageTo({2, 0}));
    router.Post(MessageTo({2, 0}));
    // A second call shows the loop kept going after the exception.
    ASSERT_TRUE(PumpUntil([&] { return calls.load() == 2; }));
    // Extra time to show the failed message is not handed over again.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(errors.load(), 1);
}

TEST_F(RouterTest, EndpointHandlesOneReplyPerTickInQueueOrder)
{
    TThreadManager router;
    // The endpoint is never registered; replies are posted straight into its queue.
    TVCLThread endpoint(&router); // no event is pumped here: only the explicit ticks handle replies
    std::vector<int> order;
    for (int i = 1; i <= 2; ++i) {
        auto reply = std::make_unique<TThreadMessage>();
        reply->callback = [&order, i](TThreadMessage*) { order.push_back(i); };
        endpoint.Post(std::move(reply));
    }
    // A reply with no callback: a tick takes it from the queue and nothing runs.
    endpoint.Post(std::make_unique<TThreadMessage>()); // unassigned callback

    // Each TimerTick handles exactly one queued reply: after the first, order is {1} and two
    // replies are still queued.
    endpoint.TimerTick();
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(endpoint.QueueSize(), 2u);
    endpoint.TimerTick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    endpoint.TimerTick();
    EXPECT_EQ(endpoint.QueueSize(), 0u);
    // After the last tick the endpoint is not in the middle of a callback.
    EXPECT_FALSE(endpoint.Handling());
}

TEST_F(RouterTest, CallbackThatPumpsEventsDoesNotSeeTheNextReplyHandled)
{
    TThreadManager router;
    TVCLThread endpoint(&router);
    std::vector<int> order;
    auto first = std::make_unique<TThreadMessage>();
    first->callback = [&](TThreadMessage*) {
        order.push_back(1);
        // Pumping events inside a callback must not start the next reply, so order is 1, 10, 2
        // rather than 1, 2, 10.
        PumpUntil([] { return false; }, 50);
        order.push_back(10);
    };
    auto second = std::make_unique<TThreadMessage>();
    second->callback = [&](TThreadMessage*) { order.push_back(2); };
    endpoint.Post(std::move(first));
    endpoint.Post(std::move(second));
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 10, 2}));
}

TEST_F(RouterTest, ThrowingCallbackIsReportedAndLaterRepliesAreStillHandled)
{
    TThreadManager router;
    TVCLThread endpoint(&router);
    std::vector<std::string> errors;
    // A callback's exception is passed as text to this sink.
    endpoint.SetErrorSink([&](const std::string& text) { errors.push_back(text); });
    bool secondRan = false;
    auto first = std::make_unique<TThreadMessage>();
    first->callback = [](TThreadMessage*) { throw std::runtime_error("callback failed"); };
    auto second = std::make_unique<TThreadMessage>();
    second->callback = [&](TThreadMessage*) { secondRan = true; };
    endpoint.Post(std::move(first));
    endpoint.Post(std::move(second));
    ASSERT_TRUE(PumpUntil([&] { return secondRan; }));
    EXPECT_EQ(errors, (std::vector<std::string>{"callback failed"}));
    // The throw did not leave the endpoint stuck in its handling state.
    EXPECT_FALSE(endpoint.Handling());
}

TEST_F(RouterTest, IdleWorkerSleepsWithoutProcessorTimeAndTakesAPostedMessageAtOnce)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<int> handled{0};
    // tid and self are taken on the worker thread; the main thread reads them only after handled
    // has become 1.
    std::atomic<pid_t> tid{0};
    pthread_t self{};
    // Stores steady_clock ticks, because a time_point cannot be held in a std::atomic.
    std::atomic<Clock::rep> handledAt{0};
    Handler record = [&](TClientThread&, std::unique_ptr<TThreadMessage>) {
        handledAt = Clock::now().time_since_epoch().count();
        if (handled == 0) {
            self = pthread_self();
            tid = gettid();
        }
        ++handled;
    };
    TestWorker* worker = nullptr;
    TThreadManager router([&](TThreadManager& r) {
        auto w = std::make_unique<TestWorker>(&r, TThreadIdentifier(ThreadKind::File), record);
        worker = w.get();
        r.Register(std::move(w));
    });
    worker->Post(MessageTo({2, 0}));
    ASSERT_TRUE(PumpUntil([&] { return handled.load() == 1; }, patience::EventMs));
    // Asleep on its empty queue.
    ASSERT_TRUE(PumpUntil([&] { return UseOf(tid, self).state == 'S'; }, patience::EventMs));

    const ThreadUse before = UseOf(tid, self);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const ThreadUse after = UseOf(tid, self);
    // -1 would mean that reading /proc or the CPU clock failed.
    ASSERT_GE(before.voluntarySwitches, 0);
    ASSERT_GE(before.cpuSeconds, 0);
    // A queue polled every few milliseconds wakes a hundred times in this
    // time; a waiting one not at all.
    EXPECT_LE(after.voluntarySwitches - before.voluntarySwitches, 1) << "the idle worker woke up";
    // Under 0.5 ms of processor time during the 300 ms.
    EXPECT_LT(after.cpuSeconds - before.cpuSeconds, 0.0005) << "the idle worker used processor time";

    const Clock::time_point posted = Clock::now();
    worker->Post(MessageTo({2, 0}));
    ASSERT_TRUE(PumpUntil([&] { return handled.load() == 2; }, patience::EventMs));
    // Rebuilds the time point from the stored ticks; the latency is only recorded as a test
    // property and is not asserted.
    const auto latency = Clock::time_point(Clock::duration(handledAt.load())) - posted;
    RecordProperty("latency_us", int(std::chrono::duration_cast<std::chrono::microseconds>(latency).count()));
}

TEST_F(RouterTest, IdleEndpointArmsNoTimerAndRunsAReplyOnTheNextPassOfTheEventLoop)
{
    TThreadManager router;
    TVCLThread endpoint(&router);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    // The endpoint must have no timer registered while its queue is empty.
    EXPECT_TRUE(dispatcher->registeredTimers(&endpoint).isEmpty()) << "an idle endpoint must not tick";

    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        auto reply = std::make_unique<TThreadMessage>();
        reply->callback = [&ranOn](TThreadMessage*) { ranOn.push_back(std::this_thread::get_id()); };
        // Posted from a different thread than the endpoint's.
        endpoint.Post(std::move(reply));
    });
    worker.join();
    // After the posting thread has finished, the callback still has not run.
    EXPECT_TRUE(ranOn.empty()) << "callbacks run only from the main thread's event loop";
    // A single pass of the event loop is enough to run the reply.
    QCoreApplication::processEvents();
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(endpoint.QueueSize(), 0u);
    // No timer remains once the reply has been handled.
    EXPECT_TRUE(dispatcher->registeredTimers(&endpoint).isEmpty());
}

TEST_F(RouterTest, EndpointNumbersAreTheSmallestFree)
{
    TThreadManager router;
    auto first = std::make_unique<TVCLThread>(&router);
    auto second = std::make_unique<TVCLThread>(&router);
    // Endpoints take kind 3, and the instance is the smallest number not in use, even without
    // registration.
    EXPECT_EQ(first->Identifier(), TThreadIdentifier(3, 0));
    EXPECT_EQ(second->Identifier(), TThreadIdentifier(3, 1));
    first.reset();
    TVCLThread third(&router);
    // Destroying (3, 0) frees that number, so the next endpoint gets it again.
    EXPECT_EQ(third.Identifier(), TThreadIdentifier(3, 0));
}

TEST_F(RouterTest, StrayReplyIsToldApartBySequenceNumber)
{
    TThreadManager router([](TThreadManager& r) {
        r.Register(std::make_unique<TestWorker>(&r, TThreadIdentifier(ThreadKind::File)));
    });
    auto endpoint = std::make_unique<TVCLThread>(&router);
    TVCLThread* vcl = endpoint.get();
    router.Register(std::move(endpoint));

    // A waiter gives up on its first request; the late reply must not be
    // taken as the answer to its second one.
    std::uint64_t waitingFor = 0;
    std::vector<std::uint64_t> accepted;
    // Accepts only the reply whose sequence matches the request being waited for.
    auto handler = [&](TThreadMessage* reply) {
        if (reply->Sequence() == waitingFor)
            accepted.push_back(reply->Sequence());
    };
    auto stale = std::make_unique<TFileMessage>(TFileMessage::Read);
    const std::uint64_t staleSequence = stale->Sequence();
    auto fresh = std::make_unique<TFileMessage>(TFileMessage::Read);
    // Set before either request is sent, so the stale reply cannot arrive before it is known.
    waitingFor = fresh->Sequence();
    vcl->Request(std::move(stale), handler);
    vcl->Request(std::move(fresh), handler);
    ASSERT_TRUE(PumpUntil([&] { return !accepted.empty(); }));
    // Drains both queues, so the stale reply has also reached the handler before the check.
    PumpUntil([&] { return vcl->QueueSize() == 0 && router.QueueSize() == 0; });
    // The echo worker answers both requests, but only the fresh one is accepted.
    EXPECT_EQ(accepted, (std::vector<std::uint64_t>{waitingFor}));
    // Requests made one after the other get different sequence numbers.
    EXPECT_NE(staleSequence, waitingFor);
}
