#pragma once
// A main window over fakes in a temporary program folder, settings folder
// and music folder, for the converter's window tests.

#include "Dialogs.h"
#include "FakeAudioEngine.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "ShellServices.h"
#include "Shutdown.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace sabrelune::testing {

class TScriptedChoosers final : public IChoosers
{
  public:
    QStringList ChooseOpenFiles(const QString& startFolder, const QString& filter) override
    {
        lastStart = startFolder;
        lastFilter = filter;
        return files;
    }
    QString ChooseFolder(const QString& title, const QString& startFolder) override
    {
        lastTitle = title;
        lastStart = startFolder;
        return folder;
    }
    QStringList files;
    QString folder;
    QString lastStart, lastFilter, lastTitle;
};

// The accepted types of the test program: WAV, MP3 and OGG.
inline const char* kTestInputTypes = "[InputFileTypes]\nAudio Files=*.wav;*.mp3;*.ogg\n";

class TTestWindow
{
  public:
    TTestWindow();
    ~TTestWindow();

    // Creates the window; `withDat` false leaves the input-types file out.
    TMainForm& Create(bool withDat = true);
    // Creates the window and lets the deferred list loading run.
    TMainForm& CreateShown();
    void Destroy() { window.reset(); }

    QString root() const { return dir_.path(); }
    QString programFolder() const { return dir_.path() + "/program"; }
    QString programFile() const { return programFolder() + "/sabrelune"; }
    QString listFile() const { return programFolder() + "/sabrelune.lst"; }
    QString settingsFolder() const { return dir_.path() + "/config/Sabrelune/"; }
    QString settingsFile() const { return settingsFolder() + "mdf7.dll"; }
    QString musicFolder() const { return dir_.path() + "/Music"; }
    // Makes a file (any content) under the root; returns its full path.
    QString MakeFile(const QString& relative, const QByteArray& content = "x");

    QRect screen{0, 0, 1600, 1000};
    // Another engine than the fakes (the real one, for end-to-end tests).
    std::function<AudioEngine()> makeEngine;
    fakes::TFakeEngine engine;
    TScriptedMessageBoxes messages;
    TScriptedChoosers choosers;
    TRecordingShellOpener shell;
    TRecordingProcessRunner runner;
    TScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> window;

  private:
    QTemporaryDir dir_;
};

// Lets queued calls and posted events run.
void ProcessEvents();

} // namespace sabrelune::testing
