/*
 * Drives the port thread through the same message router the program builds, and checks each
 * reply. Requests go in through the main-thread endpoint. Its callback stores a clone of every
 * reply in arrival order, and Reply(i) waits for the i-th reply and casts it to the expected type.
 * A pty pair links the port to a fake controller, whose received bytes the tests read back. Tests
 * that need another timing or log destroy the router that SetUp built and call Start again.
 */
#include "LinkTestSupport.h"
#include "WaitPumping.h"
#include "u_ComPort.h"
#include "u_PortMessages.h"
#include "u_PortThread.h"
#include "u_ThreadManager.h"
#include "u_VCLThread.h"
#include "u_XModem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A trace sink that fails inside a transfer, as a failing library call would.
class FailingTrace final : public TLog
{
  public:
    void Write(const std::string& text) override
    {
        // rfind from position 0 can match only at the start, so only lines that begin with "crc :
        // " throw; every other line is dropped.
        if (text.rfind("crc : ", 0) == 0)
            throw std::runtime_error("trace failed");
    }
};

// The router with the port thread and the main-thread endpoint, as the
// program builds them.
class PortThreadTest : public ::testing::Test
{
  protected:
    void SetUp() override { Start(GenerousTiming(), &trace); }

    // The port thread is registered from inside the router's construction callback, and the
    // main-thread endpoint after it; endpoint is a raw pointer into the router and is valid only
    // until the next router.reset().
    void Start(TLinkTiming timing, TLog* log)
    {
        router = std::make_unique<TThreadManager>(
            [&](TThreadManager& m) { m.Register(std::make_unique<TPortThread>(&m, timing, log)); });
        auto vcl = std::make_unique<TVCLThread>(router.get());
        endpoint = vcl.get();
        router->Register(std::move(vcl));
    }

    // Sends a request and collects the replies that come back to it.
    template <class M> void Post(std::unique_ptr<M> request)
    {
        // The callback also records its thread, so tests can check that replies are delivered on
        // the main thread.
        endpoint->Request(std::move(request), [this](TThreadMessage* reply) {
            callbackThreads.push_back(std::this_thread::get_id());
            replies.push_back(reply->Clone());
        });
    }

    template <class M> M* Reply(std::size_t index)
    {
        // Gives nullptr when fewer than index+1 replies arrive within patience::EventMs; the
        // dynamic_cast also gives nullptr when the reply at that index has another type, so one
        // ASSERT_NE checks both arrival and kind.
        if (!WaitPumping([&] { return replies.size() > index; }, patience::EventMs, 1))
            return nullptr;
        return dynamic_cast<M*>(replies[index].get());
    }

    static std::unique_ptr<TOpenPortMessage> OpenRequest(const std::string& name,
                                                         const std::string& settings = "")
    {
        auto request = std::make_unique<TOpenPortMessage>();
        request->SetText(name);
        request->SetSettings(settings);
        return request;
    }

    RecordingLog trace;
    std::unique_ptr<TThreadManager> router;
    TVCLThread* endpoint = nullptr;
    // Indices restart at 0 only when a test clears this; tests that reset the router without
    // clearing it still use 0 and 1, because SetUp's router was never sent a request.
    std::vector<std::unique_ptr<TThreadMessage>> replies;
    std::vector<std::thread::id> callbackThreads;
};

TEST_F(PortThreadTest, OpenFailureThenCloseAndCloseWithoutPort)
{
    Post(OpenRequest("/nonexistent/tty"));
    auto* opened = Reply<TOpenPortMessage>(0);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->GetOpened());
    EXPECT_EQ(opened->GetFailure().kind, TPortOpenFailure::NoDevice) << "the reply says why";
    EXPECT_EQ(opened->GetFailure().device, "/nonexistent/tty");

    Post(std::make_unique<TClosePortMessage>());
    auto* closed = Reply<TClosePortMessage>(1);
    ASSERT_NE(closed, nullptr);
    // A close after a failed open reports empty settings and a closed port.
    EXPECT_EQ(closed->GetSettings(), "");
    EXPECT_FALSE(closed->GetOpened());

    Post(std::make_unique<TClosePortMessage>());
    // Reply(2) is called again on the next line; it returns at once because the reply is already
    // stored.
    ASSERT_NE(Reply<TClosePortMessage>(2), nullptr) << "answered also with no port";
    EXPECT_EQ(Reply<TClosePortMessage>(2)->GetSettings(), "");
    for (std::thread::id id : callbackThreads)
        EXPECT_EQ(id, std::this_thread::get_id()) << "callbacks run on the main thread";
}

TEST_F(PortThreadTest, OpenTerminalCloseBackToBack)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder());
    ASSERT_TRUE(device.Ready());

    TCommConfig stored = TCommConfig::Default();
    stored.SetBaudRate(57600);
    // The open request carries the encoded block with 57600 baud as its settings text.
    Post(OpenRequest(pair.ProgramSide(), EncodeConfigText(stored)));
    auto terminal = std::make_unique<TTerminalProgrammerMessage>();
    terminal->GetLines() = {"1 2 +", ": W ;"};
    Post(std::move(terminal));
    // All three requests are posted before any reply is awaited, so the thread must handle them in
    // order.
    Post(std::make_unique<TClosePortMessage>());

    auto* opened = Reply<TOpenPortMessage>(0);
    auto* transcript = Reply<TTerminalProgrammerMessage>(1);
    auto* closed = Reply<TClosePortMessage>(2);
    ASSERT_TRUE(opened && transcript && closed) << "replies in the order of the requests";
    EXPECT_TRUE(opened->GetOpened());
    EXPECT_FALSE(opened->HasFlag(TThreadMessage::FailedFlag));
    // Each line's echo is followed by CR LF and the "> " prompt, one prompt per line.
    EXPECT_EQ(transcript->GetText(), "1 2 +\r\n> : W ;\r\n> ");
    EXPECT_FALSE(transcript->HasFlag(TThreadMessage::FailedFlag));
    // The close reply carries the settings the port ran with, so equality shows the stored block
    // was applied at open.
    EXPECT_EQ(closed->GetSettings(), EncodeConfigText(stored)) << "the stored settings were applied";
    EXPECT_FALSE(closed->GetOpened());
    device.Stop();
    // On the wire each line ends with a lone CR.
    EXPECT_EQ(device.Received(), "1 2 +\r: W ;\r");
}

TEST_F(PortThreadTest, OpeningAnotherPortClosesTheFirst)
{
    PtyPair first, second;
    ASSERT_TRUE(first.Ready() && second.Ready());
    Post(OpenRequest(first.ProgramSide()));
    // The second open arrives while the first port is still held.
    Post(OpenRequest(second.ProgramSide()));
    ASSERT_NE(Reply<TOpenPortMessage>(1), nullptr);
    EXPECT_TRUE(Reply<TOpenPortMessage>(0)->GetOpened());
    EXPECT_TRUE(Reply<TOpenPortMessage>(1)->GetOpened());
    // Opening a fresh TComPort is the probe: the test expects it to succeed on a released port and
    // fail on a held one.
    TComPort probeFirst(first.ProgramSide()), probeSecond(second.ProgramSide());
    EXPECT_TRUE(probeFirst.Open()) << "the first port was released";
    EXPECT_FALSE(probeSecond.Open()) << "the second port is held";
}

TEST_F(PortThreadTest, SettingsThatDoNotParseAreAnsweredOnce)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    // "0xZZ" does not parse as an encoded block.
    Post(OpenRequest(pair.ProgramSide(), "0xZZ"));
    auto* reply = Reply<TOpenPortMessage>(0);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->HasFlag(TThreadMessage::FailedFlag));
    EXPECT_TRUE(reply->GetOpened()) << "the port stands open with the driver's settings";
    EXPECT_TRUE(trace.Contains("0xZZ"));

    // Replies come in the order of the requests: the next one is the close's.
    Post(std::make_unique<TClosePortMessage>());
    // Had the open been answered twice, index 1 would hold a second open reply and the cast would
    // give nullptr.
    ASSERT_NE(Reply<TClosePortMessage>(1), nullptr) << "the open was answered twice";
    // The expected settings are those a fresh TComPort reads after opening the same pty, that is,
    // the driver's settings left in place by the failed parse.
    EXPECT_EQ(Reply<TClosePortMessage>(1)->GetSettings(), EncodeConfigText([&] {
                  TComPort probe(pair.ProgramSide());
                  probe.Open();
                  return probe.GetConfig();
              }()));
}

// The change-settings request carries the settings chosen in the dialog;
// the reply says what the port runs with afterwards.
TEST_F(PortThreadTest, ChangeSettingsAppliesTheCarriedSettingsAndIsAlwaysAnswered)
{
    auto change = [](const std::string& settings) {
        auto request = std::make_unique<TChangeSettingsMessage>();
        request->SetText("ttyS0");
        request->SetSettings(settings);
        return request;
    };
    TCommConfig wanted = TCommConfig::Default();
    wanted.SetBaudRate(19200);
    Post(change(EncodeConfigText(wanted)));
    // With no port open, the reply keeps the request's text and is flagged as failed.
    auto* unchanged = Reply<TChangeSettingsMessage>(0);
    ASSERT_NE(unchanged, nullptr) << "a request with no open port is answered too";
    EXPECT_EQ(unchanged->GetText(), "ttyS0");
    EXPECT_TRUE(unchanged->HasFlag(TThreadMessage::FailedFlag));

    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    Post(OpenRequest(pair.ProgramSide()));
    auto* opened = Reply<TOpenPortMessage>(1);
    ASSERT_NE(opened, nullptr);
    TCommConfig running;
    ASSERT_TRUE(ParseConfigText(opened->GetSettings(), running))
        << "the open reply carries the port's settings";
    // The running rate must differ from 19200, or the later change would prove nothing.
    EXPECT_NE(running.BaudRate(), 19200u);

    Post(change(EncodeConfigText(wanted)));
    auto* changed = Reply<TChangeSettingsMessage>(2);
    ASSERT_NE(changed, nullptr);
    EXPECT_FALSE(changed->HasFlag(TThreadMessage::FailedFlag));
    TCommConfig block;
    ASSERT_TRUE(ParseConfigText(changed->GetText(), block));
    // Re-encoding the parsed block gives text of the same length, so the reply holds exactly one
    // encoded block.
    EXPECT_EQ(changed->GetText().size(), EncodeConfigText(block).size());
    EXPECT_EQ(block.BaudRate(), 19200u);

    // The first part is a valid hex number and the rest is not, so the whole string must be
    // refused.
    Post(change("0x340xZZ"));
    auto* refused = Reply<TChangeSettingsMessage>(3);
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->HasFlag(TThreadMessage::FailedFlag));
    EXPECT_EQ(refused->GetText(), changed->GetText()) << "settings that do not parse change nothing";
}

TEST_F(PortThreadTest, TransfersOnAClosedPort)
{
    auto terminal = std::make_unique<TTerminalProgrammerMessage>();
    terminal->GetLines() = {"1"};
    Post(std::move(terminal));
    auto xmodem = std::make_unique<TXModemMessage>();
    xmodem->SetText("data");
    Post(std::move(xmodem));
    // The base TPortMessage is posted between two known requests to show it still gets an answer
    // in sequence.
    Post(std::make_unique<TPortMessage>()); // not a request the thread knows

    ASSERT_NE(Reply<TXModemMessage>(1), nullptr);
    EXPECT_EQ(Reply<TTerminalProgrammerMessage>(0)->GetText(), "Can not write into closed port!!!");
    EXPECT_EQ(Reply<TXModemMessage>(1)->GetLog(), std::vector<std::string>{"Can't write into closed port."});
    // Replies come in the order of the requests: the next one answers a
    // request posted after the unknown one.
    Post(std::make_unique<TClosePortMessage>());
    ASSERT_NE(Reply<TClosePortMessage>(2), nullptr) << "the unknown request was answered";
}

// A program as the code generator writes it: CR LF line ends.
std::string ForthProgram(std::size_t minimumSize)
{
    // Whole lines are appended until the length reaches minimumSize, so the result is at least
    // that long and exceeds it by less than one line.
    std::string text;
    for (int i = 0; text.size() < minimumSize; ++i)
        text += ": WORD" + std::to_string(i) + " " + std::to_string(i) + " FLAG? IF " +
                std::to_string(i % 7) + " FLAG! THEN ;\r\n";
    return text;
}

TEST_F(PortThreadTest, XModemTransferToRx)
{
    // This replaces the router that SetUp started.
    router.reset();
    Start(GenerousTiming(), &trace);
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    const std::string received = pair.Folder() + "/program.fth";
    // In rx mode the fake controller writes the received blocks to this file.
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--xmodem", "rx", "--rx-file", received});
    ASSERT_TRUE(device.Ready());

    const std::string data = ForthProgram(33000); // more than 255 blocks: the number wraps
    // At least 33000 bytes in 128-byte blocks is at least 258 blocks, so block numbers pass 255.
    ASSERT_GT(XModemBlockCount(data.size()), 256u);
    Post(OpenRequest(pair.ProgramSide()));
    auto request = std::make_unique<TXModemMessage>();
    request->SetText(data);
    // These lines are typed before the transfer; the check at the end of the test finds them on
    // the wire.
    request->GetPreamble() = {"\r;", "FORGET PRG_START", "STOPALL", ": PRG_START ;"};
    Post(std::move(request));

    auto* reply = Reply<TXModemMessage>(1);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->GetLog(), (std::vector<std::string>{"XModem data sending.", "Programming finished!"}));
    EXPECT_FALSE(reply->HasFlag(TThreadMessage::FailedFlag));

    std::string expected = data;
    // Pads to the next multiple of 128; for a size of 33000, 33000 % 128 = 104, giving 24 bytes of
    // 0x1A. The outer % 128 gives 0 instead of 128 when the size is already a multiple.
    expected.append((128 - data.size() % 128) % 128, '\x1A');
    const std::string file = ReadFileBytes(received);
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "rx received the data plus 0x1A padding";

    device.Stop();
    const std::string wire = device.Received();
    EXPECT_NE(wire.find("\r;\rFORGET PRG_START\rSTOPALL\r: PRG_START ;\rRECEIVE FILE\r"), std::string::npos)
        << "the preamble is typed in terminal mode before the receiver starts";
}

TEST_F(PortThreadTest, XModemFaultyPeers)
{
    TLinkTiming afterBadAck = GenerousTiming();
    afterBadAck.blockAnswerTimeout = std::chrono::milliseconds(300); // nothing follows the bad ACK
    TLinkTiming whilePrinting = GenerousTiming();
    whilePrinting.blockAnswerTimeout = std::chrono::milliseconds(1000); // lines every 20 ms meanwhile
    // Each row gives the controller's options, the expected second log line and the timing the
    // port thread runs with.
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        std::string line;
        TLinkTiming timing;
    } cases[] = {
        {"silent device", {"--silent"}, "Device isn't ready!!!", SilentDeviceTiming()},
        {"always NAK", {"--xmodem", "nak"}, "Xmodem error: Retry limit exceeded", GenerousTiming()},
        {"corrupted ACK",
         {"--xmodem", "badack"},
         "Xmodem error: Timed out waiting for ACK or NAK to block 1",
         afterBadAck},
        {"device that stops answering and keeps printing",
         {"--xmodem", "mute", "--chatter", "status: ready\r\n", "--chatter-every", "20"},
         "Xmodem error: Timed out waiting for ACK or NAK to block 1",
         whilePrinting},
    };
    // Every case gets a fresh router, cleared replies and its own pty, so indices 0 and 1 are this
    // case's open and transfer replies.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        router.reset();
        replies.clear();
        Start(c.timing, &trace);
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        FakeController device(pair.DeviceSide(), pair.Folder(), c.options);
        ASSERT_TRUE(device.Ready());
        Post(OpenRequest(pair.ProgramSide()));
        auto request = std::make_unique<TXModemMessage>();
        request->SetText(ForthProgram(300));
        Post(std::move(request));
        auto* reply = Reply<TXModemMessage>(1);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->GetLog(), (std::vector<std::string>{"XModem data sending.", c.line}));
        EXPECT_TRUE(reply->HasFlag(TThreadMessage::FailedFlag));
    }
}

TEST_F(PortThreadTest, FailureInsideTheTransferReachesTheReply)
{
    FailingTrace failing;
    router.reset();
    // The trace sink now throws partway through the transfer.
    Start(GenerousTiming(), &failing);
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--xmodem", "ack"});
    ASSERT_TRUE(device.Ready());
    Post(OpenRequest(pair.ProgramSide()));
    auto request = std::make_unique<TXModemMessage>();
    request->SetText("DATA");
    Post(std::move(request));
    auto* reply = Reply<TXModemMessage>(1);
    ASSERT_NE(reply, nullptr);
    // The failure text is appended to the request's data and is also the last log line.
    EXPECT_EQ(reply->GetText(), "DATAUnknown error in XModem programmer!");
    EXPECT_EQ(reply->GetLog(),
              (std::vector<std::string>{"XModem data sending.", "Unknown error in XModem programmer!"}));
    EXPECT_TRUE(reply->HasFlag(TThreadMessage::FailedFlag));
}

TEST_F(PortThreadTest, ShutdownEndsARunningTransferAtItsNextWait)
{
    // The answer to a block is awaited longer than a test waits for anything.
    router.reset();
    replies.clear();
    Start(GenerousTiming(), &trace);
    PtyPair pair;
    ASSERT_TRUE(pair.Ready());
    FakeController device(pair.DeviceSide(), pair.Folder(), {"--xmodem", "mute"});
    ASSERT_TRUE(device.Ready());
    Post(OpenRequest(pair.ProgramSide()));
    ASSERT_NE(Reply<TOpenPortMessage>(0), nullptr);
    auto request = std::make_unique<TXModemMessage>();
    // 1000 bytes takes several blocks, so the first block's answer is awaited while more data
    // remains.
    request->SetText(ForthProgram(1000));
    Post(std::move(request));

    // Wait until the first block is out and the sender waits for its answer.
    ASSERT_TRUE(WaitPumping([&] { return device.Received().find("RECEIVE FILE\r\x01") != std::string::npos; },
                            patience::EventMs, 1));

    // Destroying the router ends the port thread in the middle of its wait for the block answer.
    const auto start = Clock::now();
    router.reset();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(elapsed, patience::EventMs / 2) << "the shutdown does not wait out the answer time-out";
    TComPort probe(pair.ProgramSide());
    // The probe opens only if the port thread released the port before router.reset() returned.
    EXPECT_TRUE(probe.Open()) << "the port was closed after the thread ended";
}

} // namespace
