/*
 * Tests the time comparator's field rules on their own and then through its options frame. The
 * first tests open TTimeComparatorRules from six use flags and a week-day list. They click fields
 * and week days, then check the resulting uses, which fields can be clicked, and the conditions
 * each mode offers. The fixture tests add a real comparator to the diagram under a fixed clock.
 * They open its frame, drive its boxes, edits and combo, and check that the frame and the element
 * agree. Shown and Parse turn six flags into "YMDhms" text and back, so every case reads as a
 * string.
 */
#include "FramesTestSupport.h"

#include "TimeComparatorRules.h"
#include "u_FlexProps.h"
#include "u_LDTimeComparator.h"
#include "u_frameTimeComparator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>

namespace {

using Rules = TTimeComparatorRules;

// Uses as a text of six letters, "YMDhms", with "-" for an unused field.
std::string Shown(const Rules::Fields& uses)
{
    std::string text;
    // The letter index matches the field index, Year through Second. For example, flags {false,
    // true, true, false, false, false} give "-MD---".
    const char letters[] = "YMDhms";
    for (int field = 0; field < Rules::FieldCount; ++field)
        text += uses[field] ? letters[field] : '-';
    return text;
}

// This is the inverse of Shown. Any character other than '-' counts as used, and exactly
// FieldCount characters are read, so the text must be at least six long.
Rules::Fields Parse(const char* text)
{
    Rules::Fields uses{};
    for (int field = 0; field < Rules::FieldCount; ++field)
        uses[field] = text[field] != '-';
    return uses;
}

TEST(TimeComparatorRules, CheckedFieldsStayOneRunAndOnlyItsEndsCanBeCleared)
{
    struct Case
    {
        const char* start;
        int field;
        bool used;
        bool accepted;
        const char* after;
    };
    using R = Rules;
    // Each row gives the starting uses, the field clicked, the state asked for, whether ClickUse
    // accepts it, and the uses afterwards. In the first row, checking Hour from "-M----" also
    // checks Day, so the run becomes Month through Hour. A refused click leaves the uses as they
    // were.
    const Case cases[] = {
        {"-M----", R::Hour, true, true, "-MDh--"},   // the gap is filled
        {"-MDh--", R::Day, false, false, "-MDh--"},  // inside the run: refused
        {"-MDh--", R::Hour, false, true, "-MD---"},  // the last
        {"-MDh--", R::Month, false, true, "--Dh--"}, // the first
        {"YMD---", R::Month, false, false, "YMD---"}, {"YMD---", R::Year, false, true, "-MD---"},
        {"---h--", R::Year, true, true, "YMDh--"},    {"Y-----", R::Second, true, true, "YMDhms"},
        {"-----s", R::Month, true, true, "-MDhms"},   {"------", R::Minute, true, true, "----m-"},
        {"YMDhms", R::Second, false, true, "YMDhm-"}, {"YMDhms", R::Minute, false, false, "YMDhms"},
    };
    for (const Case& c : cases) {
        // The week-day list is empty, so no week day overrides the date fields when opening.
        Rules rules = Rules::Open(Parse(c.start), {});
        EXPECT_EQ(rules.ClickUse(c.field, c.used), c.accepted) << c.start << " field " << c.field;
        EXPECT_EQ(Shown(rules.Uses()), c.after) << c.start << " field " << c.field;
    }
}

TEST(TimeComparatorRules, WithTheYearEachFinerFieldWaitsForTheOneBefore)
{
    struct Case
    {
        const char* uses;
        const char* enabled; // "YMDhms" letters of the clickable fields
    };
    // With the year used, fields are clickable only up to the one after the run's end: "YMD---"
    // enables "YMDh--". Without the year, every field is clickable.
    const Case cases[] = {
        {"Y-----", "YM----"}, {"YMD---", "YMDh--"}, {"YMDhms", "YMDhms"},
        {"------", "YMDhms"}, {"-MD---", "YMDhms"},
    };
    for (const Case& c : cases) {
        const Rules rules = Rules::Open(Parse(c.uses), {});
        Rules::Fields enabled{};
        for (int field = 0; field < Rules::FieldCount; ++field)
            enabled[field] = rules.FieldEnabled(field);
        EXPECT_EQ(Shown(enabled), c.enabled) << c.uses;
    }
}

TEST(TimeComparatorRules, WeekDaysAndDateFieldsExcludeEachOther)
{
    // The date fields are cleared from the year outward, so each click hits the run's first field
    // and is accepted. Week days only become enabled once Year, Month and Day are all unused.
    Rules rules = Rules::Open(Parse("YMDh--"), {});
    EXPECT_FALSE(rules.WeekDaysEnabled());
    ASSERT_TRUE(rules.ClickUse(Rules::Year, false));
    EXPECT_FALSE(rules.WeekDaysEnabled()) << "the month is still used";
    ASSERT_TRUE(rules.ClickUse(Rules::Month, false));
    EXPECT_FALSE(rules.WeekDaysEnabled()) << "the day is still used";
    ASSERT_TRUE(rules.ClickUse(Rules::Day, false));
    EXPECT_TRUE(rules.WeekDaysEnabled());

    // A set week day disables Year, Month and Day, while Hour stays clickable.
    rules.ClickWeekDay(1, true);
    EXPECT_EQ(Shown(rules.Uses()), "---h--");
    for (int field : {Rules::Year, Rules::Month, Rules::Day})
        EXPECT_FALSE(rules.FieldEnabled(field)) << field;
    EXPECT_TRUE(rules.FieldEnabled(Rules::Hour));
    // Clearing the only set week day makes the date fields clickable again.
    rules.ClickWeekDay(1, false);
    EXPECT_TRUE(rules.FieldEnabled(Rules::Year));

    rules.ClickWeekDay(3, true);
    rules.ClickWeekDay(5, true);
    // Hour is the whole run here, so clearing it is accepted, and week days 3 and 5 must survive
    // it.
    ASSERT_TRUE(rules.ClickUse(Rules::Hour, false));
    EXPECT_TRUE(rules.WeekDaysSet()[3] && rules.WeekDaysSet()[5]) << "time fields leave the week days alone";

    // Opening: set week days win over used date fields.
    const Rules opened = Rules::Open(Parse("YMDh--"), {false, false, true});
    // Index 2 of the week-day list is set, so opening drops Y, M and D and keeps h.
    EXPECT_EQ(Shown(opened.Uses()), "---h--");
    EXPECT_TRUE(opened.WeekDaysSet()[2]);
}

TEST(TimeComparatorRules, ClickingTheYearTestsOnlyYearAndMonthForTheWeekDays)
{
    // With only Day used, week days still report enabled at open. After an accepted ClickUse of
    // Day with true, they report disabled.
    Rules rules = Rules::Open(Parse("--D---"), {});
    EXPECT_TRUE(rules.WeekDaysEnabled());
    ASSERT_TRUE(rules.ClickUse(Rules::Day, true));
    EXPECT_FALSE(rules.WeekDaysEnabled());
}

TEST(TimeComparatorRules, ConditionsFollowTheMode)
{
    // Mode 1 offers all six comparisons. Modes 0 and 2 through 6 offer only equal and not equal.
    // The frame tests below reach mode 1 once the year starts the run.
    EXPECT_EQ(Rules::Conditions(1), QStringList({"<", "=", ">", "<=", "<>", ">="}));
    for (int mode : {0, 2, 3, 4, 5, 6})
        EXPECT_EQ(Rules::Conditions(mode), QStringList({"=", "<>"})) << mode;
}

class TimeComparatorFrame : public FrameFixture
{
  protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // A fixed clock of 2024-05-17 10:20:30 makes any value the comparator reads from the clock
        // repeatable. The previous clock is kept for TearDown.
        previous_ =
            TLDTimeComparator::SetClock([] { return QDateTime(QDate(2024, 5, 17), QTime(10, 20, 30)); });
    }
    // Restoring the clock keeps the fixed time from reaching other tests.
    void TearDown() override { TLDTimeComparator::SetClock(previous_); }

    // A comparator that uses nothing, with no week days, condition "=".
    TLDTimeComparator* AddComparator()
    {
        auto* comparator = static_cast<TLDTimeComparator*>(diagram.Add(MakeFromFixture<TLDTimeComparator>()));
        // All use flags are cleared, the week-day mask is zeroed and the condition is "=", so
        // every test starts from "------" with no week days.
        for (TBoolProp* use : Uses(*comparator))
            use->SetValue(false);
        comparator->DaysProp().SetValue(0);
        comparator->SetCompareType(QStringLiteral("="));
        return comparator;
    }

    static std::array<TBoolProp*, 6> Uses(TLDTimeComparator& c)
    {
        // The order matches the Rules field indexes, so Uses(c)[Rules::Hour] is the hour flag.
        return {&c.UseYearProp(), &c.UseMonthProp(),  &c.UseDayProp(),
                &c.UseHourProp(), &c.UseMinuteProp(), &c.UseSecondProp()};
    }

    std::unique_ptr<TframeTimeComparator> Open(TLDTimeComparator& comparator)
    {
        // dynamic_cast gives null if the frame is of another type, which the first frame test
        // asserts against. The unique_ptr deletes the frame when the test ends.
        return std::unique_ptr<TframeTimeComparator>(
            dynamic_cast<TframeTimeComparator*>(comparator.CreateOptionsFrame(Device())));
    }

    // The checked boxes, the element's use flags, and that both agree.
    static std::string Checked(const TframeTimeComparator& frame, TLDTimeComparator& comparator)
    {
        Rules::Fields boxes{};
        Rules::Fields flags{};
        for (int field = 0; field < Rules::FieldCount; ++field) {
            boxes[field] = frame.useBoxes[field]->isChecked();
            flags[field] = Uses(comparator)[field]->Value();
        }
        // A mismatch is recorded as a failure, but the box text is still returned so the caller's
        // expectation also reports.
        EXPECT_EQ(Shown(boxes), Shown(flags)) << "boxes and element";
        return Shown(boxes);
    }

    static std::string Enabled(const TframeTimeComparator& frame)
    {
        Rules::Fields enabled{};
        for (int field = 0; field < Rules::FieldCount; ++field) {
            enabled[field] = frame.useBoxes[field]->isEnabled();
            // Each field's edit must be enabled exactly when its use box is.
            EXPECT_EQ(frame.fieldEdits[field]->isEnabled(), enabled[field]) << field;
        }
        return Shown(enabled);
    }

    TLDTimeComparator::TClock previous_;
};

const QStringList AllSix = {"<", "=", ">", "<=", "<>", ">="};
const QStringList EqualOrNot = {"=", "<>"};

TEST_F(TimeComparatorFrame, ANewElementOffersEqualOrNotWithEveryBoxEnabledAndNoneChecked)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    ASSERT_NE(frame, nullptr);
    // With no field used, the mode offers only "=" and "<>".
    EXPECT_EQ(Items(*frame->cbxType), EqualOrNot);
    EXPECT_EQ(frame->cbxType->currentText(), "=");
    EXPECT_EQ(Checked(*frame, *comparator), "------");
    EXPECT_EQ(Enabled(*frame), "YMDhms");
    for (QCheckBox* day : frame->weekDayBoxes) {
        EXPECT_TRUE(day->isEnabled());
        EXPECT_FALSE(day->isChecked());
    }
    // Week-day boxes run from Sunday at index 0 to Saturday at index 6.
    EXPECT_EQ(frame->weekDayBoxes[0]->text(), "Su");
    EXPECT_EQ(frame->weekDayBoxes[6]->text(), "Sa");
    EXPECT_EQ(frame->edtHour->toolTip(), "Hours");
}

TEST_F(TimeComparatorFrame, ABoxInsideTheRunCannotBeCleared)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    frame->chkMonth->setChecked(true);
    // Checking Hour after Month also checks Day through the rules, closing the gap.
    frame->chkHour->setChecked(true);
    EXPECT_EQ(Checked(*frame, *comparator), "-MDh--");
    // The mouse click goes through the user's path. Day is inside the run, so the click is refused
    // and the box is rechecked.
    QTest::mouseClick(frame->chkDay, Qt::LeftButton);
    EXPECT_EQ(Checked(*frame, *comparator), "-MDh--") << "Day stays checked";
    QTest::mouseClick(frame->chkHour, Qt::LeftButton);
    EXPECT_EQ(Checked(*frame, *comparator), "-MD---");
    // A Month-to-Day run gives mode 2.
    EXPECT_EQ(comparator->GetMode(), 2);
}

TEST_F(TimeComparatorFrame, ClearingTheYearKeepsTheRunEnablesTheFinerBoxesAndNarrowsTheConditions)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    frame->chkDay->setChecked(true);
    frame->chkYear->setChecked(true);
    EXPECT_EQ(Checked(*frame, *comparator), "YMD---");
    EXPECT_EQ(Enabled(*frame), "YMDh--");
    EXPECT_EQ(Items(*frame->cbxType), AllSix);

    // A programmatic setChecked(false) also passes through the rules, so Month inside the run
    // stays checked.
    frame->chkMonth->setChecked(false);
    EXPECT_EQ(Checked(*frame, *comparator), "YMD---") << "Month is inside the run";
    frame->chkYear->setChecked(false);
    EXPECT_EQ(Checked(*frame, *comparator), "-MD---");
    EXPECT_EQ(Enabled(*frame), "YMDhms");
    // Without the year the mode offers only "=" and "<>", and every box is enabled again.
    EXPECT_EQ(Items(*frame->cbxType), EqualOrNot);
}

TEST_F(TimeComparatorFrame, CheckingTheYearWhileTheHourIsCheckedClosesTheRunAndOffersAllSix)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    frame->chkHour->setChecked(true);
    // Hour alone gives mode 5.
    EXPECT_EQ(comparator->GetMode(), 5);
    frame->chkYear->setChecked(true);
    EXPECT_EQ(Checked(*frame, *comparator), "YMDh--");
    // Minute follows the run's last field, so it is enabled while Second is not.
    EXPECT_EQ(Enabled(*frame), "YMDhm-");
    EXPECT_EQ(Items(*frame->cbxType), AllSix);
    EXPECT_EQ(comparator->GetMode(), 1);
}

TEST_F(TimeComparatorFrame, AWeekDayClearsAndDisablesTheDateFieldsUntilTheLastIsCleared)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    frame->chkDay->setChecked(true);
    frame->chkMonth->setChecked(true);
    frame->chkHour->setChecked(true);
    // Week days stay disabled while any date field is used.
    for (QCheckBox* day : frame->weekDayBoxes)
        EXPECT_FALSE(day->isEnabled());
    // Month is cleared first because it starts the run, and Day then becomes the run's start.
    frame->chkMonth->setChecked(false);
    frame->chkDay->setChecked(false);
    ASSERT_TRUE(frame->weekDayBoxes[1]->isEnabled());

    ASSERT_EQ(Checked(*frame, *comparator), "---h--");

    QTest::mouseClick(frame->weekDayBoxes[1], Qt::LeftButton);
    EXPECT_TRUE(comparator->IsWeekDaySet(1));
    EXPECT_EQ(comparator->GetMode(), 4);
    // The week day moves the element to mode 4, disables the date boxes and their edits, and
    // leaves Hour checked.
    EXPECT_EQ(Enabled(*frame), "---hms");
    EXPECT_EQ(Checked(*frame, *comparator), "---h--");

    QTest::mouseClick(frame->weekDayBoxes[1], Qt::LeftButton);
    EXPECT_FALSE(comparator->IsWeekDaySet(1));
    EXPECT_EQ(Enabled(*frame), "YMDhms");
}

TEST_F(TimeComparatorFrame, CheckingAWeekDayClearsUsedDateFieldsInTheElement)
{
    auto* comparator = AddComparator();
    comparator->UseMonthProp().SetValue(true);
    comparator->UseDayProp().SetValue(true);
    // The week day is set in the element before the frame opens, so opening must clear Month and
    // Day in both the boxes and the element.
    comparator->SetWeekDay(3, true);
    auto frame = Open(*comparator);
    EXPECT_EQ(Checked(*frame, *comparator), "------") << "the week day wins when opening";
    EXPECT_TRUE(frame->weekDayBoxes[3]->isChecked());
    EXPECT_EQ(Enabled(*frame), "---hms");
}

TEST_F(TimeComparatorFrame, TheDayFollowsTheMonthAndTheYear)
{
    struct Case
    {
        int year;
        int days;
    };
    // 2024 and 2000 are leap years, 2100 is not because it is divisible by 100 but not by 400, and
    // 2023 is not. Day 31 must fall to February's last day in the edit, its maximum and the
    // element.
    const Case cases[] = {{2023, 28}, {2024, 29}, {2000, 29}, {2100, 28}};
    for (const Case& c : cases) {
        auto* comparator = AddComparator();
        comparator->YearProp().SetValue(c.year);
        comparator->MonthProp().SetValue(1);
        comparator->DayProp().SetValue(31);
        auto frame = Open(*comparator);
        EXPECT_EQ(frame->edtDay->value(), 31);
        frame->edtMonth->setValue(2);
        EXPECT_EQ(frame->edtDay->maximum(), c.days) << c.year;
        EXPECT_EQ(frame->edtDay->value(), c.days) << c.year;
        EXPECT_EQ(comparator->DayProp().Value(), c.days) << c.year;
        EXPECT_EQ(comparator->MonthProp().Value(), 2);
    }
    // A year typed into the edit moves the limit too.
    auto* comparator = AddComparator();
    comparator->YearProp().SetValue(2024);
    comparator->MonthProp().SetValue(2);
    comparator->DayProp().SetValue(29);
    auto frame = Open(*comparator);
    // Moving the year from 2024 to 2023 lowers February's maximum from 29 to 28, which clamps the
    // day.
    frame->edtYear->setValue(2023);
    EXPECT_EQ(comparator->DayProp().Value(), 28);
    EXPECT_EQ(comparator->YearProp().Value(), 2023);
}

TEST_F(TimeComparatorFrame, FieldsOutsideTheirRangesAreCorrectedInTheElement)
{
    auto* comparator = AddComparator();
    comparator->YearProp().SetValue(1999);
    comparator->HourProp().SetValue(-3);
    comparator->MinuteProp().SetValue(75);
    comparator->MonthProp().SetValue(4);
    comparator->DayProp().SetValue(31);
    // Opening clamps every field into range: year 1999 to 2000, hour -3 to 0, minute 75 to 59, and
    // day 31 of April to 30.
    auto frame = Open(*comparator);
    EXPECT_EQ(frame->edtYear->value(), 2000);
    EXPECT_EQ(comparator->YearProp().Value(), 2000);
    EXPECT_EQ(comparator->HourProp().Value(), 0);
    EXPECT_EQ(comparator->MinuteProp().Value(), 59);
    EXPECT_EQ(comparator->DayProp().Value(), 30) << "April has 30 days";
}

TEST_F(TimeComparatorFrame, TheElementHoldsTheConditionShown)
{
    // Not offered without the year: the first item shown is taken.
    auto* comparator = AddComparator();
    comparator->SetCompareType(QStringLiteral("<"));
    auto frame = Open(*comparator);
    // "<" is not offered with no field used, so the frame shows the first item and writes "=" back
    // to the element.
    EXPECT_EQ(frame->cbxType->currentText(), "=");
    EXPECT_EQ(comparator->GetCompareType(), "=");

    // Offered: kept when the mode changes.
    comparator->SetCompareType(QStringLiteral("<>"));
    // The old frame is destroyed before the element is opened again.
    frame.reset();
    frame = Open(*comparator);
    EXPECT_EQ(frame->cbxType->currentText(), "<>");
    // Checking Year switches to the six-item list. "<>" is in both lists, so it stays selected.
    frame->chkYear->setChecked(true);
    EXPECT_EQ(frame->cbxType->currentText(), "<>");
    Choose(*frame->cbxType, ">=");
    EXPECT_EQ(comparator->GetCompareType(), ">=");
    // Clearing Year narrows the list again, and ">=" is not in it, so "=" is taken and written to
    // the element.
    frame->chkYear->setChecked(false);
    EXPECT_EQ(frame->cbxType->currentText(), "=");
    EXPECT_EQ(comparator->GetCompareType(), "=");
}

TEST_F(TimeComparatorFrame, EditsWriteTheirFieldsAndTheNameOnEveryChange)
{
    auto* comparator = AddComparator();
    auto frame = Open(*comparator);
    EXPECT_EQ(frame->edtName->text(), comparator->GetName());
    frame->edtMinute->selectAll();
    // keyClicks sends one key at a time, so the minute must be written on each change, not only on
    // leaving the edit.
    QTest::keyClicks(frame->edtMinute, "45");
    EXPECT_EQ(comparator->MinuteProp().Value(), 45);
    frame->edtSecond->setValue(7);
    EXPECT_EQ(comparator->SecondProp().Value(), 7);
    frame->edtName->clear();
    QTest::keyClicks(frame->edtName, "Noon");
    EXPECT_EQ(comparator->GetName(), "Noon");
}

} // namespace
