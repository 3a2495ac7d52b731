/*
 * Checks that ApplyOutputFormat first sets the reader for headerless input, then clears the writer
 * and configures it for each output format and preset, and that ApplyLameSettings sends its LAME
 * options in a fixed order. The fake reader, writer and LAME encoder all append to one shared
 * CallLog, their lines prefixed "R.", "W." and "L.", so a single vector comparison checks both
 * which calls were made and their order. Each case starts from SetDefaults and changes only the
 * fields it names. The last tests cover the MP3 summary text and the table of format names,
 * extensions and file kinds, numbers outside it included.
 */
#include "OutputFormat.h"
#include "FakeAudioEngine.h"
#include "MessageBoxes.h"
#include "globals.h"
#include "res.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sabrelune;
using sabrelune::fakes::CallLog;

namespace {

// The reader calls every ApplyOutputFormat makes first, for the given input fields.
CallLog ReaderCalls(int vox, int g723Rate, int g723Bits, int g726Rate, int g726Bits, int coding, int rawRate,
                    int rawChannels, int rawBits)
{
    // Turns an int into decimal text for the expected log lines.
    auto s = [](int v) { return std::to_string(v); };
    // The four reader calls in the order ApplyOutputFormat makes them: VOX, G.723, G.726, then
    // raw.
    return {"R.VOX(" + s(vox) + ")", "R.G723(" + s(g723Rate) + "," + s(g723Bits) + ")",
            "R.G726(" + s(g726Rate) + "," + s(g726Bits) + ")",
            "R.raw(" + s(coding) + "," + s(rawRate) + "," + s(rawChannels) + "," + s(rawBits) + ")"};
}

// With the defaults: VOX at 44100, G.723 at 44100 with 3, G.726 at 44100 with 4, and raw coding 1
// at 44100 with 2 channels and 4.
const CallLog kDefaultReader = ReaderCalls(44100, 44100, 3, 44100, 4, 1, 44100, 2, 4);

// A fresh Engine per case keeps the logs and the shown boxes of the cases apart.
struct Engine
{
    CallLog log;
    // The reader and writer share one log and differ only in their prefix.
    fakes::TFakeAudioFile reader{log, "R"};
    fakes::TFakeAudioFile writer{log, "W"};
    fakes::TFakeLameEnc lame{log};
    TScriptedMessageBoxes messages;
};

// Each case then changes only the fields it names.
TGlobalVars Defaults()
{
    TGlobalVars v;
    SetDefaults(v, "/m");
    return v;
}

// Takes a by value, so the caller's log stays as it was.
CallLog Concat(CallLog a, const CallLog& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ApplyOutputFormat, CallsForEveryFormatAndPreset)
{
    // mp2Supported and oggSupported are the fake writer's answers to its support tests, and
    // configured is the result ApplyOutputFormat must return.
    struct Case
    {
        const char* what;
        std::function<void(TGlobalVars&)> set;
        bool mp2Supported, oggSupported;
        CallLog reader; // empty: the defaults' reader calls
        CallLog writer; // after W.clear()
        bool configured;
        const char* box; // text of the box shown, if any
    };
    const Case cases[] = {
        {"defaults", [](TGlobalVars&) {}, true, true, {}, {"W.WMA(16)"}, true, nullptr},
        {"WAV CD quality ignores the other fields",
         [](TGlobalVars& v) {
             // With OutputWAVType left at its default, the other WAV fields are ignored and the
             // writer gets 44100 Hz, 2 channels, 16 bits.
             v.OutputFormat = 0;
             v.OutputWAVSampleType = 0;
             v.OutputWAVMode = 1;
             v.OutputWAVBitesPerSample = 3;
         },
         true,
         true,
         {},
         {"W.WAV(44100,2,16)"},
         true,
         nullptr},
        {"WAV specified",
         [](TGlobalVars& v) {
             v.OutputFormat = 0;
             // Type 1 takes the fields: sample type 0 gives 8000 Hz, mode 1 one channel, bits
             // index 3 gives 32.
             v.OutputWAVType = 1;
             v.OutputWAVSampleType = 0;
             v.OutputWAVMode = 1;
             v.OutputWAVBitesPerSample = 3;
         },
         true,
         true,
         {},
         {"W.WAV(8000,1,32)"},
         true,
         nullptr},
        {"MP3 preset 9",
         [](TGlobalVars& v) {
             v.OutputFormat = 1;
             // Preset index 9 reaches the encoder as L.preset(10), before the writer is set to
             // MP3.
             v.OutputMP3Persets = 9;
         },
         true,
         true,
         {},
         {"L.preset(10)", "W.MP3(44100,2,128)"},
         true,
         nullptr},
        {"MP3 specified",
         [](TGlobalVars& v) {
             v.OutputFormat = 1;
             // Specified settings skip the preset call; the writer still gets 44100 Hz, 2
             // channels, 128 kbps.
             v.OutputMP3Type = 1;
         },
         true,
         true,
         {},
         {"W.MP3(44100,2,128)"},
         true,
         nullptr},
        {"MP3 preset outside its table",
         [](TGlobalVars& v) {
             v.OutputFormat = 1;
             // Preset 10 is outside the table: no LAME or writer call, result false and no box.
             v.OutputMP3Persets = 10;
         },
         true,
         true,
         {},
         {},
         false,
         nullptr},
        {"MP2 preset 2 supported",
         [](TGlobalVars& v) { v.OutputFormat = 3; },
         true,
         true,
         {},
         {"W.MP2supported(44100,128,2)", "W.MP2(44100,128,2)"},
         true,
         nullptr},
        {"MP2 preset refused",
         [](TGlobalVars& v) {
             // Preset 6 asks for 350 kbps; the fake writer refuses it in its support test, so MP2
             // is never set and a box is shown.
             v.OutputFormat = 3;
             v.OutputMP2Persets = 6;
         },
         false,
         true,
         {},
         {"W.MP2supported(44100,350,2)"},
         false,
         "Set mp3 format error!"},
        {"MP2 specified, no test",
         [](TGlobalVars& v) {
             v.OutputFormat = 3;
             // Specified MP2 skips the support test, so the writer is set although it would
             // refuse: bitrate index 8 gives 350 kbps, frequency index 0 22050 Hz, mode 1 one
             // channel.
             v.OutputMP2Type = 1;
             v.OuputMP2Bitrate = 8;
             v.OuputMP2Frequency = 0;
             v.OutputMP2Mode = 1;
         },
         false,
         true,
         {},
         {"W.MP2(22050,350,1)"},
         true,
         nullptr},
        {"MP2 preset 255",
         [](TGlobalVars& v) {
             v.OutputFormat = 3;
             // Preset 255 is outside the table: no writer call and no box.
             v.OutputMP2Persets = 255;
         },
         true,
         true,
         {},
         {},
         false,
         nullptr},
        {"OGG preset 0",
         [](TGlobalVars& v) {
             v.OutputFormat = 4;
             // Preset 0 gives mono at 64 kbps with quality -1; the support test comes before the
             // OGG call with the same values.
             v.OutputOGGPersets = 0;
         },
         true,
         true,
         {},
         {"W.OGGsupported(44100,1,64,0,0)", "W.OGG(44100,1,64,0,0,-1)"},
         true,
         nullptr},
        {"OGG average, index 3, mono",
         [](TGlobalVars& v) {
             v.OutputFormat = 4;
             // The average type with the default rate index 3 gives 192 kbps, and mode 1 gives one
             // channel.
             v.OutputOGGType = 1;
             v.OutputOGGMode = 1;
         },
         true,
         true,
         {},
         {"W.OGGsupported(44100,1,192,0,0)", "W.OGG(44100,1,192,0,0,-1)"},
         true,
         nullptr},
        {"OGG average, index outside its table",
         [](TGlobalVars& v) {
             v.OutputFormat = 4;
             v.OutputOGGType = 1;
             // Average index 9 falls back to 128 kbps, with stereo from the default mode.
             v.OuputOGGAverageRate = 9;
         },
         true,
         true,
         {},
         {"W.OGGsupported(44100,2,128,0,0)", "W.OGG(44100,2,128,0,0,-1)"},
         true,
         nullptr},
        {"OGG variable, quality 60, mode ignored",
         [](TGlobalVars& v) {
             v.OutputFormat = 4;
             v.OutputOGGType = 1;
             // OutputOGGRate 1 gives quality 60, passed to the writer as 600; the mode field is
             // ignored, leaving 2 channels at 128 kbps.
             v.OutputOGGRate = 1;
             v.OutputOGGMode = 1;
         },
         true,
         true,
         {},
         {"W.OGGsupported(44100,2,128,0,0)", "W.OGG(44100,2,128,0,0,600)"},
         true,
         nullptr},
        {"OGG refused",
         [](TGlobalVars& v) { v.OutputFormat = 4; },
         true,
         false,
         {},
         {"W.OGGsupported(44100,2,128,0,0)"},
         false,
         "Set ogg format error!"},
        {"ADPCM",
         [](TGlobalVars& v) {
             v.OutputFormat = 5;
             // Frequency index 1 gives 11025 Hz, mode 1 one channel.
             v.OutputADPCMFre = 1;
             v.OutputADPCMMode = 1;
         },
         true,
         true,
         {},
         {"W.ADPCM(11025,1)"},
         true,
         nullptr},
        {"VOX",
         [](TGlobalVars& v) {
             v.OutputFormat = 6;
             // InputVOXFre 0 sets the reader's VOX rate to 8000 Hz; OutputVOXFre 3 gives the
             // writer 16000 Hz.
             v.InputVOXFre = 0;
             v.OutputVOXFre = 3;
         },
         true,
         true,
         ReaderCalls(8000, 44100, 3, 44100, 4, 1, 44100, 2, 4),
         {"W.VOX(16000)"},
         true,
         nullptr},
        {"GSM",
         [](TGlobalVars& v) {
             v.OutputFormat = 7;
             // GSM frequency index 0 is 8000 Hz.
             v.OutputGSMFre = 0;
         },
         true,
         true,
         {},
         {"W.GSM(8000)"},
         true,
         nullptr},
        {"G.723 out index 1, in index 0",
         [](TGlobalVars& v) {
             v.OutputFormat = 8;
             // Output bits index 1 gives 5, while input index 0 leaves the reader's G.723 call as
             // in the defaults.
             v.OutputG723BitesPS = 1;
             v.InputG723BitesPS = 0;
         },
         true,
         true,
         {},
         {"W.G723(44100,5)"},
         true,
         nullptr},
        {"G.723 out index 0, in index 1",
         [](TGlobalVars& v) {
             v.OutputFormat = 8;
             v.OutputG723BitesPS = 0;
             // Input bits index 1 and rate index 2 set the reader to 12000 Hz with 5; output index
             // 0 gives 3.
             v.InputG723BitesPS = 1;
             v.InputG723Fre = 2;
         },
         true,
         true,
         ReaderCalls(44100, 12000, 5, 44100, 4, 1, 44100, 2, 4),
         {"W.G723(44100,3)"},
         true,
         nullptr},
        {"G.726, input bits index 7",
         [](TGlobalVars& v) {
             v.OutputFormat = 9;
             // Input bits index 7 yields the same reader call as the defaults; output index 0 with
             // frequency index 0 gives 8000 Hz with 2.
             v.InputG726BitesPS = 7;
             v.OutputG726BitesPS = 0;
             v.OutputG726Fre = 0;
         },
         true,
         true,
         ReaderCalls(44100, 44100, 3, 44100, 4, 1, 44100, 2, 4),
         {"W.G726(8000,2)"},
         true,
         nullptr},
        {"A-law",
         [](TGlobalVars& v) {
             v.OutputFormat = 10;
             // Compress format 1 becomes raw coding 2, rate index 0 8000 Hz, mode 1 one channel,
             // bits index 3 the value 5; the writer gets 22050 Hz and one channel.
             v.InputRAWCompressFormat = 1;
             v.InputRAWFre = 0;
             v.InputRAWMode = 1;
             v.InputRAWBitesPS = 3;
             v.OutputaLAWFre = 2;
             v.OutputaLAWMode = 1;
         },
         true,
         true,
         ReaderCalls(44100, 44100, 3, 44100, 4, 2, 8000, 1, 5),
         {"W.ALaw(22050,1)"},
         true,
         nullptr},
        {"u-law",
         [](TGlobalVars& v) {
             v.OutputFormat = 11;
             // Compress format 9 yields the defaults' reader call, coding 1.
             v.InputRAWCompressFormat = 9;
         },
         true,
         true,
         {},
         {"W.ULaw(44100,2)"},
         true,
         nullptr},
        // Headerless input is decoded with the chosen parameters whatever the output.
        {"WAV output still sets the reader",
         [](TGlobalVars& v) {
             v.OutputFormat = 0;
             // Even for WAV output the reader takes VOX index 1 as 11025 Hz and compress format 5
             // as coding 6.
             v.InputVOXFre = 1;
             v.InputRAWCompressFormat = 5;
         },
         true,
         true,
         ReaderCalls(11025, 44100, 3, 44100, 4, 6, 44100, 2, 4),
         {"W.WAV(44100,2,16)"},
         true,
         nullptr},
        {"WMA preset 7", [](TGlobalVars& v) { v.OutputWMAPersets = 7; }, true, true, {}, {}, false, nullptr},
        {"format 12", [](TGlobalVars& v) { v.OutputFormat = 12; }, true, true, {}, {}, false, nullptr},
        {"format 255", [](TGlobalVars& v) { v.OutputFormat = 255; }, true, true, {}, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        Engine e;
        // These flags decide the fake writer's answers to the MP2 and OGG support tests.
        e.writer.mp2Supported = c.mp2Supported;
        e.writer.oggSupported = c.oggSupported;
        TGlobalVars v = Defaults();
        c.set(v);
        EXPECT_EQ(ApplyOutputFormat(v, e.reader, e.writer, e.lame, e.messages), c.configured) << c.what;
        // Every case expects the reader calls, then W.clear(), then the writer calls, even when
        // the result is false.
        const CallLog expected =
            Concat(Concat(c.reader.empty() ? kDefaultReader : c.reader, {"W.clear()"}), c.writer);
        EXPECT_EQ(e.log, expected) << c.what;
        if (c.box) {
            ASSERT_EQ(e.messages.shown().size(), 1u) << c.what;
            EXPECT_EQ(e.messages.shown()[0].text, c.box);
            // The caption follows the text: the "Set mp3 format error!" text pairs with "mp3
            // format error", the other with "ogg format error".
            EXPECT_EQ(e.messages.shown()[0].caption,
                      QString(c.box) == "Set mp3 format error!" ? "mp3 format error" : "ogg format error");
            EXPECT_EQ(e.messages.shown()[0].flags, mb::IconInformation);
        } else {
            // No box for a false result without text, such as an out-of-table preset or format 12.
            EXPECT_TRUE(e.messages.shown().empty()) << c.what;
        }
    }
}

TEST(ApplyOutputFormat, EngineErrorsReachTheCaller)
{
    Engine e;
    TGlobalVars v = Defaults();
    // MP3 output with the default preset, so ApplyPreset is among the LAME calls.
    v.OutputFormat = 1;
    // Every LAME option is a no-op except ApplyPreset, which throws code 7; nothing here writes to
    // the log.
    class Failing final : public IAudioFile2LameEnc
    {
      public:
        void ApplyPreset(int) override { throw AudioEngineError(7, "preset refused"); }
        void SetMaxVbrBitrate(int) override {}
        void SetVbrQuality(int) override {}
        void SetVbrMethod(int) override {}
        void SetAbrBitrate(int) override {}
        void SetChannelMode(int) override {}
        void SetQuality(int) override {}
        void SetVbrHeader(bool) override {}
        void SetBitReservoir(bool) override {}
        void SetAllowDifferentBlockTypes(bool) override {}
        void SetShortBlocks(bool) override {}
        void SetDeemphasis(int) override {}
        void SetStrictIso(bool) override {}
        void SetStrictMinimumBitrate(bool) override {}
        void SetAth(int) override {}
        void SetLowpass(int) override {}
        void SetHighpass(int) override {}
        void SetLowpassWidth(int) override {}
        void SetHighpassWidth(int) override {}
        void SetCrc(bool) override {}
        void SetSampleRate(int) override {}
        void SetChannels(int) override {}
        void SetBitrate(int) override {}
        int SampleRate() const override { return 0; }
        int Channels() const override { return 0; }
        int Bitrate() const override { return 0; }
    } failing;
    try {
        ApplyOutputFormat(v, e.reader, e.writer, failing, e.messages);
        // Reached only if ApplyOutputFormat returned instead of passing the error on.
        FAIL() << "no error";
    } catch (const AudioEngineError& error) {
        // The error reaches the caller with its code 7 intact.
        EXPECT_EQ(error.code(), 7);
    }
    // The writer was cleared before the failing call and never configured.
    EXPECT_EQ(e.log.back(), "W.clear()");
}

TEST(ApplyLameSettings, SetsTheOptionsInOrder)
{
    // Builds the fixed option order; only the channel lines, the two filters and the VBR method
    // vary between the cases.
    auto expected = [](const CallLog& channels, const char* highpass, const char* lowpass, const char* vbr) {
        return Concat(channels, {"L.rate(44100)",
                                 "L.quality(5)",
                                 "L.kbps(128)",
                                 highpass,
                                 lowpass,
                                 "L.highpassWidth(5)",
                                 "L.lowpassWidth(760)",
                                 vbr,
                                 "L.maxVbr(256)",
                                 "L.vbrHeader(-1)",
                                 "L.strictMin(0)",
                                 "L.vbrQuality(7)",
                                 "L.abr(256)",
                                 "L.crc(0)",
                                 "L.iso(0)",
                                 "L.diffBlocks(-1)",
                                 "L.shortBlocks(-1)",
                                 "L.reservoir(-1)",
                                 "L.ath(0)",
                                 "L.deemphasis(0)"});
    };
    struct Case
    {
        const char* what;
        std::function<void(TGlobalVars&)> set;
        CallLog log;
    };
    const Case cases[] = {
        {"defaults", [](TGlobalVars&) {},
         expected({"L.channels(2)", "L.mode(1)"}, "L.highpass(-1)", "L.lowpass(-1)", "L.vbrMethod(-1)")},
        {"mono sets no mode", [](TGlobalVars& v) { v.Mp3AdvChannels = 0; },
         expected({"L.channels(1)"}, "L.highpass(-1)", "L.lowpass(-1)", "L.vbrMethod(-1)")},
        {"dual channel, filters on, ABR",
         [](TGlobalVars& v) {
             // Channels 4 gives 2 channels with mode 4; the filters on give a 30 Hz highpass and a
             // 15160 Hz lowpass; VBRMethod 5 is sent as 4.
             v.Mp3AdvChannels = 4;
             v.UseHighpass = true;
             v.UseLowpass = true;
             v.VBRMethod = 5;
         },
         expected({"L.channels(2)", "L.mode(4)"}, "L.highpass(30)", "L.lowpass(15160)", "L.vbrMethod(4)")},
    };
    // A fresh engine and defaults per case, as in the tests above.
    for (const Case& c : cases) {
        Engine e;
        TGlobalVars v = Defaults();
        c.set(v);
        ApplyLameSettings(v, e.lame);
        EXPECT_EQ(e.log, c.log) << c.what;
    }

    // Tables with their fallbacks: position 14 is 320 kbps, 200 falls back to 128;
    // rate index 0 is 8000 Hz, 9 falls back to 44100.
    Engine e;
    TGlobalVars v = Defaults();
    v.Mp3AdvBitrate = 14;
    v.MaxVBRBitrate = 200;
    v.Mp3AdvFre = 0;
    ApplyLameSettings(v, e.lame);
    // The fake LAME keeps the values last set, so Bitrate and SampleRate report what
    // ApplyLameSettings chose.
    EXPECT_EQ(e.lame.Bitrate(), 320);
    EXPECT_EQ(e.lame.SampleRate(), 8000);
    EXPECT_NE(std::find(e.log.begin(), e.log.end(), "L.maxVbr(128)"), e.log.end());
    // Same settings and engine again, with only the rate index changed to one outside its table.
    v.Mp3AdvFre = 9;
    ApplyLameSettings(v, e.lame);
    EXPECT_EQ(e.lame.SampleRate(), 44100);
}

TEST(GetMp3SummaryText, RateChannelsAndBitrate)
{
    // Resets to the built-in English texts so the summaries read "Stereo" and "Mono" whatever
    // language an earlier test loaded.
    ResetLanguageTexts();
    struct Case
    {
        int rate, channels, kbps;
        const char* text;
    };
    // The rate shows in whole kHz, 44100 as 44 and 11025 as 11; 7000 Hz gives an empty rate part,
    // 3 channels no channel part and 144 kbps no bitrate part, while 0 and 350 kbps are shown.
    const Case cases[] = {
        {44100, 2, 128, "44 kHz; Stereo; 128 kbps"}, {22050, 1, 40, "22 kHz; Mono; 40 kbps"},
        {44100, 2, 144, "44 kHz; Stereo"},           {7000, 2, 128, "; Stereo; 128 kbps"},
        {44100, 3, 128, "44 kHz; 128 kbps"},         {96000, 1, 350, "96 kHz; Mono; 350 kbps"},
        {11025, 2, 0, "11 kHz; Stereo; 0 kbps"},
    };
    for (const Case& c : cases) {
        CallLog log;
        fakes::TFakeLameEnc lame(log);
        lame.sampleRate = c.rate;
        lame.channels = c.channels;
        lame.bitrate = c.kbps;
        EXPECT_EQ(GetMp3SummaryText(lame), c.text) << c.rate << "/" << c.channels << "/" << c.kbps;
    }
}

TEST(FormatTable, NameExtensionAndFileKind)
{
    struct Case
    {
        int format;
        const char* name;
        const char* extension;
        FileKind kind;
    };
    // Formats 5, 7, 10 and 11 all write .wav files of kind Wav; 12, 255 and -1 get mp3's name and
    // extension but FileKind::None.
    const Case cases[] = {
        {0, "wav", ".wav", FileKind::Wav},    {1, "mp3", ".mp3", FileKind::Mp3},
        {2, "wma", ".wma", FileKind::Wma},    {3, "mp2", ".mp2", FileKind::Mp2},
        {4, "ogg", ".ogg", FileKind::Ogg},    {5, "adpcm", ".wav", FileKind::Wav},
        {6, "vox", ".vox", FileKind::Vox},    {7, "gsm", ".wav", FileKind::Wav},
        {8, "g723", ".g723", FileKind::G723}, {9, "g726", ".g726", FileKind::G726},
        {10, "alaw", ".wav", FileKind::Wav},  {11, "ulaw", ".wav", FileKind::Wav},
        {12, "mp3", ".mp3", FileKind::None},  {255, "mp3", ".mp3", FileKind::None},
        {-1, "mp3", ".mp3", FileKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFormatName(c.format), c.name) << c.format;
        EXPECT_EQ(GetOutputExtension(c.format), c.extension) << c.format;
        EXPECT_EQ(GetOutputFileKind(c.format), c.kind) << c.format;
    }
}
