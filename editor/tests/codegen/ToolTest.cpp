// The test-only converter as the golden and gforth tests use it.
#include "GforthRunner.h"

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
