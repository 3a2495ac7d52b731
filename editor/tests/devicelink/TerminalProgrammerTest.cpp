#include "LinkTestSupport.h"
#include "u_ComPort.h"
#include "u_TerminalProgrammer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class TerminalTest : public ::testing::Test
{
  protected:
    // Starts the fake controller with the given options and opens the port.
    void Connect(std::vector<std::string> options = {})
    {
        ASSERT_TRUE(pair.Ready());
        device = std::make_unique<FakeController>(pair.DeviceSide(), pair.Folder(), std::move(options));
        ASSERT_TRUE(device->Ready());
        ASSERT_TRUE(port.Open());
    }
    // What the device got, once it has stopped.
    std::string Received()
    {
        device->Stop();
        return device->Received();
    }

    PtyPair pair;
    TComPort port{pair.ProgramSide()};
    std::unique_ptr<FakeController> device;
    RecordingLog trace;
};

// A pty pair of its own with the fake controller on its far end, for one
// row of a table.
struct OwnLink
{
    explicit OwnLink(const std::vector<std::string>& options)
        : fake(pair.DeviceSide(), pair.Folder(), options)
    {
    }
    // Whether the pair and the controller are there and the port opened.
    bool Open() { return pair.Ready() && fake.Ready() && link.Open(); }

    PtyPair pair;
    FakeController fake;
    TComPort link{pair.ProgramSide()};
};

TEST_F(TerminalTest, ClosedPortGivesTheClosedTextAndSendsNothing)
{
    Connect();
    port.Close();
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    EXPECT_EQ(programmer.Program({"1 2 +"}), "Can not write into closed port!!!");
    EXPECT_EQ(programmer.StoppedLine(), 1);
    EXPECT_EQ(programmer.StopReason(), TTerminalStop::PortClosed);
    EXPECT_EQ(Received(), "");

    TTerminalProgrammer none(nullptr, GenerousTiming(), &trace);
    EXPECT_EQ(none.Program({"1"}), "Can not write into closed port!!!");
}

TEST_F(TerminalTest, LinesAreTypedWithEchoAndPromptInTheTranscript)
{
    Connect({"--reply", " ok\\r\\n"});
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    const std::string transcript = programmer.Program({"L1", "", "L3"});
    EXPECT_TRUE(programmer.Completed());
    EXPECT_EQ(programmer.StoppedLine(), 0);
    EXPECT_EQ(programmer.StopReason(), TTerminalStop::None);
    EXPECT_EQ(transcript, "L1\r\n ok\r\n> \r\n ok\r\n> L3\r\n ok\r\n> ");
    EXPECT_EQ(Received(), "L1\r\rL3\r");
    EXPECT_TRUE(trace.Contains("Command : L1\r"));
}

// The device prompts once per line, so each wait for a second prompt inside
// the definition runs out; which lines wait so is shown by
// TerminalDefinitions.
TEST_F(TerminalTest, ProgramWithAWordDefinition)
{
    Connect();
    const TLinkTiming timing = GenerousTiming();
    const auto start = Clock::now();
    TTerminalProgrammer programmer(&port, timing, &trace);
    const std::string transcript =
        programmer.Program({"FORGET PRG_START", ": W", "1 2 +", ";", ": X 1 ;", "W"});
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();

    EXPECT_TRUE(programmer.Completed()) << "waits inside a definition never stop the transfer";
    EXPECT_FALSE(programmer.InsideDefinition());
    EXPECT_EQ(transcript, "FORGET PRG_START\r\n> : W\r\n> 1 2 +\r\n> ;\r\n> : X 1 ;\r\n> W\r\n> ");
    EXPECT_EQ(Received(), "FORGET PRG_START\r: W\r1 2 +\r;\r: X 1 ;\rW\r");
    // ": W" and "1 2 +" each wait out the definition time-out for a second
    // prompt that never comes; the other lines end at their prompt, long
    // before the prompt time-out.
    EXPECT_GE(elapsed, 2 * timing.definitionTimeout.count());
    EXPECT_LT(elapsed, timing.promptTimeout.count()) << "a line waited out the prompt time-out";
}

// How often the calling thread has given up the processor to wait so far.
long VoluntaryWaits()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Each wait of the link on a device that sends nothing, given a duration.
struct LinkWait
{
    const char* name;
    std::function<void(TComPort&, std::chrono::milliseconds)> wait;
};

const LinkWait linkWaits[] = {
    {"read",
     [](TComPort& port, std::chrono::milliseconds d) {
         char b[4];
         port.Read(b, 4, int(d.count()));
     }},
    {"read of what arrives",
     [](TComPort& port, std::chrono::milliseconds d) {
         char b[4];
         port.ReadAvailable(b, 4, int(d.count()));
     }},
    {"prompt",
     [](TComPort& port, std::chrono::milliseconds d) {
         std::string transcript;
         TTerminalProgrammer(&port).WaitPrompt("> ", int(d.count()), transcript);
     }},
    {"pause", [](TComPort& port, std::chrono::milliseconds d) { TTerminalProgrammer(&port).Pause(d); }},
};

// The waits sleep on the line until something arrives or their deadline
// passes: a silent device costs a wait one wake-up, however long it lasts,
// where looking every few milliseconds costs one per look.
TEST_F(TerminalTest, WaitsOnASilentLineSleepUntilTheirDeadline)
{
    Connect({"--silent"});
    TStopSignal stop;
    port.SetStopSignal(&stop);
    const std::chrono::milliseconds duration(600);
    for (const LinkWait& w : linkWaits) {
        const long before = VoluntaryWaits();
        const auto start = Clock::now();
        w.wait(port, duration);
        const long wakeUps = VoluntaryWaits() - before;
        EXPECT_GE(Clock::now() - start, duration) << w.name << ": the wait lasts until its deadline";
        // A look every 20 ms would give 30.
        EXPECT_LE(wakeUps, 5) << w.name;
    }
}

// Whether the thread is asleep in poll now, as the kernel tells: the system
// call it is blocked in ("running" while it runs).
bool AsleepInPoll(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    file >> number;
    return number == SYS_poll || number == SYS_ppoll;
}

// A stop request wakes every wait at once, also one that sleeps already: it
// is raised only once the wait sleeps in poll.
TEST_F(TerminalTest, StopSignalEndsEveryWait)
{
    Connect({"--silent"});
    const pid_t waiter = ::gettid();
    for (const LinkWait& w : linkWaits) {
        TStopSignal stop;
        port.SetStopSignal(&stop);
        bool asleep = false;
        std::thread stopper([&] {
            asleep = PollUntil([&] { return AsleepInPoll(waiter); });
            stop.Raise();
        });
        const auto start = Clock::now();
        w.wait(port, std::chrono::milliseconds(patience::EventMs));
        stopper.join();
        EXPECT_TRUE(asleep) << w.name << ": the wait never slept";
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(patience::EventMs / 2)) << w.name;
    }
    port.SetStopSignal(nullptr);
}

// A stop request (the program closing) ends the transfer at the line it was
// waiting on, and says so.
TEST_F(TerminalTest, AStopRequestEndsTheTransferAtItsLine)
{
    Connect({"--no-reply"});
    TStopSignal stop;
    port.SetStopSignal(&stop);
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    std::future<std::string> transcript = std::async(std::launch::async, [&] {
        return programmer.Program({"A", "B"});
    });
    ASSERT_TRUE(WaitForReceived(*device, [](const std::string& wire) { return wire == "A\r"; }));
    stop.Raise();
    ASSERT_EQ(transcript.wait_for(std::chrono::milliseconds(patience::EventMs)), std::future_status::ready);
    transcript.get();
    EXPECT_FALSE(programmer.Completed());
    EXPECT_EQ(programmer.StoppedLine(), 1);
    EXPECT_EQ(programmer.StopReason(), TTerminalStop::Stopped);
    port.SetStopSignal(nullptr);
}

// An echo that differs from the character sent stops the transfer at that
// character, whether the device echoed it wrong or the line changed the byte
// on its way (the device then takes and echoes the changed byte): nothing is
// sent after it, and the stop names the character and what came back. A
// carriage return inside a line is answered like a line's end, so it is no
// difference.
TEST_F(TerminalTest, ADifferentEchoStopsTheTransferAtItsCharacter)
{
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> lines;
        std::string transcript;
        std::string received;
        int line; // 0: every line went through
        char sent = 0;
        std::string echo;
    } cases[] = {
        {"echoed wrong in line 1", {"--wrong-echo", "B"}, {"ABC", "D"}, "A#", "AB", 1, 'B', "#"},
        // Bytes A B CR C D: the fifth becomes "E".
        {"flipped in line 2", {"--flip-every", "5"}, {"AB", "CD", "EF"}, "AB\r\n> CE", "AB\rCE", 2, 'D', "E"},
        // The third byte, a carriage return, becomes a form feed, which the
        // device echoes alone: the wait for the rest of CR LF ends there.
        {"a line's end flipped", {"--flip-every", "3"}, {"AB", "CD"}, "AB\x0C", "AB\x0C", 1, '\r', "\x0C"},
        {"a clean line with a carriage return inside",
         {},
         {"\r;", "A"},
         "\r\n> ;\r\n> A\r\n> ",
         "\r;\rA\r",
         0,
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnLink own(c.options);
        ASSERT_TRUE(own.Open());
        TTerminalProgrammer programmer(&own.link, GenerousTiming(), &trace);
        const auto start = Clock::now();
        EXPECT_EQ(programmer.Program(c.lines), c.transcript);
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(patience::EventMs / 2))
            << "a wrong byte ends the wait for the echo at once";
        EXPECT_EQ(programmer.Completed(), c.line == 0);
        const TTerminalStopAt& stop = programmer.Stop();
        EXPECT_EQ(stop.line, c.line);
        EXPECT_EQ(stop.lines, int(c.lines.size()));
        if (c.line > 0) {
            EXPECT_EQ(stop.reason, TTerminalStop::WrongEcho);
            EXPECT_EQ(stop.text, c.lines[std::size_t(c.line - 1)]);
            EXPECT_EQ(stop.sent, c.sent);
            EXPECT_EQ(stop.echo, c.echo);
        } else {
            EXPECT_EQ(stop.reason, TTerminalStop::None);
        }
        own.fake.Stop();
        EXPECT_EQ(own.fake.Received(), c.received) << "nothing after the character whose echo differed";
    }
}

// A device that falls silent: the first character without an echo stops the
// transfer at its line, and nothing follows it.
TEST_F(TerminalTest, MissingEchoStopsTheTransfer)
{
    Connect({"--echo-limit", "7"}); // "AB\rCD\r" and "E" of the third line
    TLinkTiming timing = GenerousTiming();
    timing.echoTimeout = std::chrono::milliseconds(patience::SilenceMs); // runs out only after the cut
    TTerminalProgrammer programmer(&port, timing, &trace);
    EXPECT_EQ(programmer.Program({"AB", "CD", "EFGH", "NEVER"}), "AB\r\n> CD\r\n> E");
    EXPECT_FALSE(programmer.Completed());
    EXPECT_EQ(programmer.StoppedLine(), 3);
    EXPECT_EQ(programmer.StopReason(), TTerminalStop::NoEcho);
    EXPECT_EQ(Received(), "AB\rCD\rEF") << "nothing after the character without echo";
}

TEST_F(TerminalTest, PromptTimeOutPaths)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        std::string transcript;
        bool completed;
        std::string received;
        TTerminalStop stop;
    };
    const Case cases[] = {
        // Text without the prompt: the full wait, then the next line.
        {"no prompt",
         {"--prompt", "", "--reply", "?\\r\\n"},
         "A\r\n?\r\nB\r\n?\r\n",
         true,
         "A\rB\r",
         TTerminalStop::None},
        // An echo followed by silence: stop after the wait.
        {"silent after echo", {"--no-reply"}, "A\r\n", false, "A\r", TTerminalStop::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnLink own(c.options);
        ASSERT_TRUE(own.Open());
        // The echoes come; the prompt never does, so its wait alone is short.
        TLinkTiming timing = GenerousTiming();
        timing.promptTimeout = std::chrono::milliseconds(400);
        TTerminalProgrammer programmer(&own.link, timing, &trace);
        const auto start = Clock::now();
        EXPECT_EQ(programmer.Program({"A", "B"}), c.transcript);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(programmer.Completed(), c.completed);
        EXPECT_EQ(programmer.StopReason(), c.stop);
        EXPECT_EQ(programmer.StoppedLine(), c.completed ? 0 : 1);
        EXPECT_GE(elapsed, timing.promptTimeout.count());
        own.fake.Stop();
        EXPECT_EQ(own.fake.Received(), c.received);
    }
}

const std::string Lost =
    "The connection to the device was lost: the line was hung up or the device was unplugged.";

// A line that hangs up while the programmer waits for the prompt ends the
// wait at once.
TEST_F(TerminalTest, HangUpEndsTheWaitForThePrompt)
{
    Connect({"--no-reply"});
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    std::string transcript;
    ASSERT_TRUE(programmer.SendLine("A\r", transcript)); // its echoes are in
    std::future<bool> prompted = std::async(
        std::launch::async, [&] { return programmer.WaitPrompt("> ", patience::EventMs, transcript); });
    const auto start = Clock::now();
    pair.HangUp();
    ASSERT_EQ(prompted.wait_for(std::chrono::milliseconds(3 * patience::EventMs / 2)),
              std::future_status::ready);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              patience::EventMs / 2)
        << "not the prompt time-out";
    EXPECT_FALSE(prompted.get()) << "nothing came";
    EXPECT_TRUE(port.LineLost());
    EXPECT_EQ(transcript, "A\r\n");
}

// A transfer whose line hangs up in the middle ends at once, and its
// transcript says why it broke off. The hang-up finds the programmer waiting
// for the echo of the line's end or for the prompt after it.
TEST_F(TerminalTest, TranscriptOfATransferWhoseLineHangsUpSaysWhy)
{
    Connect({"--no-reply"});
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    std::future<std::string> transcript = std::async(std::launch::async, [&] {
        return programmer.Program({"A", "B"});
    });
    ASSERT_TRUE(WaitForReceived(*device, [](const std::string& wire) { return wire == "A\r"; }));
    const auto start = Clock::now();
    pair.HangUp();
    ASSERT_EQ(transcript.wait_for(std::chrono::milliseconds(3 * patience::EventMs / 2)),
              std::future_status::ready);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              patience::EventMs / 2)
        << "not a time-out";
    const std::string text = transcript.get();
    EXPECT_TRUE(text == "A\r\n\r\n" + Lost || text == "A\r\n" + Lost) << text;
    EXPECT_FALSE(programmer.Completed());
    EXPECT_EQ(programmer.StoppedLine(), 1);
    EXPECT_EQ(programmer.StopReason(), TTerminalStop::LineLost);
}

TEST_F(TerminalTest, PromptInFragmentsAndAnyCase)
{
    Connect({"--split", "--prompt", "(ok)\\r\\n> "});
    TTerminalProgrammer programmer(&port, GenerousTiming(), &trace);
    std::string transcript;
    ASSERT_TRUE(programmer.SendLine("\r", transcript));
    EXPECT_EQ(transcript, "\r\n");
    const auto start = Clock::now();
    EXPECT_TRUE(programmer.WaitPrompt("(OK)\r\n> ", patience::EventMs, transcript));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              patience::EventMs / 2)
        << "the wait ends at the pattern, compared without case";
    EXPECT_EQ(transcript, "\r\n(ok)\r\n> ");
}

TEST(TerminalDefinitions, FlagFollowsColonAndSemicolon)
{
    TComPort closed("/nonexistent");
    TLinkTiming timing;
    timing.promptTimeout = timing.definitionTimeout = std::chrono::milliseconds(0);
    const struct
    {
        std::vector<std::string> lines;
        bool inside;
    } cases[] = {
        {{": W"}, true},
        {{": W", "1 2 +"}, true},
        {{": W", "1 2 +", ";"}, false},
        {{": X 1 ;"}, false},
        {{": W", ": V"}, true},
        {{"  : W  \r"}, true},
        {{": W", "DUP ;  \r"}, false},
    };
    for (const auto& c : cases) {
        TTerminalProgrammer programmer(&closed, timing);
        std::string transcript;
        bool goesOn = false;
        for (const std::string& line : c.lines)
            goesOn = programmer.WaitReply(line, transcript);
        EXPECT_EQ(programmer.InsideDefinition(), c.inside) << c.lines.back();
        // No prompt comes from a closed port, and only the wait inside a
        // definition goes on without one: the last line waited as the flag
        // after it says (";" ends the definition before its wait).
        EXPECT_EQ(goesOn, c.inside) << c.lines.back();
    }
}

TEST(TerminalText, TrimAndSuffix)
{
    EXPECT_EQ(TrimLine(" \t: W 1 ;\r\n"), ": W 1 ;");
    EXPECT_EQ(TrimLine("\r"), "");
    EXPECT_TRUE(EndsWithNoCase("x (ok)\r\n> ", "(OK)\r\n> "));
    EXPECT_FALSE(EndsWithNoCase("> x", "> "));
    EXPECT_FALSE(EndsWithNoCase(">", "> "));
}

} // namespace
