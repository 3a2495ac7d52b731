/*
 * Tests the engine's writer. A matrix converts one shared tone into each output kind and checks
 * the result with ffprobe, or sox for VOX, then decodes it back with the engine's reader. The tone
 * is made once per suite in a static temporary folder that every case writes into, so each output
 * name carries its case name. Each case's configure runs on the writer before conversion and on
 * the reader before the round trip, so headerless outputs are read back at the shape they were
 * written with. Fixture tests then cover failures of Create, refused settings, replacement only on
 * Close, Discard, write failures under a file-size cap, VOX padding, and the MP2 and OGG support
 * queries.
 */
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <utility>

#include <sys/resource.h>

using namespace sabrelune;
using enginetest::Probe;

namespace {

// One row of the writer matrix. codec, rate, channels and bits are compared with ffprobe's report.
// container only has to appear in ffprobe's format name, so the MP2 rows pass with "mp3".
struct WriterCase
{
    const char* name;
    std::function<void(IAudioFile2& file, IAudioFile2LameEnc& lame)>
        configure; // writer, and the reader for raw kinds
    FileKind kind;
    const char* extension;
    QStringList probeInput; // ffprobe arguments for headerless outputs
    const char* codec;
    const char* container;
    int rate;
    int channels;
    int bits;        // 0: not checked
    int64_t bitRate; // 0: not checked; for raw G.72x the bits of each code
};

// Makes gtest print a case by its name in failure output.
void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterMatrix : public ::testing::TestWithParam<WriterCase>
{
  protected:
    // Runs once before the first case: the source tone is made a single time, and every case only
    // reads it.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        enginetest::makeTone(s_dir->filePath("tone.wav"), 44100, 2, 2.0);
    }
    // Deleting the QTemporaryDir removes the folder, with the source and every output the cases
    // wrote.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Static because the suite hooks are static. It is held by pointer so that the folder is made
    // in SetUpTestSuite and not at static initialisation.
    static QTemporaryDir* s_dir;
};

QTemporaryDir* WriterMatrix::s_dir = nullptr;

// The generated two-second 44.1 kHz stereo tone in every output format and its main options,
// checked from outside by ffprobe (sox for VOX) and read back by the engine's own reader.
TEST_P(WriterMatrix, ConvertsToneAndOutputIsWhatWasAskedFor)
{
    const WriterCase& c = GetParam();
    AudioEngine e = createAudioEngine();
    // configure may also touch the LAME encoder, which SetMp3Format takes, so it must run before
    // convert.
    c.configure(*e.writer, *e.lameEnc);
    // Outputs are named out_<case>.<extension>, because all cases share one folder.
    const QString out = s_dir->filePath(QString("out_%1.%2").arg(c.name, c.extension));
    enginetest::convert(*e.reader, *e.writer, s_dir->filePath("tone.wav"), out, c.kind);
    ASSERT_TRUE(QFile::exists(out));

    // sox's stat prints to stderr. The length is the text after "Length (seconds):", up to the end
    // of that line.
    if (c.kind == FileKind::Vox) {
        const auto r =
            enginetest::run("sox", {"-t", "vox", "-r", QString::number(c.rate), out, "-n", "stat"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString line = r.err.section("Length (seconds):", 1).section('\n', 0, 0).trimmed();
        EXPECT_NEAR(line.toDouble(), 2.0, 0.05);
    } else {
        // probeInput gives ffprobe the demuxer, code size and rate for headerless G.72x outputs,
        // which have no header to read them from.
        const Probe p = enginetest::probe(out, c.probeInput);
        EXPECT_EQ(p.codec, c.codec);
        EXPECT_TRUE(p.format.contains(c.container)) << p.format.toStdString();
        EXPECT_EQ(p.rate, c.rate);
        EXPECT_EQ(p.channels, c.channels);
        if (c.bits) {
            EXPECT_EQ(p.bits, c.bits);
        }
        if (c.kind == FileKind::G723 || c.kind == FileKind::G726) {
            // The raw demuxer assumes 8000 Hz for its bit rate and duration: count the codes instead.
            const double bytes = 2.0 * c.rate * double(c.bitRate) / 8;
            // For g726_4bit_22050: 2 s × 22050 codes × 4 bits / 8 = 22050 bytes, and 1 % (about
            // 220 bytes) is allowed either way.
            EXPECT_NEAR(double(QFileInfo(out).size()), bytes, bytes * 0.01);
        } else {
            // Rows with bitRate 0, such as gsm_44100 and ogg_quality_mono, skip the bit-rate
            // check.
            if (c.bitRate) {
                // A 2 % tolerance: for 128000 bit/s that is ±2560.
                EXPECT_NEAR(double(p.bitRate), double(c.bitRate), c.bitRate * 0.02);
            }
            EXPECT_NEAR(p.duration, 2.0, 0.15);
        }
    }

    // Round trip: the decoded output is still the 440 Hz tone, at the output's rate and length.
    c.configure(*e.reader, *e.lameEnc);
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, out);
    EXPECT_EQ(d.rate, c.rate);
    EXPECT_EQ(d.channels, c.channels);
    // The allowance is 3 % of the rate plus 1600 frames; at 8000 Hz that is 1840 frames around the
    // expected 16000.
    EXPECT_NEAR(double(d.samples.size()) / c.channels, 2.0 * c.rate,
                0.03 * c.rate + 1600); // codec delay, padding
    EXPECT_GT(enginetest::toneShare(d.samples, d.channels, d.rate, 440.0), 0.5);
}

// ffprobe input options for a headerless G.726 stream. g726(3, 8000) gives -f g726 -code_size 3
// -sample_rate 8000.
const QStringList g726(int bits, int rate)
{
    return {"-f", "g726", "-code_size", QString::number(bits), "-sample_rate", QString::number(rate)};
}

// Fields are in the order name, configure, kind, extension, probe input, codec, container, rate,
// channels, bits and bitRate. The expected rate and channels are the output's, not the source's:
// mp3_preset_am and wma_lowest_8000_mono expect a shape that only their setting selects.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, WriterMatrix,
    ::testing::Values(WriterCase{"wav_u8",
                                 [](auto& w, auto&) { w.SetWavFormat(22050, 1, 8); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_u8",
                                 "wav",
                                 22050,
                                 1,
                                 8,
                                 0},
                      WriterCase{"wav_s16",
                                 [](auto& w, auto&) { w.SetWavFormat(44100, 2, 16); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_s16le",
                                 "wav",
                                 44100,
                                 2,
                                 16,
                                 0},
                      WriterCase{"wav_s24",
                                 [](auto& w, auto&) { w.SetWavFormat(48000, 2, 24); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_s24le",
                                 "wav",
                                 48000,
                                 2,
                                 24,
                                 0},
                      WriterCase{"wav_s32",
                                 [](auto& w, auto&) { w.SetWavFormat(16000, 1, 32); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_s32le",
                                 "wav",
                                 16000,
                                 1,
                                 32,
                                 0},
                      WriterCase{"ms_adpcm",
                                 [](auto& w, auto&) { w.SetAdpcmFormat(22050, 2); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "adpcm_ms",
                                 "wav",
                                 22050,
                                 2,
                                 4,
                                 0},
                      WriterCase{"gsm_8000",
                                 [](auto& w, auto&) { w.SetGsmFormat(8000); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "gsm_ms",
                                 "wav",
                                 8000,
                                 1,
                                 0,
                                 13000},
                      WriterCase{"gsm_44100",
                                 [](auto& w, auto&) { w.SetGsmFormat(44100); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "gsm_ms",
                                 "wav",
                                 44100,
                                 1,
                                 0,
                                 0},
                      WriterCase{"alaw",
                                 [](auto& w, auto&) { w.SetALawFormat(8000, 1); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_alaw",
                                 "wav",
                                 8000,
                                 1,
                                 8,
                                 64000},
                      WriterCase{"ulaw",
                                 [](auto& w, auto&) { w.SetULawFormat(11025, 2); },
                                 FileKind::Wav,
                                 "wav",
                                 {},
                                 "pcm_mulaw",
                                 "wav",
                                 11025,
                                 2,
                                 8,
                                 176400},
                      WriterCase{"mp3_cbr_128_stereo",
                                 [](auto& w, auto& l) { w.SetMp3Format(l); },
                                 FileKind::Mp3,
                                 "mp3",
                                 {},
                                 "mp3",
                                 "mp3",
                                 44100,
                                 2,
                                 0,
                                 128000},
                      WriterCase{"mp3_preset_am",
                                 [](auto& w, auto& l) {
                                     // The preset must reach the LAME encoder before SetMp3Format
                                     // takes its settings.
                                     l.ApplyPreset(3);
                                     w.SetMp3Format(l);
                                 },
                                 FileKind::Mp3,
                                 "mp3",
                                 {},
                                 "mp3",
                                 "mp3",
                                 16000,
                                 1,
                                 0,
                                 32000},
                      WriterCase{"wma_48_mono",
                                 [](auto& w, auto&) { w.SetWmaFormat(16); },
                                 FileKind::Wma,
                                 "wma",
                                 {},
                                 "wmav2",
                                 "asf",
                                 44100,
                                 1,
                                 0,
                                 48000},
                      WriterCase{"wma_lowest_8000_mono",
                                 [](auto& w, auto&) { w.SetWmaFormat(36); },
                                 FileKind::Wma,
                                 "wma",
                                 {},
                                 "wmav2",
                                 "asf",
                                 8000,
                                 1,
                                 0,
                                 24000},
                      WriterCase{"mp2_192_stereo",
                                 [](auto& w, auto&) { w.SetMp2Format(44100, 192, 2); },
                                 FileKind::Mp2,
                                 "mp2",
                                 {},
                                 "mp2",
                                 "mp3",
                                 44100,
                                 2,
                                 0,
                                 192000},
                      WriterCase{"mp2_64_mono_22050",
                                 [](auto& w, auto&) { w.SetMp2Format(22050, 64, 1); },
                                 FileKind::Mp2,
                                 "mp2",
                                 {},
                                 "mp2",
                                 "mp3",
                                 22050,
                                 1,
                                 0,
                                 64000},
                      WriterCase{"ogg_average_128",
                                 [](auto& w, auto&) { w.SetOggFormat(44100, 2, 128, 0, 0, -1); },
                                 FileKind::Ogg,
                                 "ogg",
                                 {},
                                 "vorbis",
                                 "ogg",
                                 44100,
                                 2,
                                 0,
                                 128000},
                      WriterCase{"ogg_quality_mono",
                                 [](auto& w, auto&) { w.SetOggFormat(44100, 1, 128, 0, 0, 600); },
                                 FileKind::Ogg,
                                 "ogg",
                                 {},
                                 "vorbis",
                                 "ogg",
                                 44100,
                                 1,
                                 0,
                                 0},
                      WriterCase{"vox_8000",
                                 [](auto& w, auto&) { w.SetVoxFormat(8000); },
                                 FileKind::Vox,
                                 "vox",
                                 {},
                                 "",
                                 "",
                                 8000,
                                 1,
                                 0,
                                 0},
                      WriterCase{"g723_3bit_8000", [](auto& w, auto&) { w.SetG723Format(8000, 3); },
                                 FileKind::G723, "g723", g726(3, 8000), "adpcm_g726", "g726", 8000, 1, 0, 3},
                      WriterCase{"g723_5bit_44100", [](auto& w, auto&) { w.SetG723Format(44100, 5); },
                                 FileKind::G723, "g723", g726(5, 44100), "adpcm_g726", "g726", 44100, 1, 0,
                                 5},
                      WriterCase{"g726_2bit_8000", [](auto& w, auto&) { w.SetG726Format(8000, 2); },
                                 FileKind::G726, "g726", g726(2, 8000), "adpcm_g726", "g726", 8000, 1, 0, 2},
                      WriterCase{"g726_4bit_22050", [](auto& w, auto&) { w.SetG726Format(22050, 4); },
                                 FileKind::G726, "g726", g726(4, 22050), "adpcm_g726", "g726", 22050, 1, 0,
                                 4}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- creating, failing, discarding

class WriterFiles : public ::testing::Test
{
  protected:
    // An ASSERT in SetUp ends the test before its body when the folder could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The source is one second at 8000 Hz mono, or 8000 frames: Read(4000) is half of it and
        // Read(8000) is all of it.
        source = dir.filePath("src.wav");
        enginetest::makeTone(source, 8000, 1, 1.0);
    }

    // Lists plain and hidden files, in QDir's default name order. A leftover temporary output,
    // even a dot-file, shows in the comparisons, while subfolders and the . and .. entries do not.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString source;
    AudioEngine e = createAudioEngine();
};

TEST_F(WriterFiles, CreateFailsWithCodeWithoutFormatWithWrongKindAndInMissingFolder)
{
    // Each Create here changes one thing from the call before and must fail with a nonzero code.
    // Only the last call has a format, an existing folder and a matching kind, and it must also
    // leave ErrorText empty, so success clears the text of earlier failures.
    const QString out = dir.filePath("o.wav");
    e.writer->Create(out, FileKind::Wav);
    EXPECT_NE(e.writer->ErrorCode(), 0) << "no format set yet";

    e.writer->SetMp3Format(*e.lameEnc);
    e.writer->Create(out, FileKind::Wav);
    EXPECT_NE(e.writer->ErrorCode(), 0) << "kind does not match the format";

    e.writer->SetWavFormat(8000, 1, 16);
    e.writer->Create(dir.filePath("missing/o.wav"), FileKind::Wav);
    EXPECT_NE(e.writer->ErrorCode(), 0) << "folder does not exist";
    // A missing folder reports the system's text, as the reader does for a missing file.
    EXPECT_EQ(e.writer->ErrorText(), "No such file or directory");

    e.writer->ClearFormat();
    e.writer->Create(out, FileKind::Wav);
    EXPECT_NE(e.writer->ErrorCode(), 0) << "format cleared";

    e.writer->SetWavFormat(8000, 1, 16);
    e.writer->Create(out, FileKind::Wav);
    EXPECT_EQ(e.writer->ErrorCode(), 0);
    EXPECT_TRUE(e.writer->ErrorText().isEmpty());
    // The file is checked only after Close, once the output is finished.
    e.writer->Close();
    EXPECT_TRUE(QFile::exists(out));
}

TEST_F(WriterFiles, RefusedValuesRaiseAndLeaveTheWriterUnconfigured)
{
    e.writer->SetWavFormat(8000, 1, 16);
    // A refused value throws and also drops the valid WAV format set just before it, so the Create
    // that follows fails.
    EXPECT_THROW(e.writer->SetWavFormat(8000, 1, 255), AudioEngineError);
    e.writer->Create(dir.filePath("o.wav"), FileKind::Wav);
    EXPECT_NE(e.writer->ErrorCode(), 0);

    // Each of these values is refused at the setter itself: 4 bits for G.723, 255 for WMA, and
    // 1001 as OGG's last argument.
    EXPECT_THROW(e.writer->SetG723Format(8000, 4), AudioEngineError);
    EXPECT_THROW(e.writer->SetWmaFormat(255), AudioEngineError);
    EXPECT_THROW(e.writer->SetOggFormat(44100, 2, 128, 0, 0, 1001), AudioEngineError);

    // A bit rate the encoder refuses is caught when the file would be made: no file appears.
    e.writer->SetMp2Format(44100, 350, 2);
    // The MP2 setter accepts 350 kbit/s, and the encoder refuses it at Create, before any file is
    // made. SupportTest expects IsMp2Supported to answer false for the same values.
    e.writer->Create(dir.filePath("o.mp2"), FileKind::Mp2);
    EXPECT_NE(e.writer->ErrorCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("o.mp2")));
}

TEST_F(WriterFiles, ExistingFileIsReplacedOnlyWhenTheNewOneIsComplete)
{
    const QString out = dir.filePath("o.wav");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }
    // Half of the one-second source is read below, which matches the 0.5 s duration checked after
    // Close.
    e.reader->Open(source);
    ASSERT_EQ(e.reader->ErrorCode(), 0);
    e.writer->SetWavFormat(8000, 1, 16);
    e.writer->Create(out, FileKind::Wav);
    ASSERT_EQ(e.writer->ErrorCode(), 0);
    // SetSource gives the writer the rate and channels of the samples Write will receive, here
    // taken from the opened reader.
    e.writer->SetSource(e.reader->SourceSampleRate(), e.reader->SourceChannels());
    e.writer->Write(e.reader->Read(4000));

    // The target still holds the old bytes between Write and Close, so the new data is going
    // elsewhere until Close.
    QFile check(out);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("previous content")) << "untouched while the new file is written";
    check.close();

    // Close puts the finished output in place of the old file. The folder listing below shows that
    // no second file remains.
    e.writer->Close();
    const Probe p = enginetest::probe(out);
    EXPECT_EQ(p.codec, "pcm_s16le");
    EXPECT_NEAR(p.duration, 0.5, 0.01);
    EXPECT_EQ(folderEntries(), QStringList({"o.wav", "src.wav"})) << "no temporary file left behind";
}

TEST_F(WriterFiles, DiscardedOutputLeavesNoFileAndKeepsTheOldOne)
{
    e.reader->Open(source);
    e.writer->SetMp3Format(*e.lameEnc);
    e.writer->Create(dir.filePath("new.mp3"), FileKind::Mp3);
    ASSERT_EQ(e.writer->ErrorCode(), 0);
    // The source's shape is given by hand here, matching the 8000 Hz mono tone.
    e.writer->SetSource(8000, 1);
    e.writer->Write(e.reader->Read(8000));
    // Discard drops the unfinished output, leaving neither new.mp3 nor a temporary file.
    e.writer->Discard();
    EXPECT_EQ(folderEntries(), QStringList({"src.wav"}));

    // A second create drops an unfinished output the same way.
    e.writer->Create(dir.filePath("a.mp3"), FileKind::Mp3);
    e.writer->Write(e.reader->Read(8000));
    // a.mp3 is never closed: this Create drops it as Discard would, and the Discard below drops
    // b.mp3.
    e.writer->Create(dir.filePath("b.mp3"), FileKind::Mp3);
    e.writer->Discard();
    EXPECT_EQ(folderEntries(), QStringList({"src.wav"}));
}

// Caps the size of files this process writes, as a full disk would, while it lives.
class FileSizeCap
{
  public:
    explicit FileSizeCap(rlim_t bytes)
    {
        // The old limit is saved before any change, so the destructor can restore it. Only the
        // soft limit is lowered, which the process may raise back without privilege.
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler =
            std::signal(SIGXFSZ, SIG_IGN); // a write past the cap fails instead of ending the process
        rlimit capped = m_old;
        // When a write crosses the cap it fails with EFBIG, whose system text is "File too large".
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    // Restores in the reverse order of setting, first the limit and then the handler, so no later
    // write in the run is capped.
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Copying is deleted, so no two objects restore the same saved state.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// A write the system refuses raises an error that names the output and the system's reason, on
// the FFmpeg muxers' path and on the MP3 encoder's own, and leaves no partial file.
TEST_F(WriterFiles, RefusedWriteNamesTheOutputAndTheSystemsReason)
{
    // Five seconds of 44.1 kHz 16-bit stereo is 882000 bytes, and even at 128 kbit/s the MP3 is
    // about 80000 bytes; both pass the 65536-byte cap.
    const QString longSource = dir.filePath("long.wav");
    enginetest::makeTone(longSource, 44100, 2, 5.0, {"-c:a", "pcm_s16le"});
    const std::pair<const char*, std::function<void()>> outputs[] = {
        {"big.wav", [&] { e.writer->SetWavFormat(44100, 2, 16); }},
        {"big.mp3", [&] { e.writer->SetMp3Format(*e.lameEnc); }},
    };
    // One writer and one reader serve both outputs, so each pass resets them after its attempt.
    for (const auto& [name, configure] : outputs) {
        configure();
        const QString out = dir.filePath(name);
        std::string error;
        {
            // The cap lasts only for the conversion. It is lifted at the closing brace, before
            // Discard and the checks touch the disk.
            const FileSizeCap cap(64 * 1024);
            try {
                enginetest::convert(*e.reader, *e.writer, longSource, out,
                                    QString(name).endsWith("mp3") ? FileKind::Mp3 : FileKind::Wav);
            } catch (const AudioEngineError& failure) {
                error = failure.what();
            }
        }
        // Discard and Close clear the failed output and the source, so the next pass configures
        // and converts from a clean start.
        e.writer->Discard();
        e.reader->Close();
        // The message quotes the output path, then gives the system's text.
        EXPECT_EQ(error, "\"" + out.toStdString() + "\" cannot be written: File too large") << name;
        EXPECT_FALSE(QFileInfo::exists(out)) << name;
    }
    // Only the two sources remain: no failed output or temporary file is left.
    EXPECT_EQ(folderEntries(), QStringList({"long.wav", "src.wav"}));
}

// VOX holds two samples per byte: a source whose length at the output rate is an odd number of
// samples (one second at 11025 Hz) is written whole, its last byte filled with silence.
TEST_F(WriterFiles, VoxOfAnOddSampleCountIsWrittenWhole)
{
    // The 8000 Hz, one-second source becomes 11025 samples at the output rate. At two samples per
    // byte that is (11025 + 1) / 2 = 5513 bytes, and the last byte holds one sample plus silence.
    const QString out = dir.filePath("odd.vox");
    e.writer->SetVoxFormat(11025);
    enginetest::convert(*e.reader, *e.writer, source, out, FileKind::Vox);
    ASSERT_TRUE(QFile::exists(out));
    EXPECT_EQ(QFileInfo(out).size(), (11025 + 1) / 2);
    // sox reads 5513 bytes at 11025 Hz as 11026 samples, about 1.00009 s, which is inside the
    // 0.001 s tolerance.
    const auto r = enginetest::run("sox", {"-t", "vox", "-r", "11025", out, "-n", "stat"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_NEAR(r.err.section("Length (seconds):", 1).section('\n', 0, 0).trimmed().toDouble(), 1.0, 0.001);
}

// ---------------------------------------------------------------- support tests

struct SupportCase
{
    // mp2 chooses IsMp2Supported; otherwise IsOggSupported is asked. kbps is passed in a different
    // argument position to each query.
    bool mp2;
    int rate;
    int kbps;
    int channels;
    bool expected;
};

class SupportTest : public ::testing::TestWithParam<SupportCase>
{
};

TEST_P(SupportTest, AnswersWhetherTheEncoderOpens)
{
    const SupportCase& c = GetParam();
    AudioEngine e = createAudioEngine();
    // The last two OGG arguments are fixed at 0, so only rate, channels and kbps vary between
    // cases.
    const bool answer = c.mp2 ? e.writer->IsMp2Supported(c.rate, c.kbps, c.channels)
                              : e.writer->IsOggSupported(c.rate, c.channels, c.kbps, 0, 0);
    EXPECT_EQ(answer, c.expected);
}

// 350 kbit/s stereo at 44100 Hz is refused for MP2 but accepted for OGG. 256 kbit/s at 22050 Hz is
// refused for MP2, while 192 at 44100 Hz is accepted. 0 kbit/s is refused for OGG.
INSTANTIATE_TEST_SUITE_P(
    Mp2AndOgg, SupportTest,
    ::testing::Values(SupportCase{true, 44100, 350, 2, false}, SupportCase{true, 44100, 64, 1, true},
                      SupportCase{true, 22050, 256, 2, false}, SupportCase{true, 44100, 192, 2, true},
                      SupportCase{false, 44100, 64, 1, true}, SupportCase{false, 44100, 350, 2, true},
                      SupportCase{false, 44100, 0, 2, false}));

} // namespace
