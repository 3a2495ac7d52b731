#include "u_XModem.h"

#include "TextFormat.h"
#include "u_ComPort.h"
#include "u_LangManager.h"
#include "u_TerminalProgrammer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int BlockTries = 11;
constexpr int StartReads = 10;
constexpr int WakeUpTries = 10;
constexpr const char* ReceiveFileCommand = "RECEIVE FILE";

// Status lines of an answer that did not come in time.
constexpr const char* BlockTimeOutKey = "IDS_270";
constexpr const char* EndTimeOutKey = "IDS_271";

using Clock = std::chrono::steady_clock;

} // namespace

std::uint16_t XModemCrc(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

std::size_t XModemBlockCount(std::size_t size)
{
    return (size + 127) / 128;
}

TXModemBlock XModemBlock(const std::string& text, std::size_t k)
{
    TXModemBlock block;
    const auto number = std::uint8_t((k + 1) % 256);
    block[0] = XModemByte::SOH;
    block[1] = number;
    block[2] = std::uint8_t(255 - number);
    std::uint8_t* data = block.data() + 3;
    std::fill(data, data + 128, XModemByte::Fill);
    const std::size_t start = k * 128;
    if (start < text.size())
        std::memcpy(data, text.data() + start, std::min<std::size_t>(128, text.size() - start));
    const std::uint16_t crc = XModemCrc(data, 128);
    block[131] = std::uint8_t(crc >> 8);
    block[132] = std::uint8_t(crc & 0xFF);
    return block;
}

TXModem::TXModem(TComPort* port, TLinkTiming timing, TLog* debug)
    : port_(port), timing_(timing), debug_(debug)
{
}

void TXModem::Report(const std::string& text)
{
    if (log_)
        log_->push_back(text);
}

bool TXModem::WriteBytes(const std::uint8_t* bytes, int count)
{
    if (!port_ || !port_->IsOpen()) {
        Report(LangTextUtf8("IDS_14"));
        return false;
    }
    return port_->Write(bytes, count) == count;
}

void TXModem::PutByte(std::uint8_t byte)
{
    WriteBytes(&byte, 1);
}

int TXModem::GetByte(int timeoutMs)
{
    if (pending_ >= 0)
        return std::exchange(pending_, -1);
    std::uint8_t byte;
    if (!port_ || port_->StopRequested() || port_->Read(&byte, 1, timeoutMs) != 1)
        return -1;
    return byte;
}

bool TXModem::WakeDevice(TTerminalProgrammer& terminal)
{
    port_->Purge(true, true);
    std::string wakeUp; // kept nowhere
    const int wakeMs = int(timing_.wakeUpTimeout.count());
    terminal.SendLine("\r", wakeUp);
    terminal.WaitPrompt("\r", wakeMs, wakeUp);
    bool ready = false;
    for (int i = 0; i < WakeUpTries && !ready && !port_->StopRequested() && !port_->LineLost(); ++i) {
        terminal.SendLine("\r", wakeUp);
        ready = terminal.WaitPrompt("(OK)\r\n> ", wakeMs, wakeUp);
    }
    if (!ready) {
        if (port_->LineLost())
            Report(LangTextUtf8(ConnectionLostKey));
        else
            Report("Device isn't ready!!!");
    }
    return ready;
}

bool TXModem::StartReceiver(TTerminalProgrammer& terminal)
{
    static const std::vector<std::string> noLines;
    const std::vector<std::string>& preamble = preamble_ ? *preamble_ : noLines;
    const int lines = int(preamble.size()) + 1;
    terminal.Program(preamble);
    if (!terminal.Completed()) {
        typingStop_ = terminal.Stop();
        typingStop_.lines = lines;
        return false;
    }
    std::string receive;
    if (!terminal.SendLine(std::string(ReceiveFileCommand) + "\r", receive)) {
        typingStop_ = terminal.Stop();
        typingStop_.line = typingStop_.lines = lines;
        typingStop_.text = ReceiveFileCommand;
        return false;
    }
    terminal.WaitPrompt("...", int(timing_.receiveFileTimeout.count()), receive);
    return true;
}

void TXModem::SendBlock(const TXModemBlock& block)
{
    const std::uint16_t crc = std::uint16_t(block[131] << 8 | block[132]);
    LinkDebug(debug_, LangTextUtf8("IDS_18") + std::to_string(crc));
    // One write for the whole block: the bytes on the wire are those of
    // putting them one at a time.
    WriteBytes(block.data(), int(block.size()));
}

int TXModem::ReadAnswer(std::chrono::milliseconds timeout, bool startAsksAgain, std::string& phrase)
{
    // One deadline for the whole answer: bytes that are skipped (a device
    // that prints while it reboots) do not put it off.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (bool first = true;; first = false) {
        const int answer = !first && Clock::now() >= deadline ? -1 : GetByte(MillisecondsLeft(deadline));
        phrase += char(answer < 0 ? 0xFF : answer);
        if (answer < 0 || answer == XModemByte::ACK || answer == XModemByte::NAK || answer == XModemByte::CAN)
            return answer;
        // A receiver that has no block yet asks for the first one again
        // with its start request rather than with NAK.
        if (startAsksAgain && answer == XModemByte::Start)
            return XModemByte::NAK;
    }
}

int TXModem::Fail(int code, const char* key)
{
    return Fail(code, LangTextUtf8(key));
}

int TXModem::Fail(int code, const std::string& line)
{
    if (port_->LineLost()) {
        Report(LangTextUtf8(ConnectionLostKey));
        return ConnectionLost;
    }
    Report(line);
    return code;
}

int TXModem::Send(const std::string& text)
{
    succeeded_ = false;
    programBegun_ = false;
    typingStop_ = TTerminalStopAt();
    pending_ = -1;
    if (!port_ || !port_->IsOpen()) {
        Report(LangTextUtf8("IDS_19"));
        return Finished;
    }
    Report(LangTextUtf8("IDS_20"));
    TTerminalProgrammer terminal(port_, timing_, debug_);
    if (!WakeDevice(terminal))
        return port_->LineLost() ? ConnectionLost : Finished;
    programBegun_ = true;
    if (!StartReceiver(terminal))
        return TypingStopped;

    bool started = false;
    for (int i = 0; i < StartReads && !started && !port_->LineLost(); ++i)
        started = GetByte(int(timing_.startTimeout.count())) == XModemByte::Start;
    if (!started)
        return Fail(NoStart, "IDS_21");
    // Further start requests that were already waiting ask for nothing new;
    // left in the input they would read as requests to send block 1 again.
    // Whatever else waited behind them (a CAN) stays for the answer. A
    // block's worth at most: a peer that never stops sending "C" is not
    // waited out here.
    int waiting = GetByte(0);
    for (std::size_t skipped = 0; waiting == XModemByte::Start && skipped < TXModemBlock().size(); ++skipped)
        waiting = GetByte(0);
    pending_ = waiting;

    const std::size_t blocks = XModemBlockCount(text.size());
    for (std::size_t k = 0; k < blocks; ++k) {
        const TXModemBlock block = XModemBlock(text, k);
        for (int sent = 1;; ++sent) {
            SendBlock(block);
            std::string phrase;
            const int answer = ReadAnswer(timing_.blockAnswerTimeout, k == 0, phrase);
            LinkDebug(debug_, LangTextUtf8("IDS_24") + phrase);

            if (answer == XModemByte::ACK)
                break;
            if (answer == XModemByte::CAN)
                return Fail(Aborted, "IDS_26");
            if (answer < 0)
                return Fail(
                    NoBlockAnswer,
                    FormatText(LangText(BlockTimeOutKey), {static_cast<long long>(k + 1)}).toStdString());
            if (sent >= BlockTries) // NAK after the last try
                return Fail(Aborted, "IDS_25");
        }
    }

    // Receivers answer EOT only once they are sure it stands alone (lrzsz rx
    // after a second of silence), and some NAK the first EOT to see it
    // again: the answer is awaited at length, and a NAK gets another EOT.
    for (int sent = 1;; ++sent) {
        PutByte(XModemByte::EOT);
        std::string phrase;
        const int answer = ReadAnswer(timing_.endAnswerTimeout, false, phrase);
        if (answer == XModemByte::ACK) {
            succeeded_ = true;
            Report(LangTextUtf8("IDS_23"));
            return Finished;
        }
        if (answer < 0)
            return Fail(NoEndAnswer, EndTimeOutKey);
        if (answer != XModemByte::NAK || sent >= BlockTries)
            return Fail(NoEndAnswer, "IDS_22");
    }
}
