// Sabrelune: the audio converter's program.
#include "AudioEngine.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "QtMessageBoxes.h"
#include "ShellServices.h"
#include "Shutdown.h"
#include "UtilFuncs.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char** argv)
{
    // Runs before the QApplication object is constructed.
    sabrelune::IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sabrelune"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sabrelune/icons/sabrelune.png")));

    sabrelune::TQtMessageBoxes messages;
    sabrelune::TQtChoosers choosers;
    sabrelune::TDesktopShellOpener shell;
    sabrelune::TQProcessRunner runner;
    sabrelune::TModalDialogs dialogs;
    // If primaryScreen() returns no screen, the window is given a 1024 by 768 area at the origin
    // instead.
    const QScreen* screen = QGuiApplication::primaryScreen();
    sabrelune::TMainFormSetup setup{
        QCoreApplication::applicationFilePath(), sabrelune::GetShellFolder("AppData"),
        sabrelune::GetShellFolder("My Music"), screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768)};
    // The service objects are declared before the window, so they are destroyed after it and
    // outlive everything the window does.
    sabrelune::TMainForm window(sabrelune::createAudioEngine(), {messages, choosers, shell, runner, dialogs},
                                setup);
    // If the window could not be set up, the program exits with 1 without starting the event loop.
    if (!window.IsSetUp())
        return 1;
    // The exit code is whatever the event loop returns.
    return app.exec();
}
