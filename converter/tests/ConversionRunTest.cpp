// The conversion run over the fake engine: the checks before it, the
// overwrite questions, failures, stop, progress, the countdown and the state
// of the commands.
#include "TestWindow.h"

#include "ShutdownForm.h"
#include "res.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace sabrelune;
using namespace sabrelune::testing;

namespace {

// True when any entry of the fake engine's call log begins with `prefix`: rfind(prefix, 0) == 0
// matches only at position 0, so "R.open" also matches an entry that carries its arguments, such
// as "R.open(path)".
bool Logged(const fakes::CallLog& log, const std::string& prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Counts the log entries that begin with `prefix`, using the same position-0 match as Logged. For
// example, two completed outputs give a count of 2 for "W.close".
int CountLogged(const fakes::CallLog& log, const std::string& prefix)
{
    return int(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Collects the texts of every box the scripted boxes recorded, in the order they were shown. A
// whole sequence of boxes can then be compared in one EXPECT_EQ; captions and flags are left out.
QStringList Texts(const TScriptedMessageBoxes& boxes)
{
    QStringList texts;
    for (const auto& s : boxes.shown())
        texts << s.text;
    return texts;
}

// A window with the given files (relative to the root) listed, converting
// to WAV into the music folder.
TMainForm& Listed(TTestWindow& t, const QStringList& files)
{
    // The window is created before the files exist, so they enter the list only through AddFiles
    // below and not through a saved list.
    TMainForm& w = t.CreateShown();
    QStringList paths;
    // MakeFile returns the absolute path it created, and that path is what the list receives.
    for (const QString& f : files)
        paths << t.MakeFile(f);
    w.fileList().AddFiles(paths);
    w.SetOutputFormat(0);
    // Whatever adding the files logged or showed is cleared here. A test's checks then see only
    // what its own run does.
    t.engine.log.clear();
    t.messages.Clear();
    return w;
}

// The absolute path of `relative` under the test root. Boxes and logs name whole paths, so
// expected texts are built from it.
QString Root(const TTestWindow& t, const QString& relative)
{
    return t.root() + "/" + relative;
}

} // namespace

TEST(Run, EmptyListShowsOnlyItsMessage)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {});
    w.ActionStartConvertion->setEnabled(
        true); // F9 is refused by the action state; the command itself checks too
    // The command is called directly rather than through the action. This way its own check of the
    // empty list is what shows the box.
    w.StartConversion();
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text, "There are no files in the list!");
    EXPECT_EQ(t.messages.shown()[0].caption, "No file");
    // No reader was opened: the refusal comes before any file is read.
    EXPECT_FALSE(Logged(t.engine.log, "R.open"));
}

TEST(Run, DestinationEqualToItsSourceIsRefused)
{
    // `set` points the destination at the source folder in one way or another. `named` is the path
    // the refusal box is expected to quote.
    struct Case
    {
        const char* what;
        std::function<void(const TTestWindow&, TMainForm&)> set;
        QString named; // the path the box names
    };
    const Case cases[] = {
        {"same folder, same extension", [](const TTestWindow&, TMainForm& w) { w.vars().UseSameDir = true; },
         "in/x.wav"},
        {"destination folder is a link to the source folder",
         [](const TTestWindow& t, TMainForm& w) {
             // "alias" is a symbolic link to "in". The expected text names the path through the
             // link, so the sameness is found behind the link while the box keeps the destination
             // as it was set.
             QFile::link(Root(t, "in"), Root(t, "alias"));
             w.vars().OutputFileDir = Root(t, "alias");
         },
         "alias/x.wav"},
        {"destination folder reached through \"..\"",
         [](const TTestWindow& t, TMainForm& w) { w.vars().OutputFileDir = Root(t, "in/../in"); },
         "in/../in/x.wav"},
    };
    // Each case gets a fresh window and root, so one case's destination settings never reach the
    // next.
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/x.wav"});
        c.set(t, w);
        w.StartConversion();
        ASSERT_EQ(t.messages.shown().size(), 1u) << c.what;
        EXPECT_EQ(t.messages.shown()[0].text,
                  "Input file and output file must be different!\r\n\r\nPlease correct this for \"" +
                      Root(t, c.named) + "\".")
            << c.what;
        EXPECT_EQ(t.messages.shown()[0].caption, "Must be different");
        EXPECT_FALSE(Logged(t.engine.log, "R.open")) << c.what;
        // The row stays listed, since the check refuses the run before any file is taken.
        EXPECT_EQ(w.model().rowCount(), 1);
    }
}

// The box names both rows and the file they would share, in the language
// chosen, title and text alike.
TEST(Run, RowsWritingOneDestinationAreNamedBeforeTheRun)
{
    // Each case is the box's text and title in one language. `text` is filled with QString::arg in
    // order: the first source, the second source, then the shared destination.
    struct Case
    {
        const char* languageFile; // none: the built-in English
        QString text;             // %1 and %2 the sources, %3 the destination
        QString caption;
    };
    const Case cases[] = {
        {nullptr,
         "\"%1\" and \"%2\" would both be written to \"%3\".\r\n\r\nPlease remove one of them from the list "
         "or "
         "choose another destination.",
         "Must be different"},
        {"polish.ini",
         "„%1” i „%2” zostałyby zapisane do tego samego pliku „%3”.\r\n\r\nUsuń jeden z nich z listy lub "
         "wybierz inny folder docelowy.",
         "Pliki muszą się różnić"},
        {"russian.ini",
         "«%1» и «%2» были бы записаны в один и тот же файл «%3».\r\n\r\nУдалите один из них из списка или "
         "выберите другую папку назначения.",
         "Файлы должны различаться"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageFile ? c.languageFile : "built in");
        TTestWindow t;
        // Two sources in different folders share the base name "song". Only the extension and
        // folder differ, so both map to one destination name.
        TMainForm& w = Listed(t, {"a/song.wav", "b/song.mp3"});
        // Loading the file replaces every text at once. Any result other than Loaded stops this
        // case, so a missing or refused file cannot pass as English.
        if (c.languageFile)
            ASSERT_EQ(LoadLanguage(QStringLiteral(KS_SOURCE_DIR "/converter/langres/") + c.languageFile,
                                   t.messages),
                      LanguageLoad::Loaded);
        w.vars().OutputFormat = 4; // both would become <music>/song.ogg
        w.StartConversion();
        ASSERT_EQ(t.messages.shown().size(), 1u);
        EXPECT_EQ(t.messages.shown()[0].text,
                  c.text.arg(Root(t, "a/song.wav"), Root(t, "b/song.mp3"), t.musicFolder() + "/song.ogg"));
        EXPECT_EQ(t.messages.shown()[0].caption, c.caption);
        // The box comes before the run, so no reader is opened.
        EXPECT_FALSE(Logged(t.engine.log, "R.open"));
    }
}

TEST(Run, MissingDestinationFolderWritesBesideTheSources)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/x.mp3"});
    w.vars().OutputFileDir = Root(t, "nowhere");
    w.StartConversion();
    // The output is created as in/x.wav, beside the source, because the chosen destination folder
    // does not exist.
    EXPECT_TRUE(Logged(t.engine.log, "W.create(" + Root(t, "in/x.wav").toStdString() + ",1)"));
    // The converted file leaves the list, so an empty list means the run completed.
    EXPECT_EQ(w.model().rowCount(), 0);
}

// The chosen folder deleted while the window is open: F9 writes beside the
// source, and from the run's start the status bar says so.
TEST(Run, DestinationDeletedWhileOpenShowsInTheBarWhenTheRunStarts)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/x.mp3"});
    // Before the deletion the bar names the chosen folder as the destination.
    ASSERT_EQ(w.StatusPane0(), "One file to write to " + t.musicFolder());
    ASSERT_TRUE(QDir(t.musicFolder()).removeRecursively());
    QString shownDuringTheRun;
    // onRead is called with the block's number on each read. It takes a snapshot of the bar while
    // the run is under way.
    t.engine.reader->onRead = [&](int) { shownDuringTheRun = w.StatusPane0(); };
    // The run is started through the action, as the F9 key would start it.
    w.ActionStartConvertion->trigger();
    EXPECT_TRUE(Logged(t.engine.log, "W.create(" + Root(t, "in/x.wav").toStdString() + ",1)"));
    EXPECT_EQ(shownDuringTheRun,
              "One file to write beside its source (" + t.musicFolder() + " does not exist)");
    // After the run the list is empty, so the bar speaks of no files while still naming the
    // missing folder.
    EXPECT_EQ(w.StatusPane0(),
              "No files to write beside their sources (" + t.musicFolder() + " does not exist)");
}

TEST(Run, OverwriteAnswers)
{
    struct Case
    {
        // `answers` are queued in order for the boxes to come. `questions` is how many boxes must
        // appear. `runs` says whether any reader was opened.
        const char* what;
        bool existing;
        std::vector<DialogResult> answers;
        int questions;
        bool runs;
    };
    // Tracing "Yes, No": the first box asks about a.wav and gets Yes; the second asks about b.wav
    // and gets No. Nothing is read and both rows stay. After "Yes to All", the second box is the
    // confirmation for all files, and its No likewise stops everything.
    const Case cases[] = {
        {"Yes, No", true, {DialogResult::Yes, DialogResult::No}, 2, false},
        {"Yes, Yes", true, {DialogResult::Yes, DialogResult::Yes}, 2, true},
        {"Yes to All, Yes", true, {DialogResult::YesToAll, DialogResult::Yes}, 2, true},
        {"Yes to All, No", true, {DialogResult::YesToAll, DialogResult::No}, 2, false},
        {"Cancel", true, {DialogResult::Cancel}, 1, false},
        {"no existing outputs", false, {}, 0, true},
    };
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/a.mp3", "in/b.mp3"});
        if (c.existing) {
            t.MakeFile("Music/a.wav");
            t.MakeFile("Music/b.wav");
        }
        // Answers are consumed in the order the boxes are shown.
        for (DialogResult r : c.answers)
            t.messages.Answer(r);
        w.StartConversion();
        ASSERT_EQ(int(t.messages.shown().size()), c.questions) << c.what;
        if (c.questions > 0) {
            const auto& first = t.messages.shown()[0];
            EXPECT_EQ(first.text,
                      "File \"" + t.musicFolder() +
                          "/a.wav\" already exists.\r\n\r\nAre you sure you want to overwrite it?");
            EXPECT_EQ(first.buttonTexts, QStringList({"Yes", "No", "Cancel", "Yes to All"}));
            EXPECT_EQ(first.buttons, unsigned(BtnYes | BtnNo | BtnCancel | BtnYesToAll));
        }
        // Only after Yes to All is the second box the confirmation for all files, rather than the
        // question about b.wav.
        if (c.answers.size() == 2 && c.answers[0] == DialogResult::YesToAll) {
            EXPECT_EQ(t.messages.shown()[1].text, "Are you sure to overwrite all existing files?");
            EXPECT_EQ(t.messages.shown()[1].flags, mb::YesNoCancel | mb::IconQuestion | mb::DefButton2);
        }
        EXPECT_EQ(Logged(t.engine.log, "R.open"), c.runs) << c.what;
        // Converted rows leave the list, so all rows stay exactly when nothing ran.
        EXPECT_EQ(w.model().rowCount(), c.runs ? 0 : 2) << c.what;
    }
}

TEST(Run, FailingSecondFileEndsAtTheEndOfTheList)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/1.mp3", "in/2.mp3", "in/3.mp3"});
    // Each file takes two reads, which lets files 1 and 3 complete around the failure.
    t.engine.reader->blocksPerFile = 2;
    // Opening this path fails. The box's code and reason are whatever the fake reports for that
    // failure.
    t.engine.reader->failOpen << Root(t, "in/2.mp3");
    w.StartConversion();
    EXPECT_EQ(
        Texts(t.messages),
        QStringList(
            {"Open file error! Error code: 2\r\n\r\n\"" + Root(t, "in/2.mp3") + "\": Permission denied",
             "Oops, something wasn't as expected! At least one error occurred while processing file: \"" +
                 Root(t, "in/2.mp3") + "\""}));
    // Only the failed file is left, and its row is marked with the failure image.
    ASSERT_EQ(w.model().rowCount(), 1);
    EXPECT_EQ(w.model().row(0).item.FileName, "2.mp3");
    EXPECT_EQ(w.model().row(0).image, kImageFailed);
    // The saved list on disk holds just the failed path, ending in CR LF.
    QFile list(t.listFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), (Root(t, "in/2.mp3") + "\r\n").toUtf8());
    // Each of the two converted files was completed, the failed one never created.
    EXPECT_EQ(CountLogged(t.engine.log, "W.close"), 2);
    EXPECT_EQ(CountLogged(t.engine.log, "W.create"), 2);
    // The reader is closed again after the run, including after the failed open.
    EXPECT_FALSE(t.engine.reader->isOpen);
    // This is the flag value expected here once the run has ended.
    EXPECT_EQ(w.run().StopFlag, 1);
}

TEST(Run, CreateErrorNamesTheDestinationAndTheReason)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/1.mp3"});
    // The create failure's code and text reach the box together with the destination path, under
    // the caption "Error".
    t.engine.writer->createError = 12;
    t.engine.writer->errorText = "No space left on device";
    w.StartConversion();
    ASSERT_FALSE(t.messages.shown().empty());
    EXPECT_EQ(t.messages.shown()[0].text, "Create file error! Error code: 12\r\n\r\n\"" + t.musicFolder() +
                                              "/1.wav\": No space left on device");
    EXPECT_EQ(t.messages.shown()[0].caption, "Error");
}

TEST(Run, StopDuringAFileDropsItsOutputAndEndsTheRun)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/1.mp3", "in/2.mp3"});
    // With ShutdownWhenDone on, the countdown dialog is expected even after a stopped run.
    w.vars().ShutdownWhenDone = true;
    w.vars().ShutdownFlag = 1;
    t.engine.reader->blocksPerFile = 5;
    // On the second read, a Yes is queued for the stop question and the stop action is triggered.
    // The confirmation is therefore answered while the file is still being read.
    t.engine.reader->onRead = [&](int n) {
        if (n == 2) {
            t.messages.Answer(DialogResult::Yes);
            w.ActionStopConvertion->trigger();
        }
    };
    bool countdown = false;
    // Every dialog shown passes through this script. It notes whether the dialog is the countdown
    // form and cancels it, so no command is run.
    t.dialogs.script = [&](QDialog& d) {
        countdown = qobject_cast<TFormShutdown*>(&d) != nullptr;
        return int(QDialog::Rejected);
    };
    w.StartConversion();
    // The stop just confirmed is not reported as an error.
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].text, "Really want to stop convertion?");
    EXPECT_EQ(t.messages.shown()[0].flags, mb::YesNo | mb::IconInformation);
    // One open and two reads: no block is read after the block in which the stop came.
    EXPECT_EQ(CountLogged(t.engine.log, "R.open"), 1);
    EXPECT_EQ(CountLogged(t.engine.log, "R.read"), 2);
    // The unfinished output is discarded, never closed, so it is not put in place.
    EXPECT_TRUE(Logged(t.engine.log, "W.discard"));
    EXPECT_FALSE(Logged(t.engine.log, "W.close"));
    // Both rows stay. The interrupted 1.mp3 is marked failed and moved behind 2.mp3, which was
    // never started.
    ASSERT_EQ(w.model().rowCount(), 2);
    EXPECT_EQ(w.model().row(1).item.FileName, "1.mp3");
    EXPECT_EQ(w.model().row(1).image, kImageFailed);
    EXPECT_TRUE(countdown);
    EXPECT_TRUE(t.runner.commands.empty());
    // Commands are enabled again after the stopped run.
    EXPECT_TRUE(w.ActionAddFile->isEnabled());
}

// Whatever goes wrong with one output, writing it or putting it in place, fails
// that file only: its box names the output and the reason, the row is failed
// and moved to the end, and the run goes on with the next file.
TEST(Run, AnOutputThatFailsFailsThatFileOnly)
{
    struct Case
    {
        // `onClose` moves the fault from a write to the close that puts the output in place.
        // `textNamesTheOutput` makes the engine's error text already quote the output.
        const char* what;
        bool onClose;
        bool textNamesTheOutput; // the engine's text names the output itself
    };
    const Case cases[] = {
        {"a write", false, false},
        {"putting it in place", true, false},
        {"a write, the engine naming the output", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/1.mp3", "in/2.mp3"});
        const QString output = t.musicFolder() + "/1.wav";
        t.engine.reader->blocksPerFile = 3;
        // Only 1.wav gets the fault, so 2.wav converts normally.
        t.engine.writer->throwFor = output;
        t.engine.writer->throwOnWrite = c.onClose ? 0 : 2;
        t.engine.writer->throwOnClose = c.onClose;
        if (c.textNamesTheOutput)
            t.engine.writer->writeErrorText =
                ("\"" + output + "\" cannot be written: File too large").toStdString();
        w.ActionStartConvertion->trigger();
        // When the engine's text already names the output, the box shows it as it is. Otherwise
        // the box puts the quoted output path before the engine's text.
        const QString reason = c.textNamesTheOutput ? "\"" + output + "\" cannot be written: File too large"
                                                    : "\"" + output + "\": the encoder failed";
        EXPECT_EQ(
            Texts(t.messages),
            QStringList({"Write file error! Error code: 7\r\n\r\n" + reason,
                         "Oops, something wasn't as expected! At least one error occurred while processing "
                         "file: \"" +
                             Root(t, "in/1.mp3") + "\""}));
        EXPECT_EQ(t.messages.shown()[0].caption, "Error");
        ASSERT_EQ(w.model().rowCount(), 1);
        EXPECT_EQ(w.model().row(0).item.FileName, "1.mp3");
        EXPECT_EQ(w.model().row(0).image, kImageFailed);
        EXPECT_TRUE(Logged(t.engine.log, "W.create(" + (t.musicFolder() + "/2.wav").toStdString()));
        EXPECT_TRUE(Logged(t.engine.log, "W.discard"));
        // With a fault at close, both outputs reach close: 1.wav fails there and 2.wav succeeds.
        // With a fault on write, only 2.wav is closed.
        EXPECT_EQ(CountLogged(t.engine.log, "W.close"), c.onClose ? 2 : 1);
        EXPECT_EQ(w.run().StopFlag, 1);
        EXPECT_TRUE(w.ActionStartConvertion->isEnabled());
        EXPECT_TRUE(w.listView().isEnabled());
        EXPECT_FALSE(t.engine.reader->isOpen);
        // The progress bar is back at 0 after the run.
        EXPECT_EQ(w.Progress(), 0);
    }
}

// A fault no further output could get past, a full disk or the chosen
// destination folder gone, fails the file and ends the run, saying why.
TEST(Run, AFaultOfEveryOutputEndsTheRunAndSaysSo)
{
    struct Case
    {
        const char* what;
        int code;
        bool atCreate;
        bool folderGone;
        const char* reason;
        // `lastBox` is the warning that ends the run. Its %1 is filled with the music folder.
        QString lastBox; // %1: the destination folder
    };
    const QString noSpace =
        "No space is left on the disk of \"%1\": no further file can be written, so the conversion stops.";
    const Case cases[] = {
        {"disk full while writing", 16, false, false, "No space left on device", noSpace},
        {"disk full at create", 16, true, false, "No space left on device", noSpace},
        {"folder gone while writing", 14, false, true, "No such file or directory",
         "The destination folder \"%1\" no longer exists: no further file can be written, so the conversion "
         "stops."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/1.mp3", "in/2.mp3"});
        const QString output = t.musicFolder() + "/1.wav";
        t.engine.reader->blocksPerFile = 3;
        // The same reason is given for the write, for the error text and for the create. Whichever
        // step fails then quotes it.
        t.engine.writer->writeErrorCode = c.code;
        t.engine.writer->writeErrorText = c.reason;
        t.engine.writer->errorText = c.reason;
        if (c.atCreate)
            t.engine.writer->createError = c.code;
        else
            t.engine.writer->throwOnWrite = 2;
        // On the second read of 1.mp3 the music folder is removed, so the next write finds its
        // folder gone.
        if (c.folderGone)
            t.engine.reader->onRead = [&](int n) {
                if (n == 2)
                    QDir(t.musicFolder()).removeRecursively();
            };
        w.StartConversion();
        const QStringList texts = Texts(t.messages);
        // Three boxes are expected: the file's error, the summary naming the source, and the
        // warning that ends the run.
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[0], QString(c.atCreate ? "Create" : "Write") + " file error! Error code: " +
                                QString::number(c.code) + "\r\n\r\n\"" + output + "\": " + c.reason);
        EXPECT_TRUE(texts[1].startsWith("Oops")) << texts[1].toStdString();
        EXPECT_EQ(texts[2], c.lastBox.arg(t.musicFolder()));
        EXPECT_EQ(t.messages.shown()[2].flags & mb::IconMask, mb::IconWarning);
        // A single open means 2.mp3 was never started.
        EXPECT_EQ(CountLogged(t.engine.log, "R.open"), 1);
        // The untouched 2.mp3 stays first. The failed 1.mp3 is moved behind it.
        ASSERT_EQ(w.model().rowCount(), 2);
        EXPECT_EQ(w.model().row(0).item.FileName, "2.mp3");
        EXPECT_EQ(w.model().row(1).item.FileName, "1.mp3");
        EXPECT_EQ(w.model().row(1).image, kImageFailed);
        EXPECT_EQ(w.run().StopFlag, 1);
        EXPECT_TRUE(w.ActionStartConvertion->isEnabled());
    }
}

namespace {
// Returns each value the progress bar took during a one-file run, with the given block count and
// total length.
std::vector<int> ProgressOfOneFile(int blocks, int64_t total)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/1.mp3"});
    t.engine.reader->blocksPerFile = blocks;
    t.engine.reader->totalLength = total;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and cannot
    // be used in one that returns a value.
    QProgressBar* bar = w.findChild<QProgressBar*>("ProgressStatus");
    EXPECT_NE(bar, nullptr);
    QSignalSpy spy(bar, &QProgressBar::valueChanged);
    w.StartConversion();
    std::vector<int> values;
    for (const auto& args : spy)
        values.push_back(args.at(0).toInt());
    return values;
}
} // namespace

TEST(Run, ProgressRisesPerBlockThenEndsAt100And0)
{
    // With 4 blocks, each read adds 100/4 = 25 percent, and the bar resets to 0 after 100. With a
    // total length of 0 the bar stays at 0 while reading, so only 100 and 0 are recorded.
    EXPECT_EQ(ProgressOfOneFile(4, -1), (std::vector<int>{25, 50, 75, 100, 0}));
    EXPECT_EQ(ProgressOfOneFile(3, 0), (std::vector<int>{100, 0})); // no known length: 0 while reading
}

// 50,000,000 × 100 exceeds 2^31 = 2,147,483,648 once about 21.5 million frames are read. Progress
// computed in 32 bits would wrap there.
TEST(Run, ProgressOfALongFileNeverRunsBackwards)
{
    // 50 million frames: position x 100 passes 2^31 halfway through.
    const std::vector<int> values = ProgressOfOneFile(1134, 50'000'000);
    // The final 0 is the reset after the run, so it is left out of the sortedness check.
    ASSERT_GE(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end() - 1));
    EXPECT_EQ(values[values.size() - 2], 100);
    EXPECT_EQ(values.back(), 0);
    // 1134 blocks give enough steps to record each percent from 1 to 100.
    EXPECT_GE(values.size(), 100u); // every percent on the way
}

TEST(Countdown, CountsThirtyDownAndClosesWithOkOnTheThirtyFirstTick)
{
    TFormShutdown form(1);
    EXPECT_EQ(form.windowTitle(), "Shutdown");
    EXPECT_EQ(form.timeLeftText(), "Time left: 30");
    EXPECT_TRUE(form.timer()->isActive());
    EXPECT_EQ(form.timer()->interval(), 1000);
    // Thirty ticks count from 30 down to 0 while the dialog is still not accepted.
    for (int i = 0; i < 30; ++i)
        form.TimerShutdownTimer();
    EXPECT_EQ(form.timeLeftText(), "Time left: 0");
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The thirty-first tick ends the countdown with Accepted, as if OK had been pressed.
    form.TimerShutdownTimer();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The title bar shows "Shutdown — Sabrelune" whole in a bold font, with room
// for the window's icon, buttons and padding beside it: under a common window
// manager they take about seven text heights (a dialog 239 pixels wide showed
// "Shutdown…abrelune").
TEST(Countdown, IsWideEnoughForItsTitleAndTheProgramsName)
{
    // The display name is changed for the title and restored at the end, so later tests keep
    // theirs.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Sabrelune");
    TFormShutdown form(0);
    // The form is shown and events are processed, so its width is the laid-out one.
    form.show();
    ProcessEvents();
    QFont bold = form.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    EXPECT_GE(form.width(),
              title.horizontalAdvance(QString::fromUtf8("Shutdown \u2014 Sabrelune")) + 7 * title.height());
    QGuiApplication::setApplicationDisplayName(displayName);
}

TEST(Countdown, NamesTheActionThatFollows)
{
    // Each action number, from 0 (close the program) to 5, has its own warning text.
    const std::pair<int, const char*> cases[] = {
        {0, "If you don't press cancel now, \nThe program will close."},
        {1, "If you don't press cancel now, \nThe program will shut down \nthe computer."},
        {2, "If you don't press cancel now, \nThe program will log you off \nthe computer."},
        {3, "If you don't press cancel now, \nThe program will restart \nthe computer."},
        {4, "If you don't press cancel now, \nThe program will hibernate \nthe computer."},
        {5, "If you don't press cancel now, \nThe program will suspend \nthe computer."},
    };
    for (const auto& [action, text] : cases)
        EXPECT_EQ(TFormShutdown(action).warningText(), text) << action;
}

TEST(Run, CountdownAfterTheRunDecidesTheAction)
{
    for (const bool runsOut : {true, false}) {
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/1.mp3"});
        w.vars().ShutdownWhenDone = true;
        // Action 3 is the restart: its warning mentions "restart" and, once run, it issues
        // "systemctl reboot".
        w.vars().ShutdownFlag = 3;
        t.dialogs.script = [&](QDialog& d) {
            auto* form = qobject_cast<TFormShutdown*>(&d);
            // Any dialog other than the countdown is rejected.
            if (!form)
                return int(QDialog::Rejected);
            EXPECT_TRUE(form->warningText().contains("restart")) << form->warningText().toStdString();
            if (!runsOut)
                return int(QDialog::Rejected); // Cancel
            // Thirty-one ticks let the countdown run out, as in the countdown test. Its Accepted
            // result is returned as the dialog's outcome.
            for (int i = 0; i < 31; ++i)
                form->TimerShutdownTimer();
            return form->result();
        };
        w.StartConversion();
        // Only a countdown that ran out sends the command to the runner. A cancelled one sends
        // nothing.
        if (runsOut)
            EXPECT_EQ(t.runner.commands, std::vector<QStringList>{QStringList({"systemctl", "reboot"})});
        else
            EXPECT_TRUE(t.runner.commands.empty());
    }
}

namespace {

using States = std::map<std::string, std::pair<bool, bool>>; // enabled, visible

States StatesOf(TMainForm& w)
{
    States s;
    const auto put = [&](const char* name, QAction* a) { s[name] = {a->isEnabled(), a->isVisible()}; };
    put("AddFile", w.ActionAddFile);
    // Every "convert to" action is compared with the first. Any that differs adds an entry that
    // Expected never has, so the comparison fails and the failure shows it.
    for (QAction* a : w.ConvertToActions)
        if (a->isEnabled() != w.ConvertToActions[0]->isEnabled())
            s["ConvertTo differ"] = {true, true};
    put("ConvertTo", w.ConvertToActions[0]);
    put("Start", w.ActionStartConvertion);
    put("Stop", w.ActionStopConvertion);
    // For the S2 tool button only visibility is recorded; its enabled part is fixed at true.
    s["S2"] = {true, w.ToolButtonS2->isVisible()};
    put("Play", w.ActionPlaySource);
    put("OpenDest", w.ActionOpenDestinationFolder);
    put("Exit", w.ActionExit);
    put("SelectAll", w.ActionSelectAll);
    put("SelectNone", w.ActionSelectNone);
    put("Delete", w.ActionDelete);
    put("DeleteAll", w.ActionDeleteAll);
    put("MoveUp", w.ActionMoveUp);
    put("MoveDown", w.ActionMoveDown);
    put("Settings", w.ActionSettings);
    // For the list view only whether it is enabled is recorded; its visible part is fixed at true.
    s["List"] = {w.listView().isEnabled(), true};
    return s;
}

States Expected(bool idle, bool rows, bool selection)
{
    const std::pair<bool, bool> on{true, true};
    const std::pair<bool, bool> off{false, true};
    const auto when = [&](bool b) { return b ? on : off; };
    // Stop is the only action hidden while idle, and S2 is shown only during a run. Every other
    // entry stays visible, and its enabled state follows idle, rows and selection as listed.
    return {
        {"AddFile", when(idle)},
        {"ConvertTo", when(idle)},
        {"Start", when(idle && rows)},
        {"Stop", {!idle, !idle}},
        {"S2", {true, !idle}},
        {"Play", when(idle && selection)},
        {"OpenDest", when(idle)},
        {"Exit", when(idle)},
        {"SelectAll", when(idle && rows)},
        {"SelectNone", when(idle && rows)},
        {"Delete", when(idle && selection)},
        {"DeleteAll", when(idle && rows)},
        {"MoveUp", when(idle && selection)},
        {"MoveDown", when(idle && selection)},
        {"Settings", when(idle)},
        {"List", when(idle)},
    };
}

// Builds one string such as "AddFile=EV Stop=-- ", in the map's alphabetical order, so a mismatch
// shows every state at once.
std::string Describe(const States& s)
{
    std::string out;
    for (const auto& [name, state] : s)
        out += name + "=" + (state.first ? "E" : "-") + (state.second ? "V " : "- ");
    return out;
}

} // namespace

TEST(Run, CommandStatesIdleAndRunning)
{
    struct Case
    {
        int rows;
        bool selection;
    };
    // The cases are an empty list, two unselected rows, and two rows with the first selected.
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{2, true}}) {
        TTestWindow t;
        QStringList files;
        for (int i = 0; i < c.rows; ++i)
            files << QString("in/%1.mp3").arg(i);
        TMainForm& w = Listed(t, files);
        if (c.selection)
            w.listView().selectionModel()->select(w.model().index(0, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(Describe(StatesOf(w)), Describe(Expected(true, c.rows > 0, c.selection)))
            << c.rows << c.selection;
        // An empty list cannot run, so only the idle states are checked.
        if (c.rows == 0)
            continue;
        States during;
        t.engine.reader->blocksPerFile = 1;
        // The states are taken at the first read only. The `during.empty()` guard keeps that first
        // snapshot.
        t.engine.reader->onRead = [&](int n) {
            if (n == 1 && during.empty())
                during = StatesOf(w);
        };
        w.StartConversion();
        EXPECT_EQ(Describe(during), Describe(Expected(false, true, c.selection))) << c.rows << c.selection;
        // After the run the list is empty, so nothing is selected and the commands that need rows
        // are disabled.
        EXPECT_EQ(Describe(StatesOf(w)), Describe(Expected(true, false, false)));
    }
}

TEST(Run, ClosingDuringARunStopsItFirst)
{
    TTestWindow t;
    TMainForm& w = Listed(t, {"in/1.mp3", "in/2.mp3"});
    w.vars().ShutdownWhenDone = true;
    t.engine.reader->blocksPerFile = 4;
    t.engine.reader->onRead = [&](int n) {
        // The window is asked to close in the middle of the first file, on its second read.
        if (n == 2)
            w.close();
    };
    bool countdown = false;
    t.dialogs.script = [&](QDialog&) {
        countdown = true;
        return int(QDialog::Rejected);
    };
    w.ActionStartConvertion->trigger();
    EXPECT_TRUE(w.isVisible()); // still running when the close came; it closes afterwards
    // Processing events lets the close that was held back during the run take place.
    ProcessEvents();
    EXPECT_FALSE(w.isVisible());
    // Although ShutdownWhenDone is on, closing the window ends things without the countdown.
    EXPECT_FALSE(countdown);
    EXPECT_EQ(CountLogged(t.engine.log, "R.open"), 1);
    EXPECT_TRUE(Logged(t.engine.log, "W.discard"));
    // The settings file is written as the window closes.
    EXPECT_TRUE(QFileInfo::exists(t.settingsFile()));
}

// Files converted without part of their audio, which was damaged, are named in one box with what
// each lost, once the run has ended: the run goes on past them, they leave the list as converted,
// and an action after the run is not held up by the box: it comes only when the user, being
// there, cancels the countdown.
TEST(Run, LostAudioIsToldOnceTheRunHasEnded)
{
    struct Case
    {
        const char* what;
        bool shutdownWhenDone;
        // `countdown` is the result the countdown dialog returns. `toldLoss` says whether the loss
        // box appears. `actionRun` says whether the action after the run took place.
        int countdown; // what the countdown dialog returns
        bool toldLoss;
        bool actionRun;
    };
    const Case cases[] = {
        {"no action after the run", false, 0, true, false},
        {"countdown cancelled", true, QDialog::Rejected, true, false},
        {"countdown ran out", true, QDialog::Accepted, false, true},
    };
    for (const Case& c : cases) {
        TTestWindow t;
        TMainForm& w = Listed(t, {"in/start.ogg", "in/whole.ogg", "in/end.ogg"});
        w.vars().ShutdownWhenDone = c.shutdownWhenDone;
        w.vars().ShutdownFlag = 0; // close the program
        const QString start = t.root() + "/in/start.ogg";
        const QString end = t.root() + "/in/end.ogg";
        t.engine.reader->blocksPerFile = 2;
        // Frames missing per source at 44,100 frames a second: 45632 / 44100 = 1.0347, shown as
        // "1.035 s"; 16824 / 44100 = 0.38149, shown as "0.381 s". whole.ogg loses nothing and is
        // not named.
        t.engine.reader->missingFramesOf = {{start, 45632}, {end, 16824}};
        // Skipped packets put "3 damaged packets … left out; " ahead of end.ogg's missing time.
        t.engine.reader->skippedPacketsOf = {{end, 3}};
        std::vector<int> shownBeforeCountdown;
        // Records how many boxes had been shown when the countdown opened. A 0 means the loss box
        // waits until after it.
        t.dialogs.script = [&](QDialog&) {
            shownBeforeCountdown.push_back(int(t.messages.shown().size()));
            return c.countdown;
        };
        w.StartConversion();

        EXPECT_EQ(w.model().rowCount(), 0) << c.what;
        EXPECT_EQ(CountLogged(t.engine.log, "W.close"), 3) << c.what;
        EXPECT_EQ(shownBeforeCountdown, c.shutdownWhenDone ? std::vector<int>{0} : std::vector<int>{})
            << c.what;
        // Action 0 closes the program, so a hidden window counts as the action having run, as does
        // a command sent to the runner.
        EXPECT_EQ(!t.runner.commands.empty() || !w.isVisible(), c.actionRun) << c.what;
        // When the countdown runs out, no loss box is shown at all.
        if (!c.toldLoss) {
            EXPECT_TRUE(t.messages.shown().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(t.messages.shown().size(), 1u) << c.what;
        EXPECT_EQ(t.messages.shown()[0].caption, "Damaged audio") << c.what;
        EXPECT_EQ(t.messages.shown()[0].flags, mb::Ok | mb::IconWarning) << c.what;
        EXPECT_EQ(t.messages.shown()[0].text.toStdString(),
                  ("Part of the audio of these files was damaged and could not be read; each file was "
                   "converted without it:\r\n\r\n\"" +
                   start + "\": 1.035 s of damaged audio could not be read and is missing\r\n\"" + end +
                   "\": 3 damaged packets could not be decoded and were left out; 0.381 s of damaged "
                   "audio could not be read and is missing")
                      .toStdString())
            << c.what;
    }
}

// A run with many damaged files names the first ones and counts the rest.
TEST(Run, ManyFilesWithLostAudioAreCounted)
{
    TTestWindow t;
    QStringList files;
    // The file names are zero-padded to two digits, 01 to 17, so they sort in list order.
    for (int i = 1; i <= 17; ++i)
        files << QString("in/%1.ogg").arg(i, 2, 10, QChar('0'));
    TMainForm& w = Listed(t, files);
    t.engine.reader->blocksPerFile = 1;
    for (const QString& f : files)
        t.engine.reader->missingFramesOf.insert(t.root() + "/" + f, 44100);
    w.StartConversion();
    ASSERT_EQ(t.messages.shown().size(), 1u);
    const QStringList lines = t.messages.shown()[0].text.split("\r\n");
    // The heading, a blank line, the first 15 files, and one line counting the other 17 − 15 = 2.
    ASSERT_EQ(lines.size(), 2 + 15 + 1);
    EXPECT_EQ(lines[2],
              "\"" + t.root() + "/in/01.ogg\": 1.000 s of damaged audio could not be read and is missing");
    EXPECT_TRUE(lines[16].startsWith("\"" + t.root() + "/in/15.ogg\""));
    EXPECT_EQ(lines.back(), "and 2 more files");
}
