/*
 * Checks how log lines are stamped, carried across threads and written to the log file, using a
 * fixed clock so every expected line can be spelled out exactly. Lines reach the log either
 * through a TThreadedLog on the main-thread endpoint or through SendLogLine from the file thread,
 * and the tests read the file back once RuntimeHarness::Settle has drained both paths.
 * DebugCapture hooks the Qt message handler to see what the log prints as debug output.
 * ThreadCheckingPrompter wraps a ScriptedPrompter to check on which thread a failed write is
 * reported.
 */
#include "RuntimeHarness.h"

#include "Prompter.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Every stamp in these tests reads 2024-03-05 07:08:09, so expected lines are literal strings.
const QDateTime FixedTime(QDate(2024, 3, 5), QTime(7, 8, 9));

// A TLogClock built from a callable that returns the current time; this one returns FixedTime on
// every call.
TLogClock FixedClock()
{
    return TLogClock{[] { return FixedTime; }};
}

// Records whether each prompt came on the main thread, then lets the
// scripted prompter record it.
class ThreadCheckingPrompter final : public IPrompter
{
  public:
    // Answers and keeps every prompt; the tests read the kept prompts through inner.Prompts().
    ScriptedPrompter inner;
    // One entry per Ask or Show call, true when it ran on the application's thread; file dialogs
    // and SetButtonText add nothing.
    std::vector<bool> onMainThread;

    PromptButton Ask(PromptKind kind, const QString& caption, const QString& text,
                     const QList<PromptButton>& buttons, PromptButton defaultButton) override
    {
        Record();
        return inner.Ask(kind, caption, text, buttons, defaultButton);
    }
    void Show(PromptKind kind, const QString& caption, const QString& text) override
    {
        Record();
        inner.Show(kind, caption, text);
    }
    QString OpenFileName(const QString& c, const QString& d, const QString& f) override
    {
        return inner.OpenFileName(c, d, f);
    }
    QString SaveFileName(const QString& c, const QString& d, const QString& f, const QString& s) override
    {
        return inner.SaveFileName(c, d, f, s);
    }
    void SetButtonText(PromptButton, const QString&) override {}

  private:
    void Record()
    {
        // The QCoreApplication's thread is the main thread, so a QCoreApplication must exist
        // before any prompt.
        onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    }
};

// Captures what the log sends to its debug output.
class DebugCapture
{
  public:
    // instance_ is set before the handler is installed, because Handler dereferences instance_
    // without a check; only one DebugCapture may live at a time.
    DebugCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kolvane.log.debug=true"));
        instance_ = this;
        previous_ = qInstallMessageHandler(&DebugCapture::Handler);
    }
    // The previous handler goes back before instance_ is cleared, so Handler never runs with a
    // null instance_.
    ~DebugCapture()
    {
        qInstallMessageHandler(previous_);
        instance_ = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList Texts() const
    {
        // Handler may run on the log thread, so the list is copied under the lock.
        QMutexLocker guard(&lock_);
        return texts_;
    }

  private:
    // Keeps only debug messages of the "kolvane.log" category; everything else is dropped and not
    // passed to the previous handler.
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtDebugMsg && context.category && QByteArray(context.category) == "kolvane.log") {
            QMutexLocker guard(&instance_->lock_);
            instance_->texts_ << text;
        }
    }
    // Static because a QtMessageHandler is a plain function pointer with no object to carry.
    static inline DebugCapture* instance_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    // Mutable so that the const Texts() can lock it.
    mutable QMutex lock_;
    QStringList texts_;
};

} // namespace

// Lines written by runs under different locales stand in one file: every
// stamp has the same form, digits included.
TEST(LogLine, StampIsTheSameWhateverTheLocale)
{
    const QLocale locales[] = {
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::Polish, QLocale::Poland),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale::c(),
    };
    // A default-constructed QLocale is a copy of the current default, restored after the loop.
    const QLocale previous;
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Under each locale the stamp has the form yyyy-MM-dd hh:mm:ss, followed by a colon, a
        // space, the text and a line feed.
        EXPECT_EQ(LogLine(FixedClock(), "Program start"), "2024-03-05 07:08:09: Program start\n");
    }
    // The second check runs under the restored locale and shows a 24-hour clock: 21:05 stays 21,
    // and zero seconds print as 00.
    QLocale::setDefault(previous);
    const QDateTime evening(QDate(2026, 12, 13), QTime(21, 5, 0));
    EXPECT_EQ(LogLine(TLogClock{[&] { return evening; }}, "x"), "2026-12-13 21:05:00: x\n");
}

TEST(LogLine, TextIsWrittenUnchanged)
{
    const TLogClock clock = FixedClock();
    // Empty text still gets the stamp, ": " and the closing line feed.
    EXPECT_EQ(LogLine(clock, ""), "2024-03-05 07:08:09: \n");
    // Line breaks inside the text are neither escaped nor split into separate stamped lines.
    EXPECT_EQ(LogLine(clock, "first\nsecond\r\nthird"), "2024-03-05 07:08:09: first\nsecond\r\nthird\n");
}

TEST(LogThread, LinesFromTwoSendersAreWholeAndKeepTheirOrder)
{
    RuntimeHarness h;
    // The log file is named after the executable plus ".log" and lies in the folder given to
    // TLogThread, here the harness folder.
    const QString expectedName =
        QDir(h.dir.path()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".log");
    EXPECT_EQ(h.logThread->LogFileName(), expectedName);
    // Nothing has been logged yet, so the file must not exist.
    EXPECT_FALSE(QFileInfo::exists(expectedName));

    constexpr int Lines = 300;
    // Main-thread lines go through the endpoint, while the other thread sends its lines with the
    // file thread as sender.
    TThreadedLog mainLog(h.endpoint, FixedClock());
    std::thread other([&] {
        for (int i = 0; i < Lines; ++i)
            SendLogLine(h.fileThread, "file " + std::to_string(i), FixedClock());
    });
    for (int i = 0; i < Lines; ++i)
        mainLog.Write("main " + std::to_string(i));
    other.join();
    h.Settle();

    // Each sender's lines must come in the order they were sent, but the two senders may
    // interleave freely; nextMain and nextFile are the next numbers expected from each.
    int nextMain = 0;
    int nextFile = 0;
    // LogText drops the Settle markers, and a text ending in a line feed splits into a last empty
    // element.
    const QList<QByteArray> lines = QByteArray::fromStdString(h.LogText()).split('\n');
    ASSERT_EQ(lines.back(), "") << "the file ends with a line feed";
    // i + 1 < size skips that empty last element.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const std::string line = lines[i].toStdString();
        if (line == "2024-03-05 07:08:09: main " + std::to_string(nextMain))
            ++nextMain;
        else if (line == "2024-03-05 07:08:09: file " + std::to_string(nextFile))
            ++nextFile;
        else
            FAIL() << "line " << i << " out of order or split: " << line;
    }
    EXPECT_EQ(nextMain, Lines);
    EXPECT_EQ(nextFile, Lines);
}

TEST(LogThread, TextGoesToTheDebugOutputWithoutStamp)
{
    DebugCapture capture;
    RuntimeHarness h;
    // A TThreadedLog on the endpoint prints the text unstamped as debug output and writes it
    // stamped to the file.
    TThreadedLog(h.endpoint).Write("Port opened\nsecond line");
    // A TThreadedLog without an endpoint writes nowhere, neither to the debug output nor to the
    // file.
    TThreadedLog(nullptr).Write("dropped");
    h.Settle();
    // The first captured text is the line itself, since Settle's marker lines are logged after it.
    EXPECT_EQ(capture.Texts().first(), "Port opened\nsecond line");
    EXPECT_FALSE(capture.Texts().contains("dropped"));
    // Exactly one copy in the file, ended by the line feed the log appends.
    EXPECT_EQ(RuntimeHarness::Count(h.LogText(), "Port opened\nsecond line\n"), 1);
    EXPECT_EQ(RuntimeHarness::Count(h.LogText(), "dropped"), 0);
}

TEST(LogThread, LinesSentBeforeShutdownReachTheFile)
{
    QTemporaryDir dir;
    QString logFile;
    {
        // The router and its threads are destroyed at the closing brace without any event pumping,
        // so the lines must be flushed during shutdown.
        TThreadManager router;
        auto log = std::make_unique<TLogThread>(&router, dir.path());
        logFile = log->LogFileName();
        router.Register(std::move(log));
        auto vcl = std::make_unique<TVCLThread>(&router);
        TThreadedLog mainLog(vcl.get(), FixedClock());
        router.Register(std::move(vcl));
        for (int i = 0; i < 50; ++i)
            mainLog.Write("line " + std::to_string(i));
        mainLog.Write("Application close");
    }
    const std::string text = ReadAll(logFile);
    // 50 numbered lines plus "Application close", each ended by one line feed.
    EXPECT_EQ(RuntimeHarness::Count(text, "\n"), 51);
    EXPECT_TRUE(text.ends_with("2024-03-05 07:08:09: Application close\n")) << text;
}

TEST(LogThread, FailedWriteIsReportedOnceOnTheMainThreadUntilALineIsWrittenAgain)
{
    ThreadCheckingPrompter prompter;
    PrompterGuard guard(prompter);
    QTemporaryDir dir;
    TThreadManager router;
    auto owned = std::make_unique<TLogThread>(&router, dir.path());
    TLogThread* log = owned.get();
    const QString logFile = log->LogFileName();
    // A directory at the log path makes every write to the file fail.
    ASSERT_TRUE(QDir().mkdir(logFile)); // a directory where the log file belongs
    router.Register(std::move(owned));
    auto vcl = std::make_unique<TVCLThread>(&router);
    TThreadedLog mainLog(vcl.get(), FixedClock());
    router.Register(std::move(vcl));

    for (int i = 0; i < 3; ++i)
        mainLog.Write("lost " + std::to_string(i));
    // Waits for the first report of the three failed lines.
    ASSERT_TRUE(PumpUntil([&] { return !prompter.onMainThread.empty(); }));
    // Then lets both queues drain and pumps 50 ms more, so a second report would have time to show
    // up.
    PumpUntil([&] { return router.QueueSize() == 0 && log->QueueSize() == 0; });
    PumpUntil([] { return false; }, 50);
    // Three failures in a row give exactly one report.
    ASSERT_EQ(prompter.inner.Prompts().size(), 1u);
    EXPECT_TRUE(prompter.onMainThread.front());
    EXPECT_EQ(prompter.inner.Prompts().front().kind, PromptKind::Error);
    EXPECT_TRUE(prompter.inner.Prompts().front().text.startsWith("Log writing error. Message: " + logFile))
        << prompter.inner.Prompts().front().text.toStdString();

    // Once the path is usable the next line is written; a new failure after
    // that is reported again.
    ASSERT_TRUE(QDir().rmdir(logFile));
    // With the directory gone, this line can be written, and that success allows a new failure to
    // be reported.
    mainLog.Write("written");
    ASSERT_TRUE(PumpUntil([&] { return ReadAll(logFile) == "2024-03-05 07:08:09: written\n"; }));
    ASSERT_TRUE(QFile::remove(logFile));
    // Makes the path unusable again for the next line.
    ASSERT_TRUE(QDir().mkdir(logFile));
    mainLog.Write("lost again");
    ASSERT_TRUE(PumpUntil([&] { return prompter.inner.Prompts().size() == 2; }));
    router.StopAll();
    // Runs any report still queued after the stop, so the final count covers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.inner.Prompts().size(), 2u);
}
