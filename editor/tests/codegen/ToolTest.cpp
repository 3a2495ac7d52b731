// The test-only converter as the golden and gforth tests use it.
#include "../common/Patience.h"
#include "GforthRunner.h"
#include "GoldenPrograms.h"

#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// The result of one converter run. stdout is kept as raw bytes so that the byte-for-byte checks
// see exactly what the tool wrote, and stderr is decoded as UTF-8 for messages.
struct ToolRun
{
    // Stays -1 when the tool did not finish within the limit or did not exit normally, so a crash
    // or a hang never reads as exit 0 or 1.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts the converter with three arguments: the device list file, the diagram path and the
// encoding name "CP1252". It then waits up to patience::EventMs for the tool to finish.
ToolRun RunTool(const QString& diagram)
{
    QProcess process;
    process.start(
        QStringLiteral(LDCONVERT_PATH),
        {QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml"), diagram, QStringLiteral("CP1252")});
    ToolRun run;
    // On a timeout the test gets a failure and the process is killed and reaped before returning.
    // The returned run keeps exitCode -1 and empty streams, so callers asserting exit 0 stop
    // there.
    if (!process.waitForFinished(patience::EventMs)) {
        ADD_FAILURE() << "ldconvert did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() is only meaningful after a normal exit, so a crash is mapped to -1 instead.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The first two tests share this page: one converts it as is, the other loads it and strips a
// wire.
const QString kStartStop = QStringLiteral(KS_SOURCE_DIR "/editor/examples/start-stop.lds");

} // namespace

// The converter's stdout is compared with CRLF line ends included. In the program, EXEC sets relay
// 1 to (relay 1 OR DI1) AND NOT DI2. For example, with DI1 on and the relay off, that is (0 OR -1)
// AND NOT 0, which gives -1, and the relay holds itself from then on.
TEST(Tool, StartStopLatchIsConvertedByteForByteAndLatchesInGforth)
{
    const ToolRun run = RunTool(kStartStop);
    // ASSERT rather than EXPECT, so a failed run does not go on to compare empty output; stderr is
    // printed to show why.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "FORGET PRG_START\r\nSTOPALL\r\n: PRG_START ;\r\n: INIT  ;\r\n"
                                     ": EXEC     1 RO?  1 DI? OR 2 DI? NOT AND 1 RO!\r\n"
                                     " 0.1 1 TIMER! EXEC ;\r\n .\" INIT EXEC \" BOOT\r\nINIT\r\nEXEC\r\n");
    // Start (DI1) sets the relay, which then holds itself until stop (DI2).
    const GforthRun forth = RunGforth(run.out, "-1 1 DI-SET EXEC 1 RO? . 0 1 DI-SET EXEC 1 RO? . "
                                               "-1 2 DI-SET EXEC 1 RO? . 0 2 DI-SET EXEC 1 RO? . depth .");
    EXPECT_EQ(forth.exitCode, 0) << forth.err.toStdString();
    // endsWith because gforth may print other text before the script's numbers. The dots print -1
    // (DI1 set), -1 (DI1 released, held), 0 (DI2 stop), 0 (stop released, stays off) and the stack
    // depth 0, which shows that EXEC leaves the stack balanced.
    EXPECT_TRUE(forth.out.endsWith("-1 -1 0 0 0 ")) << forth.out.toStdString() << forth.err.toStdString();
}

TEST(Tool, RefusedDiagramGivesTheUsersMessageAndExitOne)
{
    // The start-stop page without its last wire: the hold contact has a
    // free pin.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(kStartStop.toUtf8().constData()));
    // The loop keeps the last connector child in document order, which is the wire whose removal
    // leaves the hold contact's pin free.
    pugi::xml_node last;
    for (pugi::xml_node connector : doc.document_element().children("connector"))
        last = connector;
    doc.document_element().remove_child(last);
    // The temporary directory and the broken copy are deleted when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("broken.lds");
    ASSERT_TRUE(doc.save_file(file.toUtf8().constData()));

    const ToolRun run = RunTool(file);
    // A refused conversion must exit with 1 and write nothing to stdout, so no partial program can
    // be taken for output.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("Some scheme elements are not fully connected. Check scheme."))
        << run.err.toStdString();
}

TEST(Tool, DiagramOfEveryKindIsConvertedByteForByteAndRunsInGforth)
{
    // Analog contacts (AI1, POW), constants, both comparators, both delay
    // timers, both transitions, both counters, relay and marker coils.
    const ToolRun run = RunTool(QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/all-kinds.lds"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The bytes are read as Latin-1, so each byte maps to one character and the text comparison
    // stays byte-exact.
    EXPECT_EQ(QString::fromLatin1(run.out).toStdString(),
              Lines({"FORGET PRG_START",
                     "STOPALL",
                     ": PRG_START ;",
                     ": OnTimer1 1 5 FLAG! ;",
                     ": OnTimer2 0 7 FLAG! ;",
                     ": WORD1 IF 1 VAR? 1 + 1 VAR! THEN ;",
                     ": WORD2 IF  0 1 VAR! THEN ;",
                     ": WORD3 IF 2 VAR? 4 VAR? + 3 VAR? - 2 VAR! THEN ;",
                     ": WORD4 IF  0 2 VAR! THEN ;",
                     ": INIT  0 5 FLAG! 0 6 FLAG!",
                     " 0 7 FLAG! 0 8 FLAG!",
                     "   1 DI? 9 FLAG!",
                     "   1 DI? 10 FLAG!",
                     "  3 DI? 11 FLAG!",
                     "0 2 VAR!",
                     "UTC? 3 VAR! ;",
                     ": EXEC    1 DI? 6 FLAG? NOT AND IF 1.50 1",
                     " TIMER! OnTimer1 1 6 FLAG! THEN",
                     "   1 DI?  NOT 6 FLAG? AND IF 0.0 1 TIMER! STOP 0",
                     " 6 FLAG! 0 5 FLAG! THEN",
                     "   2 DI?  IF 1 7 FLAG! THEN",
                     "   2 DI?  NOT 8 FLAG? AND 7 FLAG? AND IF 2.00 2",
                     " TIMER! OnTimer2 THEN",
                     "   2 DI?  8 FLAG!",
                     "  3 DI? 11 FLAG? NOT AND WORD1",
                     "  4 DI? WORD2",
                     "UTC? 4 VAR!",
                     "  5 DI? WORD3",
                     "  6 DI? WORD4",
                     "4 VAR? 3 VAR!",
                     "    1 AI?    2.50  F> 1 RO!",
                     "    1 DI? 5 FLAG? AND 2 RO!",
                     "    2 DI? 7 FLAG? OR 3 RO!",
                     "    1 DI? 9 FLAG? NOT AND 1 FLAG!",
                     "    1 DI?  NOT 10 FLAG? AND  2 FLAG!",
                     "   1 VAR?    3  >= 4 RO!",
                     "   2 VAR? 60 /    1  >= 3 FLAG!",
                     "     POW?    12.50  F< 4 FLAG!",
                     "   1 DI? 9 FLAG!",
                     "   1 DI? 10 FLAG!",
                     "  3 DI? 11 FLAG!",
                     " 0.1 3 TIMER! EXEC ;",
                     " .\" INIT EXEC \" BOOT",
                     "INIT",
                     "EXEC"})
                  .toStdString());
    // DI1 on: the positive transition pulses marker 1 for one cycle; AI1
    // above 2.50 drives RO1; three edges of DI3 reach the count of RO4.
    const GforthRun forth = RunGforth(run.out, "-1 1 DI-SET CYCLE 1 FLAG? . CYCLE 1 FLAG? . "
                                               "3.00 1 AI-SET CYCLE 1 RO? . "
                                               "-1 3 DI-SET CYCLE 0 3 DI-SET CYCLE -1 3 DI-SET CYCLE 4 RO? . "
                                               "0 3 DI-SET CYCLE -1 3 DI-SET CYCLE 4 RO? . depth .");
    EXPECT_EQ(forth.exitCode, 0) << forth.err.toStdString();
    // The comparison is exact here. The DI1 rise pulses flag 1 for one cycle, giving -1 then 0.
    // AI1 at 3.00 is above 2.50, so RO1 is -1. DI3 goes on, off, on: that is two rising edges,
    // because flag 11 holds the previous DI3, so variable 1 is 2 and "1 VAR? 3 >=" gives 0. One
    // more off-on edge makes it 3, so RO4 is -1. The final depth is 0.
    EXPECT_EQ(forth.out.toStdString(), "-1 0 -1 0 -1 0 ") << forth.err.toStdString();
}

namespace {

const QString kCells = QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/cells.lds");

// The cells page with its device attribute changed, or removed for -1.
QString CellsOnDevice(const QTemporaryDir& dir, int device)
{
    // EXPECT rather than ASSERT, because googletest's ASSERT macros only work in functions
    // returning void, and this one returns the path.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(kCells.toUtf8().constData()));
    if (device < 0)
        doc.document_element().remove_attribute("device");
    else
        doc.document_element().attribute("device") = device;
    // Each call overwrites cells.lds in the given directory, so the cases of a loop reuse one
    // file, one after another.
    const QString file = dir.filePath(QStringLiteral("cells.lds"));
    EXPECT_TRUE(doc.save_file(file.toUtf8().constData()));
    return file;
}

} // namespace

TEST(Tool, CellsAndATimeComparatorConvertExactlyAndRunInGforth)
{
    // DI1 sends an SMS, DI2 shows a text, DI3 calls two numbers, and the
    // time comparator (Monday to Friday at 8 o'clock) drives relay 1.
    const ToolRun run = RunTool(kCells);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "FORGET PRG_START\r\n"
                                     "STOPALL\r\n"
                                     ": PRG_START ;\r\n"
                                     ": WORD1\r\n"
                                     ".\" +380501234567 Tank <full> & pump off \" SMS NOT\r\n"
                                     " IF 3.0 1 TIMER! WORD1 ELSE FALSE 1 FLAG! THEN ;\r\n"
                                     ": WORD2 IF 1 FLAG? NOT IF TRUE 1 FLAG! WORD1 THEN\r\n"
                                     " THEN ;\r\n"
                                     ": WORD3 2 FLAG? IF GREEN\r\n"
                                     ".\" Level \" ELSE GREEN\r\n"
                                     ".\"       \" THEN 2 1 PRINT 1.0 2 TIMER! WORD3 ;\r\n"
                                     ": WORD4 2 FLAG! ;\r\n"
                                     ": WORD5 FALSE 3 FLAG! HOLD ;\r\n"
                                     ": WORD6\r\n"
                                     ".\" alarm.wav \" PLAY WORD5 NOT IF WORD5 THEN ;\r\n"
                                     ": WORD7\r\n"
                                     ".\" 222 \" DIAL WORD6 WORD5 DROP ;\r\n"
                                     ": WORD8\r\n"
                                     ".\" 111 \" DIAL WORD6 WORD7 DROP ;\r\n"
                                     ": WORD9 IF 3 FLAG? NOT IF TRUE 3 FLAG! WORD8 \r\n"
                                     " THEN THEN ;\r\n"
                                     ": OnTimer3 WDAY? 1 =  WDAY? 2 =  OR WDAY? 3 =  OR\r\n"
                                     " WDAY? 4 =  OR WDAY? 5 =  OR TIME? 4 VAR? = ROT\r\n"
                                     " ROT DROP DROP  AND 4 FLAG! 1.0 3 TIMER! OnTimer3\r\n"
                                     " ;\r\n"
                                     ": INIT  FALSE 2 FLAG! WORD3\r\n"
                                     "0 4 FLAG!\r\n"
                                     "0 1 VAR! \r\n"
                                     "0 2 VAR! \r\n"
                                     "0 3 VAR! \r\n"
                                     "8 4 VAR! \r\n"
                                     "0 5 VAR! \r\n"
                                     "0 6 VAR! \r\n"
                                     " OnTimer3 ;\r\n"
                                     ": EXEC    1 DI?  WORD2\r\n"
                                     "   2 DI?  WORD4\r\n"
                                     "   3 DI?  WORD9\r\n"
                                     "   4 FLAG?  1 RO!\r\n"
                                     " 0.1 4 TIMER! EXEC ;\r\n"
                                     " .\" INIT EXEC \" BOOT\r\n"
                                     "INIT\r\n"
                                     "EXEC\r\n");
    // Loaded with an empty stack. An SMS that fails arms its timer with the
    // send word and keeps its flag; sent, it clears the flag. The display
    // shows its colour; the voice chain dials, plays and ends with its flag
    // clear. The comparator follows the clock.
    const GforthRun forth =
        RunGforth(run.out, ".( depth=) depth . "
                           "0 SEND-OK ! -1 1 DI-SET 4 FIRE 1 FLAG? . 1 TIMER-WORD. space 1 TIMER-PERIOD d. "
                           "-1 SEND-OK ! 1 FIRE 1 FLAG? . "
                           "-1 2 DI-SET 4 FIRE 2 FIRE colour @ . "
                           "-1 3 DI-SET 4 FIRE 3 FLAG? . "
                           "0 15 8 2026 12 14 CLOCK-SET 3 FIRE 4 FIRE 1 RO? . "
                           "0 15 8 2026 12 13 CLOCK-SET 3 FIRE 4 FIRE 1 RO? . "
                           "0 0 9 2026 12 14 CLOCK-SET 3 FIRE 4 FIRE 1 RO? . depth .");
    EXPECT_EQ(forth.exitCode, 0) << forth.err.toStdString();
    // The expected output is read in order as follows. The starting depth is 0. With SEND-OK
    // false, a failed SMS leaves flag 1 at -1 and arms timer 1 with WORD1. The period prints 30
    // because Forth reads "3.0" as the double number 30. A successful send then clears flag 1 to
    // 0. The display's colour cell holds 5. The voice chain ends with flag 3 at 0. The first clock
    // setting turns relay 1 on (-1), the next two settings turn it off (0 0), and the final depth
    // is 0.
    EXPECT_EQ(forth.out.toStdString(), "depth=0 -1 WORD1 30 0 5 0 -1 0 0 0 ") << forth.err.toStdString();
}

TEST(Tool, CellsOnADeviceWithoutTheirFeatureAreRefusedByName)
{
    QTemporaryDir dir;
    // Each case pairs a device attribute value with the message the tool must print; -1 means the
    // attribute is removed.
    struct Case
    {
        int device;
        const char* message;
    } cases[] = {
        {2, "The diagram's device lacks the feature these elements need: SMS1, Voice1."}, // the display only
        {1,
         "The diagram's device lacks the feature these elements need: SMS1, Print1, Voice1."}, // no features
        {-1, "The diagram has no device of the device list."},
    };
    for (const Case& c : cases) {
        // Attaches the device number to any failure, so a failing case can be told apart from the
        // others in the loop.
        SCOPED_TRACE(c.device);
        const ToolRun run = RunTool(CellsOnDevice(dir, c.device));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        // contains rather than equality, because the message may come with other stderr text
        // around it.
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
    }
}

// A device the list lacks is told naming the list's file, as the window
// tells it, before the conversion is refused.
TEST(Tool, ADeviceTheListLacksIsToldNamingTheListsFile)
{
    QTemporaryDir dir;
    // Id 77 is not in the device list, so the message names the same list file that RunTool passes
    // as its first argument.
    const ToolRun run = RunTool(CellsOnDevice(dir, 77));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // The expected path is built by literal concatenation with KS_SOURCE_DIR, so it matches the
    // path RunTool gives the tool, wherever the source tree lives.
    EXPECT_TRUE(run.err.contains("The device with id 77 is not in the device list \"" KS_SOURCE_DIR
                                 "/editor/data/device_conf.xml\"."))
        << run.err.toStdString();
}
