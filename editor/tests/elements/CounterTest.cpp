/*
 * Tests for pulse and time counters. GenerateCode takes the first free flags, integer variables
 * and word numbers from a TDeviceModel, appends tagged command lines, and returns the expression
 * that reads the counter. Taken pre-fills a model, so each test can predict which resources come
 * next. Other tests check refusals when the pools are used up, the divisor that each time-counter
 * precision selects, and how precision is loaded, saved and refused. A clone's name and a clone's
 * precision are checked too.
 */
#include "../model/TestLog.h"
#include "ElementFixtures.h"
#include "KindLines.h"

#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_LDPulseCounter.h"
#include "u_LDTimeCounter.h"

namespace {

// A model whose first `flags` flags, `ints` integer variables and `words`
// word numbers are taken.
TDeviceModel Taken(int flags, int ints, int words)
{
    TDeviceModel model;
    // Flags and integer variables are numbered from 1, so taking the first n means setting 1
    // through n.
    for (int i = 1; i <= flags; ++i)
        model.SetBool(i, false);
    for (int i = 1; i <= ints; ++i)
        model.SetInt(i, 0);
    // Each NextNumber call uses up one word number. After 6 calls, the next words handed out are 7
    // and 8.
    for (int i = 0; i < words; ++i)
        model.NextNumber();
    return model;
}

// Returns a fixture time counter with its precision already set.
std::unique_ptr<TLDTimeCounter> TimeCounter(int precision)
{
    auto counter = MakeFromFixture<TLDTimeCounter>();
    counter->SetPrecision(precision);
    return counter;
}

} // namespace

TEST(PulseCounter, LinesAndResultWithTheFirstFreeResources)
{
    auto counter = MakeFromFixture<TLDPulseCounter>();
    TCommandList commands;
    TDeviceModel model = Taken(1, 3, 6); // flag 2, variable 4, words 7 and 8
    // The result reads variable 4, the counter's value.
    EXPECT_EQ(counter->GenerateCode(commands, model), "4 VAR?");
    // Variable 4 is incremented in WORD7 and reset to 0 in WORD8. Flag 2 is set before the count
    // and combined with "NOT AND" in front of WORD7.
    EXPECT_EQ(TaggedLines(commands), std::vector<std::string>({
                                         "3/0 2 FLAG!",
                                         "7/0 2 FLAG!",
                                         "0/-1 : WORD7 IF 4 VAR? 1 + 4 VAR! THEN ;",
                                         "0/-1 : WORD8 IF  0 4 VAR! THEN ;",
                                         "5/0 2 FLAG? NOT AND WORD7",
                                         "5/1 WORD8",
                                     }));
    EXPECT_FALSE(counter->InputsBeforeCode());
    // Generation also records the taken resources in the model: flag 2 is set true, and variable 4
    // holds 1.
    EXPECT_TRUE(model.GetBool(2));
    EXPECT_EQ(model.GetInt(4), 1);
}

TEST(PulseCounter, TwoCountersTakeSeparateResources)
{
    // The first counter takes flag 1, variable 1 and words 1 and 2. The second takes flag 2,
    // variable 2 and words 3 and 4. Each counter adds 6 lines, so the second counter's lines start
    // at index 6.
    auto first = MakeFromFixture<TLDPulseCounter>();
    auto second = MakeFromFixture<TLDPulseCounter>();
    TCommandList commands;
    TDeviceModel model;
    EXPECT_EQ(first->GenerateCode(commands, model), "1 VAR?");
    EXPECT_EQ(second->GenerateCode(commands, model), "2 VAR?");
    EXPECT_EQ(commands[6].text, "2 FLAG!");
    EXPECT_EQ(commands[8].text, ": WORD3 IF 2 VAR? 1 + 2 VAR! THEN ;");
    EXPECT_EQ(commands[11].text, "WORD4");
}

TEST(Counters, UsedUpPoolsAreRefusedNamingPoolAndElement)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TLDElement>()> make;
        TDeviceModel model;
        const char* pool;
    };
    // Taken(128, 0, 0) fills every flag these cases expect the pool to hold. A pulse counter needs
    // one flag and one variable.
    const Case cases[] = {
        {"pulse counter, no flag", [] { return MakeFromFixture<TLDPulseCounter>(); }, Taken(128, 0, 0),
         "flag"},
        {"pulse counter, no variable", [] { return MakeFromFixture<TLDPulseCounter>(); }, Taken(0, 128, 0),
         "integer variable"},
        // Three variables needed, two left.
        {"time counter", [] { return MakeFromFixture<TLDTimeCounter>(); }, Taken(0, 126, 0),
         "integer variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TLDElement> counter = c.make();
        counter->SetName("CNT5");
        TCommandList commands;
        TDeviceModel model = c.model;
        try {
            counter->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused";
        } catch (const TGenerationError& error) {
            EXPECT_EQ(error.Text(),
                      QStringLiteral("No free %1 is left for element CNT5. The program is not generated.")
                          .arg(QString::fromLatin1(c.pool)));
        }
        // A refused counter appends no lines at all.
        EXPECT_EQ(commands.Count(), 0u);
    }
}

TEST(TimeCounter, LinesAndResultWithTheFirstFreeResources)
{
    auto counter = TimeCounter(2);
    TCommandList commands;
    TDeviceModel model = Taken(0, 0, 3); // variables 1, 2, 3, words 4 and 5
    // Precision 2 makes the result divide the accumulated variable 1 by 3600.
    EXPECT_EQ(counter->GenerateCode(commands, model), "1 VAR? 3600 /");
    // Variable 1 holds the total and variable 2 the start stamp. WORD4 adds the difference between
    // variable 3 and variable 2 to variable 1, and WORD5 clears the total.
    EXPECT_EQ(TaggedLines(commands), std::vector<std::string>({
                                         "0/-1 : WORD4 IF 1 VAR? 3 VAR? + 2 VAR? - 1 VAR! THEN ;",
                                         "0/-1 : WORD5 IF  0 1 VAR! THEN ;",
                                         "1/-1 0 1 VAR!",
                                         "1/-1 UTC? 2 VAR!",
                                         "4/-1 UTC? 3 VAR!",
                                         "5/0 WORD4",
                                         "5/1 WORD5",
                                         "4/-1 3 VAR? 2 VAR!",
                                     }));
    EXPECT_FALSE(counter->InputsBeforeCode());
    // Unlike the pulse counter, the time counter takes no flag.
    EXPECT_TRUE(model.GetBoolPool().empty());
}

TEST(TimeCounter, PrecisionGivesTheDivisor)
{
    // Precision 0 gives no division. Precisions 1, 2 and 3 divide by 60, 3600 and 86400.
    const std::pair<int, const char*> table[] = {
        {0, "1 VAR?"},
        {1, "1 VAR? 60 /"},
        {2, "1 VAR? 3600 /"},
        {3, "1 VAR? 86400 /"},
    };
    for (const auto& [precision, result] : table) {
        auto counter = TimeCounter(precision);
        TCommandList commands;
        TDeviceModel model;
        EXPECT_EQ(counter->GenerateCode(commands, model).toStdString(), result) << precision;
    }
}

TEST(TimeCounter, PrecisionTheFrameDoesNotOfferIsRefused)
{
    // Only 0 to 3 are accepted: 4 is one too high, -1 is below the range, and 2147483647 is the
    // largest int.
    for (const int precision : {4, -1, 2147483647}) {
        auto counter = TimeCounter(precision);
        counter->SetName("CNT1");
        TCommandList commands;
        TDeviceModel model;
        try {
            counter->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused: " << precision;
        } catch (const TGenerationError& error) {
            EXPECT_EQ(
                error.Text(),
                QStringLiteral(
                    "The precision %1 of element CNT1 is not between 0 and 3. The program is not generated.")
                    .arg(precision));
        }
        EXPECT_EQ(commands.Count(), 0u);
    }
}

TEST(TimeCounter, PrecisionOptionReadsBack)
{
    struct Case
    {
        const char* options;
        int before; // the precision before loading
        int precision;
        std::size_t logLines;
    } cases[] = {
        {"<precision>3</precision>", 2, 3, 0},   {"<precision>0</precision>", 2, 0, 0}, {"", 1, 2, 0},
        {"<precision></precision>", 3, 2, 0},    {"<precision>x</precision>", 3, 3, 1}, // logged, kept
        {"<precision>1.5</precision>", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        pugi::xml_document doc;
        const std::string xml =
            std::string("<element id=\"1\" left=\"0\" top=\"0\" width=\"100\" height=\"100\"><g/>"
                        "<io/><options>") +
            c.options + "</options><forth/></element>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        TestLog log;
        auto counter = TFlexControl::Make<TLDTimeCounter>();
        counter->SetPrecision(c.before);
        // The log is attached before loading, so any warning from the load is captured.
        counter->SetLog(&log);
        counter->LoadFromScheme(doc.document_element());
        EXPECT_EQ(counter->GetPrecision(), c.precision);
        EXPECT_EQ(log.texts.size(), c.logLines);
    }
    auto counter = TimeCounter(3);
    // Saving writes the current precision as a plain option.
    EXPECT_NE(SavedScheme(*counter).find("<precision>3</precision>"), std::string::npos);
}

// A precision text the frame could not have stored is refused at every
// conversion and saved as it was read, so a save never makes a file whose
// counter counts in another unit; setting a precision ends the refusal.
TEST(TimeCounter, FilePrecisionThatIsNoPrecisionIsRefusedAndSavedAsReadUntilOneIsSet)
{
    // None of these texts is a whole number from 0 to 3. The empty text is included even though
    // loading it alone yields precision 2 in the readback test.
    for (const char* text : {"1.0", "", "1 DROP"}) {
        SCOPED_TRACE(text);
        auto counter = LoadedWithOptions<TLDTimeCounter>(std::string("<precision>") + text + "</precision>");
        counter->SetName("CNT4");
        TDeviceModel model;
        TCommandList commands;
        try {
            counter->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused";
        } catch (const TGenerationError& error) {
            EXPECT_EQ(
                error.Text().toStdString(),
                "The precision \"" + std::string(text) +
                    "\" of element CNT4 is not a whole number from 0 to 3. The program is not generated.");
        }
        // An empty text is expected as the self-closing "<precision/>", the form an empty element
        // is saved in, and any other text is expected back verbatim.
        EXPECT_NE(SavedScheme(*counter).find(*text ? std::string("<precision>") + text + "</precision>"
                                                   : std::string("<precision/>")),
                  std::string::npos);
        // Setting a precision replaces the stored text, so generation succeeds and saving writes
        // the new value.
        counter->SetPrecision(1);
        EXPECT_EQ(counter->GenerateCode(commands, model).toStdString(), "1 VAR? 60 /");
        EXPECT_NE(SavedScheme(*counter).find("<precision>1</precision>"), std::string::npos);
    }
}

TEST(Counters, FreshAndCopiedKindsShareTheStemAndTheCopyStartsAtPrecisionTwo)
{
    auto pulse = MakeFromFixture<TLDPulseCounter>();
    EXPECT_EQ(pulse->NameProp().Value(), "Pulse counter");
    EXPECT_EQ(pulse->Clone()->ClassName(), "TLDPulseCounter");
    // A clone takes the bare stem "CNT" as its name, without a number.
    EXPECT_EQ(static_cast<TLDElement&>(*pulse->Clone()).GetName(), "CNT");

    auto time = TimeCounter(3);
    EXPECT_EQ(time->NameProp().Value(), "Time counter");
    EXPECT_NE(time->Props().Find(QStringLiteral("Precision")), nullptr);
    auto clone = time->Clone();
    auto* copy = dynamic_cast<TLDTimeCounter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The prototype's precision 3 is not copied: both a clone and a freshly made time counter
    // start at 2.
    EXPECT_EQ(copy->GetPrecision(), 2);
    EXPECT_EQ(copy->GetName(), "CNT");
    EXPECT_EQ(TFlexControl::Make<TLDTimeCounter>()->GetPrecision(), 2);
}
