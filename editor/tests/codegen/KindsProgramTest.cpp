// Golden programs of the analog contact, constant, delay timers, transitions,
// counters and comparators, and cycle simulations of them in gforth.
#include "GoldenPrograms.h"

#include "u_LDAnalogContact.h"
#include "u_LDComparator.h"
#include "u_LDConstant.h"
#include "u_LDPulseCounter.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"
#include "u_LDTransition.h"

namespace {

// Places an element of type T at the given cell and names it from Latin-1 text. Wiring is left to
// the caller, so the element is linked to nothing yet.
template <class T> T* Named(SchemeBuilder& s, const char* symbol, int column, int row, const char* name)
{
    T* element = s.Place<T>(column, row, symbol);
    element->SetName(QString::fromLatin1(name));
    return element;
}

// Places an analog contact, sets its pin type and number, and links it to the left rail at once,
// so callers only wire its output, pin 1. A type the diagram's device lacks makes Convert refuse
// the whole scheme, as the last test shows.
TLDAnalogContact* Analog(SchemeBuilder& s, const char* type, int number, int column, int row)
{
    auto* contact = s.Place<TLDAnalogContact>(column, row, SchemeBuilder::AnalogContact);
    contact->SetContactType(QString::fromLatin1(type));
    contact->SetNumber(number);
    s.FromLeft(contact);
    return contact;
}

// The value stays text and the constant is fed from the left rail. With type float, "2.5" comes
// out in the program as 2.50.
TLDConstant* Constant(SchemeBuilder& s, const char* type, const char* value, int column, int row,
                      const char* name)
{
    auto* constant = Named<TLDConstant>(s, SchemeBuilder::Constant, column, row, name);
    constant->SetConstantType(QString::fromLatin1(type));
    constant->SetValue(QString::fromLatin1(value));
    s.FromLeft(constant);
    return constant;
}

// A comparator fed by `a` and `b` (output pin 1 unless told) driving coil RO`relay`.
template <class T>
T* Compare(SchemeBuilder& s, const char* symbol, const char* condition, TLDElement* a, int aPin,
           TLDElement* b, int column, int row, const char* name, int relay)
{
    auto* comparator = Named<T>(s, symbol, column, row, name);
    comparator->SetCompareType(QString::fromLatin1(condition));
    // Pin 0 takes the first operand, pin 1 the second, and the result leaves on pin 2. b is read
    // from its pin 1, while a's pin is a parameter because a counter yields its value on pin 2.
    s.Wire(a, aPin, comparator, 0);
    s.Wire(b, 1, comparator, 1);
    // The coil takes the next column on the same row, and ToRight closes the rung on the right
    // rail.
    auto* coil = s.Coil("RO", relay, column + 1, row);
    s.Wire(comparator, 2, coil, 0);
    s.ToRight(coil);
    return comparator;
}

// DI`input` -> element -> RO`relay`, on one row.
template <class T>
T* Between(SchemeBuilder& s, const char* symbol, int input, int relay, int row, const char* name)
{
    // Columns 0, 1 and 2 are fixed, so two rungs built here in one scheme must differ in row.
    auto* contact = s.Make("DI", input, 0, row);
    auto* element = Named<T>(s, symbol, 1, row, name);
    auto* coil = s.Coil("RO", relay, 2, row);
    s.FromLeft(contact);
    s.Wire(contact, element);
    s.Wire(element, coil);
    s.ToRight(coil);
    return element;
}

// DI1 counts (or runs), DI2 resets; the counter's output is compared with
// an integer constant and drives RO1.
template <class T>
T* CounterRung(SchemeBuilder& s, const char* symbol, const char* condition, const char* limit)
{
    auto* count = s.Make("DI", 1, 0, 0);
    auto* reset = s.Make("DI", 2, 0, 1);
    auto* counter = Named<T>(s, symbol, 1, 0, "CNT1");
    s.FromLeft(count);
    s.FromLeft(reset);
    // Counter pin 0 is the counting or running input and pin 1 the reset. The value leaves on pin
    // 2, the pin Compare is told to read. The constant sits on row 2, while the comparator and
    // coil take columns 2 and 3 of row 0.
    s.Wire(count, 1, counter, 0);
    s.Wire(reset, 1, counter, 1);
    auto* constant = Constant(s, "integer", limit, 1, 2, "C1");
    Compare<TLDDigitalComparator>(s, SchemeBuilder::DigitalComparator, condition, counter, 2, constant, 2, 0,
                                  "CMP1", 1);
    return counter;
}

void AnalogComparisons(SchemeBuilder& s)
{
    // AI1 > 2.50 drives RO1; POW < BAT drives RO2.
    auto* level = Analog(s, "AI", 1, 0, 0);
    auto* threshold = Constant(s, "float", "2.5", 0, 1, "C1");
    Compare<TLDAnalogComparator>(s, SchemeBuilder::AnalogComparator, ">", level, 1, threshold, 1, 0, "CMP1",
                                 1);
    // POW and BAT take no number, so -1 is passed; the golden text reads them as POW? and BAT?
    // with no index, unlike 1 AI?.
    auto* pow = Analog(s, "POW", -1, 0, 2);
    auto* bat = Analog(s, "BAT", -1, 0, 3);
    Compare<TLDAnalogComparator>(s, SchemeBuilder::AnalogComparator, "<", pow, 1, bat, 1, 2, "CMP2", 2);
}

void DelayTimers(SchemeBuilder& s)
{
    // Delays are in seconds: 1.5 reaches the program as 1.50 1 TIMER!, and the simulation reads
    // the period back as 150.
    Between<TLDTimeOnDelay>(s, SchemeBuilder::TimeOnDelay, 1, 1, 0, "TON1")->SetDelay(1.5f);
    Between<TLDTimeOffDelay>(s, SchemeBuilder::TimeOffDelay, 2, 2, 1, "TOF1")->SetDelay(2.0f);
}

void Transitions(SchemeBuilder& s)
{
    // Both rungs read DI1, so one input gives RO1 its rising edge and RO2 its falling edge. The
    // golden text keeps the last input state in flags 1 and 2, stored in INIT and again at the end
    // of each EXEC.
    Between<TLDPositiveTransition>(s, SchemeBuilder::PositiveTransition, 1, 1, 0, "PT1");
    Between<TLDNegativeTransition>(s, SchemeBuilder::NegativeTransition, 1, 2, 1, "NT1");
}

void PulseCounter(SchemeBuilder& s)
{
    // The program adds one to variable 1 when DI1 is on while flag 1, its last state, is off. It
    // zeroes the variable while DI2 is on and sets RO1 at 2 or more.
    CounterRung<TLDPulseCounter>(s, SchemeBuilder::PulseCounter, ">=", "2");
}

void TimeCounter(SchemeBuilder& s)
{
    // Precision 1 makes the program divide variable 1 by 60 before comparing it with the limit 1.
    // Each EXEC stores UTC? in variable 3 and, while DI1 is on, adds 3 minus 2 to variable 1. It
    // then moves 3 into 2, so time with DI1 off is never added.
    CounterRung<TLDTimeCounter>(s, SchemeBuilder::TimeCounter, ">=", "1")->SetPrecision(1);
}

// Each entry pairs a builder with the exact text Convert must give. Every program opens with
// FORGET PRG_START, STOPALL and an empty PRG_START. It ends by rescheduling EXEC every 0.1 on
// timer 1, or on timer 3 in the delay program where timers 1 and 2 serve the delays. It then hands
// INIT EXEC to BOOT and runs INIT and EXEC once.
const Golden kKindPrograms[] = {
    {"analog comparisons", AnalogComparisons,
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC     1 AI?    2.50  F> 1 RO!",
            "     POW?    BAT?  F< 2 RO!", " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT",
            "EXEC"})},
    {"delay timers", DelayTimers,
     Lines({"FORGET PRG_START",
            "STOPALL",
            ": PRG_START ;",
            ": OnTimer1 1 1 FLAG! ;",
            ": OnTimer2 0 3 FLAG! ;",
            ": INIT  0 1 FLAG! 0 2 FLAG!",
            " 0 3 FLAG! 0 4 FLAG! ;",
            ": EXEC    1 DI? 2 FLAG? NOT AND IF 1.50 1",
            " TIMER! OnTimer1 1 2 FLAG! THEN",
            "   1 DI?  NOT 2 FLAG? AND IF 0.0 1 TIMER! STOP 0",
            " 2 FLAG! 0 1 FLAG! THEN",
            "   2 DI?  IF 1 3 FLAG! THEN",
            "   2 DI?  NOT 4 FLAG? AND 3 FLAG? AND IF 2.00 2",
            " TIMER! OnTimer2 THEN",
            "   2 DI?  4 FLAG!",
            "    1 DI? 1 FLAG? AND 1 RO!",
            "    2 DI? 3 FLAG? OR 2 RO!",
            " 0.1 3 TIMER! EXEC ;",
            " .\" INIT EXEC \" BOOT",
            "INIT",
            "EXEC"})},
    {"transitions", Transitions,
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT    1 DI? 1 FLAG!", "   1 DI? 2 FLAG! ;",
            ": EXEC     1 DI? 1 FLAG? NOT AND 1 RO!", "    1 DI?  NOT 2 FLAG? AND  2 RO!", "   1 DI? 1 FLAG!",
            "   1 DI? 2 FLAG!", " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"pulse counter", PulseCounter,
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": WORD1 IF 1 VAR? 1 + 1 VAR! THEN ;",
            ": WORD2 IF  0 1 VAR! THEN ;", ": INIT   1 DI? 1 FLAG! ;", ": EXEC   1 DI? 1 FLAG? NOT AND WORD1",
            "  2 DI? WORD2", "   1 VAR?    2  >= 1 RO!", "  1 DI? 1 FLAG!", " 0.1 1 TIMER! EXEC ;",
            " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"time counter", TimeCounter,
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;",
            ": WORD1 IF 1 VAR? 3 VAR? + 2 VAR? - 1 VAR! THEN ;", ": WORD2 IF  0 1 VAR! THEN ;",
            ": INIT 0 1 VAR!", "UTC? 2 VAR! ;", ": EXEC UTC? 3 VAR!", "  1 DI? WORD1", "  2 DI? WORD2",
            "3 VAR? 2 VAR!", "   1 VAR? 60 /    1  >= 1 RO!", " 0.1 1 TIMER! EXEC ;",
            " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
};

} // namespace

// Compares each converted program with its golden text character for character.
TEST(KindPrograms, GoldenProgramsByteForByte)
{
    ExpectProgramsByteForByte(kKindPrograms);
}

// Loads each golden program into gforth and expects nothing left on the data stack.
TEST(KindPrograms, GoldenProgramsLoadInGforthAndLeaveTheStackEmpty)
{
    ExpectProgramsRunInGforth(kKindPrograms);
}

TEST(KindPrograms, CyclesInGforthFollowTheKindsRules)
{
    // Each script step runs cycles (CYCLE fails on a value left on the
    // stack) and prints what the step shows.
    struct Simulation
    {
        const char* name;
        void (*build)(SchemeBuilder&);
        std::vector<std::pair<const char*, const char*>> steps;
    };
    // Expected outputs trace the golden texts. In the time counter run, clock starts at 100000 and
    // CLOCK+ advances it. With DI1 on, 30 and 30 more give 30 and 60. 45 with DI1 off add nothing,
    // 15 more give 75, the reset gives 0, and 10 after it give 10.
    const Simulation simulations[] = {
        {"positive transition on RO1, negative on RO2, both from DI1",
         Transitions,
         {
             {"CYCLE 1 RO? . 2 RO? .", "0 0"},
             {"-1 1 DI-SET CYCLE 1 RO? . 2 RO? .", "-1 0"}, // rising edge: one cycle
             {"CYCLE 1 RO? . 2 RO? .", "0 0"},
             {"0 1 DI-SET CYCLE 1 RO? . 2 RO? .", "0 -1"}, // falling edge: one cycle
             {"CYCLE 1 RO? . 2 RO? .", "0 0"},
             {"-1 1 DI-SET INIT CYCLE 1 RO? . 2 RO? .", "0 0"}, // start-up with the input on: no pulse
         }},
        {"on-delay DI1 -> RO1 on timer 1, off-delay DI2 -> RO2 on timer 2",
         DelayTimers,
         {
             {"-1 1 DI-SET CYCLE 1 RO? . 1 TIMER-PERIOD d. 1 TIMER-WORD. space", "0 150 OnTimer1"},
             {"CYCLE 1 RO? .", "0"},         // the delay is not over
             {"1 FIRE CYCLE 1 RO? .", "-1"}, // the delay is over: the output follows
             {"CYCLE 1 RO? .", "-1"},
             {"0 1 DI-SET CYCLE 1 RO? . 1 TIMER-PERIOD d.", "0 0"}, // off at once, timer stopped
             // An input that drops before the delay starts it afresh.
             {"-1 1 DI-SET CYCLE 0 1 DI-SET CYCLE 1 FIRE -1 1 DI-SET CYCLE 1 RO? .", "0"},
             {"-1 2 DI-SET CYCLE 2 RO? .", "-1"},
             {"0 2 DI-SET CYCLE 2 RO? . 2 TIMER-PERIOD d. 2 TIMER-WORD. space", "-1 200 OnTimer2"}, // held
             {"CYCLE 2 RO? .", "-1"},
             {"2 FIRE CYCLE 2 RO? .", "0"}, // released after the delay
         }},
        {"pulse counter in variable 1: DI1 counts, DI2 resets, RO1 at 2 or more",
         PulseCounter,
         {
             {"-1 1 DI-SET CYCLE 1 VAR? . CYCLE 1 VAR? .", "1 1"}, // a held input counts once
             {"0 1 DI-SET CYCLE -1 1 DI-SET CYCLE 1 VAR? . 1 RO? .", "2 -1"},
             {"-1 2 DI-SET CYCLE 1 VAR? . 1 RO? .", "0 0"},
             {"0 1 DI-SET CYCLE -1 1 DI-SET CYCLE 1 VAR? .", "0"}, // an edge with the reset on: 0
             {"0 2 DI-SET 0 1 DI-SET CYCLE -1 1 DI-SET CYCLE 1 VAR? .", "1"},
         }},
        {"time counter in variable 1: DI1 runs, DI2 resets, RO1 from one minute",
         TimeCounter,
         {
             {"100000 clock ! INIT CYCLE 1 VAR? .", "0"},
             {"-1 1 DI-SET 30 CLOCK+ CYCLE 1 VAR? . 1 RO? .", "30 0"},
             {"30 CLOCK+ CYCLE 1 VAR? . 1 RO? .", "60 -1"},
             {"0 1 DI-SET 45 CLOCK+ CYCLE 1 VAR? .", "60"}, // stopped: nothing added
             {"-1 1 DI-SET 15 CLOCK+ CYCLE 1 VAR? .", "75"},
             {"-1 2 DI-SET 5 CLOCK+ CYCLE 1 VAR? . 1 RO? .", "0 0"}, // a reset while running: 0
             {"0 2 DI-SET 10 CLOCK+ CYCLE 1 VAR? .", "10"},
         }},
        {"AI1 above 2.50 on RO1, POW below BAT on RO2",
         AnalogComparisons,
         {
             {"3.00 1 AI-SET CYCLE 1 RO? .", "-1"},
             {"2.50 1 AI-SET CYCLE 1 RO? .", "0"},
             {"11.50 pow-level 2! 12.00 bat-level 2! CYCLE 2 RO? .", "-1"},
             {"13.00 pow-level 2! CYCLE 2 RO? .", "0"},
         }},
    };
    for (const Simulation& simulation : simulations) {
        SCOPED_TRACE(simulation.name);
        SchemeBuilder scheme;
        simulation.build(scheme);
        const QString program = scheme.Convert();
        // Convert gives an empty text when it refuses a scheme, as the last test shows, and an
        // empty program leaves nothing to simulate.
        ASSERT_FALSE(program.isEmpty());
        QString script;
        std::string expected;
        // Each step is followed by .( |), which prints a bar, and its expected text by a blank and
        // a bar to match the blank . prints after a number. Steps showing 0 0 and -1 0 expect 0 0
        // |-1 0 |, and depth=0 closes the line.
        for (const auto& [step, shows] : simulation.steps) {
            script += QString::fromLatin1(step) + QStringLiteral(" .( |) ");
            expected += std::string(shows) + " |";
        }
        // The program text goes in first and the script after it, so the script can use the
        // program's words such as INIT.
        const GforthRun run = RunGforth(program.toLatin1(), script + QStringLiteral(".( depth=) depth ."));
        // gforth's error output is attached to a failing exit code or output.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), expected + "depth=0 ") << run.err.toStdString();
    }
}

TEST(KindPrograms, AnalogContactOnAMarkerIsNoAnalogInputOfTheDevice)
{
    SchemeBuilder scheme;
    // A contact of type M feeds an analog comparator beside an ordinary transition rung. The one
    // bad pin type refuses the whole program, not just its rung.
    auto* marker = Analog(scheme, "M", 1, 0, 0);
    auto* threshold = Constant(scheme, "float", "1", 0, 1, "C1");
    Compare<TLDAnalogComparator>(scheme, SchemeBuilder::AnalogComparator, ">", marker, 1, threshold, 1, 0,
                                 "CMP1", 1);
    Between<TLDPositiveTransition>(scheme, SchemeBuilder::PositiveTransition, 1, 2, 2, "PT1");
    EXPECT_EQ(scheme.Convert(), QString());
    // The refusal is one prompter message, which names the element as AI 1 though its type is M.
    EXPECT_EQ(
        scheme.prompter.Texts(),
        QStringList{"Element AI 1 uses the pin type \"M\", which the diagram's device does not have. The "
                    "program is not generated."});
}
