#pragma once
// The converter's main window: menus, commands, tool bar, the file list, the
// status bar and the conversion run, over the four engine objects.

#include "ConversionRun.h"
#include "FileList.h"
#include "FileListModel.h"
#include "MainFormTexts.h"
#include "engine/IAudioEngine.h"
#include "globals.h"

#include <QMainWindow>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace sabrelune {

class IChoosers;
class IMessageBoxes;
class IProcessRunner;
class IShellOpener;
class IDialogFactory;
class TLanguageMenu;

// What the window works with from outside; tests hand in fakes.
struct TMainFormServices
{
    IMessageBoxes& messages;
    IChoosers& choosers;
    IShellOpener& shell;
    IProcessRunner& runner;
    IDialogFactory& dialogs;
};

struct TMainFormSetup
{
    QString programFile;   // the program's path: the input-types, list, help and language files lie beside it
    QString appDataFolder; // where the settings folder is made
    QString musicFolder;   // the default destination
    QRect screen;          // the screen the window is placed on
};

class TMainForm final : public QMainWindow, public TMainActions
{
    Q_OBJECT

  public:
    TMainForm(AudioEngine engine, TMainFormServices services, TMainFormSetup setup,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // False when the input-types file is missing: the window is not set up
    // and the program ends.
    bool IsSetUp() const { return setUp_; }

    // The Convert-to commands, indexed by output format.
    std::array<QAction*, 12> ConvertToActions{};
    QAction* ToolButtonS2 = nullptr; // the spacer before Stop

    TGlobalVars& vars() { return vars_; }
    TFileList& fileList() { return *fileList_; }
    TFileListModel& model() { return model_; }
    TFileListView& listView() { return *listView_; }
    TConversionRun& run() { return *run_; }
    QMenu* PMListViewHaveFile() const { return pmHaveFile_; }
    QMenu* PMListViewNoFile() const { return pmNoFile_; }
    QMenu* PMConvertTo() const { return pmConvertTo_; }
    QMenu* LanguagesMI() const { return languagesMI_; }
    QToolBar* ToolBarMain() const { return toolBar_; }
    QToolButton* ToolButton(QAction* action) const;
    QString StatusPane0() const;
    QString StatusPane1() const;
    int Progress() const;

    // Shows a pop-up menu; tests replace it to see which menu was chosen.
    std::function<void(QMenu*, const QPoint&)> popupMenu;

    void EnableUI(bool idle);
    // The enabled state of every command from the run, the add state, the rows and the selection.
    void UpdateActions();
    void UpdateStatusBar();
    void CheckFormatAction();
    void SetOutputFormat(int format);
    void ApplyTexts();

    // The command handlers.
    void StartConversion();
    void ActionSettingsExecute();
    void ActionAboutExecute();
    void ActionOpenDestinationFolderExecute();
    void ActionHelpContentExecute();
    void ActionQuickStartExecute();
    void ActionOnlineResourcesExecute();
    void ActionContactTechnicalSupportExecute();
    // The right mouse button on the list: the menu that fits the selection.
    void ListViewFilesMouseDown(const QPoint& globalPos);

    // Shown after show(): the list file is read (once).
    void WMLoadFileList();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    void SetupWindow();
    // Places the window, frame included, in the middle of the screen.
    void CentreOnScreen();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void FormClose();
    void ApplyEngineFormat();
    void ApplyFormatAndCheck();
    // Runs a command, showing an error it raises instead of letting it reach the event loop.
    void Guarded(const std::function<void()>& command);
    // Closes the window asked to close during a run or an add, once that has ended.
    void FinishPendingClose();
    void ShowError(const QString& text);
    QString ProgramFolder() const;
    QAction* MakeAction(const QString& iconName, const char* fallback, const QKeySequence& shortcut,
                        void (TMainForm::*handler)());

    AudioEngine engine_;
    TMainFormServices services_;
    TMainFormSetup setup_;
    TGlobalVars vars_;
    TFileListModel model_;
    TFileListView* listView_ = nullptr;
    TFileList* fileList_ = nullptr;
    std::unique_ptr<TConversionRun> run_;
    TLanguageMenu* languageMenu_ = nullptr;
    QStringList inputFileTypes_;
    QString openFilter_;
    bool setUp_ = false;
    bool listLoaded_ = false;
    bool closePending_ = false;
    bool keepSettingsFile_ = false; // the settings file could not be read: it is never written

    QActionGroup* convertToGroup_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* convertToMenu_ = nullptr;
    QMenu* languagesMI_ = nullptr;
    QMenu* pmHaveFile_ = nullptr;
    QMenu* pmNoFile_ = nullptr;
    QMenu* pmConvertTo_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* statusPane0_ = nullptr;
    QLabel* statusPane1_ = nullptr;
    QProgressBar* progressStatus_ = nullptr;
};

} // namespace sabrelune
