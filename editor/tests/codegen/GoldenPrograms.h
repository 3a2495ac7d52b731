#pragma once

// Golden programs: a page built in code and the exact program the converter
// must make of it, CR LF included; each also runs in gforth on the stub
// controller words.
#include "GforthRunner.h"
#include "SchemeBuilder.h"

#include <functional>
#include <initializer_list>
#include <span>

// Each generated line as the controller receives it, CR LF after each.
inline QString Lines(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

struct Golden
{
    const char* name;
    std::function<void(SchemeBuilder&)> build;
    QString program;
    QString period = QStringLiteral("0.1");
};

// Every page converts to its program byte for byte, without a box.
inline void ExpectProgramsByteForByte(std::span<const Golden> goldens)
{
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        SchemeBuilder scheme;
        golden.build(scheme);
        EXPECT_EQ(scheme.Convert(true, golden.period).toStdString(), golden.program.toStdString());
        EXPECT_TRUE(scheme.prompter.Prompts().empty()) << scheme.prompter.Texts().join("|").toStdString();
    }
}

// Every program loads in gforth (which runs INIT and EXEC once), runs one
// more cycle and leaves the stack empty.
inline void ExpectProgramsRunInGforth(std::span<const Golden> goldens)
{
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        SchemeBuilder scheme;
        golden.build(scheme);
        const QString program = scheme.Convert(true, golden.period);
        ASSERT_FALSE(program.isEmpty());
        const GforthRun run = RunGforth(program.toLatin1(), "EXEC .( depth=) depth .");
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("depth=0 ")) << run.out.toStdString() << run.err.toStdString();
    }
}
