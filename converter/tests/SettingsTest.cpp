#include "ProcessConditions.h"
#include "UtilFuncs.h"
#include "globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace sabrelune;

namespace {

QString ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

void WriteAll(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QStringList NonBlankLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

// A temporary HOME with its own configuration and music folders.
class TempHome : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome_);
        if (savedConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    TGlobalVars Defaults()
    {
        TGlobalVars v;
        v.SettingsDir = SettingsFolder(GetShellFolder("AppData"), "Sabrelune");
        SetDefaults(v, "/music/here");
        return v;
    }
    QTemporaryDir home_;
    QByteArray savedHome_, savedConfig_;
};

} // namespace

TEST_F(TempHome, FirstStartCreatesTheFolderAndWritesEveryDefaultInOrder)
{
    TGlobalVars v = Defaults();
    EXPECT_EQ(v.SettingsDir, home_.path() + "/.config/Sabrelune/");
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));

    EXPECT_FALSE(LoadSettings(v));

    const QStringList expected = {
        "[System]",
        "OutputFileDir=/music/here",
        "UseSameDir=0",
        "LastOpenDir=",
        "LanguageFile=english.ini",
        "ShutdownFlag=1",
        "ShutdownWhenDone=0",
        "[Format]",
        "OutputFormat=2",
        "OutputWAVType=0",
        "OutputWAVSampleType=7",
        "OutputWAVBitesPerSample=1",
        "OutputWAVMode=0",
        "OutputMP3Type=0",
        "OutputMP3Persets=7",
        "OutputWMAPersets=2",
        "OutputMP2Type=0",
        "OutputMP2Persets=2",
        "OuputMP2Frequency=3",
        "OuputMP2Bitrate=3",
        "OutputMP2Mode=0",
        "OutputOGGType=0",
        "OutputOGGPersets=2",
        "OutputOGGRate=0",
        "OutputOGGMode=0",
        "OuputOGGAverageRate=3",
        "OutputOGGSpecifyQuality=60",
        "OutputVOXFre=7",
        "OutputADPCMFre=3",
        "OutputADPCMMode=0",
        "OutputGSMFre=3",
        "OutputG723Fre=7",
        "OutputG723BitesPS=1",
        "OutputG726Fre=7",
        "OutputG726BitesPS=3",
        "OutputaLAWFre=3",
        "OutputaLAWMode=0",
        "OutputuLAWFre=3",
        "OutputuLAWMode=0",
        "InputVOXFre=7",
        "InputRAWFre=7",
        "InputRAWBitesPS=2",
        "InputRAWCompressFormat=0",
        "InputRAWMode=0",
        "InputG723Fre=7",
        "InputG723BitesPS=0",
        "InputG726Fre=7",
        "InputG726BitesPS=2",
        "[Mp3Adv]",
        "Mp3AdvChannels=1",
        "Mp3AdvQuality=5",
        "Mp3AdvBitrate=9",
        "Mp3AdvFre=6",
        "UseHighpass=0",
        "Highpass=30",
        "WidthOfHightpass=5",
        "UseLowpass=0",
        "Lowpass=15160",
        "WidthOfLowpass=760",
        "VBRMethod=0",
        "MaxVBRBitrate=13",
        "WriteVBRHeader=1",
        "StrictlyBitrate=0",
        "VBRQuality=7",
        "TargedBitrate=256",
        "IncludeCRC=0",
        "Comply=0",
        "AllowBlock=1",
        "ShortBlocks=1",
        "BitReservoir=1",
        "ATHControl=0",
        "Deemphasis=0",
    };
    EXPECT_EQ(NonBlankLines(ReadAll(v.SettingsDir + "mdf7.dll")), expected);

    // The second start finds the file and keeps the values.
    TGlobalVars again = Defaults();
    EXPECT_TRUE(LoadSettings(again));
    EXPECT_EQ(again.OutputFormat, 2);
    EXPECT_EQ(again.OutputFileDir, "/music/here");
}

TEST_F(TempHome, LoadSettingsReadsValuesOverTheDefaults)
{
    struct Case
    {
        const char* file;
        std::function<bool(const TGlobalVars&)> check;
        const char* what;
    };
    const Case cases[] = {
        {"[Format]\nOutputFormat=0\n",
         [](const TGlobalVars& v) {
             return v.OutputFormat == 0 && v.OutputWMAPersets == 2 && v.Mp3AdvQuality == 5 &&
                    v.LanguageFile == "english.ini";
         },
         "a file with one key keeps every other default"},
        {"[Format]\nOutputFormat=258\n", [](const TGlobalVars& v) { return v.OutputFormat == 2; },
         "a byte keeps its low 8 bits"},
        {"[Format]\nOutputFormat=255\nOutputMP2Persets=255\n",
         [](const TGlobalVars& v) { return v.OutputFormat == 2 && v.OutputMP2Persets == 2; },
         "an index outside its table keeps the default"},
        {"[Format]\nOutputFormat=-246\n", [](const TGlobalVars& v) { return v.OutputFormat == 10; },
         "negative values keep their low 8 bits too"},
        {"[Mp3Adv]\nMp3AdvQuality=abc\nLowpass=12x\nHighpass= 44 \n",
         [](const TGlobalVars& v) { return v.Mp3AdvQuality == 5 && v.Lowpass == 15160 && v.Highpass == 44; },
         "a value that is not a number gives the default"},
        {"[System]\nUseSameDir=2\nShutdownWhenDone=yes\n",
         [](const TGlobalVars& v) { return v.UseSameDir && !v.ShutdownWhenDone; },
         "booleans are integers, non-zero is true"},
        {"[format]\noutputformat=0\n[SYSTEM]\nlanguagefile=ENGLISH.ini\n",
         [](const TGlobalVars& v) { return v.OutputFormat == 0 && v.LanguageFile == "ENGLISH.ini"; },
         "sections and keys are found without regard to case"},
        {"[System]\nOutputFileDir=/home/\xc3\xbc/Musik\n",
         [](const TGlobalVars& v) { return v.OutputFileDir == QString::fromUtf8("/home/\xc3\xbc/Musik"); },
         "texts are UTF-8"},
        {"[Format]\nOutputFormat=4\nOutputFormat=0\n",
         [](const TGlobalVars& v) { return v.OutputFormat == 4; }, "the first of two equal keys wins"},
    };
    for (const Case& c : cases) {
        TGlobalVars v = Defaults();
        ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
        WriteAll(v.SettingsDir + "mdf7.dll", c.file);
        EXPECT_TRUE(LoadSettings(v)) << c.what;
        EXPECT_TRUE(c.check(v)) << c.what;
    }
}

TEST_F(TempHome, SavedSettingsLoadBackUnchanged)
{
    TGlobalVars v = Defaults();
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
    v.OutputFileDir = QString::fromUtf8("/m\xc3\xbcsic/a b");
    v.UseSameDir = true;
    v.OutputFormat = 9;
    v.Lowpass = -7;
    v.OutputOGGSpecifyQuality = 100;
    v.WriteVBRHeader = false;
    ASSERT_TRUE(SaveSettings(v));
    TGlobalVars back = Defaults();
    ASSERT_TRUE(LoadSettings(back));
    EXPECT_EQ(back.OutputFileDir, v.OutputFileDir);
    EXPECT_TRUE(back.UseSameDir);
    EXPECT_EQ(back.OutputFormat, 9);
    EXPECT_EQ(back.Lowpass, -7);
    EXPECT_EQ(back.OutputOGGSpecifyQuality, 100);
    EXPECT_FALSE(back.WriteVBRHeader);
}

TEST_F(TempHome, SaveSettingsReportsAFolderThatCannotBeWritten)
{
    TGlobalVars v = Defaults();
    v.SettingsDir = home_.path() + "/missing/folder/";
    QString error;
    EXPECT_FALSE(SaveSettings(v, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(TempHome, WriteSettingChangesOnlyItsOwnLine)
{
    TGlobalVars v = Defaults();
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
    const QString path = v.SettingsDir + "mdf7.dll";
    WriteAll(path, "; kept comment\n[System]\nOutputFileDir=/a\nLastOpenDir=/old\nLanguageFile=english.ini\n"
                   "[Form]\nx=5\n");
    ASSERT_TRUE(WriteSetting(v.SettingsDir, "System", "LastOpenDir", "/new/place/"));
    EXPECT_EQ(NonBlankLines(ReadAll(path)),
              (QStringList{"; kept comment", "[System]", "OutputFileDir=/a", "LastOpenDir=/new/place/",
                           "LanguageFile=english.ini", "[Form]", "x=5"}));

    // A key the section lacks is added at the end of that section.
    ASSERT_TRUE(WriteSetting(v.SettingsDir, "System", "UseSameDir", "1"));
    EXPECT_EQ(NonBlankLines(ReadAll(path)),
              (QStringList{"; kept comment", "[System]", "OutputFileDir=/a", "LastOpenDir=/new/place/",
                           "LanguageFile=english.ini", "UseSameDir=1", "[Form]", "x=5"}));
}

TEST_F(TempHome, PlacementIsFittedOntoTheScreen)
{
    const QString ini = home_.path() + "/place.ini";
    const TFormPlacement current{100, 50, 640, 480, false};
    struct Case
    {
        const char* stored;
        int left, top, width, height;
        bool maximized;
    };
    const Case cases[] = {
        {"", 100, 50, 640, 480, false},
        {"width=5000\n", 0, 50, 1920, 480, false},
        {"x=-40\ny=-3\n", 0, 0, 640, 480, false},
        {"x=1800\nwidth=400\n", 1520, 50, 400, 480, false},
        {"y=1000\nheight=2000\nmaximized=1\n", 100, 0, 640, 1080, true},
    };
    for (const Case& c : cases) {
        WriteAll(ini, QByteArray("[Form]\n") + c.stored);
        const TFormPlacement p = LoadFormPlacement(ini, "Form", current, QSize(1920, 1080));
        EXPECT_EQ(p.left, c.left) << c.stored;
        EXPECT_EQ(p.top, c.top) << c.stored;
        EXPECT_EQ(p.width, c.width) << c.stored;
        EXPECT_EQ(p.height, c.height) << c.stored;
        EXPECT_EQ(p.maximized, c.maximized) << c.stored;
    }
}

TEST_F(TempHome, PlacementIsSavedBesideTheSettings)
{
    TGlobalVars v = Defaults();
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
    ASSERT_TRUE(SaveSettings(v));
    const QString file = PlacementFile(v.SettingsDir, "  ");
    EXPECT_EQ(file, v.SettingsDir + "mdf7.dll");
    ASSERT_TRUE(SaveFormPlacement(file, "Form", {10, 20, 300, 200, true}));
    const QStringList lines = NonBlankLines(ReadAll(file));
    EXPECT_EQ(lines.mid(lines.indexOf("[Form]")),
              (QStringList{"[Form]", "x=10", "y=20", "height=200", "width=300", "maximized=1"}));
    const TFormPlacement back = LoadFormPlacement(file, "Form", {}, QSize(1920, 1080));
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.height, 200);
    EXPECT_TRUE(back.maximized);
    // The rest of the settings file is untouched.
    TGlobalVars again = Defaults();
    EXPECT_TRUE(LoadSettings(again));
    EXPECT_EQ(again.OutputFormat, 2);
}

TEST_F(TempHome, InputTypesGiveTheFilterAndTheExtensionTest)
{
    EXPECT_EQ(InputTypesFilePath("/Opt/Sabre Lune/Sabrelune"), "/Opt/Sabre Lune/sabrelune.dat");
    EXPECT_EQ(InputTypesFilePath("/opt/x/Prog.Bin.EXE"), "/opt/x/prog.bin.dat");

    const QString dat = home_.path() + "/sabrelune.dat";
    WriteAll(dat, "[InputFileTypes]\nAudio=*.MP3;*.Wav\nVorbis (OGG)=*.ogg\n[Other]\nx=*.flac\n");
    const QStringList types = LoadInputFileTypes(dat);
    EXPECT_EQ(types, (QStringList{"Audio=*.MP3;*.Wav", "Vorbis (OGG)=*.ogg"}));
    EXPECT_EQ(BuildOpenFilter(types), "Audio|*.MP3;*.Wav|Vorbis (OGG)|*.ogg|All Files|*.*");

    const QStringList audioOnly{"Audio=*.MP3;*.Wav"};
    EXPECT_EQ(BuildOpenFilter(audioOnly), "Audio|*.MP3;*.Wav|All Files|*.*");
    struct Case
    {
        const char* ext;
        bool accepted;
    };
    for (const Case& c : {Case{".mp3", true}, Case{".WAV", true}, Case{".ogg", false}, Case{".mp", true},
                          Case{"", false}, Case{".flac", false}})
        EXPECT_EQ(IsSupportedExtension(audioOnly, c.ext), c.accepted) << c.ext;
    EXPECT_TRUE(LoadInputFileTypes(home_.path() + "/none.dat").isEmpty());
}

// A settings file that exists and cannot be read: nothing is read from it,
// the reason is given, and none of the writers puts anything in its place.
TEST_F(TempHome, UnreadableSettingsFileIsReadAsNothingAndNeverWrittenOver)
{
    TGlobalVars v = Defaults();
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
    const QString path = v.SettingsDir + "mdf7.dll";
    const QByteArray stored = "[Format]\nOutputFormat=0\n[Form]\nx=5\n";
    WriteAll(path, stored);
    ASSERT_TRUE(sabrelune::testing::OpenToEveryone(home_.path()));
    ASSERT_TRUE(sabrelune::testing::MakeUnreadable(path));
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"SaveSettings", [&] { return SaveSettings(v); }},
        {"WriteSetting", [&] { return WriteSetting(v.SettingsDir, "System", "LastOpenDir", "/new/"); }},
        {"SaveFormPlacement",
         [&] {
             return SaveFormPlacement(path, "Form", {1, 2, 300, 200, false});
         }},
    };
    {
        sabrelune::testing::TUnprivilegedScope nobody;
        ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
        QString reason;
        EXPECT_TRUE(LoadSettings(v, &reason)) << "the file is not new";
        EXPECT_EQ(reason, "Permission denied");
        EXPECT_EQ(v.OutputFormat, 2) << "the defaults stay";
        QString error;
        EXPECT_FALSE(SaveSettings(v, &error));
        EXPECT_EQ(error, "The settings in \"" + path +
                             "\" could not be read (Permission denied), so they are not written over.");
        for (const auto& [name, write] : writers)
            EXPECT_FALSE(write()) << name;
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
}

// Under a file-size limit smaller than the settings, the write fails with the
// system's reason and the program goes on, as on a full disk; the file keeps
// what it held, not the first 512 bytes of the new text. Run in a child
// process, so the limit and the signal's handling stay out of other tests.
TEST_F(TempHome, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    TGlobalVars v = Defaults();
    ASSERT_TRUE(EnsureSettingsFolder(v.SettingsDir));
    const QByteArray stored = "[Format]\nOutputFormat=0\n";
    WriteAll(v.SettingsDir + "mdf7.dll", stored);
    int status = 0;
    const std::string result = sabrelune::testing::InChildProcess(
        [&] {
            IgnoreFileSizeLimitSignal();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 512;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("limit not set");
            QString error;
            return SaveSettings(v, &error) ? std::string("saved") : error.toStdString();
        },
        status);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(result, "The settings cannot be written to \"" + (v.SettingsDir + "mdf7.dll").toStdString() +
                          "\": File too large");
    EXPECT_EQ(ReadAll(v.SettingsDir + "mdf7.dll"), QString::fromUtf8(stored));
    EXPECT_EQ(QDir(v.SettingsDir).entryList(QDir::Files), QStringList({"mdf7.dll"}))
        << "no temporary file is left";
}
