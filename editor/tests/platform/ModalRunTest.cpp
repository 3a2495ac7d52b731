#include "ModalRun.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes its time while a window is being shown, as a busy machine does.
class SlowShow : public QObject
{
  public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QThread::msleep(50);
        return false;
    }
};

} // namespace

// Qt lets events through while it shows a splash outside the application's
// own loop; a splash answered then is closed before the loop of its exec()
// runs, and that loop would wait for ever. It is answered once its loop waits.
TEST(RunModal, AnswersAWindowOnlyOnceItsLoopWaits)
{
    QDialog splash(nullptr, Qt::SplashScreen);
    SlowShow slow;
    splash.installEventFilter(&slow);
    int answeredInLoops = -1;
    int result = -1;
    RunModal(
        "a splash to be answered", [&] { result = splash.exec(); },
        [&](QWidget* modal) {
            answeredInLoops = QThread::currentThread()->loopLevel();
            static_cast<QDialog*>(modal)->accept();
            return true;
        },
        &splash);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(answeredInLoops, 1);
}

// A modal window nobody closes fails the test within the bound, saying what
// was waited for, and is ended whatever its state, so the test goes on.
TEST(RunModal, AWindowThatNeverClosesFailsTheTestAndIsEnded)
{
    struct Case
    {
        const char* what;
        std::function<void(QWidget&)> open;
        Qt::WindowFlags flags;
    };
    const Case cases[] = {
        {"a dialog nobody answers", [](QWidget& w) { static_cast<QDialog&>(w).exec(); }, Qt::Dialog},
        // Closed as it is shown: its exec() waits for a close that came first.
        {"a dialog closed before its loop ran",
         [](QWidget& w) {
             QTimer::singleShot(0, &w, [&w] { static_cast<QDialog&>(w).accept(); });
             static_cast<QDialog&>(w).exec();
         },
         Qt::SplashScreen},
        // A window with a loop of its own that ends when it is hidden.
        {"a window waited for while it is shown",
         [](QWidget& w) {
             w.setWindowModality(Qt::ApplicationModal);
             w.show();
             QEventLoop loop;
             while (w.isVisible())
                 loop.processEvents(QEventLoop::WaitForMoreEvents);
         },
         Qt::Window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(nullptr, c.flags);
        QWidget plain(nullptr, c.flags);
        QWidget& window = c.flags == Qt::Window ? plain : static_cast<QWidget&>(dialog);
        testing::TestPartResultArray failures;
        {
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            RunModal(
                QString::fromLatin1(c.what), [&] { c.open(window); }, {}, &window, 200);
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_THAT(failures.GetTestPartResult(0).message(),
                    testing::HasSubstr(std::string("waited 200 ms for ") + c.what));
        EXPECT_FALSE(window.isVisible());
    }
}
