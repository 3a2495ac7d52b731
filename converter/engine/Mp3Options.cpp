/*
 * Validates MP3 encoder options and hands them to LAME. Each setter refuses a value outside what
 * it accepts with BadValue and leaves the field as it was; applyPreset replaces rate, channels,
 * mode and bit rate together and turns VBR off. configureLame repeats every check on a scratch
 * copy, adds the checks that depend on several fields, and only then calls LAME's setters, ending
 * with lame_init_params.
 */
#include "Mp3Options.h"

#include "EngineFailure.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string>

namespace sabrelune::engine {

namespace {

// The rates of MPEG 1, 2 and 2.5 layer III; configureLame sets the output rate equal to the input
// rate, so any other rate is refused rather than resampled.
constexpr std::array kRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// Bit rates of MPEG 1, 2 and 2.5 layer III together.
constexpr std::array kBitRates{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};

template <typename Array> bool contains(const Array& a, int v)
{
    return std::find(a.begin(), a.end(), v) != a.end();
}

// The bit rates one MPEG version can hold: a CBR rate outside them would be quietly changed by LAME.
bool bitRateFitsRate(int kbps, int rate)
{
    // 40 kbps at 44100 Hz is refused (MPEG 1 has no 40 or 144), 192 kbps at 22050 Hz is refused
    // (MPEG 2 stops at 160), 64 kbps at 11025 Hz passes.
    if (rate >= 32000)
        return kbps >= 32 && kbps != 40 && kbps != 144; // MPEG 1
    if (rate >= 16000)
        return kbps <= 160; // MPEG 2
    return kbps <= 64;      // MPEG 2.5
}

[[noreturn]] void refuse(const std::string& what, int value)
{
    throw EngineFailure(EngineCode::BadValue,
                        "MP3 " + what + " " + std::to_string(value) + " is not supported");
}

void checkRange(const char* what, int v, int low, int high)
{
    if (v < low || v > high)
        refuse(what, v);
}

struct Preset
{
    int rate;
    int channels;
    Mp3Mode mode;
    int kbps;
};

// Presets 1..10: Photo, Shortwave, AM, FM, Voice, Radio, Tape, Hi-Fi, CD, Studio. The rate is the
// MPEG version the preset names (2.5: 8000/11025, 2: 16000/24000, 1: 32000/44100).
constexpr std::array<Preset, 10> kPresets{{
    {8000, 1, Mp3Mode::Mono, 16},
    {11025, 1, Mp3Mode::Mono, 24},
    {16000, 1, Mp3Mode::Mono, 32},
    {24000, 2, Mp3Mode::JointStereo, 96},
    {32000, 1, Mp3Mode::Mono, 64},
    {44100, 2, Mp3Mode::JointStereo, 112},
    {44100, 2, Mp3Mode::JointStereo, 128},
    {44100, 2, Mp3Mode::JointStereo, 160},
    {44100, 2, Mp3Mode::Stereo, 192},
    {44100, 2, Mp3Mode::Stereo, 256},
}};

// LAME reports adjustments (a high-pass too low to act, ...) on stderr; the engine reports through errors.
void silent(const char*, va_list) {}

// LAME's setters return a negative value to refuse; the message names the setting, not the value.
void lameCheck(int result, const char* what)
{
    if (result < 0)
        throw EngineFailure(EngineCode::EncoderRefused, std::string("MP3 encoder refused ") + what);
}

} // namespace

void Mp3Options::setSampleRate(int hz)
{
    if (!contains(kRates, hz))
        refuse("sample rate", hz);
    sampleRate = hz;
}

void Mp3Options::setChannels(int n)
{
    checkRange("channel count", n, 1, 2);
    channels = n;
}

void Mp3Options::setKbps(int v)
{
    if (!contains(kBitRates, v))
        refuse("bit rate", v);
    kbps = v;
}

void Mp3Options::setMode(int m)
{
    checkRange("channel mode", m, static_cast<int>(Mp3Mode::Mono), static_cast<int>(Mp3Mode::DualChannel));
    mode = static_cast<Mp3Mode>(m);
}

void Mp3Options::setQuality(int q)
{
    checkRange("quality", q, 0, 9);
    quality = q;
}

void Mp3Options::setVbrMethod(int method)
{
    checkRange("VBR method", method, static_cast<int>(Mp3Vbr::Off), static_cast<int>(Mp3Vbr::Abr));
    vbr = static_cast<Mp3Vbr>(method);
}

void Mp3Options::setMaxVbrKbps(int v)
{
    // 0 means no maximum and is stored; any other value must be one of the listed bit rates.
    if (v != 0 && !contains(kBitRates, v))
        refuse("maximum VBR bit rate", v);
    maxVbrKbps = v;
}

void Mp3Options::setVbrQuality(int q)
{
    checkRange("VBR quality", q, 0, 9);
    vbrQuality = q;
}

void Mp3Options::setAbrKbps(int v)
{
    checkRange("ABR bit rate", v, 0, 320);
    abrKbps = v;
}

void Mp3Options::setDeemphasis(int d)
{
    checkRange("de-emphasis", d, 0, 2);
    deemphasis = d;
}

void Mp3Options::setAth(int a)
{
    checkRange("ATH mode", a, 0, 3);
    ath = a;
}

void Mp3Options::setLowpass(int hz)
{
    // -1 is the interface's off value; 0..96000 Hz are passed to LAME unchanged.
    checkRange("low-pass frequency", hz, -1, 96000);
    lowpassHz = hz;
}

void Mp3Options::setHighpass(int hz)
{
    checkRange("high-pass frequency", hz, -1, 96000);
    highpassHz = hz;
}

void Mp3Options::setLowpassWidth(int hz)
{
    checkRange("low-pass width", hz, -1, 96000);
    lowpassWidth = hz;
}

void Mp3Options::setHighpassWidth(int hz)
{
    checkRange("high-pass width", hz, -1, 96000);
    highpassWidth = hz;
}

void Mp3Options::applyPreset(int preset)
{
    // Presets count from 1, so preset 9 reads kPresets[8]: 44100 Hz, two channels, Stereo, 192
    // kbps CBR. Quality, filters and the other fields keep their values.
    checkRange("preset", preset, 1, static_cast<int>(kPresets.size()));
    const Preset& p = kPresets[static_cast<size_t>(preset - 1)];
    sampleRate = p.rate;
    channels = p.channels;
    mode = p.mode;
    kbps = p.kbps;
    vbr = Mp3Vbr::Off;
}

void configureLame(lame_global_flags* gf, const Mp3Options& o)
{
    // The struct may have been filled without its setters; check once more what LAME would
    // otherwise quietly clamp or misread.
    Mp3Options checked;
    // Each setter throws on the first out-of-range field; the scratch copy itself is never used
    // afterwards.
    checked.setSampleRate(o.sampleRate);
    checked.setChannels(o.channels);
    checked.setKbps(o.kbps);
    checked.setMode(static_cast<int>(o.mode));
    checked.setQuality(o.quality);
    checked.setVbrMethod(static_cast<int>(o.vbr));
    checked.setMaxVbrKbps(o.maxVbrKbps);
    checked.setVbrQuality(o.vbrQuality);
    checked.setDeemphasis(o.deemphasis);
    checked.setAth(o.ath);
    // setAbrKbps accepts 0, but ABR needs a mean rate of 8..320 kbps.
    if (o.vbr == Mp3Vbr::Abr)
        checkRange("ABR bit rate", o.abrKbps, 8, 320);
    // Only CBR is checked against the MPEG version, since in VBR and ABR kbps is the minimum rate;
    // 320 kbps at 22050 Hz throws.
    if (o.vbr == Mp3Vbr::Off && !bitRateFitsRate(o.kbps, o.sampleRate))
        throw EngineFailure(EngineCode::BadValue, "MP3 bit rate " + std::to_string(o.kbps) +
                                                      " kbps is not possible at " +
                                                      std::to_string(o.sampleRate) + " Hz");

    lame_set_msgf(gf, silent);
    lame_set_debugf(gf, silent);
    lame_set_errorf(gf, silent);
    lame_set_num_channels(gf, o.channels);
    lame_set_in_samplerate(gf, o.sampleRate);
    lame_set_out_samplerate(gf, o.sampleRate);
    // Automatic ID3 writing is off, so LAME adds no tag of its own to the stream.
    lame_set_write_id3tag_automatic(gf, 0);

    MPEG_mode mode = JOINT_STEREO;
    // A single input channel gives MONO whatever mode was chosen; JointStereo and
    // ForcedJointStereo keep JOINT_STEREO.
    if (o.channels == 1 || o.mode == Mp3Mode::Mono)
        mode = MONO;
    else if (o.mode == Mp3Mode::Stereo || o.mode == Mp3Mode::DualChannel)
        mode = STEREO; // LAME writes no dual-channel frames: two independent channels come closest
    lameCheck(lame_set_mode(gf, mode), "the channel mode");
    if (o.mode == Mp3Mode::ForcedJointStereo && o.channels == 2)
        lameCheck(lame_set_force_ms(gf, 1), "forced joint stereo");

    lameCheck(lame_set_quality(gf, o.quality), "the quality");
    switch (o.vbr) {
    case Mp3Vbr::Off:
        lameCheck(lame_set_VBR(gf, vbr_off), "CBR");
        lameCheck(lame_set_brate(gf, o.kbps), "the bit rate");
        break;
    case Mp3Vbr::Abr:
        lameCheck(lame_set_VBR(gf, vbr_abr), "ABR");
        lameCheck(lame_set_VBR_mean_bitrate_kbps(gf, o.abrKbps), "the ABR bit rate");
        break;
    default: {
        // Reached for the methods between Off and Abr; the enum's value indexes this table, so its
        // order must match vbr_default, vbr_rh, vbr_mt, vbr_mtrh.
        static constexpr vbr_mode kModes[] = {vbr_default, vbr_rh, vbr_mt, vbr_mtrh};
        lameCheck(lame_set_VBR(gf, kModes[static_cast<int>(o.vbr)]), "the VBR method");
        lameCheck(lame_set_VBR_q(gf, o.vbrQuality), "the VBR quality");
        break;
    }
    }
    // In every VBR and ABR mode kbps serves as the floor, and maxVbrKbps 0 skips the call, leaving
    // LAME's own ceiling.
    if (o.vbr != Mp3Vbr::Off) {
        lameCheck(lame_set_VBR_min_bitrate_kbps(gf, o.kbps), "the minimum bit rate");
        if (o.maxVbrKbps > 0)
            lameCheck(lame_set_VBR_max_bitrate_kbps(gf, o.maxVbrKbps), "the maximum bit rate");
        lameCheck(lame_set_VBR_hard_min(gf, o.strictMinimum ? 1 : 0), "the strict minimum");
    }
    lameCheck(lame_set_bWriteVbrTag(gf, o.vbrHeader ? 1 : 0), "the VBR header");
    // LAME's flags are negative ("disable", "no"), so these options are inverted: reservoir on
    // gives disable_reservoir 0.
    lameCheck(lame_set_disable_reservoir(gf, o.reservoir ? 0 : 1), "the bit reservoir");
    lameCheck(lame_set_allow_diff_short(gf, o.diffShortBlocks ? 1 : 0), "differing block types");
    lameCheck(lame_set_no_short_blocks(gf, o.shortBlocks ? 0 : 1), "short blocks");
    // deemphasis 0..2, checked above, indexes LAME's emphasis codes; code 2 is not used, so CCITT
    // J.17 is passed as 3.
    static constexpr int kEmphasis[] = {0, 1, 3}; // none, 50/15 us, CCITT J.17
    lameCheck(lame_set_emphasis(gf, kEmphasis[o.deemphasis]), "the emphasis");
    lameCheck(lame_set_strict_ISO(gf, o.strictIso ? 1 : 0), "strict ISO");
    // Each ATH mode sets one of the three flags and clears the other two; mode 0 clears all three.
    lameCheck(lame_set_ATHonly(gf, o.ath == 1 ? 1 : 0), "the ATH mode");
    lameCheck(lame_set_noATH(gf, o.ath == 2 ? 1 : 0), "the ATH mode");
    lameCheck(lame_set_ATHshort(gf, o.ath == 3 ? 1 : 0), "the ATH mode");
    lameCheck(lame_set_lowpassfreq(gf, o.lowpassHz), "the low-pass frequency");
    lameCheck(lame_set_highpassfreq(gf, o.highpassHz), "the high-pass frequency");
    // A negative width skips the call, so LAME keeps its own width.
    if (o.lowpassWidth >= 0)
        lameCheck(lame_set_lowpasswidth(gf, o.lowpassWidth), "the low-pass width");
    if (o.highpassWidth >= 0)
        lameCheck(lame_set_highpasswidth(gf, o.highpassWidth), "the high-pass width");
    lameCheck(lame_set_error_protection(gf, o.crc ? 1 : 0), "CRC");
    // lame_init_params weighs the whole combination; its refusal raises EncoderRefused, while the
    // value checks above raise BadValue.
    lameCheck(lame_init_params(gf), "these settings");
}

} // namespace sabrelune::engine
