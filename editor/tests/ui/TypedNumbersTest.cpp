#include "../common/TypedNumberCases.h"
#include "NumberFormat.h"
#include "ScriptedPrompter.h"
#include "WholeNumberBox.h"
#include "device_conf.h"
#include "u_frmDeviceConfig.h"
#include "u_frmItems.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <pugixml.hpp>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* const DeviceXml = R"(<devices><device id="1"><name>One</name>
  <inputs><digital_inputs><pin number="1" name="DI" code="DI"/><pin number="9" name="DI" code="DI"/></digital_inputs></inputs>
  </device></devices>)";

// What a dialog kept of a typed text after its OK; none when OK was refused.
struct Outcome
{
    std::optional<double> kept;
    QString shown;
    bool refusalSaid = false;
};

class TypedNumbersUi : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(document.load_string(DeviceXml)); }

    pugi::xml_node Pin(int index)
    {
        return document.select_nodes("//digital_inputs/pin")[size_t(index)].node();
    }

    Outcome Period(const QString& typed)
    {
        TfrmItems items(nullptr, DevicesOfDocument(document));
        items.show();
        TypeAndLeave(*items.edtPeriod, typed);
        Outcome outcome{std::nullopt, items.edtPeriod->text(), items.lblPeriodRefused->isVisible()};
        if (items.btnOkClick())
            outcome.kept = ParseDecimal(items.Period());
        return outcome;
    }

    Outcome Count(const QString& typed, bool rows)
    {
        TfrmItems items(nullptr, DevicesOfDocument(document));
        WholeNumberBox& box = rows ? *items.edtRowCount : *items.edtColCount;
        box.setValue(1);
        TypeAndLeave(box, typed);
        Outcome outcome{std::nullopt, box.text(), !box.Note().isEmpty()};
        if (items.btnOkClick())
            outcome.kept = rows ? items.RowCount() : items.ColumnCount();
        return outcome;
    }

    Outcome PinNumber(const QString& typed)
    {
        const IDevicePin pin(Pin(0));
        pin.Set_Number(1);
        TfrmPinEditor editor(nullptr, 3, pin);
        TypeAndLeave(*editor.edtNumber, typed);
        Outcome outcome{std::nullopt, editor.edtNumber->text(), !editor.edtNumber->Note().isEmpty()};
        if (editor.btnOkClick())
            outcome.kept = pin.Get_Number();
        return outcome;
    }

    Outcome Range(const QString& typed, bool from)
    {
        TfrmPinRange range(nullptr);
        range.edtFrom->setValue(1);
        range.edtTo->setValue(50);
        WholeNumberBox& box = from ? *range.edtFrom : *range.edtTo;
        TypeAndLeave(box, typed);
        Outcome outcome{std::nullopt, box.text(), !box.Note().isEmpty()};
        if (range.btnOkClick())
            outcome.kept = from ? range.FromValue() : range.ToValue();
        return outcome;
    }

    pugi::xml_document document;
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
};

TEST_F(TypedNumbersUi, ThePeriodTakesTheDesktopsDecimalSeparatorAndRefusesWhatIsNoNumber)
{
    for (const TypedNumberCase& c : DecimalCases()) {
        SCOPED_TRACE(std::string(c.locale) + ": \"" + c.typed.toStdString() + "\"");
        const DesktopLocaleOverride locale(CaseLocale(c));
        const Outcome outcome = Period(c.typed);
        EXPECT_EQ(outcome.kept, c.value);
        EXPECT_EQ(outcome.refusalSaid, !c.value);
        if (c.value) {
            EXPECT_EQ(ReadTypedDecimal(outcome.shown, DesktopLocale()), c.value)
                << outcome.shown.toStdString();
            EXPECT_EQ(Period(outcome.shown).kept, c.value) << "the shown text typed again";
        } else {
            EXPECT_EQ(outcome.shown, c.typed) << "nothing typed is dropped";
        }
    }
}

TEST_F(TypedNumbersUi, CountsAndPinNumbersRefuseDecimalsAndWordsVisibly)
{
    using Drive = std::function<Outcome(const QString&)>;
    struct Box
    {
        const char* name;
        double before;
        Drive drive;
    };
    const Box boxes[] = {
        {"row count", 1, [this](const QString& t) { return Count(t, true); }},
        {"column count", 1, [this](const QString& t) { return Count(t, false); }},
        {"pin number", 1, [this](const QString& t) { return PinNumber(t); }},
        {"range from", 1, [this](const QString& t) { return Range(t, true); }},
        {"range to", 50, [this](const QString& t) { return Range(t, false); }},
    };
    for (const TypedNumberCase& c : WholeCases()) {
        const DesktopLocaleOverride locale(CaseLocale(c));
        for (const auto& [name, before, drive] : boxes) {
            SCOPED_TRACE(std::string(name) + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"");
            const Outcome outcome = drive(c.typed);
            // A refused text shows the value kept once left, and OK goes on
            // with it.
            EXPECT_EQ(outcome.kept, c.value.value_or(before));
            EXPECT_EQ(outcome.shown, QString::number(c.value.value_or(before)));
            EXPECT_EQ(outcome.refusalSaid, !c.value);
        }
    }
}

// A pin number is a whole number from 1 to MaxPinNumber: anything else
// typed is neither cut nor clamped but refused with a message on OK, and the
// dialog stays open with the text as typed.
TEST_F(TypedNumbersUi, PinDialogsRefuseNumbersTheyCannotTakeWithAMessage)
{
    const DesktopLocaleOverride locale(QLocale::c());
    const char* const refused[] = {"-7", "0", "999999999", "12345678901", "10001", "99999"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const IDevicePin pin(Pin(0));
        TfrmPinEditor editor(nullptr, 3, pin);
        SendFocus(*editor.edtNumber, QEvent::FocusIn);
        editor.edtNumber->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(editor.edtNumber, typed);
        EXPECT_EQ(editor.edtNumber->text(), typed) << "nothing typed is cut";
        prompter.Clear();
        EXPECT_FALSE(editor.btnOkClick());
        EXPECT_EQ(
            prompter.Texts(),
            QStringList{
                QStringLiteral("\"%1\" is not a whole number from 1 to 10000.").arg(QLatin1String(typed))});
        EXPECT_EQ(pin.Get_Number(), 1);

        TfrmPinRange range(nullptr);
        range.edtFrom->setValue(1);
        SendFocus(*range.edtTo, QEvent::FocusIn);
        range.edtTo->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(range.edtTo, typed);
        EXPECT_EQ(range.edtTo->text(), typed);
        prompter.Clear();
        EXPECT_FALSE(range.btnOkClick());
        EXPECT_EQ(prompter.Texts().size(), 1);
        EXPECT_NE(range.result(), QDialog::Accepted);
    }
    // A source input's -1 is shown as it stands and must be replaced.
    pugi::xml_node power = Pin(0);
    power.attribute("number").set_value(-1);
    TfrmPinEditor editor(nullptr, 3, IDevicePin(power));
    EXPECT_EQ(editor.edtNumber->text(), "-1");
    EXPECT_FALSE(editor.btnOkClick());
    EXPECT_EQ(IDevicePin(power).Get_Number(), -1);
}

} // namespace
