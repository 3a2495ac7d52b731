/*
 * Drives the main editor window end to end under gtest: each test builds a window over the
 * fixture's temporary program folder, scripts the prompter's answers, file names and forms, calls
 * the window's actions directly, and then checks the box texts the prompter recorded, the tabs,
 * the files on disk and the status bar. Script entries are used in the order they were queued, so
 * answers must be queued before the action that asks for them, and prompter.Clear() separates the
 * steps of one test. Tests that loop over cases call form.reset() before the next Make(), so every
 * case starts from a freshly built window. Some tests change file modes, the current folder or the
 * user the code runs as, and put these back within the test.
 */
#include "FakeLink.h"
#include "FileNames.h"
#include "MainWindowSupport.h"
#include "ProgramDirectory.h"
#include "WaitPumping.h"
#include "Xmllint.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_Logo.h"
#include "u_MainPlacement.h"
#include "u_MainRuntime.h"
#include "u_SingleInstance.h"
#include "u_frmCodeViewer.h"
#include "u_frmItems.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exact question raised when a page that differs from its file is closed; the tests compare
// whole texts, so any change to this wording must be made here as well.
const QString NotSaved = QStringLiteral("Diagram is not saved. Do you want to save it now?");
// The question about one diagram, named by its tab.
QString NotSavedAbout(const QString& name)
{
    // A blank line separates the question from the tab's caption; for example
    // NotSavedAbout("close.lds") gives the question, then "\n\n", then "close.lds".
    return NotSaved + QStringLiteral("\n\n") + name;
}

// The state of a page's file when it is closed: Never is a new diagram with no file, Unchanged is
// opened and not touched, Edited is opened and then given another period, and FileDeleted is
// opened and then has its file removed from disk.
enum class Saved { Never, Unchanged, Edited, FileDeleted };

// One row of the close table: the file state, the button the script answers with, whether the
// question must appear, whether the page must survive, and what the file must hold afterwards.
struct CloseCase
{
    Saved state;
    PromptButton answer;
    bool asked;
    bool pageStays;
    bool saved; // the file afterwards holds the diagram (exactly its bytes when it had a file)
};

// Builds the readable label that SCOPED_TRACE prints for a row; a value that matches none of the
// cases falls through to the empty string.
std::string Name(Saved state)
{
    switch (state) {
    case Saved::Never:
        return "never saved";
    case Saved::Unchanged:
        return "unchanged";
    case Saved::Edited:
        return "edited";
    case Saved::FileDeleted:
        return "file deleted";
    }
    return {};
}

// Answers prompts through a script but runs forms as the program does:
// shown, each in a loop of its own (the splash closes itself).
class ShowsFormsPrompter final : public WatchingPrompter
{
  public:
    using WatchingPrompter::WatchingPrompter;
    // Calls the base IPrompter::RunForm instead of forwarding to the scripted prompter, so a form
    // is really shown and left to run, and forms queued in the script are not used up by it.
    bool RunForm(IModalForm& form) override { return IPrompter::RunForm(form); }

  protected:
    // Records nothing: this prompter only changes how forms run, and has no use for the raised
    // boxes.
    void Seen(const QString&, bool) override {}
};

} // namespace

// A single window serves all twelve rows, so each row has to end with no page open, which the
// final ASSERT checks; otherwise the next row would close the wrong page.
TEST_F(MainWindowTest, CloseAsksExactlyWhenTheDiagramDiffersFromItsFileAndKeepsThePageOnCancel)
{
    // Read across each row: Never with No asks, closes the page and leaves no file, so saved is
    // false. Every Unchanged row asks nothing whatever the button, because the diagram still
    // matches its file, and that file keeps its bytes.
    const CloseCase cases[] = {
        {Saved::Never, PromptButton::Yes, true, false, true},
        {Saved::Never, PromptButton::No, true, false, false},
        {Saved::Never, PromptButton::Cancel, true, true, false},
        {Saved::Unchanged, PromptButton::Yes, false, false, true},
        {Saved::Unchanged, PromptButton::No, false, false, true},
        {Saved::Unchanged, PromptButton::Cancel, false, false, true},
        {Saved::Edited, PromptButton::Yes, true, false, true},
        {Saved::Edited, PromptButton::No, true, false, false},
        {Saved::Edited, PromptButton::Cancel, true, true, false},
        {Saved::FileDeleted, PromptButton::Yes, true, false, true},
        {Saved::FileDeleted, PromptButton::No, true, false, false},
        {Saved::FileDeleted, PromptButton::Cancel, true, true, false},
    };
    Make();
    for (const CloseCase& c : cases) {
        // PromptButton has no printer, so the trace shows the answer as its integer value.
        SCOPED_TRACE(Name(c.state) + " / answer " + std::to_string(int(c.answer)));
        const QString file = Path("close.lds");
        // Removing the file first stops a Never row from passing its QFile::exists check on a file
        // left by the row before.
        QFile::remove(file);
        TFlexDiagram* diagram = nullptr;
        if (c.state == Saved::Never) {
            diagram = NewDiagram();
            if (c.answer == PromptButton::Yes)
                prompter.QueueFileName(file); // Yes opens the Save dialog
        } else {
            // Example removes and copies again, so every opened row starts from the shipped
            // example's bytes.
            form->OpenDiagramFile(Example("start-stop.lds", "close.lds"));
            diagram = form->ActiveDiagram();
            if (c.state == Saved::Edited)
                diagram->SetPeriod(QStringLiteral("0.5"));
            // The page still names the file, but the file no longer exists, so closing must ask,
            // and Yes writes the file again.
            if (c.state == Saved::FileDeleted)
                QFile::remove(file);
        }
        ASSERT_NE(diagram, nullptr);
        // Drops the texts raised while opening, so Asked counts only the question raised by the
        // close.
        prompter.Clear();
        // No answer is queued for a row that expects no question, so any question that does appear
        // still shows up in the Asked count.
        if (c.asked)
            prompter.QueueAnswer(c.answer);
        // The diagram's own bytes are taken before the close. After Yes the file must equal them
        // exactly; an Edited row answered No keeps the file's old bytes, which differ, so its
        // saved value is false.
        const QByteArray bytes = DiagramBytes(*diagram);

        form->actClosePageExecute();

        // A new diagram's tab reads "No name"; an opened one is named by its file.
        EXPECT_EQ(Asked(NotSavedAbout(c.state == Saved::Never ? "No name" : "close.lds")), c.asked ? 1 : 0);
        EXPECT_EQ(form->Pages().Count(), c.pageStays ? 1 : 0);
        // A never-saved diagram has nothing to compare bytes against, so for it only the file's
        // existence counts.
        const bool saved = c.state == Saved::Never ? QFile::exists(file) : ReadAll(file) == bytes;
        EXPECT_EQ(saved, c.saved);
        // A page kept by Cancel is closed with No, so the row ends with no page and the next row
        // starts from empty.
        if (c.pageStays) {
            prompter.QueueAnswer(PromptButton::No);
            form->actClosePageExecute();
        }
        ASSERT_EQ(form->Pages().Count(), 0);
    }
}

// The scripted prompter, noting which tab is on screen at each question.
class OnScreenPrompter final : public WatchingPrompter
{
  public:
    // The callback is evaluated once for each question, at the moment the question is raised.
    OnScreenPrompter(ScriptedPrompter& inner, std::function<QString()> onScreen)
        : WatchingPrompter(inner), onScreen_(std::move(onScreen))
    {
    }
    // One tab caption per question, in the order the questions were asked.
    QStringList onScreen;

  protected:
    // Only Ask calls pass question as true, so boxes raised through Show are never recorded.
    void Seen(const QString&, bool question) override
    {
        if (question)
            onScreen << onScreen_();
    }

  private:
    std::function<QString()> onScreen_;
};

// Three pages are opened: a new one, a saved and unchanged one, and an edited new one; the middle
// page is made current. Closing the window walks the pages, and each question has to come while
// its own page is on screen.
TEST_F(MainWindowTest, TheCloseQuestionIsAskedAboutThePageOnScreenAndNamesIt)
{
    Make();
    form->show();
    NewDiagram();
    form->OpenDiagramFile(Example("start-stop.lds", "saved.lds"));
    NewDiagram();
    form->ActiveDiagram()->SetPeriod(QStringLiteral("0.5"));
    form->PageControl()->setCurrentIndex(1); // the saved, unchanged diagram
    // Reads the caption of the tab on screen at the moment of each question.
    OnScreenPrompter watching(
        prompter, [&] { return form->PageControl()->tabText(form->PageControl()->currentIndex()); });
    // While this guard lives, prompts go through watching, which records the tab on screen and
    // then passes each prompt on to the scripted prompter.
    const PrompterGuard guard(watching);
    prompter.Clear();
    // The answers are used in order: No for the first unsaved page, and Cancel for the last one,
    // which ends the close.
    prompter.QueueAnswer(PromptButton::No);
    prompter.QueueAnswer(PromptButton::Cancel);

    // Cancel vetoes the window's close, so close() returns false.
    EXPECT_FALSE(form->close());

    EXPECT_EQ(prompter.Texts(), QStringList({NotSavedAbout("No name"), NotSavedAbout("No name")}));
    EXPECT_EQ(watching.onScreen, QStringList({"No name", "No name"}));
    // The first closed on No, the saved one without a question, the last
    // stayed on Cancel.
    EXPECT_EQ(TabCaptions(), QStringList({"No name"}));
}

// A tab's caption is its file's name, not the title stored in the file, so two pages both named
// x.lds are told apart only by their tooltips, which hold the full paths.
TEST_F(MainWindowTest, ATabShowsItsFilesNameWithTheWholePathAsToolTipAndItsCodePageFollows)
{
    Make();
    // Both files hold the title "start-stop.lds".
    const QString first = Example("start-stop.lds", "x.lds");
    const QString copy = Example("start-stop.lds", "renamed-copy.lds");
    form->OpenDiagramFile(first);
    form->OpenDiagramFile(copy);
    QDir().mkpath(Path("handed"));
    const QString handed = Path("handed/x.lds");
    QFile::copy(first, handed);
    // Hands the file over the same way a second start of the program would, which opens it as a
    // third page.
    form->TakeOver({handed});
    EXPECT_EQ(TabCaptions(), QStringList({"x.lds", "renamed-copy.lds", "x.lds"}));
    QStringList tips;
    for (int i = 0; i < form->PageControl()->count(); ++i)
        tips << form->PageControl()->tabToolTip(i);
    EXPECT_EQ(tips, QStringList({first, copy, handed}));

    form->PageControl()->setCurrentIndex(1);
    // The code page is added at the end of the tabs and is named after its diagram's tab, with " -
    // [FORTH]" after it.
    form->actGetForthCodeExecute();
    ASSERT_EQ(TabCaptions().last(), "renamed-copy.lds - [FORTH]");
    // Showing the code moved the current tab to the code page, so the diagram is made current
    // again before Save As.
    form->PageControl()->setCurrentIndex(1);
    QDir().mkpath(Path("elsewhere"));
    const QString saved = Path("elsewhere/final.lds");
    prompter.QueueFileName(saved);
    form->actSaveAsSchemeExecute();
    // Save As renames both the diagram's tab and its code page's tab, and the other x.lds tabs
    // stay as they were.
    EXPECT_EQ(TabCaptions(), QStringList({"x.lds", "final.lds", "x.lds", "final.lds - [FORTH]"}));
    EXPECT_EQ(form->PageControl()->tabToolTip(1), saved);
    EXPECT_EQ(form->PageControl()->tabToolTip(3), saved);
}

// After Yes the Save dialog finds no file name queued and returns as cancelled; the close must
// then stop and keep the page. The recorded texts also show the New form and the Save dialog, as
// entries made by the scripted prompter.
TEST_F(MainWindowTest, YesThenCancellingTheSaveDialogKeepsTheNeverSavedPage)
{
    Make();
    NewDiagram();
    prompter.QueueAnswer(PromptButton::Yes); // and no file name: the dialog is cancelled
    form->actClosePageExecute();
    EXPECT_EQ(form->Pages().Count(), 1);
    EXPECT_EQ(prompter.Texts(), QStringList({"form", NotSavedAbout("No name"), "save file"}));
}

// Three unsaved new pages are made. Closing the window asks about each page in turn: No closes the
// first, Cancel stops at the second, and the third is never asked about.
TEST_F(MainWindowTest, CloseAllStopsAtCancelAndVetoesTheWindowClose)
{
    Make();
    form->show();
    for (int i = 0; i < 3; ++i)
        NewDiagram();
    prompter.Clear();
    prompter.QueueAnswer(PromptButton::No);
    prompter.QueueAnswer(PromptButton::Cancel);

    EXPECT_FALSE(form->close());

    // Two questions, not three: nothing is asked after the Cancel.
    EXPECT_EQ(Asked(NotSavedAbout("No name")), 2);
    EXPECT_EQ(form->Pages().Count(), 2);
    // The vetoed close leaves the window on screen with its two remaining pages.
    EXPECT_TRUE(form->isVisible());

    // The two remaining pages are each answered No, so this time the window is allowed to close.
    prompter.QueueAnswer(PromptButton::No);
    prompter.QueueAnswer(PromptButton::No);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(form->Pages().Count(), 0);
}

TEST_F(MainWindowTest, ADiagramIsUnchangedRightAfterSaveAndChangedAfterAnEdit)
{
    Make();
    TFlexDiagram* diagram = NewDiagram();
    const QString file = Path("saved.lds");
    prompter.QueueFileName(file);
    form->actSaveAsSchemeExecute();
    ASSERT_TRUE(QFile::exists(file));
    // xmllint with --noout is expected to report nothing for the file the program wrote.
    EXPECT_EQ(Xmllint({"--noout", file}), QString());
    EXPECT_EQ(TabCaptions(), QStringList({"saved.lds"}));

    // The call is timed: if it takes half the event patience or more, the answer is taken to have
    // come from a time-out rather than from comparing the diagram with its file.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));
    EXPECT_LT(clock.elapsed(), patience::EventMs / 2) << "the answer waited for the time-out";

    // One more row is an edit, so the diagram now differs from what was saved.
    diagram->SetRowCount(diagram->RowCount() + 1);
    EXPECT_FALSE(form->IsDiagramUnchanged(*diagram));
    // The diagram now has a file name, so Save writes saved.lds without a dialog, and the diagram
    // matches its file again.
    form->actSaveSchemeExecute();
    EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));
}

// The shipped examples are stored as the program writes them: opening one
// and showing its code leaves it unchanged, so closing asks nothing.
TEST_F(MainWindowTest, ShowingTheCodeOfAShippedExampleChangesNothing)
{
    Make();
    // Every .lds file among the shipped examples is checked; the list must not be empty, or the
    // loop would prove nothing.
    const QStringList examples = QDir(QStringLiteral(KS_SOURCE_DIR "/editor/examples"))
                                     .entryList({QStringLiteral("*.lds")}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        SCOPED_TRACE(name.toStdString());
        form->OpenDiagramFile(Example(name, name));
        TFlexDiagram* diagram = form->ActiveDiagram();
        ASSERT_NE(diagram, nullptr);
        // When the code cannot be made, the failure message prints every box text that was raised.
        ASSERT_TRUE(form->ShowForthCode()) << prompter.Texts().join('\n').toStdString();
        EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));
        // Close all must raise no box at all, since showing the code left the diagram equal to its
        // file.
        form->actCloseAllExecute();
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
        EXPECT_EQ(form->Pages().Count(), 0);
    }
}

// The page's file is emptied after opening, so the diagram differs from the file. That answer must
// come at once, not after waiting for the time-out, and the status bar must not report one.
TEST_F(MainWindowTest, AnEmptySavedFileCountsAsChangedAtOnce)
{
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "emptied.lds"));
    WriteAll(Path("emptied.lds"), QByteArray());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(form->IsDiagramUnchanged(*form->ActiveDiagram()));
    EXPECT_LT(clock.elapsed(), patience::EventMs / 2) << "the answer waited for the time-out";
    EXPECT_NE(form->StatusText(), "Loading diagram file content failed because of time out.");
}

// Only the first argument is the program itself. Of the others, a.lds and x.lds.bak open in that
// order, while notes.txt and A.LDS open nothing and raise no box.
TEST_F(MainWindowTest, OpensTheLdsArgumentsButNeverTheProgramItself)
{
    Example("start-stop.lds", "a.lds");
    Example("start-stop.lds", "x.lds.bak");
    Example("start-stop.lds", "A.LDS");
    WriteAll(Path("notes.txt"), "notes");
    TMainSettings settings = Settings();
    // A program folder whose name contains ".lds" is not a diagram.
    settings.arguments = {Path("tools.lds/kolvane"), Path("a.lds"), Path("notes.txt"), Path("x.lds.bak"),
                          Path("A.LDS")};
    // Arguments are read by FormCreate, not by the constructor, so it is called before the pages
    // are checked.
    Make(settings).FormCreate();
    EXPECT_EQ(FileNames(), QStringList({Path("a.lds"), Path("x.lds.bak")}));
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
}

// Copies that saves killed at the last run left beside the settings file and
// the device list go when the program starts; a user's files stay, also
// those that look like a copy of no file the program saves there.
TEST_F(MainWindowTest, TheStartRemovesCopiesKilledSavesLeft)
{
    // The settings file's name comes from ProgramFile with ".ini", the same way the window finds
    // it.
    const QString settingsName = QFileInfo(ProgramFile(Settings().settingsDirectory, ".ini")).fileName();
    // Leftovers are hidden files named after the settings file or the device list, followed by a
    // suffix of six letters and digits.
    const QStringList leftovers = {"." + settingsName + ".kolvane-Q1w2E3", ".device_conf.xml.kolvane-a9B8c7"};
    // These keep the suffix shape but are not beside a file the program writes there: a plain
    // backup name, a suffix with no base name, and hidden copies of notes and of a diagram.
    const QStringList userFiles = {"device_conf.xml.backup", ".kolvane-9xYz01", ".notes.kolvane-abc",
                                   ".plant.lds.kolvane-Zq8Wm3"};
    for (const QString& name : leftovers + userFiles)
        WriteAll(Path(name), "cut");
    // The start-up cleanup runs in FormCreate.
    Make().FormCreate();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(Path(name))) << name.toStdString();
    for (const QString& name : userFiles)
        EXPECT_TRUE(QFileInfo::exists(Path(name))) << name.toStdString();
}

// Opening a name that does not exist raises one box naming the full path and opens no page.
TEST_F(MainWindowTest, AMissingFileIsNamedAndOpensNoPage)
{
    Make();
    const QString missing = Path("missing.lds");
    form->OpenDiagramFile(missing);
    EXPECT_EQ(prompter.Texts(), QStringList({"There is no file with name: " + missing}));
    EXPECT_EQ(form->Pages().Count(), 0);
}

// Three URLs are dropped; the text file opens nothing, and the two diagrams open in the order they
// were dropped, second.lds before first.lds.
TEST_F(MainWindowTest, DroppedFilesOpenTheirDiagramsInDropOrder)
{
    Make();
    const QString second = Example("start-stop.lds", "second.lds");
    const QString first = Example("marker-display.lds", "first.lds");
    WriteAll(Path("readme.txt"), "text");
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(second), QUrl::fromLocalFile(Path("readme.txt")), QUrl::fromLocalFile(first)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    // The drag must be accepted on enter, or the window would never receive the drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(FileNames(), QStringList({second, first})) << prompter.Texts().join('\n').toStdString();
}

TEST_F(MainWindowTest, TheDeviceListTimesOutAndCommandsStayOffWhileWaiting)
{
    TMainSettings settings = Settings();
    settings.withFileThread = false; // the request is dropped: no reply ever comes
    // With no reply ever coming, the wait runs for its full time-out, so it is kept short.
    settings.devicesTimeoutMs = 100;
    Make(settings);
    bool looked = false;
    bool newOffWhileWaiting = false;
    bool exitOffWhileWaiting = false;
    // Posted: the wait delivers it when it first lets events through, before
    // it looks at the time.
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            looked = true;
            // Checks both that New is disabled and that the window reports it is waiting, while
            // the wait is still running.
            newOffWhileWaiting = !form->actNewScheme->isEnabled() && form->Waiting();
            exitOffWhileWaiting = !form->actExit->isEnabled();
        },
        Qt::QueuedConnection);
    // New blocks in the device list's wait until the 100 ms time-out has passed.
    form->actNewSchemeExecute();
    ASSERT_TRUE(looked);
    EXPECT_TRUE(newOffWhileWaiting);
    EXPECT_TRUE(exitOffWhileWaiting);
    // One box names the time-out and the device list's full path.
    EXPECT_EQ(prompter.Texts(),
              QStringList({"Loading devices list failed because of time out.\n\nThe file \"" +
                           Path("device_conf.xml") + "\" was not read in time."}));
    EXPECT_EQ(form->StatusText(), "Loading devices list failed.");
    EXPECT_EQ(form->Pages().Count(), 0);
    // Once the wait has ended, New is enabled again.
    EXPECT_TRUE(form->actNewScheme->isEnabled());
}

// A device list that does not parse fails the first New; after the good file is put back, the next
// New reads the list again and makes a diagram, so a failed read is not kept.
TEST_F(MainWindowTest, ADeviceListThatDidNotParseIsReadAgainByTheNextCommand)
{
    WriteAll(Path("device_conf.xml"), "<devices><device");
    Make();
    form->actNewSchemeExecute();
    EXPECT_EQ(form->StatusText(), "Loading devices list failed.");
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_EQ(form->Pages().Count(), 0);

    QFile::remove(Path("device_conf.xml"));
    QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml"), Path("device_conf.xml"));
    ASSERT_NE(NewDiagram(), nullptr);
    // A device id of 0 or above means the diagram took a device from the list.
    EXPECT_GE(form->ActiveDiagram()->DeviceId(), 0);
}

// What stands where the device list should be, and what the user is told.
struct DeviceListCase
{
    // Label shown by SCOPED_TRACE.
    const char* name;
    // Puts whatever stands for the device list at the given path.
    std::function<void(const QString& path)> make;
    const char* reason; // after the quoted file name
};

// Each case replaces device_conf.xml, builds a fresh window and asks for New; the box is "Loading
// devices list failed." followed by a blank line and the reason.
TEST_F(MainWindowTest, ADeviceListThatCannotBeHadIsNamedWithTheReasonInPlainWords)
{
    // Returns a maker that writes fixed bytes to the path it is given.
    const auto write = [](const char* bytes) {
        return [bytes](const QString& path) { WriteAll(path, bytes); };
    };
    const DeviceListCase cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, " is a folder, not a file."},
        {"no file", [](const QString&) {}, ""},
        {"empty", write(""), " is not a device list: it is empty."},
        {"blanks", write(" \r\n\t"), " is not a device list: it is empty."},
        {"not XML", write("<devices>\n<device id=\"1\">\n</devices>"),
         " is not a device list: its text is not well-formed XML (line 3)."},
        {"cut short", write("<devices><device id=\"1\"><na"),
         " is not a device list: it ends before the list does."},
        {"a diagram", write("<?xml version=\"1.0\"?>\n<diagram rows=\"1\"/>"),
         " is not a device list: its root element is <diagram>, not <devices>."},
        {"two devices with one id",
         write("<devices><device id=\"1\"><name>A</name></device><device id=\"2\"><name>B</name></device>"
               "<device id=\"1\"><name>C</name></device></devices>"),
         " is not a device list: two devices have the id 1 (\"A\" and \"C\"); each device needs an id of its "
         "own."},
    };
    for (const DeviceListCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        const QString path = Path("device_conf.xml");
        QFile::remove(path);
        // Removes a folder left by the "a folder" case; QFile::remove does not take a folder away.
        QDir(path).removeRecursively();
        c.make(path);
        Make();
        form->actNewSchemeExecute();
        // An empty reason string marks the missing-file case, which has its own sentence; any
        // other reason follows the quoted path.
        const QString reason =
            *c.reason ? '"' + path + '"' + QString::fromUtf8(c.reason) : "There is no file \"" + path + "\".";
        EXPECT_EQ(prompter.Texts(), QStringList{"Loading devices list failed.\n\n" + reason});
        EXPECT_EQ(form->StatusText(), "Loading devices list failed.");
        EXPECT_EQ(form->Pages().Count(), 0);
        // The window is destroyed before the next case, so every case reads the list with a new
        // window.
        form.reset();
        QDir(path).removeRecursively();
    }
}

// As root too: the read runs as an ordinary user, for whom the file's mode
// denies it. The folder and the log stay open to that user, so only the
// device list is refused.
TEST_F(MainWindowTest, ADeviceListWithoutPermissionToReadItSaysSo)
{
    const QString path = Path("device_conf.xml");
    // The owner may only write the device list, so a user without root's rights is refused when
    // reading it.
    QFile(path).setPermissions(QFileDevice::WriteOwner);
    Make();
    // The log file must exist before its mode can be changed below.
    ASSERT_TRUE(WaitPumping([&] { return QFile::exists(form->LogFileName()); }, patience::EventMs, 2));
    // The folder is opened to every user, so the unprivileged read gets as far as the device list
    // itself.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    // The log is made writable by anyone, so writing the log as the ordinary user does not fail
    // and add a second box.
    ASSERT_EQ(::chmod(form->LogFileName().toLocal8Bit().constData(), 0666), 0);
    {
        // Within this block the code runs as an ordinary user; Ok() reports whether that switch
        // succeeded.
        UnprivilegedScope unprivileged;
        ASSERT_TRUE(unprivileged.Ok()) << "the test needs to read the file as an ordinary user";
        form->actNewSchemeExecute();
    }
    EXPECT_EQ(
        prompter.Texts(),
        QStringList{"Loading devices list failed.\n\nThere is no permission to read \"" + path + "\"."});
}

TEST_F(MainWindowTest, AnUnlistedDeviceIsNamedWithTheListsFile)
{
    Make();
    QByteArray diagram = ReadAll(Example("start-stop.lds", "unlisted.lds"));
    // Every device="1" attribute in the copy becomes device="77", an id the list does not contain.
    diagram.replace("device=\"1\"", "device=\"77\"");
    WriteAll(Path("unlisted.lds"), diagram);
    form->OpenDiagramFile(Path("unlisted.lds"));
    // Exactly one box is raised, and it names both the id and the path of the list's file.
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_TRUE(prompter.Texts().front().startsWith("The device with id 77 is not in the device list \"" +
                                                    Path("device_conf.xml") + "\".\n"))
        << prompter.Texts().front().toStdString();
}

TEST_F(MainWindowTest, ShowForthCodeWithoutADeviceListSaysTheListFailedAndTriesItAgain)
{
    const QString path = Path("device_conf.xml");
    QFile::remove(path);
    // A folder stands where the device list should be, so every attempt to read the list fails.
    QDir().mkpath(path);
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "start-stop.lds"));
    ASSERT_EQ(form->Pages().Count(), 1);
    const QString failed = "Loading devices list failed.\n\n\"" + path + "\" is a folder, not a file.";
    // The diagram's device could not be looked up: it is not said to be
    // missing from the list.
    ASSERT_EQ(prompter.Texts().size(), 2);
    EXPECT_EQ(prompter.Texts().front(), failed);
    EXPECT_TRUE(prompter.Texts().back().startsWith(
        "The device with id 1 cannot be looked up, since the device list \"" + path +
        "\" could not be read.\n"))
        << prompter.Texts().back().toStdString();
    prompter.Clear();

    // Showing the code tries the list again and fails the same way: one box, the failure status,
    // and no new page.
    form->actGetForthCodeExecute();
    EXPECT_EQ(prompter.Texts(), QStringList{failed});
    EXPECT_EQ(form->StatusText(), "Loading devices list failed.");
    EXPECT_EQ(form->Pages().Count(), 1);

    // Once the list can be read, the command goes on with it: the diagram,
    // opened without its device, is sent to choose one.
    QDir(path).removeRecursively();
    ASSERT_TRUE(QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/data/device_conf.xml"), path));
    prompter.Clear();
    // With a readable list the command goes on, and stops at the diagram that was opened without a
    // device.
    form->actGetForthCodeExecute();
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_TRUE(prompter.Texts().front().startsWith("The diagram has no device of the device list."));
}

TEST_F(MainWindowTest, NewTakesTheDialogsValuesOnOkAndSaysSoOnCancel)
{
    Make();
    // The form script fills in the New dialog; returning true accepts it.
    prompter.QueueForm([](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        items.edtRowCount->setValue(5);
        items.edtColCount->setValue(6);
        // The period is typed with spaces around it, and the diagram must store it trimmed, as
        // "0.25".
        items.edtPeriod->setText(" 0.25 ");
        return true;
    });
    form->actNewSchemeExecute();
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(TabCaptions(), QStringList({"No name"}));
    EXPECT_EQ(diagram->RowCount(), 5);
    EXPECT_EQ(diagram->ColumnCount(), 6);
    EXPECT_EQ(diagram->Period(), "0.25");
    EXPECT_GE(diagram->DeviceId(), 0);
    // A new diagram starts with an empty undo history.
    EXPECT_EQ(diagram->History().ActionCount(), 0);
    EXPECT_EQ(form->StatusText(), "New diagram created.");
    EXPECT_TRUE(form->actSaveScheme->isEnabled());

    form->actNewSchemeExecute(); // no script: the dialog is cancelled
    EXPECT_EQ(form->Pages().Count(), 1);
    EXPECT_EQ(form->StatusText(), "Creating new diagram cancelled.");
}

// New with no line of the device list selected makes no diagram without a
// device; Scheme options lets a diagram without a device of the list choose
// one, which it keeps and saves.
TEST_F(MainWindowTest, NewNeedsADeviceAndSchemeOptionsGivesOneToADiagramWithout)
{
    // The device list is shown so that real mouse clicks on it reach a line or its empty part.
    Make();
    // A click on a line of the shown list, or on its empty part (-1).
    const auto click = [](TfrmItems& items, int row) {
        items.show();
        QWidget* list = items.lstItems->viewport();
        // For -1 the click lands 10 pixels from the left and 5 above the bottom of the list's
        // viewport, below the lines; otherwise it lands at the centre of the given line.
        const QPoint at = row < 0 ? QPoint(10, list->height() - 5)
                                  : items.lstItems->visualItemRect(items.lstItems->item(row)).center();
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
    };
    prompter.QueueForm([&](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        click(items, -1);
        // With no line selected, Ok stays disabled, and btnOkClick then declines, so no page is
        // made.
        EXPECT_FALSE(items.btnOk->isEnabled());
        return items.btnOkClick();
    });
    form->actNewSchemeExecute();
    EXPECT_EQ(form->Pages().Count(), 0);

    QByteArray bytes = ReadAll(Example("start-stop.lds", "unlisted.lds"));
    bytes.replace("device=\"1\"", "device=\"77\"");
    WriteAll(Path("unlisted.lds"), bytes);
    form->OpenDiagramFile(Path("unlisted.lds"));
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    // Id 77 is not in the list, so the opened diagram has no device node.
    ASSERT_FALSE(diagram->GetDeviceNode());
    int chosen = -1;
    prompter.QueueForm([&](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        EXPECT_TRUE(items.lstItems->isEnabled());
        click(items, 0);
        // Records the id of the device selected by the click on the first line, or -1 when nothing
        // is selected.
        chosen = items.SelectedDevice() ? items.SelectedDevice().Get_Id() : -1;
        return items.btnOkClick();
    });
    form->actSchemeOptionsExecute();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(diagram->DeviceId(), chosen);
    EXPECT_TRUE(diagram->GetDeviceNode());
    EXPECT_NE(diagram->GetModel(), nullptr);
    // The chosen id reaches the diagram's saved bytes as its device attribute.
    EXPECT_TRUE(DiagramBytes(*diagram).contains(QStringLiteral(" device=\"%1\"").arg(chosen).toUtf8()));
}

// An opened diagram that already has a device gets a disabled device list in Scheme options;
// changing only the columns must keep the same device model object and the diagram's items.
TEST_F(MainWindowTest, SchemeOptionsKeepsTheDeviceModelOfAnUnchangedDevice)
{
    Make();
    form->OpenDiagramFile(Example("marker-display.lds", "markers.lds"));
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    const TDeviceModel* model = diagram->GetModel();
    prompter.QueueForm([](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        EXPECT_FALSE(items.lstItems->isEnabled());
        // One more column than the dialog shows; the bytes are then expected to hold columns="8".
        items.edtColCount->setValue(items.ColumnCount() + 1);
        return true;
    });
    form->actSchemeOptionsExecute();
    EXPECT_EQ(diagram->GetModel(), model);
    const QByteArray bytes = DiagramBytes(*diagram);
    EXPECT_TRUE(bytes.contains("columns=\"8\"")) << bytes.left(200).constData();
    // The item values survive the change; the output prints the first 400 bytes when the check
    // fails.
    EXPECT_TRUE(bytes.contains("<item index=\"1\" type=\"bool\">1</item>")) << bytes.left(400).constData();
}

// A period of whole seconds, typed into Scheme options or read from a file,
// reaches the program with its point; a period of 0 in a file is refused
// naming the file and the value, and opens no page.
TEST_F(MainWindowTest, AWholePeriodReachesTheProgramWithAPointAndAPeriodOf0IsRefused)
{
    Make();
    // Makes the code page of the current diagram, reads its text, and then closes that page, which
    // is the active one after the code is shown. It returns an empty text when no code page was
    // made.
    const auto program = [this] {
        form->actGetForthCodeExecute();
        TDiagramElements* code = form->ActivePageRecord();
        const QString text = code && code->Code() ? code->Code()->Viewer()->Text() : QString();
        form->actClosePageExecute();
        return text;
    };
    form->OpenDiagramFile(Example("start-stop.lds", "typed.lds"));
    prompter.QueueForm([](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        // The field is cleared by key presses and "2" is typed, just as a user would enter it.
        items.edtPeriod->selectAll();
        QTest::keyClick(items.edtPeriod, Qt::Key_Backspace);
        QTest::keyClicks(items.edtPeriod, "2");
        return items.btnOkClick();
    });
    form->actSchemeOptionsExecute();
    ASSERT_NE(form->ActiveDiagram(), nullptr);
    // A whole number of seconds is stored with a point, so "2" becomes "2.0".
    EXPECT_EQ(form->ActiveDiagram()->Period(), "2.0");
    const QString typed = program();
    EXPECT_TRUE(typed.contains("\n 2.0 1 TIMER! EXEC ;\n")) << typed.toStdString();
    prompter.Clear();

    const QString read = Example("start-stop.lds", "read.lds");
    // A period written ".5" in a file is read as "0.5".
    WriteAll(read, ReadAll(read).replace("period=\"0.1\"", "period=\".5\""));
    form->OpenDiagramFile(read);
    ASSERT_NE(form->ActiveDiagram(), nullptr);
    EXPECT_EQ(form->ActiveDiagram()->Period(), "0.5");
    const QString fromFile = program();
    EXPECT_TRUE(fromFile.contains("\n 0.5 1 TIMER! EXEC ;\n")) << fromFile.toStdString();
    prompter.Clear();

    const QString stopped = Example("start-stop.lds", "stopped.lds");
    // A period of 0 in the file; opened through the dialog, it must be refused.
    WriteAll(stopped, ReadAll(stopped).replace("period=\"0.1\"", "period=\"0\""));
    prompter.QueueFileName(stopped);
    form->actOpenScheme->trigger();
    // Only the two earlier diagrams remain; their code pages were closed by program().
    EXPECT_EQ(FileNames(), QStringList({Path("typed.lds"), read}));
    // Two prompts: the open dialog's entry and the error box.
    ASSERT_EQ(prompter.Prompts().size(), 2u) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error);
    const QString box = prompter.Prompts().back().text;
    EXPECT_TRUE(box.startsWith("The file \"" + stopped + "\"")) << box.toStdString();
    EXPECT_TRUE(box.contains("The main cycle period \"0\" is not a number of seconds above 0"))
        << box.toStdString();
}

// The code page is made once per diagram: asking again reuses it, closing it keeps the diagram,
// and closing the diagram also closes a code page it has.
TEST_F(MainWindowTest, ShowForthCodeMakesOneCodePageThatClosesWithItsDiagram)
{
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "start-stop.lds"));
    form->actGetForthCodeExecute();
    ASSERT_EQ(TabCaptions(), QStringList({"start-stop.lds", "start-stop.lds - [FORTH]"}));
    TDiagramElements* code = form->ActivePageRecord();
    ASSERT_TRUE(code && code->Code());
    // The generated code begins with the FORGET line.
    EXPECT_TRUE(code->Code()->Viewer()->Text().startsWith("FORGET PRG_START\n"));

    form->PageControl()->setCurrentIndex(0);
    form->actGetForthCodeExecute(); // reused, not a second page
    EXPECT_EQ(form->Pages().Count(), 2);

    form->actClosePageExecute(); // the code page: the diagram stays
    EXPECT_EQ(TabCaptions(), QStringList({"start-stop.lds"}));
    form->actGetForthCodeExecute();
    form->PageControl()->setCurrentIndex(0);
    form->actClosePageExecute();
    EXPECT_EQ(form->Pages().Count(), 0);
}

TEST_F(MainWindowTest, ForthCodeOfADisplayOnADeviceWithTheScreenFeature)
{
    // The converter is told the page's device, so a cell its device supports
    // converts.
    Make();
    // The marker-display example is converted with its own device, so the cell it uses comes out
    // as PRINT.
    form->OpenDiagramFile(Example("marker-display.lds", "markers.lds"));
    form->actGetForthCodeExecute();
    TDiagramElements* code = form->ActivePageRecord();
    ASSERT_TRUE(code && code->Code()) << prompter.Texts().join("|").toStdString();
    EXPECT_TRUE(code->Code()->Viewer()->Text().contains(" PRINT 1.0 "))
        << code->Code()->Viewer()->Text().toStdString();
}

// Open and Save As both update the last folder. It is kept with a trailing slash and written into
// the settings file as Directory=.
TEST_F(MainWindowTest, TheLastDirectoryFollowsOpenAndSaveAs)
{
    Make();
    QDir().mkpath(Path("one"));
    QDir().mkpath(Path("two"));
    const QString opened = Path("one/start-stop.lds");
    QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/examples/start-stop.lds"), opened);
    prompter.QueueFileName(opened);
    form->actOpenSchemeExecute();
    EXPECT_EQ(form->LastDirectory(), Path("one") + "/");
    EXPECT_TRUE(ReadAll(form->SettingsFileName()).contains("Directory=" + Path("one").toUtf8() + "/"));

    // No extension is typed, and the file is written as copy.lds.
    prompter.QueueFileName(Path("two/copy")); // the extension is added
    form->actSaveAsSchemeExecute();
    EXPECT_TRUE(QFile::exists(Path("two/copy.lds")));
    EXPECT_TRUE(ReadAll(form->SettingsFileName()).contains("Directory=" + Path("two").toUtf8() + "/"));
}

TEST_F(MainWindowTest, TheLogSaysWhenTheProgramStartedAndClosed)
{
    Make();
    const QString log = form->LogFileName();
    // Destroying the window writes the closing line to the log.
    form.reset();
    const QList<QByteArray> lines = ReadAll(log).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().endsWith(": Application started")) << lines.first().toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(": Application close"))
        << lines[lines.size() - 2].toStdString();
    // The log ends with a newline, so the last piece after the split is empty and the closing line
    // is the one before it.
    EXPECT_TRUE(lines.last().isEmpty());
}

// The image is saved beside the test executable; the grab must be exactly the size the window was
// resized to.
TEST_F(MainWindowTest, KeepsAScreenshotOfTheWindowWithTheSampleDiagram)
{
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "start-stop.lds"));
    form->resize(900, 560);
    form->show();
    form->SetStatusText(QStringLiteral("start-stop.lds"));
    QCoreApplication::processEvents();
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(900, 560));
    const QString file = QCoreApplication::applicationDirPath() + "/kolvane-main-window.png";
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

TEST_F(MainWindowTest, ThePlacementComesBackAndDamagedValuesAreNotUsed)
{
    // Writes a placement and reads it back unchanged: geometry, maximized flag and language index.
    const TMainPlacement store(Path("placement.ini"));
    store.Write({QRect(40, 30, 800, 600), true, 2});
    const TMainPlacement::Placement back = store.Read();
    EXPECT_EQ(back.geometry, QRect(40, 30, 800, 600));
    EXPECT_TRUE(back.maximized);
    EXPECT_EQ(back.languageIndex, 2);

    struct Case
    {
        const char* name;
        QByteArray section;
    };
    // Damaged sections: text where a number belongs, a width of 20, and a left edge at the largest
    // int. Every one must give a null geometry and a language index of -1, including the case with
    // no language line at all.
    const Case cases[] = {
        {"no number", "Left=x\nTop=0\nWidth=800\nHeight=600\ncbxLang.Tag=z\n"},
        {"too small", "Left=0\nTop=0\nWidth=20\nHeight=600\ncbxLang.Tag=-5\n"},
        {"far off", "Left=2147483647\nTop=0\nWidth=800\nHeight=600\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path("placement.ini"), "[TfrmMain]\n" + c.section);
        const TMainPlacement::Placement read = store.Read();
        EXPECT_TRUE(read.geometry.isNull());
        EXPECT_EQ(read.languageIndex, -1);
    }
}

// However a file already open is named again, its page is shown with its
// edits, and no second page of it appears.
TEST_F(MainWindowTest, OpeningAFileAlreadyOpenShowsItsPageInsteadOfASecond)
{
    // Five cases reach the open a.lds by other spellings: a path through "..", a symbolic link, a
    // "./" command-line argument and a hand-over. Each must show the first page with its unsaved
    // edit and raise no box about a diagram.
    const QString a = Example("start-stop.lds", "a.lds");
    const QString b = Example("marker-display.lds", "b.lds");
    QDir().mkpath(Path("sub"));
    // sub/link.lds is a symbolic link to a.lds, so it names the same file under another path.
    ASSERT_TRUE(QFile::link(a, Path("sub/link.lds")));
    enum class Way { Open, CommandLine, HandOver };
    const struct
    {
        Way way;
        QString name;
    } cases[] = {
        {Way::Open, a},
        {Way::Open, Path("sub/../a.lds")},
        {Way::Open, Path("sub/link.lds")},
        {Way::CommandLine, Path("./a.lds")},
        {Way::HandOver, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh window for each case, so the edit and the pages come only from this case.
        Make();
        form->OpenDiagramFile(a);
        TFlexDiagram* first = form->ActiveDiagram();
        ASSERT_NE(first, nullptr);
        first->SetPeriod(QStringLiteral("0.7")); // an edit not saved yet
        form->OpenDiagramFile(b);
        ASSERT_EQ(form->Pages().Count(), 2);
        switch (c.way) {
        case Way::Open:
            prompter.QueueFileName(c.name);
            form->actOpenSchemeExecute();
            break;
        case Way::CommandLine:
            form->OpenLdsArguments({c.name});
            break;
        case Way::HandOver:
            form->TakeOver({c.name});
            break;
        }
        EXPECT_EQ(FileNames(), QStringList({a, b}));
        EXPECT_EQ(form->ActiveDiagram(), first);
        EXPECT_EQ(first->Period(), "0.7");
        EXPECT_TRUE(prompter.Texts().filter("Diagram").isEmpty())
            << prompter.Texts().join('\n').toStdString();
        form.reset();
        prompter.Clear();
    }

    // Handed over again while the first open still waits for the device list.
    Make();
    // A zero-delay timer fires in the first event pumping inside the open that follows, so the
    // same file is handed over while its first open is still waiting; only one page may result.
    QTimer::singleShot(0, form.get(), [&] { form->TakeOver({a}); });
    form->OpenDiagramFile(a);
    EXPECT_EQ(FileNames(), QStringList({a}));
}

// A Save As that cannot write its file leaves the page's name, caption and
// the remembered folder as they were; the next Save writes the old file.
TEST_F(MainWindowTest, AFailedSaveAsChangesNoNameCaptionOrRememberedFolder)
{
    QDir().mkpath(Path("one"));
    WriteAll(Path("plain"), "a file, not a folder");
    // One target lies in a folder that does not exist, and the other under a plain file, so
    // neither can be created.
    const QString targets[] = {Path("missing/x.lds"), Path("plain/x.lds")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        Make();
        const QString opened = Path("one/start-stop.lds");
        QFile::remove(opened);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/examples/start-stop.lds"), opened));
        prompter.QueueFileName(opened);
        form->actOpenSchemeExecute();
        TFlexDiagram* diagram = form->ActiveDiagram();
        ASSERT_NE(diagram, nullptr);
        const QString caption = diagram->Caption();
        // A copy of the settings file's bytes, to show that the failed Save As wrote nothing into
        // it.
        const QByteArray settings = ReadAll(form->SettingsFileName());
        diagram->SetPeriod(QStringLiteral("0.7"));

        prompter.Clear();
        prompter.QueueFileName(target);
        form->actSaveAsSchemeExecute();
        // Two prompts: the save dialog's entry and the error box.
        ASSERT_EQ(prompter.Prompts().size(), 2u) << prompter.Texts().join('\n').toStdString();
        EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error);
        EXPECT_EQ(diagram->FileName(), opened);
        EXPECT_EQ(diagram->Caption(), caption);
        EXPECT_EQ(TabCaptions(), QStringList({"start-stop.lds"}));
        EXPECT_EQ(form->LastDirectory(), Path("one") + "/");
        EXPECT_EQ(ReadAll(form->SettingsFileName()), settings);

        // Save writes the file the page came from, without a dialog.
        prompter.Clear();
        form->actSaveSchemeExecute();
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
        EXPECT_TRUE(ReadAll(opened).contains("period=\"0.7\""));
        form.reset();
    }

    // A diagram never saved keeps no name: Save asks for one again.
    Make();
    // A never-saved diagram that fails Save As keeps no name, so the next Save opens the dialog
    // again.
    TFlexDiagram* fresh = NewDiagram();
    ASSERT_NE(fresh, nullptr);
    prompter.Clear();
    prompter.QueueFileName(Path("missing/y.lds"));
    form->actSaveAsSchemeExecute();
    EXPECT_TRUE(fresh->FileName().isEmpty());
    EXPECT_EQ(TabCaptions(), QStringList({"No name"}));
    prompter.Clear();
    form->actSaveSchemeExecute();
    EXPECT_EQ(prompter.Texts(), QStringList({"save file"}));
}

// A save never leaves two pages on one file: Save As onto the file of
// another page, however named and whichever way the save is reached, is
// refused in a box naming that page; both pages, their files and the edits
// stay as they were.
TEST_F(MainWindowTest, SavingAsTheFileOfAnotherTabIsRefusedNamingThatTab)
{
    // Save As from an opened page, Save of a new page, and Close of a new page answered Yes: all
    // three reach the save with a name that is already open on another tab.
    enum class Way { SaveAs, SaveOfANewDiagram, CloseANewDiagram };
    const struct
    {
        Way way;
        QString target;
    } cases[] = {
        {Way::SaveAs, QStringLiteral("d.lds")},           {Way::SaveAs, QStringLiteral("sub/../d.lds")},
        {Way::SaveAs, QStringLiteral("sub/link.lds")},    {Way::SaveOfANewDiagram, QStringLiteral("d.lds")},
        {Way::CloseANewDiagram, QStringLiteral("d.lds")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + " way " + std::to_string(int(c.way)));
        const QString fileC = Example("start-stop.lds", "c.lds");
        const QString fileD = Example("marker-display.lds", "d.lds");
        QDir().mkpath(Path("sub"));
        // The old link is removed first, since QFile::link does not replace an existing file.
        QFile::remove(Path("sub/link.lds"));
        ASSERT_TRUE(QFile::link(fileD, Path("sub/link.lds")));
        const QByteArray bytesC = ReadAll(fileC);
        const QByteArray bytesD = ReadAll(fileD);
        Make();
        form->OpenDiagramFile(fileC);
        TFlexDiagram* saving = form->ActiveDiagram();
        ASSERT_NE(saving, nullptr);
        form->OpenDiagramFile(fileD);
        TFlexDiagram* other = form->ActiveDiagram();
        other->SetPeriod(QStringLiteral("0.7")); // edits of the other page, not saved
        QStringList files = {fileC, fileD};
        switch (c.way) {
        case Way::SaveAs:
            form->PageControl()->setCurrentIndex(0);
            saving->SetPeriod(QStringLiteral("0.3"));
            prompter.QueueFileName(Path(c.target));
            form->actSaveAsSchemeExecute();
            break;
        case Way::SaveOfANewDiagram:
            saving = NewDiagram();
            // The new diagram has no file yet, so FileNames lists it as an empty name.
            files << QString();
            prompter.QueueFileName(Path(c.target));
            form->actSaveSchemeExecute();
            break;
        case Way::CloseANewDiagram:
            saving = NewDiagram();
            files << QString();
            // Yes to the close question opens the save dialog, which gets the taken name.
            prompter.QueueAnswer(PromptButton::Yes);
            prompter.QueueFileName(Path(c.target));
            form->actClosePageExecute();
            break;
        }
        // The box names the path cleaned of "sub/../", but a link's path is named as given, since
        // the replace leaves sub/link.lds untouched.
        const QString refusal =
            "The diagram was not saved as " + Path(c.target).replace("sub/../", "") +
            ": that file is open on the tab \"d.lds\". Close that tab first, or save under "
            "another name.";
        EXPECT_EQ(prompter.Texts().count(refusal), 1) << prompter.Texts().join('\n').toStdString();
        EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Warning);
        EXPECT_EQ(FileNames(), files);
        // The refused page stays active, and neither file nor the other page's unsaved edit
        // changes.
        EXPECT_EQ(form->ActiveDiagram(), saving);
        EXPECT_EQ(other->Period(), "0.7");
        EXPECT_EQ(ReadAll(fileC), bytesC);
        EXPECT_EQ(ReadAll(fileD), bytesD);
        EXPECT_NE(form->StatusText(), "Diagram saved.");
        form.reset();
        prompter.Clear();
    }

    // A page's own file, under any name, is saved as usual.
    Make();
    const QString fileC = Example("start-stop.lds", "c.lds");
    form->OpenDiagramFile(fileC);
    form->ActiveDiagram()->SetPeriod(QStringLiteral("0.3"));
    prompter.QueueFileName(Path("sub/../c.lds"));
    form->actSaveAsSchemeExecute();
    EXPECT_TRUE(prompter.Texts().filter("not saved").isEmpty()) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(FileNames(), QStringList({fileC}));
    EXPECT_TRUE(ReadAll(fileC).contains("period=\"0.3\""));
    EXPECT_EQ(form->StatusText(), "Diagram saved.");
}

// A name holding ".." after a link ("ld/../b.lds" with ld a link to
// deep/dir) means deep/b.lds to the system. A first start and a later start
// handing the name over from the same folder both open that file, so the
// hand-over shows the page the first start opened.
TEST_F(MainWindowTest, AHandedOverNameMeansTheFileAFirstStartOpens)
{
    // ld is a link to deep/dir, so the system reads "ld/../b.lds" as deep/b.lds, while cleaning
    // the name as text would give b.lds.
    QDir().mkpath(Path("deep/dir"));
    ASSERT_TRUE(QFile::link(Path("deep/dir"), Path("ld")));
    const QString meant = Example("start-stop.lds", "deep/b.lds");
    // A different example sits at the text-cleaned path, so opening the wrong file would show up
    // as a different page.
    Example("marker-display.lds", "b.lds"); // what the name reads as, cleaned as text
    const QString previous = QDir::currentPath();
    // The relative argument has to be read against the temporary folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Its destructor puts the previous current folder back, even when an ASSERT leaves the test
    // early.
    const struct CurrentBack
    {
        QString folder;
        ~CurrentBack() { QDir::setCurrent(folder); }
    } back{previous};

    TMainSettings settings = Settings();
    settings.arguments = {QStringLiteral("kolvane"), QStringLiteral("ld/../b.lds")};
    Make(settings).FormCreate();
    ASSERT_EQ(FileNames(), QStringList({meant}));
    TFlexDiagram* first = form->ActiveDiagram();
    first->SetPeriod(QStringLiteral("0.7")); // an edit not saved yet

    // The program name is dropped and the remaining names are made absolute against the folder,
    // giving the same file that the first start opened.
    const QStringList handed = AbsoluteArguments({"kolvane", "ld/../b.lds"}, dir.path());
    EXPECT_EQ(handed, QStringList({meant}));
    form->TakeOver(handed);
    EXPECT_EQ(FileNames(), QStringList({meant}));
    EXPECT_EQ(form->ActiveDiagram(), first);
    EXPECT_EQ(first->Period(), "0.7");
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
}

// The status bar says the last thing done: an edit, undo or redo, or changed
// scheme options after a save replace "Diagram saved.", in the active
// language; scheme options left as they were leave it.
TEST_F(MainWindowTest, TheStatusBarSaysAnEditAfterASave)
{
    QTemporaryDir settings;
    // A language manager over an empty settings folder, so the language can be switched at the
    // end.
    TlangManager module(settings.path());
    Make();
    form->OpenDiagramFile(Example("start-stop.lds", "a.lds"));
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    TFlexControl* element = nullptr;
    // The first control that is a ladder element, which is moved as the edit.
    for (TFlexControl* control : diagram->Controls())
        if (!element && dynamic_cast<TLDElement*>(control))
            element = control;
    ASSERT_NE(element, nullptr);
    const auto keepOptions = [](IModalForm&) { return true; };
    // Accepts Scheme options with one more row, which counts as a change.
    const auto moreRows = [](IModalForm& form) {
        auto& items = dynamic_cast<TfrmItems&>(form);
        items.edtRowCount->setValue(items.RowCount() + 1);
        return true;
    };
    const struct
    {
        const char* name;
        std::function<void()> step;
        const char* status;
    } steps[] = {
        {"edit", [&] { element->SetLeft(element->Left() + 1); }, "Diagram changed."},
        {"save", [&] { form->actSaveSchemeExecute(); }, "Diagram saved."},
        {"undo", [&] { form->actUndoExecute(); }, "Diagram changed."},
        {"save", [&] { form->actSaveSchemeExecute(); }, "Diagram saved."},
        {"redo", [&] { form->actRedoExecute(); }, "Diagram changed."},
        {"save", [&] { form->actSaveSchemeExecute(); }, "Diagram saved."},
        {"options kept",
         [&] {
             prompter.QueueForm(keepOptions);
             form->actSchemeOptionsExecute();
         },
         "Diagram saved."},
        {"options changed",
         [&] {
             prompter.QueueForm(moreRows);
             form->actSchemeOptionsExecute();
         },
         "Diagram changed."},
    };
    for (const auto& s : steps) {
        // The steps run in order, and each one's status is checked against the status left by the
        // step before.
        s.step();
        EXPECT_EQ(form->StatusText(), s.status) << s.name;
    }
    // Switches to the language at index 1; the last status is shown again in that language.
    form->cbxLangChange(1);
    EXPECT_EQ(form->StatusText(), "Схему змінено.");
    // Matches both "Error" and "error" in any box.
    EXPECT_TRUE(prompter.Texts().filter("rror").isEmpty()) << prompter.Texts().join('\n').toStdString();
}

// A translation file that is there but cannot be read, or whose lines cannot
// all be read, is told in a box as the window starts, naming the file.
TEST_F(MainWindowTest, AnUnreadableTranslationFileIsToldAtStart)
{
    // The translation file belongs to the temporary program folder and is named by ProgramFile
    // with ".sil".
    const QString sil = ProgramFile(dir.path(), ".sil");
    const struct
    {
        const char* what;
        std::function<void()> make;
        QString told; // the start of the box's text
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(sil)); },
         "The translation file " + sil + " could not be read"},
        {"two lines of four unreadable",
         [&] {
             // Four lines, two of which the count in the expected box says cannot be read.
             WriteAll(sil, "langManager\tIDS_5\t3\tBez tytułu\nlangManager\tIDS_6\n"
                           "langManager\tIDS_7\t3\t\xff\xfe\nlangManager\tIDS_9\t3\tPort\n");
         },
         "Lines of the translation file " + sil + " that could not be read were skipped: 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both a folder and a file left by the previous case.
        QDir(sil).removeRecursively();
        QFile::remove(sil);
        c.make();
        prompter.Clear();
        // This manager reads the translation file from the program folder at the path set up
        // above.
        TlangManager module(dir.path());
        Make().FormCreate();
        // Exactly one warning, raised when the window starts.
        ASSERT_EQ(prompter.Prompts().size(), 1u) << prompter.Texts().join('\n').toStdString();
        EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Warning);
        EXPECT_TRUE(prompter.Prompts().front().text.startsWith(c.told))
            << prompter.Prompts().front().text.toStdString();
        form.reset();
    }
}

// Each symbol file that gives no element is told once as the window starts,
// in one box naming the file and why, in the window's language; the other
// files load. As root too: the files are read as an ordinary user.
TEST_F(MainWindowTest, SymbolsThatCannotBeUsedAreToldOnceAtStart)
{
    // One symbol is cut short, one has every permission removed, and one is deleted.
    const QString cut = Path("LDLib/MakeContact.svg");
    const QString locked = Path("LDLib/RelayCoil.svg");
    const QString gone = Path("LDLib/Display.svg");
    WriteAll(cut, "<svg width=\"100\">\n<cid>TLDMakeContact</cid>\n");
    ASSERT_TRUE(QFile(locked).setPermissions({}));
    ASSERT_TRUE(QFile::remove(gone));
    // The folder is opened to every user, so only the locked file is refused to the ordinary user.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    // Wraps a path in double quotes, as the box does.
    const auto q = [](const QString& path) { return '"' + path + '"'; };
    const struct
    {
        int language;
        QString text;
    } cases[] = {
        {1,
         "These element symbols cannot be used; their elements are missing from the palette:\n\n" + q(cut) +
             " is not an element symbol: it ends before the symbol does.\nThere is no permission to read " +
             q(locked) + ".\nThere is no file " + q(gone) + "."},
        {3, "Tych symboli elementów nie można użyć; ich elementów brakuje na palecie:\n\n" + q(cut) +
                " nie jest symbolem elementu: kończy się przed końcem symbolu.\nBrak uprawnień do odczytu " +
                q(locked) + ".\nNie ma pliku " + q(gone) + "."},
    };
    QTemporaryDir settings;
    TlangManager module(settings.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the window is made, so the box is raised in it.
        module.langDispatcher->SetActiveLanguage(c.language);
        prompter.Clear();
        {
            UnprivilegedScope unprivileged;
            ASSERT_TRUE(unprivileged.Ok()) << "the test needs to read the files as an ordinary user";
            // Made while running as an ordinary user, so the symbol files are read under that
            // user's rights; the box arrives only while events are pumped.
            Make();
            ASSERT_TRUE(WaitPumping([&] { return !prompter.Texts().isEmpty(); }, patience::EventMs, 2));
        }
        // Any later box would be delivered here, and the check below still expects only one.
        QCoreApplication::processEvents();
        ASSERT_EQ(prompter.Prompts().size(), 1u) << prompter.Texts().join('\n').toStdString();
        EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Error);
        EXPECT_EQ(prompter.Prompts().front().text, c.text);
        EXPECT_EQ(form->Runtime()->Library()->Count(), 14);
        // The cut symbol gives no element, while symbols from files that could be read are found.
        EXPECT_EQ(form->Runtime()->Library()->Find("TLDMakeContact"), nullptr);
        EXPECT_NE(form->Runtime()->Library()->Find("TLDBreakContact"), nullptr);
        form.reset();
    }
}

// A settings file that cannot be read is told once for the number of
// languages and once for the port, naming it and why; the defaults are used.
TEST_F(MainWindowTest, AnUnreadableSettingsFileIsToldForTheLanguagesAndThePort)
{
    const QString ini = ProgramFile(dir.path(), ".ini");
    // A folder stands where the settings file should be.
    ASSERT_TRUE(QDir().mkpath(ini));
    TlangManager module(dir.path());
    TfrmMain& main = Make();
    ASSERT_EQ(main.SettingsFileName(), ini);
    main.FormCreate();
    // Loading the port settings still succeeds, using the defaults.
    ASSERT_TRUE(main.LoadPortSettings());
    ASSERT_TRUE(WaitPumping([&] { return prompter.Prompts().size() >= 2; }, patience::EventMs, 2));
    // A second read raises no third box: each failure is told only once.
    ASSERT_TRUE(main.LoadPortSettings()); // read again: not told again
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.Prompts().size(), 2u) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(prompter.Prompts()[0].kind, PromptKind::Warning);
    EXPECT_TRUE(prompter.Prompts()[0].text.startsWith("The number of languages in the settings file " + ini +
                                                      " could not be read ("))
        << prompter.Prompts()[0].text.toStdString();
    EXPECT_EQ(prompter.Prompts()[1].kind, PromptKind::Warning);
    EXPECT_EQ(prompter.Prompts()[1].text,
              "The port settings could not be read; the default port and settings are "
              "used and are not saved into the file.\n\n\"" +
                  ini + "\" is a folder, not a file.");
    // The default port and the default number of languages are in use.
    EXPECT_EQ(main.PortName(), "COM1");
    EXPECT_EQ(module.langDispatcher->LanguageCount(), 4);
}

// The splash's time is never up during this test: the diagram named on the
// command line opens while the splash is still shown, under the wait cursor,
// and a click closes the splash.
TEST_F(MainWindowTest, ADiagramOnTheCommandLineOpensWhileTheSplashIsUp)
{
    const QString a = Example("start-stop.lds", "a.lds");
    TMainSettings settings = Settings();
    settings.arguments = {QStringLiteral("kolvane"), a};
    settings.showSplash = true;
    // The splash lasts as long as the test's waits do, so it is still up when the diagram opens.
    settings.splashMs = patience::EventMs;
    // Forms run for real here, so the splash is actually shown.
    ShowsFormsPrompter shows(prompter);
    const PrompterGuard showing(shows);
    Make(settings);
    form->show();
    // Runs inside the device list's wait, the first thing the open waits for:
    // the wait cursor is up, and no empty page stands in the diagram's place.
    std::optional<Qt::CursorShape> cursor;
    int pagesWhileWaiting = -1;
    // A zero-delay timer fires in the first event pumping inside FormCreate, which is the device
    // list's wait, and records the override cursor and the page count at that moment.
    QTimer::singleShot(0, form.get(), [&] {
        if (const QCursor* busy = QApplication::overrideCursor())
            cursor = busy->shape();
        pagesWhileWaiting = form->Pages().Count();
    });
    form->FormCreate();
    EXPECT_EQ(FileNames(), QStringList({a}));
    QPointer<TLogoForm> splash = form->findChild<TLogoForm*>();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(pagesWhileWaiting, 0);
    // Once the open has finished, the wait cursor has been removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();

    QTest::mouseClick(splash.data(), Qt::LeftButton);
    // A click closes the splash; it is either hidden or already gone.
    EXPECT_TRUE(WaitPumping([&] { return splash.isNull() || !splash->isVisible(); }, patience::EventMs, 1));
    // Without a running loop, the deletion it asked for is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

// XML that is not a diagram gets one error box that names the file and says
// so, and no page.
TEST_F(MainWindowTest, AnXmlFileThatIsNotADiagramIsNamedAndSaidToBeNone)
{
    Make();
    const QString other = Path("other.lds");
    WriteAll(other, "<foo><bar/></foo>");
    prompter.QueueFileName(other);
    form->actOpenScheme->trigger();
    // Two prompts: the open dialog's entry and a single error box.
    ASSERT_EQ(prompter.Prompts().size(), 2u) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(prompter.Prompts().back().kind, PromptKind::Error);
    EXPECT_TRUE(prompter.Prompts().back().text.startsWith("The file \"" + other + "\" is not a diagram."))
        << prompter.Prompts().back().text.toStdString();
    EXPECT_EQ(form->Pages().Count(), 0);
}

// A diagram whose file name is not UTF-8 (Latin-1 "café") opens from the
// command line, saves to the same bytes, reads back through the file thread
// as unchanged, and is found again when opened or dropped.
TEST_F(MainWindowTest, AFileNameThatIsNotUtf8OpensAndSaves)
{
    // The raw bytes of the name, with the one byte for é; it is not valid UTF-8.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.lds";
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/examples/start-stop.lds"), Path("plain.lds")));
    // Renamed through the system call on raw bytes, since a QString cannot carry that byte as it
    // is.
    ASSERT_EQ(::rename(QFile::encodeName(Path("plain.lds")).constData(), raw.constData()), 0);
    // Turns the raw bytes into the QString that the window is expected to use for this file.
    const QString name = PathFromBytes(raw);

    TMainSettings settings = Settings();
    settings.arguments = {QStringLiteral("kolvane"), name};
    Make(settings).FormCreate();
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
    ASSERT_EQ(FileNames(), QStringList({name}));
    // The tab shows the Unicode replacement character where the byte is not valid UTF-8.
    EXPECT_EQ(TabCaptions(), QStringList({QString::fromUtf8("caf\xEF\xBF\xBD.lds")}));
    TFlexDiagram* diagram = form->ActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));

    diagram->SetPeriod(QStringLiteral("0.7"));
    EXPECT_FALSE(form->IsDiagramUnchanged(*diagram));
    form->actSaveSchemeExecute();
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('\n').toStdString();
    EXPECT_TRUE(form->IsDiagramUnchanged(*diagram));
    QFile saved;
    QString error;
    // Reads back through OpenForReading under the same name, so the saved bytes really went to
    // that file.
    ASSERT_TRUE(OpenForReading(saved, name, error));
    EXPECT_TRUE(saved.readAll().contains("period=\"0.7\""));

    // Named again through the dialog or dropped, it is the page already open.
    prompter.QueueFileName(name);
    form->actOpenSchemeExecute();
    QMimeData data;
    // A raw URI list percent-encodes the name's bytes and keeps the slashes, so the drop carries
    // the same name.
    data.setData(QStringLiteral("text/uri-list"), "file://" + raw.toPercentEncoding("/") + "\r\n");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(FileNames(), QStringList({name}));
    // Only the open dialog's entry appears: neither the dialog nor the drop made a second page or
    // raised a box.
    EXPECT_EQ(prompter.Texts(), QStringList({"open file"}));
    // Qt cannot list the name, so the folder would not go without this.
    ::unlink(raw.constData());
}
