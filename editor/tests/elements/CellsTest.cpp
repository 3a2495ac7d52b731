/*
 * Tests the SMS cell, the display and the voice cell: the definition and init lines each adds to a
 * command list, the flags and timers it takes from a device model, the texts it refuses, its
 * options saved and read back, its clone, and the device features it needs. Most elements are
 * built as the library builds its prototype, from the shipped symbol file. The helpers filter
 * command lines by tag, and they mark the first flags and timers as taken so the element under
 * test moves on to the next free number.
 */
#include "../common/Patience.h"
#include "CellFixtures.h"

#include "NumberFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_DiagramFile.h"
#include "u_FlexControl.h"
#include "u_FlexDocument.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDDisplay.h"
#include "u_LDKinds.h"

#include <chrono>
#include <functional>

namespace {

// The definitions the kind added, in order, with their tags.
std::vector<std::string> Lines(const TCommandList& commands, TPartKind kind)
{
    std::vector<std::string> lines;
    // Keeps only the lines whose tag has the given kind, in the order the command list holds them.
    for (const auto& line : commands.Lines())
        if (line.tag.Kind() == kind)
            lines.push_back(line.text.toStdString());
    return lines;
}

void TakeFlags(TDeviceModel& model, int count)
{
    // Setting flags 1 to count marks them as in use, so with count 4 the element under test takes
    // flag 5.
    for (int i = 1; i <= count; ++i)
        model.SetBool(i, false);
}

void TakeTimers(TDeviceModel& model, int count)
{
    // Timers 1 to count are set, so the cell's own timer is count + 1. With count 2 it is timer 3.
    for (int i = 1; i <= count; ++i)
        model.SetTimer(i, 1.0f);
}

using Defs = std::vector<std::string>;

} // namespace

TEST(CellSMS, WordsFlagAndTimerComeInTheirOrderAndTheLinesAreExact)
{
    // Each case gives the flags and timers already taken and the flag and timer the cell must then
    // take. With one flag and two timers taken, it uses flag 2 and timer 3.
    struct Case
    {
        const char* name;
        int flagsTaken, timersTaken;
        const char* phone;
        const char* text;
        Defs definitions;
        int flag, timer;
    } cases[] = {
        {"flags 1 to 4 taken",
         4,
         0,
         "123",
         "Alarm",
         {": WORD1\r.\" 123 Alarm \" SMS NOT IF 3.0 1 TIMER! WORD1 ELSE FALSE 5 FLAG! THEN ;",
          ": WORD2 IF 5 FLAG? NOT IF TRUE 5 FLAG! WORD1 THEN THEN ;"},
         5,
         1},
        {"flag 2, timer 3",
         1,
         2,
         "+380501234567",
         "Pump stopped",
         {": WORD1\r.\" +380501234567 Pump stopped \" SMS NOT IF 3.0 3 TIMER! WORD1 ELSE FALSE 2 FLAG! THEN "
          ";",
          ": WORD2 IF 2 FLAG? NOT IF TRUE 2 FLAG! WORD1 THEN THEN ;"},
         2,
         3},
        // An empty text leaves two blanks before the closing quote.
        {"empty text",
         0,
         0,
         "123",
         "",
         {": WORD1\r.\" 123  \" SMS NOT IF 3.0 1 TIMER! WORD1 ELSE FALSE 1 FLAG! THEN ;",
          ": WORD2 IF 1 FLAG? NOT IF TRUE 1 FLAG! WORD1 THEN THEN ;"},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
        sms->SetPhone(c.phone);
        sms->SetText(QString::fromUtf8(c.text));
        TDeviceModel model;
        TakeFlags(model, c.flagsTaken);
        TakeTimers(model, c.timersTaken);
        TCommandList commands;
        // The returned text calls the second definition, with a leading blank.
        EXPECT_EQ(sms->GenerateCode(commands, model).toStdString(), " WORD2");
        // WORD1 carries the phone and the text between the quote words and names the cell's timer
        // and flag. WORD2 tests and sets the same flag, then calls WORD1.
        EXPECT_EQ(Lines(commands, TPartKind::pkDefinition), c.definitions);
        // No lines besides the two definitions are added.
        EXPECT_EQ(commands.Count(), c.definitions.size());
        // The flag the cell took reads true, and its timer holds 3.0, the value written into
        // WORD1.
        EXPECT_TRUE(model.GetBool(c.flag));
        EXPECT_EQ(model.GetTimer(c.timer), 3.0f);
    }
}

TEST(CellSMS, TwoCellsTakeFourWordsTwoFlagsAndTwoTimers)
{
    auto first = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    auto second = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    first->SetPhone("1");
    second->SetPhone("2");
    TDeviceModel model;
    TCommandList commands;
    // Both cells share one model and one command list. The second cell therefore numbers its words
    // 3 and 4 and takes flag 2 and timer 2.
    EXPECT_EQ(first->GenerateCode(commands, model).toStdString(), " WORD2");
    EXPECT_EQ(second->GenerateCode(commands, model).toStdString(), " WORD4");
    // Index 2 is the second cell's first definition. Its empty text leaves two blanks after the
    // phone.
    EXPECT_EQ(commands[2].text.toStdString(),
              ": WORD3\r.\" 2  \" SMS NOT IF 3.0 2 TIMER! WORD3 ELSE FALSE 2 FLAG! THEN ;");
    // Each cell takes exactly one flag and one timer.
    EXPECT_EQ(model.GetBoolPool().size(), 2u);
    EXPECT_EQ(model.GetTimerPool().size(), 2u);
}

TEST(CellSMS, TextIsOneLine)
{
    auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    // Each line break, including the two-character CR LF, becomes one blank.
    sms->SetText("Pump\r\nstopped\rat\nnight");
    EXPECT_EQ(sms->GetText().toStdString(), "Pump stopped at night");
}

TEST(CellSMS, OnlyPhoneAndTextAreSavedAndTheyRoundTripWithMarkupAndCyrillic)
{
    auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    sms->SetPhone("+380501234567");
    const QString text = QString::fromUtf8("Насос <2> & \"стоп\" 100%");
    sms->SetText(text);
    std::string xml;
    auto loaded = SavedAndLoaded(*sms, &xml);
    // Only the phone and sms options are written. Angle brackets and the ampersand are escaped,
    // while double quotes, the percent sign and Cyrillic stay as they are.
    EXPECT_NE(
        xml.find(
            "<options><phone>+380501234567</phone><sms>Насос &lt;2&gt; &amp; \"стоп\" 100%</sms></options>"),
        std::string::npos)
        << xml;
    // The word "number" appears nowhere in the saved text.
    EXPECT_EQ(xml.find("number"), std::string::npos) << xml;
    EXPECT_EQ(loaded->GetPhone().toStdString(), "+380501234567");
    EXPECT_EQ(loaded->GetText(), text);
}

TEST(CellSMS, CopyStartsEmptyAsSMSAndTakesTheFirstFreeNumberOnTheCanvas)
{
    auto prototype = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    prototype->SetPhone("123");
    prototype->SetText("Alarm");
    TFlexDocument canvas;
    // A clone placed on the canvas is named SMS and has the hint "SMS cell". It drops the
    // prototype's phone and text.
    auto* first = static_cast<TLDCellSMS*>(canvas.Add(prototype->Clone()));
    EXPECT_EQ(first->GetName().toStdString(), "SMS");
    EXPECT_TRUE(first->GetPhone().isEmpty());
    EXPECT_TRUE(first->GetText().isEmpty());
    EXPECT_EQ(first->HintProp().Value().toStdString(), "SMS cell");
    // MakeUniqueName(1) takes the first free number from 1. The first copy gets SMS1, so the
    // second gets SMS2, and the first keeps its name.
    first->MakeUniqueName(1);
    auto* second = static_cast<TLDCellSMS*>(canvas.Add(prototype->Clone()));
    second->MakeUniqueName(1);
    EXPECT_EQ(first->GetName().toStdString(), "SMS1");
    EXPECT_EQ(second->GetName().toStdString(), "SMS2");
}

TEST(Cells, EachIsSupportedOnlyByADeviceWithItsFeatureExactly)
{
    auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
    auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
    // Feature names match exactly, with case, so the lower-case variants support nothing. A device
    // with no features supports no cell.
    struct Case
    {
        const char* name;
        FeatureDevice device;
        bool sms, display, voice;
    } cases[] = {
        {"all three", FeatureDevice({"SMS", "LCD Display", "Voice"}), true, true, true},
        {"display only", FeatureDevice({"LCD Display"}), false, true, false},
        {"another case", FeatureDevice({"sms", "LCD display", "voice"}), false, false, false},
        {"no features", FeatureDevice({}), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sms->IsSupportedBy(c.device.Device()), c.sms);
        EXPECT_EQ(display->IsSupportedBy(c.device.Device()), c.display);
        EXPECT_EQ(voice->IsSupportedBy(c.device.Device()), c.voice);
    }
    // A default-constructed IDevice supports none of the three.
    const IDevice none;
    EXPECT_FALSE(sms->IsSupportedBy(none));
    EXPECT_FALSE(display->IsSupportedBy(none));
    EXPECT_FALSE(voice->IsSupportedBy(none));
}

TEST(CellTexts, BadTextsAreRefusedNamingTheElementAndGoodOnesPassUnchanged)
{
    // Every case starts all three elements from good texts and changes one thing. The refused
    // field says which element must then throw, as its index plus one.
    struct Case
    {
        const char* name;
        std::function<void(TLDCellSMS&, TLDDisplay&, TLDCellVoice&)> set;
        int refused; // 0 none, 1 SMS, 2 display, 3 voice
        const char* message;
    } cases[] = {
        {"quote in the SMS text", [](auto& s, auto&, auto&) { s.SetText("say \"hi\""); }, 1, "double quote"},
        {"tab in the SMS text", [](auto& s, auto&, auto&) { s.SetText("a\tb"); }, 1,
         "control character such as a tab, which the program cannot carry. Line breaks are sent as blanks."},
        {"letter in the SMS phone", [](auto& s, auto&, auto&) { s.SetPhone("12a"); }, 1, "\"12a\""},
        {"blank in the SMS phone", [](auto& s, auto&, auto&) { s.SetPhone("123 4"); }, 1, "digits"},
        {"empty SMS phone", [](auto& s, auto&, auto&) { s.SetPhone(""); }, 1, "empty"},
        {"quote in the display text", [](auto&, auto& d, auto&) { d.SetText("\" 1 RO!"); }, 2,
         "double quote"},
        {"line feed in the display text", [](auto&, auto& d, auto&) { d.SetText("a\nb"); }, 2, "line break"},
        {"line separator in the display text",
         [](auto&, auto& d, auto&) { d.SetText(QString(QChar(0x2028))); }, 2, "line break"},
        {"lower-case colour", [](auto&, auto& d, auto&) { d.SetTextColor("red"); }, 2, "\"red\""},
        {"colour that is other words", [](auto&, auto& d, auto&) { d.SetTextColor("RED 1 RO!"); }, 2,
         "colour"},
        {"empty colour", [](auto&, auto& d, auto&) { d.SetTextColor(""); }, 2, "colour"},
        {"quote in the voice file", [](auto&, auto&, auto& v) { v.SetFile("a\".wav"); }, 3, "file name"},
        {"DEL in the voice file", [](auto&, auto&, auto& v) { v.SetFile(QString("a") + QChar(0x7f)); }, 3,
         "control character"},
        {"bad second voice phone",
         [](auto&, auto&, auto& v) {
             // The first phone is good, so the error has to name the second one.
             v.GetPhones().SetValue({"123", "12-3"});
         },
         3, "\"12-3\""},
        {"empty voice phone", [](auto&, auto&, auto& v) { v.GetPhones().SetValue({""}); }, 3, "empty"},
        {"good texts", [](auto&, auto&, auto&) {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
        auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
        auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
        // Names are set so that the error text can be checked for the name of the element it
        // refuses.
        sms->SetName("SMS4");
        display->SetName("Print2");
        voice->SetName("Voice7");
        sms->SetPhone("+12");
        // The good texts carry Greek, braces, markup and a percent sign, and the display text has
        // leading and trailing blanks. None of these is refused.
        sms->SetText(QString::fromUtf8("Ωmega {<&>} 50% ok"));
        display->SetText(QString::fromUtf8("  Tank <&> Ёмкость  "));
        display->SetTextColor("DEEPBLUE");
        voice->SetFile("alarm 1.wav");
        voice->GetPhones().SetValue({"+1", "0"});
        c.set(*sms, *display, *voice);
        TLDElement* elements[] = {sms.get(), display.get(), voice.get()};
        for (int k = 0; k < 3; ++k) {
            // Each element gets a fresh model and command list, so earlier elements leave no taken
            // flags or lines behind.
            TDeviceModel model;
            TCommandList commands;
            try {
                elements[k]->GenerateCode(commands, model);
                // An element that generates without error must not be the one the case refuses.
                EXPECT_NE(c.refused, k + 1) << "not refused";
                QString all;
                for (const auto& line : commands.Lines())
                    all += line.text;
                // Each text goes out unchanged between the quote words. The display text's two
                // leading blanks plus the separating blank give three blanks after the opening
                // quote.
                const char* expected[] = {".\" +12 Ωmega {<&>} 50% ok \"",
                                          "DEEPBLUE\r.\"   Tank <&> Ёмкость   \"", ".\" alarm 1.wav \""};
                EXPECT_TRUE(all.contains(QString::fromUtf8(expected[k]))) << all.toStdString();
            } catch (const TGenerationError& error) {
                // A refusal has to come from the expected element, point to it, and carry both its
                // name and the phrase the case gives.
                EXPECT_EQ(c.refused, k + 1) << error.Text().toStdString();
                EXPECT_EQ(error.Element(), elements[k]);
                EXPECT_TRUE(error.Text().contains(elements[k]->GetName())) << error.Text().toStdString();
                EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.message)))
                    << error.Text().toStdString();
            }
        }
    }
}

TEST(Display, PrintStoreAndInitLinesAreExact)
{
    // In the example, two flags taken put the cell on flag 3, and no timers taken put it on timer
    // 1. "Hi" has two characters, so the else branch prints four blanks: one before the text, two
    // for it, and one after.
    struct Case
    {
        const char* name;
        const char* text;
        const char* color;
        int x, y;
        int flagsTaken, timersTaken;
        Defs definitions;
        Defs init;
    } cases[] = {
        // Column before row; as many blanks as the text has characters.
        {"the example",
         "Hi",
         "RED",
         4,
         1,
         2,
         0,
         {": WORD1 3 FLAG? IF RED\r.\" Hi \" ELSE RED\r.\"    \" THEN 4 1 PRINT 1.0 1 TIMER! WORD1 ;",
          ": WORD2 3 FLAG! ;"},
         {" FALSE 3 FLAG! WORD1"}},
        {"a new cell",
         "",
         "BLACK",
         0,
         0,
         0,
         2,
         {": WORD1 1 FLAG? IF BLACK\r.\"  \" ELSE BLACK\r.\"  \" THEN 0 0 PRINT 1.0 3 TIMER! WORD1 ;",
          ": WORD2 1 FLAG! ;"},
         {" FALSE 1 FLAG! WORD1"}},
        {"five characters",
         "Level",
         "GREEN",
         14,
         5,
         0,
         0,
         {": WORD1 1 FLAG? IF GREEN\r.\" Level \" ELSE GREEN\r.\"       \" THEN 14 5 PRINT 1.0 1 TIMER! "
          "WORD1 ;",
          ": WORD2 1 FLAG! ;"},
         {" FALSE 1 FLAG! WORD1"}},
        // Characters, not UTF-8 bytes: six letters give six blanks.
        {"Cyrillic",
         "Привіт",
         "VIOLET",
         1,
         2,
         0,
         0,
         {": WORD1 1 FLAG? IF VIOLET\r.\" Привіт \" ELSE VIOLET\r.\"        \" THEN 1 2 PRINT 1.0 1 TIMER! "
          "WORD1 ;",
          ": WORD2 1 FLAG! ;"},
         {" FALSE 1 FLAG! WORD1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
        display->SetText(QString::fromUtf8(c.text));
        display->SetTextColor(c.color);
        display->SetXPos(c.x);
        display->SetYPos(c.y);
        TDeviceModel model;
        TakeFlags(model, c.flagsTaken);
        TakeTimers(model, c.timersTaken);
        TCommandList commands;
        // The returned word is WORD2, the second definition, which sets the cell's flag.
        EXPECT_EQ(display->GenerateCode(commands, model).toStdString(), " WORD2");
        EXPECT_EQ(Lines(commands, TPartKind::pkDefinition), c.definitions);
        EXPECT_EQ(Lines(commands, TPartKind::pkInit), c.init);
        // Two definitions and one init line make three lines.
        EXPECT_EQ(commands.Count(), 3u);
        // The cell's timer is the first free one, set to 1.0, the value written into WORD1.
        EXPECT_EQ(model.GetTimer(c.timersTaken + 1), 1.0f);
    }
}

TEST(Display, NewCellHasItsDefaultsAndTheColoursComeInOrder)
{
    auto prototype = MakeFromSymbol<TLDDisplay>("Display.svg");
    prototype->SetText("old");
    prototype->SetTextColor("RED");
    prototype->SetXPos(3);
    // A clone drops the prototype's text, colour and position and starts with the kind's defaults.
    auto copy = prototype->Clone();
    auto* display = static_cast<TLDDisplay*>(copy.get());
    EXPECT_EQ(display->GetName().toStdString(), "Print");
    EXPECT_EQ(display->GetText().toStdString(), "");
    EXPECT_EQ(display->GetTextColor().toStdString(), "BLACK");
    EXPECT_EQ(display->GetXPos(), 0);
    QStringList colors{"left over"};
    // FillDisplayColors replaces the list's contents instead of appending to them, which leaves
    // the nine colour names in this order.
    TLDDisplay::FillDisplayColors(colors);
    EXPECT_EQ(colors.join(',').toStdString(), "BLACK,WHITE,RED,ORANGE,YELLOW,GREEN,BLUE,DEEPBLUE,VIOLET");
}

TEST(Display, ADiagramWithADisplayNeedsTheNewerReader)
{
    auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
    auto sms = MakeFromSymbol<TLDCellSMS>("CellSMS.svg");
    // Any display among the elements raises the build the diagram requires. Without one, the base
    // build is kept.
    EXPECT_EQ(SupportedBuildFor({sms.get(), display.get()}), DiagramFormat::DisplaySupportedBuild);
    EXPECT_EQ(SupportedBuildFor({sms.get()}), DiagramFormat::BaseSupportedBuild);
}

TEST(Display, ColumnAndRowReadAsZeroTogetherWhenEitherIsNotANumber)
{
    // A non-number, a missing value or a fraction in either coordinate puts both at zero. Only two
    // integers are kept.
    struct Case
    {
        const char* options;
        int x, y;
    } cases[] = {
        {"<x>3</x><y>5</y>", 3, 5},
        {"<x>3</x><y>abc</y>", 0, 0},
        {"<y>5</y>", 0, 0},
        {"<x>2.5</x><y>1</y>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        pugi::xml_document doc;
        doc.load_string(("<element><options>" + std::string(c.options) + "</options></element>").c_str());
        auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
        display->SetXPos(9); // values held before the load do not survive it
        display->SetYPos(9);
        display->LoadFromScheme(doc.document_element());
        EXPECT_EQ(display->GetXPos(), c.x);
        EXPECT_EQ(display->GetYPos(), c.y);
    }
}

TEST(Display, TextKeepsItsBlanksThroughAFileAndMarkupAndCyrillicRoundTrip)
{
    // Trailing blanks, a text of only blanks and the empty text all have to survive a save and a
    // load unchanged.
    for (const char* text : {"Hi   ", "   ", "  <a> & Ёж  ", ""}) {
        SCOPED_TRACE(text);
        auto display = MakeFromSymbol<TLDDisplay>("Display.svg");
        display->SetText(QString::fromUtf8(text));
        display->SetTextColor("YELLOW");
        display->SetXPos(7);
        display->SetYPos(2);
        std::string xml;
        auto loaded = SavedAndLoaded(*display, &xml);
        EXPECT_EQ(loaded->GetText().toStdString(), text) << xml;
        EXPECT_EQ(loaded->GetTextColor().toStdString(), "YELLOW");
        EXPECT_EQ(loaded->GetXPos(), 7);
        EXPECT_EQ(loaded->GetYPos(), 2);
        // The display saves no number option.
        EXPECT_EQ(xml.find("<number>"), std::string::npos) << xml;
    }
}

TEST(CellVoice, DefinitionsComeEndPlayDialsFromTheLastAndTrigger)
{
    // Definitions come in this order: the end word, the play word, one dial word per phone from
    // the last phone to the first, then the trigger. With phones 111 and 222, WORD4 dials 111 and
    // goes on to WORD3, which dials 222 and goes on to WORD1.
    struct Case
    {
        const char* name;
        QStringList phones;
        Defs definitions;
        const char* result;
    } cases[] = {
        {"two phones",
         {"111", "222"},
         {": WORD1 FALSE 1 FLAG! HOLD ;", ": WORD2\r.\" msg \" PLAY WORD1 NOT IF WORD1 THEN ;",
          ": WORD3\r.\" 222 \" DIAL WORD2 WORD1 DROP ;", ": WORD4\r.\" 111 \" DIAL WORD2 WORD3 DROP ;",
          ": WORD5 IF 1 FLAG? NOT IF TRUE 1 FLAG! WORD4  THEN THEN ;"},
         " WORD5"},
        {"one phone goes on to the end word",
         {"+7"},
         {": WORD1 FALSE 1 FLAG! HOLD ;", ": WORD2\r.\" msg \" PLAY WORD1 NOT IF WORD1 THEN ;",
          ": WORD3\r.\" +7 \" DIAL WORD2 WORD1 DROP ;",
          ": WORD4 IF 1 FLAG? NOT IF TRUE 1 FLAG! WORD3  THEN THEN ;"},
         " WORD4"},
        {"no phones",
         {},
         {": WORD1 FALSE 1 FLAG! HOLD ;", ": WORD2\r.\" msg \" PLAY WORD1 NOT IF WORD1 THEN ;",
          ": WORD3 IF 1 FLAG? NOT IF TRUE 1 FLAG!   THEN THEN ;"},
         " WORD3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
        voice->SetFile("msg");
        voice->GetPhones().SetValue(c.phones);
        TDeviceModel model;
        TCommandList commands;
        // The result calls the trigger word, which is the last definition. With no phones, the
        // trigger holds only blanks where the dial call would go.
        EXPECT_EQ(voice->GenerateCode(commands, model).toStdString(), c.result);
        EXPECT_EQ(Lines(commands, TPartKind::pkDefinition), c.definitions);
        EXPECT_EQ(commands.Count(), c.definitions.size());
        // The cell takes flag 1 from an empty model.
        EXPECT_TRUE(model.GetBool(1));
    }
}

TEST(CellVoice, PhonesLoadFromTheNumberedOptionsThatExist)
{
    struct Case
    {
        // phonecount bounds the numbers read. Only elements named phone plus a plain number up to
        // the count are taken, missing or blank ones are skipped, and the order follows the
        // number, not the place in the file.
        const char* name;
        const char* options;
        const char* phones; // joined by ","
        // Of these cases, only the count that is not a number writes a log entry.
        bool logged;
    } cases[] = {
        {"phone2 missing", "<phonecount>3</phonecount><phone1>11</phone1><phone3>33</phone3>", "11,33",
         false},
        {"empty entry skipped", "<phonecount>2</phonecount><phone1> </phone1><phone2>22</phone2>", "22",
         false},
        {"beyond the count", "<phonecount>1</phonecount><phone1>11</phone1><phone2>22</phone2>", "11", false},
        {"not a count", "<phonecount>abc</phonecount><phone1>11</phone1>", "", true},
        {"no count", "<phone1>11</phone1>", "", false},
        {"numbered oddly",
         "<phonecount>3</phonecount><phone01>1</phone01><phone2x>2</phone2x><phone3>3</phone3>", "3", false},
        {"numeric order",
         "<phonecount>12</phonecount><phone10>A</phone10><phone2>B</phone2><phone1>C</phone1>", "C,B,A",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        doc.load_string(("<element><options>" + std::string(c.options) + "</options></element>").c_str());
        auto voice = TFlexControl::Make<TLDCellVoice>();
        CollectingLog log;
        // The log is attached before loading, so problems found while reading are collected.
        voice->SetLog(&log);
        // A list held before the load has to be replaced, not added to.
        voice->GetPhones().SetValue({"left over"});
        voice->LoadFromScheme(doc.document_element());
        EXPECT_EQ(voice->GetPhones().Value().join(',').toStdString(), c.phones);
        EXPECT_EQ(!log.texts.empty(), c.logged);
    }
}

// A count that disagrees with the numbers listed is refused, and saved with
// the numbers as they were read: a save never drops the numbers a later
// reading would dial. New numbers end the refusal.
TEST(CellVoice, CountThatDisagreesWithTheListedNumbersIsRefusedAndSavedAsRead)
{
    // In each case the count disagrees with the listed numbers: zero with two phones, three with
    // phone2 missing, a non-number, or no count at all.
    for (const char* options : {"<phonecount>0</phonecount><phone1>11</phone1><phone2>22</phone2>",
                                "<phonecount>3</phonecount><phone1>11</phone1><phone3>33</phone3>",
                                "<phonecount>x</phonecount><phone1>11</phone1>", "<phone1>11</phone1>"}) {
        SCOPED_TRACE(options);
        auto voice = LoadedWithOptions<TLDCellVoice>(options);
        // The name is set so the error text can be checked to contain it.
        voice->SetName("Voice2");
        TDeviceModel model;
        TCommandList commands;
        try {
            voice->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused";
        } catch (const TGenerationError& error) {
            EXPECT_TRUE(error.Text().startsWith(QStringLiteral("The phone count \"")));
            EXPECT_TRUE(error.Text().contains(QStringLiteral("\" of element Voice2 does not agree")))
                << error.Text().toStdString();
        }
        const std::string saved = SavedScheme(*voice);
        EXPECT_NE(saved.find("<phone1>11</phone1>"), std::string::npos) << saved;
        voice->GetPhones().SetValue({"44"});
        // Setting phones ends the refusal, and the save then writes the count that matches them.
        EXPECT_NO_THROW(voice->GenerateCode(commands, model));
        EXPECT_NE(SavedScheme(*voice).find("<phone1>44</phone1><phonecount>1</phonecount>"),
                  std::string::npos);
    }
}

TEST(CellVoice, HugePhoneCountLoadsAtOnce)
{
    pugi::xml_document doc;
    // The count is the largest int, and an entry with exactly that number exists.
    doc.load_string("<element><options><phonecount>2147483647</phonecount><phone1>11</phone1>"
                    "<phone2147483647>99</phone2147483647></options></element>");
    auto voice = TFlexControl::Make<TLDCellVoice>();
    const auto start = patience::ThreadCpuTime();
    voice->LoadFromScheme(doc.document_element());
    // One second of thread CPU time rules out stepping through every number up to the count. Both
    // listed entries are still read, in number order.
    EXPECT_LT(patience::ThreadCpuTime() - start, std::chrono::seconds(1));
    EXPECT_EQ(voice->GetPhones().Value().join(',').toStdString(), "11,99");
}

TEST(CellVoice, TenOrMorePhonesRoundTripInOrderAndShorterListsDropTheRest)
{
    auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
    QStringList phones;
    // The eleven phones, 101 to 111, include two-digit names, whose byte order differs from their
    // number order.
    for (int i = 1; i <= 11; ++i)
        phones.append(QString::number(100 + i));
    voice->GetPhones().SetValue(phones);
    voice->SetFile(QString::fromUtf8("тривога <1> & 2.wav"));
    std::string xml;
    auto loaded = SavedAndLoaded(*voice, &xml);
    EXPECT_EQ(loaded->GetPhones().Value(), phones);
    // Both the phones and the file name, with its Cyrillic and markup, come back unchanged.
    EXPECT_EQ(loaded->GetFile(), voice->GetFile());
    // Options in byte order of their names.
    EXPECT_NE(
        xml.find(
            "<options><file>тривога &lt;1&gt; &amp; 2.wav</file><phone1>101</phone1><phone10>110</phone10>"
            "<phone11>111</phone11><phone2>102</phone2>"),
        std::string::npos)
        << xml;
    // The count is written last, after phone9, because phonecount sorts after every phone name.
    EXPECT_NE(xml.find("<phone9>109</phone9><phonecount>11</phonecount></options>"), std::string::npos)
        << xml;

    // Saving a shorter list drops phone2 and every higher entry, so no entry outlives the list.
    loaded->GetPhones().SetValue({"7"});
    auto shorter = SavedAndLoaded(*loaded, &xml);
    EXPECT_EQ(shorter->GetPhones().Value().join(',').toStdString(), "7");
    EXPECT_EQ(xml.find("<phone2>"), std::string::npos) << xml;
}

TEST(CellVoice, CopyKeepsThePhonesAndStartsWithoutAFile)
{
    auto prototype = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
    prototype->GetPhones().SetValue({"1", "2"});
    prototype->SetFile("a.wav");
    auto copy = prototype->Clone();
    auto* voice = static_cast<TLDCellVoice*>(copy.get());
    // The SMS cell's clone drops its phone, but the voice cell's clone keeps its phones and clears
    // only the file.
    EXPECT_EQ(voice->GetName().toStdString(), "Voice");
    EXPECT_EQ(voice->GetPhones().Value().join(',').toStdString(), "1,2");
    EXPECT_TRUE(voice->GetFile().isEmpty());
    EXPECT_EQ(voice->HintProp().Value().toStdString(), "Voice cell");
}

TEST(CellVoice, PhonesSurviveASnapshotExactly)
{
    // An empty list, one empty phone, a backslash sequence, real line breaks and a lone backslash
    // each have to come back exactly through the snapshot text.
    for (const QStringList& phones :
         {QStringList{}, QStringList{""}, QStringList{"1", "", "a\\nb", "x\ny\rz"}, QStringList{"\\"}}) {
        SCOPED_TRACE(phones.join('|').toStdString());
        auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
        voice->GetPhones().SetValue(phones);
        auto other = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
        other->GetPhones().SetValue({"left over"});
        // The other cell's old phones have to be replaced by the loaded ones.
        other->LoadState(StateFromText(StateToText(voice->SaveState())));
        EXPECT_EQ(other->GetPhones().Value(), phones);
    }
    auto voice = MakeFromSymbol<TLDCellVoice>("CellVoice.svg");
    for (const char* bad : {"", "2\na", "1", "x"}) {
        SCOPED_TRACE(bad);
        // SetText refuses each of these texts by throwing ConversionError.
        EXPECT_THROW(voice->GetPhones().SetText(bad), ConversionError);
    }
}
