/*
 * Drives the options window that opens under a page for one diagram element, and checks its size,
 * place, scrolling, tab order, closing order and undo history. Each test builds the window either
 * through ShowFor, which picks the element's frame and shows it on the page, or by hand with
 * SetFrame and show. The fixture keeps one shown 640×400 page, so the expected pixel numbers
 * follow from it. Closing is driven by FormDeactivate, page activation or AppActivity. A closed
 * window is freed only when deferred deletes run, which DeleteClosedWindows forces. SpyFrame and
 * HideSpy log each step together with the window and canvas state at that moment, so a test can
 * compare the order of events as one list.
 */
#include "../../common/Patience.h"
#include "FramesTestSupport.h"

#include "u_LDCellSMS.h"
#include "u_LDComparator.h"
#include "u_LDLibrary.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeComparator.h"
#include "u_frameCells.h"
#include "u_frameCoil.h"
#include "u_frameConstant.h"
#include "u_frameContact.h"
#include "u_frameFunctional.h"
#include "u_frameOptions.h"
#include "u_frameTimeComparator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <typeinfo>

#include <functional>
#include <string>
#include <vector>

namespace {

// A frame that writes down what the window does to it, with the state of the
// window and the canvas at that moment.
class SpyFrame : public TframeOptions
{
  public:
    // The log is held by reference and must outlive the frame, since the destructor still writes
    // to it. The state function is called at each logged event, so the entry shows the window and
    // canvas as they were at that moment.
    SpyFrame(std::vector<std::string>& log, std::function<std::string()> state, int height)
        : TframeOptions(nullptr, pugi::xml_node()), log_(log), state_(std::move(state))
    {
        // The frame's height sets the window's height through SetFrame (33 gives a 51-high
        // window), and the tests compare against that.
        resize(300, height);
    }
    // The last entry a closing window can cause; its place in the log shows when the window freed
    // its frame.
    ~SpyFrame() override { log_.push_back("frame deleted"); }
    void CommitOnExit() override { log_.push_back("exit " + state_()); }
    void EndPendingAction() override
    {
        log_.push_back("group ended " + state_());
        // Logs first, then calls the base so that the real end of the pending group still happens.
        TframeOptions::EndPendingAction();
    }
    // Emits the same signals a frame's dialog would, so a test can mimic a modal child without
    // running a dialog loop.
    void OpenModalChild() { emit modalChildOpened(); }
    void CloseModalChild() { emit modalChildClosed(); }

  private:
    std::vector<std::string>& log_;
    std::function<std::string()> state_;
};

// Writes down every hide of a window.
class HideSpy : public QObject
{
  public:
    HideSpy(std::vector<std::string>& log, std::function<std::string()> state)
        : log_(log), state_(std::move(state))
    {
    }
    // Returns false so the hide still reaches the window; the filter only observes.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            log_.push_back("hide " + state_());
        return false;
    }

  private:
    std::vector<std::string>& log_;
    std::function<std::string()> state_;
};

class OptionsWindow : public FrameFixture
{
  protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The page's size and place fix the expected numbers below, for example a window width of
        // 640 − 2 = 638.
        page.setGeometry(100, 120, 640, 400);
        page.show();
    }

    // Runs only the posted DeferredDelete events, so windows that closed themselves are really
    // destroyed before the next case and their QPointers become null.
    static void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget page;
};

TEST_F(OptionsWindow, IsAsHighAsItsFrameAndTheCaptionStripAndTwo)
{
    // Each pair is the frame height and the window height it must give; the window is always 18
    // higher, for example 33 → 51 and 98 → 116.
    const std::pair<int, int> cases[] = {{33, 51}, {98, 116}, {46, 64}};
    for (const auto& [frameHeight, windowHeight] : cases) {
        TfrmOptions window;
        auto* frame = new TframeOptions(nullptr, pugi::xml_node());
        frame->resize(200, frameHeight);
        window.SetFrame(frame);
        EXPECT_EQ(window.height(), windowHeight) << frameHeight;
        // The window hands back the same frame pointer it was given.
        EXPECT_EQ(window.Frame(), frame);
    }
}

TEST_F(OptionsWindow, SettingNoFrameChangesNothing)
{
    TfrmOptions window;
    const QSize before = window.size();
    // A null frame leaves both the frame and the window's size as they were.
    window.SetFrame(nullptr);
    EXPECT_EQ(window.Frame(), nullptr);
    EXPECT_EQ(window.size(), before);
}

TEST_F(OptionsWindow, LiesOnThePagesBottomEdgeAsWideAsThePageLessTwo)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("DI"), 1);
    diagram.setFocusPolicy(Qt::StrongFocus);
    // ShowFor builds the contact's frame, shows the window on the page and registers it as the
    // page's open window, which OpenOn then returns.
    TfrmOptions* window = TfrmOptions::ShowFor(*contact, diagram, page);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TfrmOptions::OpenOn(page), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(dynamic_cast<TframeContact*>(window->Frame()), nullptr);
    // The caption is three spaces followed by the element's hint text.
    EXPECT_EQ(window->Caption(), "   " + contact->HintProp().Value());

    const QPoint pageBottomLeft = page.mapToGlobal(QPoint(0, page.height()));
    // One pixel in from the page's left edge, its bottom on the page's bottom, 640 − 2 = 638 wide,
    // and 45 + 18 = 63 high: the frame's own height plus the 18 the window adds.
    EXPECT_EQ(window->geometry(),
              QRect(pageBottomLeft.x() + 1, pageBottomLeft.y() - (45 + 18), 638, 45 + 18));
    // The frame sits one pixel inside each side of the window, so it is 638 − 2 = 636 wide.
    EXPECT_EQ(window->Frame()->width(), 638 - 2);
    EXPECT_EQ(diagram.focusPolicy(), Qt::NoFocus) << "the canvas is no tab stop while the window is shown";

    // Deactivation gives the canvas its focus policy back and clears the page's open window.
    window->FormDeactivate();
    EXPECT_EQ(diagram.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(TfrmOptions::OpenOn(page), nullptr);
    DeleteClosedWindows();
}

// On a page narrower than the frame's controls the frame scrolls sideways,
// and the window is higher by the scroll bar, so nothing is cut; on a wide
// page there is no scroll bar.
TEST_F(OptionsWindow, AFrameWiderThanThePageScrollsSideways)
{
    auto* comparator = AddKind<TLDTimeComparator>();
    // The window height without a scroll bar: the frame's designed height plus the window's 18.
    const int designed = TframeTimeComparator::DesignedHeight + 18;
    // The frame's controls end at 638 (Saturday's box).
    const std::pair<int, bool> cases[] = {{500, true}, {640, true}, {700, false}, {1000, false}};
    for (const auto& [pageWidth, scrolls] : cases) {
        page.resize(pageWidth, 400);
        QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*comparator, diagram, page);
        ASSERT_TRUE(window);
        // Lets the layout that was posted while the window was built run before anything is
        // measured.
        QCoreApplication::sendPostedEvents();
        auto* last = window->Frame()->findChild<QWidget*>(QStringLiteral("chkSa"));
        ASSERT_NE(last, nullptr);
        auto* scroller = window->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        QScrollBar* bar = scroller->horizontalScrollBar();
        const QPoint pageBottom = page.mapToGlobal(QPoint(0, page.height()));
        EXPECT_EQ(window->geometry().bottom() + 1, pageBottom.y()) << pageWidth;
        EXPECT_EQ(window->width(), pageWidth - 2);
        EXPECT_EQ(bar->isVisible(), scrolls) << pageWidth;
        // When the bar shows, the window grows by exactly the bar's hinted height, so the viewport
        // keeps at least the designed height checked next.
        EXPECT_EQ(window->height(), designed + (scrolls ? bar->sizeHint().height() : 0)) << pageWidth;
        EXPECT_GE(scroller->viewport()->height(), TframeTimeComparator::DesignedHeight) << pageWidth;
        // Scrolling fully right must bring the rightmost control wholly into the viewport.
        bar->setValue(bar->maximum());
        const QPoint topLeft = last->mapTo(scroller->viewport(), QPoint(0, 0));
        EXPECT_TRUE(scroller->viewport()->rect().contains(QRect(topLeft, last->size())))
            << pageWidth << ": the last control can be brought into view";
        window->FormDeactivate();
        DeleteClosedWindows();
    }
}

TEST_F(OptionsWindow, DeactivationCommitsHidesFreesTheCanvasClosesThenEndsTheGroupAndDeletesTheFrame)
{
    std::vector<std::string> log;
    QPointer<TfrmOptions> window = new TfrmOptions(&page);
    // Reads the window through the QPointer, so after the window is gone it reports "hidden"
    // instead of touching freed memory.
    const auto state = [&] {
        return std::string(window && window->isVisible() ? "shown" : "hidden") +
               (diagram.focusPolicy() == Qt::NoFocus ? " canvas-off" : " canvas-on");
    };
    diagram.setFocusPolicy(Qt::StrongFocus);
    window->SetDiagram(&diagram);
    // Called once as the window closes, with the window itself as its argument; logged with the
    // state at that moment.
    window->OnOptionsDestroyed = [&](TfrmOptions* w) {
        EXPECT_EQ(w, window.data());
        log.push_back("destroyed " + state());
    };
    window->SetFrame(new SpyFrame(log, state, 33));
    HideSpy hides(log, state);
    window->show();
    // Only hides are logged, so the single hide entry must come from the deactivation below.
    window->installEventFilter(&hides);

    window->FormDeactivate();
    // The second deactivation must add nothing: every step in the expected log appears once. The
    // expected order is commit while still shown with the canvas off, then hide, then the callback
    // with the canvas back on, then the group's end, then the frame's deletion.
    window->FormDeactivate();
    EXPECT_EQ(log, (std::vector<std::string>{"exit shown canvas-off", "hide hidden canvas-off",
                                             "destroyed hidden canvas-on", "group ended hidden canvas-on",
                                             "frame deleted"}));
    DeleteClosedWindows();
    // The window was still usable after closing and is freed only by the deferred delete.
    EXPECT_TRUE(window.isNull()) << "closing frees the window";
}

TEST_F(OptionsWindow, LosingTheActivationToAnotherWindowOfTheProgramClosesIt)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("DI"), 1);
    QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*contact, diagram, page);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
    page.activateWindow();
    // Activation moves through the event loop, so the check retries. A window that is already gone
    // also counts as closed.
    QTRY_VERIFY_WITH_TIMEOUT(!window || window->Closing(), patience::EventMs);
}

// Tab in the SMS message moves the focus on and Shift+Tab back, as in every
// other field of the window; no tab character reaches the cell, neither from
// the key nor typed as a character.
TEST_F(OptionsWindow, TabInTheSmsMessageMovesTheFocusAndPlantsNoTab)
{
    auto* sms = AddKind<TLDCellSMS>();
    QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*sms, diagram, page);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
    auto* frame = dynamic_cast<TframeSMS*>(window->Frame());
    ASSERT_NE(frame, nullptr);
    const auto focus = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() + " " + w->metaObject()->className() : std::string("none");
    };
    frame->edtSMS->setFocus();
    // Types an "A" first, so the final text shows whether any tab got in between.
    QTest::keyClicks(frame->edtSMS, "A");
    QTest::keyClick(frame->edtSMS, Qt::Key_Tab);
    EXPECT_FALSE(frame->edtSMS->hasFocus()) << focus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), window.data()) << focus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(frame->edtSMS->hasFocus()) << focus();
    // Ctrl+Tab and a bare "\t" character sent with no key code must insert nothing; only "B" is
    // added, giving "AB".
    QTest::keyClick(frame->edtSMS, Qt::Key_Tab, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, frame->edtSMS, Qt::Key_unknown, QStringLiteral("\t"), Qt::NoModifier);
    QTest::keyClicks(frame->edtSMS, "B");
    EXPECT_EQ(frame->edtSMS->toPlainText(), "AB");
    // The cell takes the edit's text, so no tab reached the element either.
    EXPECT_EQ(sms->GetText(), "AB");
}

// Tab and Shift+Tab walk the controls of every kind's frame in the order the
// window shows them (rows from the top, each from the left) and round from
// the last to the first: a hidden or disabled control is no stop, nor is any
// part of the window itself, so what is typed next always reaches a control
// the user sees.
TEST_F(OptionsWindow, TabWalksTheShownControlsOfEveryFrameInReadingOrder)
{
    // Turns a contact into marker M1, the case in which its default-value list is enabled and
    // becomes a tab stop.
    const auto marker = [](TLDElement& element) {
        auto& contact = dynamic_cast<TLDContact&>(element);
        contact.SetContactType(QStringLiteral("M"));
        contact.SetNumber(1);
    };
    const struct
    {
        const char* className;
        std::function<void(TLDElement&)> prepare;
        QStringList order;
    } cases[] = {
        // The default value is disabled for a contact that is no marker.
        {"TLDMakeContact", {}, {"cbxContacts"}},
        {"TLDBreakContact", marker, {"cbxContacts", "cbxDefaultValue"}},
        // Its default value is hidden.
        {"TLDAnalogContact", {}, {"cbxContacts"}},
        {"TLDPositiveTransition", {}, {"edtName"}},
        {"TLDNegativeTransition", {}, {"edtName"}},
        {"TLDPulseCounter", {}, {"edtName"}},
        {"TLDConstant", {}, {"cbxType", "edtValue", "btnScaling", "edtName"}},
        {"TLDRelayCoil", {}, {"cbxOutputs"}},
        // Phone and Name share the first row; the message lies below.
        {"TLDCellSMS", {}, {"edtPhone", "edtName", "edtSMS"}},
        {"TLDDisplay", {}, {"edtText", "cbxColor", "edtName", "edtRow", "edtColumn"}},
        {"TLDCellVoice", {}, {"cbxPhonesText", "btnAdd", "edtFile", "cbxPhones", "btnRemove", "edtName"}},
        {"TLDAnalogComparator", {}, {"cbxType", "edtName"}},
        {"TLDDigitalComparator", {}, {"cbxType", "edtName"}},
        {"TLDTimeCounter", {}, {"cbxPrecision", "edtName"}},
        {"TLDTimeOnDelay", {}, {"edtDelay", "edtName"}},
        {"TLDTimeOffDelay", {}, {"edtDelay", "edtName"}},
        // A week day set: the year, month and day are disabled.
        {"TLDTimeComparator",
         [](TLDElement& element) { dynamic_cast<TLDTimeComparator&>(element).SetWeekDay(1, true); },
         {"edtName", "edtHour", "edtMinute", "edtSecond", "cbxType", "chkHour", "chkMinute", "chkSecond",
          "chkSu", "chkMo", "chkTu", "chkWe", "chkTh", "chkFr", "chkSa"}},
    };
    const auto focus = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() + " " + w->metaObject()->className() : QStringLiteral("none");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        auto* element =
            static_cast<TLDElement*>(diagram.Add(CreateElementByClassName(QString::fromLatin1(c.className))));
        if (c.prepare)
            c.prepare(*element);
        QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*element, diagram, page);
        ASSERT_TRUE(window);
        // Key clicks go to the focus widget, so the window must be active before the first Tab.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
        TframeOptions* frame = window->Frame();
        // Where the focus stands: a shown, enabled control of the frame.
        const auto stop = [&] {
            QWidget* w = QApplication::focusWidget();
            const bool reachable = w && frame->isAncestorOf(w) && w->isVisible() && w->isEnabled();
            return reachable ? w->objectName() : "not a control: " + focus();
        };
        // Starts from the control that has the focus on opening, which must be the first of the
        // order. For TLDCellSMS, three Tabs must give "edtPhone | edtName | edtSMS | edtPhone".
        // Three Shift+Tabs must then give "edtPhone | edtSMS | edtName | edtPhone".
        QStringList forward{stop()};
        for (qsizetype i = 0; i < c.order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << stop();
        }
        EXPECT_EQ(forward.join(" | ").toStdString(),
                  (c.order + QStringList{c.order.front()}).join(" | ").toStdString());
        QStringList backward{stop()};
        for (qsizetype i = 0; i < c.order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << stop();
        }
        QStringList reversed(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(backward.join(" | ").toStdString(),
                  (QStringList{c.order.front()} + reversed).join(" | ").toStdString());
        window->FormDeactivate();
        DeleteClosedWindows();
    }
}

// On a page narrower than the frame, Tab scrolls the control it reaches
// into view.
TEST_F(OptionsWindow, TabBringsAControlBeyondTheWindowsEdgeIntoView)
{
    // A 500 page leaves the frame 496 wide, narrower than the comparator's controls, so part of
    // them starts outside the viewport.
    page.resize(500, 400);
    auto* comparator = AddKind<TLDTimeComparator>();
    QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*comparator, diagram, page);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
    auto* scroller = window->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    const auto inView = [scroller](const QWidget* w) {
        const QPoint topLeft = w->mapTo(scroller->viewport(), QPoint(0, 0));
        return scroller->viewport()->rect().contains(QRect(topLeft, w->size()));
    };
    auto* second = window->Frame()->findChild<QWidget*>(QStringLiteral("edtSecond"));
    ASSERT_NE(second, nullptr);
    // Precondition: edtSecond must start out of view, or the check below would prove nothing.
    ASSERT_FALSE(inView(second));
    // edtSecond is the fourth stop in the comparator's order, three Tabs from edtName. The bound
    // of six only keeps a wrong order from looping forever.
    for (int i = 0; i < 6 && !second->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(inView(second));
    // The next stop, cbxType, starts the next row at the left, so the view must scroll back for
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(inView(QApplication::focusWidget())) << "the row below starts at the left again";
    window->FormDeactivate();
    DeleteClosedWindows();
}

// A click on the canvas activates the page's window: the coil and the
// comparator keep the item typed into their list, as Enter keeps it, and the
// coil's choice is its one undo step.
TEST_F(OptionsWindow, AChoiceTypedIntoAListIsKeptWhenAnotherWindowOfTheProgramIsActivated)
{
    auto* coil = AddKind<TLDRelayCoil>();
    coil->SetOutputType(QStringLiteral("RO"));
    coil->SetNumber(1);
    auto* comparator = AddKind<TLDDigitalComparator>();
    comparator->SetCompareType(QStringLiteral("<"));
    // Clears the history, so the two actions counted at the end come from these two windows only.
    diagram.History().Clear();
    const struct
    {
        TLDElement* element;
        const char* typed;
        std::function<QString()> held;
    } cases[] = {
        {coil, "RO3", [coil] { return coil->GetOutputType() + QString::number(coil->GetNumber()); }},
        {comparator, ">=", [comparator] { return comparator->GetCompareType(); }},
    };
    for (const auto& c : cases) {
        QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*c.element, diagram, page);
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
        auto* list = window->Frame()->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        list->setFocus();
        // Selects the whole text so that typing replaces the current item instead of appending to
        // it.
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), c.typed);
        // Activating the page makes the window close, and the typed text must be kept as if Enter
        // had been pressed.
        page.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!window || window->Closing(), patience::EventMs);
        EXPECT_EQ(c.held(), QString::fromLatin1(c.typed));
        DeleteClosedWindows();
    }
    // The coil's edits form one group and the comparator's change is one action, giving two undo
    // steps.
    EXPECT_EQ(diagram.History().ActionCount(), 2) << "the coil's group and the comparator's change";
    diagram.History().Undo();
    diagram.History().Undo();
    // Undoing both brings back RO1 and "<" as they were before the windows opened.
    EXPECT_EQ(coil->GetNumber(), 1);
    EXPECT_EQ(comparator->GetCompareType(), "<");
}

TEST_F(OptionsWindow, TheProgramLosingTheFocusClosesOnlyTheWindowsThatLive)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("DI"), 1);
    int firstClosed = 0;
    int secondClosed = 0;
    QPointer<TfrmOptions> first =
        TfrmOptions::ShowFor(*contact, diagram, page, [&](TfrmOptions*) { ++firstClosed; });
    // The program losing activation closes the open window and calls its callback once.
    AppActivity::Instance().SetActive(false);
    EXPECT_EQ(firstClosed, 1);
    DeleteClosedWindows();
    // The first window is freed once deferred deletes run, so its callback cannot fire again
    // below.
    ASSERT_TRUE(first.isNull());

    AppActivity::Instance().SetActive(true);
    QPointer<TfrmOptions> second =
        TfrmOptions::ShowFor(*contact, diagram, page, [&](TfrmOptions*) { ++secondClosed; });
    AppActivity::Instance().SetActive(false);
    // Only the second, still open window is closed by the second loss of activation.
    EXPECT_EQ(firstClosed, 1) << "a closed window is never called back";
    EXPECT_EQ(secondClosed, 1);
    DeleteClosedWindows();
}

TEST_F(OptionsWindow, OpeningOptionsAgainClosesThePagesOpenWindowFirst)
{
    auto* a = AddContact<TLDMakeContact>(QStringLiteral("DI"), 1);
    auto* b = AddContact<TLDMakeContact>(QStringLiteral("M"), 2);
    std::vector<std::string> log;
    TfrmOptions* first =
        TfrmOptions::ShowFor(*a, diagram, page, [&](TfrmOptions*) { log.push_back("first closed"); });
    // Opening a second window on the same page closes the first before the second appears, so the
    // log holds only the first's close.
    TfrmOptions* second =
        TfrmOptions::ShowFor(*b, diagram, page, [&](TfrmOptions*) { log.push_back("second closed"); });
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(log, std::vector<std::string>{"first closed"});
    EXPECT_EQ(TfrmOptions::OpenOn(page), second);
    // The new window's frame shows contact b, of type M and number 2.
    EXPECT_EQ(static_cast<TframeContact*>(second->Frame())->cbxContacts->currentText(), "M2");
    second->FormDeactivate();
    DeleteClosedWindows();
}

TEST_F(OptionsWindow, TheContactFramesGroupEndsExactlyOnceWhenTheWindowCloses)
{
    auto* contact = AddContact<TLDMakeContact>();
    diagram.History().Clear();
    TfrmOptions* window = TfrmOptions::ShowFor(*contact, diagram, page);
    auto* frame = static_cast<TframeContact*>(window->Frame());
    // Choosing a new item in the contact frame opens a history group that stays open while the
    // window is.
    Choose(*frame->cbxContacts, "RO2");
    EXPECT_TRUE(diagram.History().InGroup());

    window->FormDeactivate();
    // Both FormDeactivate and close go through the close path, yet the group must end exactly
    // once.
    window->close();
    EXPECT_FALSE(diagram.History().InGroup()) << "ended in the close path, not later";
    // A change after the window closed is a step of its own.
    contact->SetNumber(3);
    DeleteClosedWindows();
    ASSERT_EQ(diagram.History().ActionCount(), 2);
    EXPECT_EQ(diagram.History().ActionCaption(0), "Changing contact properties.");
}

TEST_F(OptionsWindow, ANameOnlyFrameRenamesOnEveryKeystrokeAndLeavesNoGroup)
{
    auto* contact = AddContact<TLDMakeContact>();
    auto* other = AddContact<TLDMakeContact>();
    other->SetName(QStringLiteral("Twin"));
    contact->SetName(QStringLiteral("A"));
    diagram.History().Clear();

    auto* window = new TfrmOptions(&page);
    window->SetDiagram(&diagram);
    // The name editor frame is built by hand so that its geometry can be checked before the window
    // takes it.
    auto* frame = new TframeNameEditor(nullptr, *contact, Device());
    EXPECT_EQ(frame->edtName->text(), "A");
    EXPECT_EQ(frame->lblName->geometry(), QRect(8, 8, 56, 17));
    EXPECT_EQ(frame->edtName->geometry(), QRect(80, 6, 121, 21));
    window->SetFrame(frame);
    // A 51-high window means the frame is 33 high, by the window's rule of adding 18.
    EXPECT_EQ(window->height(), 51);
    window->show();

    // Backspace deletes the only character and the empty name is applied at once.
    QTest::keyClick(frame->edtName, Qt::Key_Backspace);
    EXPECT_EQ(contact->GetName(), "") << "an empty name is taken as typed";
    QStringList seen;
    // Each keystroke renames the contact, even to "Twin", the other contact's name.
    for (const QChar c : QStringLiteral("Twin")) {
        QTest::keyClick(frame->edtName, c.toLatin1());
        seen << contact->GetName();
    }
    EXPECT_EQ(seen, QStringList({"T", "Tw", "Twi", "Twin"})) << "another element's name too";
    const int steps = diagram.History().ActionCount();

    // This frame opens no group, so deactivation must leave the action count and the group state
    // as they are.
    window->FormDeactivate();
    EXPECT_EQ(diagram.History().ActionCount(), steps) << "a frame without a group leaves the history alone";
    EXPECT_FALSE(diagram.History().InGroup());
    DeleteClosedWindows();
}

TEST_F(OptionsWindow, AModalDialogOfTheFrameKeepsTheWindowOpenUntilItCloses)
{
    struct Case
    {
        const char* name;
        bool activeWhenDialogCloses;
        bool closedAfterwards;
    };
    // After the dialog closes, the window stays open if the program is active again, and closes if
    // it is still elsewhere.
    const Case cases[] = {{"program came back", true, false}, {"program still elsewhere", false, true}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        AppActivity::Instance().SetActive(true);
        QPointer<TfrmOptions> window = new TfrmOptions(&page);
        auto* frame = new SpyFrame(
            log, [] { return std::string(); }, 33);
        window->SetFrame(frame);
        window->show();

        // While the frame's modal child runs, neither the loss of activation nor FormDeactivate
        // nor close may close the window or touch its frame.
        frame->OpenModalChild();
        AppActivity::Instance().SetActive(false);
        window->FormDeactivate();
        window->close();
        EXPECT_FALSE(window->Closing()) << c.name;
        EXPECT_TRUE(log.empty()) << c.name << ": the frame is untouched while its dialog runs";

        AppActivity::Instance().SetActive(c.activeWhenDialogCloses);
        // Closing the dialog must not close the window inside the signal's handler; the pending
        // close runs later from the event loop.
        frame->CloseModalChild();
        EXPECT_FALSE(window->Closing()) << c.name << ": never under the frame's running handler";
        QCoreApplication::processEvents();
        EXPECT_EQ(window && window->Closing(), c.closedAfterwards) << c.name;
        EXPECT_EQ(std::find(log.begin(), log.end(), "frame deleted") != log.end(), c.closedAfterwards)
            << c.name;
        // Closes a window still open in the "program came back" case, so it does not leak into the
        // next one.
        if (window && !window->Closing())
            window->FormDeactivate();
        DeleteClosedWindows();
    }
}

} // namespace

namespace {

TEST_F(OptionsWindow, EachKindMakesItsOwnFrameThroughTheTable)
{
    struct Case
    {
        const char* className;
        const std::type_info* frameType;
    };
    const Case cases[] = {
        {"TLDMakeContact", &typeid(TframeContact)},
        {"TLDBreakContact", &typeid(TframeContact)},
        {"TLDAnalogContact", &typeid(TframeAnalogContact)},
        {"TLDPositiveTransition", &typeid(TframeNameEditor)},
        {"TLDNegativeTransition", &typeid(TframeNameEditor)},
        {"TLDPulseCounter", &typeid(TframeNameEditor)},
        {"TLDConstant", &typeid(TframeConstant)},
        {"TLDRelayCoil", &typeid(TframeCoil)},
        {"TLDCellSMS", &typeid(TframeSMS)},
        {"TLDDisplay", &typeid(TframeDisplay)},
        {"TLDCellVoice", &typeid(TframeCellVoice)},
        {"TLDAnalogComparator", &typeid(TframeComparator)},
        {"TLDDigitalComparator", &typeid(TframeComparator)},
        {"TLDTimeCounter", &typeid(TframeTimeCounter)},
        {"TLDTimeOnDelay", &typeid(TframeTimerOptions)},
        {"TLDTimeOffDelay", &typeid(TframeTimerOptions)},
        {"TLDTimeComparator", &typeid(TframeTimeComparator)},
    };
    for (const Case& c : cases) {
        // Each element is made through its class name, so the test goes through the same table
        // that ShowFor uses.
        std::unique_ptr<TLDElement> element = CreateElementByClassName(QString::fromLatin1(c.className));
        ASSERT_NE(element, nullptr) << c.className;
        std::unique_ptr<TframeOptions> frame(element->CreateOptionsFrame(Device()));
        ASSERT_NE(frame, nullptr) << c.className;
        // Compares the exact dynamic type, so a derived frame in place of the listed one fails.
        EXPECT_EQ(typeid(*frame), *c.frameType) << c.className;
    }
    // Without a registered frame, the element makes no frame, ShowFor shows no window and the page
    // keeps no open window.
    UnregisterOptionsFrame(QStringLiteral("TLDPulseCounter"));
    EXPECT_EQ(CreateElementByClassName(QStringLiteral("TLDPulseCounter"))->CreateOptionsFrame(Device()),
              nullptr);
    auto* counter =
        static_cast<TLDElement*>(diagram.Add(CreateElementByClassName(QStringLiteral("TLDPulseCounter"))));
    EXPECT_EQ(TfrmOptions::ShowFor(*counter, diagram, page), nullptr) << "no frame, no window";
    EXPECT_EQ(TfrmOptions::OpenOn(page), nullptr);
    // Registers the frames again, so the later tests see the full table.
    RegisterOptionFrames();
}

} // namespace

namespace {

TEST_F(OptionsWindow, SlidesInAndFadesOutWithoutHoldingTheGroupOpen)
{
    // Sets the default timing before ShowFor, so this window's slide and fade use it.
    TfrmOptions::DefaultTiming() = {40, 40, 0};
    auto* contact = AddContact<TLDMakeContact>();
    QPointer<TfrmOptions> window = TfrmOptions::ShowFor(*contact, diagram, page);
    ASSERT_TRUE(window);
    // While the window slides in, a mask shows only its lower part; the mask is empty once the
    // slide is done.
    EXPECT_FALSE(window->mask().isEmpty()) << "still sliding up: only the lower part shows";
    QTRY_VERIFY_WITH_TIMEOUT(window->mask().isEmpty(), patience::EventMs);
    // After the slide, the frame sits one pixel in from the left and just below the caption strip.
    EXPECT_EQ(window->Frame()->mapTo(window, QPoint(0, 0)), QPoint(1, 1 + TfrmOptions::CaptionHeight));

    Choose(*static_cast<TframeContact*>(window->Frame())->cbxContacts, "DI2");
    // Counts visible top-level labels, which is where the fading picture of the window shows.
    const auto pictures = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += qobject_cast<QLabel*>(w) && w->isVisible() ? 1 : 0;
        return count;
    };
    // The window hides at once and a picture fades in its place. The group must end and the name
    // must be committed right away, not when the fade ends.
    window->FormDeactivate();
    EXPECT_FALSE(diagram.History().InGroup()) << "the fade does not put off the end of the group";
    EXPECT_EQ(contact->GetName(), "DI2");
    // The picture that fades out goes away by itself.
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(pictures(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(pictures(), 0, patience::EventMs);
}

TEST_F(OptionsWindow, FocusLeavingTheFrameCommitsIt)
{
    std::vector<std::string> log;
    auto* window = new TfrmOptions(&page);
    auto* frame = new SpyFrame(
        log, [] { return std::string(); }, 33);
    // A control inside the frame, which takes the focus first.
    auto* inside = new QLineEdit(frame);
    window->SetFrame(frame);
    auto* outside = new QLineEdit(&page);
    outside->show();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience::EventMs));
    inside->setFocus();
    ASSERT_TRUE(inside->hasFocus());
    EXPECT_TRUE(log.empty());
    page.activateWindow();
    // Moving the focus to a control outside the window must make the frame commit. This happens
    // through the event loop, hence the retry.
    outside->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!log.empty(), patience::EventMs);
    EXPECT_EQ(log.front(), "exit ");
    DeleteClosedWindows();
}

} // namespace

namespace {

TEST_F(OptionsWindow, APageClosedWithItsWindowOpenEndsTheFramesGroupWithoutCallingThePage)
{
    auto* contact = AddContact<TLDMakeContact>();
    diagram.History().Clear();
    diagram.setFocusPolicy(Qt::StrongFocus);
    auto closing = std::make_unique<QWidget>();
    closing->show();
    bool called = false;
    TfrmOptions* window =
        TfrmOptions::ShowFor(*contact, diagram, *closing, [&](TfrmOptions*) { called = true; });
    ASSERT_NE(window, nullptr);
    Choose(*static_cast<TframeContact*>(window->Frame())->cbxContacts, "M1");
    // Destroying the page must end the frame's group as one action and give the canvas back its
    // focus policy. It must do so without calling the page's callback.
    closing.reset();
    EXPECT_FALSE(called) << "the page is the one going";
    EXPECT_FALSE(diagram.History().InGroup());
    EXPECT_EQ(diagram.History().ActionCount(), 1);
    EXPECT_EQ(diagram.focusPolicy(), Qt::StrongFocus);
}

} // namespace
