// The converter's INI readers on damaged files: the settings file, the
// window placements, the input-types file and the language files, cut, with
// bytes changed, lines doubled or dropped and values made hostile. Each
// sample gives the defaults the program starts with or what is readable;
// nothing crashes or trips a sanitizer.
#include "MessageBoxes.h"
#include "globals.h"
#include "res.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace sabrelune;

namespace {

const QString English = QStringLiteral(KS_SOURCE_DIR "/converter/langres/english.ini");

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixed sequence (splitmix64) so every run makes the same samples.
struct Rng
{
    uint64_t state;
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
};

const char* const Hostile[] = {"",     "-1",       "2147483647", "-2147483648", "99999999999999999999",
                               "0x10", "\xff\xfe", "=",          "[",           "%s%n",
                               " 7 ",  "1e9"};

// Cuts at 30 points, then line-wise damage (a line dropped, doubled, its
// value made hostile, a byte changed) at seeded places.
std::vector<QByteArray> Damaged(const QByteArray& original, uint64_t seed, int count)
{
    std::vector<QByteArray> samples;
    for (int i = 0; i < 30; ++i)
        samples.push_back(original.left(original.size() * i / 30));
    Rng rng{seed};
    for (int i = 0; i < count; ++i) {
        QList<QByteArray> lines = original.split('\n');
        const int at = rng.Below(int(lines.size()));
        switch (i % 4) {
        case 0:
            lines.removeAt(at);
            break;
        case 1:
            lines.insert(at, lines[at]);
            break;
        case 2: {
            const qsizetype eq = lines[at].indexOf('=');
            lines[at] = (eq < 0 ? lines[at] + '=' : lines[at].left(eq + 1)) +
                        Hostile[rng.Below(int(std::size(Hostile)))];
            break;
        }
        default:
            if (!lines[at].isEmpty())
                lines[at][rng.Below(int(lines[at].size()))] = char(rng.Next());
        }
        samples.push_back(lines.join('\n'));
    }
    return samples;
}

class DamagedSettingsFiles : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString Folder() const { return dir.path() + u'/'; }
};

TEST_F(DamagedSettingsFiles, SettingsKeepTheirTablesAndSaveAgain)
{
    TGlobalVars written;
    SetDefaults(written, QStringLiteral("/music"));
    written.SettingsDir = Folder();
    ASSERT_TRUE(SaveSettings(written));
    const QByteArray original = ReadAll(SettingsFilePath(Folder()));
    for (const QByteArray& sample : Damaged(original, 11, 300)) {
        WriteAll(SettingsFilePath(Folder()), sample);
        TGlobalVars vars;
        SetDefaults(vars, QStringLiteral("/music"));
        vars.SettingsDir = Folder();
        LoadSettings(vars);
        EXPECT_LT(vars.ShutdownFlag, 6) << sample.toStdString();
        EXPECT_TRUE(SaveSettings(vars));
    }
}

TEST_F(DamagedSettingsFiles, PlacementsStayOnTheScreen)
{
    const QString path = dir.filePath(QStringLiteral("placement.ini"));
    const QSize screen(1920, 1080);
    for (const char* x : Hostile)
        for (const char* width : Hostile) {
            WriteAll(path, QByteArray("[Main]\nx=") + x + "\ny=" + x + "\nwidth=" + width +
                               "\nheight=" + width + "\n");
            const TFormPlacement p =
                LoadFormPlacement(path, QStringLiteral("Main"), {10, 10, 640, 480, false}, screen);
            SCOPED_TRACE(std::string("x=") + x + " width=" + width);
            EXPECT_GE(p.left, 0);
            EXPECT_GE(p.top, 0);
            EXPECT_LE(p.width, screen.width());
            EXPECT_LE(p.height, screen.height());
            if (p.width >= 0)
                EXPECT_LE(int64_t(p.left) + p.width, screen.width());
        }
}

// The lowest and highest positions and sizes a file can hold give a placement
// on the screen instead of an overflow.
TEST_F(DamagedSettingsFiles, ExtremePlacementsAreFittedWithoutOverflow)
{
    const QString path = dir.filePath(QStringLiteral("placement.ini"));
    WriteAll(path, "[Main]\nx=2147483647\ny=-2147483648\nwidth=100\nheight=-2147483648\n");
    const TFormPlacement p = LoadFormPlacement(path, QStringLiteral("Main"), {}, QSize(1920, 1080));
    EXPECT_EQ(p.left, 1820);
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.height, std::numeric_limits<int>::min());
}

// The input types are the entries of their section as the file gives them:
// each one named in the list is a line of the section (blanks around "="
// aside), in file order, and every line of the original that is still whole
// in its section is there; the filter and the extension test follow them.
TEST_F(DamagedSettingsFiles, InputTypesAreTheSectionsLinesThatSurvive)
{
    const QByteArray original =
        "[InputFileTypes]\nWave files=*.wav\nMPEG audio=*.mp3;*.mp2\nRaw=*.raw;*.pcm\n";
    const QList<QByteArray> entries = original.split('\n').mid(1, 3);
    const QString path = dir.filePath(QStringLiteral("types.dat"));
    for (const QByteArray& sample : Damaged(original, 12, 200)) {
        SCOPED_TRACE(sample.toStdString());
        WriteAll(path, sample);
        const QStringList types = LoadInputFileTypes(path);
        QStringList lines;
        for (const QByteArray& line : sample.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            lines << (eq < 0 ? QString::fromUtf8(line)
                             : QString::fromUtf8(line.left(eq)).trimmed() + u'=' +
                                   QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
        qsizetype from = 0;
        for (const QString& type : types) {
            const qsizetype at = lines.indexOf(type, from);
            EXPECT_GE(at, 0) << "not a line of the file, or out of order: " << type.toStdString();
            from = at < 0 ? from : at + 1;
        }
        // A section still headed as it was, with no other section, in text
        // that is UTF-8 (a NUL ends the text), keeps every entry that is
        // whole.
        const QList<QByteArray> sampleLines = sample.split('\n');
        const bool intactSection = sample.startsWith("[InputFileTypes]\n") && sample.count('[') == 1 &&
                                   !sample.contains('\0') && QString::fromUtf8(sample).toUtf8() == sample;
        for (const QByteArray& entry : entries)
            if (intactSection && sampleLines.contains(entry))
                EXPECT_TRUE(types.contains(QString::fromUtf8(entry))) << entry.toStdString();
        const QString filter = BuildOpenFilter(types);
        EXPECT_TRUE(filter.endsWith(QStringLiteral("All Files|*.*")));
        EXPECT_EQ(filter.count(u'|'), 2 * types.size() + 1);
        if (intactSection && sampleLines.contains(entries[0]))
            EXPECT_TRUE(IsSupportedExtension(types, QStringLiteral(".wav")));
        if (types.filter(QStringLiteral(".pcm")).isEmpty())
            EXPECT_FALSE(IsSupportedExtension(types, QStringLiteral(".pcm")));
    }
}

TEST_F(DamagedSettingsFiles, LanguageFilesAreLoadedOrRefusedWhole)
{
    const QByteArray original = ReadAll(English);
    ASSERT_FALSE(original.isEmpty());
    const QString path = dir.filePath(QStringLiteral("damaged.ini"));
    for (const QByteArray& sample : Damaged(original, 13, 160)) {
        WriteAll(path, sample);
        ResetLanguageTexts();
        TScriptedMessageBoxes boxes;
        const LanguageLoad result = LoadLanguage(path, boxes);
        if (result == LanguageLoad::Refused)
            EXPECT_EQ(LangText("MSG_OK"), QStringLiteral("OK")) << "a refused file changes no text";
    }
    ResetLanguageTexts();
}

} // namespace
