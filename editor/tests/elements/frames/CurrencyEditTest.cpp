/*
 * Exercises CurrencyEdit on its own: how it formats a value without focus, how it shows and reads
 * text while focused, and how it holds values to its limits. FocusIn and FocusOut send the focus
 * events by hand, since the edit is never shown. The edit reformats on those events, and on
 * FocusOut it takes the text and emits exited.
 */
#include "FramesTestSupport.h"

#include "CurrencyEdit.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

void FocusIn(CurrencyEdit& edit)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
}

void FocusOut(CurrencyEdit& edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
}

TEST(CurrencyEdit, ShowsThousandsAndTheDisplayDecimalsWithoutTheFocus)
{
    LocaleGuard locale(QLocale::c());
    struct Case
    {
        int minDecimals, maxDecimals;
        double value;
        const char* shown;
    };
    // Without focus, the text shows at least minDecimals and at most maxDecimals. 0.5 pads to
    // 0.50, 0.125 keeps three decimals, 0.1234567 rounds to 0.123457, and 999.999 at two decimals
    // rounds up to 1,000.00. value() still returns the number set.
    const Case cases[] = {{2, 2, 0, "0.00"},
                          {2, 2, 1234.5, "1,234.50"},
                          {2, 2, -1234.5, "-1,234.50"},
                          {2, 2, 999.999, "1,000.00"},
                          {2, 6, 0.5, "0.50"},
                          {2, 6, 0.125, "0.125"},
                          {2, 6, 0.1234567, "0.123457"},
                          {2, 6, 1234567.891, "1,234,567.891"}};
    for (const Case& c : cases) {
        CurrencyEdit edit;
        edit.SetDecimals(c.maxDecimals);
        edit.SetDisplayDecimals(c.minDecimals, c.maxDecimals);
        edit.setValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.value;
        EXPECT_EQ(edit.value(), c.value);
    }
}

TEST(CurrencyEdit, EditsTheNumberAsTheDesktopWritesItAndCommitsItOnLeaving)
{
    LocaleGuard locale(QLocale(QLocale::German));
    CurrencyEdit edit;
    edit.setValue(1234.5);
    EXPECT_EQ(edit.text(), "1.234,50");
    FocusIn(edit);
    EXPECT_EQ(edit.text(), "1234,50") << "the shown digits, without groups";

    // The spies start after focus-in, so only the typed keys are counted.
    QSignalSpy edited(&edit, &CurrencyEdit::valueEdited);
    QSignalSpy exited(&edit, &CurrencyEdit::exited);
    edit.selectAll();
    QTest::keyClicks(&edit, "12,345");
    EXPECT_EQ(edit.text(), "12,345") << "nothing typed is dropped";
    EXPECT_EQ(edit.value(), 12.35) << "the two decimals the box keeps";
    EXPECT_EQ(edited.count(), 6) << "every keystroke";
    EXPECT_TRUE(edit.Note().isEmpty());
    FocusOut(edit);
    EXPECT_EQ(exited.count(), 1);
    // Leaving rounds the shown text to the two decimals the box keeps.
    EXPECT_EQ(edit.text(), "12,35");
    EXPECT_EQ(edit.value(), 12.35);
}

TEST(CurrencyEdit, RefusesATextThatCanNoLongerBecomeANumberAndKeepsItsValue)
{
    LocaleGuard locale(QLocale(QLocale::Polish));
    CurrencyEdit edit;
    edit.setValue(2.5);
    FocusIn(edit);
    edit.selectAll();
    QSignalSpy edited(&edit, &CurrencyEdit::valueEdited);
    QTest::keyClicks(&edit, "1 2");
    EXPECT_TRUE(edit.Note().isEmpty()) << "a group begun may still become a number";
    // The x makes the text impossible to read as a number. The note quotes the text with the kept
    // value in Polish form, Take refuses, and the text stays for the user to mend.
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "1 2x");
    EXPECT_EQ(edit.Note(), QString::fromUtf8("\"1 2x\" is not a number. The box keeps 2,50."));
    EXPECT_FALSE(edit.Take()) << "a dialog's OK";
    EXPECT_EQ(edit.value(), 2.5);
    FocusOut(edit);
    EXPECT_EQ(edit.text(), "1 2x") << "the refused text stays once the box is left";
    EXPECT_EQ(edit.Note(), QString::fromUtf8("\"1 2x\" is not a number. The box keeps 2,50."));
    EXPECT_EQ(edit.value(), 2.5);
    ASSERT_EQ(edited.count(), 4) << "every keystroke";
    // The first key reads as 1, while the x's signal carries the kept value, 2.5.
    EXPECT_EQ(edited.at(0).at(0).toDouble(), 1.0);
    EXPECT_EQ(edited.at(3).at(0).toDouble(), 2.5) << "no number: the value kept";

    // Back in the box, the text is mended and taken.
    FocusIn(edit);
    EXPECT_EQ(edit.text(), "1 2x");
    // After End and two Backspaces, "1 2" is still refused, but "1 " reads as 1. Leaving takes
    // that value and shows it as 1,00.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(edit.Note().isEmpty()) << "\"1 2\" is no number either";
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit.Note().isEmpty());
    FocusOut(edit);
    EXPECT_EQ(edit.value(), 1.0);
    EXPECT_EQ(edit.text(), "1,00");
}

TEST(CurrencyEdit, HoldsValuesToItsLimitsSilently)
{
    LocaleGuard locale(QLocale::c());
    CurrencyEdit edit;
    // With limits 0 and 10, setting -3 gives 0 and typing 12 reads as 10. Clamped maps both -1e300
    // and NaN to the low limit.
    edit.SetLimits(0, 10);
    edit.setValue(-3);
    EXPECT_EQ(edit.value(), 0);
    FocusIn(edit);
    edit.selectAll();
    QTest::keyClicks(&edit, "12");
    EXPECT_EQ(edit.value(), 10) << "read held to the limit while typing";
    FocusOut(edit);
    EXPECT_EQ(edit.text(), "10.00");
    EXPECT_EQ(edit.Clamped(-1e300), 0);
    EXPECT_EQ(edit.Clamped(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
