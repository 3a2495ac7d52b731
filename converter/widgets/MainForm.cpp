/*
 * Builds and runs the converter's main window: the constructor makes the list view, the file list
 * and the conversion run, then the actions, menus, tool bar and status bar, wires their callbacks
 * and ends in FormCreate, which loads the settings, the input-types file and the MP3 and
 * output-format settings. FormCreate then sets up the window and queues WMLoadFileList, which
 * shows the window and reads the list file. Every command runs through Guarded, so an exception
 * from it becomes an error box, and a close asked for during a run or an add is finished
 * afterwards. UpdateActions and UpdateStatusBar keep the commands and the status bar in step with
 * the run, the add, the rows and the selection. FormClose saves the settings and the window
 * placement unless the settings file could not be read.
 */
#include "MainForm.h"

#include "AboutForm.h"
#include "Dialogs.h"
#include "LanguageMenu.h"
#include "MessageBoxes.h"
#include "OutputFormat.h"
#include "QtMessageBoxes.h"
#include "SettingsForm.h"
#include "ShellServices.h"
#include "Shutdown.h"
#include "ShutdownForm.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <optional>

namespace sabrelune {

namespace {

const QSize kDesignSize(900, 560);

// The menu order of the Convert-to commands and the output format of each.
constexpr int kConvertToMenuOrder[] = {0, 2, 1, 3, 4, 6, 5, 7, 8, 9, 10, 11};

// The Mp3Adv fields go back to their defaults when the stored ones are refused.
void ResetMp3AdvSettings(TGlobalVars& v)
{
    // A fresh set of defaults is the source. Only the fields copied below are reset, so the output
    // format, the folders and the other settings keep their loaded values.
    TGlobalVars d;
    SetDefaults(d, QString());
    v.Mp3AdvChannels = d.Mp3AdvChannels;
    v.Mp3AdvQuality = d.Mp3AdvQuality;
    v.Mp3AdvBitrate = d.Mp3AdvBitrate;
    v.Mp3AdvFre = d.Mp3AdvFre;
    v.UseHighpass = d.UseHighpass;
    v.Highpass = d.Highpass;
    v.WidthOfHightpass = d.WidthOfHightpass;
    v.UseLowpass = d.UseLowpass;
    v.Lowpass = d.Lowpass;
    v.WidthOfLowpass = d.WidthOfLowpass;
    v.VBRMethod = d.VBRMethod;
    v.MaxVBRBitrate = d.MaxVBRBitrate;
    v.WriteVBRHeader = d.WriteVBRHeader;
    v.StrictlyBitrate = d.StrictlyBitrate;
    v.VBRQuality = d.VBRQuality;
    v.TargedBitrate = d.TargedBitrate;
    v.IncludeCRC = d.IncludeCRC;
    v.Comply = d.Comply;
    v.AllowBlock = d.AllowBlock;
    v.ShortBlocks = d.ShortBlocks;
    v.BitReservoir = d.BitReservoir;
    v.ATHControl = d.ATHControl;
    v.Deemphasis = d.Deemphasis;
}

QIcon ToolIcon(const char* themeName, const char* picture)
{
    // The desktop theme's icon is used when there is one; otherwise the bundled picture, for
    // example ":/sabrelune/icons/add.png" for "add".
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/sabrelune/icons/%1.png").arg(QLatin1String(picture))));
}

} // namespace

TMainForm::TMainForm(AudioEngine engine, TMainFormServices services, TMainFormSetup setup, QWidget* parent)
    : QMainWindow(parent), engine_(std::move(engine)), services_(services), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("MainForm"));
    listView_ = new TFileListView(this);
    listView_->setObjectName(QStringLiteral("ListViewFiles"));
    setCentralWidget(listView_);
    // The order matters: fileList_ must exist before run_, which holds a reference to it. The list
    // file is the program file with its extension changed to ".lst".
    fileList_ = new TFileList(model_, *listView_, *engine_.information, services_.messages, services_.shell,
                              vars_, ChangeFileExt(setup_.programFile, QStringLiteral(".lst")), this);
    model_.SetImages(ToolIcon("audio-x-generic", "row"), ToolIcon("dialog-error", "failed"));
    run_ = std::make_unique<TConversionRun>(*fileList_, vars_, *engine_.reader, *engine_.writer,
                                            services_.messages);

    // CreateMenus and CreateToolBar add the actions made here, and the tool bar's Convert button
    // uses pmConvertTo_ from CreateMenus, so these four calls must keep this order.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    // progressStatus_ already exists at this point because CreateStatusBar ran above; the list and
    // the run share the one progress bar.
    fileList_->setProgress = [this](int value) { progressStatus_->setValue(value); };
    fileList_->updateStatusBar = [this] { UpdateStatusBar(); };
    // When an add ends, this re-enables the commands and then completes a close that closeEvent
    // put off while the add was going on.
    fileList_->stateChanged = [this] {
        UpdateActions();
        FinishPendingClose();
    };
    run_->setProgress = [this](int value) { progressStatus_->setValue(value); };
    run_->enableUI = [this](bool idle) { EnableUI(idle); };
    run_->runCountdown = [this] {
        TFormShutdown form(vars_.ShutdownFlag, this);
        CentreOver(form, *this);
        // The run uses this answer: true only when the countdown dialog was accepted.
        return services_.dialogs.Exec(form) == QDialog::Accepted;
    };
    run_->shutdownAction = [this](int action) {
        ShutdownAction(action, services_.runner, services_.messages, [this] { close(); });
    };
    // By default the menu opens modally at the click point.
    popupMenu = [](QMenu* menu, const QPoint& pos) { menu->exec(pos); };
    // Every change of the rows shows in the status bar.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&model_, signal, this, &TMainForm::UpdateStatusBar);
    // A reset, such as a cleared or reloaded list, also refreshes the count. Changes to existing
    // rows' data are not connected, so they do not update the bar.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TMainForm::UpdateStatusBar);
    connect(listView_, &TFileListView::rightClicked, this, &TMainForm::ListViewFilesMouseDown);

    // FormCreate runs last, once every widget and callback above is in place, because it may show
    // message boxes and calls EnableUI and UpdateStatusBar.
    FormCreate();
}

TMainForm::~TMainForm() = default;

QString TMainForm::ProgramFolder() const
{
    // The folder part of the program's path; the help and language folders are derived from it.
    return QFileInfo(setup_.programFile).path();
}

// With a null handler no connection is made, and the caller connects its own slot. Actions get no
// text here; ApplyTexts sets it.
QAction* TMainForm::MakeAction(const QString& iconName, const char* fallback, const QKeySequence& shortcut,
                               void (TMainForm::*handler)())
{
    auto* action = new QAction(this);
    if (!iconName.isEmpty())
        action->setIcon(ToolIcon(iconName.toLatin1().constData(), fallback));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TMainForm::CreateActions()
{
    ActionAddFile =
        MakeAction(QStringLiteral("list-add"), "add", QKeySequence(Qt::CTRL | Qt::Key_O), nullptr);
    connect(ActionAddFile, &QAction::triggered, this, [this] {
        Guarded([this] { fileList_->ActionAddFileExecute(services_.choosers, openFilter_); });
    });
    convertToGroup_ = new QActionGroup(this);
    convertToGroup_->setExclusive(true);
    // The actions are exclusive in one group, so checking a format unchecks the one before. Each
    // one stores its format and passes it to SetOutputFormat when triggered.
    for (const int format : kConvertToMenuOrder) {
        auto* action = new QAction(this);
        action->setCheckable(true);
        convertToGroup_->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, format] { Guarded([this, format] { SetOutputFormat(format); }); });
        ConvertToActions[static_cast<size_t>(format)] = action;
    }
    ActionStartConvertion = MakeAction(QStringLiteral("media-playback-start"), "convert",
                                       QKeySequence(Qt::Key_F9), &TMainForm::StartConversion);
    ActionStopConvertion = MakeAction(QStringLiteral("process-stop"), "stop", {}, nullptr);
    connect(ActionStopConvertion, &QAction::triggered, this,
            [this] { Guarded([this] { run_->ActionStopConvertionExecute(); }); });
    ActionPlaySource = MakeAction(QStringLiteral("media-playback-start"), "play",
                                  QKeySequence(Qt::CTRL | Qt::Key_P), nullptr);
    connect(ActionPlaySource, &QAction::triggered, this,
            [this] { Guarded([this] { fileList_->ActionPlaySourceExecute(); }); });
    ActionOpenDestinationFolder = MakeAction(QStringLiteral("folder-open"), "folder", {},
                                             &TMainForm::ActionOpenDestinationFolderExecute);
    ActionExit =
        MakeAction(QStringLiteral("application-exit"), "exit", QKeySequence(Qt::ALT | Qt::Key_F4), nullptr);
    // Exit goes through closeEvent like the window's close button, so a running conversion or an
    // add is ended first rather than the window closing at once.
    connect(ActionExit, &QAction::triggered, this, [this] { close(); });
    ActionSelectAll = MakeAction({}, nullptr, QKeySequence(Qt::CTRL | Qt::Key_A), nullptr);
    // Select All and Select None are not wrapped in Guarded, so they skip the error box and the
    // pending-close check.
    connect(ActionSelectAll, &QAction::triggered, this, [this] { fileList_->SetAllSelected(true); });
    ActionSelectNone = MakeAction({}, nullptr, QKeySequence(Qt::CTRL | Qt::Key_N), nullptr);
    connect(ActionSelectNone, &QAction::triggered, this, [this] { fileList_->SetAllSelected(false); });
    ActionDelete = MakeAction(QStringLiteral("list-remove"), "delete", QKeySequence(Qt::Key_Delete), nullptr);
    connect(ActionDelete, &QAction::triggered, this,
            [this] { Guarded([this] { fileList_->ActionDeleteExecute(); }); });
    ActionDeleteAll = MakeAction(QStringLiteral("edit-clear"), "clear", {}, nullptr);
    connect(ActionDeleteAll, &QAction::triggered, this,
            [this] { Guarded([this] { fileList_->ActionDeleteAllExecute(); }); });
    ActionMoveUp = MakeAction(QStringLiteral("go-up"), "up", QKeySequence(Qt::CTRL | Qt::Key_U), nullptr);
    connect(ActionMoveUp, &QAction::triggered, this,
            [this] { Guarded([this] { fileList_->MoveSelectedRow(true, true); }); });
    ActionMoveDown =
        MakeAction(QStringLiteral("go-down"), "down", QKeySequence(Qt::CTRL | Qt::Key_D), nullptr);
    connect(ActionMoveDown, &QAction::triggered, this,
            [this] { Guarded([this] { fileList_->MoveSelectedRow(false, true); }); });
    ActionSettings =
        MakeAction(QStringLiteral("preferences-system"), "settings", {}, &TMainForm::ActionSettingsExecute);
    ActionHelpContent = MakeAction(QStringLiteral("help-contents"), "help", QKeySequence(Qt::Key_F1),
                                   &TMainForm::ActionHelpContentExecute);
    ActionQuickStart = MakeAction({}, nullptr, {}, &TMainForm::ActionQuickStartExecute);
    ActionOnlineResources = MakeAction({}, nullptr, {}, &TMainForm::ActionOnlineResourcesExecute);
    ActionContactTechnicalSupport =
        MakeAction({}, nullptr, {}, &TMainForm::ActionContactTechnicalSupportExecute);
    ActionAbout = MakeAction(QStringLiteral("help-about"), "about", {}, &TMainForm::ActionAboutExecute);
    // The list's own keys act only while the list has the focus, so that
    // Ctrl+A and Delete keep their meaning in other widgets.
    for (QAction* a :
         {ActionSelectAll, ActionSelectNone, ActionDelete, ActionMoveUp, ActionMoveDown, ActionPlaySource})
        listView_->addAction(a);
    // A widget-scoped shortcut fires only for widgets the action has been added to; the loop above
    // adds them to the list view, and this one limits them to it.
    for (QAction* a :
         {ActionSelectAll, ActionSelectNone, ActionDelete, ActionMoveUp, ActionMoveDown, ActionPlaySource})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void TMainForm::CreateMenus()
{
    // Every menu is made with an empty title; ApplyTexts supplies the titles and captions in the
    // current language.
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(ActionAddFile);
    fileMenu_->addSeparator();
    convertToMenu_ = fileMenu_->addMenu(QString());
    pmConvertTo_ = new QMenu(this);
    // The File menu's Convert-to submenu and the Convert button's drop-down hold the same action
    // objects, so a check or an enabled state set once shows in both.
    for (const int format : kConvertToMenuOrder) {
        convertToMenu_->addAction(ConvertToActions[static_cast<size_t>(format)]);
        pmConvertTo_->addAction(ConvertToActions[static_cast<size_t>(format)]);
    }
    fileMenu_->addAction(ActionStartConvertion);
    fileMenu_->addSeparator();
    fileMenu_->addAction(ActionPlaySource);
    fileMenu_->addAction(ActionOpenDestinationFolder);
    fileMenu_->addSeparator();
    fileMenu_->addAction(ActionExit);

    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->addAction(ActionSelectAll);
    editMenu_->addAction(ActionSelectNone);
    editMenu_->addSeparator();
    editMenu_->addAction(ActionDelete);
    editMenu_->addAction(ActionDeleteAll);
    editMenu_->addSeparator();
    editMenu_->addAction(ActionMoveUp);
    editMenu_->addAction(ActionMoveDown);

    toolsMenu_ = menuBar()->addMenu(QString());
    toolsMenu_->addAction(ActionSettings);
    toolsMenu_->addSeparator();
    languagesMI_ = toolsMenu_->addMenu(QString());

    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->addAction(ActionHelpContent);
    helpMenu_->addAction(ActionQuickStart);
    helpMenu_->addSeparator();
    helpMenu_->addAction(ActionOnlineResources);
    helpMenu_->addAction(ActionContactTechnicalSupport);
    helpMenu_->addSeparator();
    helpMenu_->addAction(ActionAbout);

    // Two context menus share actions with the main menus: ListViewFilesMouseDown picks
    // pmHaveFile_ when rows are selected and pmNoFile_ otherwise.
    pmHaveFile_ = new QMenu(this);
    pmHaveFile_->addAction(ActionPlaySource);
    pmHaveFile_->addAction(ActionOpenDestinationFolder);
    pmHaveFile_->addSeparator();
    pmHaveFile_->addAction(ActionSelectAll);
    pmHaveFile_->addAction(ActionSelectNone);
    pmHaveFile_->addSeparator();
    pmHaveFile_->addAction(ActionDelete);
    pmHaveFile_->addAction(ActionDeleteAll);
    pmHaveFile_->addSeparator();
    pmHaveFile_->addAction(ActionSettings);

    pmNoFile_ = new QMenu(this);
    pmNoFile_->addAction(ActionAddFile);
    pmNoFile_->addSeparator();
    pmNoFile_->addAction(ActionSettings);
    pmNoFile_->addSeparator();
    pmNoFile_->addAction(ActionHelpContent);

    // Made last, because it fills languagesMI_, which must exist by now. Choosing a language
    // reapplies every text through ApplyTexts.
    languageMenu_ = new TLanguageMenu(
        languagesMI_, vars_, LangresFolder(ProgramFolder()), services_.messages, [this] { ApplyTexts(); },
        this);
}

void TMainForm::CreateToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBarMain"));
    toolBar_->setObjectName(QStringLiteral("ToolBarMain"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMinimumHeight(55);
    toolBar_->addAction(ActionAddFile);
    toolBar_->addSeparator();
    toolBar_->addAction(ActionDelete);
    toolBar_->addAction(ActionDeleteAll);
    toolBar_->addSeparator();
    toolBar_->addAction(ActionStartConvertion);
    toolBar_->addSeparator();
    toolBar_->addAction(ActionSettings);
    toolBar_->addAction(ActionHelpContent);
    // The separator's action is kept so that UpdateActions can hide it together with Stop while no
    // run is going on.
    ToolButtonS2 = toolBar_->addSeparator();
    toolBar_->addAction(ActionStopConvertion);
    for (QAction* a : {ActionAddFile, ActionDelete, ActionDeleteAll, ActionSettings, ActionHelpContent,
                       ActionStopConvertion})
        ToolButton(a)->setMinimumWidth(60);
    QToolButton* convert = ToolButton(ActionStartConvertion);
    convert->setMinimumWidth(70);
    convert->setMenu(pmConvertTo_);
    // In this mode a click on the button starts a conversion and its arrow opens the format menu.
    convert->setPopupMode(QToolButton::MenuButtonPopup);
}

QToolButton* TMainForm::ToolButton(QAction* action) const
{
    // Null for an action that has no button on the tool bar; ApplyTexts checks for this.
    return qobject_cast<QToolButton*>(toolBar_->widgetForAction(action));
}

void TMainForm::CreateStatusBar()
{
    statusPane0_ = new QLabel(this);
    statusPane0_->setObjectName(QStringLiteral("StatusPane0"));
    // The count and destination take the room that is left; a long path is cut
    // before the format is, and its tooltip shows it whole.
    statusPane0_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPane1_ = new QLabel(this);
    statusPane1_->setObjectName(QStringLiteral("StatusPane1"));
    // As wide as its text in any language.
    statusPane1_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    progressStatus_ = new QProgressBar(this);
    progressStatus_->setObjectName(QStringLiteral("ProgressStatus"));
    progressStatus_->setRange(0, 100);
    progressStatus_->setValue(0);
    progressStatus_->setTextVisible(false);
    progressStatus_->setFixedWidth(176);
    // Only the first pane stretches (factor 1); the format pane and the fixed 176-pixel bar keep
    // their sizes.
    statusBar()->addWidget(statusPane0_, 1);
    statusBar()->addWidget(statusPane1_);
    statusBar()->addWidget(progressStatus_);
}

QString TMainForm::StatusPane0() const
{
    return statusPane0_->text();
}

QString TMainForm::StatusPane1() const
{
    return statusPane1_->text();
}

int TMainForm::Progress() const
{
    return progressStatus_->value();
}

void TMainForm::FormCreate()
{
    // The design size is set before any centring, so CentreOnScreen works from these dimensions
    // when no placement is stored.
    resize(kDesignSize);
    vars_.SettingsDir = SettingsFolder(setup_.appDataFolder, QStringLiteral("Sabrelune"));
    EnsureSettingsFolder(vars_.SettingsDir);
    SetDefaults(vars_, setup_.musicFolder);
    QString settingsError;
    // Centring happens when loading fails or reports an error, so the window does not open at a
    // position taken from damaged settings.
    if (!LoadSettings(vars_, &settingsError) || !settingsError.isEmpty())
        CentreOnScreen();
    if (!settingsError.isEmpty()) {
        // Saving now would replace the user's settings with the defaults: the
        // file is left alone for the whole session, and the user is told once.
        keepSettingsFile_ = true;
        services_.messages.ShowMessageBox(
            FormatText(QStringLiteral("The settings cannot be read from \"%s\": %s\r\n\r\n"
                                      "The program uses the default settings and leaves the file as it is; "
                                      "changes to the settings will not be kept."),
                       {SettingsFilePath(vars_.SettingsDir), settingsError}),
            LangText("MSG_Error"), mb::Ok | mb::IconWarning);
    }
    const QString datPath = InputTypesFilePath(setup_.programFile);
    if (!QFileInfo(datPath).isFile()) {
        services_.messages.ShowMessageBox(FormatText(LangText("MSG_No_Dat_File"), {datPath}),
                                          LangText("MSG_Error"), mb::Ok | mb::IconWarning);
        // Returning before setUp_ is set leaves IsSetUp false and queues no list load; closeEvent
        // then accepts without saving anything.
        return;
    }
    // A data file that cannot be read stops the start as a missing one does:
    // without its types no file could be added or kept in the list.
    QString datError;
    inputFileTypes_ = LoadInputFileTypes(datPath, &datError);
    // Any error text counts as a failure, even though a list of types was returned.
    if (!datError.isEmpty()) {
        services_.messages.ShowMessageBox(
            FormatText(
                QStringLiteral("Cannot read \"%s\": %s\r\n\r\nPlease re-install the program and try again."),
                {datPath, datError}),
            LangText("MSG_Error"), mb::Ok | mb::IconWarning);
        return;
    }
    fileList_->SetInputFileTypes(inputFileTypes_);
    try {
        ApplyLameSettings(vars_, *engine_.lameEnc);
        ApplyEngineFormat();
    } catch (const std::exception& e) {
        // The first error is shown once. The retry below uses the default MP3 options, and if even
        // they are refused the writer is left with no format.
        ShowError(FormatText(LangText("MSG_MP3_SETTINGS_REFUSED"),
                             {SettingsFilePath(vars_.SettingsDir), QString::fromUtf8(e.what())}));
        // The stored MP3 options were refused: go on with the defaults, or
        // with no output format when even they are refused.
        ResetMp3AdvSettings(vars_);
        try {
            ApplyLameSettings(vars_, *engine_.lameEnc);
            ApplyEngineFormat();
        } catch (const std::exception&) {
            // Errors from the second attempt are dropped silently; the user has already seen the
            // first one.
            engine_.writer->ClearFormat();
        }
    }
    openFilter_ = BuildOpenFilter(inputFileTypes_);
    engine_.writer->SetStreamIndex(-1);
    engine_.reader->SetStreamIndex(-1);
    engine_.information->SetStreamIndex(-1);
    // These engine and run values are set only after the formats have been applied.
    run_->StopFlag = 1;
    EnableUI(true);
    SetupWindow();
    // From here closeEvent treats the window as live and saves on close.
    setUp_ = true;
    // Queued, so the list loads from the event loop after the constructor returns rather than
    // inside it.
    QMetaObject::invokeMethod(this, &TMainForm::WMLoadFileList, Qt::QueuedConnection);
}

void TMainForm::SetupWindow()
{
    // The language is loaded before the texts are applied, and the menu is built afterwards so its
    // check falls on the language actually in use.
    languageMenu_->LoadStartLanguage();
    ApplyTexts();
    languageMenu_->BuildLanguageMenu();
    setAcceptDrops(true);
    UpdateStatusBar();
    CheckFormatAction();
    const QString placementFile = PlacementFile(vars_.SettingsDir, QString());
    // Without a whole stored placement (a settings file written by a start
    // that ended early, or edited) the window opens as on a first start.
    if (!HasFormPlacement(placementFile, QStringLiteral("Form"))) {
        CentreOnScreen();
        return;
    }
    const TFormPlacement current{x(), y(), width(), height(), false};
    const TFormPlacement p =
        LoadFormPlacement(placementFile, QStringLiteral("Form"), current, setup_.screen.size());
    // The geometry is set before the maximized state, so un-maximizing restores the stored normal
    // size.
    setGeometry(p.left, p.top, p.width, p.height);
    if (p.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::CentreOnScreen()
{
    const QRect& s = setup_.screen;
    // Centres within the given screen rectangle. For example, a 1920x1080 screen at 0,0 and a
    // 900x560 window move the window to 510, 260.
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

void TMainForm::WMLoadFileList()
{
    // Runs only once, even if the queued call arrives more than once.
    if (listLoaded_)
        return;
    listLoaded_ = true;
    show();
    // Loading runs inside Guarded, so an unreadable list file produces an error box instead of
    // stopping start-up.
    Guarded([this] { fileList_->LoadFileList(); });
}

void TMainForm::ApplyEngineFormat()
{
    ApplyOutputFormat(vars_, *engine_.reader, *engine_.writer, *engine_.lameEnc, services_.messages);
}

void TMainForm::ApplyTexts()
{
    TMainFormTexts t;
    t.window = this;
    t.mainMenus = {fileMenu_, editMenu_, toolsMenu_, helpMenu_};
    t.convertToMenu = convertToMenu_;
    t.languageMenu = languagesMI_;
    // Copies only the TMainActions part of this window (its action pointers) into t.
    static_cast<TMainActions&>(t) = *this;
    // The texts' order: WAV, WMA, MP3, MP2, OGG, ADPCM, VOX, GSM, G723, G726, a-Law, u-Law.
    static constexpr int kTextOrder[] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (size_t i = 0; i < t.convertToActions.size(); ++i)
        t.convertToActions[i] = ConvertToActions[static_cast<size_t>(kTextOrder[i])];
    const std::array<QAction*, 7> toolActions = {
        ActionAddFile,  ActionStartConvertion, ActionDelete,        ActionDeleteAll,
        ActionSettings, ActionHelpContent,     ActionStopConvertion};
    for (size_t i = 0; i < toolActions.size(); ++i)
        t.toolButtons[i] = ToolButton(toolActions[i]);
    t.listModel = &model_;
    t.updateStatusBar = [this] { UpdateStatusBar(); };
    ApplyLanguageTexts(t);
    // The column widths are refitted because the header texts may have changed length with the
    // language.
    listView_->FitColumnsToHeaders();
    // A tool button takes its caption from its action's icon text whenever the
    // action changes, so the button captions are kept there.
    for (size_t i = 0; i < toolActions.size(); ++i)
        if (t.toolButtons[i])
            toolActions[i]->setIconText(t.toolButtons[i]->text());
}

void TMainForm::EnableUI(bool idle)
{
    listView_->setEnabled(idle);
    UpdateActions();
}

void TMainForm::UpdateActions()
{
    // Callbacks can fire before the actions or the run exist, while the constructor is still
    // running; in that case nothing is done.
    if (!ActionAddFile || !run_)
        return;
    const bool idle = !run_->IsRunning();
    const bool adding = fileList_->IsAdding();
    const bool rows = !model_.isEmpty();
    const bool selection = fileList_->HasSelection();
    // While files are being added the list may not change. For example, with the run idle, an add
    // in progress and a selection, Play and Select All stay enabled while Add, Delete and Move are
    // disabled.
    const bool mayChangeList = idle && !adding;
    ActionAddFile->setEnabled(mayChangeList);
    for (QAction* a : ConvertToActions)
        a->setEnabled(idle);
    ActionStopConvertion->setEnabled(!idle);
    ActionStopConvertion->setVisible(!idle);
    // Stop and its separator show only during a run.
    ToolButtonS2->setVisible(!idle);
    ActionOpenDestinationFolder->setEnabled(idle);
    ActionExit->setEnabled(idle);
    ActionSettings->setEnabled(idle);
    listView_->setEnabled(idle);
    ActionStartConvertion->setEnabled(mayChangeList && rows);
    ActionSelectAll->setEnabled(idle && rows);
    ActionSelectNone->setEnabled(idle && rows);
    ActionDeleteAll->setEnabled(mayChangeList && rows);
    ActionPlaySource->setEnabled(idle && selection);
    ActionDelete->setEnabled(mayChangeList && selection);
    ActionMoveUp->setEnabled(mayChangeList && selection);
    ActionMoveDown->setEnabled(mayChangeList && selection);
}

void TMainForm::UpdateStatusBar()
{
    // This can be called during construction, before CreateStatusBar has made the panes; in that
    // case nothing is done.
    if (!statusPane0_)
        return;
    statusPane0_->setText(StatusPane0Text(model_.rowCount(), vars_));
    // The tooltip shows the whole text, because the pane may cut a long destination path.
    statusPane0_->setToolTip(statusPane0_->text());
    statusPane1_->setText(StatusPane1Text(vars_.OutputFormat));
}

void TMainForm::CheckFormatAction()
{
    // OutputFormat is unsigned, so only values 0 to 11 check an item.
    if (vars_.OutputFormat < ConvertToActions.size()) {
        ConvertToActions[vars_.OutputFormat]->setChecked(true);
    } else if (QAction* checked = convertToGroup_->checkedAction()) {
        // Another value checks none.
        convertToGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        checked->setChecked(false);
        convertToGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    UpdateStatusBar();
}

void TMainForm::SetOutputFormat(int format)
{
    // The format comes from kConvertToMenuOrder, so it is always between 0 and 11 when it gets
    // here.
    vars_.OutputFormat = static_cast<uint8_t>(format);
    ApplyFormatAndCheck();
}

void TMainForm::ApplyFormatAndCheck()
{
    // The check and the status bar follow OutputFormat also when the engine refuses it.
    const auto check = qScopeGuard([this] { CheckFormatAction(); });
    ApplyEngineFormat();
}

void TMainForm::StartConversion()
{
    // The destination folder may have gone since the bar was last drawn: the
    // bar says where this run really writes.
    UpdateStatusBar();
    run_->StartConversion();
}

void TMainForm::ActionSettingsExecute()
{
    // The wait cursor covers building the dialog and loading it; it is reset before Exec so the
    // user sees the normal cursor.
    std::optional<TWaitGuard> wait(std::in_place);
    TSettingsForm form(vars_, *engine_.lameEnc, services_.dialogs, services_.choosers, this);
    form.showError = [this](const QString& text) { ShowError(text); };
    CentreOver(form, *this);
    // The encoder is given the current settings before the dialog reads from it, so it starts from
    // the stored options.
    ApplyLameSettings(vars_, *engine_.lameEnc);
    form.LoadFromSettings(vars_);
    wait.reset(); // the normal cursor while the dialog is open
    if (services_.dialogs.Exec(form) != QDialog::Accepted)
        return;
    form.SaveToSettings(vars_);
    QString error;
    // The new values stay in force for the session even when they are not written to the file.
    if (!keepSettingsFile_ && !SaveSettings(vars_, &error))
        ShowError(error);
    // This runs after saving, so values the engine refuses are already stored in the file and are
    // shown as an error by Guarded.
    ApplyFormatAndCheck();
}

void TMainForm::ActionAboutExecute()
{
    TfrmAbout about(this);
    CentreOver(about, *this);
    services_.dialogs.Exec(about);
}

void TMainForm::ActionOpenDestinationFolderExecute()
{
    OpenLocalPath(vars_.OutputFileDir, services_.shell);
}

void TMainForm::ActionHelpContentExecute()
{
    ShowHelpPage(HelpFolder(ProgramFolder()), QStringLiteral("Overview.htm"), services_.shell);
}

void TMainForm::ActionQuickStartExecute()
{
    ShowHelpPage(HelpFolder(ProgramFolder()), QStringLiteral("Step1-Getting started.htm"), services_.shell);
}

void TMainForm::ActionOnlineResourcesExecute()
{
    OpenURL(LangText("MSG_APP_HOMEPAGE"), services_.shell, services_.messages);
}

void TMainForm::ActionContactTechnicalSupportExecute()
{
    OpenURL(LangText("MSG_APP_SUPPORT_EMAIL"), services_.shell, services_.messages);
}

void TMainForm::ListViewFilesMouseDown(const QPoint& globalPos)
{
    if (popupMenu)
        popupMenu(fileList_->HasSelection() ? pmHaveFile_ : pmNoFile_, globalPos);
}

void TMainForm::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        // Only std::exception is caught; any other exception still reaches the caller.
        ShowError(QString::fromUtf8(e.what()));
    }
    // This runs after every command, even one that failed, so a close put off by closeEvent is not
    // lost.
    FinishPendingClose();
}

void TMainForm::FinishPendingClose()
{
    if (closePending_ && !run_->IsRunning() && !fileList_->IsAdding()) {
        closePending_ = false;
        // Queued, so closeEvent runs again from the event loop once the current handler has
        // returned; it then finds nothing running and saves.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TMainForm::ShowError(const QString& text)
{
    services_.messages.ShowMessageBox(text, LangText("MSG_APP_NAME"), mb::Ok | mb::IconError);
}

void TMainForm::FormClose()
{
    // When the settings file could not be read, neither the settings nor the placement are written
    // during the whole session.
    if (keepSettingsFile_)
        return;
    QString error;
    if (!SaveSettings(vars_, &error))
        ShowError(error);
    const bool maximized = isMaximized();
    // For a maximized window the normal geometry is stored, so the next start restores its
    // unmaximized size and then maximizes it.
    const QRect g = maximized ? normalGeometry() : geometry();
    const QString placementFile = PlacementFile(vars_.SettingsDir, QString());
    QString reason;
    if (!SaveFormPlacement(placementFile, QStringLiteral("Form"),
                           {g.x(), g.y(), g.width(), g.height(), maximized}, &reason))
        ShowError(FormatText(LangText("MSG_PLACEMENT_WRITE_ERROR"), {placementFile, reason}));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A window that was never set up closes at once without saving, so the defaults never
    // overwrite the user's files.
    if (!setUp_) {
        event->accept();
        return;
    }
    // A run or an add in progress ends first; the window closes once it has.
    if (run_->IsRunning() || fileList_->IsAdding()) {
        if (run_->IsRunning())
            run_->Abandon();
        // Called whenever a run or an add is going on, including when only the run is active.
        // Completion comes through stateChanged or Guarded, which call FinishPendingClose.
        fileList_->CancelAdding();
        closePending_ = true;
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Drops are refused while the list is busy, matching the disabled Add command.
    if (event->mimeData()->hasUrls() && !run_->IsRunning() && !fileList_->IsAdding())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The reference to paths is captured, which works because Guarded runs the command before this
    // handler returns.
    Guarded([this, &paths] { fileList_->DropFiles(paths); });
}

} // namespace sabrelune
