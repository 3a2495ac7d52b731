/*
 * Tests TComPort against a pty pair: the program side is opened through TComPort, while DeviceEnd
 * opens the device side raw so the test can play the device. The cases cover opening and the
 * reasons a failed open records, bytes passing unchanged both ways, read timing, the input count
 * and purge, a second open being refused, a hang-up under a waiting read, settings checked with
 * stty and round-tripped as text, and the listing of ports from a tty class folder. Every
 * ComPortTest case stops in SetUp when the pair is not ready. Time bounds are set from
 * patience::EventMs, so only a real fault fails them.
 */
#include "LinkTestSupport.h"
#include "ScriptedPrompter.h"
#include "u_ComPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock is used so that a change of the wall clock cannot bend the waits being measured.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The device end of the pair, raw, as the test plays the device itself.
class DeviceEnd
{
  public:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_CLOEXEC keeps it
    // out of child programs such as stty. When open fails, fd_ stays negative, raw mode is skipped
    // and Ok() reports false.
    explicit DeviceEnd(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios t{};
        // cfmakeraw turns off echo, line editing, signal characters, XON/XOFF, CR/NL translation
        // and output processing, so the device side passes each byte exactly as sent.
        if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~DeviceEnd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    void Send(const std::string& bytes)
    {
        // A short write fails the test; because Send returns void, ASSERT only leaves Send.
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Returns early once count bytes are in, or returns whatever arrived by the deadline. Each
    // read asks only for the bytes still missing, so later bytes stay queued for the next call:
    // with count 3, at most 3 of the 256-byte buffer are used.
    std::string Receive(std::size_t count, int timeoutMs = patience::EventMs)
    {
        std::string got;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < count && Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms poll slices let the deadline be checked even when nothing arrives; a
            // timeout or an error simply loops again.
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
                if (n > 0)
                    got.append(buffer, std::size_t(n));
            }
        }
        return got;
    }

  private:
    int fd_;
};

class ComPortTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(pair.Ready()) << "socat is needed for the pty pair"; }
    PtyPair pair;
};

TEST_F(ComPortTest, OpenCloseAndModemLinesOnAPty)
{
    TComPort port(pair.ProgramSide());
    EXPECT_FALSE(port.IsOpen());
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.IsOpen());
    // A pty has no modem lines: raising them fails quietly and they stay low.
    port.SetRTS(true);
    port.SetDTR(true);
    EXPECT_FALSE(port.RTS());
    EXPECT_FALSE(port.DTR());
    // Close answers false once it has closed the port, as it does again after the hang-up further
    // down.
    EXPECT_FALSE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    char byte;
    // A closed port transfers nothing and has no settings text.
    EXPECT_EQ(port.Read(&byte, 1, 10), 0);
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_EQ(port.GetConfigText(), "");
}

TEST_F(ComPortTest, LineIsRawBothWays)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    DeviceEnd device(pair.DeviceSide());
    ASSERT_TRUE(device.Ok());

    // A carriage return, XON (0x11) and the usual interrupt character (0x03) would be translated,
    // taken for flow control or turned into a signal on a cooked line.
    device.Send("\r\x11\x03");
    char got[3] = {};
    ASSERT_EQ(port.Read(got, 3, patience::EventMs), 3);
    EXPECT_EQ(std::string(got, 3), "\r\x11\x03");

    // The byte after the line ends shows that nothing was added to them.
    ASSERT_EQ(port.Write("\n\r", 2), 2);
    ASSERT_EQ(port.Write("!", 1), 1);
    EXPECT_EQ(device.Receive(3), "\n\r!");
}

TEST_F(ComPortTest, ReadReturnsEarlyOrAfterItsTimeout)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    DeviceEnd device(pair.DeviceSide());

    device.Send("abcd");
    char buffer[8];
    auto start = Clock::now();
    ASSERT_EQ(port.Read(buffer, 4, patience::EventMs), 4);
    // Half of EventMs rather than a few milliseconds, so a busy machine cannot fail the check.
    EXPECT_LT(MsSince(start), patience::EventMs / 2) << "a read ends as soon as its bytes are there";

    // Two bytes are there, the read wants eight: it waits out its time-out.
    device.Send("xy");
    // Waits until both bytes are in the port's queue, so the measured time is the read's own
    // time-out and not the bytes' travel.
    ASSERT_TRUE(PollUntil([&] { return port.InQueue() == 2; }));
    start = Clock::now();
    EXPECT_EQ(port.Read(buffer, 8, 300), 2);
    // Never before the time-out; a loaded machine may wake it late.
    EXPECT_GE(MsSince(start), 290);
    EXPECT_LT(MsSince(start), patience::EventMs / 2) << "the read went on past its time-out";
    EXPECT_EQ(std::string(buffer, 2), "xy");
}

TEST_F(ComPortTest, InQueueCountsAndPurgeDrops)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    DeviceEnd device(pair.DeviceSide());
    device.Send("12345");
    // Waits for at least five bytes; the next check then proves exactly five are counted, with
    // nothing added.
    ASSERT_TRUE(PollUntil([&] { return port.InQueue() >= 5; }));
    EXPECT_EQ(port.InQueue(), 5);
    // With the first flag set, the received bytes are dropped; the 50 ms read after it proves they
    // are gone and not merely uncounted.
    port.Purge(true, false);
    EXPECT_EQ(port.InQueue(), 0);
    char byte;
    EXPECT_EQ(port.Read(&byte, 1, 50), 0);
}

TEST_F(ComPortTest, SecondOpenIsRefusedWhileTheFirstHoldsThePort)
{
    TComPort first(pair.ProgramSide());
    ASSERT_TRUE(first.Open());
    // The count is taken after the first open, so the refused second open must close anything it
    // opened.
    const int descriptors = OpenDescriptorCount();
    TComPort second(pair.ProgramSide());
    EXPECT_FALSE(second.Open()) << "refused also for root, who passes TIOCEXCL";
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    first.Close();
    // The same object that was refused opens once the first port is closed, so a failed Open
    // leaves it usable.
    EXPECT_TRUE(second.Open());
}

TEST(ComPortOpen, WhatIsNotASerialPortStaysClosedWithoutLeakingADescriptor)
{
    const std::string regular = (std::filesystem::temp_directory_path() / "ks_not_a_port").string();
    std::ofstream(regular) << "text";
    // The four names are a missing path, a regular file, /dev/null (a device but not a tty) and a
    // bare name that is looked up under /dev. Each must fail without changing the descriptor
    // count.
    for (const std::string& name : {std::string("/nonexistent/ttyX"), regular, std::string("/dev/null"),
                                    std::string("ttyKOLVANE_NONE")}) {
        const int descriptors = OpenDescriptorCount();
        TComPort port(name);
        EXPECT_FALSE(port.Open()) << name;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << name;
    }
    std::filesystem::remove(regular);
}

TEST_F(ComPortTest, OpenFailureSaysWhy)
{
    const std::string regular = (std::filesystem::temp_directory_path() / "ks_not_a_port_reason").string();
    std::ofstream(regular) << "text";
    // Another program holds the lock of the program side.
    const int holder = ::open(pair.ProgramSide().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // device is the path the failure reports: bare names gain "/dev/", so "null" becomes /dev/null
    // and is NotSerial, while paths stay as given.
    const struct
    {
        std::string name;
        TPortOpenFailure::Kind kind;
        std::string device;
    } cases[] = {
        {"/nonexistent/ttyX", TPortOpenFailure::NoDevice, "/nonexistent/ttyX"},
        {"ttyKOLVANE_NONE", TPortOpenFailure::NoDevice, "/dev/ttyKOLVANE_NONE"},
        {regular, TPortOpenFailure::NotSerial, regular},
        {"null", TPortOpenFailure::NotSerial, "/dev/null"},
        {pair.ProgramSide(), TPortOpenFailure::Busy, pair.ProgramSide()},
    };
    for (const auto& c : cases) {
        TComPort port(c.name);
        EXPECT_FALSE(port.Open()) << c.name;
        EXPECT_EQ(port.OpenFailure().kind, c.kind) << c.name;
        EXPECT_EQ(port.OpenFailure().device, c.device) << c.name;
        // Each failure must also carry the system's own error text.
        EXPECT_FALSE(port.OpenFailure().system.empty()) << c.name;
    }
    ::close(holder);
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(port.OpenFailure().kind, TPortOpenFailure::None) << "a good open leaves no reason behind";
    std::filesystem::remove(regular);
}

// A device the user may not open names its group only where the group's
// members may read and write it, and its owner where no one else may.
TEST(ComPortOpen, DeviceWithoutRightsNamesWhoMayOpenIt)
{
    // The group is named only when it may both read and write (0660). Otherwise the owner is
    // named, unless the owner itself has no rights (0000), in which case neither is named.
    const struct
    {
        mode_t mode;
        bool group, owner; // named
    } cases[] = {
        {0660, true, false},  {0600, false, true}, {0640, false, true}, // the group may only read
        {0620, false, true},                                            // the group may only write
        {0000, false, false},                                           // not even the owner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        PtyWithoutRights pty(c.mode);
        ASSERT_TRUE(pty.Ready());
        TComPort port(pty.Device());
        {
            // Only Open runs as the unprivileged user; the effective user is back before the
            // checks and before the next case creates its pty. The reasons are read afterwards
            // from what Open recorded.
            UnprivilegedScope unprivileged;
            ASSERT_TRUE(unprivileged.Ok()) << "the test needs to run the open as an ordinary user";
            EXPECT_FALSE(port.Open());
        }
        EXPECT_EQ(port.OpenFailure().kind, TPortOpenFailure::NoPermission);
        EXPECT_EQ(port.OpenFailure().device, pty.Device());
        EXPECT_EQ(port.OpenFailure().group, c.group ? pty.Group() : "");
        EXPECT_EQ(port.OpenFailure().owner, c.owner ? pty.Owner() : "");
    }
}

// The line hangs up under a read that waits: the read ends at once, the port
// says the line is lost, and neither it nor later reads burn processor time
// or wait out their time-out.
TEST_F(ComPortTest, HangUpEndsAWaitingRead)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    DeviceEnd device(pair.DeviceSide());
    ASSERT_TRUE(device.Ok());

    // firstByte tells the test that the reader is past its first read, so the hang-up comes around
    // the second read; second carries that read's byte count.
    std::promise<void> firstByte;
    std::promise<int> second;
    std::future<void> gotFirst = firstByte.get_future();
    std::future<int> result = second.get_future();
    std::thread reader([&] {
        char byte;
        port.Read(&byte, 1, 60000);
        firstByte.set_value();
        second.set_value(port.Read(&byte, 1, 60000));
    });
    device.Send("a");
    // The second read starts straight after this signal, so the hang-up lands while it waits or
    // just before it begins.
    ASSERT_EQ(gotFirst.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    // Processor time of the whole process is taken around the wait: a read that kept polling a
    // hung-up line would use it up, and 0.2 s is the bound.
    const double cpu = ProcessCpuSeconds();
    const auto start = Clock::now();
    pair.HangUp();
    const bool ended = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const double used = ProcessCpuSeconds() - cpu;
    const long long waited = MsSince(start);
    // The reader is joined only after the time and processor use are taken, so the join is not
    // counted in either.
    reader.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(port.LineLost());
    EXPECT_LT(used, 0.2) << "the read waited without spinning";
    // The read's own time-out is 60 s: half of it is only reached when the
    // hang-up went unnoticed, however loaded the machine.
    EXPECT_LT(waited, 30000);

    char byte;
    const auto again = Clock::now();
    // Once the line is lost, reads return 0 at once and writes send nothing; Close still closes
    // the port and clears LineLost.
    EXPECT_EQ(port.Read(&byte, 1, 60000), 0);
    EXPECT_LT(MsSince(again), 30000) << "a lost line does not wait";
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_TRUE(port.IsOpen()) << "the port stays open until it is closed";
    EXPECT_FALSE(port.Close());
    EXPECT_FALSE(port.LineLost());
}

TEST_F(ComPortTest, SettingsAreAppliedAndSeenFromOutside)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    TCommConfig block = port.GetConfig();
    block.SetBaudRate(115200);
    block.SetByteSize(7);
    block.SetParityMode(TCommConfig::EvenParity);
    block.SetStopBitsMode(TCommConfig::TwoStopBits);
    // The block is applied through its text, so SetConfigText's parse is part of what stty
    // confirms.
    ASSERT_TRUE(port.SetConfigText(EncodeConfigText(block)));

    // stty -F reads the program side's settings from outside the process, as the driver holds
    // them.
    const std::string stty = RunProgram({"stty", "-F", pair.ProgramSide(), "-a"});
    ASSERT_FALSE(stty.empty()) << "stty must run";
    // Matches a word only as a whole setting. For example, "-echo" found inside "-echoe" is
    // skipped because the next character is 'e', and the search goes on from the following
    // position.
    auto has = [&](const std::string& word) {
        // stty separates settings by blanks, semicolons and line ends.
        for (std::size_t at = stty.find(word); at != std::string::npos; at = stty.find(word, at + 1)) {
            const bool startOk = at == 0 || std::string(" \n;").find(stty[at - 1]) != std::string::npos;
            const std::size_t end = at + word.size();
            const bool endOk = end == stty.size() || std::string(" \n;").find(stty[end]) != std::string::npos;
            if (startOk && endOk)
                return true;
        }
        return false;
    };
    // A Linux pty always reports cs8 -parenb, whatever is set; the byte size
    // and parity reach the driver of a real port the same way as the rest.
    for (const char* word : {"speed 115200 baud", "cstopb", "-icrnl", "-opost", "-echo", "-icanon",
                             "-crtscts", "-ixon", "clocal"})
        EXPECT_TRUE(has(word)) << word << "\n" << stty;
    // Applying settings does not raise RTS or DTR.
    EXPECT_FALSE(port.RTS());
    EXPECT_FALSE(port.DTR());
}

TEST_F(ComPortTest, SettingsTextRoundTripsAllBytes)
{
    TComPort port(pair.ProgramSide());
    ASSERT_TRUE(port.Open());
    TCommConfig block = port.GetConfig();
    block.SetBaudRate(19200);
    // The flag, the 16-bit field at byte 22 and the last byte (51) must all come back through the
    // driver unchanged. Applying the read-back text a second time shows that it parses and stays
    // the same.
    block.SetFlag(TCommConfig::fNull, true); // no termios counterpart
    block.SetU16(22, 1234);                  // XonLim
    block.bytes[51] = 0xEE;                  // the last group
    const std::string text = EncodeConfigText(block);
    ASSERT_TRUE(port.SetConfigText(text));
    EXPECT_EQ(port.GetConfigText(), text);
    ASSERT_TRUE(port.SetConfigText(port.GetConfigText()));
    EXPECT_EQ(port.GetConfigText(), text);
}

TEST_F(ComPortTest, SettingsThatTermiosCannotTakeKeepTheDriverValue)
{
    RecordingLog log;
    TComPort port(pair.ProgramSide());
    port.SetLog(&log);
    ASSERT_TRUE(port.Open());
    const TCommConfig before = port.GetConfig();

    TCommConfig odd = before;
    // 12345 is not a termios speed and 9 is not a byte size. SetConfig still returns true, keeps
    // the driver's speed and byte size, applies two stop bits and logs both refused values.
    odd.SetBaudRate(12345);
    odd.SetByteSize(9);
    odd.SetStopBitsMode(TCommConfig::TwoStopBits);
    EXPECT_TRUE(port.SetConfig(odd));
    const TCommConfig after = port.GetConfig();
    EXPECT_EQ(after.BaudRate(), before.BaudRate());
    EXPECT_EQ(after.ByteSize(), before.ByteSize());
    EXPECT_EQ(after.StopBitsMode(), TCommConfig::TwoStopBits) << "the valid fields are applied";
    EXPECT_TRUE(log.Contains("12345"));
    EXPECT_TRUE(log.Contains("byte size 9"));

    const std::string text = port.GetConfigText();
    // The first group, 0x34, parses, but nothing is applied, not even to byte 0; the log names the
    // bad group "0xZZ".
    EXPECT_FALSE(port.SetConfigText("0x340xZZ"));
    EXPECT_EQ(port.GetConfigText(), text) << "a text that does not parse applies nothing";
    EXPECT_TRUE(log.Contains("0xZZ"));
    // An empty text is accepted and changes nothing.
    EXPECT_TRUE(port.SetConfigText(""));
    EXPECT_EQ(port.GetConfigText(), text);
}

TEST(SystemPorts, ListsDeviceNamesOnceEach)
{
    ScriptedPrompter prompter;
    // With the guard in place, any error box goes to the scripted prompter, so listing the real
    // system's ports must record none.
    PrompterGuard guard(prompter);
    std::vector<std::string> list;
    EnumComPorts(list);
    EXPECT_TRUE(prompter.Prompts().empty());
    std::set<std::string> unique(list.begin(), list.end());
    EXPECT_EQ(unique.size(), list.size());
    for (const std::string& name : list) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_TRUE(std::filesystem::exists(PortDevicePath(name))) << name;
    }
}

// A tty class folder as sysfs shows it: one folder per tty, "device" for
// those with hardware behind them, "type" for serial-core ports.
class FakeTtyClass
{
  public:
    // The process id in the folder name keeps parallel runs apart; the destructor removes the
    // whole tree.
    FakeTtyClass()
        : root_(std::filesystem::temp_directory_path() / ("ks_tty_class_" + std::to_string(::getpid())))
    {
    }
    ~FakeTtyClass() { std::filesystem::remove_all(root_); }
    void Add(const std::string& name, bool device, const char* type = nullptr)
    {
        const auto folder = root_ / name;
        std::filesystem::create_directories(folder);
        // The link's target is never created; only the link itself stands in the folder.
        if (device)
            std::filesystem::create_directory_symlink("../../devices/" + name, folder / "device");
        if (type)
            std::ofstream(folder / "type") << type << "\n";
    }
    std::string Path() const { return root_.string(); }

  private:
    std::filesystem::path root_;
};

TEST(SystemPorts, SysfsListsEverySerialDeviceInNameOrder)
{
    FakeTtyClass tty;
    tty.Add("console", false);
    tty.Add("tty1", false);
    tty.Add("ptmx", false);
    tty.Add("ttyS10", true, "4");
    tty.Add("ttyS0", true, "4");
    tty.Add("ttyS1", true, "0"); // reserved, no UART found
    tty.Add("ttyS2", true, "1");
    tty.Add("ttyUSB1", true);
    tty.Add("ttyUSB0", true);
    tty.Add("ttyACM0", true);
    tty.Add("rfcomm0", true);
    // Folders without "device" (console, tty1, ptmx) are left out, as is ttyS1, whose type is 0.
    // The names are sorted with their numbers compared as numbers, so ttyS2 comes before ttyS10. A
    // missing folder gives an empty list.
    EXPECT_EQ(SysfsPortNames(tty.Path()), (std::vector<std::string>{"rfcomm0", "ttyACM0", "ttyS0", "ttyS2",
                                                                    "ttyS10", "ttyUSB0", "ttyUSB1"}));
    EXPECT_TRUE(SysfsPortNames(tty.Path() + "/missing").empty());
}

} // namespace
