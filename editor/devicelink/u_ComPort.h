#pragma once

#include "u_CommConfig.h"
#include "u_LinkTiming.h"
#include "u_PortFailure.h"
#include "u_StopSignal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TLog;

// The first serial port; the port used when the settings file names none.
inline constexpr const char* DefaultPortName = "ttyS0";

// The device file of a port name: "/dev/" + name, or the name itself when it
// holds a "/" (a full path, such as a pseudo-terminal).
std::string PortDevicePath(const std::string& name);

// Kolvane's serial port over a termios device file. Opened exclusively, in
// raw binary mode without flow control, with RTS and DTR lowered. Reads wait
// up to a time-out per call; writes are synchronous. Used on one thread only.
class TComPort
{
  public:
    explicit TComPort(std::string name);
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    const std::string& Name() const { return name_; }

    // Opens the port and lowers RTS and DTR; returns whether it is open.
    bool Open();
    // Closes the port; returns whether it is still open.
    bool Close();
    bool IsOpen() const { return open_; }
    bool SetActive(bool open);
    // Why the last attempt to open failed (kind None after a good open).
    const TPortOpenFailure& OpenFailure() const { return failure_; }
    // True once the line was hung up or the device went away while open:
    // reads and writes then end at once. Cleared by the next open.
    bool LineLost() const { return lost_; }

    // Bytes written (0 while closed or when nothing could be written).
    int Write(const void* data, int count);
    // Waits until count bytes have arrived or timeoutMs has passed and
    // returns the count read; 0 while closed. A stop request ends the wait,
    // and so does a hang-up (see LineLost). Waits sleep on the line and the
    // stop signal until the deadline; nothing wakes the thread in between.
    int Read(void* buffer, int count, int timeoutMs);
    // As Read, but returns as soon as anything has arrived, with all that
    // has (up to count bytes).
    int ReadAvailable(void* buffer, int count, int timeoutMs);
    // Sleeps for the duration unless a stop request comes first; false
    // when one has come.
    bool Sleep(std::chrono::milliseconds duration) const;

    void Purge(bool receive, bool transmit);
    // Bytes waiting in the receive buffer.
    int InQueue();

    // Raise or lower a modem line; the stored state is true only when raising
    // succeeded. A device without modem lines (a pseudo-terminal) keeps false.
    void SetRTS(bool on);
    void SetDTR(bool on);
    bool RTS() const { return rts_; }
    bool DTR() const { return dtr_; }

    // Records the read interval and the other time-outs; reads take their
    // total time-out per call.
    bool SetTimeouts(int interval, int value);

    // The settings text of the current block; "" while closed.
    std::string GetConfigText();
    // Applies a settings text while open; "" changes nothing. A text that
    // does not parse applies nothing, is logged and gives false.
    bool SetConfigText(const std::string& text);

    // The current block: the last block applied, with the fields that
    // termios holds read back from the device.
    TCommConfig GetConfig();
    // Applies a block. Fields that termios cannot take (an unknown rate or
    // byte size, parity or stop bits out of range) keep the device's value
    // and are logged. Never touches RTS or DTR.
    bool SetConfig(const TCommConfig& config);

    void SetLog(TLog* log) { log_ = log; }
    // The signal that ends every wait of the port; not owned, may be none.
    void SetStopSignal(const TStopSignal* stop) { stop_ = stop; }
    bool StopRequested() const { return stop_ && stop_->Raised(); }
    void SetWriteTimeout(int ms) { writeTimeoutMs_ = ms; }

  private:
    bool Setup();
    // Reads until at least enough of count bytes have arrived, the time-out
    // has passed, a stop request came or the line was lost.
    int ReadUntil(std::uint8_t* bytes, int count, int enough, int timeoutMs);
    // Sleeps until the line is ready for events (POLLIN or POLLOUT), the
    // stop signal is raised or timeoutMs passes; the line's poll flags
    // (0 on time-out or stop).
    short WaitLine(short events, int timeoutMs) const;
    bool SetModemLine(int line, bool on);
    void Fail(TPortOpenFailure::Kind kind, int error);
    void NoteError(int error);
    void Log(const std::string& text) const;

    std::string name_;
    int fd_ = -1;
    bool open_ = false;
    bool lost_ = false;
    TPortOpenFailure failure_;
    bool rts_ = false;
    bool dtr_ = false;
    int readInterval_ = 0;
    int otherTimeouts_ = 0;
    int writeTimeoutMs_ = 5000;
    TCommConfig shadow_ = TCommConfig::Default();
    TLog* log_ = nullptr;
    const TStopSignal* stop_ = nullptr;
};

// Where the names of the system's serial ports come from (injectable for
// tests). May throw; the names delivered before the failure count.
using TPortSource = std::function<std::vector<std::string>()>;

// The serial devices of a sysfs tty class folder: every entry with a device
// behind it ("device"), except serial ports whose driver found no UART
// ("type" 0). Sorted by name, numbers in numeric order (ttyS2 before ttyS10).
std::vector<std::string> SysfsPortNames(const std::string& classFolder = "/sys/class/tty");

// The system's serial ports as device names ("ttyS0", "ttyUSB0", "ttyACM0"):
// those of sysfs, then any other that Qt lists.
std::vector<std::string> SystemPortNames();

// Adds the ports the source lists to list, in order, each once. A source
// that fails or a name that is not a plain device name ends the listing with
// one error box (IDS_2 + message + "'."); the names added before it stay.
void EnumComPorts(std::vector<std::string>& list, const TPortSource& source = SystemPortNames);
