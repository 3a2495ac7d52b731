#pragma once

#include "Prompter.h"
#include "device_conf.h"
#include "u_LogThread.h"
#include "u_Pages.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <pugixml.hpp>

class FormLanguage;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class TFlexDiagram;
class TMainRuntime;
class TElementPalette;
class TframeDiagram;

// The main window's text table.
class FormTextTable;
FormTextTable MainFormTexts();

// Where the main window finds its data and writes its files, and how long
// it waits. The program uses the documented values; tests shorten the waits
// and use temporary folders.
struct TMainSettings
{
    QString programDirectory;  // "LDLib", "device_conf.xml" (ends with "/")
    QString settingsDirectory; // the settings file and the log (ends with "/")
    QStringList arguments;     // the command line, the program itself first
    int devicesTimeoutMs = 5000;
    int devicesPauseMs = 2;
    int changeTimeoutMs = 15000;
    int changePauseMs = 1;
    int shutdownPauseMs = 500;
    int libraryPauseMs = 500;
    bool showSplash = true;
    bool withFileThread = true; // off: no reply ever comes (time-out tests)
    TLogClock logClock;

    // The settings of the running program: its own folder for data, the
    // folder SettingsDirectory gives for files it writes.
    static TMainSettings ForProgram(const QStringList& arguments);
};

// Kolvane's main window: the owner of the running program. It builds the
// worker threads, the log and the element library, keeps the tab pages (a
// diagram page and, once code was shown, its code page), carries out the
// document commands and asks before a changed diagram is closed.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(const TMainSettings& settings, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Opens the ".lds" files of the command line (never the program itself).
    void FormCreate();

    // The document commands.
    void actNewSchemeExecute();
    void actOpenSchemeExecute();
    void actSaveSchemeExecute();
    void actSaveAsSchemeExecute();
    void actSchemeOptionsExecute();
    void actClosePageExecute();
    void actCloseAllExecute();
    void actExitExecute();
    void actGetForthCodeExecute();
    // Edits the device document in place; OK writes it, reads it again and
    // binds every open diagram to its device in the new document.
    void actEditDeviceExecute();
    void actUndoExecute();
    void actRedoExecute();
    void mnuAboutClick();

    // Opens a diagram file on a new page; a missing file is reported.
    void OpenDiagramFile(const QString& fileName);
    // Opens every argument that contains ".lds", in order.
    void OpenLdsArguments(const QStringList& arguments);
    void OpenCommandLineFiles();

    // Closes a page, asking first when its diagram changed (unless noAsk);
    // returns the answer (Cancel: the page stays) or None when none was asked.
    PromptButton ClosePage(int index, bool noAsk = false);
    PromptButton CloseAllPages();
    // Whether the diagram's file holds exactly what saving would write now.
    bool IsDiagramUnchanged(TFlexDiagram& diagram);
    // The device list, read once through the file thread; null when it
    // cannot be had.
    IDevices LoadDevices(const QString& fileName);

    TFlexDiagram* ActiveDiagram() const;
    TDiagramElements* ActivePageRecord() const;
    TDiagramElements* ActiveDiagramRecord() const;
    TDiagramElements* ActiveCodePageRecord() const;
    const TDiagrams& Pages() const { return diagrams_; }
    QTabWidget* PageControl() const { return pages; }

    void SetStatusText(const QString& text);
    QString StatusText() const;
    // Enables every command for the pages and any wait in progress, then
    // refreshes the palette.
    void UpdateActions();
    void UpdatePalette();
    TMainRuntime* Runtime() const { return runtime_.get(); }
    // True while a wait pumps events; document commands are off then.
    bool Waiting() const { return waiting_ > 0; }

    QString LastDirectory() const { return lastDirectory_; }
    QString SettingsFileName() const;
    QString LogFileName() const;
    // A keyed text of the main window in the active language.
    QString Text(const char* key) const;

    QAction* actNewScheme;
    QAction* actOpenScheme;
    QAction* actSaveScheme;
    QAction* actSaveAsScheme;
    QAction* actSchemeOptions;
    QAction* actClosePage;
    QAction* actCloseAll;
    QAction* actExit;
    QAction* actPrint;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actEditDevice;
    QAction* actGetForthCode;
    QAction* actOpenPort;
    QAction* actClosePort;
    QAction* actChangePortSettings;
    QAction* actTransfer;
    QAction* actXModemTransfer;
    QAction* actAbout;
    QMenu* mnuFile;
    QMenu* mnuEdit;
    QMenu* mnuView;
    QMenu* mnuCommunication;
    QMenu* mnuPort;
    QMenu* mnuHelp;
    QMenu* mnuPages;
    QTabWidget* pages;
    QLabel* sbrStatus;
    QComboBox* cbxLang;
    // The element palette on the left of the pages.
    TElementPalette* palette;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class TWaitGuard;

    void CreateActions();
    void CreateMenus();
    QList<QAction*> AddPageActions() const;
    TDiagramElements* AddDiagramPage();
    void pagesChange();
    void OnHistoryChanged();
    void BindEditCommands(TframeDiagram* frame);
    // Saves the record's diagram (through Save As when it has no file name);
    // false when the dialog was cancelled or the file could not be written.
    bool SaveRecord(TDiagramElements* record);
    bool SaveRecordAs(TDiagramElements* record);
    void ReadLastDirectory();
    void WriteLastDirectory();
    void RestorePlacement();
    void SavePlacement();
    void FormDestroy();
    QString DevicesFileName() const;
    IDevices HeldDevices();
    // The held device list, else the list read now with its status texts.
    IDevices DevicesForCommand();
    void ReportError(const QString& text);
    template <class F>
    void Guarded(F&& command);

    TMainSettings settings_;
    std::unique_ptr<TMainRuntime> runtime_;
    TDiagrams diagrams_;
    std::unique_ptr<pugi::xml_document> devicesDocument_;
    QString lastDirectory_;
    int waiting_ = 0;
    bool shown_ = false;
    bool destroyed_ = false;
    FormLanguage* language_ = nullptr;
    QList<QAction*> editPlaceholders_;
    QList<QAction*> editBound_;
};
