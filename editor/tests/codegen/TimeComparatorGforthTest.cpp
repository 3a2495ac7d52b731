// The time comparator's handler words run in the real gforth against a
// scripted clock: for every mode and condition, the flag each run leaves and
// the stack it leaves empty.
#include "GforthRunner.h"

#include "u_CommandList.h"
#include "u_Converter.h"
#include "u_DeviceModel.h"
#include "u_LDTimeComparator.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The clock: Friday 2024-03-15 08:30:20 is the comparators' limit.
struct Clock
{
    const char* name;
    const char* forth; // sec min hour year month day
};
// Each row's clock names the date it sets in gforth; A sets exactly the time the test's clock
// returns, so it sits on the limit itself.
const Clock A{"the limit, Friday", "20 30 8 2024 3 15"};
const Clock B{"other second", "45 30 8 2024 3 15"};
const Clock C{"other minute", "0 59 8 2024 3 15"};
const Clock D{"other hour", "20 30 9 2024 3 15"};
const Clock E{"next day, Saturday", "20 30 8 2024 3 16"};
const Clock F{"next month, Monday", "20 30 8 2024 4 15"};
const Clock G{"next year, Saturday", "20 30 8 2025 3 15"};
const Clock H{"earlier that day", "0 0 7 2024 3 15"};
const Clock I{"first second of the month", "0 0 0 2024 3 1"};
const Clock J{"last second of the month", "59 59 23 2024 3 31"};
const Clock L{"last second of the year before", "59 59 23 2023 12 31"};

// Each row is one comparator: the six switches say which date fields it compares against the
// limit, `days` is a weekday mask and `ct` is the comparison used.
struct Config
{
    const char* name;
    bool year, month, day, hour, minute, second;
    // Weekday bits, 0 for none; the Fridays rows use bit 5, which matches A (a Friday) reading -1
    // and E (a Saturday) reading 0.
    int days;
    const char* ct;
    // Flags follow Forth truth: -1 for true, 0 for false.
    std::vector<std::pair<Clock, int>> checks; // clock and the flag expected
};

// The 34 rows run in batches of 16, so the test builds three programs of 16, 16 and 2 comparators.
const std::vector<Config> kConfigs = {
    {"nothing", 0, 0, 0, 0, 0, 0, 0, "=", {{A, 0}}},
    {"seconds only", 0, 0, 0, 0, 0, 1, 0, "=", {{A, 0}, {B, 0}}},
    {"hour", 0, 0, 0, 1, 0, 0, 0, "=", {{A, -1}, {D, 0}, {E, -1}}},
    {"not the hour", 0, 0, 0, 1, 0, 0, 0, "<>", {{A, 0}, {D, -1}}},
    {"hour and minute", 0, 0, 0, 1, 1, 0, 0, "=", {{A, -1}, {B, -1}, {C, 0}, {D, 0}}},
    {"not hour and minute", 0, 0, 0, 1, 1, 0, 0, "<>", {{A, 0}, {B, 0}, {C, -1}, {D, -1}}},
    {"hour, minute, second", 0, 0, 0, 1, 1, 1, 0, "=", {{A, -1}, {B, 0}}},
    {"minute", 0, 0, 0, 0, 1, 0, 0, "=", {{A, -1}, {D, -1}, {C, 0}}},
    {"minute and second", 0, 0, 0, 0, 1, 1, 0, "=", {{A, -1}, {B, 0}}},
    {"not minute and second", 0, 0, 0, 0, 1, 1, 0, "<>", {{A, 0}, {B, -1}}},
    {"day", 0, 0, 1, 0, 0, 0, 0, "=", {{A, -1}, {F, -1}, {E, 0}}},
    {"not the day", 0, 0, 1, 0, 0, 0, 0, "<>", {{A, 0}, {E, -1}}},
    {"day at an hour", 0, 0, 1, 1, 0, 0, 0, "=", {{A, -1}, {D, 0}, {F, -1}}},
    {"the whole month", 0, 1, 0, 0, 0, 0, 0, "=", {{A, -1}, {I, -1}, {J, -1}, {F, 0}}},
    {"not the month", 0, 1, 0, 0, 0, 0, 0, "<>", {{A, 0}, {F, -1}}},
    {"day and month", 0, 1, 1, 0, 0, 0, 0, "=", {{A, -1}, {E, 0}, {F, 0}, {G, -1}}},
    {"not day, month, hour and minute", 0, 1, 1, 1, 1, 0, 0, "<>", {{A, 0}, {C, -1}, {E, -1}}},
    {"Fridays", 0, 0, 0, 0, 0, 0, 1 << 5, "=", {{A, -1}, {E, 0}}},
    {"Fridays and Saturdays at an hour",
     0,
     0,
     0,
     1,
     0,
     0,
     (1 << 5) | (1 << 6),
     "=",
     {{A, -1}, {E, -1}, {D, 0}, {F, 0}}},
    {"Fridays not at the hour", 0, 0, 0, 1, 0, 0, 1 << 5, "<>", {{A, 0}, {D, -1}, {E, 0}}},
    {"the year", 1, 0, 0, 0, 0, 0, 0, "=", {{A, -1}, {G, 0}, {L, 0}}},
    {"before the year", 1, 0, 0, 0, 0, 0, 0, "<", {{L, -1}, {A, 0}}},
    {"the day", 1, 1, 1, 0, 0, 0, 0, "=", {{A, -1}, {H, -1}, {E, 0}, {J, 0}}},
    {"not the day", 1, 1, 1, 0, 0, 0, 0, "<>", {{A, 0}, {E, -1}, {I, -1}}},
    {"before the day", 1, 1, 1, 0, 0, 0, 0, "<", {{I, -1}, {H, 0}, {A, 0}}},
    {"from the day on", 1, 1, 1, 0, 0, 0, 0, ">=", {{A, -1}, {H, -1}, {I, 0}}},
    {"after the day", 1, 1, 1, 0, 0, 0, 0, ">", {{E, -1}, {A, 0}}},
    {"up to the day", 1, 1, 1, 0, 0, 0, 0, "<=", {{A, -1}, {J, 0}}},
    {"the month", 1, 1, 0, 0, 0, 0, 0, "=", {{I, -1}, {J, -1}, {F, 0}, {L, 0}}},
    {"after the month", 1, 1, 0, 0, 0, 0, 0, ">", {{F, -1}, {J, 0}}},
    {"not the hour of the day", 1, 1, 1, 1, 0, 0, 0, "<>", {{A, 0}, {D, -1}}},
    {"the minute", 1, 1, 1, 1, 1, 0, 0, "=", {{A, -1}, {B, -1}, {C, 0}}},
    {"the second", 1, 1, 1, 1, 1, 1, 0, "=", {{A, -1}, {B, 0}}},
    {"before the second", 1, 1, 1, 1, 1, 1, 0, "<", {{H, -1}, {A, 0}}},
};

} // namespace

TEST(TimeComparatorGforth, EveryModeAndConditionLeavesItsFlagAndAnEmptyStack)
{
    // Each comparator takes its limit from the clock at the time it generates code. The test fixes
    // that clock at A's time and keeps the old clock to put back once it ends.
    const auto previous =
        TLDTimeComparator::SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(8, 30, 20)); });
    // One program per batch: each comparator takes six of the 128 variables.
    constexpr std::size_t kBatch = 16;
    for (std::size_t first = 0; first < kConfigs.size(); first += kBatch) {
        TDeviceModel model;
        TCommandList commands;
        QString script;
        std::string expected;
        std::vector<std::unique_ptr<TLDTimeComparator>> elements;
        // The last batch stops at the end of the list, not at first + kBatch.
        for (std::size_t k = first; k < std::min(first + kBatch, kConfigs.size()); ++k) {
            const Config& c = kConfigs[k];
            auto element = TFlexControl::Make<TLDTimeComparator>();
            element->UseYearProp().SetValue(c.year);
            element->UseMonthProp().SetValue(c.month);
            element->UseDayProp().SetValue(c.day);
            element->UseHourProp().SetValue(c.hour);
            element->UseMinuteProp().SetValue(c.minute);
            element->UseSecondProp().SetValue(c.second);
            element->DaysProp().SetValue(c.days);
            element->SetCompareType(c.ct);
            // The command count before generating, so the offsets below count only this element's
            // commands.
            const std::size_t from = commands.Count();
            // The returned text leaves this comparator's flag on the stack, so the script can
            // print it straight after firing the timer.
            const QString flag = element->GenerateCode(commands, model); // "<f> FLAG? "
            // The fourth word from the end of this element's eighth command is the timer number.
            // In "... 3 TIMER! OnTimer3 ;" the words from the end are ";", "OnTimer3", "TIMER!"
            // and then "3".
            const QString timer =
                commands[from + 7].text.section(QLatin1Char(' '), -4, -4); // "... <t> TIMER! OnTimer<t> ;"
            // Each check sets the clock, fires the timer and prints the flag and then the stack
            // depth. Each check therefore adds exactly two numbers to the output.
            for (const auto& [clock, value] : c.checks) {
                script += QString::fromLatin1(clock.forth) + QStringLiteral(" CLOCK-SET ") + timer +
                          QStringLiteral(" FIRE ") + flag + QStringLiteral(". depth . ");
                // The trailing 0 is the depth the test expects, so a handler that leaves or takes
                // an item shows up here.
                expected += std::string(c.name) + " / " + clock.name + ": " + std::to_string(value) + " 0\n";
            }
            elements.push_back(std::move(element));
        }
        QString program;
        // Definitions come first, one to a line, so the handler words exist before INIT and the
        // script refer to them.
        for (const QString& line : commands.LinesOf({TPartKind::pkDefinition}))
            program += line + QLatin1Char('\r');
        // Every init line goes into one INIT word, which the program then runs once before the
        // script starts.
        program += QStringLiteral(": INIT ") + commands.LinesOf({TPartKind::pkInit}).join(QLatin1Char('\r')) +
                   QStringLiteral(" ;\rINIT\r");
        const GforthRun run = RunGforth(program.toLatin1(), script);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << program.toStdString();
        // Label gforth's answers with the rows they belong to.
        const QStringList answers = run.out.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The answers are rebuilt in the same shape as `expected`, so a failure diffs row by row
        // under each row's name.
        std::string actual;
        std::size_t a = 0;
        for (std::size_t k = first; k < std::min(first + kBatch, kConfigs.size()); ++k)
            for (const auto& check : kConfigs[k].checks) {
                actual += std::string(kConfigs[k].name) + " / " + check.first.name + ": ";
                // When gforth prints fewer numbers than the checks need, the row reads "?" instead
                // of indexing past the list.
                actual += a + 1 < std::size_t(answers.size())
                              ? (answers[a] + " " + answers[a + 1]).toStdString()
                              : "?";
                actual += "\n";
                // Two answers per check: the flag and the depth.
                a += 2;
            }
        EXPECT_EQ(actual, expected) << run.out.toStdString() << run.err.toStdString();
    }
    TLDTimeComparator::SetClock(previous);
}

TEST(TimeComparatorGforth, WrapKeepsTheHandlerBesideTheTimerThatRunsIt)
{
    // Sundays, re-armed every second: cut at 50 characters, the line would
    // part "TIMER!" from "OnTimer1" and the controller would read the next
    // line's first word as the handler.
    struct Case
    {
        int days;
        const char* interval;
    } cases[] = {{1, "1.0"}, {1 | 64, "1.0"}, {1, "12.5"}, {8, "0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " " + c.interval);
        auto element = TFlexControl::Make<TLDTimeComparator>();
        element->DaysProp().SetValue(c.days);
        element->IntervalProp().SetValue(c.interval);
        TDeviceModel model;
        TCommandList commands;
        // A fresh model gives this single comparator timer 1 and flag 1, which the script's "1
        // FIRE 1 FLAG?" and the expected "OnTimer1" rely on.
        element->GenerateCode(commands, model);
        // The program goes through the converter's own line wrapping, so the test checks the lines
        // the controller would actually receive.
        const QString program = TSchemeConverter::WrapLines(
            commands.LinesOf({TPartKind::pkDefinition}).join(QLatin1Char('\r')) +
            QStringLiteral("\r: INIT ") + commands.LinesOf({TPartKind::pkInit}).join(QLatin1Char('\r')) +
            QStringLiteral(" ;\rINIT\r"));
        EXPECT_TRUE(program.contains(QStringLiteral("TIMER! OnTimer1"))) << program.toStdString();
        // Sunday 2024-03-17 and Monday 2024-03-18.
        const GforthRun run = RunGforth(program.toLatin1(), "0 0 12 2024 3 17 CLOCK-SET 1 FIRE 1 FLAG? . "
                                                            "0 0 12 2024 3 18 CLOCK-SET 1 FIRE 1 FLAG? . "
                                                            "1 TIMER-WORD. space depth .");
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The expected output reads in order: the Sunday flag, the Monday flag (always 0), the
        // handler word the timer names, and an empty stack.
        EXPECT_EQ(run.out.toStdString(), std::string(c.days & 1 ? "-1 " : "0 ") + "0 OnTimer1 0 ")
            << run.err.toStdString() << program.toStdString();
    }
}
