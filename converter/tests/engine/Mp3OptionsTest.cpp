/*
 * Checks the MP3 options at three levels. Mp3File converts a tone with options set on the engine's
 * LAME options object, then inspects the first frame and ffprobe's view of the result.
 * LameReadBack hands an Mp3Options to configureLame and reads each setting back through LAME's own
 * getters. The LameEncoderOptions tests check which values and combinations are refused, that
 * presets set rate, channels and bit rate, and that the writer keeps the options it had when its
 * format was set.
 */
#include "Mp3Options.h"
#include "EngineTestKit.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace sabrelune;
using sabrelune::engine::Mp3Options;

namespace {

// ---------------------------------------------------------------- options seen in the file

struct FileCase
{
    // Case name, also used as the gtest parameter name.
    const char* name;
    // Changes made to the options object before the writer takes them.
    std::function<void(IAudioFile2LameEnc&)> set;
    const char* tag; // "Xing", "Info" or "" for no header frame
    // Whether the first frame header must announce a CRC.
    bool crc;
    int channels;
    int64_t bitRate; // 0: not checked
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class Mp3File : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(Mp3File, OptionsShowInTheFrames)
{
    const FileCase& c = GetParam();
    QTemporaryDir dir;
    const QString src = dir.filePath("tone.wav");
    const QString out = dir.filePath("out.mp3");
    enginetest::makeTone(src, 44100, 2, 2.0);
    AudioEngine e = createAudioEngine();
    c.set(*e.lameEnc);
    e.writer->SetMp3Format(*e.lameEnc);
    enginetest::convert(*e.reader, *e.writer, src, out, FileKind::Mp3);

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first 4096 bytes hold the first frame and, when written, the header frame.
    const QByteArray head = f.read(4096);
    ASSERT_GE(head.size(), 4);
    // 0xFF and the top three bits of the next byte are the MPEG frame sync; a leading ID3 tag
    // would put "ID3" here instead.
    ASSERT_EQ(uchar(head[0]), 0xFF) << "the file starts with a frame, no ID3 tag";
    ASSERT_EQ(uchar(head[1]) & 0xE0, 0xE0);
    // The protection bit is 0 when a CRC follows the header and 1 when none does.
    EXPECT_EQ((uchar(head[1]) & 0x01) == 0, c.crc) << "protection bit of the first frame header";
    // The header frame, when written, is the first frame; it holds its tag within its side info.
    const QByteArray firstFrame = head.left(200);
    // Each tag is checked both ways, so a case with "" demands that neither appears, and one with
    // "Info" forbids "Xing".
    EXPECT_EQ(firstFrame.contains("Xing"), QByteArray(c.tag) == "Xing");
    EXPECT_EQ(firstFrame.contains("Info"), QByteArray(c.tag) == "Info");

    const enginetest::Probe p = enginetest::probe(out);
    EXPECT_EQ(p.channels, c.channels);
    // VBR cases pass 0 here, since their bit rate varies with the content.
    if (c.bitRate) {
        EXPECT_EQ(p.bitRate, c.bitRate);
    }
}

// The untouched defaults must give CBR 128 kbps stereo with an Info header frame.
INSTANTIATE_TEST_SUITE_P(Options, Mp3File,
                         ::testing::Values(FileCase{"cbr_with_info_header", [](auto&) {}, "Info", false, 2,
                                                    128000},
                                           FileCase{"no_header_with_crc",
                                                    [](auto& l) {
                                                        // With no header frame and CRC on, the first frame
                                                        // is audio and carries the protection.
                                                        l.SetVbrHeader(false);
                                                        l.SetCrc(true);
                                                    },
                                                    "", true, 2, 128000},
                                           FileCase{"vbr_with_xing_header",
                                                    [](auto& l) { l.SetVbrMethod(0); }, "Xing", false, 2, 0},
                                           FileCase{"vbr_without_header",
                                                    [](auto& l) {
                                                        // VBR method 3 with the header frame turned off: no
                                                        // tag at all, and the bit rate is not checked.
                                                        l.SetVbrMethod(3);
                                                        l.SetVbrHeader(false);
                                                    },
                                                    "", false, 2, 0},
                                           FileCase{"mono_64",
                                                    [](auto& l) {
                                                        // One channel at 64 kbps: ffprobe must report 1
                                                        // channel and exactly 64000 bit/s.
                                                        l.SetChannels(1);
                                                        l.SetBitrate(64);
                                                    },
                                                    "Info", false, 1, 64000}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- options handed to LAME

struct LameDeleter
{
    // Lets unique_ptr release the LAME flags with lame_close at scope end, also when an
    // expectation fails.
    void operator()(lame_global_flags* g) const { lame_close(g); }
};

struct ReadBackCase
{
    const char* name;
    std::function<void(Mp3Options&)> set;
    // Getter applied to the flags after configureLame; results are compared as int, so enum
    // getters are wrapped in casts.
    std::function<int(lame_global_flags*)> get;
    int expected;
};

void PrintTo(const ReadBackCase& c, std::ostream* os)
{
    *os << c.name;
}

class LameReadBack : public ::testing::TestWithParam<ReadBackCase>
{
};

TEST_P(LameReadBack, EncoderHoldsTheOption)
{
    const ReadBackCase& c = GetParam();
    Mp3Options o;
    c.set(o);
    // A fresh LAME state for each case, so no setting carries over from another case.
    std::unique_ptr<lame_global_flags, LameDeleter> gf(lame_init());
    engine::configureLame(gf.get(), o);
    EXPECT_EQ(c.get(gf.get()), c.expected);
}

// Some values are stored in another form: de-emphasis 2 reads back as LAME emphasis 3, channel
// mode 4 as plain STEREO, and ATH settings 1, 2 and 3 each turn on a different LAME flag.
INSTANTIATE_TEST_SUITE_P(
    Options, LameReadBack,
    ::testing::Values(
        ReadBackCase{"quality", [](auto& o) { o.setQuality(2); }, lame_get_quality, 2},
        ReadBackCase{"lowpass", [](auto& o) { o.setLowpass(15000); }, lame_get_lowpassfreq, 15000},
        ReadBackCase{"lowpass_off", [](auto& o) { o.setLowpass(-1); }, lame_get_lowpassfreq, -1},
        ReadBackCase{"highpass", [](auto& o) { o.setHighpass(100); }, lame_get_highpassfreq, 100},
        ReadBackCase{"lowpass_width", [](auto& o) { o.setLowpassWidth(500); }, lame_get_lowpasswidth, 500},
        ReadBackCase{"highpass_width", [](auto& o) { o.setHighpassWidth(20); }, lame_get_highpasswidth, 20},
        ReadBackCase{"vbr_old", [](auto& o) { o.setVbrMethod(1); },
                     [](auto* g) { return int(lame_get_VBR(g)); }, int(vbr_rh)},
        ReadBackCase{"vbr_mtrh", [](auto& o) { o.setVbrMethod(3); },
                     [](auto* g) { return int(lame_get_VBR(g)); }, int(vbr_mtrh)},
        ReadBackCase{"abr_target",
                     [](auto& o) {
                         // ABR is method 4, and its target comes from setAbrKbps.
                         o.setVbrMethod(4);
                         o.setAbrKbps(200);
                     },
                     lame_get_VBR_mean_bitrate_kbps, 200},
        ReadBackCase{"vbr_quality",
                     [](auto& o) {
                         o.setVbrMethod(3);
                         o.setVbrQuality(2);
                     },
                     lame_get_VBR_q, 2},
        ReadBackCase{"vbr_maximum",
                     [](auto& o) {
                         // With VBR method 0 the maximum of 192 kbps must reach LAME as it is.
                         o.setVbrMethod(0);
                         o.setMaxVbrKbps(192);
                     },
                     lame_get_VBR_max_bitrate_kbps, 192},
        ReadBackCase{"vbr_minimum_is_the_bit_rate",
                     [](auto& o) {
                         // With VBR the plain bit rate, 96 here, becomes the VBR minimum.
                         o.setVbrMethod(0);
                         o.setKbps(96);
                     },
                     lame_get_VBR_min_bitrate_kbps, 96},
        ReadBackCase{"strict_minimum",
                     [](auto& o) {
                         o.setVbrMethod(0);
                         // strictMinimum must set LAME's hard-minimum flag.
                         o.strictMinimum = true;
                     },
                     lame_get_VBR_hard_min, 1},
        ReadBackCase{"strict_iso", [](auto& o) { o.strictIso = true; }, lame_get_strict_ISO, 1},
        ReadBackCase{"no_reservoir", [](auto& o) { o.reservoir = false; }, lame_get_disable_reservoir, 1},
        ReadBackCase{"same_block_types", [](auto& o) { o.diffShortBlocks = false; },
                     lame_get_allow_diff_short, 0},
        ReadBackCase{"no_short_blocks", [](auto& o) { o.shortBlocks = false; }, lame_get_no_short_blocks, 1},
        ReadBackCase{"ath_only", [](auto& o) { o.setAth(1); }, lame_get_ATHonly, 1},
        ReadBackCase{"ath_off", [](auto& o) { o.setAth(2); }, lame_get_noATH, 1},
        ReadBackCase{"ath_short_only", [](auto& o) { o.setAth(3); }, lame_get_ATHshort, 1},
        ReadBackCase{"emphasis_50_15", [](auto& o) { o.setDeemphasis(1); }, lame_get_emphasis, 1},
        ReadBackCase{"emphasis_ccitt", [](auto& o) { o.setDeemphasis(2); }, lame_get_emphasis, 3},
        ReadBackCase{"crc", [](auto& o) { o.crc = true; }, lame_get_error_protection, 1},
        ReadBackCase{"forced_joint", [](auto& o) { o.setMode(3); }, lame_get_force_ms, 1},
        ReadBackCase{"joint_mode", [](auto& o) { o.setMode(2); },
                     [](auto* g) { return int(lame_get_mode(g)); }, int(JOINT_STEREO)},
        ReadBackCase{"dual_is_plain_stereo", [](auto& o) { o.setMode(4); },
                     [](auto* g) { return int(lame_get_mode(g)); }, int(STEREO)},
        ReadBackCase{"one_channel_is_mono",
                     [](auto& o) {
                         // Joint stereo is asked for, but one channel wins: the mode read back is
                         // MONO.
                         o.setMode(2);
                         o.setChannels(1);
                     },
                     [](auto* g) { return int(lame_get_mode(g)); }, int(MONO)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- refused values

TEST(LameEncoderOptions, ValuesTheEncoderCannotTakeAreErrors)
{
    AudioEngine e = createAudioEngine();
    IAudioFile2LameEnc& l = *e.lameEnc;
    // Each entry is a value its setter must refuse by throwing AudioEngineError.
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"quality 255", [&] { l.SetQuality(255); }},
        {"rate 44000", [&] { l.SetSampleRate(44000); }},
        {"bit rate 255", [&] { l.SetBitrate(255); }},
        {"channel mode 255", [&] { l.SetChannelMode(255); }},
        {"VBR method 255", [&] { l.SetVbrMethod(255); }},
        {"VBR quality 10", [&] { l.SetVbrQuality(10); }},
        {"maximum VBR 255", [&] { l.SetMaxVbrBitrate(255); }},
        {"ATH 255", [&] { l.SetAth(255); }},
        {"de-emphasis 255", [&] { l.SetDeemphasis(255); }},
        {"channels 3", [&] { l.SetChannels(3); }},
        {"preset 11", [&] { l.ApplyPreset(11); }},
    };
    // The loop goes on after a miss, so every value that is not refused is reported by name.
    for (const auto& [what, call] : refused)
        EXPECT_THROW(call(), AudioEngineError) << what;
    // After eleven refusals the defaults, 44100 Hz and 128 kbps, are still in place.
    EXPECT_EQ(l.SampleRate(), 44100) << "a refused value changes nothing";
    EXPECT_EQ(l.Bitrate(), 128);
}

TEST(LameEncoderOptions, CombinationsLameWouldQuietlyChangeFailAtCreate)
{
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
    // Each value is accepted alone; the pair is refused, and only when the writer creates the
    // file.
    e.lameEnc->SetSampleRate(8000);
    e.lameEnc->SetBitrate(320); // MPEG 2.5 goes up to 64 kbps
    e.writer->SetMp3Format(*e.lameEnc);
    e.writer->Create(dir.filePath("a.mp3"), FileKind::Mp3);
    // A refused Create reports through ErrorCode rather than by throwing.
    EXPECT_NE(e.writer->ErrorCode(), 0);

    e.lameEnc->SetSampleRate(44100);
    e.lameEnc->SetVbrMethod(4);
    // ABR with a target of 0 kbps, the second combination Create must refuse.
    e.lameEnc->SetAbrBitrate(0);
    e.writer->SetMp3Format(*e.lameEnc);
    e.writer->Create(dir.filePath("a.mp3"), FileKind::Mp3);
    EXPECT_NE(e.writer->ErrorCode(), 0);
    // A refused Create leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.mp3")));
}

TEST(LameEncoderOptions, PresetsSetRateChannelsAndBitRate)
{
    AudioEngine e = createAudioEngine();
    struct Row
    {
        int preset, rate, channels, kbps;
    };
    // Rows are preset, rate, channels and kbps. Each preset is applied over the one before, so a
    // preset must set all three.
    for (const Row& r :
         {Row{1, 8000, 1, 16}, Row{4, 24000, 2, 96}, Row{5, 32000, 1, 64}, Row{10, 44100, 2, 256}}) {
        e.lameEnc->ApplyPreset(r.preset);
        EXPECT_EQ(e.lameEnc->SampleRate(), r.rate) << "preset " << r.preset;
        EXPECT_EQ(e.lameEnc->Channels(), r.channels) << "preset " << r.preset;
        EXPECT_EQ(e.lameEnc->Bitrate(), r.kbps) << "preset " << r.preset;
    }
}

// The writer copies the options when its format is set: a later change does not reach it.
TEST(LameEncoderOptions, WriterKeepsTheOptionsItWasGiven)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("tone.wav");
    enginetest::makeTone(src, 44100, 2, 1.0);
    AudioEngine e = createAudioEngine();
    // Preset 1 is 8000 Hz mono, as in the table above; preset 10 (44100 Hz stereo) comes only
    // after SetMp3Format.
    e.lameEnc->ApplyPreset(1);
    e.writer->SetMp3Format(*e.lameEnc);
    e.lameEnc->ApplyPreset(10);
    enginetest::convert(*e.reader, *e.writer, src, dir.filePath("out.mp3"), FileKind::Mp3);
    const enginetest::Probe p = enginetest::probe(dir.filePath("out.mp3"));
    // The file has the first preset's rate and channels, so the later preset never reached the
    // writer.
    EXPECT_EQ(p.rate, 8000);
    EXPECT_EQ(p.channels, 1);
}

} // namespace
