#include "TestWindow.h"

#include "res.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sabrelune::testing {

TTestWindow::TTestWindow()
{
    QDir().mkpath(programFolder());
    QDir().mkpath(musicFolder());
    ResetLanguageTexts();
}

TTestWindow::~TTestWindow()
{
    window.reset();
    ResetLanguageTexts();
}

QString TTestWindow::MakeFile(const QString& relative, const QByteArray& content)
{
    const QString path = dir_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

TMainForm& TTestWindow::Create(bool withDat)
{
    if (withDat)
        MakeFile("program/sabrelune.dat", kTestInputTypes);
    window = std::make_unique<TMainForm>(
        makeEngine ? makeEngine() : engine.Make(),
        TMainFormServices{messages, choosers, shell, runner, dialogs},
        TMainFormSetup{programFile(), dir_.path() + "/config", musicFolder(), screen});
    return *window;
}

TMainForm& TTestWindow::CreateShown()
{
    Create();
    ProcessEvents();
    return *window;
}

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace sabrelune::testing
