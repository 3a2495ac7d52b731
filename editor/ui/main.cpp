// Kolvane: the ladder-diagram editor.
#include "QtPrompter.h"
#include "u_LangManager.h"
#include "u_frmMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvane"));
    // KOLVANE_AUTO_ANSWER=1 answers every box with its default and writes
    // it to stderr (unattended runs); otherwise boxes are shown.
    std::unique_ptr<QtPrompter> prompter;
    if (qEnvironmentVariable("KOLVANE_AUTO_ANSWER") != QLatin1String("1")) {
        prompter = std::make_unique<QtPrompter>();
        SetPrompter(prompter.get());
    }
    int result = 0;
    {
        const TMainSettings settings = TMainSettings::ForProgram(QApplication::arguments());
        TlangManager languages(settings.programDirectory);
        TfrmMain form(settings);
        form.show();
        form.FormCreate();
        result = QApplication::exec();
    }
    SetPrompter(nullptr);
    return result;
}
