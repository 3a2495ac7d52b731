#pragma once

#include "Mp3Options.h"

namespace sabrelune::engine {

enum class OutputKind { WavPcm, MsAdpcm, Gsm, ALaw, MuLaw, Mp3, Wma, Mp2, Ogg, Vox, G723, G726 };

// The file kind a writer is created with for each output: 1 WAV container, 2 MP3, 3 VOX,
// 5 G.726, 6 OGG, 8 G.723, 11 WMA, 12 MP2.
int fileKindOf(OutputKind kind);

// One fully checked output format. Built only through the functions below, which raise
// EngineFailure(BadValue) for values the format cannot hold.
struct OutputSpec
{
    OutputKind kind = OutputKind::WavPcm;
    int rate = 44100;
    int channels = 2;
    int bits = 16;   // WAV PCM width; code size of G.723 and G.726
    int kbps = 0;    // MP2, WMA, OGG average
    int minKbps = 0; // OGG managed limits, 0 = none
    int maxKbps = 0;
    int oggQuality = -1; // quality x 10 (0..1000), -1 = average bit rate instead
    Mp3Options mp3;

    static OutputSpec wav(int rate, int channels, int bits);
    static OutputSpec msAdpcm(int rate, int channels);
    static OutputSpec gsm(int rate);
    static OutputSpec aLaw(int rate, int channels);
    static OutputSpec muLaw(int rate, int channels);
    static OutputSpec vox(int rate);
    static OutputSpec g723(int rate, int bits);
    static OutputSpec g726(int rate, int bits);
    static OutputSpec mp2(int rate, int kbps, int channels);
    static OutputSpec ogg(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality);
    static OutputSpec mp3Of(const Mp3Options& options);
    // WMA profiles 36, 23, 16, 13, 11, 10 and 8, from "8 kbps, 8,000 Hz, mono" to "192 kbps, 44,100 Hz,
    // stereo".
    static OutputSpec wma(int profile);
};

// The lowest bit rate the WMA encoder accepts for 8000 Hz mono, which profile 36 is written at.
int lowestWmaKbps();

} // namespace sabrelune::engine
