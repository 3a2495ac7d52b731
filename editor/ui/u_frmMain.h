#pragma once

#include "Prompter.h"
#include "device_conf.h"
#include "u_LinkTiming.h"
#include "u_LogThread.h"
#include "u_Pages.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class FormLanguage;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QPrinter;
class TFlexPanel;
class TFlexDiagram;
class TMainRuntime;
class TElementPalette;
class TframeDiagram;
class TfrmFileTransfer;
class TThreadMessage;
struct TSymbolProblem;

// The main window's text table.
class FormTextTable;
FormTextTable MainFormTexts();

// Where the main window finds its data and writes its files, and how long
// it waits. The defaults are the running program's; tests shorten the waits
// and use temporary folders.
struct TMainSettings
{
    QString programDirectory;  // "LDLib", "device_conf.xml" (ends with "/")
    QString settingsDirectory; // the settings file and the log (ends with "/")
    QStringList arguments;     // the command line, the program itself first
    // Reading the device descriptions through the file thread: how long to
    // wait for the answer, and the pause between two looks at it.
    int devicesTimeoutMs = 5000;
    int devicesPauseMs = 2;
    // Reading a diagram's file again to tell whether it changed on disk.
    int changeTimeoutMs = 15000;
    int changePauseMs = 1;
    // On closing, how long events are still handled after the log's last
    // line is posted and before the threads are stopped.
    int shutdownPauseMs = 500;
    // At start-up, the pause after the reads of the symbol files are posted
    // to the file thread.
    int libraryPauseMs = 500;
    bool showSplash = true;
    int splashMs = 2500;        // how long the splash stays up unless clicked
    bool withFileThread = true; // off: no reply ever comes (time-out tests)
    TLogClock logClock;
    // The serial port: where the Port menu's names come from (empty: the
    // system's ports), the port thread's waits, and the settings wait.
    std::function<std::vector<std::string>()> portSource;
    TLinkTiming portTiming = TLinkTiming::Product();
    int portSettingsTimeoutMs = 5000;
    int portSettingsPauseMs = 1;
    // Between the flashes of the window brought to the front.
    int flashIntervalMs = 500;
    // Without a key, a click or a change of focus for this long, text
    // cursors stop blinking (and so stop repainting their box twice a
    // second); the next one starts them again.
    int cursorRestMs = 5000;

    // The settings of the running program: its own folder for data, the
    // folder SettingsDirectory gives for files it writes.
    static TMainSettings ForProgram(const QStringList& arguments);
};

// The zoom combo's fixed items; 5 and 6 fit the document to the canvas.
inline constexpr int ZoomWholeDocument = 5;
inline constexpr int ZoomDocumentWidth = 6;

// The zoom at which a document of `documentUnits` (1000 units = 1 pixel at
// 100 %) plus a margin of 25 pixels fits `clientPixels`; `scale` when the
// document has no extent.
int FitZoomPercent(int clientPixels, int64_t documentUnits, int scale);

// The print dialog as a modal form of the prompter, so that a script can
// choose the printer (for instance a PDF file) instead of a user.
class TPrintForm final : public IModalForm
{
  public:
    // refuseEmptyFileName tells the user that printing to a file needs the
    // file's name; the dialog stays open.
    TPrintForm(QWidget* owner, QPrinter& printer, std::function<void()> refuseEmptyFileName = {})
        : owner_(owner), printer_(printer), refuseEmptyFileName_(std::move(refuseEmptyFileName))
    {
    }
    QString FormName() const override { return QStringLiteral("dlgPrint"); }
    bool ExecModal() override;
    QPrinter& Printer() { return printer_; }

  private:
    QWidget* owner_;
    QPrinter& printer_;
    std::function<void()> refuseEmptyFileName_;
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

    // Tells a translation file that could not be read, then opens the
    // ".lds" files of the command line (never the program itself).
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
    // Show forth code: true when the diagram converted and its code page now
    // holds the new program; false when the converter refused (it has said
    // why) or there is no diagram to convert.
    bool ShowForthCode();
    // Edits the device document in place; OK writes it, reads it again and
    // binds every open diagram to its device in the new document.
    void actEditDeviceExecute();
    void actUndoExecute();
    void actRedoExecute();
    void mnuAboutClick();
    // Prints the active diagram on the printer chosen in the print dialog,
    // fitted to one page, without grid and selection marks.
    void actPrintExecute();

    // Zoom of the active diagram, clamped to 10..1000 %; nothing without one.
    void SetZoom(int percent);
    // The zoom combo and buttons for a canvas (none: all off).
    void UpdateZoomControls(TFlexPanel* canvas);
    // The combo's value: a typed or chosen percentage, or item 5 "Whole
    // document" / item 6 "Document width" (the zoom that fits the canvas).
    // Item -1 is the text being typed: it zooms at each key and stays as
    // typed until cbxZoomDone.
    void cbxZoomChange(int item);
    // Enter or leaving the box: it shows the zoom in force.
    void cbxZoomDone();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnActualSizeClick();

    // The drop-down lists of the undo and redo buttons: the entries that
    // undo can take back, newest first, and those redo can make again, next
    // first; each item's data is its entry index.
    void mnuUndoPopup();
    void mnuRedoPopup();
    // Undo down to and including entry `tag`; redo up to and including it
    // (never past the last entry).
    void UndoMenuItemClick(int tag);
    void RedoMenuItemClick(int tag);
    // Undo down to and including entry `tag` (redo up to it), then clear the
    // highlight and repaint: the one path of the buttons, keys and lists.
    void UndoTo(int tag);
    void RedoTo(int tag);

    // The language combo's choice: index + 1 becomes the active language,
    // then every page re-applies its texts.
    void cbxLangChange(int index);

    // A later start handed these files over: opens the diagrams among them
    // and brings the window to the front.
    void TakeOver(const QStringList& files);
    // Restores a minimised window, asks for it to be raised and flashes it
    // FlashCount times; both counted, since headless no one sees them.
    void BringToFront();
    static constexpr int FlashCount = 5;
    int ActivationRequests() const { return activationRequests_; }
    int Flashes() const { return flashes_; }

    // The serial port and the transfers to the device.
    bool LoadPortSettings();
    void SavePortSettings();
    void BuildPortMenu();
    // The Port submenu's caption in the current language, with the name of
    // the checked port.
    void UpdatePortMenuCaption();
    void PortMenuItemClick(const QString& name);
    // The Port menu's "Other port...": asks for a device file the system
    // does not list and chooses it.
    void PortOtherClick();
    void actOpenPortExecute();
    void actClosePortExecute();
    void actChangePortSettingsExecute();
    // Asks whether to look at (or regenerate) the code first; false: send
    // nothing now, also when a regeneration asked for was refused.
    bool ConfirmCodeBeforeTransfer();
    void actTransferExecute();
    void actXModemTransferExecute();
    QString PortName() const { return portName_; }
    QString PortSettings() const { return portSettings_; }
    bool PortOpened() const { return portOpened_; }
    bool Transferring() const { return transferring_; }
    TfrmFileTransfer* TransferWindow() const { return transferWindow_; }

    // Opens a diagram file on a new page; a missing file is reported, and a
    // file already open on a page shows that page. A relative name is taken
    // from the working folder (ResolvedFileName).
    void OpenDiagramFile(const QString& name);
    // The diagram page whose file is this one (links resolved); none when
    // no page holds it.
    TDiagramElements* DiagramRecordOfFile(const QString& fileName) const;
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

    // Status panel 0. A text that is one of the window's keyed texts in the
    // current language follows a language switch.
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
    QToolBar* tbrZoom;
    QComboBox* cbxZoom;
    QToolButton* btnZoomIn;
    QToolButton* btnZoomOut;
    QToolButton* btnActualSize;
    QToolBar* tbrEdit;
    QToolButton* btnUndo;
    QToolButton* btnRedo;
    QMenu* mnuUndo;
    QMenu* mnuRedo;
    // The element palette on the left of the pages.
    TElementPalette* palette;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class TWaitGuard;

    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void ApplyZoomItemTexts();
    // SetZoom; `typed` keeps the zoom box's text as the user types it.
    void ZoomTo(int percent, bool typed);
    QList<QAction*> AddPageActions() const;
    TDiagramElements* AddDiagramPage();
    void pagesChange();
    // A diagram page's tab shows its file's name (its whole path as the tool
    // tip; "No name" until it has a file), its code page the same name
    // followed by " - [FORTH]".
    void UpdatePageCaptions(TDiagramElements* record);
    void OnHistoryChanged();
    void BindEditCommands(TframeDiagram* frame);
    // Saves the record's diagram (through Save As when it has no file name);
    // false when the dialog was cancelled, the name chosen is the file of
    // another page (said in a box naming that page) or the file could not be
    // written.
    bool SaveRecord(TDiagramElements* record);
    bool SaveRecordAs(TDiagramElements* record);
    void ReadLastDirectory();
    void WriteLastDirectory();
    void RestorePlacement();
    void SavePlacement();
    void FormDestroy();
    QString DevicesFileName() const;
    IDevices HeldDevices();
    // Why a file could not be read (no file, a folder, no permission...),
    // in plain words naming it.
    QString FileReadProblem(const QString& fileName) const;
    // What the device list's reader found, in plain words; "" for none.
    QString DevicesListProblem(const TDeviceListProblem& problem) const;
    // Why a symbol file gave no element, in plain words naming it.
    QString SymbolProblem(const TSymbolProblem& problem) const;
    // One box over the window naming every symbol file that gave no element.
    void ReportSymbolProblems();
    // Why the settings file could not be read, in plain words naming it.
    QString SettingsReadProblem() const;
    // The held device list, else the list read now with its status texts.
    IDevices DevicesForCommand();
    void ReportError(const QString& text);
    template <class F> void Guarded(F&& command);
    // Guarded for commands built outside this window's main source.
    void GuardedCall(const std::function<void()>& command);
    // A command of the menus, tool bars or shortcuts: the open options
    // windows close first (their edits written, their undo groups ended),
    // then the command runs guarded.
    void CommandCall(const std::function<void()>& command);
    void CloseOptionsWindows();
    void CreatePortCommands();
    void UpdatePortActions();
    // While a transfer runs: says so and returns true; the port command that
    // asks ends there.
    bool RefusedDuringTransfer();
    // Asks for the stored port settings without waiting for them.
    void RequestPortSettings();
    void OnPortSettingsLoaded(TThreadMessage* reply);
    void OnPortOpenedOrClosed(TThreadMessage* reply);
    void OnPortSettingsChanged(TThreadMessage* reply);
    void OnTerminalTransferDone(TThreadMessage* reply);
    void OnXModemTransferDone(TThreadMessage* reply);
    // The lines of the active page's code page as they stand; false when
    // there is none.
    bool ActiveCodeLines(QStringList& lines);
    void ShowTransferWindow();
    void EndTransfer();
    void Flash();
    // Cursors blink again after user input and rest when none comes.
    void WakeCursors();
    void RestCursors();

    TMainSettings settings_;
    std::unique_ptr<TMainRuntime> runtime_;
    TDiagrams diagrams_;
    std::unique_ptr<pugi::xml_document> devicesDocument_;
    QString lastDirectory_;
    int waiting_ = 0;
    // The zoom box holds a number being typed (cbxZoomChange(-1)).
    bool zoomTyped_ = false;
    // The key of the status text; empty when it is no keyed text.
    QString statusKey_;
    bool shown_ = false;
    bool destroyed_ = false;
    FormLanguage* language_ = nullptr;
    QList<QAction*> editPlaceholders_;
    QList<QAction*> editBound_;
    QString portName_ = QStringLiteral("COM1");
    QString portSettings_;
    QString portRunning_;     // the settings text the open port runs with
    bool portLoaded_ = false; // settings never loaded are never saved
    bool portProblemTold_ = false;
    bool portOpened_ = false;
    bool transferring_ = false;
    TfrmFileTransfer* transferWindow_ = nullptr;
    int activationRequests_ = 0;
    QTimer flashTimer_;
    QTimer cursorRest_;
    // The blink time the desktop gave while cursors rest; 0 while they blink.
    int restingFlashTime_ = 0;
    int flashes_ = 0;
    int flashesLeft_ = 0;
};
