#include "LinkTestSupport.h"
#include "u_ComPort.h"
#include "u_XModem.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

const std::string Finished = "Programming finished!";
const std::string Sending = "XModem data sending.";
const std::string NoEnd = "Xmodem error: No ACK or EOT";
const std::string Lost =
    "The connection to the device was lost: the line was hung up or the device was unplugged.";
const std::string BlockTimedOut = "Xmodem error: Timed out waiting for ACK or NAK to block ";
const std::string EndTimedOut = "Xmodem error: Timed out waiting for ACK to the end of transmission";

TEST(XModemCrc, KnownValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(XModemCrc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
    const std::vector<std::uint8_t> zeros(128, 0x00);
    EXPECT_EQ(XModemCrc(zeros.data(), zeros.size()), 0x0000);
    // A bit-by-bit reference: the CRC is the remainder of the message times
    // x^16 divided by x^16 + x^12 + x^5 + 1.
    const std::vector<std::uint8_t> fill(128, 0x1A);
    std::uint32_t remainder = 0;
    for (std::size_t i = 0; i < fill.size() + 2; ++i) {
        const std::uint8_t byte = i < fill.size() ? fill[i] : 0;
        for (int bit = 7; bit >= 0; --bit) {
            remainder = (remainder << 1) | ((byte >> bit) & 1u);
            if (remainder & 0x10000)
                remainder ^= 0x11021;
        }
    }
    EXPECT_EQ(XModemCrc(fill.data(), fill.size()), remainder);
}

TEST(XModemBlock, EveryByteOfABlock)
{
    const std::string text = "1 2 + .\r\n";
    const TXModemBlock block = XModemBlock(text, 0);
    EXPECT_EQ(block[0], 0x01);
    EXPECT_EQ(block[1], 1);
    EXPECT_EQ(block[2], 254);
    EXPECT_EQ(std::string(block.begin() + 3, block.begin() + 3 + long(text.size())), text);
    for (std::size_t i = 3 + text.size(); i < 131; ++i)
        ASSERT_EQ(block[i], 0x1A) << i;
    const std::uint16_t crc = XModemCrc(block.data() + 3, 128);
    EXPECT_EQ(block[131], crc >> 8);
    EXPECT_EQ(block[132], crc & 0xFF);
}

TEST(XModemBlock, ChunkingAndNumbering)
{
    const struct
    {
        std::size_t length;
        std::size_t blocks;
        std::size_t lastNumber; // number of the last block
        std::size_t lastData;   // text bytes in the last block
    } cases[] = {
        {0, 0, 0, 0},           {1, 1, 1, 1},       {128, 1, 1, 128},   {129, 2, 2, 1},
        {32640, 255, 255, 128}, {32641, 256, 0, 1}, {32769, 257, 1, 1},
    };
    for (const auto& c : cases) {
        std::string text(c.length, '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = char('A' + (i / 128) % 26); // each chunk recognisable
        ASSERT_EQ(XModemBlockCount(c.length), c.blocks) << c.length;
        if (c.blocks == 0)
            continue;
        const TXModemBlock last = XModemBlock(text, c.blocks - 1);
        EXPECT_EQ(last[1], c.lastNumber) << c.length;
        EXPECT_EQ(last[2], 255 - c.lastNumber) << c.length;
        EXPECT_EQ(last[3], std::uint8_t(text[(c.blocks - 1) * 128])) << "the block carries its own chunk";
        const std::size_t fill = 128 - c.lastData;
        for (std::size_t i = 0; i < 128; ++i)
            ASSERT_EQ(last[3 + i] == 0x1A, i >= 128 - fill) << c.length << " byte " << i;
    }
}

// A TXModem on a pty pair against the fake controller.
struct Session
{
    // withRx: the controller hands the transfer to lrzsz rx, which stores
    // the file at RxFile().
    explicit Session(std::vector<std::string> options, TLinkTiming linkTiming = GenerousTiming(),
                     bool withRx = false)
        : timing(linkTiming)
    {
        EXPECT_TRUE(pair.Ready());
        if (withRx)
            options.insert(options.end(), {"--xmodem", "rx", "--rx-file", RxFile()});
        device = std::make_unique<FakeController>(pair.DeviceSide(), pair.Folder(), std::move(options));
        EXPECT_TRUE(device->Ready());
        EXPECT_TRUE(port.Open());
    }
    std::vector<std::string> Send(const std::string& text, std::vector<std::string> preamble = {})
    {
        TXModem sender(&port, timing, &trace);
        std::vector<std::string> log;
        sender.SetLog(&log);
        sender.SetPreamble(&preamble);
        result = sender.Send(text);
        begun = sender.ProgramBegun();
        typingStop = sender.TypingStop();
        return log;
    }
    // Everything the device received after the receiver was started.
    std::string FileBytes()
    {
        device->Stop();
        const std::string all = device->Received();
        const std::size_t at = all.find("RECEIVE FILE\r");
        return at == std::string::npos ? std::string() : all.substr(at + 13);
    }
    std::string RxFile() const { return pair.Folder() + "/received.bin"; }

    TLinkTiming timing;
    PtyPair pair;
    TComPort port{pair.ProgramSide()};
    std::unique_ptr<FakeController> device;
    RecordingLog trace;
    int result = -1;
    bool begun = false;
    TTerminalStopAt typingStop;
};

std::string Blocks(const std::string& text, std::size_t k, int times)
{
    const TXModemBlock block = XModemBlock(text, k);
    std::string bytes;
    for (int i = 0; i < times; ++i)
        bytes.append(block.begin(), block.end());
    return bytes;
}

TEST(XModemSender, ClosedPortGivesOneLine)
{
    TComPort closed("/nonexistent");
    TXModem sender(&closed, GenerousTiming());
    std::vector<std::string> log;
    sender.SetLog(&log);
    sender.Send("data");
    EXPECT_EQ(log, std::vector<std::string>{"Can't write into closed port."});
    EXPECT_FALSE(sender.ProgramBegun());
}

TEST(XModemSender, SilentDeviceIsNotReadyAndGetsOnlyCarriageReturns)
{
    Session s({"--silent"}, SilentDeviceTiming());
    EXPECT_EQ(s.Send("data"), (std::vector<std::string>{Sending, "Device isn't ready!!!"}));
    EXPECT_FALSE(s.begun) << "only carriage returns went: the controller's program is untouched";
    s.device->Stop();
    EXPECT_EQ(s.device->Received(), std::string(11, '\r'));
}

TEST(XModemSender, AnyAnswerToTheWakeUpCountsAsReady)
{
    Session s({"--prompt", "?", "--xmodem", "ack"});
    EXPECT_EQ(s.Send("x"), (std::vector<std::string>{Sending, Finished}));
}

TEST(XModemSender, BlocksAndEndOnTheWire)
{
    const std::string text(129, 'z');
    Session s({"--xmodem", "ack", "--noise", "xy"});
    EXPECT_EQ(s.Send(text, {"\r;", "STOPALL"}), (std::vector<std::string>{Sending, Finished}))
        << "noise before an ACK is skipped";
    EXPECT_EQ(s.result, TXModem::Finished);
    EXPECT_EQ(s.FileBytes(), Blocks(text, 0, 1) + Blocks(text, 1, 1) + "\x04");
    const std::string all = s.device->Received();
    EXPECT_NE(all.find("\r;\rSTOPALL\rRECEIVE FILE\r"), std::string::npos)
        << "preamble typed before the command";
    EXPECT_TRUE(s.trace.Contains("crc : "));
}

// Start requests that queued up before block 1 went out ask for nothing
// more: block 1 goes once, while a cancel behind them still counts.
TEST(XModemSender, StartRequestsThatQueuedUpAskForBlockOneOnce)
{
    const std::string text(100, 'q');
    {
        Session s({"--xmodem", "ack", "--extra-c", "3"});
        EXPECT_EQ(s.Send(text), (std::vector<std::string>{Sending, Finished}));
        EXPECT_EQ(s.FileBytes(), Blocks(text, 0, 1) + "\x04");
    }
    {
        Session s({"--xmodem", "cancel", "--extra-c", "2"});
        EXPECT_EQ(s.Send(text), (std::vector<std::string>{
                                    Sending, "Xmodem error: Transferring stopped by remote system."}));
    }
}

TEST(XModemSender, EmptyTextSendsOnlyTheEnd)
{
    Session s({"--xmodem", "ack"});
    EXPECT_EQ(s.Send(""), (std::vector<std::string>{Sending, Finished}));
    EXPECT_EQ(s.FileBytes(), "\x04");
}

TEST(XModemSender, RetriesUpToElevenSends)
{
    const std::string text = "1 2 +";
    {
        Session s({"--xmodem", "ack", "--naks", "10"});
        EXPECT_EQ(s.Send(text), (std::vector<std::string>{Sending, Finished}));
        EXPECT_EQ(s.FileBytes(), Blocks(text, 0, 11) + "\x04");
    }
    {
        Session s({"--xmodem", "ack", "--naks", "11"});
        EXPECT_EQ(s.Send(text), (std::vector<std::string>{Sending, "Xmodem error: Retry limit exceeded"}));
        EXPECT_EQ(s.result, TXModem::Aborted);
        EXPECT_EQ(s.FileBytes(), Blocks(text, 0, 11)) << "no EOT after a failure";
    }
}

TEST(XModemSender, FailureLines)
{
    using ms = std::chrono::milliseconds;
    // The wait that runs out, where the device has fallen silent, is short;
    // every wait for an answer that comes is long.
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        std::string line;
        int result;
        ms TLinkTiming::*silentWait = nullptr;
    } cases[] = {
        {"no C",
         {"--xmodem", "silent"},
         "Xmodem error: Spurious char or no C in 10 seconds",
         TXModem::NoStart,
         &TLinkTiming::startTimeout},
        {"noise uses up the C reads",
         {"--xmodem", "ack", "--noise-before-c", "10"},
         "Xmodem error: Spurious char or no C in 10 seconds",
         TXModem::NoStart},
        {"nine noise bytes leave the C its read",
         {"--xmodem", "ack", "--noise-before-c", "9"},
         Finished,
         TXModem::Finished},
        {"cancel",
         {"--xmodem", "cancel"},
         "Xmodem error: Transferring stopped by remote system.",
         TXModem::Aborted},
        {"silence after a block",
         {"--xmodem", "mute"},
         BlockTimedOut + "1",
         TXModem::NoBlockAnswer,
         &TLinkTiming::blockAnswerTimeout},
        {"corrupted ACK",
         {"--xmodem", "badack"},
         BlockTimedOut + "1",
         TXModem::NoBlockAnswer,
         &TLinkTiming::blockAnswerTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLinkTiming timing = GenerousTiming();
        if (c.silentWait)
            timing.*c.silentWait = ms(100);
        Session s(c.options, timing);
        EXPECT_EQ(s.Send("x"), (std::vector<std::string>{Sending, c.line}));
        EXPECT_EQ(s.result, c.result);
        EXPECT_TRUE(s.begun) << "the device answered and the preamble went";
    }
}

// A preamble line or "RECEIVE FILE" whose echo differs stops the transfer
// there, before the receiver is started or the file goes, and says where
// and why. The wake-up takes two carriage returns.
TEST(XModemSender, ADifferentEchoWhileTypingStopsBeforeTheFile)
{
    const struct
    {
        const char* name;
        std::vector<std::string> preamble;
        std::string flipByte;
        int line, lines;
        std::string text;
        char sent;
        std::string echo;
        std::string wire;
    } cases[] = {
        // Wake-up, "\r;\r", then the "S" of STOPALL becomes "R".
        {"a preamble line", {"\r;", "STOPALL", "GO"}, "6", 2, 4, "STOPALL", 'S', "R", "\r\r\r;\rR"},
        // Wake-up, "\r;\r", then the "R" of RECEIVE FILE becomes "S".
        {"RECEIVE FILE", {"\r;"}, "6", 2, 2, "RECEIVE FILE", 'R', "S", "\r\r\r;\rS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--xmodem", "ack", "--flip-byte", c.flipByte});
        EXPECT_EQ(s.Send("data", c.preamble), std::vector<std::string>{Sending});
        EXPECT_EQ(s.result, TXModem::TypingStopped);
        EXPECT_TRUE(s.begun);
        EXPECT_EQ(s.typingStop.reason, TTerminalStop::WrongEcho);
        EXPECT_EQ(s.typingStop.line, c.line);
        EXPECT_EQ(s.typingStop.lines, c.lines);
        EXPECT_EQ(s.typingStop.text, c.text);
        EXPECT_EQ(s.typingStop.sent, c.sent);
        EXPECT_EQ(s.typingStop.echo, c.echo);
        s.device->Stop();
        EXPECT_EQ(s.device->Received(), c.wire) << "nothing after the character whose echo differed";
    }
}

// The end of transmission is answered the way receivers do: late, or with
// a NAK that asks for a second EOT.
TEST(XModemSender, EndOfTransmission)
{
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        std::string line;
        int result;
        int eots;            // EOT bytes on the wire
        bool silent = false; // no answer to EOT ever comes
    } cases[] = {
        {"ACK", {"--eot-answer", "ack"}, Finished, TXModem::Finished, 1},
        {"ACK after 1.5 s", {"--eot-answer", "ack", "--eot-delay", "1500"}, Finished, TXModem::Finished, 1},
        {"NAK, then ACK to the second EOT", {"--eot-answer", "nakack"}, Finished, TXModem::Finished, 2},
        {"NAK to every EOT", {"--eot-answer", "nak"}, NoEnd, TXModem::NoEndAnswer, 11},
        {"CAN", {"--eot-answer", "cancel"}, NoEnd, TXModem::NoEndAnswer, 1},
        {"no answer", {"--eot-answer", "silent"}, EndTimedOut, TXModem::NoEndAnswer, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--xmodem", "ack"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        // Answers are awaited as long as a test waits for anything; only the
        // end that is never answered has a short wait.
        TLinkTiming timing = GenerousTiming();
        if (c.silent)
            timing.endAnswerTimeout = std::chrono::milliseconds(300);
        Session s(options, timing);
        EXPECT_EQ(s.Send("x"), (std::vector<std::string>{Sending, c.line}));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.FileBytes(), Blocks("x", 0, 1) + std::string(std::size_t(c.eots), '\x04'));
    }
}

// A device that stops answering but keeps printing, as one that reboots
// and reports its state: the wait for an answer ends at its deadline,
// counted from the send, however many bytes are skipped meanwhile, and the
// line says that it timed out.
TEST(XModemSender, PrintingDeviceDoesNotPutOffTheDeadline)
{
    using ms = std::chrono::milliseconds;
    const std::string text(200, 'p');
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        ms TLinkTiming::*wait;
        std::string line;
        int result;
        std::string wire;
    } cases[] = {
        {"after block 1",
         {"--xmodem", "mute"},
         &TLinkTiming::blockAnswerTimeout,
         BlockTimedOut + "1",
         TXModem::NoBlockAnswer,
         Blocks(text, 0, 1)},
        {"after the end",
         {"--xmodem", "ack", "--eot-answer", "silent"},
         &TLinkTiming::endAnswerTimeout,
         EndTimedOut,
         TXModem::NoEndAnswer,
         Blocks(text, 0, 1) + Blocks(text, 1, 1) + "\x04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        // A line every 20 ms: a wait that restarted on every byte would
        // never reach its second.
        options.insert(options.end(), {"--chatter", "status: ready\r\n", "--chatter-every", "20"});
        TLinkTiming timing = GenerousTiming();
        timing.*c.wait = ms(1000);
        Session s(options, timing);
        std::future<std::vector<std::string>> log =
            std::async(std::launch::async, [&] { return s.Send(text); });
        if (log.wait_for(ms(patience::EventMs)) != std::future_status::ready) {
            s.pair.HangUp(); // ends the transfer so the test can report
            log.wait();
            ADD_FAILURE() << "the transfer did not end while the device kept printing";
            continue;
        }
        EXPECT_EQ(log.get(), (std::vector<std::string>{Sending, c.line}));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.FileBytes(), c.wire) << "a time-out sends nothing more";
    }
}

// lrzsz rx asks for a block it could not take with "C" while it has no
// block yet, and with NAK afterwards: a damaged send is sent again either
// way, and the file arrives whole.
TEST(XModemSender, DamagedBlocksAreSentAgainToRx)
{
    const std::string text = std::string(128, 'a') + std::string(72, 'b');
    const struct
    {
        const char* name;
        std::vector<std::string> damagedSends; // counted over all sends, resends included
        int block1Sends, block2Sends;
    } cases[] = {
        {"first send of block 1", {"1"}, 2, 1},
        {"first three sends of block 1", {"1", "2", "3"}, 4, 1},
        {"first send of block 2", {"2"}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options;
        for (const std::string& send : c.damagedSends)
            options.insert(options.end(), {"--damage-send", send});
        Session s(options, GenerousTiming(), true);
        EXPECT_EQ(s.Send(text), (std::vector<std::string>{Sending, Finished}));
        const std::string blocks = Blocks(text, 0, c.block1Sends) + Blocks(text, 1, c.block2Sends);
        const std::string wire = s.FileBytes();
        EXPECT_EQ(wire.substr(0, blocks.size()), blocks) << "each damaged send is followed by the same block";
        EXPECT_EQ(wire.find_first_not_of('\x04', blocks.size()), std::string::npos) << "then only the end";
        std::string expected = text;
        expected.append(56, '\x1A');
        EXPECT_EQ(ReadFileBytes(s.RxFile()), expected);
    }
}

// The line hangs up while the sender waits for the answer to a block: the
// transfer ends at once with the line that says so, and the sender does not
// spin while it waits or after.
TEST(XModemSender, HangUpEndsTheTransferAtOnce)
{
    Session s({"--xmodem", "mute"}, GenerousTiming());
    const std::string text(300, 'h');
    std::future<std::vector<std::string>> log = std::async(std::launch::async, [&] { return s.Send(text); });
    const std::string firstBlock = "RECEIVE FILE\r" + Blocks(text, 0, 1);
    ASSERT_TRUE(WaitForReceived(*s.device, [&](const std::string& wire) {
        return wire.find(firstBlock) != std::string::npos;
    })) << s.device->Received();

    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    s.pair.HangUp();
    ASSERT_EQ(log.wait_for(std::chrono::milliseconds(3 * patience::EventMs / 2)), std::future_status::ready);
    const double used = ProcessCpuSeconds() - cpu;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(log.get(), (std::vector<std::string>{Sending, Lost}));
    EXPECT_EQ(s.result, TXModem::ConnectionLost);
    EXPECT_LT(used, 0.2) << "processor time between the hang-up and the end";
    // The answer time-out would give another line; half of it is only
    // reached when the hang-up went unnoticed.
    EXPECT_LT(waited, patience::EventMs / 2);
}

} // namespace
