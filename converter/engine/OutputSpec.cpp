/*
 * Builds checked OutputSpec values for each output format and maps each kind to the file kind its
 * writer is created with. Every factory except mp3Of goes through make, which checks rate and
 * channel count and fills the common fields, and then adds its own checks and fields. A value out
 * of range raises EngineFailure(BadValue) with the format's name in the message. WMA specs come
 * from a fixed profile table, whose one zero bit rate is filled in by lowestWmaKbps; that function
 * probes the encoder once and keeps the result.
 */
#include "OutputSpec.h"

#include "AudioSink.h"
#include "EngineFailure.h"

#include <array>
#include <string>

namespace sabrelune::engine {

namespace {

void checkRate(int rate, const char* format)
{
    // Both bounds are inclusive: 1000 and 192000 Hz pass, while 999 and 192001 raise.
    if (rate < 1000 || rate > 192000)
        throw EngineFailure(EngineCode::BadValue, std::string(format) + ": sample rate " +
                                                      std::to_string(rate) + " Hz is not supported");
}

void checkChannels(int channels, const char* format)
{
    if (channels < 1 || channels > 2)
        throw EngineFailure(EngineCode::BadValue, std::string(format) + ": " + std::to_string(channels) +
                                                      " channels is not supported");
}

// The rate is checked before the channels, so a spec with both wrong reports the rate. Fields not
// set here keep OutputSpec's defaults: 16 bits, kbps, minKbps and maxKbps 0, and oggQuality -1.
OutputSpec make(OutputKind kind, int rate, int channels, const char* format)
{
    checkRate(rate, format);
    checkChannels(channels, format);
    OutputSpec s;
    s.kind = kind;
    s.rate = rate;
    s.channels = channels;
    return s;
}

struct WmaProfile
{
    int profile;
    int kbps; // 0: the lowest the encoder takes
    int rate;
    int channels;
};

// Searched by profile number in wma(). Each row's rate and channel count still pass through make.
constexpr std::array<WmaProfile, 7> kWmaProfiles{{
    {36, 0, 8000, 1},
    {23, 32, 22050, 2},
    {16, 48, 44100, 1},
    {13, 64, 44100, 2},
    {11, 96, 44100, 2},
    {10, 128, 44100, 2},
    {8, 192, 44100, 2},
}};

} // namespace

int fileKindOf(OutputKind kind)
{
    switch (kind) {
    case OutputKind::WavPcm:
    case OutputKind::MsAdpcm:
    case OutputKind::Gsm:
    case OutputKind::ALaw:
    case OutputKind::MuLaw:
        return 1;
    case OutputKind::Mp3:
        return 2;
    case OutputKind::Vox:
        return 3;
    case OutputKind::G726:
        return 5;
    case OutputKind::Ogg:
        return 6;
    case OutputKind::G723:
        return 8;
    case OutputKind::Wma:
        return 11;
    case OutputKind::Mp2:
        return 12;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an int.
    return 0;
}

OutputSpec OutputSpec::wav(int rate, int channels, int bits)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw EngineFailure(EngineCode::BadValue,
                            "WAV: " + std::to_string(bits) + " bits per sample is not supported");
    OutputSpec s = make(OutputKind::WavPcm, rate, channels, "WAV");
    s.bits = bits;
    return s;
}

OutputSpec OutputSpec::msAdpcm(int rate, int channels)
{
    return make(OutputKind::MsAdpcm, rate, channels, "Microsoft ADPCM");
}

OutputSpec OutputSpec::gsm(int rate)
{
    // GSM and VOX are built mono only, so their callers pass no channel count.
    return make(OutputKind::Gsm, rate, 1, "GSM");
}

OutputSpec OutputSpec::aLaw(int rate, int channels)
{
    return make(OutputKind::ALaw, rate, channels, "A-law");
}

OutputSpec OutputSpec::muLaw(int rate, int channels)
{
    return make(OutputKind::MuLaw, rate, channels, "u-law");
}

OutputSpec OutputSpec::vox(int rate)
{
    return make(OutputKind::Vox, rate, 1, "VOX");
}

OutputSpec OutputSpec::g723(int rate, int bits)
{
    if (bits != 3 && bits != 5)
        throw EngineFailure(EngineCode::BadValue,
                            "G.723: " + std::to_string(bits) + " bits per sample is not supported");
    OutputSpec s = make(OutputKind::G723, rate, 1, "G.723");
    s.bits = bits;
    return s;
}

OutputSpec OutputSpec::g726(int rate, int bits)
{
    if (bits < 2 || bits > 5)
        throw EngineFailure(EngineCode::BadValue,
                            "G.726: " + std::to_string(bits) + " bits per sample is not supported");
    OutputSpec s = make(OutputKind::G726, rate, 1, "G.726");
    s.bits = bits;
    return s;
}

OutputSpec OutputSpec::mp2(int rate, int kbps, int channels)
{
    OutputSpec s = make(OutputKind::Mp2, rate, channels, "MP2");
    if (kbps <= 0 || kbps > 1000)
        throw EngineFailure(EngineCode::BadValue,
                            "MP2: bit rate " + std::to_string(kbps) + " kbps is not supported");
    s.kbps = kbps;
    return s;
}

OutputSpec OutputSpec::ogg(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality)
{
    OutputSpec s = make(OutputKind::Ogg, rate, channels, "OGG");
    // A quality of -1 selects the average bit rate, and only then must kbps lie in 1..1000. With a
    // quality set, ogg(44100, 2, 0, 0, 0, 500) passes with kbps 0. Limits of 0 mean none and pass
    // in either mode.
    if (quality != -1 && (quality < 0 || quality > 1000))
        throw EngineFailure(EngineCode::BadValue,
                            "OGG: quality " + std::to_string(quality) + " is not supported");
    if (quality == -1 && (kbps <= 0 || kbps > 1000))
        throw EngineFailure(EngineCode::BadValue,
                            "OGG: bit rate " + std::to_string(kbps) + " kbps is not supported");
    if (minKbps < 0 || maxKbps < 0 || minKbps > 1000 || maxKbps > 1000)
        throw EngineFailure(EngineCode::BadValue, "OGG: bit-rate limits are not supported");
    s.kbps = kbps;
    s.minKbps = minKbps;
    s.maxKbps = maxKbps;
    s.oggQuality = quality;
    return s;
}

// Copies the options whole and mirrors their rate, channel count and kbps into the common fields.
// Unlike the other factories, it runs no checks of its own.
OutputSpec OutputSpec::mp3Of(const Mp3Options& options)
{
    OutputSpec s;
    s.kind = OutputKind::Mp3;
    s.mp3 = options;
    s.rate = options.sampleRate;
    s.channels = options.channels;
    s.kbps = options.kbps;
    return s;
}

OutputSpec OutputSpec::wma(int profile)
{
    for (const WmaProfile& p : kWmaProfiles) {
        if (p.profile == profile) {
            OutputSpec s = make(OutputKind::Wma, p.rate, p.channels, "WMA");
            // For example, wma(13) gives 44100 Hz stereo at 64 kbps, while wma(36) gives 8000 Hz
            // mono at whatever lowestWmaKbps found.
            s.kbps = p.kbps > 0 ? p.kbps : lowestWmaKbps();
            return s;
        }
    }
    throw EngineFailure(EngineCode::BadValue,
                        "WMA: profile " + std::to_string(profile) + " is not supported");
}

int lowestWmaKbps()
{
    // The lambda runs once, on the first call, and C++ static initialisation makes concurrent
    // first calls wait for it. Every later call returns the stored value.
    static const int lowest = [] {
        // Tries 8, 9, ... 63 kbps at 8000 Hz mono and keeps the first rate at which encoderOpens
        // reports true. If none below 64 does, it returns 64.
        for (int kbps = 8; kbps < 64; ++kbps) {
            OutputSpec s = make(OutputKind::Wma, 8000, 1, "WMA");
            s.kbps = kbps;
            if (encoderOpens(s))
                return kbps;
        }
        return 64;
    }();
    return lowest;
}

} // namespace sabrelune::engine
