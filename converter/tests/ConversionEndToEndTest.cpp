// A whole run with the real engine: two generated WAV files become MP3
// files that ffprobe reads back, and a file damaged after it was listed
// stays in the list as failed.
#include "TestWindow.h"

#include "AudioEngine.h"
#include "EngineTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sabrelune;
using namespace sabrelune::testing;

TEST(ConversionEndToEnd, TwoWavFilesBecomeMp3AndADamagedOneStays)
{
  TTestWindow t;
  t.makeEngine = [] { return createAudioEngine(); };
  TMainForm& w = t.CreateShown();
  const QString first = t.root() + "/in/first.wav";
  const QString damaged = t.root() + "/in/damaged.wav";
  const QString second = t.root() + "/in/second.wav";
  t.MakeFile("in/.keep");
  enginetest::makeTone(first, 44100, 2, 2.0, {"-c:a", "pcm_s16le"});
  enginetest::makeTone(damaged, 44100, 2, 1.0, {"-c:a", "pcm_s16le"});
  enginetest::makeTone(second, 22050, 1, 1.5, {"-c:a", "pcm_s16le"});
  w.fileList().AddFiles({first, damaged, second});
  ASSERT_EQ(w.model().rowCount(), 3);
  EXPECT_EQ(w.model().index(0, 3).data().toString(), "00:00:02");
  t.MakeFile("in/damaged.wav", "this is no longer audio");

  w.SetOutputFormat(1);  // MP3 with the default preset
  t.messages.Clear();
  w.StartConversion();

  ASSERT_EQ(t.messages.shown().size(), 2u);
  EXPECT_EQ(t.messages.shown()[0].text, "Open file error! Error code: 2\r\n\r\n\"" + damaged + "\": not an audio file");
  EXPECT_TRUE(t.messages.shown()[1].text.contains(damaged));
  ASSERT_EQ(w.model().rowCount(), 1);
  EXPECT_EQ(w.model().row(0).item.Path(), damaged);
  EXPECT_EQ(w.model().row(0).image, kImageFailed);
  QFile list(t.listFile());
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), (damaged + "\r\n").toUtf8());

  for (const auto& [name, seconds] : {std::pair{"first", 2.0}, std::pair{"second", 1.5}}) {
    const enginetest::Probe p = enginetest::probe(t.musicFolder() + "/" + name + ".mp3");
    EXPECT_EQ(p.codec, "mp3") << name;
    EXPECT_EQ(p.rate, 44100) << name;
    EXPECT_EQ(p.channels, 2) << name;
    EXPECT_NEAR(p.duration, seconds, 0.1) << name;
  }
  EXPECT_FALSE(QFileInfo::exists(t.musicFolder() + "/damaged.mp3"));
  const QStringList leftovers = QDir(t.musicFolder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(leftovers, QStringList({"first.mp3", "second.mp3"}));
}

// What the system and the decoder say reaches the user with the file's name: a text that is no
// audio is refused when added, and an output whose name is taken by a folder cannot be created.
TEST(ConversionEndToEnd, MessagesNameTheFileAndTheSystemsReason)
{
  TTestWindow t;
  t.makeEngine = [] { return createAudioEngine(); };
  TMainForm& w = t.CreateShown();
  const QString text = t.MakeFile("in/notes.wav", "these are notes, not audio");
  const QString tone = t.root() + "/in/tone.wav";
  enginetest::makeTone(tone, 44100, 2, 0.5, {"-c:a", "pcm_s16le"});
  w.fileList().AddFiles({text, tone});
  ASSERT_EQ(t.messages.shown().size(), 1u);
  EXPECT_EQ(t.messages.shown()[0].text, "An error occurred while adding file:\r\n\r\nThe file \"" + text +
                                            "\" is damaged or the format is not supported.\r\n\r\n"
                                            "not an audio file");
  ASSERT_EQ(w.model().rowCount(), 1);

  const QString taken = t.musicFolder() + "/tone.wma";
  ASSERT_TRUE(QDir().mkpath(taken));
  t.messages.Clear();
  w.StartConversion();
  ASSERT_FALSE(t.messages.shown().empty());
  EXPECT_EQ(t.messages.shown()[0].text,
            "Create file error! Error code: 12\r\n\r\n\"" + taken + "\": Filename refers to a directory");
}
