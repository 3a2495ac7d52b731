/*
 * Tests the scaling dialog opened over a constant's scale data. It checks which input range is
 * selected from the stored first and second X, and what OK and Cancel write back into the five
 * texts. It also covers the one-time note for a constant without scaling, the warning for a result
 * outside a constant's values, and the position kept in a settings file. Each test sets the texts
 * through SetTexts, opens a dialog with Open, drives its widgets and reads the texts back through
 * Texts.
 */
#include "FramesTestSupport.h"

#include "CurrencyEdit.h"
#include "NumberFormat.h"
#include "u_LDConstant.h"
#include "u_frmScaling.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <memory>

namespace {

class ScalingDialog : public FrameFixture
{
  protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The constant is made only after the base fixture is set up, and every test reaches its
        // scale data through Data().
        constant = MakeFromFixture<TLDConstant>();
    }
    TScaleData& Data() { return constant->GetScaleData(); }
    // The order (first X, first Y, second X, second Y, value) is the order Texts returns, so
    // expected lists compare position by position.
    void SetTexts(const QString& x1, const QString& y1, const QString& x2, const QString& y2,
                  const QString& value)
    {
        Data().GetFirstPoint().SetX(x1);
        Data().GetFirstPoint().SetY(y1);
        Data().GetSecondPoint().SetX(x2);
        Data().GetSecondPoint().SetY(y2);
        Data().SetValueToScale(value);
    }
    QStringList Texts()
    {
        return {Data().GetFirstPoint().GetX(), Data().GetFirstPoint().GetY(), Data().GetSecondPoint().GetX(),
                Data().GetSecondPoint().GetY(), Data().GetValueToScale()};
    }
    // Each call builds a new dialog over the same scale data and the same settings path, so a
    // reopened dialog sees what the previous one wrote and where it stood.
    std::unique_ptr<TfrmScaling> Open() { return std::make_unique<TfrmScaling>(nullptr, Data(), ini()); }
    // The settings file lies in the temporary folder, which QTemporaryDir removes with the
    // fixture, so no test sees another's saved position.
    QString ini() const { return folder.filePath(QStringLiteral("kolvane.ini")); }

    // The C locale makes numbers read and show with a point, as in "0.00" and "12.5".
    LocaleGuard locale{QLocale::c()};
    QTemporaryDir folder;
    std::unique_ptr<TLDConstant> constant;
};

TEST_F(ScalingDialog, OffersTheFourRangesAndSelectsTheOneOfTheFirstAndSecondX)
{
    struct Case
    {
        const char* x1;
        const char* x2;
        const char* selected; // nullptr: the dialog is refused
    };
    // X pairs 0/10, 0/20, 4/20 and 0/5 each select their range. Pairs that match none (0/0, 4/10)
    // and empty texts fall back to the first range, 0-10V. A first X of "4.5" makes Open throw.
    const Case cases[] = {
        {"0", "10", "0-10V"},   {"0", "20", "0-20mA"}, {"4", "20", "4-20mA"},
        {"0", "5", "0-5mA"},    {"0", "0", "0-10V"},   {"4", "10", "0-10V"},
        {"4.5", "20", nullptr}, {"", "", "0-10V"},     {"4", "", "0-10V"},
    };
    for (const Case& c : cases) {
        SetTexts(QString::fromLatin1(c.x1), "0", QString::fromLatin1(c.x2), "0", "0");
        if (!c.selected) {
            EXPECT_THROW(Open(), ConversionError) << c.x1 << " " << c.x2;
            continue;
        }
        auto dialog = Open();
        EXPECT_EQ(Items(*dialog->cbxInputType), QStringList({"0-10V", "0-20mA", "4-20mA", "0-5mA"}));
        EXPECT_EQ(dialog->cbxInputType->currentText(), QString::fromLatin1(c.selected))
            << c.x1 << " " << c.x2;
    }
    // The X pair 0/10 would select 0-10V, yet a Y that is not a number still makes Open throw.
    SetTexts("0", "abc", "10", "0", "0");
    EXPECT_THROW(Open(), ConversionError) << "a Y text that is not a number";
}

TEST_F(ScalingDialog, ANewConstantShowsZeroInEveryEdit)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Scaling");
    EXPECT_GE(dialog->width(), 277);
    EXPECT_EQ(dialog->height(), 188);
    // An untouched fixture constant shows each edit with two decimals of zero.
    for (const CurrencyEdit* edit : {dialog->edtMin, dialog->edtMax, dialog->edtValue})
        EXPECT_EQ(edit->text(), "0.00");
}

TEST_F(ScalingDialog, OkWritesTheFiveTextsAndReopeningSelectsTheRange)
{
    auto dialog = Open();
    // Index 2 is "4-20mA", so OK writes X 4 and 20, the minimum as first Y, the maximum as second
    // Y, and the value: {"4","0","20","100","50"}.
    dialog->cbxInputType->setCurrentIndex(2);
    dialog->edtMin->setValue(0);
    dialog->edtMax->setValue(100);
    dialog->edtValue->setValue(50);
    dialog->btnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Texts(), QStringList({"4", "0", "20", "100", "50"}));
    EXPECT_EQ(Open()->cbxInputType->currentText(), "4-20mA");

    // Minimum equal to maximum is taken as it is.
    dialog = Open();
    // The range stays 4-20mA from the previous OK, and 12.5 is written as "12.5", without trailing
    // zeros.
    dialog->edtMin->setValue(12.5);
    dialog->edtMax->setValue(12.5);
    dialog->btnOkClick();
    EXPECT_EQ(Texts(), QStringList({"4", "12.5", "20", "12.5", "50"}));
}

TEST_F(ScalingDialog, AConstantWithoutScalingStartsFromTheFirstRangeAndSaysSo)
{
    SetTexts("", "", "", "", "");
    auto dialog = Open();
    EXPECT_FALSE(dialog->HadScaling());
    EXPECT_EQ(dialog->cbxInputType->currentText(), "0-10V");
    for (const CurrencyEdit* edit : {dialog->edtMin, dialog->edtMax, dialog->edtValue})
        EXPECT_EQ(edit->text(), "0.00");
    // The note waits for the dialog to be shown, and the show after a hide does not repeat it.
    EXPECT_TRUE(prompter.Prompts().empty()) << "said when it shows";
    dialog->show();
    dialog->hide();
    dialog->show();
    ASSERT_EQ(prompter.Prompts().size(), 1u) << "once";
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Information);
    EXPECT_EQ(prompter.Prompts().front().text,
              "This constant has no scaling yet: the dialog starts from the first input range.");
    dialog->edtMax->setValue(100);
    dialog->edtValue->setValue(50);
    dialog->btnOkClick();
    // OK writes the first range's X pair 0 and 10, with the untouched minimum 0.
    EXPECT_EQ(Texts(), QStringList({"0", "0", "10", "100", "50"}));

    // A constant with scaling opens without a word.
    prompter.Clear();
    auto again = Open();
    EXPECT_TRUE(again->HadScaling());
    again->show();
    EXPECT_TRUE(prompter.Prompts().empty());
}

// The result becomes a constant's value, 0 to 21474836.47: OK says so when
// it lies outside, and Cancel on that word goes back to the dialog.
TEST_F(ScalingDialog, AResultOutsideAConstantsValuesIsSaidBeforeItIsTaken)
{
    struct Case
    {
        double minimum, maximum, value;
        PromptButton answer; // to the warning
        bool warned, accepted;
    };
    // -10 lies below 0, so it is warned of. Ok takes it; Cancel leaves the dialog open with the
    // value text still "0". A reversed range (100 to 0) and an equal one (50 to 50) pass without a
    // warning.
    const Case cases[] = {
        {0, 100, 25, PromptButton::Ok, false, true},      {0, 100, -10, PromptButton::Ok, true, true},
        {0, 100, -10, PromptButton::Cancel, true, false}, {0, 1e-6, 1e6, PromptButton::Ok, true, true},
        {100, 0, 0, PromptButton::Ok, false, true},       {50, 50, 7, PromptButton::Ok, false, true},
    };
    for (const Case& c : cases) {
        SetTexts("0", "0", "10", "0", "0");
        prompter.Clear();
        if (c.warned)
            prompter.QueueAnswer(c.answer);
        auto dialog = Open();
        dialog->edtMin->setValue(c.minimum);
        dialog->edtMax->setValue(c.maximum);
        dialog->edtValue->setValue(c.value);
        dialog->btnOkClick();
        EXPECT_EQ(prompter.Prompts().size(), c.warned ? 1u : 0u) << c.value;
        if (c.warned) {
            EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Warning);
            EXPECT_TRUE(prompter.Prompts().front().text.startsWith("The scaled value "));
        }
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted) << c.value;
        // A taken value is written in FormatGeneral's form; a refused one leaves the "0" set at
        // the top of the loop.
        EXPECT_EQ(Texts()[4], c.accepted ? FormatGeneral(c.value) : QStringLiteral("0")) << c.value;
    }
}

TEST_F(ScalingDialog, CancelWritesNothing)
{
    SetTexts("0", "1", "20", "2", "3");
    auto dialog = Open();
    // The range, the minimum and the value all change, and Cancel still leaves every text as set.
    dialog->cbxInputType->setCurrentIndex(3);
    dialog->edtMin->setValue(7);
    dialog->edtValue->setValue(8);
    dialog->btnCancelClick();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Texts(), QStringList({"0", "1", "20", "2", "3"}));
}

TEST_F(ScalingDialog, KeepsItsPlaceInTheSettingsFile)
{
    auto dialog = Open();
    // The dialog is shown before the move, and the position is kept even though it is closed by
    // Cancel.
    dialog->show();
    dialog->move(130, 90);
    dialog->btnCancelClick();
    auto again = Open();
    EXPECT_EQ(again->pos(), QPoint(130, 90));
}

} // namespace
