// Loads Forth programs into the real gforth on top of the stub controller
// vocabulary (controller.fs) and runs them with scripted inputs.
#include "GforthRunner.h"
#include "u_Converter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// A program in the converter's layout: a contact on DI1 drives relay 1, and a
// break contact on DI1 in series with marker 5 (set by INIT) drives relay 2.
const QByteArray kProgram = "FORGET PRG_START\r\n"
                            "STOPALL\r\n"
                            ": PRG_START ;\r\n"
                            ": INIT 1 5 FLAG!\r\n"
                            "0 7 FLAG! ;\r\n"
                            ": EXEC    1 DI? 1 RO!\r\n"
                            " 1 DI? NOT 5 FLAG? AND 2 RO!\r\n"
                            " 0.1 1 TIMER! EXEC ;\r\n"
                            " .\" INIT EXEC \" BOOT\r\n"
                            "INIT\r\n"
                            "EXEC\r\n";

} // namespace

TEST(Gforth, ProgramRunsWithAnEmptyStackAndItsOutputsFollowTheirInput)
{
    // After loading (INIT and EXEC have run once): the stack, both relays,
    // then one cycle each with DI1 on and off, the timer's word and period
    // and the boot line.
    const GforthRun run = RunGforth(kProgram, ".( depth=) depth . 1 RO? . 2 RO? . "
                                              "-1 1 DI-SET 1 FIRE 1 RO? . 2 RO? . "
                                              "0 1 DI-SET 1 FIRE 1 RO? . 2 RO? . "
                                              "1 TIMER-WORD. space 1 TIMER-PERIOD d. BOOT. "
                                              ".(  depth=) depth .");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "depth=0 0 -1 -1 0 0 -1 EXEC 1 [INIT EXEC ] depth=0 ")
        << run.err.toStdString();
}

TEST(Gforth, ProgramFaultsAreCaught)
{
    struct Case
    {
        const char* fault;
        QByteArray exec;
        const char* symptom;
    };
    const Case cases[] = {
        {"a missing AND leaves a value", ": EXEC 1 DI? 2 DI? 1 RO! 0.1 1 TIMER! EXEC ;\r\n", "depth=1"},
        {"an unchosen pin", ": EXEC 1 DI? -1 RO! 0.1 1 TIMER! EXEC ;\r\n", "index out of range"},
        {"an exhausted pool", ": EXEC 1 DI? -1 FLAG! 0.1 1 TIMER! EXEC ;\r\n", "index out of range"},
        {"a timer word that does not exist", ": EXEC 0.1 1 TIMER! OnTimer1 ;\r\n", "TIMER! names no word"},
        {"a word used before its definition", ": EXEC WORD1 0.1 1 TIMER! EXEC ;\r\n", "Undefined word"},
        {"a string left open", ": EXEC .\" abc\r\n0.1 1 TIMER! EXEC ;\r\n", "unterminated string"},
        {"an IF without THEN", ": EXEC 1 DI? IF 0.1 1 TIMER! EXEC ;\r\n", "unstructured"},
    };
    for (const Case& c : cases) {
        const GforthRun run = RunGforth(c.exec + "EXEC\r\n", ".( depth=) depth .");
        EXPECT_TRUE(run.exitCode != 0 || !run.out.contains("depth=0")) << c.fault;
        EXPECT_TRUE((run.out + run.err).contains(c.symptom))
            << c.fault << "\n"
            << run.out.toStdString() << run.err.toStdString();
    }
}

TEST(Gforth, WrappedStringsStayClosed)
{
    // Cut and reopened, the string keeps its text; the controller gets one
    // more blank where it was cut.
    const QString program = TSchemeConverter::WrapLines(
        ": WORD3 .\" The pump is running now and it keeps going on well\" TEXT. ;\rWORD3\r");
    const GforthRun run = RunGforth(program.toLatin1(), ".(  depth=) depth .");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "[The pump is running now and it keeps  going on well] depth=0 ");
}

TEST(Gforth, ControllerWordsHaveTheirStackEffects)
{
    const std::pair<const char*, const char*> table[] = {
        // DATE? ( -- year month day ), WDAY? 0 = Sunday: 2024-02-29 is a Thursday.
        {"0 0 0 2024 2 29 CLOCK-SET DATE? . . . WDAY? .", "29 2 2024 4 "},
        // TIME? ( -- sec min hour ), UTC? in seconds since 1970.
        {"59 59 23 2000 12 31 CLOCK-SET UTC? . TIME? . . . WDAY? .", "978307199 23 59 59 0 "},
        {"5 4 3 1970 1 1 >UTC .", "11045 "},
        {"7 3 FLAG! 3 FLAG? . 0 3 FLAG! 3 FLAG? NOT .", "-1 -1 "},
        {"1 4 VAR! 4 VAR? 1 + 4 VAR! 4 VAR? .", "2 "},
        {"2.50 1 AI-SET 1 AI? 0.50 F> . 1 AI? 0.50 F< . 1 AI? 2.50 F= .", "-1 0 -1 "},
        // A stopped timer does not run its word.
        {": W 1 2 FLAG! ; 1.5 2 TIMER! W 0.0 2 TIMER! STOP 2 FIRE 2 FLAG? .", "0 "},
        {": W 1 2 FLAG! ; 1.5 2 TIMER! W 2 FIRE 2 FLAG? . 2 TIMER-PERIOD d.", "-1 15 "},
        {"1.5 3 TIMER! STOP STOPALL 3 TIMER-PERIOD d.", "0 "},
        {": W .\" 123 Alarm \" SMS ; W . TEXT.", "-1 []"},
        {"0 SEND-OK ! .\" 111 \" DIAL . .\" msg \" PLAY . HOLD", "0 0 "},
        {"RED .\" Hi \" 4 1 PRINT TEXT.", "[]"},
    };
    for (const auto& [script, expected] : table) {
        const GforthRun run = RunGforth("", QString::fromLatin1(script) + " .( depth=) depth .");
        EXPECT_EQ(run.exitCode, 0) << script << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), std::string(expected) + "depth=0 ") << script;
    }
}

TEST(Gforth, TimerKeepsTheWordItRunsAcrossTheWrap)
{
    // The 50-character cut falls right after the first "TIMER!"; the
    // controller reads the word it runs from the same line only.
    const QString program =
        TSchemeConverter::WrapLines(": OnTimer1 1 3 FLAG! ;\r: EXEC 1 DI? 2 RO! 1 DI? 3 RO! 1.50 1 TIMER! "
                                    "OnTimer1 0.1 2 TIMER! EXEC ;\rEXEC\r");
    const GforthRun run =
        RunGforth(program.toLatin1(), "1 TIMER-WORD. space 2 TIMER-WORD. .(  depth=) depth .");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "OnTimer1 EXEC depth=0 ") << program.toStdString();
}
