/*
 * Checks how TSchemeConverter::WrapLines cuts program text into CR LF lines for the controller,
 * and how SplitLine carries an open string from one call to the next. One table of cases gives the
 * rules by example. These are a cut at the last blank within the first 50 characters, hard cuts of
 * 50 where there is none, a string closed and reopened at a cut, TIMER! kept with the word it
 * runs, and empty or lone-0 lines dropped. The remaining tests feed SplitLine two lines in turn,
 * pass a whole program through unchanged and time a million-letter line.
 */
#include "../common/Patience.h"
#include "u_Converter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Joins lines, each ended by CR LF as WrapLines ends them. An empty list gives empty text,
// matching WrapLines on empty input.
QString Lines(std::initializer_list<QString> lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + "\r\n";
    return text;
}

QString Repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

} // namespace

TEST(LineWrap, CutsLinesAndStringsAsTheControllerNeedsThem)
{
    struct Case
    {
        const char* what;
        QString text;
        QString wrapped;
    };
    // Two cases bound the cut. 45 letters, a blank and BBBB make 50 characters and part at the
    // blank, which starts the second line, while 44 letters with the same tail stay whole. A cut
    // inside a string closes it with a quote, and the next piece reopens it with ." and a blank
    // before the original text.
    const Case cases[] = {
        {"49 characters stay whole", Repeat('A', 44) + " BBBB", Lines({Repeat('A', 44) + " BBBB"})},
        {"50 characters are cut at the last blank", Repeat('A', 45) + " BBBB",
         Lines({Repeat('A', 45), " BBBB"})},
        {"the cut is at the last blank within the first 50", "AA BB " + Repeat('C', 40) + " DD EE FF",
         Lines({"AA BB " + Repeat('C', 40) + " DD", " EE FF"})},
        {"no blank: hard cuts every 50", Repeat('A', 120),
         Lines({Repeat('A', 50), Repeat('A', 50), Repeat('A', 20)})},
        {"55 letters, a blank and B", Repeat('A', 55) + " B", Lines({Repeat('A', 50), "AAAAA B"})},
        {"a blank only in first place is no place to cut", " " + Repeat('A', 50),
         Lines({" " + Repeat('A', 49), "A"})},
        {"the empty rest of a hard cut makes no line", Repeat('A', 50), Lines({Repeat('A', 50)})},
        {"a cut string is closed and reopened",
         ": WORD3 .\" The pump is running now and it keeps going on well\" ;",
         Lines({": WORD3 .\" The pump is running now and it keeps \"", ".\"  going on well\" ;"})},
        {"a piece ending with the opening word gives it to the next piece",
         Repeat('X', 46) + " .\" Hello world\" ;", Lines({Repeat('X', 46) + " ", ".\"  Hello world\" ;"})},
        {"an open string carries over to the next line", ".\" abc\rdef \" TYPE",
         Lines({".\" abc \"", ".\" def \" TYPE"})},
        {"a closed string leaves the next line alone", ": WORD1\r.\" 123 Alarm \" SMS\r1 DI?",
         Lines({": WORD1", ".\" 123 Alarm \" SMS", "1 DI?"})},
        {"empty lines and lines of a single 0 go", "A\r0\r\r 0\r00\rB\r", Lines({"A", " 0", "00", "B"})},
        {"CR, LF and CR LF all end lines", "A\r\nB\nC\rD", Lines({"A", "B", "C", "D"})},
        {"nothing gives nothing", "", ""},
        {"TIMER! keeps the word it runs: the cut moves to the blank before it",
         Repeat('X', 40) + " 1 TIMER! OnTimer1 THEN",
         Lines({Repeat('X', 40) + " 1", " TIMER! OnTimer1 THEN"})},
        {"blanks after TIMER! still part it from its word", Repeat('X', 39) + " 1 TIMER!  OnTimer1",
         Lines({Repeat('X', 39) + " 1", " TIMER!  OnTimer1"})},
        {"a word merely ending in TIMER! keeps the rule's cut", Repeat('X', 39) + " 1 XTIMER! OnTimer1",
         Lines({Repeat('X', 39) + " 1 XTIMER!", " OnTimer1"})},
        {"TIMER! inside a string is text and keeps the rule's cut",
         ".\" " + Repeat('X', 37) + " 1 TIMER! OnTimer1\"",
         Lines({".\" " + Repeat('X', 37) + " 1 TIMER! \"", ".\"  OnTimer1\""})},
        {"TIMER! at the start of a rest has no blank to move to",
         Repeat('A', 45) + " TIMER! " + Repeat('W', 45) + " B",
         Lines({Repeat('A', 45), " TIMER!", " " + Repeat('W', 45) + " B"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSchemeConverter::WrapLines(c.text), c.wrapped) << c.what;
}

TEST(LineWrap, SplitLineReportsAStringLeftOpen)
{
    // out already holds a line, so SplitLine is seen appending to it. open carries an unclosed
    // string into the next call.
    QStringList out{"first"};
    bool open = false;
    TSchemeConverter::SplitLine(": W .\" " + Repeat('a', 30) + " " + Repeat('b', 30), out, open);
    EXPECT_TRUE(open);
    EXPECT_EQ(out, QStringList({"first", ": W .\" " + Repeat('a', 30) + " \"", ".\"  " + Repeat('b', 30)}));

    // With open set, this line lies inside the string: it is reopened with ." and a blank, and its
    // closing quote clears open. The earlier piece in out[2] gains its closing quote only now.
    TSchemeConverter::SplitLine("end\" ;", out, open);
    EXPECT_FALSE(open);
    EXPECT_EQ(out.last(), ".\" end\" ;");
    EXPECT_EQ(out[2], ".\"  " + Repeat('b', 30) + " \"");
}

TEST(LineWrap, WorkedExampleKeepsItsLines)
{
    // Convert's own line ends are CR, with an empty last line. WrapLines turns them into CR LF,
    // drops the empty line and cuts nothing.
    const QString program = "FORGET PRG_START\rSTOPALL\r: PRG_START ;\r: INIT  ;\r: EXEC    1 DI? 1 RO!\r"
                            " 0.1 1 TIMER! EXEC ;\r .\" INIT EXEC \" BOOT\rINIT\rEXEC\r\r";
    EXPECT_EQ(TSchemeConverter::WrapLines(program),
              Lines({"FORGET PRG_START", "STOPALL", ": PRG_START ;", ": INIT  ;", ": EXEC    1 DI? 1 RO!",
                     " 0.1 1 TIMER! EXEC ;", " .\" INIT EXEC \" BOOT", "INIT", "EXEC"}));
}

TEST(LineWrap, AVeryLongLineIsCutInLinearTime)
{
    // A million letters without a blank: 20,000 hard cuts, each piece copied
    // once. Copying the rest after every cut took over a minute.
    const auto started = patience::ThreadCpuTime();
    const QString wrapped = TSchemeConverter::WrapLines(Repeat('A', 1000000));
    const auto elapsed = patience::ThreadCpuTime() - started;
    QString expected;
    for (int i = 0; i < 20000; ++i)
        expected += Repeat('A', 50) + "\r\n";
    EXPECT_EQ(wrapped, expected);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}
