#include "u_frmCodeViewer.h"

#include "FormLanguage.h"
#include "u_LangManager.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmCodeViewer::TfrmCodeViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmCodeViewer"));
    viewer = new QPlainTextEdit(this);
    viewer->setObjectName(QStringLiteral("viewer"));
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
    actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actCopy, &QAction::triggered, viewer, &QPlainTextEdit::copy);
    actSelectAll = new QAction(this);
    actSelectAll->setObjectName(QStringLiteral("actSelectAll"));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    actSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actSelectAll, &QAction::triggered, viewer, &QPlainTextEdit::selectAll);
    addAction(actCopy);
    addAction(actSelectAll);
    viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(viewer, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(actCopy);
        menu.addAction(actSelectAll);
        menu.exec(viewer->mapToGlobal(pos));
    });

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
    event->ignore();
    hide();
}

TCodeViewerForm::TCodeViewerForm(const QString& text)
{
    viewer_.ShowText(text);
}

bool TCodeViewerForm::ExecModal()
{
    viewer_.setWindowModality(Qt::ApplicationModal);
    viewer_.show();
    QEventLoop loop;
    while (viewer_.isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}
