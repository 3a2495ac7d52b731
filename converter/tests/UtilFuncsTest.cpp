/*
 * Checks the string, path, folder and busy-cursor helpers from UtilFuncs.h against fixed inputs
 * and exact expected results. FormatText, WithReason and FileReason build user messages,
 * FormatDuration and SplitMilliseconds turn milliseconds into clock text, and GetShellFolder is
 * run under a temporary HOME. BeginWait, EndWait and TWaitGuard share one process-wide busy count
 * that BusyCount reports, so the cursor test needs that count to start at zero.
 */
#include "UtilFuncs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sabrelune;

TEST(FormatText, SubstitutesOnlyExpectedPlaceholdersInOrder)
{
    struct Case
    {
        QString pattern;
        std::initializer_list<FormatArg> args;
        QString expected;
    };
    // Each %s or %d takes the next argument in order and %% becomes %. Placeholders left over when
    // the arguments run out stay as written, as in "%s%s%n" giving "x%s%n". Substituted text is
    // not scanned again, so "%d is literal" survives.
    const Case cases[] = {
        {"%s to write to %s", {QString("3 files"), QString("/m")}, "3 files to write to /m"},
        {"%d files", {int64_t{12}}, "12 files"},
        {"%d %%", {int64_t{60}}, "60 %"},
        {"Open file error! Error code: %d", {int64_t{-5}}, "Open file error! Error code: -5"},
        // Texts from language files are never a format: extra or unknown
        // conversions stay as they are.
        {"%s%s%n", {QString("x")}, "x%s%n"},
        {"%x %5d %.2d %", {int64_t{1}}, "%x %5d %.2d %"},
        {"no placeholder", {QString("unused")}, "no placeholder"},
        {"%s", {QString("%d is literal")}, "%d is literal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern.toStdString();
}

TEST(Reasons, FollowTheMessageAfterAnEmptyLineAndNameTheirFile)
{
    // The reason follows a CRLF blank line. FileReason quotes the path and adds ": reason" only
    // when the reason is not empty, and an empty reason leaves the message unchanged.
    EXPECT_EQ(WithReason("Open file error!", FileReason("/a/b.wav", "Permission denied")),
              "Open file error!\r\n\r\n\"/a/b.wav\": Permission denied");
    EXPECT_EQ(WithReason("Open file error!", FileReason("/a/b.wav", "")),
              "Open file error!\r\n\r\n\"/a/b.wav\"");
    EXPECT_EQ(WithReason("Open file error!", ""), "Open file error!");
}

TEST(FormatDuration, HoursMinutesSecondsWithTwoDigitsAtLeast)
{
    struct Case
    {
        int32_t ms;
        const char* text;
    };
    // 3725000 ms is 3600000 + 120000 + 5000, which gives 01:02:05. Hours grow past two digits:
    // 360000000 ms is 100 h, and the int32 maximum is 596 h 31 min 23.647 s, shown as 23 s.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59999, "00:00:59"}, Case{3725000, "01:02:05"},
                          Case{360000000, "100:00:00"}, Case{2147483647, "596:31:23"}})
        EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
    // The leftover 999 ms is dropped, not rounded, so seconds stay 5.
    const TDurationParts p = SplitMilliseconds(3725999);
    EXPECT_EQ(p.hours, 1);
    EXPECT_EQ(p.minutes, 2);
    EXPECT_EQ(p.seconds, 5);
}

TEST(EnsureTrailingBackslash, AddsOneSeparatorWhereMissing)
{
    // The separator added is "/", and an empty path becomes just "/".
    EXPECT_EQ(EnsureTrailingBackslash(""), "/");
    EXPECT_EQ(EnsureTrailingBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(EnsureTrailingBackslash("/a/b/"), "/a/b/");
}

TEST(GetShellFolder, FollowsTheUserFoldersAndFallsBackToHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Environment variables are process-wide, so both are saved before being changed and restored
    // after the checks. EXPECT failures do not return early, so the restore still runs.
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/cfg").toUtf8());
    // "AppData" follows XDG_CONFIG_HOME, "My Music" matches Qt's music location, and an unknown
    // name falls back to HOME.
    EXPECT_EQ(GetShellFolder("AppData"), home.path() + "/cfg");
    EXPECT_EQ(GetShellFolder("My Music"), QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    EXPECT_EQ(GetShellFolder("Unknown"), home.path());
    qputenv("HOME", savedHome);
    // An unset variable reads back empty, so it is unset again rather than set to an empty value.
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST(BusyCursor, NestsAndIgnoresAnExtraEnd)
{
    // Reports the shape of the top override cursor, or ArrowCursor when no override is active.
    auto cursor = [] {
        return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                 : Qt::ArrowCursor;
    };
    // The busy count is shared by the whole process, so the test needs no wait left pending from
    // earlier code.
    ASSERT_EQ(BusyCount(), 0);
    BeginWait();
    BeginWait();
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    // Two begins need two ends: after the first end the wait cursor stays.
    EndWait();
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    EXPECT_EQ(BusyCount(), 1);
    EndWait();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // An end with nothing pending keeps the count at zero and does not pop any cursor.
    EndWait();
    EXPECT_EQ(BusyCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        // The guard begins a wait when built and ends it when it leaves scope.
        TWaitGuard guard;
        EXPECT_EQ(cursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
