#include "../../common/TypedNumberCases.h"
#include "FramesTestSupport.h"

#include "CurrencyEdit.h"
#include "NumberFormat.h"
#include "WholeNumberBox.h"
#include "u_LDConstant.h"
#include "u_LDDisplay.h"
#include "u_LDTimeComparator.h"
#include "u_LDTimeDelay.h"
#include "u_frameCells.h"
#include "u_frameConstant.h"
#include "u_frameFunctional.h"
#include "u_frameTimeComparator.h"
#include "u_frmScaling.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

// What a box kept of a typed text, and what it showed and said once left.
struct Outcome
{
    std::optional<double> kept;
    QString shown;
    QString note;
};

QString NoteOf(const QSpinBox& box)
{
    const auto* whole = dynamic_cast<const WholeNumberBox*>(&box);
    EXPECT_NE(whole, nullptr);
    return whole ? whole->Note() : QString();
}

std::optional<double> Read(const QString& stored)
{
    return ParseDecimal(stored);
}

class TypedNumbers : public FrameFixture
{
  protected:
    using Driver = std::function<Outcome(const QString& typed)>;

    // Every box of the frames and the scaling dialog that takes a decimal
    // number, each holding 1 (the scaling texts 0) before the text is typed.
    std::vector<std::pair<std::string, Driver>> DecimalBoxes()
    {
        std::vector<std::pair<std::string, Driver>> boxes;
        boxes.emplace_back("constant value", [this](const QString& typed) {
            auto* constant = AddKind<TLDConstant>();
            constant->SetConstantType("float");
            constant->SetValue("1");
            auto frame = OpenFrame<TframeConstant>(*constant);
            TypeAndLeave(*frame->edtValue, typed);
            return Outcome{Read(constant->GetValue()), frame->edtValue->text(), frame->edtValue->Note()};
        });
        boxes.emplace_back("delay", [this](const QString& typed) {
            auto* timer = AddKind<TLDTimeOnDelay>();
            timer->SetDelay(1);
            auto frame = OpenFrame<TframeTimerOptions>(*timer);
            TypeAndLeave(*frame->edtDelay, typed);
            return Outcome{timer->GetDelay(), frame->edtDelay->text(), frame->edtDelay->Note()};
        });
        const std::pair<const char*, CurrencyEdit * TfrmScaling::*> scalingBoxes[] = {
            {"scaling minimum", &TfrmScaling::edtMin},
            {"scaling maximum", &TfrmScaling::edtMax},
            {"scaling value", &TfrmScaling::edtValue}};
        for (const auto& [name, member] : scalingBoxes)
            boxes.emplace_back(name, [this, member](const QString& typed) {
                auto* constant = AddKind<TLDConstant>();
                TScaleData& data = constant->GetScaleData();
                TfrmScaling dialog(nullptr, data, folder.filePath("kolvane.ini"));
                CurrencyEdit& box = *(dialog.*member);
                TypeAndLeave(box, typed);
                Outcome outcome{std::nullopt, box.text(), box.Note()};
                dialog.btnOkClick();
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
                const QString stored = member == &TfrmScaling::edtMin   ? data.GetFirstPoint().GetY()
                                       : member == &TfrmScaling::edtMax ? data.GetSecondPoint().GetY()
                                                                        : data.GetValueToScale();
                outcome.kept = Read(stored);
                return outcome;
            });
        return boxes;
    }

    // Every whole-number box of the frames, each holding 1 before.
    std::vector<std::pair<std::string, Driver>> WholeBoxes()
    {
        std::vector<std::pair<std::string, Driver>> boxes;
        boxes.emplace_back("display row", [this](const QString& typed) {
            auto* display = AddKind<TLDDisplay>();
            display->SetYPos(1);
            auto frame = OpenFrame<TframeDisplay>(*display);
            TypeAndLeave(*frame->edtRow, typed);
            return Outcome{double(display->GetYPos()), frame->edtRow->text(), NoteOf(*frame->edtRow)};
        });
        boxes.emplace_back("display column", [this](const QString& typed) {
            auto* display = AddKind<TLDDisplay>();
            display->SetXPos(1);
            auto frame = OpenFrame<TframeDisplay>(*display);
            TypeAndLeave(*frame->edtColumn, typed);
            return Outcome{double(display->GetXPos()), frame->edtColumn->text(), NoteOf(*frame->edtColumn)};
        });
        boxes.emplace_back("time comparator minute", [this](const QString& typed) {
            auto* comparator = AddKind<TLDTimeComparator>();
            comparator->MinuteProp().SetValue(1);
            auto frame = OpenFrame<TframeTimeComparator>(*comparator);
            TypeAndLeave(*frame->edtMinute, typed);
            return Outcome{double(comparator->MinuteProp().Value()), frame->edtMinute->text(),
                           NoteOf(*frame->edtMinute)};
        });
        return boxes;
    }

    QTemporaryDir folder;
};

// A box keeps the number a text means where the desktop writes numbers so;
// what it shows once left is that number, and typing the shown text again
// keeps it again. A text that is no number changes nothing, and the box says
// so and shows what it kept.
TEST_F(TypedNumbers, DecimalBoxesTakeTheDesktopsDecimalSeparatorAndRefuseWhatIsNoNumber)
{
    for (const TypedNumberCase& c : DecimalCases()) {
        LocaleGuard locale(CaseLocale(c));
        for (const auto& [name, drive] : DecimalBoxes()) {
            SCOPED_TRACE(name + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"");
            const Outcome outcome = drive(c.typed);
            if (c.value) {
                EXPECT_EQ(outcome.kept, c.value);
                EXPECT_EQ(ReadTypedDecimal(outcome.shown, DesktopLocale()), c.value)
                    << outcome.shown.toStdString();
                EXPECT_TRUE(outcome.note.isEmpty()) << outcome.note.toStdString();
                EXPECT_EQ(drive(outcome.shown).kept, c.value) << "the shown text typed again";
            } else {
                const double before = name.rfind("scaling", 0) == 0 ? 0.0 : 1.0;
                EXPECT_EQ(outcome.kept, before);
                EXPECT_EQ(ReadTypedDecimal(outcome.shown, DesktopLocale()), before)
                    << outcome.shown.toStdString();
                EXPECT_TRUE(outcome.note.contains(c.typed.trimmed())) << outcome.note.toStdString();
            }
        }
    }
}

TEST_F(TypedNumbers, WholeNumberBoxesRefuseDecimalsAndWordsVisibly)
{
    for (const TypedNumberCase& c : WholeCases()) {
        LocaleGuard locale(CaseLocale(c));
        for (const auto& [name, drive] : WholeBoxes()) {
            SCOPED_TRACE(name + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"");
            const Outcome outcome = drive(c.typed);
            const double kept = c.value.value_or(1.0);
            EXPECT_EQ(outcome.kept, kept);
            EXPECT_EQ(outcome.shown, QString::number(kept));
            EXPECT_EQ(outcome.note.isEmpty(), c.value.has_value()) << outcome.note.toStdString();
        }
    }
}

} // namespace
