#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace sabrelune;

namespace {

struct TagCase
{
    const char* file;
    QStringList codec;
};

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
    args << "-metadata" << "artist=Ünal Quartet" << "-metadata" << "album=Night Shift" << "-metadata"
         << "genre=Jazz" << "-metadata" << "date=1999";
    enginetest::makeTone(path, 44100, 2, 3.0, args);

    AudioEngine e = createAudioEngine();
    e.information->SetStreamIndex(-1);
    e.information->Open(path);
    EXPECT_EQ(e.information->Artist(), QString("Ünal Quartet"));
    EXPECT_EQ(e.information->Album(), QString("Night Shift"));
    EXPECT_EQ(e.information->Genre(), QString("Jazz"));
    EXPECT_EQ(e.information->Year(), 1999);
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
    enginetest::makeTone(wav, 8000, 1, 2.0);
    const auto r = enginetest::run("sox", {wav, "-t", "vox", vox});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    AudioEngine e = createAudioEngine();
    e.reader->SetVoxFormat(8000);
    e.information->Open(vox);
    EXPECT_NEAR(e.information->LengthMs(), 2000, 5);
    EXPECT_EQ(e.information->Year(), 0);

    e.reader->SetVoxFormat(16000);
    e.information->Open(vox);
    EXPECT_NEAR(e.information->LengthMs(), 1000, 5);
}

TEST(InformationOfHeaderless, FileThatIsNoAudioRaises)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("readme.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain words\n");
    f.close();
    AudioEngine e = createAudioEngine();
    EXPECT_THROW(e.information->Open(text), AudioEngineError);
    EXPECT_THROW(e.information->Open(dir.filePath("absent.mp3")), AudioEngineError);
}

} // namespace
