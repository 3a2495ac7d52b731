// A whole run with the real engine: two generated WAV files become MP3
// files that ffprobe reads back, and a file damaged after it was listed
// stays in the list as failed.
#include "TestWindow.h"

#include "AudioEngine.h"
#include "EngineTestKit.h"
#include "ProcessConditions.h"
#include "UtilFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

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

    w.SetOutputFormat(1); // MP3 with the default preset
    t.messages.Clear();
    w.StartConversion();

    ASSERT_EQ(t.messages.shown().size(), 2u);
    EXPECT_EQ(t.messages.shown()[0].text,
              "Open file error! Error code: 2\r\n\r\n\"" + damaged + "\": not an audio file");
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

// A run over damaged sources converts what can be decoded of each and goes on: a WAV cut in
// the middle of a frame, an MP3 with noise in the middle and an OGG with a page made noise
// become WAV files as long as the ffmpeg program gets from them, the log says what was left out
// (the OGG's dropped page as the time it held), and only a file of which nothing can be decoded
// fails and stays in the list.
TEST(ConversionEndToEnd, DamagedSourcesConvertAsFarAsTheyDecode)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    TMainForm& w = t.CreateShown();
    t.MakeFile("in/.keep");
    const QString cut = t.root() + "/in/cut.wav";
    const QString noisy = t.root() + "/in/noisy.mp3";
    const QString hollow = t.root() + "/in/hollow.wav";
    const QString intact = t.root() + "/in/intact.wav";
    const QString ogg = t.root() + "/in/paged.ogg";
    enginetest::makeTone(cut, 44100, 2, 1.2, {"-c:a", "pcm_s16le"});
    enginetest::cutWavData(cut, 48 * 4096 + 2);
    enginetest::makeTone(noisy, 44100, 2, 6.0, {"-c:a", "libmp3lame", "-b:a", "128k"});
    enginetest::noiseInTheMiddle(noisy, 20000);
    enginetest::makeTone(hollow, 44100, 2, 0.5, {"-c:a", "pcm_s16le"});
    enginetest::makeTone(intact, 22050, 1, 1.0, {"-c:a", "pcm_s16le"});
    enginetest::makeTone(ogg, 44100, 2, 20.0, {"-c:a", "libvorbis"});
    enginetest::noiseAt(ogg, 40000, 4096);
    w.fileList().AddFiles({cut, noisy, hollow, intact, ogg});
    ASSERT_EQ(w.model().rowCount(), 5) << "damaged sources are listed";
    enginetest::cutWavData(hollow, 2); // half a frame left: nothing to decode

    w.SetOutputFormat(0); // WAV
    t.messages.Clear();
    w.StartConversion();

    ASSERT_EQ(t.messages.shown().size(), 3u);
    EXPECT_EQ(t.messages.shown()[0].text,
              "Open file error! Error code: 2\r\n\r\n\"" + hollow + "\": not an audio file");
    EXPECT_TRUE(t.messages.shown()[1].text.contains(hollow));
    ASSERT_EQ(w.model().rowCount(), 1);
    EXPECT_EQ(w.model().row(0).item.Path(), hollow);
    EXPECT_EQ(w.model().row(0).image, kImageFailed);
    // After the run, one box names what each converted file lost, as the log does.
    const QStringList lossLines = t.messages.shown()[2].text.split("\r\n").mid(2);
    EXPECT_EQ(lossLines.size(), 3) << t.messages.shown()[2].text.toStdString();
    for (const QString& source : {cut, noisy, ogg})
        EXPECT_EQ(lossLines.filter(source), logged.filter(source)) << source.toStdString();

    for (const QString& source : {cut, noisy}) {
        const enginetest::Probe in = enginetest::probe(source);
        const double peerSeconds =
            double(enginetest::ffmpegDecode(source).size()) / (double(in.channels) * double(in.rate));
        const QString output = t.musicFolder() + "/" + QFileInfo(source).completeBaseName() + ".wav";
        EXPECT_GE(enginetest::probe(output).duration, 0.9 * peerSeconds) << output.toStdString();
        EXPECT_EQ(
            logged.filter(source).filter("damaged packets could not be decoded and were left out").size(), 1)
            << logged.join('\n').toStdString();
    }
    const int64_t oggFrames = static_cast<int64_t>(enginetest::ffmpegDecode(ogg).size()) / 2;
    ASSERT_LT(oggFrames, 19 * 44100) << "the noise costs the fixture over a second";
    const QString oggOutput = t.musicFolder() + "/paged.wav";
    EXPECT_EQ(static_cast<int64_t>(enginetest::ffmpegDecode(oggOutput).size()) / 2, oggFrames);
    const QString missing = QString::number(double(20 * 44100 - oggFrames) / 44100, 'f', 3);
    EXPECT_EQ(logged.filter(ogg), QStringList{"\"" + ogg + "\": " + missing +
                                              " s of damaged audio could not be read and is missing"})
        << logged.join('\n').toStdString();
    EXPECT_NEAR(enginetest::probe(t.musicFolder() + "/intact.wav").duration, 1.0, 0.05);
    EXPECT_TRUE(logged.filter(intact).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(t.musicFolder() + "/hollow.wav"));
}

// OGG files damaged in their first audio page, in a page in the middle and in their last page,
// converted from the window: each is converted as far as it decodes and leaves the list, and once
// the run has ended one box names each with the time it lost, which is what its intact form holds
// more than its output.
TEST(ConversionEndToEnd, AudioLostToDamageIsToldInTheWindow)
{
    TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    TMainForm& w = t.CreateShown();
    t.MakeFile("in/.keep");
    struct Damaged
    {
        QString path;
        int64_t intactFrames;
    };
    std::vector<Damaged> damaged;
    for (const auto& [name, page] : {std::pair{"first", 0}, std::pair{"middle", 3}, std::pair{"last", -1}}) {
        const QString path = t.root() + "/in/" + name + ".ogg";
        damaged.push_back({path, enginetest::makeOggDamagedInPage(path, 8.0, page)});
    }
    const QString intact = t.root() + "/in/intact.ogg";
    enginetest::makeTone(intact, 44100, 2, 2.0, {"-c:a", "libvorbis"});
    w.fileList().AddFiles({damaged[0].path, damaged[1].path, damaged[2].path, intact});
    ASSERT_EQ(w.model().rowCount(), 4);

    w.SetOutputFormat(0); // WAV
    t.messages.Clear();
    w.StartConversion();

    EXPECT_EQ(w.model().rowCount(), 0);
    ASSERT_EQ(t.messages.shown().size(), 1u);
    const auto& box = t.messages.shown()[0];
    EXPECT_EQ(box.caption, "Damaged audio");
    QStringList expected{"Part of the audio of these files was damaged and could not be read; each file was "
                         "converted without it:",
                         ""};
    for (const Damaged& d : damaged) {
        const QString output = t.musicFolder() + "/" + QFileInfo(d.path).completeBaseName() + ".wav";
        const int64_t outputFrames = static_cast<int64_t>(enginetest::ffmpegDecode(output).size()) / 2;
        EXPECT_LT(outputFrames, d.intactFrames - 4410) << d.path.toStdString();
        expected << "\"" + d.path +
                        "\": " + QString::number(double(d.intactFrames - outputFrames) / 44100, 'f', 3) +
                        " s of damaged audio could not be read and is missing";
    }
    EXPECT_EQ(box.text.toStdString(), expected.join("\r\n").toStdString());
    EXPECT_NEAR(enginetest::probe(t.musicFolder() + "/intact.wav").duration, 2.0, 0.05);
}

// A text named like an audio file is refused as "not an audio file" when it is added, when the
// saved list brings it back, and when a run comes to it.
TEST(ConversionEndToEnd, TextNamedMp3IsNotAnAudioFileEverywhere)
{
    const QString reason = "not an audio file";
    TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    const QString text = t.MakeFile("in/notes.mp3", "These are notes, not sound.\n");
    const QString formatError = "An error occurred while adding file:\r\n\r\nThe file \"" + text +
                                "\" is damaged or the format is not supported.\r\n\r\n" + reason;
    t.MakeFile("program/sabrelune.lst", (text + "\r\n").toUtf8());
    TMainForm& w = t.CreateShown();
    ASSERT_EQ(t.messages.shown().size(), 1u) << "loading the list";
    EXPECT_EQ(t.messages.shown()[0].text, formatError);
    EXPECT_EQ(w.model().rowCount(), 0);

    t.messages.Clear();
    w.fileList().AddFiles({text});
    ASSERT_EQ(t.messages.shown().size(), 1u) << "adding";
    EXPECT_EQ(t.messages.shown()[0].text, formatError);

    const QString tone = t.root() + "/in/later.mp3";
    enginetest::makeTone(tone, 44100, 2, 0.5, {"-c:a", "libmp3lame"});
    w.fileList().AddFiles({tone});
    ASSERT_EQ(w.model().rowCount(), 1);
    QFile::remove(tone);
    ASSERT_TRUE(QFile::copy(text, tone));
    t.messages.Clear();
    w.SetOutputFormat(0);
    w.StartConversion();
    ASSERT_FALSE(t.messages.shown().empty()) << "running";
    EXPECT_EQ(t.messages.shown()[0].text,
              "Open file error! Error code: 2\r\n\r\n\"" + tone + "\": " + reason);
}

// A source whose output name is longer than a folder can hold fails when its output is created,
// before anything is converted: its box gives the system's reason with the whole name, its row
// is failed and moved to the end, and the next file is converted.
TEST(ConversionEndToEnd, AnOutputNameTooLongFailsThatFileBeforeConverting)
{
    TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    t.MakeFile("program/sabrelune.dat", "[InputFileTypes]\nAudio Files=*.wav;*.au\n");
    TMainForm& w = t.Create(false);
    ProcessEvents();
    t.MakeFile("in/.keep");
    const QString base = QString(252, u'x');
    const QString longNamed = t.root() + "/in/" + base + ".au"; // 255 bytes; its .mp3 name 256
    const QString after = t.root() + "/in/after.wav";
    enginetest::makeTone(longNamed, 44100, 2, 1.0);
    enginetest::makeTone(after, 44100, 2, 1.0, {"-c:a", "pcm_s16le"});
    w.fileList().AddFiles({longNamed, after});
    ASSERT_EQ(w.model().rowCount(), 2);

    w.SetOutputFormat(1); // MP3
    t.messages.Clear();
    w.StartConversion();

    const QString output = t.musicFolder() + "/" + base + ".mp3";
    ASSERT_EQ(t.messages.shown().size(), 2u);
    EXPECT_EQ(t.messages.shown()[0].text,
              "Create file error! Error code: 12\r\n\r\n\"" + output + "\": File name too long");
    EXPECT_TRUE(t.messages.shown()[1].text.contains(longNamed));
    ASSERT_EQ(w.model().rowCount(), 1);
    EXPECT_EQ(w.model().row(0).item.Path(), longNamed);
    EXPECT_EQ(w.model().row(0).image, kImageFailed);
    EXPECT_NEAR(enginetest::probe(t.musicFolder() + "/after.mp3").duration, 1.0, 0.1);
    EXPECT_EQ(QDir(t.musicFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({"after.mp3"}));
}

// Under a file-size limit (as on a small quota) the output that outgrows it fails that file only;
// the next file converts. Run in a child process, so the limit and the signal's handling stay out
// of other tests; the child reports the boxes and the rows it was left with.
TEST(ConversionEndToEnd, AnOutputOverTheFileSizeLimitFailsThatFileOnly)
{
    TTestWindow t;
    t.makeEngine = [] { return createAudioEngine(); };
    TMainForm& w = t.CreateShown();
    t.MakeFile("in/.keep");
    const QString big = t.root() + "/in/big.wav";
    const QString small = t.root() + "/in/small.wav";
    enginetest::makeTone(big, 44100, 2, 8.0, {"-c:a", "pcm_s16le"}); // about 128 kB of MP3
    enginetest::makeTone(small, 44100, 2, 1.0, {"-c:a", "pcm_s16le"});
    w.fileList().AddFiles({big, small});
    ASSERT_EQ(w.model().rowCount(), 2);
    w.SetOutputFormat(1); // MP3 at 128 kbps
    t.messages.Clear();
    // The child has none of the parent's threads, painting's among them: the
    // window converts unseen.
    w.hide();

    int status = 0;
    const std::string result = InChildProcess(
        [&] {
            IgnoreFileSizeLimitSignal();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 * 1024;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("limit not set");
            w.StartConversion();
            QStringList report;
            for (const auto& box : t.messages.shown())
                report << box.text;
            for (const TFileRow& row : w.model().rows())
                report << row.item.Path() + (row.image == kImageFailed ? " failed" : "");
            return report.join(u'|').toStdString();
        },
        status);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const QString output = t.musicFolder() + "/big.mp3";
    EXPECT_EQ(QString::fromStdString(result).split(u'|'),
              QStringList({"Write file error! Error code: 14\r\n\r\n\"" + output +
                               "\" cannot be written: File too large",
                           "Oops, something wasn't as expected! At least one error occurred while processing "
                           "file: \"" +
                               big + "\"",
                           big + " failed"}));
    EXPECT_NEAR(enginetest::probe(t.musicFolder() + "/small.mp3").duration, 1.0, 0.1);
    EXPECT_EQ(QDir(t.musicFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({"small.mp3"}));
}
