// Kolvane: the ladder-diagram editor.
#include "MemoryReuse.h"
#include "QtPrompter.h"
#include "u_LangManager.h"
#include "u_SingleInstance.h"
#include "u_frmMain.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kolvane"));

    // KOLVANE_AUTO_ANSWER=1 answers every box with its default and writes
    // it to stderr (unattended runs); otherwise boxes are shown.
    std::unique_ptr<QtPrompter> prompter;
    if (qEnvironmentVariable("KOLVANE_AUTO_ANSWER") != QLatin1String("1")) {
        prompter = std::make_unique<QtPrompter>();
        SetPrompter(prompter.get());
    }

    // A second start hands its files to the running window and ends.
    TSingleInstance instance;
    if (!instance.TryLock()) {
        const int code =
            HandOver(instance.ServerName(), AbsoluteArguments(QApplication::arguments(), QDir::currentPath()));
        SetPrompter(nullptr);
        return code;
    }

    int result = 0;
    try {
        const TMainSettings settings = TMainSettings::ForProgram(QApplication::arguments());
        TlangManager languages(settings.programDirectory);
        TfrmMain form(settings);
        form.show();
        form.FormCreate();
        // Listening starts once the window exists; a later start retries
        // meanwhile.
        if (!instance.Listen([&form](const QStringList& files) { form.TakeOver(files); }))
            std::fprintf(stderr, "Kolvane cannot take files from later starts.\n");
        result = QApplication::exec();
    } catch (const std::exception& error) {
        Prompter().Show(PromptKind::Error, QStringLiteral("Kolvane"), QString::fromUtf8(error.what()));
        result = 1;
    }
    SetPrompter(nullptr);
    return result;
}
