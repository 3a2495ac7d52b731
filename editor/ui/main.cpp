// Kolvane: the ladder-diagram editor.
#include "FileNames.h"
#include "MemoryReuse.h"
#include "ProgramDirectory.h"
#include "QtPrompter.h"
#include "WindowTitles.h"
#include "u_LangManager.h"
#include "u_MainPlacement.h"
#include "u_SingleInstance.h"
#include "u_frmMain.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kolvane"));
    KeepDialogTitlesWhole();

    // KOLVANE_AUTO_ANSWER=1 answers every box with its default and writes
    // it to stderr (unattended runs); otherwise boxes are shown.
    std::unique_ptr<QtPrompter> prompter;
    if (qEnvironmentVariable("KOLVANE_AUTO_ANSWER") != QLatin1String("1")) {
        prompter = std::make_unique<QtPrompter>();
        SetPrompter(prompter.get());
    }

    // Names on the command line keep every byte, also those that are not
    // UTF-8 (QApplication::arguments() would replace them).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << PathFromBytes(QByteArray(argv[i]));

    // A second start hands its files to the running window and ends; a box
    // it shows speaks the language the window was last left in.
    TSingleInstance instance;
    if (!instance.TryLock()) {
        const TMainSettings settings = TMainSettings::ForProgram(arguments);
        TlangManager languages(settings.programDirectory);
        const int language = TMainPlacement(ProgramFile(settings.settingsDirectory, QStringLiteral(".ini")))
                                 .Read()
                                 .languageIndex;
        languages.langDispatcher->SetActiveLanguage(language + 1);
        const int code = HandOver(instance.ServerName(), AbsoluteArguments(arguments, CurrentDirectory()));
        SetPrompter(nullptr);
        return code;
    }

    int result = 0;
    try {
        const TMainSettings settings = TMainSettings::ForProgram(arguments);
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
        ShowLangBox(PromptKind::Error, QString::fromUtf8(error.what()));
        result = 1;
    }
    SetPrompter(nullptr);
    return result;
}
