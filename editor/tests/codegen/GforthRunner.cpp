/*
 * Runs gforth on a program given as bytes. The bytes are written unchanged to a temporary file,
 * and gforth loads the controller prelude, then that file, then evaluates the script followed by
 * `bye`. The run waits a bounded time and collects the exit code and both output streams as UTF-8.
 * Any setup failure is reported to GoogleTest, and the returned run then keeps `exitCode` at -1.
 */
#include "GforthRunner.h"
#include "../common/Patience.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

GforthRun RunGforth(const QByteArray& program, const QString& script)
{
    GforthRun run;
    // The lookup searches PATH. An empty result means no gforth can be run.
    const QString gforth = QStandardPaths::findExecutable("gforth");
    if (gforth.isEmpty()) {
        ADD_FAILURE() << "gforth is not installed";
        return run;
    }
    QTemporaryDir dir;
    const QString programFile = dir.filePath("program.fs");
    QFile file(programFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(program) != program.size()) {
        ADD_FAILURE() << "cannot write " << programFile.toStdString();
        return run;
    }
    file.close();

    QProcess process;
    // A null stdin means gforth can never block waiting for terminal input.
    process.setStandardInputFile(QProcess::nullDevice());
    // The trailing `bye` makes gforth exit after the script instead of staying interactive.
    process.start(gforth, {QStringLiteral(KS_SOURCE_DIR "/editor/tests/codegen/controller.fs"), programFile,
                           "-e", script + " bye"});
    // `patience::EventMs` bounds the wait. On a timeout the process is killed and reaped before
    // returning.
    if (!process.waitForFinished(patience::EventMs)) {
        ADD_FAILURE() << "gforth did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash reports -1, so a killed gforth is never read as exit code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
