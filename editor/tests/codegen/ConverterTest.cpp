/*
 * Builds ladder schemes with SchemeBuilder and checks the program the converter makes from each
 * one. Each kGolden entry has a name, a builder lambda and the exact expected lines, with an
 * optional fourth value. Two tests run the whole table through shared helpers: one compares the
 * text exactly, and one loads each program into Gforth. The last test extends the first scheme and
 * runs it with its inputs set.
 */
#include "GoldenPrograms.h"
#include "TestKinds.h"

#include "u_FlexHistory.h"

namespace {

const Golden kGolden[] = {
    {"worked example",
     [](SchemeBuilder& s) {
         // One contact wired from the left rail to a coil at the right rail gives one read and one
         // write in the EXEC body.
         auto* contact = s.Make("DI", 1, 0, 0);
         auto* coil = s.Coil("RO", 1, 1, 0);
         s.FromLeft(contact);
         s.Wire(contact, coil);
         s.ToRight(coil);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    1 DI? 1 RO!",
            " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"no outputs", [](SchemeBuilder&) {},
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC  0.1 1 TIMER! EXEC ;",
            " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"marker initial values",
     [](SchemeBuilder& s) {
         // The markers are set as 7 and then 5, yet INIT writes 5 first, as "1 5 FLAG!" and then
         // "0 7 FLAG!".
         s.Model().SetBool(7, false);
         s.Model().SetBool(5, true);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT 1 5 FLAG!", "0 7 FLAG! ;",
            ": EXEC  0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"rungs by rail row",
     [](SchemeBuilder& s) {
         // The lower rung, with last argument 2, is built first, yet its lines come after the rung
         // with last argument 0. The entry's fourth value, "0.25", is the one that appears in its
         // timer line, where the other entries show 0.1.
         auto* lower = s.Coil("RO", 3, 1, 2);
         auto* upper = s.Coil("RO", 1, 1, 0);
         auto* a = s.Make("DI", 3, 0, 2);
         auto* b = s.Make("DI", 1, 0, 0);
         s.FromLeft(a);
         s.Wire(a, lower);
         s.ToRight(lower);
         s.FromLeft(b);
         s.Wire(b, upper);
         s.ToRight(upper);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    1 DI? 1 RO!",
            "   3 DI? 3 RO!", " 0.25 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"}),
     "0.25"},
    {"marker coil keeps its flag out of allocation",
     [](SchemeBuilder& s) {
         // The marker coil M1 writes flag 1, so the TestFlagUser rung gets flag 2.
         auto* contact = s.Make("DI", 1, 0, 0);
         auto* marker = s.Coil("M", 1, 1, 0);
         auto* user = s.Place<TestFlagUser>(0, 1);
         auto* coil = s.Coil("RO", 2, 1, 1);
         s.FromLeft(contact);
         s.Wire(contact, marker);
         s.ToRight(marker);
         s.FromLeft(user);
         s.Wire(user, coil);
         s.ToRight(coil);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    1 DI? 1 FLAG!",
            "  1  2 FLAG! 2 FLAG? 2 RO!", " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"series and parallel contacts",
     [](SchemeBuilder& s) {
         // a and b in series are joined by AND. c and d both feed the parallel coil and are joined
         // by OR. Marker contact M3 reads flag 3.
         auto* a = s.Make("DI", 1, 0, 0);
         auto* b = s.Make("DI", 2, 1, 0);
         auto* series = s.Coil("RO", 1, 2, 0);
         s.FromLeft(a);
         s.Wire(a, b);
         s.Wire(b, series);
         s.ToRight(series);
         auto* c = s.Make("M", 3, 0, 1);
         auto* d = s.Make("DI", 4, 0, 2);
         auto* parallel = s.Coil("RO", 2, 2, 1);
         s.FromLeft(c);
         s.FromLeft(d);
         s.Wire(c, parallel);
         s.Wire(d, parallel);
         s.ToRight(parallel);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC     1 DI? 2 DI? AND 1 RO!",
            "   4 DI?  3 FLAG? OR 2 RO!", " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"break contacts",
     [](SchemeBuilder& s) {
         // Each break contact puts NOT after its read, and the series of the two is still joined
         // by AND.
         auto* a = s.Break("DI", 1, 0, 0);
         auto* b = s.Break("M", 2, 1, 0);
         auto* coil = s.Coil("RO", 1, 2, 0);
         s.FromLeft(a);
         s.Wire(a, b);
         s.Wire(b, coil);
         s.ToRight(coil);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;",
            ": EXEC     1 DI? NOT 2 FLAG? NOT AND 1 RO!", " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT",
            "INIT", "EXEC"})},
    {"two coils on one output",
     [](SchemeBuilder& s) {
         // Both rungs drive RO1, so they merge into one line: the second rung's read comes first,
         // the two are joined by OR, and there is a single write.
         auto* a = s.Make("DI", 1, 0, 0);
         auto* first = s.Coil("RO", 1, 1, 0);
         auto* b = s.Make("DI", 2, 0, 1);
         auto* second = s.Coil("RO", 1, 1, 1);
         s.FromLeft(a);
         s.Wire(a, first);
         s.ToRight(first);
         s.FromLeft(b);
         s.Wire(b, second);
         s.ToRight(second);
     },
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    2 DI?  1 DI? OR 1 RO!",
            " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
    {"lines of a two-input element in every section",
     [](SchemeBuilder& s) {
         auto* a = s.Make("DI", 1, 0, 0);
         auto* b = s.Make("DI", 2, 0, 1);
         auto* two = s.Place<TestTwoInputs>(1, 0, SchemeBuilder::ThreePins);
         auto* coil = s.Coil("RO", 1, 2, 0);
         s.FromLeft(a);
         s.FromLeft(b);
         // The first two pins of the three-pin element take the two contacts, and its third pin,
         // LinkPointPos(2), feeds the coil.
         s.Wire(a, SchemeBuilder::Out(a), two, two->LinkPointPos(0));
         s.Wire(b, SchemeBuilder::Out(b), two, two->LinkPointPos(1));
         s.Wire(two, two->LinkPointPos(2), coil, SchemeBuilder::In(coil));
         s.ToRight(coil);
         auto* c = s.Make("DI", 3, 0, 2);
         auto* named = s.Place<TestNamedOutput>(2, 2);
         named->SetName("Out1");
         s.FromLeft(c);
         s.Wire(c, named);
         s.ToRight(named);
     },
     // Fixed INIT line unchanged; head, tail and INIT lines completed with
     // the input their tag names; the output's input line left out.
     Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": WORD1 ;", ": INIT 0 1 VAR!",
            "  2 DI? 4 VAR! ;", ": EXEC   2 DI? 2 VAR!", "  2 VAR? 1 RO!", "   3 DI? 5 DO!", "  1 DI? 3 VAR!",
            " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"})},
};

} // namespace

TEST(Converter, GoldenProgramsByteForByte)
{
    // Every entry's generated program must equal its listed lines exactly.
    ExpectProgramsByteForByte(kGolden);
}

TEST(Converter, GoldenProgramsLoadInGforthAndLeaveTheStackEmpty)
{
    // Each program must load in Gforth and leave the stack empty.
    ExpectProgramsRunInGforth(kGolden);
}

TEST(Converter, ContactDrivesItsCoilInGforth)
{
    SchemeBuilder scheme;
    // The first scheme gives DI1 driving RO1, and the rung added here gives a break on DI1 driving
    // RO2.
    kGolden[0].build(scheme); // DI1 -> RO1
    auto* brk = scheme.Break("DI", 1, 0, 1);
    auto* coil = scheme.Coil("RO", 2, 1, 1);
    scheme.FromLeft(brk);
    scheme.Wire(brk, coil);
    scheme.ToRight(coil);
    const QString program = scheme.Convert();
    // The script sets DI1 to -1, runs EXEC and prints RO1 and RO2, then does the same with DI1 at
    // 0, and finally prints the stack depth.
    const GforthRun run = RunGforth(program.toLatin1(), "-1 1 DI-SET EXEC 1 RO? . 2 RO? . "
                                                        "0 1 DI-SET EXEC 1 RO? . 2 RO? . depth .");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // "-1 0 0 -1 0 " means RO1 follows DI1, RO2 is its opposite, and the depth is 0. Only the end
    // of the output is compared.
    EXPECT_TRUE(run.out.endsWith("-1 0 0 -1 0 ")) << run.out.toStdString() << run.err.toStdString();
}
