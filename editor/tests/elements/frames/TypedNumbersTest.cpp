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

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

namespace {

// What a box kept of a typed text, what it showed and said once left with
// Tab, and where its note stood.
struct Outcome
{
    std::optional<double> kept;
    QString shown;
    QString note;
    NotePlace place;
};

// The note of a number box, a decimal or a whole one.
QString NoteOf(const QWidget& box)
{
    if (const auto* whole = dynamic_cast<const WholeNumberBox*>(&box))
        return whole->Note();
    const auto* decimal = dynamic_cast<const CurrencyEdit*>(&box);
    EXPECT_NE(decimal, nullptr);
    return decimal ? decimal->Note() : QString();
}

std::optional<double> Read(const QString& stored)
{
    return ParseDecimal(stored);
}

Outcome Left(const QWidget& box)
{
    const QString note = NoteOf(box);
    return Outcome{std::nullopt, TextOf(box), note, PlaceOfNote(box, note)};
}

class TypedNumbers : public FrameFixture
{
  protected:
    using Driver = std::function<Outcome(const QString& typed, bool atBottom)>;

    void SetUp() override { FrameFixture::SetUp(); }

    void TearDown() override
    {
        if (TfrmOptions* window = TfrmOptions::OpenOn(page))
            window->FormDeactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The element's options window on a page mid-screen or on the screen's
    // lower edge, as the diagram page opens it; its frame as F.
    template <class F> F* OpenWindow(TLDElement& element, bool atBottom)
    {
        if (TfrmOptions* open = TfrmOptions::OpenOn(page))
            open->FormDeactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        page.setGeometry(screen.left() + 20, atBottom ? screen.bottom() + 1 - 300 : screen.top() + 100, 700,
                         300);
        page.show();
        TfrmOptions* window = TfrmOptions::ShowFor(element, diagram, page);
        EXPECT_NE(window, nullptr);
        auto* frame = window ? dynamic_cast<F*>(window->Frame()) : nullptr;
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    // Closing the options window keeps what the element held once the box
    // was left: a refused text goes with the window.
    void CloseWindow()
    {
        if (TfrmOptions* window = TfrmOptions::OpenOn(page))
            window->FormDeactivate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into a box of the element's options window and leaves it with
    // Tab: what the element holds then (held) and what the box shows and
    // says; the element holds the same once the window is closed.
    template <class F>
    Outcome TypeIntoFrame(TLDElement& element, const QString& typed, bool atBottom,
                          const std::function<QWidget&(F&)>& boxOf, const std::function<double()>& held)
    {
        auto* frame = OpenWindow<F>(element, atBottom);
        if (!frame)
            return Outcome{};
        QWidget& box = boxOf(*frame);
        TypeAndTab(box, typed);
        Outcome outcome = Left(box);
        outcome.kept = held();
        CloseWindow();
        EXPECT_EQ(held(), outcome.kept) << "closing the window";
        return outcome;
    }

    // Every box of the frames and the scaling dialog that takes a decimal
    // number, each holding 1 (the scaling texts 0) before the text is typed.
    std::vector<std::pair<std::string, Driver>> DecimalBoxes()
    {
        std::vector<std::pair<std::string, Driver>> boxes;
        boxes.emplace_back("constant value", [this](const QString& typed, bool atBottom) {
            auto* constant = AddKind<TLDConstant>();
            constant->SetConstantType("float");
            constant->SetValue("1");
            return TypeIntoFrame<TframeConstant>(
                *constant, typed, atBottom, [](TframeConstant& f) -> QWidget& { return *f.edtValue; },
                [constant] { return Read(constant->GetValue()).value_or(-1); });
        });
        boxes.emplace_back("delay", [this](const QString& typed, bool atBottom) {
            auto* timer = AddKind<TLDTimeOnDelay>();
            timer->SetDelay(1);
            return TypeIntoFrame<TframeTimerOptions>(
                *timer, typed, atBottom, [](TframeTimerOptions& f) -> QWidget& { return *f.edtDelay; },
                [timer] { return timer->GetDelay(); });
        });
        const std::pair<const char*, CurrencyEdit * TfrmScaling::*> scalingBoxes[] = {
            {"scaling minimum", &TfrmScaling::edtMin},
            {"scaling maximum", &TfrmScaling::edtMax},
            {"scaling value", &TfrmScaling::edtValue}};
        for (const auto& [name, member] : scalingBoxes)
            boxes.emplace_back(name, [this, member](const QString& typed, bool atBottom) {
                auto* constant = AddKind<TLDConstant>();
                TScaleData& data = constant->GetScaleData();
                TfrmScaling dialog(nullptr, data, folder.filePath("kolvane.ini"));
                dialog.show();
                PlaceWindow(dialog, atBottom);
                CurrencyEdit& box = *(dialog.*member);
                TypeAndTab(box, typed);
                Outcome outcome = Left(box);
                // OK is off while a box refuses its text.
                EXPECT_EQ(dialog.btnOk->isEnabled(), outcome.note.isEmpty());
                QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
                EXPECT_EQ(dialog.result() == QDialog::Accepted, outcome.note.isEmpty());
                const QString stored = member == &TfrmScaling::edtMin   ? data.GetFirstPoint().GetY()
                                       : member == &TfrmScaling::edtMax ? data.GetSecondPoint().GetY()
                                                                        : data.GetValueToScale();
                outcome.kept = Read(stored);
                return outcome;
            });
        return boxes;
    }

    struct WholeBox
    {
        std::string name;
        int minimum;
        int maximum;
        int before;
        Driver drive;
    };

    // Every whole-number box of the frames, the range it takes and the value
    // it holds before the text is typed.
    std::vector<WholeBox> WholeBoxes()
    {
        std::vector<WholeBox> boxes;
        const struct
        {
            const char* name;
            int minimum, maximum;
            QSpinBox* TframeDisplay::*box;
            void (TLDDisplay::*set)(int);
            int (TLDDisplay::*get)() const;
        } places[] = {
            {"display row", 0, 5, &TframeDisplay::edtRow, &TLDDisplay::SetYPos, &TLDDisplay::GetYPos},
            {"display column", 0, 14, &TframeDisplay::edtColumn, &TLDDisplay::SetXPos, &TLDDisplay::GetXPos},
        };
        for (const auto& p : places)
            boxes.push_back({p.name, p.minimum, p.maximum, 1, [this, p](const QString& typed, bool atBottom) {
                                 auto* display = AddKind<TLDDisplay>();
                                 (display->*p.set)(1);
                                 return TypeIntoFrame<TframeDisplay>(
                                     *display, typed, atBottom,
                                     [p](TframeDisplay& f) -> QWidget& { return *(f.*p.box); },
                                     [display, p] { return (display->*p.get)(); });
                             }});
        const struct
        {
            const char* name;
            int minimum, maximum, before;
            TIntProp& (TLDTimeComparator::*prop)() const;
            QSpinBox* TframeTimeComparator::*box;
        } fields[] = {
            {"time comparator year", 2000, 9999, 2010, &TLDTimeComparator::YearProp,
             &TframeTimeComparator::edtYear},
            {"time comparator hour", 0, 23, 1, &TLDTimeComparator::HourProp, &TframeTimeComparator::edtHour},
            {"time comparator minute", 0, 59, 1, &TLDTimeComparator::MinuteProp,
             &TframeTimeComparator::edtMinute},
        };
        for (const auto& f : fields)
            boxes.push_back(
                {f.name, f.minimum, f.maximum, f.before, [this, f](const QString& typed, bool atBottom) {
                     auto* comparator = AddKind<TLDTimeComparator>();
                     (comparator->*f.prop)().SetValue(f.before);
                     return TypeIntoFrame<TframeTimeComparator>(
                         *comparator, typed, atBottom,
                         [f](TframeTimeComparator& frame) -> QWidget& { return *(frame.*f.box); },
                         [comparator, f] { return double((comparator->*f.prop)().Value()); });
                 }});
        return boxes;
    }

    QTemporaryDir folder;
    QWidget page;
};

// A box keeps the number a text means where the desktop writes numbers so;
// what it shows once left is that number, and typing the shown text again
// keeps it again. A text that is no number, or reads two ways, changes
// nothing: it stays in the box, marked, and the note under the box names it
// (both its readings) until the text is mended; closing the options window
// keeps the value held.
TEST_F(TypedNumbers, DecimalBoxesTakeTheDesktopsDecimalSeparatorAndRefuseWhatIsNoNumber)
{
    const std::vector<TypedNumberCase>& cases = DecimalCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TypedNumberCase& c = cases[i];
        LocaleGuard locale(CaseLocale(c));
        for (const auto& [name, drive] : DecimalBoxes()) {
            SCOPED_TRACE(name + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"" +
                         (AtBottom(i) ? " at the screen's edge" : ""));
            const Outcome outcome = drive(c.typed, AtBottom(i));
            if (c.value) {
                EXPECT_EQ(outcome.kept, c.value);
                EXPECT_EQ(ReadTypedDecimal(outcome.shown, DesktopLocale()), c.value)
                    << outcome.shown.toStdString();
                EXPECT_TRUE(outcome.note.isEmpty()) << outcome.note.toStdString();
                EXPECT_FALSE(outcome.place.marked);
                EXPECT_EQ(drive(outcome.shown, false).kept, c.value) << "the shown text typed again";
            } else {
                const double before = name.rfind("scaling", 0) == 0 ? 0.0 : 1.0;
                EXPECT_EQ(outcome.kept, before);
                EXPECT_EQ(outcome.shown, c.typed) << "the refused text stays";
                EXPECT_TRUE(outcome.note.contains(c.typed.trimmed())) << outcome.note.toStdString();
                for (const QString& reading : c.named)
                    EXPECT_TRUE(outcome.note.contains(reading)) << outcome.note.toStdString();
                ExpectNoteUnderTheBox(outcome.place);
            }
        }
    }
}

// A whole number of the box's range is taken; any other text, a number one
// below or above the range too, stays in the box, marked, with the note
// under it naming the range, and the element keeps its value.
TEST_F(TypedNumbers, WholeNumberBoxesRefuseNumbersOutsideTheirRangeDecimalsAndWordsVisibly)
{
    const std::vector<TypedNumberCase>& cases = WholeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TypedNumberCase& c = cases[i];
        LocaleGuard locale(CaseLocale(c));
        for (const WholeBox& box : WholeBoxes()) {
            SCOPED_TRACE(box.name + " in " + c.locale + ": \"" + c.typed.toStdString() + "\"" +
                         (AtBottom(i) ? " at the screen's edge" : ""));
            const bool taken = c.value && *c.value >= box.minimum && *c.value <= box.maximum;
            const Outcome outcome = box.drive(c.typed, AtBottom(i));
            EXPECT_EQ(outcome.kept, taken ? *c.value : box.before);
            EXPECT_EQ(outcome.note.isEmpty(), taken) << outcome.note.toStdString();
            if (taken) {
                EXPECT_EQ(outcome.shown, QString::number(*c.value));
                EXPECT_FALSE(outcome.place.marked);
                continue;
            }
            EXPECT_EQ(outcome.shown, c.typed) << "the refused text stays";
            EXPECT_TRUE(outcome.note.contains(QString::number(box.minimum)) &&
                        outcome.note.contains(QString::number(box.maximum)))
                << "the range: " << outcome.note.toStdString();
            ExpectNoteUnderTheBox(outcome.place);
        }
    }
}

} // namespace
