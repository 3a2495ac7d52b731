/*
 * Shows a text in an editable plain-text view with Copy and Select All shortcuts and a popup menu
 * of just those two actions. TfrmCodeViewer is the view itself; closing it only hides it, so it
 * and its text outlive each close. TCodeViewerForm owns one such view as a top-level window: it
 * places it from the stored placement or at a size derived from the font, then ExecModal shows it
 * application-modal and spins a local event loop until the view is hidden. Esc is caught by the
 * form's filter on both the view and its editor, and after the loop the placement is written back
 * when a settings file was given.
 */
#include "u_frmCodeViewer.h"

#include "FormLanguage.h"
#include "u_LangManager.h"
#include "u_MainPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

TfrmCodeViewer::TfrmCodeViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmCodeViewer"));
    viewer = new QPlainTextEdit(this);
    viewer->setObjectName(QStringLiteral("viewer"));
    // Lines stay whole (code and logs read by column), so both scroll bars are always shown.
    viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A sans font that holds Cyrillic: diagram names and texts may carry it.
    viewer->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);

    actCopy = new QAction(this);
    actCopy->setObjectName(QStringLiteral("actCopy"));
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The shortcuts also fire while the focus is in the editor, a child of this widget.
    actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actCopy, &QAction::triggered, viewer, &QPlainTextEdit::copy);
    actSelectAll = new QAction(this);
    actSelectAll->setObjectName(QStringLiteral("actSelectAll"));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    actSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actSelectAll, &QAction::triggered, viewer, &QPlainTextEdit::selectAll);
    addAction(actCopy);
    addAction(actSelectAll);
    // The editor's own menu is replaced; the same two actions appear here, with the captions the
    // table gives them.
    viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(viewer, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(actCopy);
        menu.addAction(actSelectAll);
        menu.exec(viewer->mapToGlobal(pos));
    });

    // Captions keyed by the object names set above; the key equal to the form's name is the title.
    FormTextTable table(QStringLiteral("TfrmCodeViewer"));
    table.SetCaption(QStringLiteral("TfrmCodeViewer"), {QStringLiteral("Code viewer")});
    table.SetCaption(QStringLiteral("actCopy"), {QStringLiteral("&Copy")});
    table.SetCaption(QStringLiteral("actSelectAll"), {QStringLiteral("Select &All")});
    language_ = new FormLanguage(this, std::move(table), langManager ? langManager->langDispatcher : nullptr);
}

void TfrmCodeViewer::ShowText(const QString& text)
{
    viewer->setPlainText(text);
}

QString TfrmCodeViewer::Text() const
{
    return viewer->toPlainText();
}

void TfrmCodeViewer::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the widget alive; hiding it is what ends the loop in
    // TCodeViewerForm::ExecModal.
    event->ignore();
    hide();
}

namespace {

const QString ViewerSection = QStringLiteral("TfrmCodeViewer");

} // namespace

TCodeViewerForm::TCodeViewerForm(const QString& text, const QString& settingsFile)
    : settingsFile_(settingsFile)
{
    // The filter sits on both the window and its editor, since a key goes first to the editor when
    // it has the focus.
    viewer_.ShowText(text);
    viewer_.installEventFilter(this);
    viewer_.viewer->installEventFilter(this);
    // With no settings file a default Placement is used, whose geometry is null, so the default
    // size below applies.
    const TMainPlacement::Placement placement = settingsFile_.isEmpty()
                                                    ? TMainPlacement::Placement()
                                                    : TMainPlacement(settingsFile_, ViewerSection).Read();
    if (!placement.geometry.isNull()) {
        viewer_.setGeometry(placement.geometry);
        if (placement.maximized)
            viewer_.setWindowState(viewer_.windowState() | Qt::WindowMaximized);
        // A stored placement is used as it stands, without centring.
        return;
    }
    viewer_.resize(DefaultSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), viewer_.size());
        frame.moveCenter(screen->availableGeometry().center());
        viewer_.move(frame.topLeft());
    }
}

QSize TCodeViewerForm::DefaultSize() const
{
    const QFontMetrics metrics(viewer_.viewer->font());
    // About 80 columns and 30 lines: with a zero 8 px wide and 16 px line spacing that is 640 x
    // 480, then 680 x 520 with the margin below.
    QSize size(metrics.horizontalAdvance(QLatin1Char('0')) * 80, metrics.lineSpacing() * 30);
    // Room for the scroll bars and the frame.
    size += QSize(40, 40);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    return size.expandedTo(QSize(320, 240));
}

bool TCodeViewerForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a plain Esc closes; Esc with a modifier passes on to the editor.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        viewer_.close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TCodeViewerForm::ExecModal()
{
    viewer_.setWindowModality(Qt::ApplicationModal);
    viewer_.show();
    QEventLoop loop;
    // Blocks waiting for events and handles them until closeEvent hides the window.
    while (viewer_.isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!settingsFile_.isEmpty())
        TMainPlacement(settingsFile_, ViewerSection)
            .Write({viewer_.normalGeometry(), viewer_.isMaximized(), -1});
    return true;
}
