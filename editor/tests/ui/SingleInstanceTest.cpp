#include "../common/Patience.h"
#include "MainWindowSupport.h"
#include "WaitPumping.h"

#include "FileNames.h"
#include "u_LangManager.h"
#include "u_SingleInstance.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <future>

namespace {

class SingleInstanceTest : public ::testing::Test
{
  protected:
    // A probe started in folder; waits until it has said what it is.
    std::unique_ptr<QProcess> Start(const QStringList& files, const QString& folder = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(folder.isEmpty() ? runtime.path() : folder);
        process->start(QStringLiteral(KS_PROBE), QStringList{runtime.path(), stem} + files);
        EXPECT_TRUE(process->waitForStarted(patience::EventMs));
        return process;
    }
    static bool WaitForLine(QProcess& process, const QString& part, int ms = patience::EventMs)
    {
        QDeadlineTimer deadline(ms);
        while (!QString::fromUtf8(process.peek(1 << 16)).contains(part)) {
            if (deadline.hasExpired())
                return false;
            process.waitForReadyRead(50);
        }
        return true;
    }
    static void Stop(QProcess& process)
    {
        process.kill();
        process.waitForFinished(patience::EventMs);
    }

    QTemporaryDir runtime;
    // Tests run side by side: each process has its own lock and socket names.
    QString stem = QStringLiteral("KolvaneTest%1").arg(QCoreApplication::applicationPid());
};

// Names are made absolute against the sender's folder and never cleaned as
// text: ".." after a link leads where the system takes it, and a name whose
// folder is not there keeps its ".." for the system to resolve.
TEST(AbsoluteArgumentsTest, MadeAbsoluteAgainstTheSendersFolderAsTheSystemResolvesThem)
{
    EXPECT_EQ(AbsoluteArguments({"kolvane", "a.lds", "../b/x.lds.bak", "/abs/c.lds"}, "/home/u/work"),
              QStringList({"/home/u/work/a.lds", "/home/u/work/../b/x.lds.bak", "/abs/c.lds"}));
    EXPECT_EQ(AbsoluteArguments({"kolvane"}, "/home/u"), QStringList());

    QTemporaryDir folder;
    const QString top = CanonicalPath(folder.path());
    ASSERT_TRUE(QDir().mkpath(top + "/deep/dir"));
    ASSERT_TRUE(QFile::link(top + "/deep/dir", top + "/ld"));
    EXPECT_EQ(AbsoluteArguments({"kolvane", "ld/../b.lds", "./ld/x.lds", top + "/ld/../../c.lds"}, top),
              QStringList({top + "/deep/b.lds", top + "/deep/dir/x.lds", top + "/c.lds"}));
}

TEST_F(SingleInstanceTest, SecondStartHandsARelativePathOverAndEnds)
{
    auto first = Start({});
    ASSERT_TRUE(WaitForLine(*first, "first"));
    QTemporaryDir other;
    auto second = Start({"a.lds", "notes.txt"}, other.path());
    ASSERT_TRUE(second->waitForFinished(patience::EventMs));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput(), "handed\n");
    EXPECT_TRUE(WaitForLine(*first, "got:" + other.path() + "/a.lds|" + other.path() + "/notes.txt"))
        << first->peek(1000).toStdString();
    Stop(*first);
}

TEST_F(SingleInstanceTest, TwoStartsAtOnceLeaveOneFirstInstance)
{
    auto a = Start({"a.lds"});
    auto b = Start({"b.lds"});
    QProcess* ended = nullptr;
    QProcess* running = nullptr;
    QDeadlineTimer deadline(patience::EventMs);
    while (!ended && !deadline.hasExpired()) {
        for (QProcess* p : {a.get(), b.get()})
            if (p->state() == QProcess::NotRunning)
                ended = p;
        QTest::qWait(20);
    }
    ASSERT_NE(ended, nullptr);
    running = ended == a.get() ? b.get() : a.get();
    EXPECT_EQ(ended->exitCode(), 0);
    EXPECT_EQ(ended->readAllStandardOutput(), "handed\n");
    const QString sent = ended == a.get() ? "a.lds" : "b.lds";
    EXPECT_TRUE(WaitForLine(*running, "got:" + runtime.path() + "/" + sent));
    EXPECT_EQ(running->state(), QProcess::Running);
    Stop(*running);
}

TEST_F(SingleInstanceTest, LockIsFreeAfterACrashAndAfterAnEnd)
{
    auto first = Start({});
    ASSERT_TRUE(WaitForLine(*first, "first"));
    first->kill(); // SIGKILL: no clean-up runs
    first->waitForFinished(patience::EventMs);
    auto next = Start({});
    EXPECT_TRUE(WaitForLine(*next, "first")) << "a crashed instance leaves no lock behind";
    Stop(*next);

    TSingleInstance here(stem, runtime.path());
    EXPECT_TRUE(here.TryLock());
    TSingleInstance again(stem, runtime.path());
    EXPECT_FALSE(again.TryLock()) << "held while the first runs";
}

// The running instance's side in this process: a hand-over whose handler
// waits on the user (a box left open) while the sender gives up and goes.
TEST_F(SingleInstanceTest, AHandOverIsAcknowledgedBeforeItsFilesAreOpenedAndSurvivesTheSenderGoing)
{
    TSingleInstance running(stem, runtime.path());
    ASSERT_TRUE(running.TryLock());
    QLocalSocket sender;
    QStringList handed;
    bool ackBeforeHandler = false;
    ASSERT_TRUE(running.Listen([&](const QStringList& files) {
        handed = files;
        // The sender has its answer already, before anything can wait.
        ackBeforeHandler =
            sender.bytesAvailable() > 0 || sender.waitForReadyRead(0) || sender.bytesAvailable() > 0;
        // A box stays open; meanwhile the sender ends and its socket goes.
        sender.abort();
        WaitPumping([&] { return running.findChildren<QLocalSocket*>().isEmpty(); }, patience::EventMs, 1);
    }));

    sender.connectToServer(running.ServerName());
    ASSERT_TRUE(sender.waitForConnected(patience::EventMs));
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << quint32(6);
    message += QByteArray("a.lds\0", 6);
    sender.write(message);
    ASSERT_TRUE(sender.waitForBytesWritten(patience::EventMs));
    ASSERT_TRUE(WaitPumping([&] { return !handed.isEmpty(); }, patience::EventMs, 1));
    EXPECT_EQ(handed, QStringList({"a.lds"}));
    EXPECT_TRUE(ackBeforeHandler);
    // The served socket, whose sender went while the handler waited, goes
    // too, without touching what it served.
    EXPECT_TRUE(
        WaitPumping([&] { return running.findChildren<QLocalSocket*>().isEmpty(); }, patience::EventMs, 1));
}

TEST_F(MainWindowTest, ALaterStartThatGetsNoAnswerSaysSoInABox)
{
    const QString nobody = QStringLiteral("KolvaneNobody%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(HandOver(nobody, {Path("a.lds")}, 0), 1);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Error);
    EXPECT_TRUE(prompter.Prompts().front().text.contains("does not answer"))
        << prompter.Texts().join("").toStdString();
}

// The running instance is stopped (its event loop does not run while the
// later start waits): the later start soon says that it did not answer and
// that the files wait for it, and so they do: it takes them once it runs.
TEST_F(MainWindowTest, ALaterStartToAStoppedWindowSaysTheFilesWaitForIt)
{
    TSingleInstance running(QStringLiteral("KolvaneStopped%1").arg(QCoreApplication::applicationPid()),
                            dir.path());
    ASSERT_TRUE(running.TryLock());
    QStringList handed;
    ASSERT_TRUE(running.Listen([&](const QStringList& files) { handed = files; }));
    const QString a = Path("a.lds");

    EXPECT_EQ(HandOver(running.ServerName(), {a}, patience::EventMs, 100), 1);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Warning);
    EXPECT_EQ(prompter.Prompts().front().caption, "Warning");
    const QString text = prompter.Prompts().front().text;
    EXPECT_TRUE(text.startsWith("Kolvane is already running but did not answer within 1 seconds;"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("opens the files named")) << text.toStdString();
    EXPECT_FALSE(text.contains("nothing was handed over")) << text.toStdString();

    ASSERT_TRUE(WaitPumping([&] { return !handed.isEmpty(); }, patience::EventMs, 1));
    EXPECT_EQ(handed, QStringList({a}));
}

// Names go over byte for byte: one that is not UTF-8 arrives whole.
TEST_F(SingleInstanceTest, AHandedOverNameKeepsEveryByte)
{
    TSingleInstance running(stem, runtime.path());
    ASSERT_TRUE(running.TryLock());
    QStringList handed;
    ASSERT_TRUE(running.Listen([&](const QStringList& files) { handed = files; }));
    const QByteArray raw = "/home/u/caf\xE9.lds";
    const QString name = PathFromBytes(raw);
    // The sender waits for its answer, which the running side gives from
    // this thread's event loop.
    auto sent = std::async(std::launch::async, [&] {
        return TSingleInstance::Send(running.ServerName(), {name, "/home/u/b.lds"}, patience::EventMs,
                                     patience::EventMs);
    });
    ASSERT_TRUE(WaitPumping([&] { return !handed.isEmpty(); }, patience::EventMs, 1));
    EXPECT_EQ(sent.get(), TSingleInstance::TSent::Acknowledged);
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(PathToBytes(handed[0]), raw);
    EXPECT_EQ(handed[1], "/home/u/b.lds");
}

// A later start speaks the active language in its box.
TEST_F(MainWindowTest, ALaterStartsBoxSpeaksTheActiveLanguage)
{
    TlangManager module(dir.path());
    const QString nobody = QStringLiteral("KolvaneNobody%1").arg(QCoreApplication::applicationPid());
    struct Case
    {
        int language;
        const char* start;
        const char* caption;
    };
    const Case cases[] = {
        {1, "Kolvane is already running but does not answer", "Error"},
        {2, "Kolvane уже запущено, але не відповідає", "Помилка"},
        {3, "Kolvane jest już uruchomiony, ale nie odpowiada", "Błąd"},
        {4, "Kolvane уже запущен, но не отвечает", "Ошибка"},
    };
    for (const auto& [language, start, caption] : cases) {
        module.langDispatcher->SetActiveLanguage(language);
        prompter.Clear();
        EXPECT_EQ(HandOver(nobody, {Path("a.lds")}, 0), 1);
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_TRUE(prompter.Prompts().front().text.startsWith(QString::fromUtf8(start)))
            << prompter.Prompts().front().text.toStdString();
        // Titled by its kind, as every other box.
        EXPECT_EQ(prompter.Prompts().front().caption, QString::fromUtf8(caption));
    }
}

TEST_F(MainWindowTest, TakeOverOpensTheDiagramsAndRestoresTheWindow)
{
    TMainSettings settings = Settings();
    settings.flashIntervalMs = 5;
    TfrmMain& main = Make(settings);
    const QString a = Example("start-stop.lds", "a.lds");
    const QString b = Example("start-stop.lds", "x.lds.bak");
    main.showMinimized();
    main.TakeOver({a, Path("notes.txt"), b});
    EXPECT_EQ(FileNames(), QStringList({a, b}));
    EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(main.ActivationRequests(), 1);
    EXPECT_EQ(main.Flashes(), 1) << "the first flash comes at once";
    ASSERT_TRUE(WaitPumping([&] { return main.Flashes() >= TfrmMain::FlashCount; }, patience::EventMs, 1));
    PumpEventsFor(50);
    EXPECT_EQ(main.Flashes(), 5) << "and no more than five";
    main.TakeOver({});
    EXPECT_EQ(main.ActivationRequests(), 2);
    ASSERT_TRUE(
        WaitPumping([&] { return main.Flashes() >= 2 * TfrmMain::FlashCount; }, patience::EventMs, 1));
    PumpEventsFor(50);
    EXPECT_EQ(main.Flashes(), 10);
    EXPECT_EQ(FileNames(), QStringList({a, b}));
}

} // namespace
