/*
 * Tests the time comparator element under a fixed clock. The cases check its defaults, how the set
 * of used date and time fields picks a mode, the handler word it generates for each mode and
 * condition, the refusal of bad settings, and how its options and limit load, save and convert to
 * day numbers. The fixture swaps the element's clock for kNow in SetUp and restores the previous
 * clock in TearDown, so fields taken from "now" are predictable. Apply sets every use flag, the
 * week-day mask and the condition together, and Handler generates on a fresh model and keeps only
 * the definition line.
 */
#include "CellFixtures.h"

#include "NumberFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_LDTimeComparator.h"

#include <QDate>

namespace {

// Every test reads this fixed instant as "now". Its month has 29 days, which the month-end cases
// rely on.
const QDateTime kNow(QDate(2024, 2, 29), QTime(13, 45, 30));

// Every test runs with the clock at kNow; the system clock comes back after.
class TimeComparator : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // SetClock returns the clock it replaces. Keeping it lets TearDown restore it, so later
        // tests do not run on the fixed clock.
        previous_ = TLDTimeComparator::SetClock([] { return kNow; });
    }
    void TearDown() override { TLDTimeComparator::SetClock(previous_); }

    static std::unique_ptr<TLDTimeComparator> Make()
    {
        // The element is built from its symbol file, so its name and hint come from the symbol.
        return MakeFromSymbol<TLDTimeComparator>("TimeComparator.svg");
    }

  private:
    TLDTimeComparator::TClock previous_;
};

// Which fields the element uses, with their values, and its week days.
struct Uses
{
    // Every field is off by default, with days 0 and condition "=", so each case names only what
    // it turns on.
    bool year = false, month = false, day = false, hour = false, minute = false, second = false;
    // Days is a bit mask with bit n for week day n, as SetWeekDay shows: day 1 is 2 and day 6 is
    // 64.
    int days = 0;
    const char* ct = "=";
};

// Every property is written, so reusing one element across cases leaves nothing over from the case
// before.
void Apply(TLDTimeComparator& element, const Uses& s)
{
    element.UseYearProp().SetValue(s.year);
    element.UseMonthProp().SetValue(s.month);
    element.UseDayProp().SetValue(s.day);
    element.UseHourProp().SetValue(s.hour);
    element.UseMinuteProp().SetValue(s.minute);
    element.UseSecondProp().SetValue(s.second);
    element.DaysProp().SetValue(s.days);
    element.SetCompareType(s.ct);
}

// The handler word the element generates on a fresh model (timer 1, flag 1,
// variables 1 to 6).
std::string Handler(TLDTimeComparator& element)
{
    // On a fresh model the element takes timer 1, flag 1 and variables 1 to 6, so every expected
    // handler uses those numbers.
    TDeviceModel model;
    TCommandList commands;
    element.GenerateCode(commands, model);
    // Returns the first definition-kind line, or an empty string if the element added none.
    for (const auto& line : commands.Lines())
        if (line.tag.Kind() == TPartKind::pkDefinition)
            return line.text.toStdString();
    return {};
}

// Every handler ends by storing its result in flag 1 and re-arming timer 1 with the default
// interval 0.1, naming itself as the word to run again.
const std::string kTail = " 1 FLAG! 0.1 1 TIMER! OnTimer1 ;";

} // namespace

TEST_F(TimeComparator, NewElementComparesNothingWithEqualsAndTakesItsFieldsFromNow)
{
    auto prototype = Make();
    EXPECT_EQ(prototype->GetCompareType().toStdString(), "=");
    prototype->SetCompareType("<>");
    prototype->UseHourProp().SetValue(true);
    prototype->YearProp().SetValue(1999);
    // The clone keeps the condition "<>" but not the use flags or field values. UseHour is false
    // again, and every field, including the year set to 1999, is taken afresh from the clock.
    auto copy = prototype->Clone();
    auto* element = static_cast<TLDTimeComparator*>(copy.get());
    EXPECT_EQ(element->GetName().toStdString(), "CMP");
    EXPECT_EQ(element->HintProp().Value().toStdString(), "Time comparator");
    EXPECT_EQ(element->GetCompareType().toStdString(), "<>");
    EXPECT_FALSE(element->UseHourProp().Value());
    EXPECT_EQ(element->GetMode(), 0);
    EXPECT_EQ(element->DaysProp().Value(), 0);
    // The interval is held as text; its default is "0.1".
    EXPECT_EQ(element->IntervalProp().Value().toStdString(), "0.1");
    EXPECT_EQ(element->GetLimit(), kNow);
    const int fields[] = {element->YearProp().Value(),   element->MonthProp().Value(),
                          element->DayProp().Value(),    element->HourProp().Value(),
                          element->MinuteProp().Value(), element->SecondProp().Value()};
    EXPECT_EQ(std::vector<int>(std::begin(fields), std::end(fields)),
              (std::vector<int>{2024, 2, 29, 13, 45, 30}));
}

TEST_F(TimeComparator, ModeIsTheFirstRuleThatApplies)
{
    struct Case
    {
        const char* name;
        Uses setup;
        // The cases follow the order of the rules. "Year wins over week days" has days 2 yet gives
        // mode 1, because the year rule is tested first. Week days at 64 beat month and day,
        // giving 4 instead of 2. Seconds alone match no rule and give 0, like nothing at all.
        int mode;
    } cases[] = {
        {"nothing", {}, 0},
        {"seconds only", {.second = true}, 0},
        {"year wins over week days", {.year = true, .month = true, .days = 2}, 1},
        {"week days win over a month from a file", {.month = true, .day = true, .days = 64}, 4},
        {"month and day", {.month = true, .day = true, .hour = true}, 2},
        {"day", {.day = true}, 3},
        {"hour", {.hour = true, .minute = true}, 5},
        {"minute", {.minute = true, .second = true}, 6},
    };
    auto element = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same element is reused across cases. Apply overwrites every flag and the mask, so
        // each mode comes from its own case only.
        Apply(*element, c.setup);
        EXPECT_EQ(element->GetMode(), c.mode);
    }
}

TEST_F(TimeComparator, WeekDaysAreTheBitsOfDays)
{
    auto element = Make();
    element->SetWeekDay(1, true);
    element->SetWeekDay(6, true);
    // Setting a bit that is already set leaves the mask at 2 + 64.
    element->SetWeekDay(6, true);
    EXPECT_EQ(element->DaysProp().Value(), 2 + 64);
    element->SetWeekDay(1, false);
    EXPECT_EQ(element->DaysProp().Value(), 64);
    EXPECT_TRUE(element->IsWeekDaySet(6));
    EXPECT_FALSE(element->IsWeekDaySet(1));
    // Day 0 would be bit 1, which was never set.
    EXPECT_FALSE(element->IsWeekDaySet(0));
}

TEST_F(TimeComparator, HourAndMinuteExampleIsExact)
{
    auto element = Make();
    Apply(*element, {.hour = true, .minute = true});
    TDeviceModel model;
    // Timer 1 and flags 1 to 4 are taken first, so the element gets timer 2 and flag 5. Those
    // numbers show up as OnTimer2 and "5 FLAG!".
    model.SetTimer(1, 1.0f);
    for (int i = 1; i <= 4; ++i)
        model.SetBool(i, false);
    TCommandList commands;
    // The returned code reads the result flag and ends with a blank.
    EXPECT_EQ(element->GenerateCode(commands, model).toStdString(), "5 FLAG? ");
    std::vector<std::string> init;
    std::vector<std::string> definitions;
    for (const auto& line : commands.Lines())
        (line.tag.Kind() == TPartKind::pkInit ? init : definitions).push_back(line.text.toStdString());
    EXPECT_EQ(definitions,
              (std::vector<std::string>{
                  ": OnTimer2 TIME? 4 VAR? = ROT ROT 5 VAR? = ROT ROT DROP  AND  5 FLAG! 0.1 2 TIMER! "
                  "OnTimer2 ;"}));
    // The init lines clear the flag and store six fields into variables 1 to 6 in the order year
    // to second. Only the used hour and minute take the clock's 13 and 45; the unused fields go in
    // as 0. The last line calls the handler once to start it.
    EXPECT_EQ(init, (std::vector<std::string>{"0 5 FLAG!", "0 1 VAR! ", "0 2 VAR! ", "0 3 VAR! ",
                                              "13 4 VAR! ", "45 5 VAR! ", "0 6 VAR! ", " OnTimer2"}));
    // The handler's timer slot holds the interval 0.1, and the flag taken for the result is marked
    // set in the model.
    EXPECT_EQ(model.GetTimer(2), 0.1f);
    EXPECT_TRUE(model.GetBool(5));
    // Exactly six integer variables were taken, one for each stored field.
    EXPECT_EQ(model.GetIntPool().size(), 6u);
}

TEST_F(TimeComparator, HandlerTextPerModeAndCondition)
{
    struct Case
    {
        const char* name;
        Uses setup;
        const char* head; // between ": OnTimer1" and the flag's store
    } cases[] = {
        // Time of day, the five forms.
        {"hour minute second",
         {.hour = true, .minute = true, .second = true},
         " TIME? 4 VAR? = ROT ROT 5 VAR? = ROT ROT 6 VAR? = AND  AND "},
        {"hour minute",
         {.hour = true, .minute = true},
         " TIME? 4 VAR? = ROT ROT 5 VAR? = ROT ROT DROP  AND "},
        {"hour", {.hour = true, .second = true}, " TIME? 4 VAR? = ROT ROT DROP DROP "},
        {"minute second", {.minute = true, .second = true}, " TIME? DROP 5 VAR? = SWAP 6 VAR? = AND "},
        {"minute", {.minute = true}, " TIME? DROP 5 VAR? = SWAP DROP "},
        // "<>" is the "=" test negated.
        {"hour minute unequal",
         {.hour = true, .minute = true, .ct = "<>"},
         " TIME? 4 VAR? = ROT ROT 5 VAR? = ROT ROT DROP  AND  NOT"},
        // Week days, joined by OR, then the time of day.
        {"Monday and Saturday at an hour",
         {.hour = true, .days = 2 + 64},
         " WDAY? 1 =  WDAY? 6 =  OR TIME? 4 VAR? = ROT ROT DROP DROP  AND"},
        {"week days not at that hour",
         {.hour = true, .days = 1, .ct = "<>"},
         " WDAY? 0 =  TIME? 4 VAR? = ROT ROT DROP DROP  NOT AND"},
        {"week days only", {.days = 1 + 64}, " WDAY? 0 =  WDAY? 6 =  OR"},
        {"week days only keep an ordered condition out", {.days = 8, .ct = "<"}, " WDAY? 3 = "},
        // Day and month.
        {"day and month at an hour",
         {.month = true, .day = true, .hour = true},
         " DATE? 3 VAR? = ROT ROT 2 VAR? = ROT ROT DROP AND  TIME? 4 VAR? = ROT ROT DROP DROP  AND"},
        {"day and month", {.month = true, .day = true}, " DATE? 3 VAR? = ROT ROT 2 VAR? = ROT ROT DROP AND "},
        {"the whole month", {.month = true}, " DATE? DROP 2 VAR? = SWAP DROP "},
        {"not that month", {.month = true, .ct = "<>"}, " DATE? DROP 2 VAR? = SWAP DROP  NOT"},
        {"day at a minute",
         {.day = true, .minute = true},
         " DATE? 3 VAR? = ROT ROT DROP DROP  TIME? DROP 5 VAR? = SWAP DROP  AND"},
        {"day", {.day = true}, " DATE? 3 VAR? = ROT ROT DROP DROP "},
        {"other days", {.day = true, .ct = "<>"}, " DATE? 3 VAR? = ROT ROT DROP DROP  NOT"},
        // Nothing to compare: always false.
        {"nothing", {}, " FALSE"},
        {"seconds only", {.second = true, .ct = "<"}, " FALSE"},
    };
    // With "<>" the "=" text gains a trailing NOT. Week-day tests are joined by OR before the time
    // of day is ANDed in. Any condition other than "<>" on week days alone keeps only the equality
    // tests, and no usable field gives FALSE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Make();
        Apply(*element, c.setup);
        // The full definition is the handler name, the head and kTail. For example, "nothing"
        // gives ": OnTimer1 FALSE 1 FLAG! 0.1 1 TIMER! OnTimer1 ;".
        EXPECT_EQ(Handler(*element), std::string(": OnTimer1") + c.head + kTail);
    }
}

TEST_F(TimeComparator, PeriodComparesTheClockWithTheStartOrEndOfTheFinestField)
{
    // Variables 1 to 6 hold year, month, day, hour, minute and second, the order in which the init
    // lines store them.
    const std::string y = "1 VAR? ", m = "2 VAR? ", d = "3 VAR? ", h = "4 VAR? ", n = "5 VAR? ",
                      s = "6 VAR? ";
    struct Finest
    {
        const char* name;
        Uses setup;
        // Each bound pushes seconds, minute and hour, then year, month and day, then converts them
        // with >UTC. Fields finer than the finest used one take their lowest or highest value: 0
        // or 59, hour 0 or 23, day 1 or the month's length, month 1 or 12.
        std::string start, end;
    } finest[] = {
        {"minute",
         {.year = true, .month = true, .day = true, .hour = true, .minute = true},
         "0 " + n + h + y + m + d + ">UTC ",
         "59 " + n + h + y + m + d + ">UTC "},
        {"hour",
         {.year = true, .month = true, .day = true, .hour = true},
         "0 0 " + h + y + m + d + ">UTC ",
         "59 59 " + h + y + m + d + ">UTC "},
        {"day",
         {.year = true, .month = true, .day = true},
         "0 0 0 " + y + m + d + ">UTC ",
         "59 59 23 " + y + m + d + ">UTC "},
        // The clock's February 2024 has 29 days.
        {"month",
         {.year = true, .month = true},
         "0 0 0 " + y + m + "1 >UTC ",
         "59 59 23 " + y + m + "29 >UTC "},
        {"year", {.year = true}, "0 0 0 " + y + "1 1 >UTC ", "59 59 23 " + y + "12 31 >UTC "},
    };
    for (const Finest& f : finest) {
        // Ordered conditions need one bound: "<" and ">=" use the start, while ">" and "<=" use
        // the end. "=" means inside both bounds, joined by AND, and "<>" means outside either,
        // joined by OR.
        const std::pair<const char*, std::string> conditions[] = {
            {"<", " UTC? " + f.start + "<"},
            {">=", " UTC? " + f.start + ">="},
            {">", " UTC? " + f.end + ">"},
            {"<=", " UTC? " + f.end + "<="},
            {"=", " UTC? " + f.start + ">= UTC? " + f.end + "<= AND "},
            {"<>", " UTC? " + f.start + "< UTC? " + f.end + "> OR "},
        };
        for (const auto& [ct, head] : conditions) {
            SCOPED_TRACE(std::string(f.name) + " " + ct);
            auto element = Make();
            Uses setup = f.setup;
            setup.ct = ct;
            Apply(*element, setup);
            EXPECT_EQ(Handler(*element), ": OnTimer1" + head + kTail);
        }
    }
    // With all six fields used there is no finer field to fill, so the bound is built from the six
    // variables alone.
    auto element = Make();
    Apply(
        *element,
        {.year = true, .month = true, .day = true, .hour = true, .minute = true, .second = true, .ct = "<="});
    EXPECT_EQ(Handler(*element), ": OnTimer1 UTC? " + s + n + h + y + m + d + ">UTC <=" + kTail);
}

TEST_F(TimeComparator, MonthLengthCountsLeapYears)
{
    EXPECT_EQ(TLDTimeComparator::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(TLDTimeComparator::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(TLDTimeComparator::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(TLDTimeComparator::DaysInMonth(1900, 2), 28);
    // A month outside 1 to 12 gives 0 rather than throwing.
    EXPECT_EQ(TLDTimeComparator::DaysInMonth(2023, 13), 0);
    // The sweep covers a range of years that includes the century years 1900, 2000 and 2100, where
    // the leap rule differs from plain division by four.
    for (int year = 1890; year <= 2110; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(TLDTimeComparator::DaysInMonth(year, month), QDate(year, month, 1).daysInMonth())
                << year << "-" << month;

    auto element = Make();
    Apply(*element, {.year = true, .month = true, .ct = ">"});
    element->YearProp().SetValue(2023);
    // The month's length comes from the year property, not the clock. With year 2023, the end
    // bound for ">" closes on day 28.
    EXPECT_NE(Handler(*element).find("59 59 23 1 VAR? 2 VAR? 28 >UTC >"), std::string::npos);
}

TEST_F(TimeComparator, BadSettingsAreRefusedNamingTheElementAndGoodOnesPass)
{
    struct Case
    {
        const char* name;
        std::function<void(TLDTimeComparator&)> set;
        const char* message; // nullptr: accepted
        // The interval is set before `set` runs, so the interval cases need only a default member
        // and an empty lambda.
        const char* interval = "0.1";
    } cases[] = {
        {"unknown condition", [](auto& e) { e.SetCompareType("=="); }, "\"==\""},
        {"condition with a word", [](auto& e) { e.SetCompareType("= 1 RO!"); }, "none of <, ="},
        {"ordered condition on the time of day", [](auto& e) { Apply(e, {.hour = true, .ct = "<"}); },
         "only be \"=\" or \"<>\""},
        {"ordered condition on week days and hour",
         [](auto& e) { Apply(e, {.hour = true, .days = 2, .ct = ">="}); }, "only be"},
        {"ordered condition with the year",
         [](auto& e) { Apply(e, {.year = true, .hour = true, .ct = "<"}); }, nullptr},
        {"month 13", [](auto& e) { Apply(e, {.month = true}), e.MonthProp().SetValue(13); }, "month 13"},
        {"month 0 with the year",
         [](auto& e) { Apply(e, {.year = true, .month = true}), e.MonthProp().SetValue(0); }, "month 0"},
        {"month 13 unused", [](auto& e) { Apply(e, {.hour = true}), e.MonthProp().SetValue(13); }, nullptr},
        {"30 February", [](auto& e) { Apply(e, {.month = true, .day = true}), e.DayProp().SetValue(30); },
         "day 30"},
        {"29 February in 2023",
         [](auto& e) {
             // The clock's month and day stay in place, so with year 2023 this asks for day 29 of
             // a 28-day month. Without a year, the same day is accepted.
             Apply(e, {.year = true, .month = true, .day = true});
             e.YearProp().SetValue(2023);
         },
         "day 29"},
        {"29 February without a year", [](auto& e) { Apply(e, {.month = true, .day = true}); }, nullptr},
        {"day 32", [](auto& e) { Apply(e, {.day = true}), e.DayProp().SetValue(32); }, "day 32"},
        {"day 0", [](auto& e) { Apply(e, {.day = true}), e.DayProp().SetValue(0); }, "day 0"},
        {"interval empty", [](auto&) {}, "interval \"\"", ""},
        {"interval zero", [](auto&) {}, "\"0.0\"", "0.0"},
        {"interval negative", [](auto&) {}, "\"-1\"", "-1"},
        {"interval with an exponent", [](auto&) {}, "\"1e3\"", "1e3"},
        {"interval with a comma", [](auto&) {}, "\"0,5\"", "0,5"},
        {"interval without digits before the point", [](auto&) {}, "\".5\"", ".5"},
        {"interval with a word", [](auto&) {}, "positive decimal", "0.1 1 RO!"},
        {"interval with a blank", [](auto&) {}, "positive decimal", " 1.0"},
        {"whole seconds", [](auto&) {}, nullptr, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Make();
        // Each refusal message must name the element, so a distinct name is set for the check
        // below.
        element->SetName("CMP3");
        // A used hour with "=" is a valid base, so only what each case changes can make generation
        // refuse.
        Apply(*element, {.hour = true});
        element->IntervalProp().SetValue(c.interval);
        c.set(*element);
        TDeviceModel model;
        TCommandList commands;
        try {
            // An accepted element on a fresh model returns the read of flag 1.
            EXPECT_EQ(element->GenerateCode(commands, model).toStdString(), "1 FLAG? ");
            EXPECT_EQ(c.message, nullptr) << "accepted";
        } catch (const TGenerationError& error) {
            ASSERT_NE(c.message, nullptr) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains("CMP3")) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.message))) << error.Text().toStdString();
            EXPECT_EQ(error.Element(), element.get());
            // A refused element adds no command lines.
            EXPECT_EQ(commands.Count(), 0u);
        }
    }
}

TEST_F(TimeComparator, WholeSecondsGetADecimalPoint)
{
    auto element = Make();
    Apply(*element, {.minute = true});
    element->IntervalProp().SetValue("2");
    // A whole-number interval gains ".0", so "2" becomes "2.0". A decimal such as "0.25" is kept
    // as written.
    EXPECT_NE(Handler(*element).find(" 1 FLAG! 2.0 1 TIMER! OnTimer1 ;"), std::string::npos);
    element->IntervalProp().SetValue("0.25");
    EXPECT_NE(Handler(*element).find(" 1 FLAG! 0.25 1 TIMER! OnTimer1 ;"), std::string::npos);
}

TEST_F(TimeComparator, OptionsLoadByTheirRules)
{
    // The lambda builds an element node holding only the given options and loads it, with an
    // optional log for recoverable problems.
    auto load = [](const std::string& options, TLog* log = nullptr) {
        pugi::xml_document doc;
        doc.load_string(("<element><options>" + options + "</options></element>").c_str());
        auto element = Make();
        element->SetLog(log);
        element->LoadFromScheme(doc.document_element());
        return element;
    };
    // Absent and empty options leave the properties as created.
    auto element = load("<year/><hour></hour><useday>5</useday><usehour>0</usehour><compare/>"
                        "<days>65</days><limit>45351.5</limit>");
    // A value of 5 reads as true and 0 as false.
    EXPECT_TRUE(element->UseDayProp().Value());
    EXPECT_FALSE(element->UseHourProp().Value());
    // The empty year and hour elements keep the values taken from the clock at creation.
    EXPECT_EQ(element->YearProp().Value(), 2024);
    EXPECT_EQ(element->HourProp().Value(), 13);
    EXPECT_EQ(element->DaysProp().Value(), 65);
    // No interval element is given, so the default text stays.
    EXPECT_EQ(element->IntervalProp().Value().toStdString(), "0.1");
    EXPECT_EQ(element->GetCompareType().toStdString(), "<");
    // 45351.5 days after 1899-12-30 is noon of 2024-02-29 (Python's datetime agrees).
    EXPECT_EQ(element->GetLimit(), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));

    for (const char* limit : {"<limit>soon</limit>", "<limit/>", ""}) {
        SCOPED_TRACE(limit);
        CollectingLog log;
        // A limit that is unreadable, empty or missing falls back to the clock's now and writes
        // exactly one log entry. Other options, such as the escaped "<>", still load.
        auto badLimit = load(std::string("<compare>&lt;&gt;</compare>") + limit, &log);
        EXPECT_EQ(badLimit->GetLimit(), kNow);
        EXPECT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(badLimit->GetCompareType().toStdString(), "<>");
    }
    // Unreadable year, days or use-flag values throw ConversionError instead of being logged. A
    // fractional days value is refused as well.
    for (const char* bad : {"<year>x</year>", "<days>1.5</days>", "<useminute>yes</useminute>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(load(bad), ConversionError);
    }
}

TEST_F(TimeComparator, OptionsRoundTripInByteOrderAndTheLimitWithinASecond)
{
    auto element = Make();
    Apply(*element, {.year = true, .month = true, .day = true, .ct = ">="});
    element->YearProp().SetValue(2031);
    element->IntervalProp().SetValue("1.5");
    element->SetWeekDay(3, true);
    const QDateTime limit(QDate(2031, 7, 4), QTime(23, 59, 58));
    element->SetLimit(limit);
    std::string xml;
    // SavedAndLoaded writes the element, reads it back and also gives out the written XML.
    auto loaded = SavedAndLoaded(*element, &xml);
    // Options are written sorted by tag name. The unused day, hour, minute, month and second still
    // hold the clock's values, and the limit's text between the two searched parts is not checked.
    EXPECT_NE(xml.find("<options><compare>&gt;=</compare><day>29</day><days>8</days><hour>13</hour>"
                       "<interval>1.5</interval><limit>"),
              std::string::npos)
        << xml;
    EXPECT_NE(
        xml.find("</limit><minute>45</minute><month>2</month><second>30</second><useday>1</useday>"
                 "<usehour>0</usehour><useminute>0</useminute><usemonth>1</usemonth><usesecond>0</usesecond>"
                 "<useyear>1</useyear><year>2031</year></options>"),
        std::string::npos)
        << xml;
    // The limit passes through a day number, so only agreement within one second is required.
    EXPECT_LE(std::abs(loaded->GetLimit().msecsTo(limit)), 1000);
    EXPECT_EQ(loaded->GetCompareType().toStdString(), ">=");
    EXPECT_EQ(loaded->YearProp().Value(), 2031);
    EXPECT_TRUE(loaded->UseDayProp().Value());
    EXPECT_FALSE(loaded->UseHourProp().Value());
    EXPECT_EQ(loaded->DaysProp().Value(), 8);
    EXPECT_EQ(loaded->IntervalProp().Value().toStdString(), "1.5");
}

TEST_F(TimeComparator, DayNumbersMatchTheCalendar)
{
    // Values as Python's datetime gives them: (date - 1899-12-30) in days.
    const std::pair<QDateTime, double> cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 45351.5},
        {QDateTime(QDate(2026, 12, 12), QTime(17, 26, 40)), 46368.726851851854},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& [dateTime, number] : cases) {
        SCOPED_TRACE(dateTime.toString(Qt::ISODate).toStdString());
        // Day numbers count days from the base date in the comment, with the time of day as a
        // fraction: noon adds 0.5. A time before the base goes negative: 6:00 on the day before is
        // -1.25. FromDayNumber must return each of these date-times exactly.
        EXPECT_NEAR(TLDTimeComparator::ToDayNumber(dateTime), number, 1e-9);
        EXPECT_EQ(TLDTimeComparator::FromDayNumber(number), dateTime);
    }
}
