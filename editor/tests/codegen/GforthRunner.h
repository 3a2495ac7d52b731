#pragma once

// Runs the real gforth over the stub controller vocabulary (controller.fs).
#include <QByteArray>
#include <QString>

struct GforthRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Loads the prelude, then `program` (written as it stands, CR LF included),
// then evaluates `script` and leaves gforth. A missing gforth is a test
// failure.
GforthRun RunGforth(const QByteArray& program, const QString& script);
