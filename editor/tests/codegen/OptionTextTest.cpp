// Every number option of the element kinds, read from a diagram file through
// the real reader, kinds and converter: a text the option's window could have
// stored converts as it always did, and any other (empty, absent, a decimal
// where a whole number belongs, trailing words, an exponent, hexadecimal,
// other digits, beyond the window's range, negative) is refused with one box
// naming the option, the element and the text, and no program. Texts that are
// no number at all in a time comparator's field end the load instead, naming
// the option.
#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_SchemeChecker.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Edit
{
    std::string from; // replaced where it first occurs in the file
    std::string to;
};

enum class Outcome { Program, Refused, ReaderError };

// One option of one element of a fixture.
struct Option
{
    const char* fixture;
    uint32_t id;        // the element
    const char* name;   // the element's name in a box
    std::string tag;    // the option's tag in the file
    std::string text;   // its text in the fixture
    const char* what;   // how a box names the option
    bool decimal;       // a decimal number, else a whole number
    std::string beyond; // the first text beyond the window's range
    // What the texts give that are no number, and those beyond the range or
    // negative.
    Outcome notNumber = Outcome::Refused;
    Outcome outOfRange = Outcome::Refused;
    // A sound text other than the fixture's and a part of its program.
    std::string sound = {};
    std::string soundPart = {};
    // Edits that make the option count (a time comparator's use flags).
    std::vector<Edit> setup = {};
};

struct Malformed
{
    const char* label;
    std::optional<std::string> text; // none: the option is absent
    enum Class { Missing, NotNumber, OutOfRange } kind;
};

std::vector<Malformed> MalformedTexts(const Option& option)
{
    std::vector<Malformed> texts = {
        {"empty", std::string(), Malformed::Missing},
        {"absent", std::nullopt, Malformed::Missing},
        {"trailing words", option.text + " DROP", Malformed::NotNumber},
        {"hexadecimal", "0x" + option.text, Malformed::NotNumber},
        {"Arabic-Indic digits", "\xd9\xa1\xd9\xa2", Malformed::NotNumber},
        {"comma", option.text + ",0", Malformed::NotNumber},
        {"beyond the range", option.beyond, Malformed::OutOfRange},
        {"negative", "-1", Malformed::OutOfRange},
    };
    if (!option.decimal) {
        texts.push_back({"a decimal", option.text + ".0", Malformed::NotNumber});
        texts.push_back({"an exponent", "1e0", Malformed::NotNumber});
    }
    return texts;
}

const char* const kAllKinds = "all-kinds.lds";
const char* const kCells = "cells.lds";

Edit Use(const char* field)
{
    return {std::string("<use") + field + ">0</use" + field + ">",
            std::string("<use") + field + ">1</use" + field + ">"};
}
const Edit kNoWeekDays = {"<days>62</days>", "<days>0</days>"};

std::vector<Option> Options()
{
    return {
        {kAllKinds, 27, "CNT2", "precision", "1", "precision", false, "4", Outcome::Refused, Outcome::Refused,
         "3", " 86400 /"},
        {kAllKinds, 22, "C2", "value", "3", "value", true, "21474836.48", Outcome::Refused, Outcome::Refused,
         "21474836.47", " 21474836 "},
        {kAllKinds, 4, "C1", "value", "2.5", "value", true, "21474836.48", Outcome::Refused, Outcome::Refused,
         "0", " 0.00 "},
        {kAllKinds, 8, "TON1", "delay", "1.5", "delay", true, "21474836.48", Outcome::Refused,
         Outcome::Refused, "0.01", " IF 0.01 1"},
        {kCells, 6, "Print1", "x", "2", "column", false, "15", Outcome::Refused, Outcome::Refused, "14",
         " 14 1 PRINT "},
        {kCells, 6, "Print1", "y", "1", "row", false, "6", Outcome::Refused, Outcome::Refused, "5",
         " 2 5 PRINT "},
        {kCells, 8, "Voice1", "phonecount", "2", "phone count", false, "3", Outcome::Refused,
         Outcome::Refused, "2", ".\" 111 \" DIAL"},
        {kCells, 18, "CMP1", "hour", "8", "hour", false, "24", Outcome::ReaderError, Outcome::Refused, "23",
         "23 4 VAR! "},
        {kCells,
         18,
         "CMP1",
         "minute",
         "0",
         "minute",
         false,
         "60",
         Outcome::ReaderError,
         Outcome::Refused,
         "59",
         "59 5 VAR! ",
         {Use("minute")}},
        {kCells,
         18,
         "CMP1",
         "second",
         "0",
         "second",
         false,
         "60",
         Outcome::ReaderError,
         Outcome::Refused,
         "59",
         "59 6 VAR! ",
         {Use("minute"), Use("second")}},
        {kCells,
         18,
         "CMP1",
         "day",
         "12",
         "day",
         false,
         "32",
         Outcome::ReaderError,
         Outcome::Refused,
         "31",
         "31 3 VAR! ",
         {kNoWeekDays, Use("day")}},
        {kCells,
         18,
         "CMP1",
         "month",
         "12",
         "month",
         false,
         "13",
         Outcome::ReaderError,
         Outcome::Refused,
         "1",
         "1 2 VAR! ",
         {kNoWeekDays, Use("month")}},
        {kCells,
         18,
         "CMP1",
         "year",
         "2026",
         "year",
         false,
         "10000",
         Outcome::ReaderError,
         Outcome::Refused,
         "9999",
         "9999 1 VAR! ",
         {kNoWeekDays, Use("year")}},
        {kCells, 18, "CMP1", "days", "62", "week-day mask", false, "128", Outcome::ReaderError,
         Outcome::Refused, "127", "WDAY? 0 = "},
        // Any whole number but 0 sets a use flag.
        {kCells, 18, "CMP1", "usehour", "1", "usehour", false, "2", Outcome::ReaderError, Outcome::Program,
         "1", "8 4 VAR! "},
        {kCells, 18, "CMP1", "interval", "1", "interval", true, "21474836.48", Outcome::Refused,
         Outcome::Refused, "0.5", "! 0.5 3 TIMER! OnTimer3"},
    };
}

struct OptionText : ::testing::Test
{
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
    pugi::xml_document deviceDocument;
    IDevices devices;
    QTemporaryDir dir;

    OptionText()
    {
        RegisterElementKinds();
        EXPECT_TRUE(deviceDocument.load_file(KS_SOURCE_DIR "/editor/data/device_conf.xml"));
        devices = DevicesOfDocument(deviceDocument);
    }

    static QByteArray Fixture(const char* name)
    {
        QFile file(QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/") +
                   QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    static void Apply(QByteArray& text, const Edit& edit)
    {
        const qsizetype at = text.indexOf(edit.from.c_str());
        ASSERT_GE(at, 0) << edit.from;
        text.replace(at, qsizetype(edit.from.size()), QByteArray::fromStdString(edit.to));
    }

    struct Result
    {
        std::optional<QString> readerError;
        QString program;
        QStringList boxes;
        std::vector<uint32_t> red;
    };

    Result Convert(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("option.lds"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        prompter.Clear();
        Result result;
        TFlexDiagram diagram;
        diagram.SetDeviceSource([this] { return devices; });
        try {
            EXPECT_EQ(diagram.LoadDiagram(path, devices), DiagramFormat::Loaded);
        } catch (const TDiagramFileError& error) {
            result.readerError = error.Text();
            return result;
        }
        EXPECT_TRUE(prompter.Prompts().empty()) << prompter.Texts().join("|").toStdString();
        prompter.Clear();
        TSchemeSource source;
        source.canvas = &diagram;
        source.model = diagram.GetModel();
        source.period = diagram.Period();
        result.program = TSchemeConverter::Convert(source);
        result.boxes = prompter.Texts();
        for (const TFlexControl* control : diagram.Controls())
            if (const auto* element = dynamic_cast<const TLDElement*>(control))
                if (element->GetColor() == TSchemeChecker::Red)
                    result.red.push_back(element->ID());
        return result;
    }
};

} // namespace

TEST_F(OptionText, EveryNumberOptionConvertsWhatItsWindowStoresAndRefusesAnythingElseByName)
{
    for (const Option& option : Options()) {
        SCOPED_TRACE(option.name + std::string(" ") + option.tag);
        QByteArray base = Fixture(option.fixture);
        for (const Edit& edit : option.setup)
            Apply(base, edit);
        const std::string element = "<" + option.tag + ">" + option.text + "</" + option.tag + ">";

        // The option as the fixture has it, and another text the window
        // stores, convert.
        for (const std::string& sound : {option.text, option.sound}) {
            SCOPED_TRACE(sound);
            QByteArray text = base;
            Apply(text, {element, "<" + option.tag + ">" + sound + "</" + option.tag + ">"});
            const Result result = Convert(text);
            ASSERT_FALSE(result.readerError) << result.readerError->toStdString();
            EXPECT_TRUE(result.boxes.isEmpty()) << result.boxes.join("|").toStdString();
            if (sound == option.sound) {
                EXPECT_TRUE(result.program.contains(QString::fromStdString(option.soundPart)))
                    << result.program.toStdString();
            }
        }

        for (const Malformed& malformed : MalformedTexts(option)) {
            SCOPED_TRACE(malformed.label);
            QByteArray text = base;
            Apply(text, {element, malformed.text
                                      ? "<" + option.tag + ">" + *malformed.text + "</" + option.tag + ">"
                                      : std::string()});
            const Outcome expected = malformed.kind == Malformed::NotNumber    ? option.notNumber
                                     : malformed.kind == Malformed::OutOfRange ? option.outOfRange
                                                                               : Outcome::Refused;
            const Result result = Convert(text);
            const QString shown = QString::fromStdString(malformed.text.value_or(std::string()));
            if (expected == Outcome::ReaderError) {
                ASSERT_TRUE(result.readerError) << result.program.toStdString();
                EXPECT_TRUE(
                    result.readerError->contains(QString::fromStdString("option \"" + option.tag + "\"")))
                    << result.readerError->toStdString();
                EXPECT_TRUE(result.readerError->contains(shown)) << result.readerError->toStdString();
                continue;
            }
            ASSERT_FALSE(result.readerError) << result.readerError->toStdString();
            if (expected == Outcome::Program) {
                EXPECT_FALSE(result.program.isEmpty()) << result.boxes.join("|").toStdString();
                continue;
            }
            EXPECT_EQ(result.program, QString());
            ASSERT_EQ(result.boxes.size(), 1) << result.boxes.join("|").toStdString();
            const QString box = result.boxes.front();
            EXPECT_TRUE(box.startsWith(QString::fromStdString("The " + std::string(option.what) + " ")))
                << box.toStdString();
            EXPECT_TRUE(box.contains(QStringLiteral(" of element ") + QString::fromLatin1(option.name)))
                << box.toStdString();
            EXPECT_TRUE(box.contains(shown)) << box.toStdString();
            EXPECT_EQ(result.red, std::vector<uint32_t>{option.id});
        }
    }
}
