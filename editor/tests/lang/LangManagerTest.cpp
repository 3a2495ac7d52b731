#include "../common/TestFiles.h"
#include "ProgramDirectory.h"
#include "u_LangManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The placeholders and line-break escapes of a stored text, in order.
QStringList Markers(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral(R"(%d|%s|\\r\\n|\\n)"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

struct Lookup
{
    int language;
    const char* key;
    QString expected;
};

// Switches the module to each case's language and looks the key up through
// the program-wide LangText.
void ExpectLookups(TlangManager& module, std::initializer_list<Lookup> cases)
{
    for (const Lookup& c : cases) {
        module.langDispatcher->SetActiveLanguage(c.language);
        EXPECT_EQ(LangText(c.key), c.expected) << c.key << " in language " << c.language;
    }
}

} // namespace

TEST(LangManager, LooksTextsUpInTheActiveLanguageWithEnglishFallback)
{
    QTemporaryDir dir;
    TlangManager module(dir.path());
    ExpectLookups(module, {
                              {1, "IDS_0", "Bolean variable with index %d is not initialized!"},
                              {3, "IDS_0", "Zmienna logiczna o indeksie %d nie jest zainicjowana!"},
                              // Undo captions have no Polish cells.
                              {3, "IDS_55", "changing '%s' property"},
                              {4, "IDS_55", "изменение свойства '%s'"},
                              // Element names are English only.
                              {4, "IDS_30", "Analog contact"},
                              {2, "IDS_13", "Make contact"},
                              {2, "IDS_41", "Time counter"},
                              {1, "IDS_999", ""},
                              {4, "IDS_999", ""},
                              // The stored "\n" escape is a line break once looked up.
                              {1, "IDS_15", "File thread reading error.\nMessage: "},
                              {2, "IDS_15", "Помилка читання у файловому потоці.\nПовідомлення: "},
                              {3, "IDS_44", "Diagram format is too new.\nCreated by Kolvane build: "},
                              // The refusals of code generation come in every language.
                              {2, "IDS_209", "таймер"},
                              {4, "IDS_242", "%s в строке %d, столбце %d"},
                          });
    module.langDispatcher->SetActiveLanguage(2);
    EXPECT_EQ(LangTextUtf8("IDS_5"), "Без назви");
}

TEST(LangManager, WithoutModuleLooksEnglishUp)
{
    ASSERT_EQ(langManager, nullptr);
    EXPECT_EQ(LangText("IDS_34"), "Delay timer");
    EXPECT_EQ(LangText("IDS_999"), "");
}

TEST(LangManager, TranslatedCellsKeepPlaceholdersAndLineBreaks)
{
    TextTable table;
    TlangManager::FillModuleTable(table);
    for (const QString& key : table.Keys()) {
        const QStringList english = Markers(table.Cell(key, 1));
        for (int language = 2; language <= TextTable::LanguageCount; ++language) {
            const QString cell = table.Cell(key, language);
            if (!cell.isEmpty()) {
                EXPECT_EQ(Markers(cell), english) << key.toStdString() << " in language " << language;
            }
        }
    }
}

TEST(LangManager, ColumnsAreFilledWhereTranslated)
{
    TextTable table;
    TlangManager::FillModuleTable(table);
    // Which of Ukrainian, Polish, Russian is filled, by key range.
    struct Range
    {
        int first;
        int last;
        bool uk, pl, ru;
    };
    const Range ranges[] = {
        {0, 9, true, true, true},      {10, 10, false, false, false}, {11, 12, true, true, true},
        {13, 13, false, false, false}, {14, 17, true, true, true},    {18, 18, false, false, false},
        {19, 27, true, true, true},    {28, 46, false, false, false}, {55, 75, true, false, true},
        {76, 78, true, true, true},    {200, 295, true, true, true},
    };
    for (const Range& r : ranges)
        for (int n = r.first; n <= r.last; ++n) {
            const QString key = QStringLiteral("IDS_%1").arg(n);
            if (!table.Contains(key))
                continue;
            EXPECT_FALSE(table.Cell(key, 1).isEmpty()) << key.toStdString();
            EXPECT_EQ(!table.Cell(key, 2).isEmpty(), r.uk) << key.toStdString();
            EXPECT_EQ(!table.Cell(key, 3).isEmpty(), r.pl) << key.toStdString();
            EXPECT_EQ(!table.Cell(key, 4).isEmpty(), r.ru) << key.toStdString();
        }
}

// A count that is a number is clamped to the languages there are; one that
// cannot be read gives all four and is told, naming the file and why.
TEST(LangManager, LanguageCountComesFromTheSettingsFileClamped)
{
    const QStringList all = {"English", "Українська", "Polski", "Русский"};
    const char* const folder = "";
    struct Case
    {
        const char* ini; // nullptr: no settings file; "": a folder in its place
        QStringList names;
        QString told = {}; // the reason told; empty: nothing told
    };
    const Case cases[] = {
        {nullptr, all},
        {"[Other]\nCount=2\n", all},
        {"[Languages]\nCount=2\n", {"English", "Українська"}},
        {"[Languages]\nCount=4\n", all},
        {"[Languages]\nCount=0\n", {"English"}},
        {"[Languages]\nCount=-1\n", {"English"}},
        {"[Languages]\nCount=9\n", all},
        {"[Languages]\nCount=\n", all},
        {"[Languages]\nCount=two\n", all, "[Languages] Count=two"},
        {"[Languages]\nCount=2.5\n", all, "[Languages] Count=2.5"},
        {folder, all, "directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? (*c.ini ? c.ini : "a folder") : "no file");
        QTemporaryDir dir;
        const QString ini = ProgramFile(dir.path(), ".ini");
        if (c.ini == folder)
            ASSERT_TRUE(QDir().mkpath(ini));
        else if (c.ini)
            WriteAll(ini, c.ini);
        TlangManager module(dir.path());
        EXPECT_EQ(module.langDispatcher->LanguageNames(), c.names);
        EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 1);
        if (c.told.isEmpty()) {
            EXPECT_EQ(module.SettingsProblem(), "");
            continue;
        }
        const QString told = module.SettingsProblem();
        EXPECT_TRUE(
            told.startsWith("The number of languages in the settings file " + ini + " could not be read ("))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.told, Qt::CaseInsensitive)) << told.toStdString();
        module.langDispatcher->SetActiveLanguage(3);
        EXPECT_TRUE(module.SettingsProblem().startsWith(
            "Nie udało się odczytać liczby języków w pliku ustawień " + ini))
            << module.SettingsProblem().toStdString();
    }
}

TEST(LangManager, LanguageBeyondTheCountIsRefused)
{
    QTemporaryDir dir;
    WriteAll(ProgramFile(dir.path(), ".ini"), "[Languages]\nCount=2\n");
    TlangManager module(dir.path());
    int changes = 0;
    QObject::connect(module.langDispatcher, &LanguageDispatcher::languageChanged, [&] { ++changes; });

    module.langDispatcher->SetActiveLanguage(4);
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 1);
    module.langDispatcher->SetActiveLanguage(2);
    module.langDispatcher->SetActiveLanguage(2);
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 2);
    EXPECT_EQ(changes, 1);
}

TEST(LangManager, TranslationFileReplacesCellsOfItsTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(KS_SOURCE_DIR "/editor/tests/fixtures/ui/translations.sil",
                            ProgramFile(dir.path(), ".sil")));
    TlangManager module(dir.path());
    ExpectLookups(module, {
                              {3, "IDS_5", "Bez tytułu"},
                              {2, "IDS_5", "Без назви"},
                              // The skipped line with an empty English text left English alone.
                              {1, "IDS_5", "No name"},
                              {2, "IDS_15", "Другий рядок\nпісля розриву"},
                              // CR LF line end.
                              {4, "IDS_9", "Порт закрыт"},
                              // Skipped lines for IDS_6 changed nothing.
                              {1, "IDS_6", "Some scheme elements are not fully connected. Check scheme."},
                              {2, "IDS_6", "Деякі елементи схеми з’єднані не повністю. Перевірте схему."},
                          });
    // The form table's line is kept for the forms linked later.
    TextTable form;
    module.langDispatcher->Translations().ApplyTo("TfrmTest", form);
    EXPECT_EQ(form.Text("lblName.Caption", 2), "Ім'я з файлу");
}

// The lines of a translation file that cannot be read are told, how many and
// of which file, in the active language; the lines that can be read are
// taken.
TEST(LangManager, SkippedLinesOfTheTranslationFileAreTold)
{
    QTemporaryDir dir;
    const QString sil = ProgramFile(dir.path(), ".sil");
    ASSERT_TRUE(QFile::copy(KS_SOURCE_DIR "/editor/tests/fixtures/ui/translations.sil", sil));
    TlangManager module(dir.path());
    const struct
    {
        int language;
        QString text;
    } cases[] = {
        {1, "Lines of the translation file " + sil +
                " that could not be read were skipped: 5. The built-in texts are shown in their place."},
        {3, "Pominięto wiersze pliku tłumaczeń " + sil +
                ", których nie udało się odczytać: 5. W ich miejscu wyświetlane są wbudowane teksty."},
    };
    for (const auto& c : cases) {
        module.langDispatcher->SetActiveLanguage(c.language);
        EXPECT_EQ(module.TranslationProblem(), c.text);
    }
    EXPECT_EQ(LangText("IDS_5"), "Bez tytułu");
}

TEST(TextTable, StoredEscapesBecomeLineBreaks)
{
    TextTable table;
    table.SetRow("a", {"one\\ntwo", "один\\r\\nдва"});
    EXPECT_EQ(table.Text("a", 1), "one\ntwo");
    EXPECT_EQ(table.Text("a", 2), "один\nдва");
    EXPECT_EQ(table.Cell("a", 1), "one\\ntwo");
}

// A translation file that is there but cannot be read is told, naming it and
// the reason, in the active language; the built-in texts stay. One that is
// not there, or is read, is no problem.
TEST(LangManager, AnUnreadableTranslationFileIsTold)
{
    enum class Sil { None, Readable, Folder, BrokenLink };
    const struct
    {
        Sil sil;
        const char* reason; // part of the told reason; nullptr: nothing told
    } cases[] = {
        {Sil::None, nullptr},
        {Sil::Readable, nullptr},
        {Sil::Folder, "directory"},
        {Sil::BrokenLink, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.sil));
        QTemporaryDir dir;
        const QString sil = ProgramFile(dir.path(), ".sil");
        switch (c.sil) {
        case Sil::None:
            break;
        case Sil::Readable:
            WriteAll(sil, "langManager\tIDS_5\t3\tBez tytułu\n");
            break;
        case Sil::Folder:
            ASSERT_TRUE(QDir().mkpath(sil));
            break;
        case Sil::BrokenLink:
            ASSERT_TRUE(QFile::link(dir.filePath("gone.sil"), sil));
            break;
        }
        TlangManager module(dir.path());
        if (!c.reason) {
            EXPECT_EQ(module.TranslationProblem(), "");
            continue;
        }
        const QString told = module.TranslationProblem();
        EXPECT_TRUE(told.startsWith("The translation file " + sil + " could not be read ("))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason, Qt::CaseInsensitive)) << told.toStdString();
        EXPECT_EQ(LangText("IDS_5"), "No name");
        module.langDispatcher->SetActiveLanguage(2);
        EXPECT_TRUE(module.TranslationProblem().startsWith("Не вдалося прочитати файл перекладів " + sil));
    }
}
