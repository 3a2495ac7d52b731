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
const std::string Lost = "The connection to the device was lost: the line was hung up or the device was unplugged.";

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
    const struct {
        std::size_t length;
        std::size_t blocks;
        std::size_t lastNumber;  // number of the last block
        std::size_t lastData;    // text bytes in the last block
    } cases[] = {
        {0, 0, 0, 0},         {1, 1, 1, 1},           {128, 1, 1, 128},       {129, 2, 2, 1},
        {32640, 255, 255, 128}, {32641, 256, 0, 1},   {32769, 257, 1, 1},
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
struct Session {
    explicit Session(std::vector<std::string> options, TLinkTiming linkTiming = GenerousTiming())
        : timing(linkTiming)
    {
        EXPECT_TRUE(pair.Ready());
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

    TLinkTiming timing;
    PtyPair pair;
    TComPort port{pair.ProgramSide()};
    std::unique_ptr<FakeController> device;
    RecordingLog trace;
    int result = -1;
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
}

TEST(XModemSender, SilentDeviceIsNotReadyAndGetsOnlyCarriageReturns)
{
    Session s({"--silent"}, SilentDeviceTiming());
    EXPECT_EQ(s.Send("data"), (std::vector<std::string>{Sending, "Device isn't ready!!!"}));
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
    EXPECT_NE(all.find("\r;\rSTOPALL\rRECEIVE FILE\r"), std::string::npos) << "preamble typed before the command";
    EXPECT_TRUE(s.trace.Contains("crc : "));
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
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string line;
        int result;
        ms TLinkTiming::*silentWait = nullptr;
    } cases[] = {
        {"no C", {"--xmodem", "silent"}, "Xmodem error: Spurious char or no C in 10 seconds", TXModem::NoStart,
         &TLinkTiming::startTimeout},
        {"noise uses up the C reads", {"--xmodem", "ack", "--noise-before-c", "10"},
         "Xmodem error: Spurious char or no C in 10 seconds", TXModem::NoStart},
        {"nine noise bytes leave the C its read", {"--xmodem", "ack", "--noise-before-c", "9"}, Finished,
         TXModem::Finished},
        {"cancel", {"--xmodem", "cancel"}, "Xmodem error: Transferring stopped by remote system.", TXModem::Aborted},
        {"silence after a block", {"--xmodem", "mute"},
         "Xmodem error: Spurious character received; ACK or NAK expected", TXModem::NoBlockAnswer,
         &TLinkTiming::blockAnswerTimeout},
        {"corrupted ACK", {"--xmodem", "badack"},
         "Xmodem error: Spurious character received; ACK or NAK expected", TXModem::NoBlockAnswer,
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
    }
}

// The end of transmission is answered the way receivers do: late, or with
// a NAK that asks for a second EOT.
TEST(XModemSender, EndOfTransmission)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string line;
        int result;
        int eots; // EOT bytes on the wire
        bool silent = false; // no answer to EOT ever comes
    } cases[] = {
        {"ACK", {"--eot-answer", "ack"}, Finished, TXModem::Finished, 1},
        {"ACK after 1.5 s", {"--eot-answer", "ack", "--eot-delay", "1500"}, Finished, TXModem::Finished, 1},
        {"NAK, then ACK to the second EOT", {"--eot-answer", "nakack"}, Finished, TXModem::Finished, 2},
        {"NAK to every EOT", {"--eot-answer", "nak"}, NoEnd, TXModem::NoEndAnswer, 11},
        {"CAN", {"--eot-answer", "cancel"}, NoEnd, TXModem::NoEndAnswer, 1},
        {"no answer", {"--eot-answer", "silent"}, NoEnd, TXModem::NoEndAnswer, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--xmodem", "ack"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        // Answers are awaited longer than the documented 10 s; only the end
        // that is never answered has a short wait.
        TLinkTiming timing = GenerousTiming();
        if (c.silent)
            timing.endAnswerTimeout = std::chrono::milliseconds(300);
        Session s(options, timing);
        EXPECT_EQ(s.Send("x"), (std::vector<std::string>{Sending, c.line}));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.FileBytes(), Blocks("x", 0, 1) + std::string(std::size_t(c.eots), '\x04'));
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
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(log.get(), (std::vector<std::string>{Sending, Lost}));
    EXPECT_EQ(s.result, TXModem::ConnectionLost);
    EXPECT_LT(used, 0.2) << "processor time between the hang-up and the end";
    // The answer time-out would give another line; half of it is only
    // reached when the hang-up went unnoticed.
    EXPECT_LT(waited, patience::EventMs / 2);
}

} // namespace
