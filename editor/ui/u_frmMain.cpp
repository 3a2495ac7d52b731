#include "u_frmMain.h"

#include "FormLanguage.h"
#include "OptionFrames.h"
#include "ProgramDirectory.h"
#include "u_MainPlacement.h"
#include "u_Converter.h"
#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_Logo.h"
#include "u_MainRuntime.h"
#include "u_Palette.h"
#include "u_XmlUtil.h"
#include "u_frmAbout.h"
#include "u_frmDeviceConfig.h"
#include "u_frmFileTransfer.h"
#include "u_frmItems.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <tuple>

namespace {

const QString DevicesFile = QStringLiteral("device_conf.xml");

// The zoom combo's fixed items; 5 and 6 fit the document to the canvas.
constexpr int ZoomWholeDocument = 5;
constexpr int ZoomDocumentWidth = 6;

// A magnifier with a sign inside: "+", "-" or "1" (actual size), black, and
// light grey when the button is off (the style's own disabled look of a
// black line drawing stays almost black).
QPixmap ZoomPicture(QChar sign, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    painter.setPen(QPen(ink, 1.2));
    if (sign == u'1') {
        painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    } else {
        painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (sign == u'+')
            painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    }
    return pixmap;
}

QIcon ZoomIcon(QChar sign)
{
    QIcon icon(ZoomPicture(sign, Qt::black));
    icon.addPixmap(ZoomPicture(sign, QColor(0xA0, 0xA0, 0xA0)), QIcon::Disabled);
    return icon;
}

bool IsCopyOrPaste(const QKeyEvent* key)
{
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_V);
}

bool NamesDiagram(const QString& name)
{
    return name.contains(QLatin1String(".lds"));
}

} // namespace

// Counts a wait that pumps events: while one runs, the document commands are
// off, so nothing closes or deletes a page twice.
class TfrmMain::TWaitGuard
{
public:
    explicit TWaitGuard(TfrmMain& form) : form_(form)
    {
        ++form_.waiting_;
        form_.UpdateActions();
    }
    ~TWaitGuard()
    {
        --form_.waiting_;
        form_.UpdateActions();
    }
    TWaitGuard(const TWaitGuard&) = delete;
    TWaitGuard& operator=(const TWaitGuard&) = delete;

private:
    TfrmMain& form_;
};

TMainSettings TMainSettings::ForProgram(const QStringList& arguments)
{
    TMainSettings settings;
    settings.programDirectory = ProgramDirectory();
    settings.settingsDirectory = SettingsDirectory(settings.programDirectory);
    settings.arguments = arguments;
    return settings;
}

TfrmMain::TfrmMain(const TMainSettings& settings, QWidget* parent) : QMainWindow(parent), settings_(settings)
{
    setObjectName(QStringLiteral("TfrmMain"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setDocumentMode(true);
    palette = new TElementPalette;
    auto* centre = new QWidget(this);
    auto* centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(0);
    centreLayout->addWidget(palette);
    centreLayout->addWidget(pages, 1);
    setCentralWidget(centre);
    sbrStatus = new QLabel(this);
    sbrStatus->setObjectName(QStringLiteral("sbrStatusPanel0"));
    statusBar()->addWidget(sbrStatus, 1);
    CreateActions();
    CreateMenus();
    CreatePortCommands();
    CreateToolBars();
    language_ = new FormLanguage(this, MainFormTexts(), langManager ? langManager->langDispatcher : nullptr);
    connect(language_, &FormLanguage::applied, this, [this] {
        ApplyZoomItemTexts();
        UpdatePortMenuCaption();
    });
    flashTimer_.setInterval(settings_.flashIntervalMs);
    connect(&flashTimer_, &QTimer::timeout, this, &TfrmMain::Flash);
    ApplyZoomItemTexts();
    resize(900, 640);

    ReadLastDirectory();
    TMainRuntime::Settings runtime;
    runtime.settingsDirectory = settings_.settingsDirectory;
    runtime.withFileThread = settings_.withFileThread;
    runtime.clock = settings_.logClock;
    runtime.portTiming = settings_.portTiming;
    runtime_ = std::make_unique<TMainRuntime>(runtime);
    runtime_->Log()->Write(Text("IDS_0").toStdString());
    RegisterElementKinds();
    RegisterOptionFrames();
    // The palette draws its pictures from the prototypes: refreshed once they
    // are all in, also when no page is open to call UpdateActions.
    runtime_->LoadLibrary(settings_.programDirectory + QStringLiteral("LDLib/"), settings_.libraryPauseMs,
                          [this] { UpdatePalette(); });
    if (langManager)
        SelectComboLanguage(cbxLang, langManager->langDispatcher->ActiveLanguage());
    setAcceptDrops(true);

    connect(pages, &QTabWidget::currentChanged, this, [this] { pagesChange(); });
    qApp->installEventFilter(this);
    UpdateActions();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    delete transferWindow_;
    transferWindow_ = nullptr;
    qApp->removeEventFilter(this);
    runtime_->Stop(Text("IDS_1").toStdString(), settings_.shutdownPauseMs);
    disconnect(pages, nullptr, this, nullptr);
    diagrams_.Clear();
    runtime_.reset();
    palette->UpdatePalette(nullptr, nullptr);
    devicesDocument_.reset();
}

static QAction* NewAction(QObject* owner, const char* name, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void TfrmMain::CreateActions()
{
    actNewScheme = NewAction(this, "actNewScheme", QKeySequence(Qt::CTRL | Qt::Key_N));
    actOpenScheme = NewAction(this, "actOpenScheme", QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveScheme = NewAction(this, "actSaveScheme", QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveAsScheme = NewAction(this, "actSaveAsScheme");
    actSchemeOptions = NewAction(this, "actSchemeOptions");
    actClosePage = NewAction(this, "actClosePage", QKeySequence(Qt::CTRL | Qt::Key_F4));
    actCloseAll = NewAction(this, "actCloseAll");
    actExit = NewAction(this, "actExit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    actPrint = NewAction(this, "actPrint", QKeySequence(Qt::CTRL | Qt::Key_P));
    actUndo = NewAction(this, "actUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = NewAction(this, "actRedo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    actEditDevice = NewAction(this, "actEditDevice");
    actGetForthCode = NewAction(this, "actGetForthCode");
    actOpenPort = NewAction(this, "actOpenPort");
    actClosePort = NewAction(this, "actClosePort");
    actChangePortSettings = NewAction(this, "actChangePortSettings");
    actTransfer = NewAction(this, "actTransfer", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    actXModemTransfer = NewAction(this, "actXModemTransfer");
    actAbout = NewAction(this, "actAbout");

    auto bind = [this](QAction* action, void (TfrmMain::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { CommandCall([&] { (this->*command)(); }); });
    };
    bind(actNewScheme, &TfrmMain::actNewSchemeExecute);
    bind(actOpenScheme, &TfrmMain::actOpenSchemeExecute);
    bind(actSaveScheme, &TfrmMain::actSaveSchemeExecute);
    bind(actSaveAsScheme, &TfrmMain::actSaveAsSchemeExecute);
    bind(actSchemeOptions, &TfrmMain::actSchemeOptionsExecute);
    bind(actClosePage, &TfrmMain::actClosePageExecute);
    bind(actCloseAll, &TfrmMain::actCloseAllExecute);
    bind(actExit, &TfrmMain::actExitExecute);
    bind(actGetForthCode, &TfrmMain::actGetForthCodeExecute);
    bind(actEditDevice, &TfrmMain::actEditDeviceExecute);
    bind(actUndo, &TfrmMain::actUndoExecute);
    bind(actRedo, &TfrmMain::actRedoExecute);
    bind(actAbout, &TfrmMain::mnuAboutClick);
    bind(actPrint, &TfrmMain::actPrintExecute);
    for (QAction* action : findChildren<QAction*>())
        addAction(action);

    for (const char* name : {"mnuCopy", "mnuPaste", "mnuDelete"}) {
        QAction* placeholder = NewAction(this, name);
        placeholder->setEnabled(false);
        editPlaceholders_ << placeholder;
    }
}

void TfrmMain::CreateMenus()
{
    mnuFile = menuBar()->addMenu(QString());
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(actNewScheme);
    mnuFile->addAction(actOpenScheme);
    mnuFile->addSeparator();
    mnuFile->addAction(actSchemeOptions);
    mnuFile->addSeparator();
    mnuFile->addAction(actSaveScheme);
    mnuFile->addAction(actSaveAsScheme);
    mnuFile->addSeparator();
    mnuFile->addAction(actPrint);
    mnuFile->addSeparator();
    mnuFile->addAction(actEditDevice);
    mnuFile->addSeparator();
    mnuFile->addAction(actClosePage);
    mnuFile->addAction(actCloseAll);
    mnuFile->addSeparator();
    mnuFile->addAction(actExit);

    mnuEdit = menuBar()->addMenu(QString());
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(actUndo);
    mnuEdit->addAction(actRedo);
    mnuEdit->addSeparator();
    BindEditCommands(nullptr);

    mnuView = menuBar()->addMenu(QString());
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->addAction(actGetForthCode);

    mnuCommunication = menuBar()->addMenu(QString());
    mnuCommunication->setObjectName(QStringLiteral("mnuCommunication"));
    mnuPort = mnuCommunication->addMenu(QString());
    mnuPort->setObjectName(QStringLiteral("mnuPort"));
    mnuPort->setEnabled(false);
    mnuCommunication->addAction(actOpenPort);
    mnuCommunication->addAction(actClosePort);
    mnuCommunication->addAction(actChangePortSettings);
    mnuCommunication->addSeparator();
    mnuCommunication->addAction(actTransfer);
    mnuCommunication->addAction(actXModemTransfer);

    mnuHelp = menuBar()->addMenu(QString());
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(actAbout);

    mnuPages = new QMenu(this);
    mnuPages->setObjectName(QStringLiteral("mnuPages"));
    mnuPages->addAction(actClosePage);
    mnuPages->addAction(actCloseAll);
    pages->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pages->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int tab = pages->tabBar()->tabAt(pos);
        if (tab >= 0)
            pages->setCurrentIndex(tab);
        mnuPages->popup(pages->tabBar()->mapToGlobal(pos));
    });

    auto* bar = addToolBar(QStringLiteral("Language"));
    bar->setObjectName(QStringLiteral("tbrLanguage"));
    bar->setMovable(false);
    cbxLang = new QComboBox(bar);
    cbxLang->setObjectName(QStringLiteral("cbxLang"));
    bar->addWidget(cbxLang);
    if (langManager) {
        FillLanguageCombo(cbxLang, langManager->langDispatcher);
        connect(cbxLang, &QComboBox::activated, this, &TfrmMain::cbxLangChange);
    } else {
        bar->hide();
    }
}

void TfrmMain::CreateToolBars()
{
    tbrEdit = addToolBar(QStringLiteral("Edit"));
    tbrEdit->setObjectName(QStringLiteral("tbrEdit"));
    tbrEdit->setMovable(false);
    auto dropDown = [this](QAction* action, const char* buttonName, const char* menuName) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(menuName));
        auto* button = new QToolButton(tbrEdit);
        button->setObjectName(QLatin1String(buttonName));
        button->setDefaultAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        tbrEdit->addWidget(button);
        return std::pair{button, menu};
    };
    std::tie(btnUndo, mnuUndo) = dropDown(actUndo, "btnUndo", "mnuUndo");
    std::tie(btnRedo, mnuRedo) = dropDown(actRedo, "btnRedo", "mnuRedo");
    connect(mnuUndo, &QMenu::aboutToShow, this, &TfrmMain::mnuUndoPopup);
    connect(mnuRedo, &QMenu::aboutToShow, this, &TfrmMain::mnuRedoPopup);

    tbrZoom = addToolBar(QStringLiteral("Zoom"));
    tbrZoom->setObjectName(QStringLiteral("tbrZoom"));
    tbrZoom->setMovable(false);
    cbxZoom = new QComboBox(tbrZoom);
    cbxZoom->setObjectName(QStringLiteral("cbxZoom"));
    cbxZoom->setEditable(true);
    cbxZoom->setInsertPolicy(QComboBox::NoInsert);
    cbxZoom->setFixedWidth(121);
    cbxZoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("200%"),
                       QStringLiteral("400%"), QStringLiteral("Whole document"), QStringLiteral("Document width")});
    cbxZoom->setCurrentIndex(2);
    cbxZoom->lineEdit()->installEventFilter(this);
    tbrZoom->addWidget(cbxZoom);
    connect(cbxZoom, &QComboBox::activated, this, [this](int item) { Guarded([&] { cbxZoomChange(item); }); });
    // Typing zooms at every keystroke, as a change of the text.
    connect(cbxZoom->lineEdit(), &QLineEdit::textEdited, this, [this] { Guarded([&] { cbxZoomChange(-1); }); });
    auto button = [this](const char* name, QChar sign, void (TfrmMain::*click)()) {
        auto* tool = new QToolButton(tbrZoom);
        tool->setObjectName(QLatin1String(name));
        tool->setIcon(ZoomIcon(sign));
        tbrZoom->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, [this, click] { Guarded([&] { (this->*click)(); }); });
        return tool;
    };
    btnZoomIn = button("btnZoomIn", u'+', &TfrmMain::btnZoomInClick);
    btnZoomOut = button("btnZoomOut", u'-', &TfrmMain::btnZoomOutClick);
    btnActualSize = button("btnActualSize", u'1', &TfrmMain::btnActualSizeClick);
    UpdateZoomControls(nullptr);
}

void TfrmMain::ApplyZoomItemTexts()
{
    const QSignalBlocker block(cbxZoom);
    const QString text = cbxZoom->currentText();
    cbxZoom->setItemText(ZoomWholeDocument, Text("ZoomWholeDocument"));
    cbxZoom->setItemText(ZoomDocumentWidth, Text("ZoomDocumentWidth"));
    cbxZoom->setEditText(text);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+C and Ctrl+V reach the active diagram page from every control of
    // this window, but only while it is the active window: in another window
    // (the options window) they edit that window's text.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && IsCopyOrPaste(key) && QApplication::activeWindow() == this) {
        const TDiagramElements* record = ActivePageRecord();
        TframeDiagram* frame = record ? record->Diagram() : nullptr;
        if (frame) {
            event->accept();
            if (type == QEvent::KeyPress && waiting_ == 0) {
                if (key->key() == Qt::Key_C)
                    frame->CopySelection();
                else
                    Guarded([&] { frame->Paste(); });
            }
            return true;
        }
    }
    if (watched == cbxZoom->lineEdit() && type == QEvent::KeyPress && !key->text().isEmpty()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Digits and Enter go in; other characters are dropped. Backspace
        // stays so that a typed value can be corrected.
        const bool wanted = key->text().front().isDigit() || key->key() == Qt::Key_Return
                         || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Backspace;
        if (!wanted)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<QAction*> TfrmMain::AddPageActions() const
{
    return {actClosePage};
}

void TfrmMain::ReportError(const QString& text)
{
    language_->Show(PromptKind::Error, text);
}

template <class F>
void TfrmMain::Guarded(F&& command)
{
    try {
        command();
    } catch (const TDiagramFileError& error) {
        ReportError(error.Text());
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
    UpdateActions();
}

void TfrmMain::GuardedCall(const std::function<void()>& command)
{
    Guarded(command);
}

void TfrmMain::CommandCall(const std::function<void()>& command)
{
    CloseOptionsWindows();
    Guarded(command);
}

void TfrmMain::CloseOptionsWindows()
{
    // A command reads the diagrams as the user sees them, and a dialog it
    // opens must not find an options window that closes under it.
    for (int i = 0; i < diagrams_.Count(); ++i)
        if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
            frame->CloseOptionsWindow();
}

QString TfrmMain::Text(const char* key) const
{
    return language_->Text(QLatin1String(key));
}

void TfrmMain::SetStatusText(const QString& text)
{
    sbrStatus->setText(text);
}

QString TfrmMain::StatusText() const
{
    return sbrStatus->text();
}

QString TfrmMain::SettingsFileName() const
{
    return ProgramFile(settings_.settingsDirectory, QStringLiteral(".ini"));
}

QString TfrmMain::LogFileName() const
{
    return runtime_ ? runtime_->LogFileName() : QString();
}

QString TfrmMain::DevicesFileName() const
{
    return settings_.programDirectory + DevicesFile;
}

TDiagramElements* TfrmMain::ActivePageRecord() const
{
    return diagrams_.Of(pages->currentWidget());
}

TFlexDiagram* TfrmMain::ActiveDiagram() const
{
    const TDiagramElements* record = ActivePageRecord();
    return record && record->Diagram() ? record->Diagram()->Canvas() : nullptr;
}

TDiagramElements* TfrmMain::ActiveDiagramRecord() const
{
    TDiagramElements* record = ActivePageRecord();
    return record && record->Code() ? record->partner : record;
}

TDiagramElements* TfrmMain::ActiveCodePageRecord() const
{
    TDiagramElements* record = ActivePageRecord();
    return record && record->Diagram() ? record->codePage : record;
}

TDiagramElements* TfrmMain::AddDiagramPage()
{
    TDiagramElements* record =
        diagrams_.Append(NewDiagramPage(pages, AddPageActions(), runtime_->Library()));
    TFlexDiagram* canvas = record->Diagram()->Canvas();
    canvas->SetDeviceSource([this] { return HeldDevices(); });
    connect(&canvas->History(), &TFlexHistory::changed, this, &TfrmMain::OnHistoryChanged);
    pagesChange();
    return record;
}

void TfrmMain::UpdatePageCaptions(TDiagramElements* record)
{
    const QString fileName = record->Diagram()->Canvas()->FileName();
    const int index = pages->indexOf(record->frame);
    if (!fileName.isEmpty()) {
        pages->setTabText(index, QFileInfo(fileName).fileName());
        pages->setTabToolTip(index, QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    }
    if (record->codePage) {
        const int code = pages->indexOf(record->codePage->frame);
        pages->setTabText(code, pages->tabText(index) + QStringLiteral(" - [FORTH]"));
        pages->setTabToolTip(code, pages->tabToolTip(index));
    }
}

void TfrmMain::pagesChange()
{
    UpdateZoomControls(ActiveDiagram());
    UpdateActions();
}

void TfrmMain::OnHistoryChanged()
{
    UpdateActions();
}

void TfrmMain::BindEditCommands(TframeDiagram* frame)
{
    const QList<QAction*> wanted =
        frame ? QList<QAction*>{frame->actCopy, frame->actPaste, frame->actDelete} : editPlaceholders_;
    if (wanted == editBound_)
        return;
    for (QAction* action : editBound_)
        mnuEdit->removeAction(action);
    mnuEdit->addActions(wanted);
    editBound_ = wanted;
}

void TfrmMain::UpdateActions()
{
    const bool idle = waiting_ == 0;
    const bool hasPages = diagrams_.Count() > 0;
    for (QAction* action : {actNewScheme, actOpenScheme, actExit})
        action->setEnabled(idle);
    TFlexDiagram* diagram = ActiveDiagram();
    for (QAction* action : {actClosePage, actCloseAll})
        action->setEnabled(idle && hasPages);
    // On a code page these have no diagram to act on.
    for (QAction* action : {actSaveScheme, actSaveAsScheme, actSchemeOptions, actGetForthCode, actPrint})
        action->setEnabled(idle && diagram);
    UpdateZoomControls(diagram);
    const TFlexHistory* history = diagram ? &diagram->History() : nullptr;
    actUndo->setEnabled(idle && history && history->ActionCount() > 0 && history->CurrentIndex() >= 0);
    actRedo->setEnabled(idle && history && history->ActionCount() > 0
                        && history->CurrentIndex() < history->ActionCount() - 1);
    const TDiagramElements* record = ActivePageRecord();
    BindEditCommands(record ? record->Diagram() : nullptr);
    UpdatePortActions();
    UpdatePalette();
}

void TfrmMain::UpdatePalette()
{
    palette->UpdatePalette(runtime_ ? runtime_->Library() : nullptr, ActiveDiagram());
}

void TfrmMain::ReadLastDirectory()
{
    lastDirectory_ = TMainPlacement(SettingsFileName()).Directory(settings_.programDirectory);
}

void TfrmMain::WriteLastDirectory()
{
    TMainPlacement(SettingsFileName()).SetDirectory(lastDirectory_);
}

void TfrmMain::RestorePlacement()
{
    const TMainPlacement::Placement placement = TMainPlacement(SettingsFileName()).Read();
    if (!placement.geometry.isNull())
        setGeometry(placement.geometry);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (langManager && placement.languageIndex >= 0 && placement.languageIndex < cbxLang->count()) {
        SelectComboLanguage(cbxLang, placement.languageIndex + 1);
        langManager->langDispatcher->SetActiveLanguage(placement.languageIndex + 1);
    }
}

void TfrmMain::SavePlacement()
{
    TMainPlacement(SettingsFileName()).Write({normalGeometry(), isMaximized(), cbxLang->currentIndex()});
}

void TfrmMain::FormCreate()
{
    Guarded([this] { OpenCommandLineFiles(); });
    Guarded([this] { RequestPortSettings(); });
    Guarded([this] { BuildPortMenu(); });
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    RestorePlacement();
    if (settings_.showSplash) {
        QTimer::singleShot(0, this, [this] {
            TLogoForm splash(this);
            Prompter().RunForm(splash);
        });
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (waiting_ > 0) {
        event->ignore();
        return;
    }
    PromptButton answer = PromptButton::None;
    CommandCall([&] { answer = CloseAllPages(); });
    if (answer == PromptButton::Cancel) {
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    if (waiting_ > 0 || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    Guarded([&] {
        for (const QString& name : names)
            if (NamesDiagram(name))
                OpenDiagramFile(name);
    });
}

void TfrmMain::OpenCommandLineFiles()
{
    // The first argument is the program itself, never a diagram.
    OpenLdsArguments(settings_.arguments.mid(1));
}

void TfrmMain::OpenLdsArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (NamesDiagram(argument))
            OpenDiagramFile(argument);
}

void TfrmMain::actOpenSchemeExecute()
{
    if (waiting_ > 0)
        return;
    const QString name = Prompter().OpenFileName(actOpenScheme->text().remove(QLatin1Char('&')), lastDirectory_,
                                                 Text("Filter"));
    if (name.isEmpty())
        return;
    OpenDiagramFile(name);
    WriteLastDirectory();
}

void TfrmMain::OpenDiagramFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        language_->Show(PromptKind::Error, Text("IDS_26") + fileName);
        return;
    }
    lastDirectory_ = DirectoryOfPath(QFileInfo(fileName).absoluteFilePath());
    TDiagramElements* record = AddDiagramPage();
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    diagram->SetFileName(fileName);
    UpdatePageCaptions(record);
    IDevices devices = HeldDevices();
    if (!devices)
        devices = LoadDevices(DevicesFileName());
    if (diagrams_.IndexOf(record) < 0)
        return;
    int result = DiagramFormat::TooOld;
    try {
        result = diagram->LoadDiagram(fileName, devices, runtime_->Log());
    } catch (const TDiagramFileError& error) {
        // Nothing of a file the reader refused stays open to be saved over it.
        ClosePage(diagrams_.IndexOf(record), true);
        throw;
    }
    if (result != DiagramFormat::Loaded) {
        ClosePage(diagrams_.IndexOf(record), true);
        return;
    }
    UpdatePageCaptions(record);
    UpdateZoomControls(ActiveDiagram());
    UpdateActions();
}

IDevices TfrmMain::HeldDevices()
{
    return devicesDocument_ ? DevicesOfDocument(*devicesDocument_, runtime_ ? runtime_->Log() : nullptr) : IDevices();
}

void TfrmMain::actEditDeviceExecute()
{
    const QString path = DevicesFileName();
    if (!HeldDevices() && !LoadDevices(path))
        return;
    TfrmDeviceConfig editor(this, *devicesDocument_);
    if (!Prompter().RunForm(editor))
        return;
    // A failed write throws before the document is dropped, so the changes
    // stay in memory.
    SaveDeviceDocument(*devicesDocument_, path);
    devicesDocument_.reset();
    LoadDevices(path);
    QStringList orphaned;
    for (int i = 0; i < diagrams_.Count(); ++i)
        if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
            if (frame->Canvas()->DeviceId() >= 0 && !frame->Canvas()->GetDeviceNode())
                orphaned << pages->tabText(pages->indexOf(frame));
    language_->Show(PromptKind::Warning, Text("IDS_38"));
    if (!orphaned.isEmpty()) {
        const QString text = Text("DeviceRemoved") + QLatin1Char(' ') + orphaned.join(QStringLiteral(", "));
        language_->Show(PromptKind::Warning, text);
        SetStatusText(text);
    }
}

IDevices TfrmMain::LoadDevices(const QString& fileName)
{
    if (devicesDocument_)
        return HeldDevices();
    TFileReadResult read;
    {
        TWaitGuard wait(*this);
        read = ReadThroughFileThread(runtime_->Endpoint(), fileName, settings_.devicesTimeoutMs,
                                     settings_.devicesPauseMs);
    }
    if (read.status == TFileReadResult::TimedOut) {
        language_->Show(PromptKind::Error, Text("IDS_7"));
        SetStatusText(Text("IDS_7"));
        return {};
    }
    if (read.status == TFileReadResult::Failed) {
        language_->Show(PromptKind::Error, Text("IDS_4") + QLatin1Char(' ') + fileName);
        return {};
    }
    // Held only once it parsed, so a failed read leaves nothing behind and
    // the next command reads the file again.
    auto document = std::make_unique<pugi::xml_document>();
    try {
        LoadXml(*document, QByteArray::fromStdString(read.content));
    } catch (const std::exception& error) {
        language_->Show(PromptKind::Error, fileName + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return {};
    }
    devicesDocument_ = std::move(document);
    for (int i = 0; i < diagrams_.Count(); ++i)
        if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
            frame->Canvas()->RebindDevice();
    return HeldDevices();
}

IDevices TfrmMain::DevicesForCommand()
{
    IDevices devices = HeldDevices();
    if (devices)
        return devices;
    SetStatusText(Text("IDS_2"));
    devices = LoadDevices(DevicesFileName());
    if (!devices)
        SetStatusText(Text("IDS_4"));
    return devices;
}

void TfrmMain::actNewSchemeExecute()
{
    if (waiting_ > 0)
        return;
    const IDevices devices = DevicesForCommand();
    if (!devices)
        return;
    TfrmItems dialog(this, devices);
    if (!Prompter().RunForm(dialog)) {
        SetStatusText(Text("IDS_6"));
        return;
    }
    TDiagramElements* record = AddDiagramPage();
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    {
        const TFlexHistory::TRecordingOff quiet(&diagram->History());
        diagram->SetDevice(dialog.SelectedDevice());
        diagram->SetPeriod(dialog.Period());
        diagram->SetRowCount(dialog.RowCount());
        diagram->SetColumnCount(dialog.ColumnCount());
    }
    SetStatusText(Text("IDS_5"));
}

void TfrmMain::actSchemeOptionsExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (!record || !record->Diagram())
        return;
    const IDevices devices = DevicesForCommand();
    if (!devices)
        return;
    if (diagrams_.IndexOf(record) < 0)
        return;
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    TfrmItems dialog(this, *diagram, devices);
    if (!Prompter().RunForm(dialog) || diagrams_.IndexOf(record) < 0)
        return;
    const TFlexHistory::TRecordingOff quiet(&diagram->History());
    // The device cannot change here; setting it again would rebuild the
    // device variable model and drop the marker values held there.
    const IDevice selected = dialog.SelectedDevice();
    if (selected && selected.Get_Id() != diagram->DeviceId())
        diagram->SetDevice(selected);
    diagram->SetPeriod(dialog.Period());
    diagram->SetRowCount(dialog.RowCount());
    diagram->SetColumnCount(dialog.ColumnCount());
    diagram->viewport()->update();
}

void TfrmMain::actSaveSchemeExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (record && record->Diagram())
        SaveRecord(record);
}

void TfrmMain::actSaveAsSchemeExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (record && record->Diagram())
        SaveRecordAs(record);
}

bool TfrmMain::SaveRecord(TDiagramElements* record)
{
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    if (diagram->FileName().isEmpty())
        return SaveRecordAs(record);
    try {
        diagram->SaveDiagram(diagram->FileName());
    } catch (const TDiagramFileError& error) {
        ReportError(error.Text());
        return false;
    }
    return true;
}

bool TfrmMain::SaveRecordAs(TDiagramElements* record)
{
    QString name = Prompter().SaveFileName(actSaveAsScheme->text().remove(QLatin1Char('&')), lastDirectory_,
                                           Text("Filter"), QStringLiteral("diagram"));
    if (name.isEmpty() || diagrams_.IndexOf(record) < 0)
        return false;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".lds");
    lastDirectory_ = DirectoryOfPath(QFileInfo(name).absoluteFilePath());
    WriteLastDirectory();
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    diagram->SetFileName(name);
    UpdatePageCaptions(record);
    try {
        diagram->SaveDiagram(name);
    } catch (const TDiagramFileError& error) {
        ReportError(error.Text());
        return false;
    }
    return true;
}

bool TfrmMain::IsDiagramUnchanged(TFlexDiagram& diagram)
{
    if (diagram.FileName().isEmpty())
        return false;
    TFileReadResult read;
    {
        TWaitGuard wait(*this);
        read = ReadThroughFileThread(runtime_->Endpoint(), diagram.FileName(), settings_.changeTimeoutMs,
                                     settings_.changePauseMs);
    }
    if (read.status == TFileReadResult::TimedOut) {
        SetStatusText(Text("IDS_8"));
        return false;
    }
    if (read.status == TFileReadResult::Failed)
        return false;
    const QByteArray now = DiagramBytes(diagram);
    return read.content.size() == size_t(now.size())
        && std::equal(read.content.begin(), read.content.end(), now.constBegin());
}

PromptButton TfrmMain::ClosePage(int index, bool noAsk)
{
    TDiagramElements* record = diagrams_.At(index);
    if (!record)
        return PromptButton::None;
    PromptButton answer = PromptButton::None;
    if (TframeDiagram* frame = record->Diagram()) {
        TFlexDiagram* diagram = frame->Canvas();
        if (!noAsk && !IsDiagramUnchanged(*diagram)) {
            if (diagrams_.IndexOf(record) < 0)
                return PromptButton::None;
            // The question is about the page on screen, named in it.
            pages->setCurrentWidget(frame);
            answer = language_->Ask(PromptKind::Confirmation,
                                    Text("IDS_3") + QStringLiteral("\n\n") + pages->tabText(pages->indexOf(frame)),
                                    {PromptButton::Yes, PromptButton::No, PromptButton::Cancel}, PromptButton::Yes);
            if (answer == PromptButton::Cancel)
                return answer;
            // A Save dialog cancelled (or a file that cannot be written)
            // keeps the page: closing it would lose the edits.
            if (answer == PromptButton::Yes && !SaveRecord(record))
                return PromptButton::Cancel;
        }
        if (record->codePage)
            diagrams_.Remove(record->codePage);
        disconnect(&diagram->History(), nullptr, this, nullptr);
        diagram->History().SetEnabled(false);
    } else if (record->partner) {
        record->partner->codePage = nullptr;
    }
    diagrams_.Remove(record);
    return answer;
}

PromptButton TfrmMain::CloseAllPages()
{
    while (diagrams_.Count() > 0)
        if (ClosePage(0) == PromptButton::Cancel)
            return PromptButton::Cancel;
    return PromptButton::None;
}

void TfrmMain::actClosePageExecute()
{
    if (waiting_ > 0)
        return;
    ClosePage(pages->currentIndex() >= 0 ? diagrams_.IndexOf(ActivePageRecord()) : -1);
}

void TfrmMain::actCloseAllExecute()
{
    if (waiting_ > 0)
        return;
    CloseAllPages();
}

void TfrmMain::actExitExecute()
{
    if (waiting_ > 0)
        return;
    close();
}

void TfrmMain::actGetForthCodeExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (!record || !record->Diagram())
        return;
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    TSchemeSource source;
    source.canvas = diagram;
    source.device = diagram->GetDeviceNode();
    source.model = diagram->GetModel();
    source.period = diagram->Period();
    source.codePage = UserCodePage();
    const QString text = TSchemeConverter::Convert(source);
    if (text.isEmpty() || diagrams_.IndexOf(record) < 0)
        return;
    if (!record->codePage) {
        TDiagramElements* code = diagrams_.Append(NewCodePage(pages));
        code->partner = record;
        record->codePage = code;
    }
    UpdatePageCaptions(record);
    pages->setCurrentIndex(pages->indexOf(record->codePage->frame));
    record->codePage->Code()->SetText(text);
}

void TfrmMain::actUndoExecute()
{
    if (TFlexDiagram* diagram = ActiveDiagram())
        UndoTo(diagram->History().CurrentIndex());
}

void TfrmMain::actRedoExecute()
{
    if (TFlexDiagram* diagram = ActiveDiagram())
        RedoTo(diagram->History().CurrentIndex() + 1);
}

void TfrmMain::UndoTo(int tag)
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram || waiting_ > 0)
        return;
    TFlexHistory& history = diagram->History();
    for (int i = history.CurrentIndex(); i >= tag && i >= 0; --i)
        history.Undo();
    // Also repaints the canvas.
    diagram->ClearHighlight();
}

void TfrmMain::RedoTo(int tag)
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram || waiting_ > 0)
        return;
    TFlexHistory& history = diagram->History();
    const int last = std::min(tag, history.ActionCount() - 1);
    for (int i = history.CurrentIndex() + 1; i <= last; ++i)
        history.Redo();
    diagram->ClearHighlight();
}

void TfrmMain::mnuAboutClick()
{
    TfrmAbout about(this);
    Prompter().RunForm(about);
}

int FitZoomPercent(int clientPixels, int64_t documentUnits, int scale)
{
    const int64_t document = documentUnits / 1000 + 25;
    return document > 0 ? int(std::clamp<int64_t>(int64_t(clientPixels) * 100 / document, INT_MIN, INT_MAX)) : scale;
}

void TfrmMain::SetZoom(int percent)
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram)
        return;
    SetClampedScale(*diagram, percent);
    UpdateZoomControls(diagram);
}

void TfrmMain::UpdateZoomControls(TFlexPanel* canvas)
{
    cbxZoom->setEnabled(canvas);
    if (canvas) {
        const QSignalBlocker block(cbxZoom);
        cbxZoom->setEditText(QString::number(canvas->Scale()) + u'%');
    }
    btnActualSize->setEnabled(canvas && canvas->Scale() != 100);
    btnZoomOut->setEnabled(canvas && canvas->Scale() > MinZoomPercent);
    btnZoomIn->setEnabled(canvas && canvas->Scale() < MaxZoomPercent);
}

void TfrmMain::cbxZoomChange(int item)
{
    QString value = cbxZoom->currentText().remove(u'%');
    TFlexDiagram* diagram = ActiveDiagram();
    if (diagram && (item == ZoomWholeDocument || item == ZoomDocumentWidth)) {
        const bool whole = item == ZoomWholeDocument;
        value = QString::number(FitZoomPercent(whole ? diagram->viewport()->height() : diagram->viewport()->width(),
                                               whole ? diagram->DocHeight() : diagram->DocWidth(), diagram->Scale()));
    }
    if (value.isEmpty())
        value = QStringLiteral("0");
    bool ok = false;
    const int percent = value.toInt(&ok);
    if (!ok) {
        // Only pasted text gets here; the zoom stays as it was.
        UpdateZoomControls(diagram);
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(value).toStdString());
    }
    SetZoom(percent);
}

void TfrmMain::btnZoomInClick()
{
    if (TFlexDiagram* diagram = ActiveDiagram())
        SetZoom(int(int64_t(diagram->Scale()) * 3 / 2));
}

void TfrmMain::btnZoomOutClick()
{
    if (TFlexDiagram* diagram = ActiveDiagram())
        SetZoom(int(int64_t(diagram->Scale()) * 2 / 3));
}

void TfrmMain::btnActualSizeClick()
{
    if (ActiveDiagram())
        SetZoom(100);
}

void TfrmMain::mnuUndoPopup()
{
    mnuUndo->clear();
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram)
        return;
    const TFlexHistory& history = diagram->History();
    for (int i = 0; i <= history.CurrentIndex(); ++i) {
        auto* item = new QAction(history.ActionCaption(i), mnuUndo);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { Guarded([&] { UndoMenuItemClick(i); }); });
        mnuUndo->insertAction(mnuUndo->actions().value(0), item);
    }
    diagram->ClearHighlight();
}

void TfrmMain::mnuRedoPopup()
{
    mnuRedo->clear();
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram)
        return;
    const TFlexHistory& history = diagram->History();
    for (int i = history.CurrentIndex() + 1; i < history.ActionCount(); ++i) {
        QAction* item = mnuRedo->addAction(history.ActionCaption(i));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { Guarded([&] { RedoMenuItemClick(i); }); });
    }
    diagram->ClearHighlight();
}

void TfrmMain::UndoMenuItemClick(int tag)
{
    UndoTo(tag);
    UpdateActions();
}

void TfrmMain::RedoMenuItemClick(int tag)
{
    RedoTo(tag);
    UpdateActions();
}

void TfrmMain::cbxLangChange(int index)
{
    if (index < 0 || !langManager)
        return;
    // The selected index is what the placement store keeps for the next start.
    langManager->langDispatcher->SetActiveLanguage(index + 1);
    for (int i = 0; i < diagrams_.Count(); ++i)
        diagrams_.At(i)->frame->UpdateLanguage();
}

bool TPrintForm::ExecModal()
{
    QPrintDialog dialog(&printer_, owner_);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmMain::actPrintExecute()
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram || waiting_ > 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    TPrintForm dlgPrint(this, printer);
    if (!Prompter().RunForm(dlgPrint) || ActiveDiagram() != diagram)
        return;
    // Without a printer only a file can be printed to.
    if (printer.outputFormat() != QPrinter::PdfFormat && QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QStringLiteral("Unable to print to %1.")
                                     .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                             : printer.outputFileName())
                                     .toStdString());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    diagram->PrintTo(painter, QRect(QPoint(0, 0), page.size()));
    painter.end();
}
