#pragma once

#include "../common/Patience.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_frmMain.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Answers through the scripted prompter and shows the test each box as it
// is raised (Seen, with whether it asks a question), before it is answered.
class WatchingPrompter : public IPrompter
{
  public:
    explicit WatchingPrompter(ScriptedPrompter& inner) : inner_(inner) {}

    PromptButton Ask(PromptKind kind, const QString& caption, const QString& text,
                     const QList<PromptButton>& buttons, PromptButton defaultButton) override
    {
        Seen(text, true);
        return inner_.Ask(kind, caption, text, buttons, defaultButton);
    }
    void Show(PromptKind kind, const QString& caption, const QString& text) override
    {
        Seen(text, false);
        inner_.Show(kind, caption, text);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return inner_.OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter,
                         const QString& suggestedName) override
    {
        return inner_.SaveFileName(caption, directory, filter, suggestedName);
    }
    void SetButtonText(PromptButton button, const QString& text) override
    {
        inner_.SetButtonText(button, text);
    }
    bool RunForm(IModalForm& form) override { return inner_.RunForm(form); }

  protected:
    virtual void Seen(const QString& text, bool question) = 0;

  private:
    ScriptedPrompter& inner_;
};

// A main window over a temporary program folder that holds the shipped
// device list and symbol files; every box and dialog is scripted. Waits for
// the worker threads last as long as a test waits for anything, so that a
// busy machine never runs them out; the pauses are none.
class MainWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString source = QStringLiteral(KS_SOURCE_DIR "/editor/");
        ASSERT_TRUE(QFile::copy(source + "data/device_conf.xml", Path("device_conf.xml")));
        QDir().mkpath(Path("LDLib"));
        for (const QString& name : QDir(source + "LDLib").entryList({"*.svg"}))
            QFile::copy(source + "LDLib/" + name, Path("LDLib/" + name));
    }

    void TearDown() override { form.reset(); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    TMainSettings Settings() const
    {
        TMainSettings settings;
        settings.programDirectory = dir.path() + "/";
        settings.settingsDirectory = dir.path() + "/";
        settings.arguments = {QStringLiteral("kolvane")};
        settings.devicesTimeoutMs = patience::EventMs;
        settings.changeTimeoutMs = patience::EventMs;
        settings.portSettingsTimeoutMs = patience::EventMs;
        settings.shutdownPauseMs = 0;
        settings.libraryPauseMs = 0;
        settings.showSplash = false;
        return settings;
    }

    TfrmMain& Make(const TMainSettings& settings)
    {
        form = std::make_unique<TfrmMain>(settings);
        return *form;
    }
    TfrmMain& Make() { return Make(Settings()); }

    // A copy of a shipped example in the program folder, under a name.
    QString Example(const QString& example, const QString& name)
    {
        const QString path = Path(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(KS_SOURCE_DIR "/editor/examples/") + example, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QStringList TabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < form->PageControl()->count(); ++i)
            captions << form->PageControl()->tabText(i);
        return captions;
    }

    // The file name of every page's diagram ("" for a code page).
    QStringList FileNames() const
    {
        QStringList names;
        for (int i = 0; i < form->Pages().Count(); ++i) {
            const TframeDiagram* page = form->Pages().At(i)->Diagram();
            names << (page ? page->Canvas()->FileName() : QString());
        }
        return names;
    }

    // New through the scripted dialog, accepted as it stands.
    TFlexDiagram* NewDiagram()
    {
        prompter.QueueForm([](IModalForm&) { return true; });
        form->actNewSchemeExecute();
        return form->ActiveDiagram();
    }

    int Asked(const QString& text) const { return int(prompter.Texts().count(text)); }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
    std::unique_ptr<TfrmMain> form;
};
