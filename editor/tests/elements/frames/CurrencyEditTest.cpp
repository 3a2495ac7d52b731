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

TEST(CurrencyEdit, EditsThePlainNumberAndCommitsItOnLeaving)
{
    LocaleGuard locale(QLocale(QLocale::German));
    CurrencyEdit edit;
    edit.setValue(1234.5);
    EXPECT_EQ(edit.text(), "1.234,50");
    FocusIn(edit);
    EXPECT_EQ(edit.text(), "1234.5");

    QSignalSpy edited(&edit, &CurrencyEdit::valueEdited);
    QSignalSpy exited(&edit, &CurrencyEdit::exited);
    edit.selectAll();
    QTest::keyClicks(&edit, "12,3x.456");
    EXPECT_EQ(edit.text(), "123.45") << "a point only, and two decimals";
    EXPECT_EQ(edit.value(), 123.45);
    EXPECT_EQ(edited.count(), 6) << "every keystroke that changes the text";
    FocusOut(edit);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(edit.text(), "123,45");
    EXPECT_EQ(edit.value(), 123.45);
}

TEST(CurrencyEdit, HoldsValuesToItsLimitsSilently)
{
    LocaleGuard locale(QLocale::c());
    CurrencyEdit edit;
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
