#pragma once

#include "u_LinkTiming.h"
#include "u_TerminalProgrammer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TComPort;
class TLog;

namespace XModemByte {
constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t NAK = 0x15;
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t Start = 'C';
constexpr std::uint8_t Fill = 0x1A;
} // namespace XModemByte

using TXModemBlock = std::array<std::uint8_t, 133>;

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit
// first, no final inversion.
std::uint16_t XModemCrc(const std::uint8_t* data, std::size_t size);

// Number of 128-byte blocks a text of the given size takes.
std::size_t XModemBlockCount(std::size_t size);

// Block k of a text: SOH, number (k + 1) mod 256, its complement, the 128
// bytes of chunk k padded with 0x1A, the CRC high and low byte.
TXModemBlock XModemBlock(const std::string& text, std::size_t k);

// Sends the Forth program as a file: wakes the device with carriage returns,
// types the preamble lines in terminal mode, starts the device's receiver
// with "RECEIVE FILE" and sends the text with XModem-CRC. Each outcome is a
// status line in the log list, except a stop while typing the lines, which
// TypingStop() tells.
class TXModem
{
  public:
    enum Result {
        Finished = 0,
        NoStart = 10,
        NoBlockAnswer = 11,
        NoEndAnswer = 13,
        Aborted = 14,
        ConnectionLost = 15, // the line hung up or the device went away
        TypingStopped = 16,  // a preamble line or "RECEIVE FILE" did not go through
    };

    explicit TXModem(TComPort* port, TLinkTiming timing = TLinkTiming::Product(), TLog* debug = nullptr);

    // Neither list is owned.
    void SetLog(std::vector<std::string>* log) { log_ = log; }
    void SetPreamble(const std::vector<std::string>* preamble) { preamble_ = preamble; }

    int Send(const std::string& text);
    // Whether the last Send ended with the end of transmission acknowledged.
    bool Succeeded() const { return succeeded_; }
    // Whether the last Send got as far as changing the controller's program:
    // the device answered the wake-up and the preamble began to go. Before
    // that only carriage returns were sent.
    bool ProgramBegun() const { return programBegun_; }
    // Where and why typing the preamble or "RECEIVE FILE" stopped in the
    // last Send (reason None when it did not): the lines counted are the
    // preamble's and "RECEIVE FILE" after them.
    const TTerminalStopAt& TypingStop() const { return typingStop_; }

    void Report(const std::string& text);
    void PutByte(std::uint8_t byte);
    // The byte read, or -1 when none came within the time-out.
    int GetByte(int timeoutMs);

  private:
    // Wakes the device; false, with the status line, when it did not answer.
    bool WakeDevice(TTerminalProgrammer& terminal);
    // Types the preamble and "RECEIVE FILE"; false, with TypingStop() set,
    // when a line did not go through.
    bool StartReceiver(TTerminalProgrammer& terminal);
    void SendBlock(const TXModemBlock& block);
    // Reads answer bytes until ACK, NAK or CAN (returned) or until timeout
    // has passed since the call (-1), skipping any other byte; with
    // startAsksAgain a start request counts as NAK. Every byte read goes
    // into phrase, a time-out as 0xFF.
    int ReadAnswer(std::chrono::milliseconds timeout, bool startAsksAgain, std::string& phrase);
    // Reports the failure's line (a key's text, or the line itself) and
    // returns its code; a lost line is reported as such, whatever the step
    // that met it.
    int Fail(int code, const char* key);
    int Fail(int code, const std::string& line);
    bool WriteBytes(const std::uint8_t* bytes, int count);

    TComPort* port_;
    TLinkTiming timing_;
    TLog* debug_;
    std::vector<std::string>* log_ = nullptr;
    const std::vector<std::string>* preamble_ = nullptr;
    bool succeeded_ = false;
    bool programBegun_ = false;
    TTerminalStopAt typingStop_;
    // A byte read ahead that the next GetByte returns (-1: none).
    int pending_ = -1;
};
