/*
 * Builds and runs the main window: a palette beside tabbed diagram and code pages, with menus,
 * toolbars, a zoom box and a language box, over a runtime that holds the log, the element library
 * and the port. Every menu command passes through CommandCall, which closes the pages' options
 * windows, and then through Guarded, which turns any exception into an error box and always ends
 * in UpdateActions. UpdateActions derives every enabled state from the busy counter waiting_, the
 * page in view and its history. An application-wide event filter does three things: it restarts
 * the cursor-rest timer on input, steers Ctrl+C and Ctrl+V to the active diagram, and keeps
 * non-digits out of the zoom box. FormDestroy tears all this down once, in a fixed order.
 */
#include "u_frmMain.h"

#include "FileNames.h"
#include "FormLanguage.h"
#include "OptionFrames.h"
#include "ProgramDirectory.h"
#include "WaitPumping.h"
#include "u_FlexDiagram.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_Logo.h"
#include "u_MainPlacement.h"
#include "u_MainRuntime.h"
#include "u_Palette.h"
#include "u_frmAbout.h"
#include "u_frmFileTransfer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <tuple>

namespace {

// Appended directly to programDirectory, as "LDLib/" is in the constructor, so that directory
// string carries its own trailing separator.
const QString DevicesFile = QStringLiteral("device_conf.xml");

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
    // The lens is centred at (6, 6) with radius 4.5 and filled white, so the sign reads on any
    // toolbar; the handle runs from its lower right to the pixmap's corner.
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    painter.setPen(QPen(ink, 1.2));
    // "1" is just the vertical stroke. Any other sign gets the horizontal stroke, and "+" adds the
    // vertical one, so both bars cross at the lens centre.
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
    // The disabled state gets its own grey pixmap, so QIcon does not derive one itself.
    QIcon icon(ZoomPicture(sign, Qt::black));
    icon.addPixmap(ZoomPicture(sign, QColor(0xA0, 0xA0, 0xA0)), QIcon::Disabled);
    return icon;
}

bool IsCopyOrPaste(const QKeyEvent* key)
{
    // The keypad flag is masked out, and the rest must be exactly Ctrl: Ctrl+Shift+C or Ctrl+Alt+V
    // do not count.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_V);
}

} // namespace

// Only the directories and arguments are filled in here; every timing and flag keeps its default.
TMainSettings TMainSettings::ForProgram(const QStringList& arguments)
{
    TMainSettings settings;
    settings.programDirectory = ProgramDirectory();
    settings.settingsDirectory = SettingsDirectory(settings.programDirectory);
    settings.arguments = arguments;
    return settings;
}

// Order matters: the actions exist before the menus and toolbars that add them, and cbxZoom exists
// before ApplyZoomItemTexts reads it.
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
    // With no langManager, no dispatcher is passed and the language toolbar is hidden in
    // CreateMenus. On each applied language, a status text that came from a key is shown again in
    // the new language.
    language_ = new FormLanguage(this, MainFormTexts(), langManager ? langManager->langDispatcher : nullptr);
    connect(language_, &FormLanguage::applied, this, [this] {
        ApplyZoomItemTexts();
        UpdatePortMenuCaption();
        if (!statusKey_.isEmpty())
            sbrStatus->setText(language_->Text(statusKey_));
    });
    flashTimer_.setInterval(settings_.flashIntervalMs);
    connect(&flashTimer_, &QTimer::timeout, this, &TfrmMain::Flash);
    // Sets the zoom item texts once now, in the current language.
    ApplyZoomItemTexts();
    resize(900, 640);

    ReadLastDirectory();
    TMainRuntime::Settings runtime;
    runtime.settingsDirectory = settings_.settingsDirectory;
    runtime.withFileThread = settings_.withFileThread;
    runtime.clock = settings_.logClock;
    runtime.portTiming = settings_.portTiming;
    runtime_ = std::make_unique<TMainRuntime>(runtime);
    // The log is owned by the runtime, so this first entry can only be written after it is made.
    runtime_->Log()->Write(Text("IDS_0").toStdString());
    RegisterElementKinds();
    RegisterOptionFrames();
    // The palette draws its pictures from the prototypes: refreshed once they
    // are all in, also when no page is open to call UpdateActions. The files
    // that gave none are told then, in a box of its own event: a box inside
    // the completion would hold every other reply back while it is up.
    runtime_->LoadLibrary(settings_.programDirectory + QStringLiteral("LDLib/"), settings_.libraryPauseMs,
                          [this] {
                              UpdatePalette();
                              QTimer::singleShot(0, this, [this] { ReportSymbolProblems(); });
                          });
    // Shows the active language in the box; RestorePlacement may later replace it with the saved
    // one.
    if (langManager)
        SelectComboLanguage(cbxLang, langManager->langDispatcher->ActiveLanguage());
    setAcceptDrops(true);

    connect(pages, &QTabWidget::currentChanged, this, [this] { pagesChange(); });
    // The timer is single shot: RestCursors runs once after cursorRestMs without input, and
    // WakeCursors restarts it on each input.
    cursorRest_.setSingleShot(true);
    cursorRest_.setInterval(settings_.cursorRestMs);
    connect(&cursorRest_, &QTimer::timeout, this, &TfrmMain::RestCursors);
    cursorRest_.start();
    // The filter sees events of every widget of the application, other windows included; it is
    // removed in FormDestroy.
    qApp->installEventFilter(this);
    UpdateActions();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

// Runs at most once, whether called directly or from the destructor. destroyed_ is set before
// WakeCursors, so WakeCursors restores the blink without restarting the rest timer.
void TfrmMain::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    delete transferWindow_;
    transferWindow_ = nullptr;
    qApp->removeEventFilter(this);
    cursorRest_.stop();
    WakeCursors();
    runtime_->Stop(Text("IDS_1").toStdString(), settings_.shutdownPauseMs);
    // Removing tabs in diagrams_.Clear would otherwise call pagesChange on a window half torn
    // down.
    disconnect(pages, nullptr, this, nullptr);
    // The focus leaves the zoom box as the window goes.
    disconnect(cbxZoom->lineEdit(), nullptr, this, nullptr);
    diagrams_.Clear();
    runtime_.reset();
    // Called after runtime_ is reset, so the palette holds no pointer into the freed library or a
    // cleared diagram.
    palette->UpdatePalette(nullptr, nullptr);
    devicesDocument_.reset();
}

// An empty sequence leaves the action without a shortcut.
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

    // The inner lambda captures by reference, which holds because CommandCall runs it before
    // returning.
    auto bind = [this](QAction* action, void (TfrmMain::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { CommandCall([&] { (this->*command)(); }); });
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
    // Adding the actions to the window keeps their shortcuts active wherever the focus is in it.
    // The edit placeholders are made after this loop, so they are not added.
    for (QAction* action : findChildren<QAction*>())
        addAction(action);

    // These disabled actions keep Copy, Paste and Delete in the Edit menu, greyed, while no
    // diagram page is in view.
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
    // Puts the placeholders after the separator; UpdateActions swaps in a diagram frame's own
    // actions later.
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
    // A right-click on a tab first makes that tab current, so the menu's Close page acts on it. On
    // bare bar space (tab -1) the current page stays and the menu still opens.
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
    // Without a language manager the box stays empty and cbxLangChange does nothing.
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
    // In MenuButtonPopup mode the button face triggers the action, and the arrow opens the menu,
    // which mnuUndoPopup or mnuRedoPopup fill on aboutToShow.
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
    cbxZoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("200%"), QStringLiteral("400%"), QStringLiteral("Whole document"),
                       QStringLiteral("Document width")});
    // Item 2 is "100%", the starting zoom.
    cbxZoom->setCurrentIndex(2);
    // A typed "1" is one per cent on its way to 150, not the item "100%".
    cbxZoom->setCompleter(nullptr);
    tbrZoom->addWidget(cbxZoom);
    // Zoom controls go through Guarded only, not CommandCall, so zooming leaves options windows
    // open. A picked item passes its index; typed text passes -1.
    connect(cbxZoom, &QComboBox::activated, this,
            [this](int item) { Guarded([&] { cbxZoomChange(item); }); });
    // Typing zooms at every keystroke, as a change of the text.
    connect(cbxZoom->lineEdit(), &QLineEdit::textEdited, this,
            [this] { Guarded([&] { cbxZoomChange(-1); }); });
    // textEdited fires only on user typing, not on setEditText, so the box being set from code
    // does not zoom again.
    connect(cbxZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbxZoomDone(); });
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

// Signals are blocked while items are renamed. Renaming the current item could replace the edit
// text, so the text is saved first and put back; this keeps a typed "150".
void TfrmMain::ApplyZoomItemTexts()
{
    const QSignalBlocker block(cbxZoom);
    const QString text = cbxZoom->currentText();
    cbxZoom->setItemText(ZoomWholeDocument, Text("ZoomWholeDocument"));
    cbxZoom->setItemText(ZoomDocumentWidth, Text("ZoomDocumentWidth"));
    cbxZoom->setEditText(text);
}

// Restores the flash time only if RestCursors saved one (restingFlashTime_ > 0), then clears the
// mark. Each input thus pushes the next rest back by cursorRestMs.
void TfrmMain::WakeCursors()
{
    if (restingFlashTime_ > 0)
        QApplication::setCursorFlashTime(restingFlashTime_);
    restingFlashTime_ = 0;
    if (!destroyed_)
        cursorRest_.start();
}

void TfrmMain::RestCursors()
{
    // Nothing to do if already rested, or if blinking is already off. A saved value above 0 marks
    // the rested state.
    if (restingFlashTime_ > 0 || QApplication::cursorFlashTime() <= 0)
        return;
    restingFlashTime_ = QApplication::cursorFlashTime();
    // A cursor that does not blink stays shown.
    QApplication::setCursorFlashTime(0);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        WakeCursors();
        break;
    default:
        break;
    }
    // Only key presses and shortcut overrides go on to the checks below.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+C and Ctrl+V reach the active diagram page from every control of
    // this window, but only while it is the active window: in another window
    // (the options window) they edit that window's text.
    auto* widget = qobject_cast<QWidget*>(watched);
    // On ShortcutOverride the event is accepted, so no shortcut of a focused child takes the key.
    // The copy or paste itself runs on KeyPress only, so one press acts once. While waiting_ is
    // above 0 the key is swallowed but does nothing.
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
    // The combo box has the focus and hands its keys to its line edit
    // directly, so its keys are the ones to filter.
    if ((watched == cbxZoom || watched == cbxZoom->lineEdit()) && type == QEvent::KeyPress &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Digits go in; other characters are dropped. Keys that type no
        // character (Enter, Backspace, Delete, Tab, the arrows) edit and move
        // as usual.
        const QString typed = key->text();
        // Keys with no text, or with only control characters (Enter gives "\r"), pass untouched.
        // With Shift allowed, "5" goes in while "%" (Shift+5) and "a" are dropped, so "%" cannot
        // be typed.
        const bool character = !typed.isEmpty() && std::none_of(typed.begin(), typed.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        if (character &&
            std::any_of(typed.begin(), typed.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<QAction*> TfrmMain::AddPageActions() const
{
    // The only action offered on a new page.
    return {actClosePage};
}

void TfrmMain::ReportError(const QString& text)
{
    language_->Show(PromptKind::Error, text);
}

// TDiagramFileError is caught first so its own Text is shown. UpdateActions runs after success and
// failure alike, so the controls match whatever state the command left.
template <class F> void TfrmMain::Guarded(F&& command)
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

// A non-template entry point, so callers can pass any callable as a std::function.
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

// Remembers which keyed text was shown, so the language's applied handler can show it again
// translated. A text that matches no key, such as a file path, leaves statusKey_ empty and stays
// as it is. An empty text, or a call before language_ exists, keeps no key.
void TfrmMain::SetStatusText(const QString& text)
{
    sbrStatus->setText(text);
    statusKey_.clear();
    if (text.isEmpty() || !language_)
        return;
    // Keyed texts have no "." in their key (captions and hints do); the
    // smallest matching key keeps the choice the same on every run.
    const FormTextTable& table = language_->Table();
    for (const QString& key : table.Table().Keys())
        if (!key.contains(u'.') && table.Text(key, language_->Language()) == text &&
            (statusKey_.isEmpty() || key < statusKey_))
            statusKey_ = key;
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
    // Empty once FormDestroy has reset the runtime.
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

// A code page, or no page at all, gives null.
TFlexDiagram* TfrmMain::ActiveDiagram() const
{
    const TDiagramElements* record = ActivePageRecord();
    return record && record->Diagram() ? record->Diagram()->Canvas() : nullptr;
}

// On a code page, its partner diagram's record; on a diagram page, or with no page, the record
// itself.
TDiagramElements* TfrmMain::ActiveDiagramRecord() const
{
    TDiagramElements* record = ActivePageRecord();
    return record && record->Code() ? record->partner : record;
}

// On a diagram page, its code page's record, which may be null; otherwise the record itself.
TDiagramElements* TfrmMain::ActiveCodePageRecord() const
{
    TDiagramElements* record = ActivePageRecord();
    return record && record->Diagram() ? record->codePage : record;
}

// The canvas asks the window for the held devices each time it needs them. pagesChange is called
// directly so the controls count the new page even when the current tab index does not change.
TDiagramElements* TfrmMain::AddDiagramPage()
{
    TDiagramElements* record = diagrams_.Append(NewDiagramPage(pages, AddPageActions(), runtime_->Library()));
    TFlexDiagram* canvas = record->Diagram()->Canvas();
    canvas->SetDeviceSource([this] { return HeldDevices(); });
    connect(&canvas->History(), &TFlexHistory::changed, this, &TfrmMain::OnHistoryChanged);
    pagesChange();
    return record;
}

// With no file name the diagram tab keeps its caption; the code tab still copies it, with " -
// [FORTH]" appended, and takes its tooltip.
void TfrmMain::UpdatePageCaptions(TDiagramElements* record)
{
    const QString fileName = record->Diagram()->Canvas()->FileName();
    const int index = pages->indexOf(record->frame);
    if (!fileName.isEmpty()) {
        // Bytes of the name that are not UTF-8 show as replacement marks.
        const QString shown = QString::fromUtf8(PathToBytes(fileName));
        pages->setTabText(index, QFileInfo(shown).fileName());
        pages->setTabToolTip(index, QDir::toNativeSeparators(QFileInfo(shown).absoluteFilePath()));
    }
    if (record->codePage) {
        const int code = pages->indexOf(record->codePage->frame);
        pages->setTabText(code, pages->tabText(index) + QStringLiteral(" - [FORTH]"));
        pages->setTabToolTip(code, pages->tabToolTip(index));
    }
}

void TfrmMain::pagesChange()
{
    // The box shows the zoom of the page now in view.
    zoomTyped_ = false;
    // zoomTyped_ is cleared so the box shows the new page's zoom, not text typed for the previous
    // page.
    UpdateZoomControls(ActiveDiagram());
    UpdateActions();
}

void TfrmMain::OnHistoryChanged()
{
    // An edit, undo or redo on the page in view is now the last thing done:
    // "Diagram saved." or "Diagram opened." would no longer be true.
    TFlexDiagram* diagram = ActiveDiagram();
    // Only the history of the page in view changes the status; changes on other pages just refresh
    // the actions.
    if (diagram && sender() == &diagram->History())
        SetStatusText(Text("DiagramChanged"));
    UpdateActions();
}

void TfrmMain::BindEditCommands(TframeDiagram* frame)
{
    const QList<QAction*> wanted =
        frame ? QList<QAction*>{frame->actCopy, frame->actPaste, frame->actDelete} : editPlaceholders_;
    // The same set is not rebound, which avoids rebuilding the menu on every UpdateActions.
    if (wanted == editBound_)
        return;
    for (QAction* action : editBound_)
        mnuEdit->removeAction(action);
    mnuEdit->addActions(wanted);
    editBound_ = wanted;
}

void TfrmMain::UpdateActions()
{
    // waiting_ counts waits in progress; while it is above 0 every command that starts work is
    // off.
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
    // With 3 actions and CurrentIndex 2, Undo is on and Redo off (2 < 2 fails). With CurrentIndex
    // -1, nothing is left to undo and Redo is on.
    actUndo->setEnabled(idle && history && history->ActionCount() > 0 && history->CurrentIndex() >= 0);
    actRedo->setEnabled(idle && history && history->ActionCount() > 0 &&
                        history->CurrentIndex() < history->ActionCount() - 1);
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
    // The program directory is the fallback when none is stored.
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
    // The stored value is a combo index, and the dispatcher numbers languages from 1: index 0
    // selects language 1. Indices outside the combo are ignored.
    if (langManager && placement.languageIndex >= 0 && placement.languageIndex < cbxLang->count()) {
        SelectComboLanguage(cbxLang, placement.languageIndex + 1);
        langManager->langDispatcher->SetActiveLanguage(placement.languageIndex + 1);
    }
}

void TfrmMain::SavePlacement()
{
    // normalGeometry keeps the restored size of a maximized window.
    TMainPlacement(SettingsFileName()).Write({normalGeometry(), isMaximized(), cbxLang->currentIndex()});
}

void TfrmMain::FormCreate()
{
    // Saves killed at the last run may have left their copies beside the
    // program's own files.
    RemoveLeftoverCopies(SettingsFileName());
    RemoveLeftoverCopies(DevicesFileName());
    // Told once the window is up, in the language it was last left in, over
    // the window: a box placed before the desktop has placed the window
    // would open where the window was before (the screen's corner).
    if (langManager &&
        (!langManager->TranslationProblem().isEmpty() || !langManager->SettingsProblem().isEmpty())) {
        // Waits only while the window is visible, until it is exposed or devicesTimeoutMs passes.
        if (isVisible())
            WaitPumping([this] { return windowHandle() && windowHandle()->isExposed(); },
                        settings_.devicesTimeoutMs, settings_.devicesPauseMs);
        if (!langManager->TranslationProblem().isEmpty())
            language_->Show(PromptKind::Warning, langManager->TranslationProblem());
        if (!langManager->SettingsProblem().isEmpty())
            language_->Show(PromptKind::Warning, langManager->SettingsProblem());
    }
    // Each step is guarded on its own, so a failure in one still lets the next run.
    Guarded([this] { OpenCommandLineFiles(); });
    Guarded([this] { RequestPortSettings(); });
    Guarded([this] { BuildPortMenu(); });
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show restores the placement and starts the splash.
    if (shown_)
        return;
    shown_ = true;
    RestorePlacement();
    // The splash runs no loop of its own: a wait that pumps events while it
    // is up (the device list read for the files of the command line) ends
    // as soon as its reply comes, not when the splash closes. Posted, so the
    // window has its place first.
    if (settings_.showSplash)
        QTimer::singleShot(0, this, [this] { (new TLogoForm(this, settings_.splashMs))->Start(); });
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // No close while a wait is in progress.
    if (waiting_ > 0) {
        event->ignore();
        return;
    }
    // Quitting stops a transfer where it stands and leaves the controller
    // with part of the program: only on Yes. No lets it go on.
    if (transferring_ &&
        language_->Ask(PromptKind::Warning, Text("QuitDuringTransfer"), {PromptButton::Yes, PromptButton::No},
                       PromptButton::No) != PromptButton::Yes) {
        event->ignore();
        return;
    }
    PromptButton answer = PromptButton::None;
    // answer stays None if CloseAllPages throws; only Cancel keeps the window open.
    CommandCall([&] { answer = CloseAllPages(); });
    if (answer == PromptButton::Cancel) {
        event->ignore();
        return;
    }
    // The transfer window refuses every close while its transfer runs; the
    // program quitting takes it along, or it would keep the program alive.
    if (transferWindow_) {
        transferWindow_->Retire();
        transferWindow_ = nullptr;
    }
    // The placement is saved only when the close goes ahead.
    SavePlacement();
    event->accept();
}

void TfrmMain::mnuAboutClick()
{
    TfrmAbout about(this);
    Prompter().RunForm(about);
}

void TfrmMain::cbxLangChange(int index)
{
    // Index -1 means no item; the combo index becomes the dispatcher's number by adding 1, as in
    // RestorePlacement.
    if (index < 0 || !langManager)
        return;
    // The selected index is what the placement store keeps for the next start.
    langManager->langDispatcher->SetActiveLanguage(index + 1);
    for (int i = 0; i < diagrams_.Count(); ++i)
        diagrams_.At(i)->frame->UpdateLanguage();
}
