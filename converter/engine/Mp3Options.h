#pragma once

typedef struct lame_global_struct lame_global_flags;

namespace sabrelune::engine {

// Channel modes by the numbers the options carry.
enum class Mp3Mode : int { Mono = 0, Stereo = 1, JointStereo = 2, ForcedJointStereo = 3, DualChannel = 4 };

// VBR methods: -1 none (constant bit rate), 0 LAME's default, 1 old (rh), 2 new (mt), 3 mtrh, 4 ABR.
enum class Mp3Vbr : int { Off = -1, Default = 0, Old = 1, New = 2, Mtrh = 3, Abr = 4 };

// Every option of the MP3 encoder. The setters check what no LAME setting can take and raise
// EngineFailure(BadValue); the combination is checked again when an encoder is made from it.
struct Mp3Options
{
    int sampleRate = 44100;
    int channels = 2;
    int kbps = 128; // CBR bit rate; the minimum bit rate in VBR modes
    Mp3Mode mode = Mp3Mode::JointStereo;
    int quality = 5; // 0 best .. 9 fastest
    Mp3Vbr vbr = Mp3Vbr::Off;
    int maxVbrKbps = 0;    // 0: LAME's own maximum
    int vbrQuality = 4;    // 0 best .. 9
    int abrKbps = 128;     // mean bit rate of ABR
    bool vbrHeader = true; // Xing/Info frame at the start
    bool reservoir = true;
    bool diffShortBlocks = true; // block types may differ between channels
    bool shortBlocks = true;
    int deemphasis = 0; // 0 none, 1 50/15 microseconds, 2 CCITT J.17
    bool strictIso = false;
    bool strictMinimum = false; // VBR: hold the minimum bit rate even in silence
    int ath = 0;                // 0 default, 1 ATH only, 2 no ATH, 3 ATH for short blocks only
    int lowpassHz = 0;          // 0: LAME chooses, -1: off
    int highpassHz = 0;         // 0: LAME chooses (none), -1: off
    int lowpassWidth = -1;      // -1: LAME's default
    int highpassWidth = -1;
    bool crc = false;

    void setSampleRate(int hz);
    void setChannels(int n);
    void setKbps(int kbps);
    void setMode(int mode);
    void setQuality(int q);
    void setVbrMethod(int method);
    void setMaxVbrKbps(int kbps);
    void setVbrQuality(int q);
    void setAbrKbps(int kbps);
    void setDeemphasis(int d);
    void setAth(int a);
    void setLowpass(int hz);
    void setHighpass(int hz);
    void setLowpassWidth(int hz);
    void setHighpassWidth(int hz);

    // Presets 1..10, from "Photo" (MPEG 2.5, 16 kbps, mono) to "Studio" (MPEG 1, 256 kbps, stereo):
    // they set rate, channels, mode and bit rate and turn VBR off; other options stay.
    void applyPreset(int preset);
};

// Hands every option to a fresh LAME encoder for input at the options' own rate and channel
// count, then initialises it. Raises EngineFailure(EncoderRefused) when LAME refuses.
void configureLame(lame_global_flags* gf, const Mp3Options& o);

} // namespace sabrelune::engine
