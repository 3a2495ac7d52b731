/*
 * Drives the on-delay and off-delay timer elements through GenerateCode against a TCommandList and
 * a TDeviceModel, checking the returned expression, the tagged lines added and the timers and
 * flags taken from the model's pools. Timers are built from a fixture or from option XML. The
 * cases cover the delay written with two decimals under each locale, refusal of delays outside
 * 0.01 to 21474836.47 and of used-up pools, lines added once per conversion until Prepare, the
 * delay's round trip through the saved scheme, and the captions and name stems of fresh and cloned
 * kinds.
 */
#include "../common/CommaLocale.h"
#include "../model/TestLog.h"
#include "ElementFixtures.h"
#include "KindLines.h"

#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_LDTimeDelay.h"

namespace {

// A timer of one second.
std::unique_ptr<TLDTimeOnDelay> MakeDelay(bool off)
{
    // The off-delay kind is held through the on-delay type, which the conditional allows because
    // both branches convert to it.
    std::unique_ptr<TLDTimeOnDelay> timer =
        off ? MakeFromFixture<TLDTimeOffDelay>() : MakeFromFixture<TLDTimeOnDelay>();
    // One second gives the period 1.00 in the generated lines; cases that need another delay set
    // it again after this.
    timer->SetDelay(1.0f);
    return timer;
}

} // namespace

TEST(TimeDelay, LinesAndResultOfBothKinds)
{
    // Flag 1 is taken: timer 1, flags 2 and 3.
    struct Case
    {
        bool off;
        std::vector<std::string> lines;
        const char* result;
    } cases[] = {
        {false,
         {"0/-1 : OnTimer1 1 2 FLAG! ;", "1/-1  0 2 FLAG! 0 3 FLAG!",
          "5/-1 3 FLAG? NOT AND IF 1.50 1 TIMER! OnTimer1 1 3 FLAG! THEN",
          "5/-1  NOT 3 FLAG? AND IF 0.0 1 TIMER! STOP 0 3 FLAG! 0 2 FLAG! THEN"},
         "2 FLAG? AND"},
        {true,
         {"0/-1 : OnTimer1 0 2 FLAG! ;", "1/-1  0 2 FLAG! 0 3 FLAG!", "5/-1  IF 1 2 FLAG! THEN",
          "5/-1  NOT 3 FLAG? AND 2 FLAG? AND IF 1.50 1 TIMER! OnTimer1 THEN", "5/-1  3 FLAG!"},
         "2 FLAG? OR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off ? "off-delay" : "on-delay");
        auto timer = MakeDelay(c.off);
        // Overrides the fixture's second so the TIMER! line shows the period 1.50.
        timer->SetDelay(1.5f);
        TCommandList commands;
        TDeviceModel model;
        // Any write takes the flag from the pool, so the expected lines and results below refer to
        // flags 2 and 3.
        model.SetBool(1, false);
        // The returned text is appended to the rung's expression: the output flag 2 is combined
        // with AND for the on-delay and with OR for the off-delay.
        EXPECT_EQ(timer->GenerateCode(commands, model).toStdString(), c.result);
        EXPECT_EQ(TaggedLines(commands), c.lines);
        EXPECT_EQ(model.GetTimer(1), 1.5f); // the timer's period is the delay
        EXPECT_TRUE(model.GetBool(2) && model.GetBool(3));
    }
}

TEST(TimeDelay, DelayIsWrittenWithTwoDecimalsRoundedHalfAwayFromZero)
{
    // Each delay text is loaded through the options XML, and the TIMER! line must show it with two
    // decimals: 0.005 gives 0.01 and 0.125 gives 0.13, so halves round up, and 21474836.47 is the
    // largest value accepted.
    const std::pair<const char*, const char*> table[] = {
        {"0.005", "IF 0.01 1 TIMER!"},
        {"2.346", "IF 2.35 1 TIMER!"},
        {"10", "IF 10.00 1 TIMER!"},
        {"0.125", "IF 0.13 1 TIMER!"},
        {"0.1", "IF 0.10 1 TIMER!"},
        {"1234.5", "IF 1234.50 1 TIMER!"},
        {"21474836.47", "IF 21474836.47 1 TIMER!"},
    };
    // Run under each locale, so a comma decimal separator must not reach the generated text.
    UnderEveryLocale([&](const char* locale) {
        for (const auto& [delay, expected] : table) {
            auto timer = LoadedWithOptions<TLDTimeOnDelay>(std::string("<delay>") + delay + "</delay>");
            TCommandList commands;
            TDeviceModel model;
            timer->GenerateCode(commands, model);
            // commands[2] is the third line, the one holding IF ... TIMER!, as the on-delay lines
            // of the first case show.
            EXPECT_TRUE(commands[2].text.contains(QString::fromLatin1(expected)))
                << locale << " " << delay << ": " << commands[2].text.toStdString();
        }
    });
}

TEST(TimeDelay, DelayBeyondTheFrameRangeIsRefusedNamingIt)
{
    // What the program would hold as 0.00, a negative delay, one the frame
    // never takes and one of 301 digits.
    const std::pair<const char*, const char*> table[] = {
        {"0", "0"}, {"0.004", "0.004"}, {"-5", "-5"}, {"21474836.48", "21474836.48"}, {"1e300", "1e+300"},
    };
    // The second column is the delay as the message writes it, which is why 1e300 comes out as
    // 1e+300; the other values read back as typed.
    for (const auto& [delay, shown] : table) {
        auto timer = LoadedWithOptions<TLDTimeOnDelay>(std::string("<delay>") + delay + "</delay>");
        timer->SetName("TON2");
        TCommandList commands;
        TDeviceModel model;
        try {
            timer->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused: " << delay;
        } catch (const TGenerationError& error) {
            EXPECT_EQ(error.Text(),
                      QStringLiteral("The delay %1 of element TON2 is not between 0.01 and 21474836.47. "
                                     "The program is not generated.")
                          .arg(QString::fromLatin1(shown)));
        }
        // A refused delay leaves the command list as it was, with no line added.
        EXPECT_EQ(commands.Count(), 0u);
    }
}

TEST(TimeDelay, LinesAreAddedOncePerConversion)
{
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "off-delay" : "on-delay");
        auto timer = MakeDelay(off);
        TCommandList commands;
        TDeviceModel model;
        const QString first = timer->GenerateCode(commands, model);
        // This count is the baseline that the repeated call must not grow.
        const std::size_t count = commands.Count();
        // Asked again in the same conversion: the same result, nothing more.
        EXPECT_EQ(timer->GenerateCode(commands, model), first);
        EXPECT_EQ(commands.Count(), count);
        // Both calls together took a single timer from the pool.
        EXPECT_EQ(model.GetTimerPool().size(), 1u);

        // A new conversion prepares the element: its lines come again.
        timer->Prepare();
        TCommandList again;
        TDeviceModel fresh;
        EXPECT_EQ(timer->GenerateCode(again, fresh), first);
        // The fresh model hands out timer 1 and the same flags again, so the lines match line for
        // line.
        EXPECT_EQ(TaggedLines(again), TaggedLines(commands));
    }
}

TEST(TimeDelay, TwoTimersTakeTwoTimersAndFourFlagsInTheOrderAsked)
{
    auto on = MakeDelay(false);
    auto off = MakeDelay(true);
    TCommandList commands;
    TDeviceModel model;
    // Generated first, the off-delay gets timer 1 and flags 1 and 2 with flag 1 as its output; the
    // on-delay then gets timer 2 and flags 3 and 4, flag 3 being its output.
    EXPECT_EQ(off->GenerateCode(commands, model), "1 FLAG? OR");
    EXPECT_EQ(on->GenerateCode(commands, model), "3 FLAG? AND");
    EXPECT_EQ(commands[0].text, ": OnTimer1 0 1 FLAG! ;");
    // Index 5 is the sixth line: the off-delay added five lines (indices 0 to 4), as in the
    // off-delay case of the first test.
    EXPECT_EQ(commands[5].text, ": OnTimer2 1 3 FLAG! ;");
    EXPECT_EQ(model.GetBoolPool().size(), 4u);
}

TEST(TimeDelay, UsedUpPoolsAreRefusedNamingPoolAndElement)
{
    struct Case
    {
        const char* pool;
        int timersTaken;
        int flagsTaken;
    } cases[] = {
        {"timer", TDeviceModel::TimerCapacity, 0},
        {"flag", 0, TDeviceModel::BoolCapacity - 1}, // one flag left, two needed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        auto timer = MakeDelay(false);
        timer->SetName("TON3");
        TCommandList commands;
        TDeviceModel model;
        // The pools are filled by hand: every timer is taken in the first case, and in the second
        // all flags but one, while a delay needs two.
        for (int i = 1; i <= c.timersTaken; ++i)
            model.SetTimer(i, 1.0f);
        for (int i = 1; i <= c.flagsTaken; ++i)
            model.SetBool(i, false);
        try {
            timer->GenerateCode(commands, model);
            ADD_FAILURE() << "not refused";
        } catch (const TGenerationError& error) {
            EXPECT_EQ(error.Text(),
                      QStringLiteral("No free %1 is left for element TON3. The program is not generated.")
                          .arg(QString::fromLatin1(c.pool)));
        }
        // A refusal for a full pool adds no line.
        EXPECT_EQ(commands.Count(), 0u);
    }
}

TEST(TimeDelay, DelayOptionReadsBack)
{
    struct Case
    {
        const char* options;
        double delay;
        const char* saved;
    } cases[] = {
        {"<delay>1.5</delay>", 1.5, "<delay>1.5</delay>"},    {"<delay>10</delay>", 10, "<delay>10</delay>"},
        {"<delay>0.25</delay>", 0.25, "<delay>0.25</delay>"}, {"", 0, "<delay>0</delay>"},
        {"<delay></delay>", 0, "<delay>0</delay>"},
    };
    UnderEveryLocale([&](const char* locale) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.options);
            auto timer = LoadedWithOptions<TLDTimeOffDelay>(c.options);
            // A missing or empty delay reads as 0 and is saved as <delay>0</delay>.
            EXPECT_EQ(timer->GetDelay(), c.delay);
            const std::string xml = SavedScheme(*timer);
            EXPECT_NE(xml.find(c.saved), std::string::npos) << xml;
        }
    });
    // Set at single precision, as the timer frame does.
    auto timer = MakeDelay(false);
    // 0.1f widened to double is 0.100000001490116..., and the saved text keeps those digits rather
    // than 0.1.
    timer->SetDelay(0.1f);
    EXPECT_NE(SavedScheme(*timer).find("<delay>0.100000001490116</delay>"), std::string::npos);
}

TEST(TimeDelay, DelayThatIsNoNumberIsLoggedKeptAndRefusedUntilADelayIsSet)
{
    TestLog log;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<element id=\"1\" left=\"0\" top=\"0\" width=\"100\" "
                                "height=\"100\"><g/><io/><options><delay>1,5</delay>"
                                "</options><forth/></element>"));
    auto timer = TFlexControl::Make<TLDTimeOnDelay>();
    timer->SetLog(&log);
    // The comma in 1,5 keeps the text from being read as a number: the delay reads 0 and one entry
    // goes to the log.
    timer->LoadFromScheme(doc.document_element());
    timer->SetName("TON2");
    EXPECT_EQ(timer->GetDelay(), 0);
    EXPECT_EQ(log.texts.size(), 1u);
    // Saved as it was read, so the file's fault is not turned into 0.
    EXPECT_NE(SavedScheme(*timer).find("<delay>1,5</delay>"), std::string::npos);

    TCommandList commands;
    TDeviceModel model;
    try {
        timer->GenerateCode(commands, model);
        ADD_FAILURE() << "not refused";
    } catch (const TGenerationError& error) {
        // The error carries the element it concerns, and its text quotes the unread delay.
        EXPECT_EQ(error.Element(), timer.get());
        EXPECT_TRUE(error.Text().contains("TON2") && error.Text().contains("\"1,5\""))
            << error.Text().toStdString();
    }
    // The refusal comes before any timer is taken.
    EXPECT_TRUE(model.GetTimerPool().empty());

    // A valid delay replaces the kept text: generation then succeeds with flag 1 as output, and
    // the next save writes 2.
    timer->SetDelay(2.0f);
    EXPECT_EQ(timer->GenerateCode(commands, model), "1 FLAG? AND");
    EXPECT_NE(SavedScheme(*timer).find("<delay>2</delay>"), std::string::npos);
}

TEST(TimeDelay, FreshAndCopiedKindsTakeCaptionStemAndDelay)
{
    struct Case
    {
        bool off;
        const char* caption;
        const char* stem;
    } cases[] = {{false, "Delay timer", "TON"}, {true, "Off-delay timer", "TOF"}};
    for (const Case& c : cases) {
        auto prototype = MakeDelay(c.off);
        EXPECT_EQ(prototype->NameProp().Value(), c.caption);
        EXPECT_EQ(prototype->HintProp().Value(), c.caption);
        EXPECT_EQ(prototype->GetKind(), TLDElement::KindFunctional);
        EXPECT_TRUE(prototype->NeedsUniqueName());
        EXPECT_TRUE(prototype->InputsBeforeCode());
        EXPECT_NE(prototype->Props().Find(QStringLiteral("Delay")), nullptr);
        prototype->SetDelay(2.5f);
        // The clone keeps the class and the delay, but its name becomes the stem TON or TOF while
        // its caption stays.
        auto clone = prototype->Clone();
        auto* copy = dynamic_cast<TLDTimeOnDelay*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ClassName(), prototype->ClassName());
        EXPECT_EQ(copy->GetDelay(), 2.5);
        EXPECT_EQ(copy->GetName(), c.stem);
        EXPECT_EQ(copy->NameProp().Value(), c.caption);
    }
}
