// What reaches the output of a conversion, sample by sample: channel folds that keep the level
// without clipping, channels mixed by their speaker positions, and full sample resolution.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace sabrelune;

namespace {

// 2^31: dividing a 32-bit sample by this maps it into [-1, 1).
constexpr double kFullScale = 2147483648.0;
// Amplitude of -1 dBFS, about 0.891 of full scale.
const double kMinus1dBFS = std::pow(10.0, -1.0 / 20);

// Root mean square of the middle 80 % of a signal, in full-scale units: the codecs' delay and
// padding at both ends do not count.
double middleRms(const std::vector<int32_t>& x)
{
    // A tenth is skipped at each end: 1000 samples sum indices 100 to 899 and divide by 800.
    // Callers assert the samples are not empty first.
    const size_t skip = x.size() / 10;
    double sum = 0;
    for (size_t i = skip; i < x.size() - skip; ++i)
        sum += double(x[i]) * double(x[i]);
    // A sine of amplitude A gives about A/√2.
    return std::sqrt(sum / double(x.size() - 2 * skip)) / kFullScale;
}

// Takes every channels-th sample starting at channel: with 2 channels, channel 1 gives indices 1,
// 3, 5 and so on.
std::vector<int32_t> channelOf(const std::vector<int32_t>& interleaved, int channels, int channel)
{
    std::vector<int32_t> out;
    for (size_t i = static_cast<size_t>(channel); i < interleaved.size(); i += static_cast<size_t>(channels))
        out.push_back(interleaved[i]);
    return out;
}

// ---------------------------------------------------------------- stereo folded to mono

// One output format of a table of cases.
struct OutputCase
{
    // Used as the gtest parameter name and by PrintTo, so each name must be a unique identifier.
    const char* name;
    // Configures the writer, and the reader too for headerless outputs.
    std::function<void(IAudioFile2& file, IAudioFile2LameEnc& lame)> configure;
    // Passed to convert to choose the output container.
    FileKind kind;
    const char* extension;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonoFold : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(MonoFold, CentredLoudToneKeepsItsLevelWithoutClipping)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("centred.wav");
    // The same tone in both channels at -1 dBFS: a fold that adds the channels' power clips it.
    // It fades in over 0.1 s, as GSM overshoots to full scale on a tone that starts at its peak.
    enginetest::makeFromFilter(
        source,
        QStringLiteral("aevalsrc=%1*min(1\\,t/0.1)*sin(2*PI*440*t):s=44100:d=3:c=stereo").arg(kMinus1dBFS),
        {"-c:a", "pcm_s16le"});

    // The writer is configured before convert so that the output takes this case's format.
    const OutputCase& c = GetParam();
    AudioEngine e = createAudioEngine();
    c.configure(*e.writer, *e.lameEnc);
    const QString out = dir.filePath(QString("mono.%1").arg(c.extension));
    enginetest::convert(*e.reader, *e.writer, source, out, c.kind);

    // The output is decoded by the engine's own reader, configured the same way again, so a file
    // without a header is read in the format it was written with.
    c.configure(*e.reader, *e.lameEnc);
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, out);
    ASSERT_EQ(d.channels, 1);
    ASSERT_FALSE(d.samples.empty());

    // 32767 × 65536 is the largest 16-bit value in 32-bit scale; any sample at or above it counts
    // as clipped.
    const auto clipped = std::count_if(d.samples.begin(), d.samples.end(),
                                       [](int32_t v) { return std::abs(double(v)) >= 32767.0 * 65536; });
    EXPECT_EQ(clipped, 0) << "samples at full scale";
    // A sine at 0.891 amplitude has an RMS of about 0.630, and a level-keeping fold must give the
    // mono output the same RMS within 1 dB.
    const double sourceRms = kMinus1dBFS / std::sqrt(2.0);
    EXPECT_NEAR(20 * std::log10(middleRms(d.samples) / sourceRms), 0.0, 1.0) << "level change in dB";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMonoOutput, MonoFold,
    ::testing::Values(
        OutputCase{"wav_s16", [](auto& w, auto&) { w.SetWavFormat(44100, 1, 16); }, FileKind::Wav, "wav"},
        OutputCase{"wav_u8", [](auto& w, auto&) { w.SetWavFormat(22050, 1, 8); }, FileKind::Wav, "wav"},
        OutputCase{"wav_s24", [](auto& w, auto&) { w.SetWavFormat(44100, 1, 24); }, FileKind::Wav, "wav"},
        OutputCase{"ms_adpcm", [](auto& w, auto&) { w.SetAdpcmFormat(22050, 1); }, FileKind::Wav, "wav"},
        OutputCase{"gsm", [](auto& w, auto&) { w.SetGsmFormat(8000); }, FileKind::Wav, "wav"},
        OutputCase{"alaw", [](auto& w, auto&) { w.SetALawFormat(8000, 1); }, FileKind::Wav, "wav"},
        OutputCase{"ulaw", [](auto& w, auto&) { w.SetULawFormat(11025, 1); }, FileKind::Wav, "wav"},
        OutputCase{"mp3",
                   [](auto& w, auto& l) {
                       // The channel count is set on the LAME settings before they are handed to
                       // SetMp3Format.
                       l.SetChannels(1);
                       w.SetMp3Format(l);
                   },
                   FileKind::Mp3, "mp3"},
        OutputCase{"mp2", [](auto& w, auto&) { w.SetMp2Format(44100, 128, 1); }, FileKind::Mp2, "mp2"},
        OutputCase{"ogg_average", [](auto& w, auto&) { w.SetOggFormat(44100, 1, 96, 0, 0, -1); },
                   FileKind::Ogg, "ogg"},
        OutputCase{"ogg_quality", [](auto& w, auto&) { w.SetOggFormat(22050, 1, 0, 0, 0, 500); },
                   FileKind::Ogg, "ogg"},
        OutputCase{"wma_profile_16", [](auto& w, auto&) { w.SetWmaFormat(16); }, FileKind::Wma, "wma"},
        OutputCase{"wma_profile_36", [](auto& w, auto&) { w.SetWmaFormat(36); }, FileKind::Wma, "wma"},
        OutputCase{"vox", [](auto& w, auto&) { w.SetVoxFormat(8000); }, FileKind::Vox, "vox"},
        OutputCase{"g723", [](auto& w, auto&) { w.SetG723Format(8000, 5); }, FileKind::G723, "g723"},
        OutputCase{"g726", [](auto& w, auto&) { w.SetG726Format(22050, 4); }, FileKind::G726, "g726"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- mono into two channels

// A mono source written as stereo: both sides carry the source's samples as they are.
TEST(MonoToStereo, WavOfTheSameRateCopiesEverySampleIntoBothChannels)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("mono.wav");
    enginetest::makeFromFilter(source, "anoisesrc=color=white:sample_rate=48000:duration=1:amplitude=0.5",
                               {"-ac", "1", "-c:a", "pcm_s16le"});

    AudioEngine e = createAudioEngine();
    e.writer->SetWavFormat(48000, 2, 16);
    const QString out = dir.filePath("stereo.wav");
    enginetest::convert(*e.reader, *e.writer, source, out, FileKind::Wav);

    // Both files are decoded by the ffmpeg program into the same 32-bit scale, so samples compare
    // exactly.
    const std::vector<int32_t> mono = enginetest::ffmpegDecode(source);
    const std::vector<int32_t> stereo = enginetest::ffmpegDecode(out);
    ASSERT_EQ(enginetest::probe(out).channels, 2);
    ASSERT_FALSE(mono.empty());
    // Each mono frame becomes one stereo frame of two samples, so the stereo file holds twice as
    // many samples.
    ASSERT_EQ(stereo.size(), 2 * mono.size());
    // channelOf splits the interleaved output so each side is compared with the source on its own.
    EXPECT_EQ(channelOf(stereo, 2, 0), mono) << "left";
    EXPECT_EQ(channelOf(stereo, 2, 1), mono) << "right";
}

class MonoUpmix : public ::testing::TestWithParam<OutputCase>
{
};

// Encoders and resampling change the samples a little, never the level of either side.
TEST_P(MonoUpmix, EachSideKeepsTheSourceLevel)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("mono.wav");
    enginetest::makeFromFilter(source, "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=3:c=mono",
                               {"-c:a", "pcm_s16le"});

    const OutputCase& c = GetParam();
    AudioEngine e = createAudioEngine();
    c.configure(*e.writer, *e.lameEnc);
    const QString out = dir.filePath(QString("stereo.%1").arg(c.extension));
    enginetest::convert(*e.reader, *e.writer, source, out, c.kind);

    const std::vector<int32_t> stereo = enginetest::ffmpegDecode(out);
    ASSERT_EQ(enginetest::probe(out).channels, 2);
    ASSERT_FALSE(stereo.empty());
    // A 0.5 sine has an RMS of about 0.354, and each side must stay within 0.5 dB of it.
    const double sourceRms = 0.5 / std::sqrt(2.0);
    for (int side = 0; side < 2; ++side)
        EXPECT_NEAR(20 * std::log10(middleRms(channelOf(stereo, 2, side)) / sourceRms), 0.0, 0.5)
            << "level change in dB of channel " << side;
}

INSTANTIATE_TEST_SUITE_P(
    StereoOutputs, MonoUpmix,
    ::testing::Values(OutputCase{"wav_resampled", [](auto& w, auto&) { w.SetWavFormat(22050, 2, 16); },
                                 FileKind::Wav, "wav"},
                      OutputCase{"ulaw", [](auto& w, auto&) { w.SetULawFormat(8000, 2); }, FileKind::Wav,
                                 "wav"},
                      OutputCase{"mp3",
                                 [](auto& w, auto& l) {
                                     // Two channels are set on the LAME settings, so the mono
                                     // source is spread into both sides.
                                     l.SetChannels(2);
                                     w.SetMp3Format(l);
                                 },
                                 FileKind::Mp3, "mp3"},
                      OutputCase{"wma", [](auto& w, auto&) { w.SetWmaFormat(10); }, FileKind::Wma, "wma"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- channels by position

// Four channels with a tone of their own each (front-left 300 Hz, front-right 500 Hz, rear-left
// 700 Hz, rear-right 900 Hz): folded to stereo, each rear channel joins the front of its side,
// as the ffmpeg program mixes the same file.
TEST(ChannelLayout, QuadToStereoKeepsEachSideAndMatchesTheFfmpegProgram)
{
    QTemporaryDir dir;
    const QString quad = dir.filePath("quad.flac");
    enginetest::makeFromFilter(quad,
                               "aevalsrc=0.4*sin(2*PI*300*t)|0.4*sin(2*PI*500*t)|0.4*sin(2*PI*700*t)|"
                               "0.4*sin(2*PI*900*t):s=44100:d=2:c=quad",
                               {"-c:a", "flac", "-sample_fmt", "s16"});

    AudioEngine e = createAudioEngine();
    e.writer->SetWavFormat(44100, 2, 16);
    const QString out = dir.filePath("stereo.wav");
    enginetest::convert(*e.reader, *e.writer, quad, out, FileKind::Wav);

    const QString reference = dir.filePath("reference.wav");
    // The ffmpeg program's own -ac 2 mix of the same quad file serves as the reference.
    const auto r = enginetest::run(
        "ffmpeg", {"-v", "error", "-y", "-i", quad, "-ac", "2", "-c:a", "pcm_s16le", reference});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const std::vector<int32_t> ours = enginetest::ffmpegDecode(out);
    const std::vector<int32_t> theirs = enginetest::ffmpegDecode(reference);
    ASSERT_FALSE(ours.empty());
    // Equal sizes are needed for the sample-by-sample comparison below.
    ASSERT_EQ(ours.size(), theirs.size());
    int32_t worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] / 65536 - theirs[i] / 65536));
    EXPECT_LE(worst, 2) << "largest difference from the ffmpeg program's mix, in 16-bit steps";

    const std::vector<int32_t> left = channelOf(ours, 2, 0);
    const std::vector<int32_t> right = channelOf(ours, 2, 1);
    using enginetest::toneShare;
    // The left side must be almost wholly the front-left and rear-left tones, and the next check
    // needs the rear tone to have a real share of it.
    EXPECT_GT(toneShare(left, 1, 44100, 300) + toneShare(left, 1, 44100, 700), 0.99);
    EXPECT_GT(toneShare(left, 1, 44100, 700), 0.1) << "rear-left is heard on the left";
    EXPECT_GT(toneShare(right, 1, 44100, 500) + toneShare(right, 1, 44100, 900), 0.99);
    EXPECT_GT(toneShare(right, 1, 44100, 900), 0.1) << "rear-right is heard on the right";
}

// ---------------------------------------------------------------- full resolution

struct ExactCase
{
    const char* name;
    // File name in the temporary folder; its extension chooses the container the ffmpeg program
    // writes.
    const char* source;
    // Encoder options added after "-ac 2" when the source is made.
    QStringList sourceArgs;
    int bits;       // the output WAV's width
    int sourceBits; // the width the source's samples really use
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.name;
}

class BitExact : public ::testing::TestWithParam<ExactCase>
{
};

// Noise uses every bit of its width, so any sample cut short or rounded on the way shows.
TEST_P(BitExact, PcmOfTheSourceWidthOrWiderKeepsEverySample)
{
    const ExactCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath(c.source);
    // White noise at 0.7 amplitude in two channels fills the low bits of every sample.
    enginetest::makeFromFilter(source, "anoisesrc=color=white:sample_rate=48000:duration=1:amplitude=0.7",
                               QStringList{"-ac", "2"} + c.sourceArgs);

    AudioEngine e = createAudioEngine();
    e.writer->SetWavFormat(48000, 2, c.bits);
    const QString out = dir.filePath("out.wav");
    enginetest::convert(*e.reader, *e.writer, source, out, FileKind::Wav);

    const std::vector<int32_t> expected = enginetest::ffmpegDecode(source);
    const std::vector<int32_t> got = enginetest::ffmpegDecode(out);
    ASSERT_FALSE(expected.empty());
    // In 32-bit scale a source's least significant bit is 1 << (32 - sourceBits): 256 for 24 bits
    // and 65536 for 16.
    const int32_t lowestBit = int32_t(1) << (32 - c.sourceBits);
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](int32_t v) {
        return (v & lowestBit) != 0;
    })) << "the fixture uses its lowest bit";
    ASSERT_EQ(got.size(), expected.size());
    // Sizes are asserted equal first, so mismatch never reads past expected. got.end() here means
    // every sample matched.
    const auto firstDifference = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(firstDifference.first == got.end())
        << "first difference at sample " << (firstDifference.first - got.begin());
}

// A 24-bit FLAC is written at its own width and at a wider 32 bits, and a 16-bit WAV at 16 bits;
// no case narrows the samples.
INSTANTIATE_TEST_SUITE_P(
    Widths, BitExact,
    ::testing::Values(ExactCase{"flac24_to_wav24", "a.flac", {"-c:a", "flac", "-sample_fmt", "s32"}, 24, 24},
                      ExactCase{"flac24_to_wav32", "a.flac", {"-c:a", "flac", "-sample_fmt", "s32"}, 32, 24},
                      ExactCase{"wav16_to_wav16", "a.wav", {"-c:a", "pcm_s16le"}, 16, 16}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
