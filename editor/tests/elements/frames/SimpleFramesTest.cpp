/*
 * Tests the option frames of the relay coil, the comparators, the time comparator, the time
 * counter and the timers. Each test adds an element with AddKind, opens its frame with OpenFrame,
 * drives a widget by key clicks, focus events, Choose or FrameExit, and checks what the widget
 * shows and what the element holds. Coil choices made in one frame become a single undo step,
 * recorded once EndPendingAction has run and the frame is gone. A delay is written on each
 * keystroke; once the edit is left, the delay is shown in the single precision the timer holds.
 */
#include "FramesTestSupport.h"

#include "CurrencyEdit.h"
#include "u_LDComparator.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeComparator.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"
#include "u_frameCoil.h"
#include "u_frameFunctional.h"
#include "u_frameTimeComparator.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

class SimpleFrames : public FrameFixture
{
  protected:
    // The type and number are set straight on the element, so each case starts from a known pin
    // before its frame opens.
    TLDRelayCoil* AddCoil(const QString& type, int number)
    {
        auto* coil = AddKind<TLDRelayCoil>();
        coil->SetOutputType(type);
        coil->SetNumber(number);
        return coil;
    }
};

TEST_F(SimpleFrames, TheCoilListsOutputsThenRelaysThenMarkersAndSelectsOnlyTheCoilsPin)
{
    struct Case
    {
        const char* type;
        int number;
        const char* selected; // "" for none
    };
    // M2, RO3 and DO1 are items of the list. RO with -1, DI 1 (not an output kind in the list) and
    // M9 (past M2) select nothing, and the coil keeps them.
    const Case cases[] = {
        {"M", 2, "M2"}, {"RO", 3, "RO3"}, {"DO", 1, "DO1"}, {"RO", -1, ""}, {"DI", 1, ""}, {"M", 9, ""},
    };
    for (const Case& c : cases) {
        auto* coil = AddCoil(QString::fromLatin1(c.type), c.number);
        auto frame = OpenFrame<TframeCoil>(*coil);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Items(*frame->cbxOutputs), QStringList({"DO1", "RO1", "RO2", "RO3", "M1", "M2"}));
        EXPECT_EQ(frame->cbxOutputs->currentIndex() < 0 ? QString() : frame->cbxOutputs->currentText(),
                  QString::fromLatin1(c.selected))
            << c.type << c.number;
        EXPECT_EQ(coil->GetOutputType(), QString::fromLatin1(c.type)) << "an unmatched pin keeps its values";
        EXPECT_EQ(coil->GetNumber(), c.number);
    }
}

TEST_F(SimpleFrames, TheCoilFrameWithoutADeviceShowsAnEmptyList)
{
    auto* coil = AddCoil(QStringLiteral("RO"), 1);
    // Built directly with an empty XML node rather than through OpenFrame, the frame has no
    // outputs to list.
    TframeCoil frame(nullptr, *coil, pugi::xml_node());
    EXPECT_EQ(frame.cbxOutputs->count(), 0);
    EXPECT_EQ(frame.cbxOutputs->currentIndex(), -1);
}

TEST_F(SimpleFrames, CoilChoicesAreOneUndoStepAndTypedTextWritesNothing)
{
    auto* coil = AddCoil(QStringLiteral("RO"), -1);
    // The history is cleared so that the count below holds only this frame's changes.
    diagram.History().Clear();
    auto frame = OpenFrame<TframeCoil>(*coil);

    // Typed text alone writes nothing; only a chosen item writes.
    QTest::keyClicks(frame->cbxOutputs->lineEdit(), "M1");
    EXPECT_EQ(coil->GetNumber(), -1);
    EXPECT_EQ(coil->GetOutputType(), "RO");

    Choose(*frame->cbxOutputs, "M2");
    EXPECT_EQ(coil->GetNumber(), 2);
    EXPECT_EQ(coil->GetOutputType(), "M");
    Choose(*frame->cbxOutputs, "DO1");
    EXPECT_EQ(coil->GetNumber(), 1);
    EXPECT_EQ(coil->GetOutputType(), "DO");

    // Both choices are already on the coil, but no step is recorded until EndPendingAction and the
    // frame's destruction. That single step then undoes both choices at once, back to RO -1, and
    // redoes both to DO1.
    EXPECT_EQ(diagram.History().ActionCount(), 0);
    frame->EndPendingAction();
    frame.reset();
    ASSERT_EQ(diagram.History().ActionCount(), 1);
    EXPECT_EQ(diagram.History().ActionCaption(0), "Change coil properties.");
    diagram.History().Undo();
    EXPECT_EQ(coil->GetNumber(), -1);
    EXPECT_EQ(coil->GetOutputType(), "RO");
    diagram.History().Redo();
    EXPECT_EQ(coil->GetNumber(), 1);
    EXPECT_EQ(coil->GetOutputType(), "DO");
}

// Typed text that chooses no item of an editable list gives way to what the
// element holds; the text of an item chooses it, however the list is left:
// Enter, the focus moving on, or the frame being left (the options window
// closing on a click elsewhere).
TEST_F(SimpleFrames, EditableListsKeepATypedItemAndShowOnlyWhatTheElementHolds)
{
    enum class List { Coil, AnalogComparator, DigitalComparator, TimeComparator };
    enum class Finish { Enter, Leave, FrameExit };
    struct Case
    {
        List list;
        const char* typed;
        Finish finish;
        const char* shown; // and held
    };
    // "RO9" is no item, so it gives way to the held RO3, while "do1" chooses DO1 despite its case.
    // The analog list has only "<" and ">", so "<>" and "=" give way to ">". The digital list
    // refuses "=>". On the time comparator, "<" with Enter leaves "=", while "<>" is taken.
    const Case cases[] = {
        {List::Coil, "RO9", Finish::Enter, "RO3"},
        {List::Coil, "RO9", Finish::Leave, "RO3"},
        {List::Coil, "RO9", Finish::FrameExit, "RO3"},
        {List::Coil, "M1", Finish::Enter, "M1"},
        {List::Coil, "RO1", Finish::Leave, "RO1"},
        {List::Coil, "M2", Finish::FrameExit, "M2"},
        {List::Coil, "do1", Finish::FrameExit, "DO1"},
        {List::AnalogComparator, "<>", Finish::Enter, ">"},
        {List::AnalogComparator, "=", Finish::Leave, ">"},
        {List::AnalogComparator, "<", Finish::Enter, "<"},
        {List::AnalogComparator, "<", Finish::FrameExit, "<"},
        {List::DigitalComparator, ">=", Finish::FrameExit, ">="},
        {List::DigitalComparator, "<>", Finish::Leave, "<>"},
        {List::DigitalComparator, "=>", Finish::FrameExit, ">"},
        {List::TimeComparator, "<", Finish::Enter, "="},
        {List::TimeComparator, "x", Finish::Leave, "="},
        {List::TimeComparator, "<>", Finish::FrameExit, "<>"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TframeOptions> frame;
        QComboBox* combo = nullptr;
        std::function<QString()> held;
        switch (c.list) {
        case List::Coil: {
            TLDRelayCoil* coil = AddCoil(QStringLiteral("RO"), 3);
            auto opened = OpenFrame<TframeCoil>(*coil);
            combo = opened->cbxOutputs;
            frame = std::move(opened);
            held = [coil] { return coil->GetOutputType() + QString::number(coil->GetNumber()); };
            break;
        }
        case List::AnalogComparator:
        case List::DigitalComparator: {
            // The digital comparator is handled through the analog comparator pointer, since
            // TframeComparator opens both kinds.
            auto* comparator = c.list == List::AnalogComparator
                                   ? AddKind<TLDAnalogComparator>()
                                   : static_cast<TLDAnalogComparator*>(AddKind<TLDDigitalComparator>());
            comparator->SetCompareType(QStringLiteral(">"));
            auto opened = OpenFrame<TframeComparator>(*comparator);
            combo = opened->cbxType;
            frame = std::move(opened);
            held = [comparator] { return comparator->GetCompareType(); };
            break;
        }
        case List::TimeComparator: {
            auto* comparator = AddKind<TLDTimeComparator>();
            comparator->SetCompareType(QStringLiteral("="));
            auto opened = OpenFrame<TframeTimeComparator>(*comparator);
            combo = opened->cbxType;
            frame = std::move(opened);
            held = [comparator] { return comparator->GetCompareType(); };
            break;
        }
        }
        ASSERT_NE(combo, nullptr);
        // The labels are indexed by the Finish value, so their order must follow the enum's.
        const char* const finishes[] = {" Enter", " leave", " frame exit"};
        const std::string where = std::string(c.typed) + finishes[int(c.finish)];
        // Selecting everything first makes the typed text replace the held item rather than add to
        // it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), c.typed);
        switch (c.finish) {
        case Finish::Enter:
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            break;
        case Finish::Leave: {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(combo, &out);
            break;
        }
        case Finish::FrameExit:
            // Leaving the frame writes the element, which is checked here in place of the list's
            // text.
            frame->FrameExit();
            EXPECT_EQ(held(), QString::fromLatin1(c.shown)) << where;
            continue;
        }
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown)) << where;
        EXPECT_EQ(held(), QString::fromLatin1(c.shown)) << where;
    }
}

TEST_F(SimpleFrames, ComparatorsOfferTheirKindsConditionsAndWriteTheChosenOne)
{
    struct Case
    {
        bool analog;
        const char* held;
        QStringList items;
        const char* shown; // "" for none
    };
    // The analog comparator offers only "<" and ">", so a held "=" shows nothing; the digital one
    // offers six. Choosing the last item writes it in both cases.
    const QStringList six = {"<", "=", ">", "<=", "<>", ">="};
    const Case cases[] = {
        {true, ">", {"<", ">"}, ">"},
        {true, "=", {"<", ">"}, ""},
        {false, ">=", six, ">="},
        {false, "<", six, "<"},
    };
    for (const Case& c : cases) {
        TLDAnalogComparator* comparator =
            c.analog ? AddKind<TLDAnalogComparator>()
                     : static_cast<TLDAnalogComparator*>(AddKind<TLDDigitalComparator>());
        comparator->SetCompareType(QString::fromLatin1(c.held));
        auto frame = OpenFrame<TframeComparator>(*comparator);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Items(*frame->cbxType), c.items) << c.held;
        EXPECT_EQ(frame->cbxType->currentIndex() < 0 ? QString() : frame->cbxType->currentText(),
                  QString::fromLatin1(c.shown))
            << c.held;
        EXPECT_EQ(comparator->GetCompareType(), QString::fromLatin1(c.held)) << "opening writes nothing";
        Choose(*frame->cbxType, c.items.back());
        EXPECT_EQ(comparator->GetCompareType(), c.items.back());
    }
}

TEST_F(SimpleFrames, TheTimeCounterShowsItsPrecisionAndWritesTheChosenOne)
{
    struct Case
    {
        int precision;
        const char* shown; // "" for none
    };
    // Precisions 3 to 0 show Day to Second; 7 and -1 select nothing, and the counter keeps them.
    const Case cases[] = {{3, "Day"}, {2, "Hour"}, {1, "Minute"}, {0, "Second"}, {7, ""}, {-1, ""}};
    for (const Case& c : cases) {
        auto* counter = AddKind<TLDTimeCounter>();
        counter->SetPrecision(c.precision);
        auto frame = OpenFrame<TframeTimeCounter>(*counter);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Items(*frame->cbxPrecision), QStringList({"Day", "Hour", "Minute", "Second"}));
        EXPECT_EQ(frame->cbxPrecision->currentIndex() < 0 ? QString() : frame->cbxPrecision->currentText(),
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(counter->GetPrecision(), c.precision);
    }
    auto* counter = AddKind<TLDTimeCounter>();
    counter->SetPrecision(2);
    auto frame = OpenFrame<TframeTimeCounter>(*counter);
    Choose(*frame->cbxPrecision, "Day");
    EXPECT_EQ(counter->GetPrecision(), 3);
    Choose(*frame->cbxPrecision, "Second");
    EXPECT_EQ(counter->GetPrecision(), 0);
}

TEST_F(SimpleFrames, EveryKeystrokeThatChangesTheDelayWritesIt)
{
    for (const bool onDelay : {true, false}) {
        TLDTimeOnDelay* timer =
            onDelay ? AddKind<TLDTimeOnDelay>() : static_cast<TLDTimeOnDelay*>(AddKind<TLDTimeOffDelay>());
        timer->SetDelay(2.5f);
        auto frame = OpenFrame<TframeTimerOptions>(*timer);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->edtDelay->value(), 2.5);
        EXPECT_EQ(frame->edtName->text(), timer->GetName());

        // Focus comes first so that the edit is in its editing state before the selection and
        // keystrokes.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(frame->edtDelay, &in);
        frame->edtDelay->selectAll();
        const struct
        {
            char key;
            double delay;
        } steps[] = {{'1', 1.0}, {'2', 12.0}, {'.', 12.0}, {'7', 12.7}, {'5', 12.75}};
        for (const auto& step : steps) {
            QTest::keyClick(frame->edtDelay, step.key);
            EXPECT_FLOAT_EQ(float(timer->GetDelay()), float(step.delay)) << step.key;
        }
        QTest::keyClick(frame->edtDelay, Qt::Key_Backspace);
        EXPECT_FLOAT_EQ(float(timer->GetDelay()), 12.7f);
    }
}

TEST_F(SimpleFrames, TheDelayIsPositiveWhateverIsTypedOrPasted)
{
    // Points as decimal points ("-2.346" would read two ways where "."
    // groups).
    LocaleGuard locale(QLocale::c());
    struct Case
    {
        const char* typed;
        const char* pasted; // after the typed text; "" for none
        const char* shown;  // while editing
        float delay;
    };
    // While editing, a zero or negative delay stays shown as typed or pasted, but the timer holds
    // 0.01. A positive "7.5" is held as it is, and after leaving, the edit's value is above zero
    // in every case.
    const Case cases[] = {
        {"-2.346", "", "-2.346", 0.01f}, {"0", "", "0", 0.01f},    {"0.00", "", "0.00", 0.01f},
        {"", "-5", "-5", 0.01f},         {"", "7.5", "7.5", 7.5f},
    };
    for (const Case& c : cases) {
        auto* timer = AddKind<TLDTimeOffDelay>();
        timer->SetDelay(3.0f);
        auto frame = OpenFrame<TframeTimerOptions>(*timer);
        ASSERT_NE(frame, nullptr);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(frame->edtDelay, &in);
        frame->edtDelay->selectAll();
        // Backspace empties the selected text, so a paste stands alone in the edit.
        QTest::keyClick(frame->edtDelay, Qt::Key_Backspace);
        QTest::keyClicks(frame->edtDelay, c.typed);
        if (*c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            frame->edtDelay->paste();
        }
        EXPECT_EQ(frame->edtDelay->text(), QString::fromLatin1(c.shown)) << c.typed << c.pasted;
        EXPECT_FLOAT_EQ(float(timer->GetDelay()), c.delay) << c.typed << c.pasted;
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(frame->edtDelay, &out);
        EXPECT_GT(frame->edtDelay->value(), 0.0) << c.typed << c.pasted;
    }
}

TEST_F(SimpleFrames, ADelayReadFromAFileIsShownAsHeldUntilOneIsTyped)
{
    LocaleGuard locale(QLocale::c());
    auto* timer = AddKind<TLDTimeOnDelay>();
    timer->SetDelay(0.0f);
    auto frame = OpenFrame<TframeTimerOptions>(*timer);
    // A zero delay is shown as "0.00"; only focus passes, so the timer keeps 0 and is not raised
    // to 0.01.
    EXPECT_EQ(frame->edtDelay->text(), "0.00");
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(frame->edtDelay, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(frame->edtDelay, &out);
    EXPECT_EQ(frame->edtDelay->text(), "0.00") << "leaving without typing keeps what the timer holds";
    EXPECT_EQ(timer->GetDelay(), 0.0);
}

// The timer holds its delay in single precision: once the value is taken
// (the edit is left), the edit shows the delay the program will get.
TEST_F(SimpleFrames, ATakenDelayIsShownAsTheTimerHoldsIt)
{
    LocaleGuard locale(QLocale::c());
    const struct
    {
        const char* typed;
        const char* shown;
        float delay;
    } cases[] = {
        {"21474836.47", "21,474,836.00", 21474836.0f},
        {"20000000.55", "20,000,000.00", 20000000.0f},
        {"99999999", "21,474,836.00", 21474836.0f},
        {"0.1", "0.10", 0.1f},
        {"12.75", "12.75", 12.75f},
    };
    for (const auto& c : cases) {
        auto* timer = AddKind<TLDTimeOnDelay>();
        auto frame = OpenFrame<TframeTimerOptions>(*timer);
        ASSERT_NE(frame, nullptr);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(frame->edtDelay, &in);
        frame->edtDelay->selectAll();
        QTest::keyClicks(frame->edtDelay, c.typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(frame->edtDelay, &out);
        EXPECT_EQ(timer->GetDelay(), double(c.delay)) << c.typed;
        EXPECT_EQ(frame->edtDelay->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(SimpleFrames, TheTimerNameEditRenamesOnEveryKeystroke)
{
    auto* timer = AddKind<TLDTimeOnDelay>();
    auto frame = OpenFrame<TframeTimerOptions>(*timer);
    // After the clear, each keystroke renames: "T", then "T9", and Backspace goes back to "T".
    frame->edtName->clear();
    QTest::keyClicks(frame->edtName, "T9");
    EXPECT_EQ(timer->GetName(), "T9");
    QTest::keyClick(frame->edtName, Qt::Key_Backspace);
    EXPECT_EQ(timer->GetName(), "T");
}

} // namespace
