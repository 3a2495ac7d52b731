/*
 * Checks what the engine's information object reports for files that the ffmpeg and sox programs
 * make. For tagged MP3, Ogg and WMA files it checks tags and length. For headerless VOX, G.723 and
 * G.726 files it checks the length, which depends on the format set on the engine's reader
 * beforehand. A text file and a missing path must both raise AudioEngineError.
 */
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace sabrelune;

namespace {

struct TagCase
{
    // File name in the temporary folder; its extension picks the container ffmpeg writes.
    const char* file;
    QStringList codec;
};

// Lets gtest name a failing case by its file rather than a byte dump.
void PrintTo(const TagCase& c, std::ostream* os)
{
    *os << c.file;
}

class Information : public ::testing::TestWithParam<TagCase>
{
};

// ID3 tags sit on the file, Vorbis comments on the stream: both are found.
TEST_P(Information, TagsAndLengthOfATaggedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam().file);
    QStringList args = GetParam().codec;
    // A non-ASCII artist checks that the text comes through the tag reading unchanged.
    args << "-metadata"
         << "artist=Ünal Quartet"
         << "-metadata"
         << "album=Night Shift"
         << "-metadata"
         << "genre=Jazz"
         << "-metadata"
         << "date=1999";
    enginetest::makeTone(path, 44100, 2, 3.0, args);

    AudioEngine e = createAudioEngine();
    e.information->SetStreamIndex(-1);
    e.information->Open(path);
    EXPECT_EQ(e.information->Artist(), QString("Ünal Quartet"));
    EXPECT_EQ(e.information->Album(), QString("Night Shift"));
    EXPECT_EQ(e.information->Genre(), QString("Jazz"));
    EXPECT_EQ(e.information->Year(), 1999);
    // Within 50 ms of the three seconds made.
    EXPECT_NEAR(e.information->LengthMs(), 3000, 50);
    EXPECT_TRUE(e.information->PropertiesText().contains("44100 Hz, Stereo"))
        << e.information->PropertiesText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Containers, Information,
                         ::testing::Values(TagCase{"tagged.mp3", {"-c:a", "libmp3lame"}},
                                           TagCase{"tagged.ogg", {"-c:a", "libvorbis"}},
                                           TagCase{"tagged.wma", {"-c:a", "wmav2"}}));

TEST(InformationOfHeaderless, LengthFollowsTheReadersInputSettings)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("v.wav");
    const QString vox = dir.filePath("v.vox");
    // 2 s of mono at 8000 Hz, 16000 samples, which sox turns into a VOX file without a header.
    enginetest::makeTone(wav, 8000, 1, 2.0);
    const auto r = enginetest::run("sox", {wav, "-t", "vox", vox});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    AudioEngine e = createAudioEngine();
    e.reader->SetVoxFormat(8000);
    e.information->Open(vox);
    // Read at 8000 Hz the file lasts 2000 ms; it has no tags, so Year is 0.
    EXPECT_NEAR(e.information->LengthMs(), 2000, 5);
    EXPECT_EQ(e.information->Year(), 0);

    // The same file read at twice the rate lasts half as long, 1000 ms, so information follows the
    // reader's setting.
    e.reader->SetVoxFormat(16000);
    e.information->Open(vox);
    EXPECT_NEAR(e.information->LengthMs(), 1000, 5);
}

struct G72xCase
{
    const char* file;
    int rate;
    int bits;
};

void PrintTo(const G72xCase& c, std::ostream* os)
{
    *os << c.file << " " << c.rate << " Hz, " << c.bits << " bits";
}

class G72xLength : public ::testing::TestWithParam<G72xCase>
{
};

// A headerless G.723 or G.726 file holds one code per sample, so its length follows from its
// size and the rate it is read at, whatever that rate is.
TEST_P(G72xLength, ReaderAndInformationTellTheTrueLength)
{
    const G72xCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    enginetest::makeTone(
        path, c.rate, 1, 3.0,
        {"-c:a", "g726", "-code_size", QString::number(c.bits), "-strict", "-2", "-f", "g726"});

    AudioEngine e = createAudioEngine();
    const bool g723 = QString(c.file).endsWith(".g723");
    g723 ? e.reader->SetG723Format(c.rate, c.bits) : e.reader->SetG726Format(c.rate, c.bits);

    e.information->Open(path);
    EXPECT_NEAR(e.information->LengthMs(), 3000, 20);

    e.reader->Open(path);
    ASSERT_EQ(e.reader->ErrorCode(), 0);
    EXPECT_EQ(e.reader->SourceSampleRate(), c.rate);
    const int64_t announced = e.reader->TotalLength();
    // The announced length is taken before any reading; decodeAll then opens the file again.
    e.reader->Close();
    const enginetest::Decoded d = enginetest::decodeAll(*e.reader, path);
    // The tolerance is 10 ms of samples: 80 at 8000 Hz, 441 at 44100 Hz. The file is mono, so
    // samples and frames agree.
    EXPECT_NEAR(double(announced), double(d.samples.size()), c.rate / 100.0) << "length told before reading";
    EXPECT_NEAR(double(d.samples.size()), 3.0 * c.rate, c.rate / 100.0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndCodeSizes, G72xLength,
                         ::testing::Values(G72xCase{"a.g723", 8000, 3}, G72xCase{"a.g723", 22050, 5},
                                           G72xCase{"a.g723", 44100, 3}, G72xCase{"a.g726", 8000, 2},
                                           G72xCase{"a.g726", 22050, 4}, G72xCase{"a.g726", 44100, 5}));

TEST(InformationOfHeaderless, FileThatIsNoAudioRaises)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("readme.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain words\n");
    f.close();
    AudioEngine e = createAudioEngine();
    // Neither plain text nor a path that does not exist yields a zero length quietly: both throw.
    EXPECT_THROW(e.information->Open(text), AudioEngineError);
    EXPECT_THROW(e.information->Open(dir.filePath("absent.mp3")), AudioEngineError);
}

} // namespace
