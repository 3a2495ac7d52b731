#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Turns a diagram into the Forth program for the controller.
class TSchemeConverter
{
public:
    // Lines of this many characters or more are cut by SplitLine.
    static constexpr qsizetype kLineWidth = 50;

    // Cuts the lines of `text` (ended by CR LF, CR or LF) with SplitLine,
    // drops empty lines and lines that are exactly "0", and ends every line,
    // the last one too, with CR LF.
    static QString WrapLines(const QString& text);

    // Appends the pieces of one line to `out`. A line of kLineWidth
    // characters or more is cut at the last blank within its first
    // kLineWidth characters (hard at kLineWidth when there is no blank after
    // the first character); the rest keeps that blank and is cut again.
    // `open` says whether a ." string is still open at the end of `out`: a
    // piece that starts inside a string closes the previous piece and is
    // reopened with ." in front. `open` carries over from line to line.
    static void SplitLine(const QString& line, QStringList& out, bool& open);

    static qsizetype CountChar(const QString& text, QChar c);
};
