/*
 * Checks and stores the user's parameters for headerless sources, and picks a source's headerless
 * kind from its file extension. Each setter checks all its values before assigning any, so a
 * refused call leaves the earlier settings as they were.
 */
#include "HeaderlessInput.h"

#include "EngineFailure.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace sabrelune::engine {

namespace {

// Rates accepted for every headerless kind, inclusive at both ends: 1000 and 192000 Hz pass, 999
// fails.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

void checkRate(int rate, const char* what)
{
    if (rate < kMinRate || rate > kMaxRate)
        throw EngineFailure(EngineCode::BadValue, std::string(what) + ": sample rate " +
                                                      std::to_string(rate) + " Hz is not supported");
}

void checkBits(int bits, int low, int high, const char* what)
{
    if (bits < low || bits > high)
        throw EngineFailure(EngineCode::BadValue, std::string(what) + ": " + std::to_string(bits) +
                                                      " bits per sample is not supported");
}

} // namespace

void HeaderlessInput::setVox(int rate)
{
    checkRate(rate, "VOX input");
    voxRate = rate;
}

void HeaderlessInput::setRaw(RawCoding coding, int rate, int channels, int bits)
{
    // A RawCoding can hold any int, so anything outside Pcm..MsAdpcm, such as 0 or 7, is refused
    // here.
    if (static_cast<int>(coding) < static_cast<int>(RawCoding::Pcm) ||
        static_cast<int>(coding) > static_cast<int>(RawCoding::MsAdpcm))
        throw EngineFailure(EngineCode::BadValue,
                            "raw input: unknown coding " + std::to_string(static_cast<int>(coding)));
    checkRate(rate, "raw input");
    if (channels < 1 || channels > 2)
        throw EngineFailure(EngineCode::BadValue,
                            "raw input: " + std::to_string(channels) + " channels is not supported");
    // Only the IMA ADPCM code size is range-checked; for the other codings bits is stored as
    // given.
    if (coding == RawCoding::ImaAdpcm)
        checkBits(bits, 2, 5, "raw IMA ADPCM input");
    rawCoding = coding;
    rawRate = rate;
    rawChannels = channels;
    rawBits = bits;
}

void HeaderlessInput::setG723(int rate, int bits)
{
    checkRate(rate, "G.723 input");
    if (bits != 3 && bits != 5)
        throw EngineFailure(EngineCode::BadValue,
                            "G.723 input: " + std::to_string(bits) + " bits per sample is not supported");
    g723Rate = rate;
    g723Bits = bits;
}

void HeaderlessInput::setG726(int rate, int bits)
{
    checkRate(rate, "G.726 input");
    checkBits(bits, 2, 5, "G.726 input");
    g726Rate = rate;
    g726Bits = bits;
}

HeaderlessKind headerlessKindOf(const std::string& path)
{
    // The dot must come after the last separator, / or \, so "dir.v1/file" (dot 3, slash 6) has no
    // extension and gives None.
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return HeaderlessKind::None;
    std::string ext = path.substr(dot + 1);
    // Casting through unsigned char keeps tolower defined for bytes above 127; "Take.VOX" gives
    // Vox.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "vox")
        return HeaderlessKind::Vox;
    if (ext == "g723")
        return HeaderlessKind::G723;
    if (ext == "g726")
        return HeaderlessKind::G726;
    if (ext == "raw" || ext == "pcm")
        return HeaderlessKind::Raw;
    return HeaderlessKind::None;
}

} // namespace sabrelune::engine
