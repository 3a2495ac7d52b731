#include "../common/Patience.h"
#include "MainWindowSupport.h"
#include "ModalRun.h"
#include "WaitPumping.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_MainRuntime.h"
#include "u_Pages.h"

#include "u_DiagramClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The main window with the start-stop example open (DI1, DI2, RO1 and wires).
class EditCommandsTest : public MainWindowTest
{
  protected:
    TFlexDiagram* OpenExample()
    {
        form->OpenDiagramFile(Example("start-stop.lds", "edit.lds"));
        return form->ActiveDiagram();
    }

    static TLDElement* FirstElement(TFlexDiagram* diagram)
    {
        for (TFlexControl* control : diagram->Controls())
            if (auto* element = dynamic_cast<TLDElement*>(control))
                return element;
        return nullptr;
    }

    // One undo entry per call: an element moved one unit to the right.
    void Move(TFlexDiagram* diagram, int times)
    {
        TFlexControl* control = FirstElement(diagram);
        for (int i = 0; i < times; ++i)
            control->SetLeft(control->Left() + 1);
    }

    struct ZoomState
    {
        bool combo, actualSize, zoomOut, zoomIn;
        bool operator==(const ZoomState&) const = default;
    };
    ZoomState Zoom() const
    {
        return {form->cbxZoom->isEnabled(), form->btnActualSize->isEnabled(), form->btnZoomOut->isEnabled(),
                form->btnZoomIn->isEnabled()};
    }
};

TEST_F(EditCommandsTest, ZoomInAndOutStepByHalvesAndThirdsUpToTheLimits)
{
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    struct Case
    {
        QToolButton* button;
        std::vector<int> scales;
    };
    for (const Case& c : {Case{form->btnZoomIn, {150, 225, 337, 505, 757, 1000}},
                          Case{form->btnZoomOut, {66, 44, 29, 19, 12, 10}}}) {
        form->btnActualSizeClick();
        for (int expected : c.scales) {
            c.button->click();
            EXPECT_EQ(diagram->Scale(), expected);
            EXPECT_EQ(form->cbxZoom->currentText(), QString::number(expected) + "%");
        }
        // At the limit the button is off.
        EXPECT_FALSE(c.button->isEnabled());
    }
    form->btnActualSize->click();
    EXPECT_EQ(diagram->Scale(), 100);
}

TEST_F(EditCommandsTest, ZoomControlsAreOnlyEnabledWhereTheyChangeSomething)
{
    Make();
    EXPECT_EQ(Zoom(), (ZoomState{false, false, false, false}));
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    const std::pair<int, ZoomState> cases[] = {
        {10, {true, true, false, true}},
        {100, {true, false, true, true}},
        {1000, {true, true, true, false}},
        {99999, {true, true, true, false}},
    };
    for (const auto& [scale, state] : cases) {
        form->SetZoom(scale);
        EXPECT_EQ(Zoom(), state) << scale;
    }
    // Closing the last page switches them all off again.
    form->actClosePageExecute();
    EXPECT_EQ(Zoom(), (ZoomState{false, false, false, false}));
}

// Keys go to the combo box itself, which hands them to its line edit: the
// way they come from the keyboard.
TEST_F(EditCommandsTest, TypedZoomStaysAsTypedAndIsHeldToTheLimitsOnceDone)
{
    QTemporaryDir settings;
    TlangManager module(settings.path());
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));
    QComboBox* zoom = form->cbxZoom;
    struct Case
    {
        const char* typed;
        const char* shown; // while typing: the digits as typed
        int scale;         // after the last key
        Qt::Key done;      // Enter, or Tab out of the box
        const char* after;
    };
    const Case cases[] = {
        {"150", "150", 150, Qt::Key_Return, "150%"}, {"75", "75", 75, Qt::Key_Return, "75%"},
        {"250", "250", 250, Qt::Key_Tab, "250%"},    {"7,5", "75", 75, Qt::Key_Return, "75%"},
        {"2a", "2", 10, Qt::Key_Return, "10%"},      {"1 000", "1000", 1000, Qt::Key_Return, "1000%"},
        {"5", "5", 10, Qt::Key_Tab, "10%"},          {"5000", "5000", 1000, Qt::Key_Return, "1000%"},
        {"50", "50", 50, Qt::Key_Return, "50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form->SetZoom(100);
        zoom->setFocus();
        ASSERT_TRUE(zoom->hasFocus());
        QTest::keyClick(zoom, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(zoom, QString::fromLatin1(c.typed));
        // Each key zooms; the text and the cursor stay where the typing is.
        EXPECT_EQ(zoom->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(zoom->lineEdit()->cursorPosition(), int(strlen(c.shown)));
        EXPECT_EQ(diagram->Scale(), c.scale);
        QTest::keyClick(zoom, c.done);
        EXPECT_EQ(diagram->Scale(), c.scale);
        EXPECT_EQ(zoom->currentText(), QString::fromLatin1(c.after));
        EXPECT_EQ(form->btnActualSize->isEnabled(), c.scale != 100);
    }
    // Nothing typed was told as an error.
    EXPECT_EQ(prompter.Texts(), QStringList());

    // Backspace mends what was typed.
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(zoom, "128");
    QTest::keyClick(zoom, Qt::Key_Backspace);
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_EQ(diagram->Scale(), 12);
    EXPECT_EQ(zoom->currentText(), "12%");

    // Pasted text that is no number is refused in the window's language and
    // leaves the zoom; once done, the box shows the zoom in force.
    form->cbxLangChange(2);
    form->SetZoom(20);
    zoom->setFocus();
    zoom->lineEdit()->setText("12a");
    try {
        form->cbxZoomChange(-1);
        ADD_FAILURE() << "taken";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "\"12a\" nie jest liczbą.");
    }
    form->UpdateActions();
    EXPECT_EQ(diagram->Scale(), 20);
    EXPECT_EQ(zoom->currentText(), "12a");
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_EQ(zoom->currentText(), "20%");
    form->cbxLangChange(0);
}

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
  public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

std::chrono::nanoseconds ProcessCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A focused zoom box whose cursor has come to rest neither repaints nor
// keeps the process busy; a key makes the cursor blink again.
TEST_F(EditCommandsTest, AFocusedZoomBoxIdlesOnceItsCursorRests)
{
    TMainSettings settings = Settings();
    settings.cursorRestMs = 100;
    Make(settings);
    ASSERT_NE(OpenExample(), nullptr);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));
    QComboBox* zoom = form->cbxZoom;
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_End);
    const int blinking = QApplication::cursorFlashTime();
    EXPECT_GT(blinking, 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, patience::EventMs))
        << "waited for the cursor to rest";
    // The cursor shown steady once more.
    QCoreApplication::processEvents();

    const PaintCount box(*zoom->lineEdit());
    const auto start = ProcessCpuTime();
    constexpr int watchMs = 2000;
    QEventLoop idle;
    QTimer::singleShot(watchMs, &idle, &QEventLoop::quit);
    idle.exec();
    const double msPerSecond =
        std::chrono::duration<double, std::milli>(ProcessCpuTime() - start).count() * 1000 / watchMs;
    EXPECT_EQ(box.paints, 0);
    // A blinking cursor costs more than a millisecond a second here; at rest
    // the event loop only waits.
    EXPECT_LT(msPerSecond, 0.7) << "ms of processor time a second";
    EXPECT_TRUE(zoom->hasFocus());

    QTest::keyClick(zoom, Qt::Key_End);
    EXPECT_EQ(QApplication::cursorFlashTime(), blinking);
    form.reset();
    EXPECT_EQ(QApplication::cursorFlashTime(), blinking);
}

TEST_F(EditCommandsTest, FittingZoomLeavesAMarginOf25Pixels)
{
    EXPECT_EQ(FitZoomPercent(500, 1000 * 1000, 100), 48);
    EXPECT_EQ(FitZoomPercent(500, 0, 100), 2000);
    EXPECT_EQ(FitZoomPercent(500, -25 * 1000, 77), 77);

    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    form->resize(900, 700);
    form->show();
    QCoreApplication::processEvents();
    for (int item : {5, 6}) {
        form->cbxZoom->setCurrentIndex(item);
        form->cbxZoomChange(item);
        const bool whole = item == 5;
        const int64_t client = whole ? diagram->viewport()->height() : diagram->viewport()->width();
        const int64_t document = (whole ? diagram->DocHeight() : diagram->DocWidth()) / 1000 + 25;
        // The largest zoom at which the document and margin still fit.
        EXPECT_LE(diagram->Scale() * document, client * 100) << item;
        EXPECT_GT((diagram->Scale() + 1) * document, client * 100) << item;
        EXPECT_EQ(form->cbxZoom->currentText(), QString::number(diagram->Scale()) + "%");
    }
}

TEST_F(EditCommandsTest, CommandStatesFollowPagesAndHistory)
{
    Make();
    const QList<QAction*> pageCommands = {
        form->actClosePage,     form->actCloseAll,     form->actSaveScheme, form->actSaveAsScheme,
        form->actSchemeOptions, form->actGetForthCode, form->actPrint};
    auto editItems = [&] {
        QList<QAction*> items = form->mnuEdit->actions();
        return items.mid(items.size() - 3);
    };
    auto expectPageCommands = [&](bool on) {
        for (QAction* action : pageCommands)
            EXPECT_EQ(action->isEnabled(), on) << action->objectName().toStdString();
    };
    expectPageCommands(false);
    EXPECT_FALSE(form->actUndo->isEnabled());
    EXPECT_FALSE(form->actRedo->isEnabled());
    for (QAction* item : editItems())
        EXPECT_FALSE(item->isEnabled());

    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    TframeDiagram* page = form->ActivePageRecord()->Diagram();
    Move(diagram, 3);
    // {history position, undo, redo}: empty, all undone, middle, last.
    struct Case
    {
        int undos;
        bool undo, redo;
    };
    for (const Case& c : {Case{3, false, true}, Case{1, true, true}, Case{0, true, false}}) {
        while (diagram->History().CurrentIndex() < 2)
            diagram->History().Redo();
        for (int i = 0; i < c.undos; ++i)
            diagram->History().Undo();
        expectPageCommands(true);
        EXPECT_EQ(form->actUndo->isEnabled(), c.undo) << c.undos;
        EXPECT_EQ(form->actRedo->isEnabled(), c.redo) << c.undos;
        EXPECT_EQ(editItems(), (QList<QAction*>{page->actCopy, page->actPaste, page->actDelete}));
    }
    diagram->History().Clear();
    form->UpdateActions();
    EXPECT_FALSE(form->actUndo->isEnabled());
    EXPECT_FALSE(form->actRedo->isEnabled());

    // A code page: Close and Close All stay; the commands that act on a
    // diagram, undo, redo, zoom and the Edit items go.
    Move(diagram, 1);
    diagram->SetScale(150);
    form->actGetForthCodeExecute();
    ASSERT_NE(form->ActivePageRecord()->Code(), nullptr);
    for (QAction* action : pageCommands)
        EXPECT_EQ(action->isEnabled(), action == form->actClosePage || action == form->actCloseAll)
            << action->objectName().toStdString();
    EXPECT_FALSE(form->actUndo->isEnabled());
    EXPECT_EQ(Zoom(), (ZoomState{false, false, false, false}));
    for (QAction* item : editItems()) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_NE(item, page->actCopy);
    }
    form->PageControl()->setCurrentWidget(page);
    expectPageCommands(true);
    EXPECT_EQ(Zoom(), (ZoomState{true, true, true, true}));

    // No page: nothing of it is left enabled, and the zoom buttons look it.
    form->actCloseAllExecute();
    expectPageCommands(false);
    EXPECT_EQ(Zoom(), (ZoomState{false, false, false, false}));
    for (QToolButton* button : {form->btnZoomIn, form->btnZoomOut, form->btnActualSize}) {
        const QImage look = button->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                darkest = std::min(darkest, qGray(look.pixel(x, y)));
        EXPECT_GT(darkest, 140) << button->objectName().toStdString() << " is drawn grey";
    }
}

// Counts the paintings of a widget.
class PaintCounter final : public QObject
{
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(EditCommandsTest, TheUndoAndRedoListsRepaintTheCanvasAsTheButtonsDo)
{
    Make();
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(WaitPumping([&] { return form->Runtime()->Library()->Count() > 0; }, patience::EventMs, 1));
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), patience::EventMs));
    ASSERT_NE(diagram->DropElement(*form->Runtime()->Library()->Find("TLDMakeContact"), QPoint(500, 50)),
              nullptr);
    PaintCounter paints(diagram->viewport());
    const int elements = int(CollectElements(*diagram).size());

    struct Step
    {
        const char* what;
        QMenu* list;
        void (TfrmMain::*popup)();
        int elementsAfter;
    };
    for (const Step& step : {Step{"undo list", form->mnuUndo, &TfrmMain::mnuUndoPopup, elements - 1},
                             Step{"redo list", form->mnuRedo, &TfrmMain::mnuRedoPopup, elements}}) {
        SCOPED_TRACE(step.what);
        (form.get()->*step.popup)();
        ASSERT_FALSE(step.list->actions().isEmpty());
        // Every repaint still pending from the popup is delivered first, so a
        // paint counted below comes from the list's own command.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        paints.count = 0;
        step.list->actions().front()->trigger();
        EXPECT_EQ(int(CollectElements(*diagram).size()), step.elementsAfter);
        EXPECT_TRUE(WaitPumping([&] { return paints.count > 0; }, patience::EventMs, 1))
            << "the canvas is painted again";
    }
}

TEST_F(EditCommandsTest, UndoAndRedoListsGoOutwardFromTheCurrentEntry)
{
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    TFlexHistory& history = diagram->History();
    Move(diagram, 8);
    for (int i = 0; i < 3; ++i)
        form->actUndo->trigger();
    ASSERT_EQ(history.CurrentIndex(), 4);

    auto tags = [](QMenu* menu) {
        std::vector<int> result;
        for (QAction* item : menu->actions()) {
            result.push_back(item->data().toInt());
            EXPECT_FALSE(item->text().isEmpty());
        }
        return result;
    };
    form->mnuUndoPopup();
    EXPECT_EQ(tags(form->mnuUndo), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(form->mnuUndo->actions().front()->text(), history.ActionCaption(4));
    form->mnuRedoPopup();
    EXPECT_EQ(tags(form->mnuRedo), (std::vector<int>{5, 6, 7}));

    // Choosing entry 2 undoes 4, 3 and 2.
    form->mnuUndo->actions().at(2)->trigger();
    EXPECT_EQ(history.CurrentIndex(), 1);
    // An entry above the current one undoes nothing.
    form->UndoMenuItemClick(5);
    EXPECT_EQ(history.CurrentIndex(), 1);
    // Redo to a tag past the last entry stops at the last.
    form->RedoMenuItemClick(99);
    EXPECT_EQ(history.CurrentIndex(), 7);
    EXPECT_FALSE(form->actRedo->isEnabled());
    form->mnuRedoPopup();
    EXPECT_TRUE(form->mnuRedo->actions().isEmpty());
    form->UndoMenuItemClick(0);
    EXPECT_EQ(history.CurrentIndex(), -1);
    EXPECT_FALSE(form->actUndo->isEnabled());
}

TEST(HistoryCaptions, KindsTakeTheirTextInTheActiveLanguage)
{
    QTemporaryDir dir;
    TlangManager module(dir.path());
    struct Case
    {
        THistoryCaptionInfo info;
        const char* english;
        const char* ukrainian;
    };
    const Case cases[] = {
        {{THistoryKind::PropAction, true, "C1", "C1.Name"},
         "changing 'C1.Name' property",
         "зміна властивості 'C1.Name'"},
        {{THistoryKind::PropAction, false, "", "Name"},
         "changing 'Name' property",
         "зміна властивості 'Name'"},
        {{THistoryKind::PropAction, true, "C1", ""}, "", ""},
        {{THistoryKind::ControlCreateGroup, true, "<TLDMakeContact>", ""},
         "creating '<TLDMakeContact>' element",
         "створення елемента '<TLDMakeContact>'"},
        {{THistoryKind::ControlDestroyGroup, false, "", ""}, "", ""},
        {{THistoryKind::DocRectAction, true, "C1", ""}, "change position of C1", "зміна положення C1"},
        {{THistoryKind::PointsAction, false, "", ""}, "", ""},
        {{THistoryKind::PanelSizeMoveGroup, false, "", ""}, "element moving", "переміщення елемента"},
        {{THistoryKind::PanelPropsGroup, true, "C1", ""},
         "change control(s) properties",
         "зміна властивостей об’єктів"},
    };
    for (const Case& c : cases) {
        module.langDispatcher->SetActiveLanguage(1);
        EXPECT_EQ(HistoryActionCaption(c.info), QString::fromUtf8(c.english));
        module.langDispatcher->SetActiveLanguage(2);
        EXPECT_EQ(HistoryActionCaption(c.info), QString::fromUtf8(c.ukrainian));
        // Polish has no undo captions: the English text stands in.
        module.langDispatcher->SetActiveLanguage(3);
        EXPECT_EQ(HistoryActionCaption(c.info), QString::fromUtf8(c.english));
    }
}

TEST_F(EditCommandsTest, CaptionsKeepTheLanguageTheyWereRecordedIn)
{
    QTemporaryDir settings;
    TlangManager module(settings.path());
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    const QString name = ActionSourceName(FirstElement(diagram));
    ASSERT_FALSE(name.isEmpty());

    form->cbxLangChange(1);
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 2);
    EXPECT_EQ(form->cbxZoom->itemText(5), "Весь документ");
    Move(diagram, 1);
    form->cbxLangChange(0);
    EXPECT_EQ(form->cbxZoom->itemText(5), "Whole document");
    Move(diagram, 1);
    EXPECT_EQ(diagram->History().ActionCaption(0), "зміна положення " + name);
    EXPECT_EQ(diagram->History().ActionCaption(1), "change position of " + name);
}

} // namespace

namespace {

// The output of a command line, or "" when it could not run.
QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(patience::EventMs) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

TEST_F(EditCommandsTest, PrintingToAPdfFileShowsTheDiagramsElementsOnOnePage)
{
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    // Selection marks and zoom do not reach the paper.
    diagram->Select(FirstElement(diagram));
    form->SetZoom(337);
    const QString pdf = Path("print.pdf");
    QPageLayout layout;
    prompter.QueueForm([&](IModalForm& dialog) {
        auto& print = dynamic_cast<TPrintForm&>(dialog);
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(pdf);
        layout = print.Printer().pageLayout();
        return true;
    });
    ASSERT_TRUE(form->actPrint->isEnabled());
    form->actPrint->trigger();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    constexpr int dpi = 50;
    const QString png = Path("print-page");
    RunTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    page.save(QCoreApplication::applicationDirPath() + "/kolvane-print-page.png");

    // Where each element lies on paper: the document fitted into the
    // printable area at its top-left corner.
    const QRectF area = layout.paintRect(QPageLayout::Point);
    const double docWidth = diagram->DocWidth(), docHeight = diagram->DocHeight();
    const double fit = std::min(area.width() / docWidth, area.height() / docHeight);
    const double toPixels = dpi / 72.0;
    auto onPage = [&](const QRect& rect) {
        return QRectF((area.left() + rect.left() * fit) * toPixels,
                      (area.top() + rect.top() * fit) * toPixels, rect.width() * fit * toPixels,
                      rect.height() * fit * toPixels)
            .toAlignedRect()
            .intersected(page.rect());
    };
    auto darkPixels = [&](const QRect& rect) {
        int dark = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    int elements = 0;
    for (TFlexControl* control : diagram->Controls())
        if (dynamic_cast<TLDElement*>(control)) {
            ++elements;
            const QRect rect(control->Left(), control->Top(), control->Width(), control->Height());
            EXPECT_GT(darkPixels(onPage(rect)), 3) << control->NameProp().Value().toStdString();
        }
    EXPECT_GE(elements, 3);
    // Below the fitted document the page stays blank.
    const QRect below = onPage(QRect(0, int(docHeight), int(docWidth), int(docHeight)));
    EXPECT_EQ(darkPixels(below.adjusted(0, 2, 0, 0)), 0);
}

TEST_F(EditCommandsTest, PrintingDoesNothingWhenTheDialogIsCancelled)
{
    Make();
    ASSERT_NE(OpenExample(), nullptr);
    prompter.QueueForm([&](IModalForm& dialog) {
        auto& print = dynamic_cast<TPrintForm&>(dialog);
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(Path("cancelled.pdf"));
        return false;
    });
    form->actPrint->trigger();
    EXPECT_FALSE(QFile::exists(Path("cancelled.pdf")));
    // A file that cannot be written is reported.
    prompter.QueueForm([&](IModalForm& dialog) {
        auto& print = dynamic_cast<TPrintForm&>(dialog);
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(Path("no-such-folder/out.pdf"));
        return true;
    });
    form->actPrint->trigger();
    EXPECT_EQ(Asked("Unable to print to " + Path("no-such-folder/out.pdf") + "."), 1);
}

// What Qt writes to the console while a test runs.
QStringList* consoleLines = nullptr;
void KeepConsoleLine(QtMsgType, const QMessageLogContext&, const QString& line)
{
    // The offscreen platform's own note on window sizes aside.
    if (consoleLines && !line.startsWith("This plugin does not support"))
        consoleLines->append(line);
}

// Printing to a file whose name is left empty is refused in the program's
// words before Qt's own check tries to open the empty name; the dialog stays
// open for the name.
TEST_F(EditCommandsTest, PrintingToAFileWithoutANameIsRefusedInTheProgramsWords)
{
    Make();
    ASSERT_NE(OpenExample(), nullptr);
    QStringList console;
    QStringList qtBoxes;
    bool stayedOpen = false;
    prompter.QueueForm([&](IModalForm& dialog) {
        bool clicked = false;
        auto answer = [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                qtBoxes << box->text();
                box->done(0);
                return true;
            }
            auto* print = qobject_cast<QPrintDialog*>(modal);
            if (!print)
                return false;
            if (clicked) {
                stayedOpen = true;
                print->reject();
                return true;
            }
            auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (!printers || !name || !buttons) {
                ADD_FAILURE() << "the print dialog lacks the printer list, the file name or its buttons";
                print->reject();
                return true;
            }
            printers->setCurrentIndex(printers->count() - 1); // the PDF file
            name->clear();
            clicked = true;
            // Clicked from the event loop, so that a box it opens is seen.
            QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), &QPushButton::click,
                                      Qt::QueuedConnection);
            return false; // looked at again once the click is done
        };
        consoleLines = &console;
        const QtMessageHandler previous = qInstallMessageHandler(KeepConsoleLine);
        bool printed = false;
        RunModal(
            "the print dialog to refuse an empty file name", [&] { printed = dialog.ExecModal(); }, answer);
        qInstallMessageHandler(previous);
        consoleLines = nullptr;
        return printed;
    });
    form->actPrint->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Asked("Enter the name of the file to print to."), 1)
        << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(qtBoxes, QStringList());
    EXPECT_EQ(console, QStringList());
}

} // namespace

namespace {

TEST_F(EditCommandsTest, CopyKeysReachTheDiagramOnlyWhileTheMainWindowIsActive)
{
    Make();
    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    TLDElement* element = FirstElement(diagram);
    ASSERT_NE(element, nullptr);
    diagram->Select(element);
    QApplication::clipboard()->clear();

    // From the zoom combo's text the keys copy the selected element.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));
    QLineEdit* zoom = form->cbxZoom->lineEdit();
    zoom->setFocus();
    zoom->selectAll();
    QTest::keyClick(zoom, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(LadderDiagramMimeType));

    // In a tool window of the page (as the options window) Ctrl+C copies
    // its text, Delete edits it and Ctrl+Z is no undo: the diagram stays.
    Move(diagram, 1);
    QApplication::clipboard()->clear();
    TframeDiagram* page = form->ActivePageRecord()->Diagram();
    auto* other = new QLineEdit;
    other->setParent(page, Qt::Tool);
    other->setText("RO1");
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other, patience::EventMs));
    other->setFocus();
    other->selectAll();
    QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "RO1");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(LadderDiagramMimeType));
    const size_t controls = diagram->Controls().size();
    QTest::keyClick(other, Qt::Key_Delete);
    EXPECT_EQ(other->text(), "");
    EXPECT_EQ(diagram->Controls().size(), controls);
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(diagram->History().CurrentIndex(), 0);
    delete other;
}

// The status bar says what was done last (New, Open, Save), and a language
// switch shows it in the new language.
TEST_F(EditCommandsTest, TheStatusBarSaysTheLastThingDoneInTheCurrentLanguage)
{
    QTemporaryDir settings;
    TlangManager module(settings.path());
    Make();
    NewDiagram();
    EXPECT_EQ(form->StatusText(), "New diagram created.");
    form->cbxLangChange(1);
    EXPECT_EQ(form->StatusText(), "Створено нову схему.");

    TFlexDiagram* diagram = OpenExample();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(form->StatusText(), "Схему відкрито.");
    form->cbxLangChange(0);
    EXPECT_EQ(form->StatusText(), "Diagram opened.");

    Move(diagram, 1);
    form->actSaveSchemeExecute();
    EXPECT_EQ(form->StatusText(), "Diagram saved.");
    const std::pair<int, const char*> switches[] = {
        {2, "Zapisano schemat."}, {3, "Схема сохранена."}, {0, "Diagram saved."}};
    for (const auto& [index, shown] : switches) {
        form->cbxLangChange(index);
        EXPECT_EQ(form->StatusText(), QString::fromUtf8(shown)) << index;
    }

    // A text that is no text of the window stays as it is.
    form->SetStatusText(QStringLiteral("Port /dev/ttyS0"));
    form->cbxLangChange(1);
    EXPECT_EQ(form->StatusText(), "Port /dev/ttyS0");
}

TEST_F(EditCommandsTest, TheChosenLanguageComesBackAtTheNextStart)
{
    QTemporaryDir settings;
    TlangManager module(settings.path());
    Make();
    form->cbxLangChange(3);
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 4);
    EXPECT_EQ(form->cbxZoom->itemText(6), "Ширина документа");
    form->close();
    module.langDispatcher->SetActiveLanguage(1);
    Make();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(module.langDispatcher->ActiveLanguage(), 4);
    EXPECT_EQ(form->cbxLang->currentIndex(), 3);
    EXPECT_EQ(form->cbxZoom->itemText(6), "Ширина документа");
}

// Qt's warnings while it lives; the one about a shared object deleted
// directly means that the program corrupted an object's reference count.
class TQtWarnings
{
  public:
    TQtWarnings() { previous_ = qInstallMessageHandler(&TQtWarnings::Handle); }
    ~TQtWarnings() { qInstallMessageHandler(previous_); }
    TQtWarnings(const TQtWarnings&) = delete;
    TQtWarnings& operator=(const TQtWarnings&) = delete;
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

  private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Seen() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

// Chooses an item of a menu as the user does: the menu pops up (and fills
// itself), the item is made current and Return pressed.
void Choose(QMenu* menu, const std::function<QAction*()>& item)
{
    menu->popup(QPoint(40, 40));
    menu->setActiveAction(item());
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
}

TEST_F(EditCommandsTest, ClosingTheWindowAfterCommandsThatShareActionsLeavesEveryActionSound)
{
    QTemporaryDir settings;
    TlangManager module(settings.path());
    TQtWarnings::Seen().clear();
    const TQtWarnings warnings;
    // Held past the window, so a reference count that the window's actions
    // lost along the way is found when these let go.
    std::vector<QPointer<QAction>> watched;
    Make();
    form->show();
    for (QAction* action : form->findChildren<QAction*>())
        watched.emplace_back(action);

    TFlexDiagram* first = OpenExample();
    ASSERT_NE(first, nullptr);
    form->OpenDiagramFile(Example("marker-display.lds", "second.lds"));
    Move(form->ActiveDiagram(), 3);
    Choose(form->mnuUndo, [&] { return form->mnuUndo->actions().back(); });
    emit form->mnuRedo->aboutToShow();
    emit form->mnuUndo->aboutToShow();
    form->cbxLangChange(1);
    form->actGetForthCodeExecute();
    emit form->mnuCommunication->aboutToShow();
    emit form->mnuCommunication->aboutToShow();
    form->cbxLangChange(0);
    // The code page closes from the tabs' menu, a diagram page from its own.
    Choose(form->mnuPages, [&] { return form->actClosePage; });
    ASSERT_EQ(form->Pages().Count(), 2);
    prompter.QueueAnswer(PromptButton::No);
    QMenu* pageMenu = form->ActivePageRecord()->Diagram()->mnuPanel;
    Choose(pageMenu, [&] {
        const QList<QAction*> items = pageMenu->actions();
        const auto close = std::find_if(items.begin(), items.end(), [&](const QAction* item) {
            return item->text() == form->actClosePage->text();
        });
        return close == items.end() ? nullptr : *close;
    });
    ASSERT_EQ(form->Pages().Count(), 1);
    form->close();
    form.reset();
    watched.clear();
    EXPECT_EQ(TQtWarnings::Seen().filter("QObject"), QStringList());
}

} // namespace
