#include "../common/TypedNumberCases.h"
#include "NumberFormat.h"
#include "ScriptedPrompter.h"
#include "WholeNumberBox.h"
#include "device_conf.h"
#include "u_frmDeviceConfig.h"
#include "u_frmItems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <pugixml.hpp>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* const DeviceXml = R"(<devices><device id="1"><name>One</name>
  <inputs><digital_inputs><pin number="1" name="DI" code="DI"/><pin number="9" name="DI" code="DI"/></digital_inputs></inputs>
  </device></devices>)";

// What a dialog kept of a typed text after Enter; none when Enter was
// refused. What its box showed and said once left with Tab, where the note
// stood, and whether OK was on then.
struct Outcome
{
    std::optional<double> kept;
    QString shown;
    QString note;
    NotePlace place;
    bool okOn = false;
};

// Enter where Tab left the focus, when that is another box, and then in the
// box itself: the dialog's default button takes neither while the box
// refuses its text.
bool Enter(QDialog& dialog, QWidget& box)
{
    dialog.setResult(-1);
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != &box && dialog.isAncestorOf(focus) && !qobject_cast<QAbstractButton*>(focus))
        QTest::keyClick(focus, Qt::Key_Return);
    if (dialog.result() == -1 && dialog.isVisible()) {
        box.setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&box, Qt::Key_Return);
    }
    return dialog.result() == QDialog::Accepted;
}

class TypedNumbersUi : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(document.load_string(DeviceXml)); }

    pugi::xml_node Pin(int index)
    {
        return document.select_nodes("//digital_inputs/pin")[size_t(index)].node();
    }

    // Shows the dialog mid-screen or at the screen's lower edge, types into
    // the box, leaves it with Tab and presses Enter: what the box shows and
    // says (note), whether OK is on, and what the dialog gave (kept) once it
    // took Enter.
    static Outcome TypeIntoDialog(QDialog& dialog, QWidget& box, const QString& typed, bool atBottom,
                                  const std::function<QString()>& note, const std::function<double()>& kept)
    {
        dialog.show();
        PlaceWindow(dialog, atBottom);
        TypeAndTab(box, typed);
        const auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
        Outcome outcome{std::nullopt, TextOf(box), note(), PlaceOfNote(box, note()), ok && ok->isEnabled()};
        if (Enter(dialog, box))
            outcome.kept = kept();
        return outcome;
    }

    Outcome Period(const QString& typed, bool atBottom = false)
    {
        TfrmItems items(nullptr, DevicesOfDocument(document));
        return TypeIntoDialog(
            items, *items.edtPeriod, typed, atBottom,
            [&items] {
                return items.lblPeriodRefused->isVisible() ? items.lblPeriodRefused->text() : QString();
            },
            [&items] { return ParseDecimal(items.Period()).value_or(-1); });
    }

    Outcome Count(const QString& typed, bool rows, bool atBottom)
    {
        TfrmItems items(nullptr, DevicesOfDocument(document));
        WholeNumberBox& box = rows ? *items.edtRowCount : *items.edtColCount;
        box.setValue(1);
        return TypeIntoDialog(
            items, box, typed, atBottom, [&box] { return box.Note(); },
            [&] { return rows ? items.RowCount() : items.ColumnCount(); });
    }

    Outcome PinNumber(const QString& typed, bool atBottom)
    {
        const IDevicePin pin(Pin(0));
        pin.Set_Number(1);
        TfrmPinEditor editor(nullptr, 3, pin);
        WholeNumberBox& box = *editor.edtNumber;
        return TypeIntoDialog(
            editor, box, typed, atBottom, [&box] { return box.Note(); }, [&pin] { return pin.Get_Number(); });
    }

    Outcome Range(const QString& typed, bool from, bool atBottom)
    {
        TfrmPinRange range(nullptr);
        range.edtFrom->setValue(1);
        range.edtTo->setValue(MaxPinNumber);
        WholeNumberBox& box = from ? *range.edtFrom : *range.edtTo;
        return TypeIntoDialog(
            range, box, typed, atBottom, [&box] { return box.Note(); },
            [&] { return from ? range.FromValue() : range.ToValue(); });
    }

    pugi::xml_document document;
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
};

// The period follows the desktop's numbers; a text that is no period, or
// reads two ways, stays as typed with its note under the box, OK is off and
// Enter is refused.
TEST_F(TypedNumbersUi, ThePeriodTakesTheDesktopsDecimalSeparatorAndRefusesWhatIsNoNumber)
{
    const std::vector<TypedNumberCase>& cases = DecimalCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TypedNumberCase& c = cases[i];
        SCOPED_TRACE(std::string(c.locale) + ": \"" + c.typed.toStdString() + "\"" +
                     (AtBottom(i) ? " at the screen's edge" : ""));
        const DesktopLocaleOverride locale(CaseLocale(c));
        const Outcome outcome = Period(c.typed, AtBottom(i));
        EXPECT_EQ(outcome.kept, c.value);
        EXPECT_EQ(outcome.okOn, c.value.has_value());
        EXPECT_EQ(outcome.note.isEmpty(), c.value.has_value()) << outcome.note.toStdString();
        if (c.value) {
            EXPECT_EQ(ReadTypedDecimal(outcome.shown, DesktopLocale()), c.value)
                << outcome.shown.toStdString();
            EXPECT_EQ(Period(outcome.shown).kept, c.value) << "the shown text typed again";
        } else {
            EXPECT_EQ(outcome.shown, c.typed) << "nothing typed is dropped";
            for (const QString& reading : c.named)
                EXPECT_TRUE(outcome.note.contains(reading)) << outcome.note.toStdString();
            ExpectNoteUnderTheBox(outcome.place);
        }
    }
}

// Counts and pin numbers take a whole number of their range; any other text,
// one below or above the range too, stays as typed with its note under the
// box naming the range, OK is off, and Enter neither in the box nor in the
// next one passes it.
TEST_F(TypedNumbersUi, CountsAndPinNumbersRefuseNumbersOutsideTheirRangeDecimalsAndWordsVisibly)
{
    using Drive = std::function<Outcome(const QString&, bool)>;
    struct Box
    {
        const char* name;
        int minimum, maximum;
        double before;
        Drive drive;
    };
    const Box boxes[] = {
        {"row count", 1, 100, 1, [this](const QString& t, bool b) { return Count(t, true, b); }},
        {"column count", 1, 100, 1, [this](const QString& t, bool b) { return Count(t, false, b); }},
        {"pin number", 1, MaxPinNumber, 1, [this](const QString& t, bool b) { return PinNumber(t, b); }},
        {"range from", 1, MaxPinNumber, 1, [this](const QString& t, bool b) { return Range(t, true, b); }},
        {"range to", 1, MaxPinNumber, MaxPinNumber,
         [this](const QString& t, bool b) { return Range(t, false, b); }},
    };
    const std::vector<TypedNumberCase>& cases = WholeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TypedNumberCase& c = cases[i];
        const DesktopLocaleOverride locale(CaseLocale(c));
        for (const auto& [name, minimum, maximum, before, drive] : boxes) {
            SCOPED_TRACE(std::string(name) + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"" +
                         (AtBottom(i) ? " at the screen's edge" : ""));
            const bool taken = c.value && *c.value >= minimum && *c.value <= maximum;
            const Outcome outcome = drive(c.typed, AtBottom(i));
            EXPECT_EQ(outcome.okOn, taken);
            EXPECT_EQ(outcome.note.isEmpty(), taken) << outcome.note.toStdString();
            if (taken) {
                EXPECT_EQ(outcome.kept, c.value);
                EXPECT_EQ(outcome.shown, QString::number(*c.value));
                continue;
            }
            EXPECT_EQ(outcome.kept, std::nullopt) << "Enter is refused";
            EXPECT_EQ(outcome.shown, c.typed) << "the refused text stays";
            EXPECT_TRUE(outcome.note.contains(QString::number(minimum)) &&
                        outcome.note.contains(QString::number(maximum)))
                << "the range: " << outcome.note.toStdString();
            ExpectNoteUnderTheBox(outcome.place);
        }
    }
}

// A pin number is a whole number from 1 to MaxPinNumber: anything else
// typed is neither cut nor clamped but refused on OK with the note under the
// box, OK goes off, and the dialog stays open with the text as typed.
TEST_F(TypedNumbersUi, PinDialogsRefuseNumbersTheyCannotTakeUnderTheBox)
{
    const DesktopLocaleOverride locale(QLocale::c());
    const char* const refused[] = {"-7", "0", "999999999", "12345678901", "10001", "99999"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const QString note =
            QStringLiteral("\"%1\" is not a whole number from 1 to 10000.").arg(QLatin1String(typed));
        const IDevicePin pin(Pin(0));
        TfrmPinEditor editor(nullptr, 3, pin);
        editor.edtNumber->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(editor.edtNumber, typed);
        EXPECT_EQ(editor.edtNumber->text(), typed) << "nothing typed is cut";
        prompter.Clear();
        EXPECT_FALSE(editor.btnOkClick());
        EXPECT_EQ(editor.edtNumber->Note(), note);
        EXPECT_FALSE(editor.btnOk->isEnabled());
        EXPECT_EQ(editor.edtNumber->text(), typed);
        EXPECT_EQ(prompter.Texts(), QStringList()) << "the note says it, no box";
        EXPECT_EQ(pin.Get_Number(), 1);

        TfrmPinRange range(nullptr);
        range.edtFrom->setValue(1);
        range.edtTo->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(range.edtTo, typed);
        EXPECT_EQ(range.edtTo->text(), typed);
        EXPECT_FALSE(range.btnOkClick());
        EXPECT_EQ(range.edtTo->Note(), note);
        EXPECT_FALSE(range.btnOk->isEnabled());
        EXPECT_NE(range.result(), QDialog::Accepted);
    }
    // A source input's -1 is shown as it stands and must be replaced.
    pugi::xml_node power = Pin(0);
    power.attribute("number").set_value(-1);
    TfrmPinEditor editor(nullptr, 3, IDevicePin(power));
    EXPECT_EQ(editor.edtNumber->text(), "-1");
    EXPECT_FALSE(editor.btnOkClick());
    EXPECT_EQ(editor.edtNumber->Note(), "\"-1\" is not a whole number from 1 to 10000.");
    EXPECT_EQ(IDevicePin(power).Get_Number(), -1);
    // Typing a number of the range takes the note away and lets OK on.
    editor.edtNumber->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(editor.edtNumber, "4");
    EXPECT_EQ(editor.edtNumber->Note(), "");
    EXPECT_TRUE(editor.btnOk->isEnabled());
    EXPECT_TRUE(editor.btnOkClick());
    EXPECT_EQ(IDevicePin(power).Get_Number(), 4);
}

} // namespace
