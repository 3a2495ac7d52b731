/*
 * Builds and converts the 52-byte port configuration block. Default fills a fixed set of fields,
 * the accessors read and write little-endian 16- and 32-bit values at byte offsets, and the text
 * functions move the block to and from the settings text, one "0x" group per byte. Parsing works
 * on a copy, so a bad group leaves the caller's block unchanged.
 */
#include "u_CommConfig.h"

#include "NumberFormat.h"

#include <QString>

// Fields set nowhere here stay 0 from the zeroed array.
TCommConfig TCommConfig::Default()
{
    TCommConfig block;
    block.SetU32(0, Size);
    block.SetU16(4, 1);  // version
    block.SetU32(8, 28); // length of the line control block
    block.SetBaudRate(9600);
    block.SetFlags(fBinary | fTXContinueOnXoff | fAbortOnError);
    block.SetDtrControl(Enable);
    block.SetRtsControl(Enable);
    block.SetU16(22, 2048); // XonLim
    block.SetU16(24, 512);  // XoffLim
    block.SetByteSize(8);
    block.SetParityMode(NoParity);
    block.SetStopBitsMode(OneStopBit);
    block.SetXonChar(0x11);
    block.SetXoffChar(0x13);
    block.SetU32(36, 1); // provider subtype: RS-232
    return block;
}

// Only the value's low two bits are used: Handshake (2) sets bits 4 and 5 to binary 10.
void TCommConfig::SetDtrControl(std::uint32_t value)
{
    SetFlags((Flags() & ~(3u << DtrControlShift)) | ((value & 3u) << DtrControlShift));
}

void TCommConfig::SetRtsControl(std::uint32_t value)
{
    SetFlags((Flags() & ~(3u << RtsControlShift)) | ((value & 3u) << RtsControlShift));
}

// Bytes 80 25 00 00 at offset 12 give 0x2580 = 9600. No bounds check: offset + 3 must be below
// Size.
std::uint32_t TCommConfig::U32(std::size_t offset) const
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

void TCommConfig::SetU32(std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

std::uint16_t TCommConfig::U16(std::size_t offset) const
{
    return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

void TCommConfig::SetU16(std::size_t offset, std::uint16_t value)
{
    bytes[offset] = std::uint8_t(value);
    bytes[offset + 1] = std::uint8_t(value >> 8);
}

// 0x13 gives "0x13"; 0x80 gives "0xFFFFFF80".
std::string EncodeConfigByte(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string group = "0x";
    if (byte >= 0x80)
        group += "FFFFFF"; // the byte as a negative 32-bit number
    group += digits[byte >> 4];
    group += digits[byte & 0x0F];
    return group;
}

std::string EncodeConfigText(const TCommConfig& block)
{
    std::string text;
    text.reserve(TCommConfig::Size * 6);
    for (std::uint8_t byte : block.bytes)
        text += EncodeConfigByte(byte);
    return text;
}

// Example: "0x080xFFFFFF80" drops "0x", takes group "08" as byte 8, then group "FFFFFF80", whose
// low byte 0x80 becomes the next byte.
bool ParseConfigText(const std::string& text, TCommConfig& block, std::string* error)
{
    TCommConfig parsed = block;
    std::string rest = text.size() > 2 ? text.substr(2) : std::string();
    std::size_t index = 0;
    // Stops after 52 groups or when the text runs out.
    while (!rest.empty() && index < TCommConfig::Size) {
        std::size_t next = rest.find("0x");
        std::string group = rest.substr(0, next);
        // A group above 0x7FFFFFFF is a negative number as written; its low
        // byte is the byte all the same.
        const std::optional<std::uint32_t> value = ParseHexGroup(group);
        if (!value) {
            if (error)
                *error = NotANumberMessage(QString::fromStdString("0x" + group), NumberKind::Whole);
            return false;
        }
        parsed.bytes[index] = std::uint8_t(*value & 0xFF);
        ++index;
        rest = next == std::string::npos ? std::string() : rest.substr(next + 2);
    }
    block = parsed;
    return true;
}
