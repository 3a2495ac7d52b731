// The test-only converter as the golden and gforth tests use it.
#include "GforthRunner.h"
#include "GoldenPrograms.h"

#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

ToolRun RunTool(const QString& diagram)
{
    QProcess process;
    process.start(QStringLiteral(LDCONVERT_PATH),
                  {QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml"), diagram, QStringLiteral("CP1252")});
    ToolRun run;
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "ldconvert did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kStartStop = QStringLiteral(KS_SOURCE_DIR "/editor/examples/start-stop.lds");

} // namespace

TEST(Tool, StartStopLatchIsConvertedByteForByteAndLatchesInGforth)
{
    const ToolRun run = RunTool(kStartStop);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "FORGET PRG_START\r\nSTOPALL\r\n: PRG_START ;\r\n: INIT  ;\r\n"
                                     ": EXEC     1 RO?  1 DI? OR 2 DI? NOT AND 1 RO!\r\n"
                                     " 0.1 1 TIMER! EXEC ;\r\n .\" INIT EXEC \" BOOT\r\nINIT\r\nEXEC\r\n");
    // Start (DI1) sets the relay, which then holds itself until stop (DI2).
    const GforthRun forth = RunGforth(run.out, "-1 1 DI-SET EXEC 1 RO? . 0 1 DI-SET EXEC 1 RO? . "
                                               "-1 2 DI-SET EXEC 1 RO? . 0 2 DI-SET EXEC 1 RO? . depth .");
    EXPECT_EQ(forth.exitCode, 0) << forth.err.toStdString();
    EXPECT_TRUE(forth.out.endsWith("-1 -1 0 0 0 ")) << forth.out.toStdString() << forth.err.toStdString();
}

TEST(Tool, RefusedDiagramGivesTheUsersMessageAndExitOne)
{
    // The start-stop page without its last wire: the hold contact has a
    // free pin.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(kStartStop.toUtf8().constData()));
    pugi::xml_node last;
    for (pugi::xml_node connector : doc.document_element().children("connector"))
        last = connector;
    doc.document_element().remove_child(last);
    QTemporaryDir dir;
    const QString file = dir.filePath("broken.lds");
    ASSERT_TRUE(doc.save_file(file.toUtf8().constData()));

    const ToolRun run = RunTool(file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("Some scheme elements are not fully connected. Check scheme.")) << run.err.toStdString();
}

TEST(Tool, DiagramOfEveryKindIsConvertedByteForByteAndRunsInGforth)
{
    // Analog contacts (AI1, POW), constants, both comparators, both delay
    // timers, both transitions, both counters, relay and marker coils.
    const ToolRun run = RunTool(QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/fixtures/all-kinds.lds"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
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
    EXPECT_EQ(forth.out.toStdString(), "-1 0 -1 0 -1 0 ") << forth.err.toStdString();
}
