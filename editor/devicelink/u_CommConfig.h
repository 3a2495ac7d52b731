#pragma once

#include <array>
#include <cstdint>
#include <string>

// The 52-byte port configuration block, little-endian, in the layout the
// settings file has always stored:
//
//   0 size (52)          4 version        8 line control block (28 bytes):
//  12 baud rate         16 flag bits     22 XonLim   24 XoffLim
//  26 byte size         27 parity        28 stop bits
//  29 Xon char          30 Xoff char     31 error char  32 eof char  33 event char
//  36..51 provider fields
//
// Only some fields have a termios counterpart; the others are kept as they
// are so that a block round-trips through the settings file.
struct TCommConfig
{
    static constexpr std::size_t Size = 52;

    enum Parity : std::uint8_t {
        NoParity = 0,
        OddParity = 1,
        EvenParity = 2,
        MarkParity = 3,
        SpaceParity = 4
    };
    enum StopBits : std::uint8_t { OneStopBit = 0, One5StopBits = 1, TwoStopBits = 2 };
    enum LineControl : std::uint32_t { Disable = 0, Enable = 1, Handshake = 2, Toggle = 3 };

    // Flag bits at offset 16.
    static constexpr std::uint32_t fBinary = 1u << 0;
    static constexpr std::uint32_t fParity = 1u << 1;
    static constexpr std::uint32_t fOutxCtsFlow = 1u << 2;
    static constexpr std::uint32_t fOutxDsrFlow = 1u << 3;
    static constexpr unsigned DtrControlShift = 4; // two bits
    static constexpr std::uint32_t fDsrSensitivity = 1u << 6;
    static constexpr std::uint32_t fTXContinueOnXoff = 1u << 7;
    static constexpr std::uint32_t fOutX = 1u << 8;
    static constexpr std::uint32_t fInX = 1u << 9;
    static constexpr std::uint32_t fErrorChar = 1u << 10;
    static constexpr std::uint32_t fNull = 1u << 11;
    static constexpr unsigned RtsControlShift = 12; // two bits
    static constexpr std::uint32_t fAbortOnError = 1u << 14;

    std::array<std::uint8_t, Size> bytes{};

    bool operator==(const TCommConfig&) const = default;

    // A block as a freshly configured port reports it: 9600 8N1, binary,
    // no flow control, DTR and RTS "enable", abort on error.
    static TCommConfig Default();

    std::uint32_t BaudRate() const { return U32(12); }
    void SetBaudRate(std::uint32_t rate) { SetU32(12, rate); }
    std::uint32_t Flags() const { return U32(16); }
    void SetFlags(std::uint32_t flags) { SetU32(16, flags); }
    bool Flag(std::uint32_t bit) const { return (Flags() & bit) != 0; }
    void SetFlag(std::uint32_t bit, bool on) { SetFlags(on ? (Flags() | bit) : (Flags() & ~bit)); }
    std::uint32_t DtrControl() const { return (Flags() >> DtrControlShift) & 3u; }
    void SetDtrControl(std::uint32_t value);
    std::uint32_t RtsControl() const { return (Flags() >> RtsControlShift) & 3u; }
    void SetRtsControl(std::uint32_t value);
    std::uint8_t ByteSize() const { return bytes[26]; }
    void SetByteSize(std::uint8_t size) { bytes[26] = size; }
    std::uint8_t ParityMode() const { return bytes[27]; }
    void SetParityMode(std::uint8_t parity) { bytes[27] = parity; }
    std::uint8_t StopBitsMode() const { return bytes[28]; }
    void SetStopBitsMode(std::uint8_t stopBits) { bytes[28] = stopBits; }
    std::uint8_t XonChar() const { return bytes[29]; }
    void SetXonChar(std::uint8_t c) { bytes[29] = c; }
    std::uint8_t XoffChar() const { return bytes[30]; }
    void SetXoffChar(std::uint8_t c) { bytes[30] = c; }

    // Hardware flow control as the dialog shows it: CTS output flow or RTS
    // handshake.
    bool HardwareFlow() const { return Flag(fOutxCtsFlow) || RtsControl() == Handshake; }
    bool SoftwareFlow() const { return Flag(fOutX) || Flag(fInX); }

    std::uint32_t U32(std::size_t offset) const;
    void SetU32(std::size_t offset, std::uint32_t value);
    std::uint16_t U16(std::size_t offset) const;
    void SetU16(std::size_t offset, std::uint16_t value);
};

// The port settings text: one group per byte, "0x" and the byte taken as a
// signed 8-bit number in upper-case hex with at least two digits (0x80
// becomes "0xFFFFFF80"); no separators; always 52 groups.
std::string EncodeConfigText(const TCommConfig& block);

// One group of the settings text for one byte.
std::string EncodeConfigByte(std::uint8_t byte);

// Reads a settings text into block: the first two characters are dropped,
// each group runs up to the next "0x" and its low byte becomes the next byte
// of the block; groups after the 52nd are ignored and bytes that a short text
// does not reach keep their value. A group that is not a hexadecimal number
// fails the whole text: false, block unchanged, error names the group.
bool ParseConfigText(const std::string& text, TCommConfig& block, std::string* error = nullptr);
