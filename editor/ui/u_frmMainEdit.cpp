#include "u_frmMain.h"

#include "FormLanguage.h"
#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LangManager.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <stdexcept>

// The main window's edit and view commands: the program text of a diagram,
// undo and redo with their lists, zoom, and printing.

void TfrmMain::actGetForthCodeExecute()
{
    ShowForthCode();
}

bool TfrmMain::ShowForthCode()
{
    if (waiting_ > 0)
        return false;
    TDiagramElements* record = ActivePageRecord();
    if (!record || !record->Diagram())
        return false;
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    // A diagram without a device while no device list could be read: the
    // list is tried again, and when it still fails its own message says why
    // instead of a call to choose a device that cannot be listed.
    if (diagram->GetDeviceNode().IsNull() && !HeldDevices() &&
        (!DevicesForCommand() || diagrams_.IndexOf(record) < 0))
        return false;
    TSchemeSource source;
    source.canvas = diagram;
    source.device = diagram->GetDeviceNode();
    source.model = diagram->GetModel();
    source.period = diagram->Period();
    source.codePage = UserCodePage();
    const QString text = TSchemeConverter::Convert(source);
    if (text.isEmpty() || diagrams_.IndexOf(record) < 0)
        return false;
    if (!record->codePage) {
        TDiagramElements* code = diagrams_.Append(NewCodePage(pages));
        code->partner = record;
        record->codePage = code;
    }
    UpdatePageCaptions(record);
    pages->setCurrentIndex(pages->indexOf(record->codePage->frame));
    record->codePage->Code()->SetText(text);
    return true;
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

int FitZoomPercent(int clientPixels, int64_t documentUnits, int scale)
{
    const int64_t document = documentUnits / 1000 + 25;
    return document > 0 ? int(std::clamp<int64_t>(int64_t(clientPixels) * 100 / document, INT_MIN, INT_MAX))
                        : scale;
}

void TfrmMain::SetZoom(int percent)
{
    ZoomTo(percent, false);
}

void TfrmMain::ZoomTo(int percent, bool typed)
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram)
        return;
    zoomTyped_ = typed;
    SetClampedScale(*diagram, percent);
    UpdateZoomControls(diagram);
}

void TfrmMain::cbxZoomDone()
{
    zoomTyped_ = false;
    UpdateZoomControls(ActiveDiagram());
}

void TfrmMain::UpdateZoomControls(TFlexPanel* canvas)
{
    cbxZoom->setEnabled(canvas);
    // A number being typed stays as typed, the cursor where the typing is.
    if (canvas && !zoomTyped_) {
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
        value = QString::number(
            FitZoomPercent(whole ? diagram->viewport()->height() : diagram->viewport()->width(),
                           whole ? diagram->DocHeight() : diagram->DocWidth(), diagram->Scale()));
    }
    if (value.isEmpty())
        value = QStringLiteral("0");
    const std::optional<int32_t> percent = ParseInteger(value);
    // Only pasted text gets here; the zoom stays as it was, and the box
    // shows it once left.
    if (!percent) {
        zoomTyped_ = item < 0;
        throw std::runtime_error(FormatText(LangText("IDS_360"), {Elided(value)}).toStdString());
    }
    ZoomTo(*percent, item < 0);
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
        connect(item, &QAction::triggered, this, [this, i] { GuardedCall([&] { UndoMenuItemClick(i); }); });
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
        connect(item, &QAction::triggered, this, [this, i] { GuardedCall([&] { RedoMenuItemClick(i); }); });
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

namespace {

// Qt's print dialog checks the output file by opening it, so an empty name
// gets a warning on the console and a box saying that the file " is not
// writable". The dialog's own check is put behind one that refuses an empty
// name first, in the program's words. Without the parts it expects (another
// Qt), the dialog keeps its own check alone.
void RefuseEmptyOutputName(QPrintDialog& dialog, const std::function<void()>& refuse)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!refuse || !buttons || !fileName || dialog.metaObject()->indexOfSlot("_q_checkFields()") < 0 ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileName, refuse] {
        if (fileName->isEnabled() && fileName->text().trimmed().isEmpty()) {
            refuse();
            fileName->setFocus();
            return;
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

} // namespace

bool TPrintForm::ExecModal()
{
    QPrintDialog dialog(&printer_, owner_);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    RefuseEmptyOutputName(dialog, refuseEmptyFileName_);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmMain::actPrintExecute()
{
    TFlexDiagram* diagram = ActiveDiagram();
    if (!diagram || waiting_ > 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    TPrintForm dlgPrint(this, printer,
                        [this] { language_->Show(PromptKind::Warning, Text("PrintFileNameEmpty")); });
    if (!Prompter().RunForm(dlgPrint) || ActiveDiagram() != diagram)
        return;
    // Without a printer only a file can be printed to.
    if (printer.outputFormat() != QPrinter::PdfFormat && QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(
            QStringLiteral("Unable to print to %1.")
                .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName())
                .toStdString());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    diagram->PrintTo(painter, QRect(QPoint(0, 0), page.size()));
    painter.end();
}
