/*
 * Tests the language texts: the CRC over a file's key names, the loader that accepts or refuses a
 * file and reports why through scripted message boxes, the cleaning of raw texts, the language
 * menu built from a folder of .ini files, the choice of Qt's own translation, and the copying of
 * texts onto window widgets. LoadLanguage and SetLangText change texts shared by every test, so
 * the fixtures reset them before and after each one. Test files are written into a temporary
 * folder from the program's own key table, so each case differs from a valid file only by one
 * targeted replacement.
 */
#include "CRC32.h"
#include "IniFile.h"
#include "LanguageMenu.h"
#include "MainFormTexts.h"
#include "MessageBoxes.h"
#include "ProcessConditions.h"
#include "QtTranslation.h"
#include "UtilFuncs.h"
#include "globals.h"
#include "res.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace sabrelune;

namespace {

// KS_SOURCE_DIR is joined to the path by string-literal concatenation, so the test reads the
// English file from the source tree.
const QString kEnglish = QStringLiteral(KS_SOURCE_DIR "/converter/langres/english.ini");

// The program's key list as a language file, every value `valueOf(key)`.
QByteArray LanguageFile(const std::function<QByteArray(const char*)>& valueOf)
{
    // Keys come in LanguageTable order under [LANGRES], so the result passes the key-name check;
    // the added-text table is left out, so the file has no [ADDED] section.
    QByteArray text = "[LANGRES]\n";
    for (const TLangEntry& e : LanguageTable())
        text += QByteArray(e.key) + "=" + valueOf(e.key) + "\n";
    return text;
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    // EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
    // value. On failure the path is still returned and the later load fails. QFile's destructor
    // closes the file when f goes out of scope, before the caller reads it.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

// Texts as a widget shows them: line breaks of any kind, outer blanks aside.
QString Shown(QString text)
{
    // CRLF is replaced first so that it becomes one newline rather than two; each lone CR is then
    // turned into a newline.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text.trimmed();
}

// The key names of a file's section of added texts, in file order.
QStringList AddedKeysOf(const QString& path)
{
    // SectionEntries gives key and value pairs, and only the keys are kept. Comparing the result
    // with AddedKeys therefore checks both which keys are present and their order.
    TIniFile ini;
    EXPECT_TRUE(ini.Load(path)) << path.toStdString();
    QStringList keys;
    for (const auto& entry : ini.SectionEntries("ADDED"))
        keys << entry.first;
    return keys;
}

// The expected counterpart: the key names of AddedTextTable in table order.
QStringList AddedKeys()
{
    QStringList keys;
    for (const TLangEntry& e : AddedTextTable())
        keys << e.key;
    return keys;
}

class LanguageTexts : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // ResetLanguageTexts puts back the English defaults, so each test starts from them
        // whatever an earlier test loaded; TearDown repeats the reset so nothing leaks into later
        // tests.
        ASSERT_TRUE(dir_.isValid());
        ResetLanguageTexts();
    }
    void TearDown() override { ResetLanguageTexts(); }
    QTemporaryDir dir_;
    // Records the boxes the loader would show, so tests can check their text, type and buttons
    // without opening dialogs; Clear empties it between cases.
    TScriptedMessageBoxes messages_;
};

} // namespace

TEST(Crc32, RunningValueWithoutInversion)
{
    // The nine check digits, folded into a running value that starts at 0, must give a fixed
    // constant.
    EXPECT_EQ(CrcUpdate(0, "123456789"), 0x2DFD2D88u);
    // Folding piece by piece gives the same value as all at once.
    EXPECT_EQ(CrcUpdate(CrcUpdate(0, "1234"), "56789"), 0x2DFD2D88u);
    // An empty input leaves a start value of 0 unchanged, so the result stays 0.
    EXPECT_EQ(CrcUpdate(0, ""), 0u);
    // An empty text, even one without storage, leaves the running value as it is.
    EXPECT_EQ(CrcUpdate(0x2DFD2D88u, QByteArray()), 0x2DFD2D88u);
    // A default-constructed view has no data pointer but must still count as empty.
    EXPECT_EQ(CrcUpdate(0, QByteArrayView()), 0u);
}

TEST(LanguageTable, KeysAreUniqueAndGiveTheCheckConstant)
{
    // Keys are compared upper-cased across both tables because the loader accepts keys in any
    // letter case (see lower.ini below), so two keys that differ only in case would clash.
    QSet<QByteArray> keys;
    for (const auto table : {LanguageTable(), AddedTextTable()})
        for (const TLangEntry& e : table) {
            EXPECT_FALSE(keys.contains(QByteArray(e.key).toUpper())) << e.key;
            keys.insert(QByteArray(e.key).toUpper());
        }
    // The added texts stay out of the check, so older files still load.
    EXPECT_EQ(LanguageCheckConstant(), 0x919036CDu);
}

TEST_F(LanguageTexts, ShippedEnglishFilePassesAndMatchesTheDefaults)
{
    // The shipped file's key-name CRC must equal the program's constant for it to pass the check
    // in LoadLanguage.
    EXPECT_EQ(LanguageKeysCrc(kEnglish), LanguageCheckConstant());
    // Every text is overwritten first, so that matching the defaults afterwards proves the load
    // set each one rather than leaving the values from the reset.
    for (const auto table : {LanguageTable(), AddedTextTable()})
        for (const TLangEntry& e : table)
            SetLangText(e.key, "changed");
    ASSERT_EQ(LoadLanguage(kEnglish, messages_), LanguageLoad::Loaded);
    EXPECT_TRUE(messages_.shown().empty());
    // Texts are compared through Shown because the file and the table may write line breaks
    // differently; the table's English goes through NormalizeLangText just as loaded texts do.
    for (const auto table : {LanguageTable(), AddedTextTable()})
        for (const TLangEntry& e : table)
            EXPECT_EQ(Shown(LangText(e.key)), Shown(NormalizeLangText(QString::fromUtf8(e.english))))
                << e.key;
    // The file gives the added texts itself rather than leaving them to the defaults.
    EXPECT_EQ(AddedKeysOf(kEnglish), AddedKeys());
    // A two-line text ends up with a CRLF between its lines.
    EXPECT_EQ(LangText("MSG_Settings_Low"), "Low Quality\r\nSmall Size");
}

TEST_F(LanguageTexts, KeyNameCheck)
{
    // Each value is x_ followed by its key, so a loaded text shows which key it came from.
    auto marker = [](const char* key) { return QByteArray("x_") + key; };
    QByteArray lowerCased = LanguageFile(marker);
    // Only the letter case of one key changes, and the case table expects this file to load.
    lowerCased.replace("MM_Edit=", "mm_edit=");
    QByteArray swapped = LanguageFile(marker);
    // Swapping two neighbouring keys keeps the same set of names but breaks their order, and the
    // check refuses the file for that.
    swapped.replace("MM_File=x_MM_File\nMM_Edit=x_MM_Edit\n", "MM_Edit=x_MM_Edit\nMM_File=x_MM_File\n");
    QByteArray blanks = LanguageFile(marker);
    // Blank lines, whitespace-only lines and comment lines must be skipped by the check.
    blanks.replace("[LANGRES]\n", "[LANGRES]\n\n   \n; a comment\n");
    QByteArray emptyValue = LanguageFile(marker);
    // An empty value still loads and sets the text to nothing; see the check after the loop.
    emptyValue.replace("MM_Help=x_MM_Help", "MM_Help=");
    // Three bytes placed before the first section must not stop the file from loading.
    QByteArray bom = "\xEF\xBB\xBF" + LanguageFile(marker);
    // Keys in a section after [LANGRES] must not count toward the check.
    QByteArray otherSection = LanguageFile(marker) + "[Extra]\nKEY=1\n";
    QByteArray misspelled = LanguageFile(marker);
    // MSG_Corrent is the program's key name as it stands, so a file spelling it any other way must
    // be refused.
    misspelled.replace("MSG_Corrent=", "MSG_Correct=");
    QByteArray lastMissing = LanguageFile(marker);
    // Removing the final key checks that a short file is refused with the missing-key text.
    lastMissing.replace("MSG_Settings_CompressMS_ADPCM=x_MSG_Settings_CompressMS_ADPCM\n", "");
    // An extra key at the end is refused even though all of the program's keys are present.
    const QByteArray extra = LanguageFile(marker) + "MSG_Mine=mine\n";

    struct Case
    {
        const char* name;
        QByteArray text;
        LanguageLoad result;
        const char* wrongKey = ""; // what a refusal says of the first wrong key
    };
    // Each refusal text names the first key that differs from the table, whether that key is out
    // of order, unknown, absent or extra.
    const Case cases[] = {
        {"lower.ini", lowerCased, LanguageLoad::Loaded},
        {"swapped.ini", swapped, LanguageLoad::Refused,
         "The key \"MM_Edit\" stands where \"MM_File\" is expected."},
        {"blanks.ini", blanks, LanguageLoad::Loaded},
        {"empty.ini", emptyValue, LanguageLoad::Loaded},
        {"bom.ini", bom, LanguageLoad::Loaded},
        {"misspelled.ini", misspelled, LanguageLoad::Refused,
         "The key \"MSG_Correct\" stands where \"MSG_Corrent\" is expected."},
        {"short.ini", lastMissing, LanguageLoad::Refused,
         "The key \"MSG_Settings_CompressMS_ADPCM\" is missing."},
        {"extra.ini", extra, LanguageLoad::Refused, "The key \"MSG_Mine\" is not one of the program's."},
        {"section.ini", otherSection, LanguageLoad::Loaded}, // the last one loads
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults. A load shows up as MM_File turning into x_MM_File,
        // and a refusal as MM_File staying File.
        ResetLanguageTexts();
        messages_.Clear();
        const QString path = Write(dir_, c.name, c.text);
        EXPECT_EQ(LoadLanguage(path, messages_), c.result) << c.name;
        if (c.result == LanguageLoad::Loaded) {
            EXPECT_EQ(LangText("MM_File"), "x_MM_File") << c.name;
            EXPECT_TRUE(messages_.shown().empty()) << c.name;
        } else {
            EXPECT_EQ(LangText("MM_File"), "File") << c.name;
            ASSERT_EQ(messages_.shown().size(), 1u);
            const auto& box = messages_.shown().front();
            // The message joins the file path, the CRC sentence and the key reason with bare CR
            // characters.
            EXPECT_EQ(box.text, "Unable to load resources from file " + path +
                                    ".\rThe CRC of value names is not valid!\r" + c.wrongKey);
            EXPECT_EQ(box.type, DialogType::Error);
            EXPECT_EQ(box.buttons, unsigned{BtnOk});
        }
    }
    // After the loop, the last file loaded was section.ini, so MM_Help holds its marker. Loading
    // empty.ini again then shows that an empty value replaces the text with nothing instead of
    // keeping the earlier text.
    EXPECT_EQ(LangText("MM_Help"), "x_MM_Help");
    ResetLanguageTexts();
    ASSERT_EQ(LoadLanguage(dir_.filePath("empty.ini"), messages_), LanguageLoad::Loaded);
    EXPECT_EQ(LangText("MM_Help"), "");

    // A file without key names checks as 0, like a missing one, whatever else it holds.
    EXPECT_EQ(LanguageKeysCrc(Write(dir_, "nokeys.ini", "[LANGRES]\n\n[Other]\nMM_File=x\n")), 0u);
    // The size is given explicitly, so all twelve bytes are written, embedded NULs included.
    EXPECT_EQ(LanguageKeysCrc(Write(dir_, "binary.ini", QByteArray("\x00\xff\x13garbage\x00", 12))), 0u);

    const QString missing = dir_.filePath("missing.ini");
    // A missing file also checks as 0, but LoadLanguage reports it as Missing and, unlike a
    // refusal, shows no message.
    EXPECT_EQ(LanguageKeysCrc(missing), 0u);
    messages_.Clear();
    EXPECT_EQ(LoadLanguage(missing, messages_), LanguageLoad::Missing);
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(LanguageTexts, AddedTextsComeFromTheirOwnSectionOrStayEnglish)
{
    auto text = [](const char* key) { return QByteArray("t_") + key; };
    // The section holds one value with outer blanks, repeated spaces and a #13 marker, one empty
    // value, and a format text with two %s.
    const QByteArray added =
        "[ADDED]\nLV_Files_Artist=Interpret\nLV_Files_Album=  Album  #13 B \nLV_Files_Genre=\n"
        "MSG_WRITE_BESIDE=%s neben den Quellen (%s fehlt)\n";
    // The swapped keys below make this file fail the check even though its [ADDED] section gives a
    // text.
    QByteArray refused = LanguageFile(text) + "[ADDED]\nLV_Files_Artist=Refused\n";
    refused.replace("MM_File=t_MM_File\nMM_Edit=t_MM_Edit\n", "MM_Edit=t_MM_Edit\nMM_File=t_MM_File\n");
    // These are the English texts of the first five added keys, in table order. Year is absent
    // from the section and always stays English.
    const QStringList english = {"Artist", "Album", "Genre", "Year",
                                 "%s to write beside their sources (%s does not exist)"};
    // The Album value is trimmed, its blank runs are folded and #13 becomes CRLF; the empty Genre
    // value leaves the English text.
    const QStringList translated = {"Interpret", "Album \r\n B", "Genre", "Year",
                                    "%s neben den Quellen (%s fehlt)"};
    struct Case
    {
        const char* name;
        QByteArray text;
        QStringList texts; // the first added texts after loading, in table order
    };
    const Case cases[] = {
        // Given texts are cleaned like every text; an empty or missing one stays English.
        {"added.ini", LanguageFile(text) + added, translated},
        {"refused.ini", refused, translated},
        // A file written before the section existed passes the check and gives English.
        {"older.ini", LanguageFile(text), english},
    };
    // Each case starts from what the one before it left: a refused file changes
    // nothing, a file without the section puts the English texts back.
    for (const Case& c : cases) {
        // The load result is not checked here; only the texts left after each load are compared.
        LoadLanguage(Write(dir_, c.name, c.text), messages_);
        QStringList texts;
        // first(n) takes the first table entries, so the table must begin with the Artist, Album,
        // Genre, Year and write-beside keys, in that order.
        for (const TLangEntry& e : AddedTextTable().first(static_cast<size_t>(english.size())))
            texts << LangText(e.key);
        EXPECT_EQ(texts, c.texts) << c.name;
    }
    // The older file's main texts are still in place after the loop.
    EXPECT_EQ(LangText("MM_File"), "t_MM_File");
    // Loading the translated section and then resetting must bring the added texts back to English
    // as well.
    LoadLanguage(Write(dir_, "added.ini", LanguageFile(text) + added), messages_);
    ResetLanguageTexts();
    EXPECT_EQ(LangText("LV_Files_Artist"), "Artist");
    EXPECT_EQ(LangText("MSG_WRITE_BESIDE"), english.back());
}

TEST_F(LanguageTexts, HostileFormatTextIsShownLiterally)
{
    // Only Status_Files gets the conversions; every other text is t, so the file passes the check
    // and loads.
    QByteArray text =
        LanguageFile([](const char* key) { return QByteArray(key) == "Status_Files" ? "%s%s%n%d" : "t"; });
    ASSERT_EQ(LoadLanguage(Write(dir_, "evil.ini", text), messages_), LanguageLoad::Loaded);
    // With a single argument, FormatText fills only the first %s and leaves the other conversions
    // as written.
    EXPECT_EQ(FormatText(LangText("Status_Files"), {int64_t{3}}), "3%s%n%d");
}

TEST(NormalizeLangText, TrimsFoldsBlanksAndBreaksLines)
{
    struct Case
    {
        const char* raw;
        const char* expected;
    };
    // #13 becomes CRLF, with the blanks beside it folded to one. Tabs are kept, other control
    // characters are dropped, runs of spaces fold to one, and outer blanks are trimmed.
    const Case cases[] = {
        {"  Line one  #13  Line two ", "Line one \r\n Line two"},
        {"#13#13", "\r\n\r\n"},
        {"a\tb\t\tc", "a\tb\t\tc"},
        {"\x01\x02\tText\x1f", "Text"},
        {"a    b", "a b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeLangText(QString::fromLatin1(c.raw)), QString::fromLatin1(c.expected)) << c.raw;
}

TEST(FindLanguageFile, FindsTheFileWhateverTheLetterCase)
{
    QTemporaryDir dir;
    Write(dir, "english.ini", "x");
    // The name is matched whatever its letter case, and the returned path uses the file's real
    // spelling; when nothing matches, the requested name is simply joined to the folder.
    EXPECT_EQ(FindLanguageFile(dir.path(), "ENGLISH.ini"), dir.filePath("english.ini"));
    EXPECT_EQ(FindLanguageFile(dir.path(), "english.ini"), dir.filePath("english.ini"));
    EXPECT_EQ(FindLanguageFile(dir.path(), "french.ini"), dir.filePath("french.ini"));
}

// Adds a QMenu for TLanguageMenu to fill, the settings whose LanguageFile it reads and writes, and
// a counter that the apply callback raises.
class LanguageMenuTest : public LanguageTexts
{
  protected:
    QStringList Captions() const
    {
        QStringList list;
        for (QAction* a : menu_.actions())
            list << a->text();
        return list;
    }
    QString Checked() const
    {
        for (QAction* a : menu_.actions())
            if (a->isChecked())
                return a->text();
        return {};
    }
    // Returns nullptr when no item has the caption, so callers use ASSERT_NE first wherever the
    // item may be absent.
    QAction* Item(const QString& caption) const
    {
        for (QAction* a : menu_.actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    QMenu menu_;
    TGlobalVars vars_;
    int applied_ = 0;
};

TEST_F(LanguageMenuTest, BuiltFromTheLangresFolder)
{
    // The folder holds language files in mixed letter case, one whose name contains an ampersand,
    // and a .txt file that must not appear in the menu.
    QFile::copy(kEnglish, dir_.filePath("english.ini"));
    Write(dir_, "Deutsch.INI", LanguageFile([](const char* k) { return QByteArray("de_") + k; }));
    Write(dir_, "r&d.ini", LanguageFile([](const char*) { return QByteArray("rd"); }));
    Write(dir_, "notes.txt", "not a language");
    vars_.LanguageFile = "english.ini";
    TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
    menu.BuildLanguageMenu();
    QStringList captions = Captions();
    captions.sort();
    // Captions are upper-cased base names. The ampersand is doubled so QMenu shows it instead of
    // treating it as an accelerator. The captions are sorted because item order is not what this
    // test checks.
    EXPECT_EQ(captions, (QStringList{"DEUTSCH", "ENGLISH", "R&&D"}));
    // The stored lower-case name still ticks ENGLISH.
    EXPECT_EQ(Checked(), "ENGLISH");

    // Choosing a language loads it, applies it and keeps the upper-case name.
    Item("DEUTSCH")->trigger();
    // The stored name becomes the caption plus .ini: the file Deutsch.INI is stored as
    // DEUTSCH.ini.
    EXPECT_EQ(vars_.LanguageFile, "DEUTSCH.ini");
    EXPECT_EQ(LangText("MM_File"), "de_MM_File");
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(Checked(), "DEUTSCH");

    Item("ENGLISH")->trigger();
    EXPECT_EQ(vars_.LanguageFile, "ENGLISH.ini");
    // Going back reloads the English file and restores its texts.
    EXPECT_EQ(LangText("MM_File"), "File");
    EXPECT_EQ(Checked(), "ENGLISH");

    // Rebuilding with the stored upper-case name checks the same item.
    menu.BuildLanguageMenu();
    EXPECT_EQ(Checked(), "ENGLISH");
    // Rebuilding replaces the items instead of adding to them.
    EXPECT_EQ(menu_.actions().size(), 3);
}

TEST_F(LanguageMenuTest, RefusedFileChangesNothing)
{
    QFile::copy(kEnglish, dir_.filePath("english.ini"));
    QByteArray broken = LanguageFile([](const char*) { return QByteArray("b"); });
    // One misspelled key makes the file fail the check.
    broken.replace("MM_File=", "MM_Fiel=");
    Write(dir_, "broken.ini", broken);
    vars_.LanguageFile = "ENGLISH.ini";
    TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
    menu.BuildLanguageMenu();
    Item("BROKEN")->trigger();
    // The refusal shows one message and leaves the stored name, the tick, the texts and the apply
    // counter as they were.
    EXPECT_EQ(vars_.LanguageFile, "ENGLISH.ini");
    EXPECT_EQ(Checked(), "ENGLISH");
    EXPECT_EQ(applied_, 0);
    EXPECT_EQ(LangText("MM_Edit"), "Edit");
    ASSERT_EQ(messages_.shown().size(), 1u);
}

// Language files deleted or added while the program runs: the menu, each time it is opened,
// lists the files there are then, so a deleted language is no longer offered.
TEST_F(LanguageMenuTest, OpenedMenuListsTheFilesThereAreThen)
{
    QFile::copy(kEnglish, dir_.filePath("english.ini"));
    const QByteArray good = LanguageFile([](const char*) { return QByteArray("x"); });
    const QString gone = Write(dir_, "gone.ini", good);
    vars_.LanguageFile = "ENGLISH.ini";
    TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
    menu.BuildLanguageMenu();
    ASSERT_NE(Item("GONE"), nullptr);

    ASSERT_TRUE(QFile::remove(gone));
    Write(dir_, "later.ini", good);
    // Emitting aboutToShow has the same effect as opening the menu: the items are rebuilt from the
    // folder as it is now.
    emit menu_.aboutToShow();
    QStringList captions = Captions();
    captions.sort();
    EXPECT_EQ(captions.join(',').toStdString(), "ENGLISH,LATER");
    EXPECT_EQ(Checked(), "ENGLISH");

    ASSERT_NE(Item("LATER"), nullptr);
    Item("LATER")->trigger();
    emit menu_.aboutToShow();
    // After another rebuild the tick follows the new choice, and no message has been shown.
    EXPECT_EQ(Checked(), "LATER");
    EXPECT_TRUE(messages_.shown().empty());
}

// A language file that cannot be read is refused for that reason, from the
// settings at the start and from the menu; one gone since the menu was built
// is told as missing. The current texts and the chosen language stay.
TEST_F(LanguageMenuTest, UnreadableOrVanishedFileIsRefusedWithTheReason)
{
    const QByteArray good = LanguageFile([](const char*) { return QByteArray("x"); });
    const QString locked = Write(dir_, "locked.ini", good);
    const QString gone = Write(dir_, "gone.ini", good);
    vars_.LanguageFile = "ENGLISH.ini";
    QFile::copy(kEnglish, dir_.filePath("english.ini"));
    TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
    menu.BuildLanguageMenu();
    ASSERT_TRUE(sabrelune::testing::OpenToEveryone(dir_.path()));
    ASSERT_TRUE(sabrelune::testing::MakeUnreadable(locked));
    // gone.ini is deleted only after the menu was built, so its item still exists when it is
    // triggered.
    ASSERT_TRUE(QFile::remove(gone));
    const QString prefix = "Unable to load resources from file ";
    struct Case
    {
        const char* what;
        std::function<LanguageLoad()> load;
        QString text;
    };
    const Case cases[] = {
        {"at the start", [&] { return LoadLanguage(locked, messages_); },
         prefix + locked + ".\rPermission denied"},
        {"from the menu",
         [&] {
             // Triggering an item returns nothing, so the case reports Refused itself; the checks
             // below rely on the message and the unchanged state.
             Item("LOCKED")->trigger();
             return LanguageLoad::Refused;
         },
         prefix + locked + ".\rPermission denied"},
        {"gone from the menu",
         [&] {
             Item("GONE")->trigger();
             return LanguageLoad::Refused;
         },
         prefix + gone + ".\rNo such file or directory"},
    };
    sabrelune::testing::TUnprivilegedScope nobody;
    ASSERT_TRUE(nobody.Ok()) << "the test needs file modes to apply";
    // Each case must show exactly one error giving the reason, and leave the English texts, the
    // stored name and the tick unchanged.
    for (const Case& c : cases) {
        messages_.Clear();
        EXPECT_EQ(c.load(), LanguageLoad::Refused) << c.what;
        ASSERT_EQ(messages_.shown().size(), 1u) << c.what;
        EXPECT_EQ(messages_.shown()[0].text.toStdString(), c.text.toStdString()) << c.what;
        EXPECT_EQ(messages_.shown()[0].type, DialogType::Error) << c.what;
        EXPECT_EQ(LangText("MM_File"), "File") << c.what;
        EXPECT_EQ(vars_.LanguageFile, "ENGLISH.ini") << c.what;
        EXPECT_EQ(Checked(), "ENGLISH") << c.what;
    }
    EXPECT_EQ(applied_, 0);
}

// The tick follows the language whose texts are shown: a file refused at the
// start leaves English shown and ticked (the stored choice stays for the next
// start), and a refused or vanished choice from the menu leaves the tick on
// the language still shown.
TEST_F(LanguageMenuTest, TickFollowsTheLanguageInUse)
{
    QFile::copy(kEnglish, dir_.filePath("english.ini"));
    QByteArray refused = LanguageFile([](const char*) { return QByteArray("pl"); });
    refused.replace("MM_File=", "MM_Plik=");
    Write(dir_, "polish.ini", refused);
    Write(dir_, "deutsch.ini", LanguageFile([](const char* k) { return QByteArray("de_") + k; }));
    const QString gone =
        Write(dir_, "ukrainian.ini", LanguageFile([](const char*) { return QByteArray("uk"); }));
    // The stored choice is the file that fails the check.
    vars_.LanguageFile = "POLISH.ini";
    TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
    // Loading the stored choice at the start is refused with one message, and English stays shown.
    menu.LoadStartLanguage();
    menu.BuildLanguageMenu();
    EXPECT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(LangText("MM_File"), "File");
    EXPECT_EQ(Checked(), "ENGLISH");
    // The refusal does not replace the stored name.
    EXPECT_EQ(vars_.LanguageFile, "POLISH.ini");

    ASSERT_TRUE(QFile::remove(gone));
    // ukrainian.ini was deleted after the build, so its item is still offered.
    Item("UKRAINIAN")->trigger();
    EXPECT_EQ(Checked(), "ENGLISH");
    EXPECT_EQ(LangText("MM_File"), "File");

    Item("DEUTSCH")->trigger();
    EXPECT_EQ(Checked(), "DEUTSCH");
    // Choosing the refused file from the menu leaves Deutsch shown, ticked and stored.
    Item("POLISH")->trigger();
    EXPECT_EQ(Checked(), "DEUTSCH");
    EXPECT_EQ(LangText("MM_File"), "de_MM_File");
    EXPECT_EQ(vars_.LanguageFile, "DEUTSCH.ini");
    menu.BuildLanguageMenu();
    EXPECT_EQ(Checked(), "DEUTSCH");
    // Of all the choices, only Deutsch ran the apply callback.
    EXPECT_EQ(applied_, 1);
}

// The language files are named after their language, so is Qt's own
// translation chosen: by the English name or the language's own.
TEST(QtTranslation, TheLanguageOfAFileIsTheOneItIsNamedAfter)
{
    // English and native names both map to the code, whatever their letter case or extension case;
    // a name that is no language, or a bare extension, gives an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"polish.ini", "pl"},  {"POLISH.ini", "pl"},  {"ukrainian.ini", "uk"}, {"RUSSIAN.ini", "ru"},
        {"english.ini", "en"}, {"Deutsch.INI", "de"}, {"polski.ini", "pl"},    {"r&d.ini", ""},
        {"broken.ini", ""},    {".ini", ""},
    };
    for (const auto& [file, code] : cases)
        EXPECT_EQ(QtLanguageOfFile(QString::fromUtf8(file)), QString::fromUtf8(code)) << file;
}

// Qt's own dialogs speak the language in use: the standard buttons and the
// file dialog, also one already open, follow a change from the menu and the
// language loaded at the start.
TEST_F(LanguageMenuTest, QtsOwnDialogsSpeakTheLanguageInUse)
{
    // The shipped Polish file is copied so that a Polish Qt translation is selected.
    for (const char* name : {"english.ini", "polish.ini"})
        QFile::copy(QStringLiteral(KS_SOURCE_DIR "/converter/langres/") + name, dir_.filePath(name));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QFileDialog files;
    // A non-native dialog is used so that its widgets, including the label found by object name,
    // exist inside the process.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const auto shown = [&] {
        // Installing a translator posts language-change events, so they are delivered before the
        // texts are read.
        QCoreApplication::sendPostedEvents();
        // If the label cannot be found, an empty text is used in its place.
        auto* label = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        return QStringList{buttons.button(QDialogButtonBox::Open)->text(),
                           buttons.button(QDialogButtonBox::Cancel)->text(),
                           label ? label->text() : QString()};
    };
    const QStringList english = shown();
    ASSERT_EQ(english.mid(0, 2), (QStringList{"Open", "Cancel"}));

    vars_.LanguageFile = "POLISH.ini";
    {
        TLanguageMenu menu(&menu_, vars_, dir_.path(), messages_, [this] { ++applied_; });
        menu.LoadStartLanguage();
        menu.BuildLanguageMenu();
        const QStringList polish = shown();
        EXPECT_EQ(polish.mid(0, 2), (QStringList{"Otwórz", "Anuluj"}));
        // The file dialog label is only checked to differ from English, since its exact Polish
        // wording comes from Qt.
        EXPECT_NE(polish[2], english[2]);
        QDialogButtonBox later(QDialogButtonBox::Save);
        // A box created after the change is translated too.
        EXPECT_EQ(later.button(QDialogButtonBox::Save)->text(), "Zachowaj");

        Item("ENGLISH")->trigger();
        EXPECT_EQ(shown(), english);
        Item("POLISH")->trigger();
        EXPECT_EQ(shown(), polish);
    }
    // Qt's texts end with the menu that chose them.
    EXPECT_EQ(shown(), english);
}

TEST_F(LanguageMenuTest, NoLangresFolderGivesAnEmptyMenu)
{
    vars_.LanguageFile = "english.ini";
    // This folder path does not exist, so the menu stays empty and the English texts remain.
    TLanguageMenu menu(&menu_, vars_, dir_.filePath("langres"), messages_, [this] { ++applied_; });
    menu.BuildLanguageMenu();
    EXPECT_TRUE(menu_.actions().isEmpty());
    EXPECT_EQ(LangText("MM_File"), "File");
}

TEST_F(LanguageTexts, ApplyLanguageTextsPutsTheTextsOnTheWindow)
{
    QByteArray added = "[ADDED]\n";
    for (const TLangEntry& e : AddedTextTable())
        added += QByteArray(e.key) + "=<" + e.key + ">\n";
    ASSERT_EQ(LoadLanguage(Write(dir_, "m.ini", LanguageFile([](const char* k) {
                                                    return QByteArray("<") + k + ">";
                                                }) + added),
                           messages_),
              LanguageLoad::Loaded);
    QWidget window;
    QMenu file, edit, tools, help, convert, language;
    QAction add, wav, ulaw, exit, about;
    QToolButton addButton, stopButton;
    // Nine columns with placeholder headers; the checks below cover columns 0, 4, 5 and 8, so both
    // the original and the added columns must be replaced.
    QStandardItemModel list(0, 9);
    for (int i = 0; i < 9; ++i)
        list.setHeaderData(i, Qt::Horizontal, QString("fixed%1").arg(i));
    int statusRefreshed = 0;

    // Only two of the convert actions and two of the tool buttons are set.
    TMainFormTexts t;
    t.window = &window;
    t.mainMenus = {&file, &edit, &tools, &help};
    t.convertToMenu = &convert;
    t.languageMenu = &language;
    t.ActionAddFile = &add;
    t.convertToActions[0] = &wav;
    t.convertToActions[11] = &ulaw;
    t.ActionExit = &exit;
    t.ActionAbout = &about;
    t.toolButtons[0] = &addButton;
    t.toolButtons[6] = &stopButton;
    t.listModel = &list;
    t.updateStatusBar = [&] { ++statusRefreshed; };
    ApplyLanguageTexts(t);

    EXPECT_EQ(window.windowTitle(), "<MSG_APP_NAME>");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "<MSG_APP_NAME>");
    EXPECT_EQ(file.title(), "<MM_File>");
    EXPECT_EQ(help.title(), "<MM_Help>");
    EXPECT_EQ(convert.title(), "<MM_File_Covert_To>");
    EXPECT_EQ(language.title(), "<MM_Language>");
    EXPECT_EQ(add.text(), "<AC_File_Add_Files>");
    EXPECT_EQ(wav.text(), "<AC_File_Convert_to_wav>");
    EXPECT_EQ(ulaw.text(), "<AC_File_Convert_to_uLaw>");
    EXPECT_EQ(exit.text(), "<AC_File_Exit>");
    EXPECT_EQ(about.text(), "<AC_About>");
    EXPECT_EQ(addButton.text(), "<TB_Add_File>");
    EXPECT_EQ(stopButton.text(), "<TB_Stop>");
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), "<LV_Files_File>");
    EXPECT_EQ(list.headerData(4, Qt::Horizontal).toString(), "<LV_Files_Audio_Properties>");
    EXPECT_EQ(list.headerData(5, Qt::Horizontal).toString(), "<LV_Files_Artist>");
    EXPECT_EQ(list.headerData(8, Qt::Horizontal).toString(), "<LV_Files_Year>");
    // The status-bar callback runs once per apply.
    EXPECT_EQ(statusRefreshed, 1);
    // The display name is global to the application, so it is cleared for later tests.
    QGuiApplication::setApplicationDisplayName(QString());
}

namespace {

// Every "%..." conversion of a text, in order ("%%" included).
QStringList Placeholders(const QString& text)
{
    // Flags, width and precision are followed by a letter or a second %, so %-5.2f and %% each
    // count as one conversion.
    static const QRegularExpression kConversion(QStringLiteral("%[-+ #0-9.]*[a-zA-Z%]"));
    QStringList found;
    for (const QRegularExpressionMatch& m : kConversion.globalMatch(text))
        found << m.captured();
    return found;
}

// Maps every key of both tables to its current text, so one loaded language can be compared with
// another.
QHash<QByteArray, QString> CurrentTexts()
{
    QHash<QByteArray, QString> texts;
    for (const auto table : {LanguageTable(), AddedTextTable()})
        for (const TLangEntry& e : table)
            texts.insert(e.key, LangText(e.key));
    return texts;
}

} // namespace

// The shipped translations: each passes the key check and loads, and keeps
// the English text's placeholders, line breaks and accelerators, while
// translating every text that is not a name, a code or an address.
TEST_F(LanguageTexts, ShippedTranslationsAreCompleteAndKeepTheirMarkers)
{
    // The English side is taken after loading the shipped file, so both sides have gone through
    // the same loading and cleaning.
    ASSERT_EQ(LoadLanguage(kEnglish, messages_), LanguageLoad::Loaded);
    const QHash<QByteArray, QString> english = CurrentTexts();

    // Texts that read the same in every language: format and codec names, the
    // program's name, version and addresses.
    QSet<QByteArray> same = {
        "MSG_Mp3adv_Page2", "MSG_Mp3adv_Coding_Method_4", "MSG_Mp3adv_Coding_Method_5", "MSG_APP_NAME",
        "MSG_APP_VERSION",  "MSG_APP_HOMEPAGE",           "MSG_APP_SUPPORT_EMAIL",      "MSG_Settings_100",
        "MSG_RAW"};
    for (const TLangEntry& e : LanguageTable()) {
        const QByteArray key = e.key;
        // Convert-to actions, compression names and settings texts that end in a parenthesis are
        // also treated as names. CompressFormat is then removed from the set, so it must be
        // translated.
        if (key.startsWith("AC_File_Convert_to_") || key.startsWith("MSG_Settings_Compress") ||
            (key.startsWith("MSG_Settings_") && QString::fromUtf8(e.english).endsWith(")")))
            same.insert(key);
    }
    same.remove("MSG_Settings_CompressFormat");

    struct Case
    {
        const char* file;
        QSet<QByteArray> alsoSame; // words the language shares with English
        QString foreignLetters;    // letters of the other Cyrillic language
    };
    const Case cases[] = {
        {"ukrainian.ini", {}, QStringLiteral("ыэъё")},
        {"russian.ini", {}, QStringLiteral("іїєґ")},
        {"polish.ini",
         {"LV_Files_Folder", "MSG_Format", "MSG_KHZ", "MSG_MONO", "MSG_STEREO", "MSG_OK", "MSG_Settings_kHz",
          "MSG_Settings_Stereo", "MSG_Settings_Mono", "MSG_Mp3adv_Channels_0", "MSG_Mp3adv_Channels_1",
          "LV_Files_Album"},
         QString()},
    };
    for (const Case& c : cases) {
        const QString path = QStringLiteral(KS_SOURCE_DIR "/converter/langres/") + c.file;
        // Each translation must pass the same key check and have the same [ADDED] keys in the same
        // order as English.
        EXPECT_EQ(LanguageKeysCrc(path), LanguageCheckConstant()) << c.file;
        EXPECT_EQ(AddedKeysOf(path), AddedKeys()) << c.file;
        ResetLanguageTexts();
        messages_.Clear();
        ASSERT_EQ(LoadLanguage(path, messages_), LanguageLoad::Loaded) << c.file;
        EXPECT_TRUE(messages_.shown().empty()) << c.file;
        const QHash<QByteArray, QString> texts = CurrentTexts();
        // For each key, the translation must be non-empty, keep the same conversions in order and
        // the same counts of CRLF breaks and ampersands, and equal the English text only where
        // that key is expected to be the same.
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QByteArray& key = it.key();
            const QString& text = texts[key];
            EXPECT_FALSE(text.isEmpty()) << c.file << " " << key.constData();
            EXPECT_EQ(Placeholders(text), Placeholders(*it)) << c.file << " " << key.constData();
            EXPECT_EQ(text.count(QLatin1String("\r\n")), it->count(QLatin1String("\r\n")))
                << c.file << " " << key.constData();
            EXPECT_EQ(text.count(u'&'), it->count(u'&')) << c.file << " " << key.constData();
            if (same.contains(key) || c.alsoSame.contains(key))
                EXPECT_EQ(text, *it) << c.file << " " << key.constData();
            else
                EXPECT_NE(text, *it) << c.file << " " << key.constData() << " is not translated";
            for (const QChar letter : c.foreignLetters)
                EXPECT_FALSE(text.contains(letter, Qt::CaseInsensitive)) << c.file << " " << key.constData();
        }
    }
}
