// Damaged sources decode as far as they can: a packet the decoder cannot decode is left out
// and counted, data the demuxer passes over is told as missing time, a partial frame at the end
// is dropped, and the output holds the rest, as much as the ffmpeg program gets from the same
// file. A source of which nothing can be decoded, and a file no decoder recognises, is "not an
// audio file" to the reader and to the information.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace sabrelune;

namespace {

// A file made for the test, named `file` in a fresh folder.
struct FileCase
{
    const char* name;
    const char* file;
    double seconds; // of audio before the damage
    std::function<void(const QString& path, double seconds)> make;
    int64_t wholeFrames = -1; // the frames left whole in the file; -1 when the codec does not tell
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<FileCase>& info)
{
    return info.param.name;
}

class EngineOnFile : public ::testing::TestWithParam<FileCase>
{
  protected:
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
};

class DamagedSource : public EngineOnFile
{
};

// The reader goes through the whole damaged source, counting what it left out, and the WAV
// written from it holds at least nine tenths of what the ffmpeg program decodes.
TEST_P(DamagedSource, ConvertsWhatCanBeDecoded)
{
    const FileCase& c = GetParam();
    const QString source = dir.filePath(c.file);
    c.make(source, c.seconds);
    const QString output = dir.filePath("out.wav");

    e.reader->Open(source);
    ASSERT_EQ(e.reader->ErrorCode(), 0) << e.reader->ErrorText().toStdString();
    const int rate = e.reader->SourceSampleRate();
    const int channels = e.reader->SourceChannels();
    e.writer->SetWavFormat(rate, channels, 16);
    e.writer->Create(output, FileKind::Wav);
    ASSERT_EQ(e.writer->ErrorCode(), 0);
    e.writer->SetSource(rate, channels);
    for (;;) {
        const std::vector<int32_t> block = e.reader->Read(int64_t(channels) * rate);
        if (block.empty())
            break;
        e.writer->Write(block);
    }
    EXPECT_GT(e.reader->SkippedPackets(), 0);
    e.writer->Close();
    e.reader->Close();

    const auto peerFrames = static_cast<int64_t>(enginetest::ffmpegDecode(source).size()) / channels;
    const auto ownFrames = static_cast<int64_t>(enginetest::ffmpegDecode(output).size()) / channels;
    ASSERT_GT(peerFrames, rate / 2) << "the damaged fixture still holds audio";
    EXPECT_GE(ownFrames, peerFrames * 9 / 10);
    EXPECT_LE(ownFrames, int64_t(c.seconds * rate)) << "no more than the intact source held";
    if (c.wholeFrames >= 0)
        EXPECT_EQ(ownFrames, c.wholeFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DamagedSource,
    ::testing::Values(
        // 16-bit stereo: the WAV demuxer reads 4096-byte packets, so the last one holds 2 bytes,
        // half a frame, which the decoder refuses.
        FileCase{"wav_cut_in_a_frame", "cut.wav", 1.2,
                 [](const QString& path, double seconds) {
                     enginetest::makeTone(path, 44100, 2, seconds, {"-c:a", "pcm_s16le"});
                     enginetest::cutWavData(path, 48 * 4096 + 2);
                 },
                 48 * 1024},
        FileCase{"mp3_with_noise_in_the_middle", "noisy.mp3", 6.0,
                 [](const QString& path, double seconds) {
                     enginetest::makeTone(path, 44100, 2, seconds, {"-c:a", "libmp3lame", "-b:a", "128k"});
                     enginetest::noiseInTheMiddle(path, 20000);
                 },
                 -1},
        FileCase{"flac_with_noise_in_the_middle", "noisy.flac", 2.0,
                 [](const QString& path, double seconds) {
                     enginetest::makeTone(path, 44100, 2, seconds, {"-af", "volume=0.9"});
                     enginetest::noiseInTheMiddle(path, 4096);
                 },
                 -1}),
    caseName);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class Undecodable : public EngineOnFile
{
};

// Whatever the demuxer or decoder says of it, a file with no decodable audio is told as "not an
// audio file", when the list describes it and when a conversion opens it.
TEST_P(Undecodable, IsNotAnAudioFileToReaderAndInformation)
{
    const FileCase& c = GetParam();
    const QString path = dir.filePath(c.file);
    c.make(path, c.seconds);

    e.reader->Open(path);
    EXPECT_EQ(e.reader->ErrorCode(), 2);
    EXPECT_EQ(e.reader->ErrorText(), "not an audio file");
    try {
        e.information->Open(path);
        ADD_FAILURE() << "described";
    } catch (const AudioEngineError& failure) {
        EXPECT_STREQ(failure.what(), "not an audio file");
    }
}

const QByteArray kNotes = "These are notes, not sound.\n";

// A text file named like an audio file; `repeats` copies of the same line.
FileCase textNamed(const char* name, const char* file, int repeats = 1)
{
    return {name, file, 0, [repeats](const QString& p, double) { writeFile(p, kNotes.repeated(repeats)); }};
}

INSTANTIATE_TEST_SUITE_P(
    Files, Undecodable,
    ::testing::Values(textNamed("text_named_mp3", "notes.mp3"),
                      textNamed("long_text_named_mp3", "long.mp3", 400),
                      textNamed("text_named_wav", "notes.wav"), textNamed("text_named_ogg", "notes.ogg"),
                      textNamed("text_named_flac", "notes.flac"), textNamed("text_named_wma", "notes.wma"),
                      textNamed("text_named_mp2", "notes.mp2"), textNamed("text_named_aac", "notes.aac"),
                      textNamed("text_named_m4a", "notes.m4a"), textNamed("text_named_aiff", "notes.aiff"),
                      textNamed("text_named_au", "notes.au"),
                      // A WAV whose data is half a frame: its one packet cannot be decoded.
                      FileCase{"wav_with_half_a_frame", "half.wav", 0.1,
                               [](const QString& p, double seconds) {
                                   enginetest::makeTone(p, 44100, 2, seconds, {"-c:a", "pcm_s16le"});
                                   enginetest::cutWavData(p, 2);
                               }}),
    caseName);

// An Ogg page that fails its checksum is dropped by the demuxer before anything is decoded, so
// no packet fails in the decoder; the reader tells the time the lost pages held instead, to the
// frame, wherever they lie: before the first packet it reads, between two packets, after the last
// one, or where the file ends inside a page. What it gives is what the ffmpeg program decodes, and
// what it gives and what it says is missing make up the intact source.
struct OggCase
{
    const char* name;
    std::function<int64_t(const QString& path)> make; // gives the intact file's frames
};

void PrintTo(const OggCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedOgg : public ::testing::TestWithParam<OggCase>
{
};

TEST_P(DamagedOgg, TellsTheTimeTheDroppedPagesHeld)
{
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
    const QString ogg = dir.filePath("damaged.ogg");
    const int64_t intact = GetParam().make(ogg);

    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, ogg);
    const int64_t frames = static_cast<int64_t>(d.samples.size()) / 2;
    ASSERT_LT(frames, intact - 4410) << "the damage costs the fixture over a tenth of a second";
    EXPECT_EQ(frames, static_cast<int64_t>(enginetest::ffmpegDecode(ogg).size()) / 2);
    EXPECT_EQ(d.skippedPackets, 0);
    EXPECT_EQ(d.missingFrames, intact - frames);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DamagedOgg,
    ::testing::Values(
        OggCase{"first_audio_page",
                [](const QString& p) { return enginetest::makeOggDamagedInPage(p, 10.0, 0); }},
        OggCase{"middle_page", [](const QString& p) { return enginetest::makeOggDamagedInPage(p, 10.0, 4); }},
        OggCase{"last_page", [](const QString& p) { return enginetest::makeOggDamagedInPage(p, 10.0, -1); }},
        OggCase{"noise_over_pages",
                [](const QString& p) {
                    enginetest::makeTone(p, 44100, 2, 20.0, {"-c:a", "libvorbis"});
                    enginetest::noiseAt(p, 40000, 4096);
                    return int64_t(20 * 44100);
                }},
        OggCase{"file_ends_inside_the_last_page",
                [](const QString& p) {
                    enginetest::makeTone(p, 44100, 2, 10.0, {"-c:a", "libvorbis"});
                    const auto pages = enginetest::oggPages(p);
                    QFile f(p);
                    EXPECT_TRUE(f.resize(pages.back().offset + pages.back().size / 2));
                    return int64_t(10 * 44100);
                }}),
    [](const ::testing::TestParamInfo<OggCase>& info) { return std::string(info.param.name); });

// A stream whose first granule lies after zero, as in one recorded from the middle of a
// broadcast, starts late without being damaged: nothing is told missing.
TEST(IntactOgg, StartingAfterZeroLosesNothing)
{
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
    const QString ogg = dir.filePath("late.ogg");
    enginetest::makeTone(ogg, 44100, 2, 3.0, {"-c:a", "libvorbis", "-output_ts_offset", "5"});
    ASSERT_GT(enginetest::oggPages(ogg).back().granule, 5 * 44100) << "the stream starts late";
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, ogg);
    EXPECT_NEAR(double(d.samples.size()) / 2 / 44100, 3.0, 0.05);
    EXPECT_EQ(d.missingFrames, 0);
}

struct IntactCase
{
    const char* name;
    const char* file;
    int rate;
    QStringList outputArgs;
};

void PrintTo(const IntactCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntactSource : public ::testing::TestWithParam<IntactCase>
{
};

// Nothing is told lost of an intact source, whatever its container's time base (samples in Ogg,
// milliseconds in Matroska and ASF, codec priming before zero in MP4): read to its end, it gives
// its whole length with no packet left out and no time missing.
TEST_P(IntactSource, LosesNothing)
{
    const IntactCase& c = GetParam();
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
    const QString path = dir.filePath(c.file);
    enginetest::makeTone(path, c.rate, 2, 3.0, c.outputArgs);
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, path);
    EXPECT_NEAR(double(d.samples.size()) / d.channels / d.rate, 3.0, 0.1);
    EXPECT_EQ(d.skippedPackets, 0);
    EXPECT_EQ(d.missingFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, IntactSource,
                         ::testing::Values(IntactCase{"mp3", "tone.mp3", 44100, {"-c:a", "libmp3lame"}},
                                           IntactCase{"ogg_vorbis", "tone.ogg", 44100, {"-c:a", "libvorbis"}},
                                           IntactCase{"ogg_opus", "tone.opus", 48000, {"-c:a", "libopus"}},
                                           IntactCase{"flac", "tone.flac", 44100, {}},
                                           IntactCase{"m4a_aac", "tone.m4a", 44100, {"-c:a", "aac"}},
                                           IntactCase{"wma", "tone.wma", 44100, {"-c:a", "wmav2"}},
                                           IntactCase{"mka_vorbis", "tone.mka", 44100, {"-c:a", "libvorbis"}},
                                           IntactCase{"mp2", "tone.mp2", 44100, {"-c:a", "mp2"}},
                                           IntactCase{"wav", "tone.wav", 44100, {"-c:a", "pcm_s16le"}}),
                         [](const ::testing::TestParamInfo<IntactCase>& info) {
                             return std::string(info.param.name);
                         });

// A WAV without samples still opens and is simply empty, with nothing left out.
TEST(EmptyWav, OpensAndIsEmpty)
{
    QTemporaryDir dir;
    AudioEngine e = createAudioEngine();
    const QString empty = dir.filePath("empty.wav");
    enginetest::makeTone(empty, 8000, 1, 0.5, {"-c:a", "pcm_s16le"});
    enginetest::cutWavData(empty, 0);
    e.reader->Open(empty);
    ASSERT_EQ(e.reader->ErrorCode(), 0) << e.reader->ErrorText().toStdString();
    EXPECT_TRUE(e.reader->Read(8000).empty());
    EXPECT_EQ(e.reader->SkippedPackets(), 0);
    EXPECT_EQ(e.reader->MissingFrames(), 0);
}

} // namespace
