/*
 * Drives a serial port through a termios device file. SetActive opens it non-blocking, checks that
 * it is a terminal, makes it exclusive with flock and TIOCEXCL, and then Setup switches the line
 * to raw mode and seeds shadow_ from the driver's speed and framing. Reads and writes loop over
 * non-blocking calls and sleep in poll on the line and the optional stop signal until a deadline.
 * Errors meaning the line is gone set lost_, which ends later transfers until the next open.
 * GetConfig and SetConfig translate between the 52-byte block and termios, and the last part lists
 * port names in numeric name order.
 */
#include "u_ComPort.h"

#include "Prompter.h"
#include "u_LangManager.h"
#include "u_Log.h"

#include <QDebug>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One row of the rate table: a numeric baud rate and its termios speed constant.
struct RateEntry
{
    std::uint32_t rate;
    speed_t speed;
};

// Both lookups scan this table linearly; a rate missing from it, such as 14400, has no termios
// constant here and SpeedOfRate fails for it.
constexpr RateEntry Rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Writes speed only on a match; on false it is left untouched, so the caller must not use it.
bool SpeedOfRate(std::uint32_t rate, speed_t& speed)
{
    for (const RateEntry& entry : Rates)
        if (entry.rate == rate) {
            speed = entry.speed;
            return true;
        }
    return false;
}

// Returns 0 for a speed the table lacks; callers treat 0 as "keep the block's own rate".
std::uint32_t RateOfSpeed(speed_t speed)
{
    for (const RateEntry& entry : Rates)
        if (entry.speed == speed)
            return entry.rate;
    return 0;
}

// Masks the size bits; CS8 and any unexpected value both give 8.
std::uint8_t ByteSizeOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

// CMSPAR turns the odd bit into a fixed bit: PARENB|CMSPAR gives SpaceParity, PARENB|CMSPAR|PARODD
// gives MarkParity.
std::uint8_t ParityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return TCommConfig::NoParity;
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? TCommConfig::MarkParity : TCommConfig::SpaceParity;
    return (cflag & PARODD) ? TCommConfig::OddParity : TCommConfig::EvenParity;
}

using Clock = std::chrono::steady_clock;

} // namespace

// "ttyUSB0" becomes "/dev/ttyUSB0"; "/dev/pts/3" is returned unchanged.
std::string PortDevicePath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    return "/dev/" + name;
}

TComPort::TComPort(std::string name) : name_(std::move(name)) {}

// SetActive(false) does nothing when the port is not open.
TComPort::~TComPort()
{
    SetActive(false);
}

// RTS and DTR are lowered only after a good open; on a pseudo-terminal SetModemLine fails and both
// stay recorded as false.
bool TComPort::Open()
{
    SetActive(true);
    if (open_) {
        SetRTS(false);
        SetDTR(false);
    }
    return open_;
}

// The result is true only when close was interrupted (EINTR) and the port stayed marked open.
bool TComPort::Close()
{
    SetActive(false);
    return open_;
}

// Acts only when the requested state differs from the current one; always returns open_.
bool TComPort::SetActive(bool open)
{
    if (open && !open_) {
        // Cleared before each attempt so that a failure from an earlier try is not reported for
        // this one.
        failure_ = TPortOpenFailure();
        // O_NONBLOCK keeps open from waiting on the modem lines and lets read and write return
        // EAGAIN instead of blocking; O_NOCTTY stops the port becoming the process's controlling
        // terminal.
        int fd = ::open(PortDevicePath(name_).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            switch (error) {
            case EACCES:
            case EPERM:
            case EROFS:
                Fail(TPortOpenFailure::NoPermission, error);
                break;
            case EBUSY:
                Fail(TPortOpenFailure::Busy, error);
                break;
            // A serial driver without hardware behind the port answers EIO.
            case ENOENT:
            case ENOTDIR:
            case ENODEV:
            case ENXIO:
            case EIO:
                Fail(TPortOpenFailure::NoDevice, error);
                break;
            default:
                Fail(TPortOpenFailure::Other, error);
                break;
            }
            // open_ is still false here; failure_ holds the reason.
            return open_;
        }
        termios attributes{};
        // Not a terminal device, or already held by another user of the port:
        // the port stays closed and the descriptor is not kept.
        if (::tcgetattr(fd, &attributes) != 0) {
            Fail(TPortOpenFailure::NotSerial, errno);
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // LOCK_NB makes a lock held by another process fail at once with EWOULDBLOCK, reported
            // as Busy.
            Fail(errno == EWOULDBLOCK ? TPortOpenFailure::Busy : TPortOpenFailure::Other, errno);
        } else if (::ioctl(fd, TIOCEXCL) != 0) {
            Fail(TPortOpenFailure::Other, errno);
        } else {
            // fd_ must be set before Setup, which works on fd_.
            fd_ = fd;
            if (Setup()) {
                open_ = true;
                lost_ = false;
                return open_;
            }
            // On a failed Setup the exclusive mode is dropped and fd_ reset; the descriptor itself
            // is closed just below.
            Fail(TPortOpenFailure::Other, errno);
            ::ioctl(fd_, TIOCNXCL);
            fd_ = -1;
        }
        ::close(fd);
    } else if (!open && open_) {
        ::tcflush(fd_, TCIOFLUSH);
        ::ioctl(fd_, TIOCNXCL);
        // Only an EINTR failure keeps fd_ and the open state; any other result resets every field,
        // including the recorded modem lines.
        if (::close(fd_) == 0 || errno != EINTR) {
            fd_ = -1;
            open_ = false;
            lost_ = false;
            rts_ = false;
            dtr_ = false;
        }
    }
    return open_;
}

// Records kind, device path and the system's message. Only for NoPermission does it inspect the
// device's mode to name the group or owner that would allow opening.
void TComPort::Fail(TPortOpenFailure::Kind kind, int error)
{
    failure_.kind = kind;
    failure_.device = PortDevicePath(name_);
    failure_.system = std::strerror(error);
    failure_.group.clear();
    failure_.owner.clear();
    if (kind != TPortOpenFailure::NoPermission)
        return;
    struct stat info
    {
    };
    if (::stat(failure_.device.c_str(), &info) != 0)
        return;
    // Both read and write bits are needed because open asks for O_RDWR. For mode rw-rw---- the
    // group test wins and the group's name is reported.
    const bool groupMayOpen = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const bool othersMayOpen = (info.st_mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
    const bool ownerMayOpen = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    // Shared by both lookups; if a record does not fit, the call fails and the numeric id is
    // reported instead.
    std::vector<char> buffer(4096);
    if (groupMayOpen) {
        // The group whose members may use the device (on Debian "dialout").
        group entry{};
        group* found = nullptr;
        if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            failure_.group = found->gr_name;
        else
            failure_.group = std::to_string(info.st_gid);
    } else if (ownerMayOpen && !othersMayOpen) {
        // No group membership helps: only the owning user may open it.
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            failure_.owner = found->pw_name;
        else
            failure_.owner = std::to_string(info.st_uid);
    }
}

// Any other error, such as EAGAIN or EINTR, leaves lost_ as it is.
void TComPort::NoteError(int error)
{
    // A hung-up line or a device that went away answers every call with one
    // of these; nothing more will come through it.
    if (error == EIO || error == ENXIO || error == ENODEV || error == EPIPE)
        lost_ = true;
}

// Discards stale input and output before the new settings take effect.
bool TComPort::Setup()
{
    ::tcflush(fd_, TCIOFLUSH);
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return false;
    // Raw binary line without flow control; speed and framing stay as the
    // driver has them.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    // Together these make read return at once with whatever is buffered; all waiting is done by
    // poll in ReadUntil and Write.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;

    // The block a freshly set up port reports: binary, no flow control,
    // DTR and RTS "enable", the driver's speed and framing.
    shadow_ = TCommConfig::Default();
    // A driver speed missing from the table leaves Default's 9600 in the block.
    if (std::uint32_t rate = RateOfSpeed(::cfgetospeed(&t)))
        shadow_.SetBaudRate(rate);
    shadow_.SetByteSize(ByteSizeOf(t.c_cflag));
    shadow_.SetParityMode(ParityOf(t.c_cflag));
    shadow_.SetStopBitsMode((t.c_cflag & CSTOPB) ? TCommConfig::TwoStopBits : TCommConfig::OneStopBit);
    shadow_.SetXonChar(t.c_cc[VSTART]);
    shadow_.SetXoffChar(t.c_cc[VSTOP]);
    return true;
}

// The deadline spans the whole call, not each chunk; on time-out, stop or error it returns the
// bytes written so far, so a caller can see a partial write.
int TComPort::Write(const void* data, int count)
{
    if (fd_ < 0 || count <= 0 || lost_)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    int written = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
    while (written < count) {
        ssize_t n = ::write(fd_, bytes + written, std::size_t(count - written));
        if (n > 0) {
            written += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN, or a write of 0 bytes, falls through to the wait below; other errors end the
        // call and may mark the line lost.
        if (n < 0 && errno != EAGAIN) {
            NoteError(errno);
            break;
        }
        // The output buffer is full: wait for room, but not forever.
        int left = MillisecondsLeft(deadline);
        if (left == 0 || StopRequested())
            break;
        // Only -1 ends the loop here; an error flag just wakes it, and the next write reports the
        // error.
        if (WaitLine(POLLOUT, left) < 0)
            break;
    }
    return written;
}

// The second entry watches the stop signal's descriptor; poll ignores a negative descriptor, so
// without a signal only the line counts. An interrupted poll gives 0 and the caller loops until
// its deadline. A stop wakes the wait with 0 because only the line's flags are returned.
short TComPort::WaitLine(short events, int timeoutMs) const
{
    pollfd p[2] = {{fd_, events, 0}, {stop_ ? stop_->Descriptor() : -1, POLLIN, 0}};
    const int ready = ::poll(p, 2, timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    return p[0].revents;
}

// enough = count: waits for the full count.
int TComPort::Read(void* buffer, int count, int timeoutMs)
{
    return ReadUntil(static_cast<std::uint8_t*>(buffer), count, count, timeoutMs);
}

// enough = 1: each read still asks for all the room left, so everything buffered is taken in one
// go.
int TComPort::ReadAvailable(void* buffer, int count, int timeoutMs)
{
    return ReadUntil(static_cast<std::uint8_t*>(buffer), count, 1, timeoutMs);
}

// Without a stop signal this is a plain sleep and always returns true.
bool TComPort::Sleep(std::chrono::milliseconds duration) const
{
    if (stop_)
        return stop_->Sleep(duration);
    std::this_thread::sleep_for(duration);
    return true;
}

// Each read asks for count - got bytes and the loop stops once got reaches enough. Example:
// ReadAvailable with count 64 and 10 bytes buffered reads 10 at once and returns 10 without
// waiting.
int TComPort::ReadUntil(std::uint8_t* bytes, int count, int enough, int timeoutMs)
{
    // Checks open_, not lost_: after a loss, data already buffered is still read once before the
    // loop ends.
    if (!open_ || count <= 0)
        return 0;
    int got = 0;
    bool hungUp = false;
    // A negative time-out counts as 0.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (got < enough) {
        ssize_t n = ::read(fd_, bytes + got, std::size_t(count - got));
        if (n > 0) {
            got += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            NoteError(errno);
            break; // failure: what arrived so far
        }
        // With VMIN = VTIME = 0 an empty input gives 0 rather than EAGAIN,
        // and so does a hung-up line. Once poll has reported the hang-up,
        // what came before it has been read: nothing more will come.
        if (hungUp)
            lost_ = true;
        // Also ends the read when an earlier call or a write has already marked the line lost.
        if (lost_)
            break;
        int left = MillisecondsLeft(deadline);
        if (left == 0 || StopRequested())
            break;
        const short revents = WaitLine(POLLIN, left);
        if (revents < 0)
            break;
        // A hung-up line reports POLLHUP (and POLLERR), often with POLLIN.
        if (revents & (POLLHUP | POLLERR | POLLNVAL))
            hungUp = true;
    }
    return got;
}

// Receive only flushes input (TCIFLUSH), transmit only flushes output (TCOFLUSH), both flush both.
void TComPort::Purge(bool receive, bool transmit)
{
    if (!open_ || (!receive && !transmit))
        return;
    ::tcflush(fd_, receive && transmit ? TCIOFLUSH : receive ? TCIFLUSH : TCOFLUSH);
}

// A failing FIONREAD may mark the line lost and counts as 0 bytes.
int TComPort::InQueue()
{
    if (fd_ < 0)
        return 0;
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        NoteError(errno);
        return 0;
    }
    return count;
}

bool TComPort::SetModemLine(int line, bool on)
{
    if (fd_ < 0)
        return false;
    // The count is discarded; the call only lets a vanished device set lost_ through NoteError.
    InQueue();
    // A pseudo-terminal has no modem lines (ENOTTY or EINVAL): the line
    // simply counts as low.
    return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

void TComPort::SetRTS(bool on)
{
    // Lowering always stores false; raising stores true only if the ioctl succeeded.
    rts_ = SetModemLine(TIOCM_RTS, on) && on;
}

void TComPort::SetDTR(bool on)
{
    dtr_ = SetModemLine(TIOCM_DTR, on) && on;
}

// Fails only while there is no descriptor; otherwise it stores both values.
bool TComPort::SetTimeouts(int interval, int value)
{
    if (fd_ < 0)
        return false;
    readInterval_ = interval;
    otherTimeouts_ = value;
    return true;
}

// Starts from shadow_; while closed, or when tcgetattr fails, shadow_ is returned as it is.
TCommConfig TComPort::GetConfig()
{
    TCommConfig block = shadow_;
    termios t{};
    if (!open_ || ::tcgetattr(fd_, &t) != 0)
        return block;
    // Fields termios holds come from the device; each keeps the block's own
    // value while it still means what the device does, so bytes without a
    // termios counterpart round-trip.
    if (std::uint32_t rate = RateOfSpeed(::cfgetospeed(&t)))
        block.SetBaudRate(rate);
    block.SetByteSize(ByteSizeOf(t.c_cflag));
    block.SetParityMode(ParityOf(t.c_cflag));
    const bool twoStops = (t.c_cflag & CSTOPB) != 0;
    // Replaced only on a disagreement: a stored One5StopBits with CSTOPB set is kept, while with
    // CSTOPB clear it becomes OneStopBit.
    if (twoStops != (block.StopBitsMode() != TCommConfig::OneStopBit))
        block.SetStopBitsMode(twoStops ? TCommConfig::TwoStopBits : TCommConfig::OneStopBit);
    const bool hardware = (t.c_cflag & CRTSCTS) != 0;
    // Changed only on a disagreement, so a block with RTS handshake but no fOutxCtsFlow stays as
    // stored while CRTSCTS is set.
    if (hardware != block.HardwareFlow()) {
        block.SetFlag(TCommConfig::fOutxCtsFlow, hardware);
        block.SetRtsControl(hardware ? TCommConfig::Handshake : TCommConfig::Enable);
    }
    // Software flow flags and characters always come from the device.
    block.SetFlag(TCommConfig::fOutX, (t.c_iflag & IXON) != 0);
    block.SetFlag(TCommConfig::fInX, (t.c_iflag & IXOFF) != 0);
    block.SetXonChar(t.c_cc[VSTART]);
    block.SetXoffChar(t.c_cc[VSTOP]);
    return block;
}

bool TComPort::SetConfig(const TCommConfig& config)
{
    termios t{};
    if (!open_ || ::tcgetattr(fd_, &t) != 0)
        return false;
    // The block that is kept: fields termios cannot take get the device's
    // current value instead.
    const TCommConfig current = GetConfig();
    TCommConfig applied = config;

    speed_t speed;
    if (SpeedOfRate(config.BaudRate(), speed)) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    } else {
        Log("Port " + name_ + ": baud rate " + std::to_string(config.BaudRate()) +
            " is not supported; the driver's rate is kept");
        applied.SetBaudRate(current.BaudRate());
    }

    // Indexed by ByteSize - 5: size 7 picks CS7.
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if (config.ByteSize() >= 5 && config.ByteSize() <= 8) {
        t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | sizes[config.ByteSize() - 5];
    } else {
        Log("Port " + name_ + ": byte size " + std::to_string(config.ByteSize()) + " is not supported; kept");
        applied.SetByteSize(current.ByteSize());
    }

    // NoParity reaches the default case and leaves all parity bits cleared.
    if (config.ParityMode() <= TCommConfig::SpaceParity) {
        t.c_cflag &= ~tcflag_t(PARENB | PARODD | CMSPAR);
        switch (config.ParityMode()) {
        case TCommConfig::OddParity:
            t.c_cflag |= PARENB | PARODD;
            break;
        case TCommConfig::EvenParity:
            t.c_cflag |= PARENB;
            break;
        case TCommConfig::MarkParity:
            t.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case TCommConfig::SpaceParity:
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
        }
    } else {
        Log("Port " + name_ + ": parity " + std::to_string(config.ParityMode()) + " is not supported; kept");
        applied.SetParityMode(current.ParityMode());
    }

    // Only OneStopBit clears CSTOPB, so One5StopBits also sets it.
    if (config.StopBitsMode() <= TCommConfig::TwoStopBits) {
        if (config.StopBitsMode() == TCommConfig::OneStopBit)
            t.c_cflag &= ~tcflag_t(CSTOPB);
        else
            t.c_cflag |= CSTOPB;
    } else {
        Log("Port " + name_ + ": stop bits " + std::to_string(config.StopBitsMode()) +
            " are not supported; kept");
        applied.SetStopBitsMode(current.StopBitsMode());
    }

    // Either CTS output flow or RTS handshake in the block turns on CRTSCTS.
    if (config.HardwareFlow())
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~tcflag_t(CRTSCTS);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF);
    if (config.Flag(TCommConfig::fOutX))
        t.c_iflag |= IXON;
    if (config.Flag(TCommConfig::fInX))
        t.c_iflag |= IXOFF;
    // Written whether or not software flow is on.
    t.c_cc[VSTART] = config.XonChar();
    t.c_cc[VSTOP] = config.XoffChar();

    // Rejected fields have been logged already; if the device refuses the whole set, shadow_ stays
    // as it was.
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        Log("Port " + name_ + ": the settings could not be applied: " + std::strerror(errno));
        return false;
    }
    // Keeps every byte of config, including those termios has no place for, with only the rejected
    // fields replaced.
    shadow_ = applied;
    return true;
}

std::string TComPort::GetConfigText()
{
    if (!open_)
        return {};
    return EncodeConfigText(GetConfig());
}

// Closed or empty text returns true and changes nothing. Parsing starts from the current block, so
// bytes a short text does not reach keep their values; SetConfig's own result does not change the
// returned true.
bool TComPort::SetConfigText(const std::string& text)
{
    if (!open_ || text.empty())
        return true;
    TCommConfig block = GetConfig();
    std::string error;
    if (!ParseConfigText(text, block, &error)) {
        Log("Port " + name_ + ": the port settings were not applied: " + error);
        return false;
    }
    SetConfig(block);
    return true;
}

// Without a log the message goes to Qt's warning output.
void TComPort::Log(const std::string& text) const
{
    if (log_)
        log_->Write(text);
    else
        qWarning().noquote() << QString::fromStdString(text);
}

namespace {

// Name order of the Port menu: letters as they stand, digit runs by value.
bool PortNameLess(const std::string& a, const std::string& b)
{
    // Example: "ttyS2" against "ttyS10" matches up to the digits, then compares runs "2" and "10";
    // without leading zeros the shorter run is smaller, so ttyS2 sorts first. Runs equal in value,
    // such as "007" and "7", are skipped over.
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Without leading zeros the longer run is the larger number.
            const std::size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string va = za == std::string::npos ? "" : na.substr(za);
            const std::string vb = zb == std::string::npos ? "" : nb.substr(zb);
            if (va.size() != vb.size())
                return va.size() < vb.size();
            if (va != vb)
                return va < vb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // The name with fewer characters left is smaller: "ttyS" sorts before "ttyS1"; equal names
    // give false.
    return a.size() - i < b.size() - j;
}

// The first line of a small sysfs attribute; "" when it cannot be read.
std::string ReadAttribute(const std::filesystem::path& path)
{
    // A file that cannot be opened leaves line empty.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

// An unreadable folder sets error and yields an empty list.
std::vector<std::string> SysfsPortNames(const std::string& classFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(classFolder, error)) {
        const std::filesystem::path folder = entry.path();
        // Virtual terminals, the console and pseudo-terminals have no device.
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder / "device", error)))
            continue;
        // A serial port the driver reserved without finding a UART.
        if (ReadAttribute(folder / "type") == "0")
            continue;
        names.push_back(folder.filename().string());
    }
    std::sort(names.begin(), names.end(), PortNameLess);
    return names;
}

// Sysfs names keep their order first; names only Qt reports are sorted among themselves and
// appended.
std::vector<std::string> SystemPortNames()
{
    std::vector<std::string> names = SysfsPortNames();
    std::vector<std::string> more;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string name = info.portName().toStdString();
        if (std::find(names.begin(), names.end(), name) == names.end())
            more.push_back(name);
    }
    std::sort(more.begin(), more.end(), PortNameLess);
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

namespace {

// A device name as the system lists it: no path, nothing that could leave /dev.
bool IsPlainDeviceName(const std::string& name)
{
    // "ttyUSB0" passes; "pts/3" and "../x" fail on the "/".
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

} // namespace

// Names already in list are skipped. The first failure, whether thrown by the source or by a bad
// name, ends the loop with one box, and names added before it stay.
void EnumComPorts(std::vector<std::string>& list, const TPortSource& source)
{
    try {
        for (const std::string& name : source()) {
            if (!IsPlainDeviceName(name))
                throw std::invalid_argument("'" + name + "' is not a serial port name");
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
        }
    } catch (const std::exception& e) {
        ShowLangBox(PromptKind::Error,
                    LangText("IDS_2") + QString::fromStdString(e.what()) + QStringLiteral("'."));
    }
}
