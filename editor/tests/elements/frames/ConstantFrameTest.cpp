/*
 * Drives the constant element's options frame as a user would, then checks what reaches the
 * constant, its pin, the undo history and the generated code. Each test adds a constant to the
 * fixture's canvas, opens its frame through CreateOptionsFrame, and then types into, leaves or
 * chooses in the frame's widgets. Typing sends FocusIn, select-all, Backspace and key clicks, so
 * the edit sees real keystrokes. The value is taken either by a FocusOut or by CommitOnExit. The
 * scaling button runs whatever runner SetScalingDialogRunner holds, so tests install one that
 * fills a real dialog and presses OK, and TearDown clears it after every test.
 */
#include "FramesTestSupport.h"

#include "CurrencyEdit.h"
#include "NumberFormat.h"
#include "TranslationFile.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDComparator.h"
#include "u_LDConnector.h"
#include "u_LDConstant.h"
#include "u_LangManager.h"
#include "u_frameConstant.h"
#include "u_frmScaling.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Adds constant-specific helpers to FrameFixture. The temporary folder gives each scaling dialog a
// settings file that lasts only as long as the test.
class ConstantFrame : public FrameFixture
{
  protected:
    // The runner is static, so one installed by a test would otherwise still answer the scaling
    // button in later tests; an empty runner is put back.
    void TearDown() override { TframeConstant::SetScalingDialogRunner({}); }

    // Sets the type and value text as given, without any check, so tests can start from values the
    // frame would never write, such as type "boolean" or value "abc".
    TLDConstant* AddConstant(const QString& type, const QString& value)
    {
        auto* constant = static_cast<TLDConstant*>(diagram.Add(MakeFromFixture<TLDConstant>()));
        constant->SetConstantType(type);
        constant->SetValue(value);
        return constant;
    }
    // An element of the kind with a shipped symbol, at row 0 of a column.
    template <class T> static std::unique_ptr<T> FromSymbol(const char* symbol, int column)
    {
        pugi::xml_document doc;
        const std::string path = std::string(KS_SOURCE_DIR "/editor/LDLib/") + symbol + ".svg";
        EXPECT_TRUE(doc.load_file(path.c_str())) << path;
        auto element = TFlexControl::Make<T>();
        element->LoadSymbol(doc.document_element());
        // Column 0 lands at left 5000 and column 1 at 105000, so the constant and a comparator sit
        // side by side on row 0.
        element->SetLeft(5000 + column * 100000);
        element->SetTop(0);
        return element;
    }
    std::unique_ptr<TframeConstant> Open(TLDConstant& constant)
    {
        // The dynamic_cast gives null when the element's frame is of another class; the first test
        // asserts the frame is not null.
        return std::unique_ptr<TframeConstant>(
            dynamic_cast<TframeConstant*>(constant.CreateOptionsFrame(Device())));
    }
    // The user types into the value edit and leaves it.
    static void Type(CurrencyEdit& edit, const QString& text)
    {
        // Focus comes first because the edit shows its digits without groups while focused.
        // Select-all and one Backspace then empty it, so the typed text replaces the whole value
        // instead of joining it.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &in);
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, text);
    }
    static void Leave(CurrencyEdit& edit)
    {
        // This hand-sent FocusOut is what makes the edit take and reformat its text; no widget
        // actually loses focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &out);
    }
    // The scaling dialog answered as a user would: a range, the two ends and
    // the value, then OK.
    void AnswerScaling(int range, double minimum, double maximum, double value)
    {
        // [=, this] copies the four answers into the runner, which outlives this call, while
        // folder is reached through this. The dialog is filled through its own widgets and OK
        // handler, so its checks run as for a user, and the runner reports acceptance from the
        // dialog's result.
        TframeConstant::SetScalingDialogRunner([=, this](QWidget* parent, TScaleData& data) {
            TfrmScaling dialog(parent, data, folder.filePath(QStringLiteral("kolvane.ini")));
            dialog.cbxInputType->setCurrentIndex(range);
            dialog.edtMin->setValue(minimum);
            dialog.edtMax->setValue(maximum);
            dialog.edtValue->setValue(value);
            dialog.btnOkClick();
            return dialog.result() == QDialog::Accepted;
        });
    }

    QTemporaryDir folder;
};

TEST_F(ConstantFrame, ShowsTheTypeAndTheValueAndWritesNothingWhenOpened)
{
    // The C locale fixes the separators: commas group thousands and a point marks decimals.
    LocaleGuard locale(QLocale::c());
    struct Case
    {
        const char* type;
        const char* value;
        const char* shownType;
        const char* shownValue;
    };
    // A float 0.5 is padded to two decimals, and an integer shows its typed fraction. "boolean" is
    // shown as integer, and -5 as the lowest value, 0.00. Text that is no number shows 0.00. In
    // every case the last two checks prove that opening wrote nothing back.
    const Case cases[] = {{"float", "0.5", "float", "0.50"},
                          {"integer", "1234567.891", "integer", "1,234,567.891"},
                          {"boolean", "-5", "integer", "0.00"},
                          {"float", "abc", "float", "0.00"}};
    for (const Case& c : cases) {
        TLDConstant* constant = AddConstant(QString::fromLatin1(c.type), QString::fromLatin1(c.value));
        auto frame = Open(*constant);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->cbxType->currentText(), QString::fromLatin1(c.shownType)) << c.type << c.value;
        EXPECT_EQ(frame->edtValue->text(), QString::fromLatin1(c.shownValue)) << c.type << c.value;
        EXPECT_EQ(constant->GetValue(), QString::fromLatin1(c.value));
        EXPECT_EQ(constant->GetConstantType(), QString::fromLatin1(c.type));
    }
}

TEST_F(ConstantFrame, HasItsDesignedPlacesTypesAndHint)
{
    auto frame = Open(*AddConstant("integer", "0"));
    EXPECT_EQ(frame->width(), 607);
    EXPECT_EQ(frame->height(), 33);
    EXPECT_EQ(frame->lblName->geometry(), QRect(352, 8, 63, 17));
    EXPECT_EQ(frame->edtName->geometry(), QRect(421, 6, 121, 21));
    EXPECT_EQ(frame->edtName->text(), frame->Constant().GetName());
    EXPECT_EQ(Items(*frame->cbxType), QStringList({"integer", "float"}));
    // TypeNames mirrors the box entries; the translation test shows it becoming empty when the
    // box's items do not match.
    EXPECT_EQ(frame->TypeNames(), QStringList({"integer", "float"}));
    EXPECT_EQ(frame->btnScaling->toolTip(), "Calculate");
    EXPECT_EQ(frame->btnScaling->statusTip(), "Show calculator window for  getting scaled value");
}

TEST_F(ConstantFrame, ChoosingATypeWritesItsInternalName)
{
    TLDConstant* constant = AddConstant("integer", "0");
    auto frame = Open(*constant);
    Choose(*frame->cbxType, "float");
    EXPECT_EQ(constant->GetConstantType(), "float");
}

// A constant wired into a comparator keeps the type its wire allows: the
// canvas's connection rule decides, and the box names the element at the
// wire's other end.
TEST_F(ConstantFrame, AWireThatForbidsTheOtherTypeKeepsTheTypeAndSaysWhy)
{
    // The box names CMP1 because that is the name given to the comparator below.
    const QString refused =
        "The type cannot be changed: the constant is wired to CMP1, which cannot take a value of "
        "that type. Remove the wire first.";
    const struct
    {
        const char* name;
        const char* comparator; // the symbol wired to; none: no wire
        const char* type;
        const char* chosen;
        const char* after;
        bool box;
    } cases[] = {
        {"integer into a digital comparator, float chosen", "DigitalComparator", "integer", "float",
         "integer", true},
        {"float into an analog comparator, integer chosen", "AnalogComparator", "float", "integer", "float",
         true},
        {"float into a digital comparator, integer chosen", "DigitalComparator", "float", "integer",
         "integer", false},
        {"no wire", nullptr, "integer", "float", "float", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts are cleared for each case, so each case's box check sees only its own prompts.
        prompter.Clear();
        std::vector<TFlexControl*> added;
        auto* constant = static_cast<TLDConstant*>(diagram.Add(FromSymbol<TLDConstant>("Constant", 0)));
        constant->SetConstantType(c.type);
        if (c.comparator) {
            TLDElement* comparator =
                QLatin1String(c.comparator) == QLatin1String("DigitalComparator")
                    ? static_cast<TLDElement*>(diagram.Add(FromSymbol<TLDDigitalComparator>(c.comparator, 1)))
                    : static_cast<TLDElement*>(diagram.Add(FromSymbol<TLDAnalogComparator>(c.comparator, 1)));
            comparator->SetName("CMP1");
            auto* wire = static_cast<TLDConnector*>(diagram.Add(TFlexControl::Make<TLDConnector>()));
            // End 0 sits on the comparator's first link point and end 1 on the constant's second,
            // so the connection rule judges the constant's pin 1, the pin checked below.
            wire->SetEnd(0, comparator, comparator->LinkPointPos(0));
            wire->SetEnd(1, constant, constant->LinkPointPos(1));
            // These are listed in taking order: the wire first, then the elements its ends hold.
            added = {wire, comparator};
        }
        added.push_back(constant);
        auto frame = Open(*constant);
        Choose(*frame->cbxType, c.chosen);
        EXPECT_EQ(constant->GetConstantType(), c.after);
        // Refused and accepted choices alike leave pin 1 matching the type the constant ends with.
        EXPECT_EQ(constant->GetPinValueType(1), TLDConstant::PinValueTypeOf(c.after))
            << "the pin follows the type";
        EXPECT_EQ(frame->cbxType->currentText(), c.after) << "the box shows the type the constant has";
        // Only the two refused cases show a box, and it is a warning. A digital comparator accepts
        // an integer coming from a float constant, and with no wire any type goes.
        EXPECT_EQ(prompter.Texts(), c.box ? QStringList({refused}) : QStringList());
        if (c.box) {
            EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Warning);
        }
        // The frame, which refers to the constant, is destroyed before the canvas gives up the
        // constant.
        frame.reset();
        for (TFlexControl* control : added)
            diagram.Take(control);
    }
}

TEST_F(ConstantFrame, ATypedValueIsStoredWithAPointInEveryLocaleAndShownInTheLocale)
{
    struct Case
    {
        QLocale locale;
        QString shown;
    };
    // In every case the stored text is the C form "1234.5", and only the display follows the
    // locale. German groups with a point and uses a comma for decimals; Ukrainian groups with a
    // no-break space.
    const Case cases[] = {{QLocale::c(), "1,234.50"},
                          {QLocale(QLocale::German), "1.234,50"},
                          {QLocale(QLocale::Ukrainian), QString::fromUtf8("1\u00a0234,50")}};
    for (const Case& c : cases) {
        LocaleGuard locale(c.locale);
        TLDConstant* constant = AddConstant("float", "0");
        auto frame = Open(*constant);
        Type(*frame->edtValue, "1234.5");
        Leave(*frame->edtValue);
        EXPECT_EQ(constant->GetValue(), "1234.5") << c.locale.name().toStdString();
        EXPECT_EQ(frame->edtValue->text(), c.shown) << c.locale.name().toStdString();
    }
}

// Once taken, the value is held and shown as the program gets it: a float
// constant in single precision, an integer one truncated toward zero.
TEST_F(ConstantFrame, LeavingTheFrameCommitsTheValueHeldToItsRangeAndShowsWhatTheProgramGets)
{
    LocaleGuard locale(QLocale::c());
    struct Case
    {
        const char* type;
        const char* typed;
        const char* stored;
        const char* shown;
        const char* code;
    };
    // A negative number is held to the lowest value, 0; an empty text is no
    // number and keeps the value.
    const Case cases[] = {{"float", "12.125", "12.125", "12.125", " 12.125"},
                          {"float", "-5", "0", "0.00", " 0.00"},
                          {"float", "99999999", "21474836", "21,474,836.00", " 21474836.00"},
                          {"float", "21474836.47", "21474836", "21,474,836.00", " 21474836.00"},
                          {"float", "20000000.55", "20000000", "20,000,000.00", " 20000000.00"},
                          {"float", "0.1", "0.100000001490116", "0.10", " 0.10"},
                          {"float", "1234567.891", "1234567.875", "1,234,567.875", " 1234567.875"},
                          {"float", "", "7.00", "7.00", " 7.00"},
                          {"float", "7.0", "7.00", "7.00", " 7.00"},
                          {"integer", "2.75", "2", "2.00", " 2"},
                          {"integer", "0.5", "0", "0.00", " 0"},
                          {"integer", "99999999", "21474836", "21,474,836.00", " 21474836"},
                          {"integer", "20000000.55", "20000000", "20,000,000.00", " 20000000"},
                          {"integer", "7.9", "7.00", "7.00", " 7"}};
    // Single precision spaces values 0.125 apart between 2^20 and 2^21, so 1234567.891 becomes
    // 1234567.875. Between 2^24 and 2^25 the step is 2, so 20000000.55 becomes 20000000. 99999999
    // is first held to the range's top, 21,474,836.47 as the scaling warning states, and then
    // becomes 21474836. 0.1 has no exact float and is stored with fifteen significant digits. When
    // the result equals the value held, as "", 7.0, or 7.9 truncated to 7, the stored "7.00" is
    // left as it was.
    for (const Case& c : cases) {
        const std::string where = std::string(c.type) + " " + c.typed;
        TLDConstant* constant = AddConstant(QString::fromLatin1(c.type), "7.00");
        auto frame = Open(*constant);
        Type(*frame->edtValue, QString::fromLatin1(c.typed));
        // CommitOnExit comes first and Leave after, showing that both routes store the same text
        // and that leaving after a commit changes nothing more.
        frame->CommitOnExit();
        EXPECT_EQ(constant->GetValue(), QString::fromLatin1(c.stored)) << where;
        Leave(*frame->edtValue);
        EXPECT_EQ(frame->edtValue->text(), QString::fromLatin1(c.shown)) << where;
        EXPECT_EQ(constant->GetValue(), QString::fromLatin1(c.stored)) << where;
        TCommandList commands;
        TDeviceModel model;
        // The code has a leading space; a float keeps at least two decimals and an integer none,
        // as in " 12.125" and " 2".
        EXPECT_EQ(constant->GenerateCode(commands, model), QString::fromLatin1(c.code)) << where;
    }
}

TEST_F(ConstantFrame, ChoosingFloatTakesTheValueAsTheProgramWillGetIt)
{
    LocaleGuard locale(QLocale::c());
    // An integer constant may hold a fraction, shown as typed. Choosing float rounds 21474836.47
    // to the single-precision 21474836. Choosing integer again then takes that shown figure
    // instead of the original text.
    TLDConstant* constant = AddConstant("integer", "21474836.47");
    auto frame = Open(*constant);
    EXPECT_EQ(frame->edtValue->text(), "21,474,836.47");
    Choose(*frame->cbxType, "float");
    EXPECT_EQ(frame->edtValue->text(), "21,474,836.00");
    EXPECT_EQ(ParseSingle(constant->GetValue()), 21474836.0f) << "the value reads as the figure shown";
    Choose(*frame->cbxType, "integer");
    EXPECT_EQ(frame->edtValue->text(), "21,474,836.00");
    EXPECT_EQ(constant->GetValue(), "21474836") << "the figure shown was taken";
}

TEST_F(ConstantFrame, LeavingAnUntouchedFrameMakesNoUndoStep)
{
    const std::pair<const char*, const char*> constants[] = {
        {"float", "0.50"}, {"float", "0.1"}, {"integer", "2.00"}};
    for (const auto& [type, value] : constants) {
        TLDConstant* constant = AddConstant(QString::fromLatin1(type), value);
        diagram.History().Clear();
        auto frame = Open(*constant);
        frame->CommitOnExit();
        EXPECT_EQ(constant->GetValue(), value);
        EXPECT_EQ(diagram.History().ActionCount(), 0) << value;
    }
}

TEST_F(ConstantFrame, ScalingSetsTheValueHeldToTheSameRangeAsOneUndoStep)
{
    LocaleGuard locale(QLocale::c());
    struct Case
    {
        int range;
        double minimum, maximum, value;
        const char* stored;
        const char* shown;
        const char* warning; // "" for none
    };
    // Range 0 from 0 to 100 gives 2.5 for 25 and, for 1, the single-precision form of 0.1. The
    // last case scales -10 to -1.00, below the lowest value, so the constant takes 0 and a warning
    // states the range.
    const Case cases[] = {
        {0, 0, 100, 25, "2.5", "2.50", ""},
        {0, 0, 100, 1, "0.100000001490116", "0.10", ""},
        {2, 0, 100, 50, "12", "12.00", ""},
        {0, 0, 100, -10, "0", "0.00",
         "The scaled value -1.00 lies outside the values a constant holds (0.00 to 21,474,836.47): the "
         "constant "
         "takes 0.00."},
    };
    for (const Case& c : cases) {
        TLDConstant* constant = AddConstant("float", "7");
        diagram.History().Clear();
        prompter.Clear();
        auto frame = Open(*constant);
        AnswerScaling(c.range, c.minimum, c.maximum, c.value);
        frame->btnScaling->click();
        EXPECT_EQ(constant->GetValue(), QString::fromLatin1(c.stored)) << c.value;
        EXPECT_EQ(frame->edtValue->text(), QString::fromLatin1(c.shown)) << c.value;
        EXPECT_EQ(prompter.Texts().join(u'|'), QString::fromLatin1(c.warning)) << c.value;
        // Value and scale data change as one step, so a single Undo restores both the value 7 and
        // the scale data's value to scale.
        ASSERT_EQ(diagram.History().ActionCount(), 1);
        diagram.History().Undo();
        EXPECT_EQ(constant->GetValue(), "7");
        EXPECT_EQ(constant->GetScaleData().GetValueToScale(), "0");
    }
}

TEST_F(ConstantFrame, ScalingThatCannotOpenShowsWhyAndChangesNothing)
{
    LocaleGuard locale(QLocale::c());
    TLDConstant* constant = AddConstant("float", "3");
    // An X of "x1" is no number, so the frame does not open the dialog. The runner's body never
    // runs, one error box shows, and the value keeps 3, shown as 3.00.
    constant->GetScaleData().GetFirstPoint().SetX(QStringLiteral("x1"));
    auto frame = Open(*constant);
    bool cancelled = false;
    TframeConstant::SetScalingDialogRunner([&](QWidget* parent, TScaleData& data) {
        TfrmScaling dialog(parent, data, folder.filePath(QStringLiteral("kolvane.ini")));
        cancelled = true;
        return false;
    });
    frame->btnScaling->click();
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Error);
    EXPECT_TRUE(prompter.Prompts().front().text.contains("is not a valid"))
        << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(constant->GetValue(), "3");
    EXPECT_EQ(frame->edtValue->text(), "3.00");
}

TEST_F(ConstantFrame, ATranslationWithAnotherItemCountIsReportedAndNoTypeIsChosen)
{
    QTemporaryDir programFolder;
    TlangManager language(programFolder.path());
    TranslationFile translations;
    // The translation gives cbxType three items where the frame has two, which the frame reports.
    // Afterwards TypeNames is empty, nothing is selected, and a choice writes nothing, so the
    // constant stays float.
    translations.Parse("TframeConstant\tcbxType.Items\t1\tinteger\\nfloat\\nboolean\n");
    language.langDispatcher->SetTranslations(translations);

    TLDConstant* constant = AddConstant("float", "0");
    auto frame = Open(*constant);
    EXPECT_EQ(prompter.Texts(), QStringList({"Wrong items count in combobox for Constant!"}));
    EXPECT_TRUE(frame->TypeNames().isEmpty());
    EXPECT_EQ(frame->cbxType->currentIndex(), -1);
    Choose(*frame->cbxType, "integer");
    EXPECT_EQ(constant->GetConstantType(), "float");
}

TEST_F(ConstantFrame, TheOptionsWindowStaysWhileTheScalingDialogRunsAndClosesAfterIt)
{
    QWidget page;
    page.setGeometry(40, 40, 700, 300);
    page.show();
    TLDConstant* constant = AddConstant("float", "0");
    // QPointer becomes null once the window is deleted, which the final check allows for.
    QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*constant, diagram, page);
    ASSERT_TRUE(window);
    TframeConstant::SetScalingDialogRunner([&](QWidget* parent, TScaleData& data) {
        TfrmScaling dialog(parent, data, folder.filePath(QStringLiteral("kolvane.ini")));
        // The program loses the focus while the dialog is open.
        AppActivity::Instance().SetActive(false);
        // Deactivation while the dialog runs must not close the window; the value check below
        // relies on the frame still living to write the scaled value.
        window->FormDeactivate();
        EXPECT_FALSE(window->Closing());
        dialog.edtMax->setValue(100);
        dialog.edtValue->setValue(25);
        dialog.btnOkClick();
        return true;
    });
    auto* frame = static_cast<TframeConstant*>(window->Frame());
    frame->btnScaling->click();
    EXPECT_EQ(constant->GetValue(), "2.5") << "written by a frame that still lives";
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Closing());
    // With the program still inactive after the dialog, processing events lets the window close or
    // be deleted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(!window || window->Closing()) << "the program is still elsewhere: the window goes";
    // Runs pending deleteLater calls so a deleted window is destroyed before the test's page and
    // canvas.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
