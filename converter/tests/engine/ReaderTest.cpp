/*
 * Tests the engine's reader on fixtures that the ffmpeg and sox programs build on the fly, then on
 * opens that fail. Each ReaderCase pairs a maker, which writes the fixture into a fresh temporary
 * folder, with a configure step that gives the reader the shape of headerless kinds. The matrix
 * test runs make, then configure, then decodeAll, in that order. It checks the reported rate and
 * channels, the frame count, that progress reaches the total, and that most of the signal is the
 * 440 Hz tone. The failure tests share a fixture that gives each test its own folder and engine.
 */
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace sabrelune;

namespace {

// Copies the samples of a WAV file's "data" chunk into a headerless file.
void dataChunkToRaw(const QString& wav, const QString& raw)
{
    QFile in(wav);
    // An ASSERT in a void helper only returns from the helper; the failure is still recorded, and
    // the caller's QFile::exists check stops the test if no raw file was written.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const enginetest::WavData data = enginetest::wavData(bytes);
    // wavData gives a negative start when it finds no data chunk, so this stops before mid is
    // called with it.
    ASSERT_GE(data.start, 0) << "no data chunk in " << wav.toStdString();
    QFile out(raw);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.mid(data.start, data.size));
}

// One row of the reader matrix. file is the fixture's name, so its extension is what the reader
// sees. make builds the fixture from the folder and the target path, configure sets up headerless
// kinds, and rate and channels are what decoding must report.
struct ReaderCase
{
    const char* name;
    const char* file;
    std::function<void(const QString& dir, const QString& path)> make;
    std::function<void(IAudioFile2& reader)> configure;
    int rate;
    int channels;
};

// gtest calls this to print a parameter in failure output, so a case shows as its name and not as
// raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// The returned maker ignores the folder and writes a two-second tone straight to the target, so
// the codec or raw muxer in args alone decides the fixture's format.
std::function<void(const QString&, const QString&)> tone(int rate, int channels, QStringList args)
{
    return
        [=](const QString&, const QString& path) { enginetest::makeTone(path, rate, channels, 2.0, args); };
}

// ADPCM needs its block framing, so the tone is first encoded into a WAV with 256-byte blocks and
// then cut down to the data chunk. The reader must then decode those blocks from raw bytes,
// knowing only the coding, rate, channels and bits set by configure.
std::function<void(const QString&, const QString&)> adpcmBlocks(const char* codec, int rate, int channels)
{
    return [=](const QString& dir, const QString& path) {
        const QString wav = dir + "/blocks.wav";
        enginetest::makeTone(wav, rate, channels, 2.0, {"-c:a", codec, "-block_size", "256"});
        dataChunkToRaw(wav, path);
    };
}

// Configure step for containers whose header already gives rate and channels.
void none(IAudioFile2&) {}

class ReaderMatrix : public ::testing::TestWithParam<ReaderCase>
{
};

// Fixtures made by the ffmpeg and sox programs, read as a conversion reads them.
TEST_P(ReaderMatrix, DecodesWholeSourceAtItsOwnShape)
{
    const ReaderCase& c = GetParam();
    // Each case gets its own folder, removed with everything in it when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    c.make(dir.path(), path);
    ASSERT_TRUE(QFile::exists(path));

    AudioEngine e = createAudioEngine();
    // configure must run before decodeAll opens the file, because headerless kinds are read at the
    // shape set here.
    c.configure(*e.reader);
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, path);
    EXPECT_EQ(d.rate, c.rate);
    EXPECT_EQ(d.channels, c.channels);
    // Interleaved samples divided by channels gives frames; a two-second 44100 Hz stereo tone has
    // 176400 samples, which is 88200 frames, or 2 × 44100.
    const double frames = double(d.samples.size()) / c.channels;
    // At 44100 Hz the allowed gap is 0.03 × 44100 + 1200 = 2523 frames; at 8000 Hz it is 1440.
    EXPECT_NEAR(frames, 2.0 * c.rate, 0.03 * c.rate + 1200); // codec delay and padding
    EXPECT_EQ(d.position, d.total) << "progress reaches the total length";
    // More than half the signal must sit at 440 Hz, so a decoder given the wrong coding fails here
    // even when the length is right.
    EXPECT_GT(enginetest::toneShare(d.samples, d.channels, d.rate, 440.0), 0.5);
}

// The vox, g72x and raw rows set rate, channels and bits by hand through configure. The last
// lambda names each generated test after its case, for example
// Sources/ReaderMatrix.DecodesWholeSourceAtItsOwnShape/raw_alaw.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReaderMatrix,
    ::testing::Values(
        ReaderCase{"wav", "a.wav", tone(44100, 2, {}), none, 44100, 2},
        ReaderCase{"mp3", "a.mp3", tone(44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}), none, 44100, 2},
        ReaderCase{"ogg", "a.ogg", tone(48000, 1, {"-c:a", "libvorbis"}), none, 48000, 1},
        ReaderCase{"wma", "a.wma", tone(44100, 2, {"-c:a", "wmav2", "-b:a", "64k"}), none, 44100, 2},
        ReaderCase{"mp2", "a.mp2", tone(32000, 2, {"-c:a", "mp2"}), none, 32000, 2},
        ReaderCase{"flac", "a.flac", tone(22050, 1, {}), none, 22050, 1},
        ReaderCase{"vox", "a.vox",
                   [](const QString& dir, const QString& path) {
                       // sox cannot make the tone itself here, so a WAV is made first and
                       // converted to VOX. Its exit code is asserted inside the maker, so a
                       // failing sox stops the case before the reader runs.
                       enginetest::makeTone(dir + "/v.wav", 8000, 1, 2.0);
                       const auto r = enginetest::run("sox", {dir + "/v.wav", "-t", "vox", path});
                       ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
                   },
                   [](IAudioFile2& r) { r.SetVoxFormat(8000); }, 8000, 1},
        ReaderCase{"g726_4bit", "a.g726", tone(8000, 1, {"-c:a", "g726", "-code_size", "4", "-f", "g726"}),
                   [](IAudioFile2& r) { r.SetG726Format(8000, 4); }, 8000, 1},
        ReaderCase{"g723_3bit", "a.G723",
                   tone(16000, 1, {"-c:a", "g726", "-code_size", "3", "-strict", "-2", "-f", "g726"}),
                   [](IAudioFile2& r) { r.SetG723Format(16000, 3); }, 16000, 1},
        ReaderCase{"raw_alaw", "a.raw", tone(8000, 1, {"-f", "alaw"}),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::ALaw, 8000, 1, 8); }, 8000, 1},
        ReaderCase{"raw_ulaw_stereo", "a.raw", tone(11025, 2, {"-f", "mulaw"}),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::ULaw, 11025, 2, 8); }, 11025, 2},
        ReaderCase{"raw_pcm_stereo", "a.pcm", tone(16000, 2, {"-f", "s16le"}),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::Pcm, 16000, 2, 16); }, 16000, 2},
        ReaderCase{"raw_gsm", "a.raw", tone(8000, 1, {"-c:a", "libgsm", "-f", "gsm"}),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::Gsm, 8000, 1, 4); }, 8000, 1},
        ReaderCase{"raw_ima_adpcm", "a.raw", adpcmBlocks("adpcm_ima_wav", 8000, 1),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::ImaAdpcm, 8000, 1, 4); }, 8000, 1},
        ReaderCase{"raw_ms_adpcm", "a.raw", adpcmBlocks("adpcm_ms", 8000, 1),
                   [](IAudioFile2& r) { r.SetRawInputFormat(RawCoding::MsAdpcm, 8000, 1, 4); }, 8000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- failures

class ReaderErrors : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // gtest builds a new fixture for each test, so error codes left by one test never reach the
    // next.
    AudioEngine e = createAudioEngine();
};

// What `check` returns when run by a user who may not read the files of others: in a child
// process as "nobody" when this one is root (root reads every file), else right here.
std::string asUnprivilegedUser(const std::function<std::string()>& check)
{
    if (geteuid() != 0)
        return check();
    // The pipe carries the child's text back. The parent reads until end of file, which comes once
    // the child has exited and every write end is closed.
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    // fork returns 0 in the child. If fork fails, the parent branch reads an empty string, and the
    // caller's comparison then fails.
    if (child == 0) {
        close(fds[0]);
        std::string result = "cannot become nobody";
        // The group is dropped before the user, because once the user id is no longer root the
        // process could not change its group.
        if (setgid(65534) == 0 && setuid(65534) == 0)
            result = check();
        // _exit skips the exit handlers and the test-framework state the forked copy inherited, so
        // the child reports nothing itself. Its status is 1 on a short write.
        const ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    // The parent must close its own write end, or read would never see end of file.
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // The child is reaped after its output is drained; only the returned text is used.
    waitpid(child, &status, 0);
    return result;
}

// A file the user may not read is told as such, by the reader and by the information object.
TEST_F(ReaderErrors, UnreadableFileGivesTheSystemsReason)
{
    // The folder stays searchable and readable by others, so the path resolves. The file keeps
    // only its owner's write bit, so opening it for reading fails with a permission error and not
    // with a missing-file error.
    const QString path = dir.filePath("locked.wav");
    enginetest::makeTone(path, 8000, 1, 0.2);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));

    // Both messages are joined with " | ", so one comparison covers the reader and the information
    // object. "described" in place of the second reason means that information->Open did not
    // throw.
    const std::string reasons = asUnprivilegedUser([&] {
        AudioEngine other = createAudioEngine();
        other.reader->Open(path);
        std::string seen = other.reader->ErrorText().toStdString() + " | ";
        try {
            other.information->Open(path);
            seen += "described";
        } catch (const AudioEngineError& failure) {
            seen += failure.what();
        }
        return seen;
    });
    EXPECT_EQ(reasons, "Permission denied | Permission denied");
}

// Each open replaces the reader's previous error, so the code and text are read right after each
// Open.
TEST_F(ReaderErrors, OpenReportsCodesForTextAndMissingFiles)
{
    const QString text = dir.filePath("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("These are notes, not sound.\n");
    }
    // The text file exists and opens, so this failure comes from probing its content.
    e.reader->Open(text);
    const int textCode = e.reader->ErrorCode();
    EXPECT_NE(textCode, 0);
    EXPECT_EQ(e.reader->ErrorText(), "not an audio file");

    // The missing-file code is compared with the text-file code, so the two failures must use
    // distinct codes.
    e.reader->Open(dir.filePath("absent.wav"));
    EXPECT_NE(e.reader->ErrorCode(), 0);
    EXPECT_NE(e.reader->ErrorCode(), textCode) << "a missing file is told apart from a file that is no audio";
    EXPECT_EQ(e.reader->ErrorText(), "No such file or directory");

    // A directory path fails with its own text, apart from both cases above.
    e.reader->Open(dir.path());
    EXPECT_EQ(e.reader->ErrorText(), "not a file");

    // After three failed opens no source is open, so Read throws instead of returning samples.
    EXPECT_THROW(e.reader->Read(100), AudioEngineError) << "no source open";
}

TEST_F(ReaderErrors, StreamIndexChoosesTheAudioStream)
{
    const QString path = dir.filePath("two.mkv");
    // The Matroska file holds two audio streams: stream 0 is an 8000 Hz, 440 Hz tone made stereo
    // by -ac:0, and stream 1 is a 1000 Hz tone at 16000 Hz.
    const auto r = enginetest::run("ffmpeg", {"-v",
                                              "error",
                                              "-y",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=frequency=440:sample_rate=8000:duration=1",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=frequency=1000:sample_rate=16000:duration=1",
                                              "-map",
                                              "0",
                                              "-map",
                                              "1",
                                              "-ac:0",
                                              "2",
                                              "-c:a",
                                              "pcm_s16le",
                                              path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The stream index is set before decodeAll opens the file. A rate of 16000 and a 1000 Hz share
    // above 0.9 show that stream 1 was decoded and not stream 0.
    e.reader->SetStreamIndex(1);
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, path);
    EXPECT_EQ(d.rate, 16000);
    EXPECT_GT(enginetest::toneShare(d.samples, d.channels, d.rate, 1000.0), 0.9);

    // A two-stream file has no index 7, so Open fails with a nonzero code.
    e.reader->SetStreamIndex(7);
    e.reader->Open(path);
    EXPECT_NE(e.reader->ErrorCode(), 0);
}

} // namespace
