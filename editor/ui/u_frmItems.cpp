/*
 * Runs the scheme settings dialog: a device list, the main cycle period and the grid's row and
 * column counts. Both constructors build the same widgets through Build, then load either defaults
 * or an existing diagram's values. Every edit, selection change, count refusal or language change
 * reruns UpdateOk. UpdateOk enables OK only when the period passes CyclePeriod, neither count box
 * refuses and DeviceChosen holds, and otherwise shows the period's refusal note. The period is
 * held in plain form and shown in the desktop locale; PlainPeriod and ShowPeriod convert it each
 * way.
 */
#include "u_frmItems.h"

#include "CurrencyEdit.h"
#include "FormLanguage.h"
#include "NumberFormat.h"
#include "RefusalNote.h"
#include "TextFormat.h"
#include "WholeNumberBox.h"
#include "u_DeviceModel.h"
#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LangManager.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Captions looked up by object name. The refusal note fills its two %s with MaxTimerSeconds and
// 0.1, written the way the desktop locale writes numbers, in each of its four languages.
FormTextTable ItemsTexts()
{
    FormTextTable table(QStringLiteral("TfrmItems"));
    table.SetCaption(QStringLiteral("TfrmItems"), {QStringLiteral("Scheme settings")});
    table.SetCaption(QStringLiteral("lblPeriod"), {QStringLiteral("Main cycle period, s")});
    // The numbers of the note as the desktop writes them, as the box shows
    // the period.
    const QString longest = ShownNumberText(FormatGeneral(MaxTimerSeconds), DesktopLocale());
    const QString example = ShownNumberText(QStringLiteral("0.1"), DesktopLocale());
    table.SetCaption(
        QStringLiteral("lblPeriodRefused"),
        {FormatText(QStringLiteral("The period is a number of seconds above 0 and not above %s, of at most 9 "
                                   "characters, such as %s or 2."),
                    {longest, example}),
         FormatText(QStringLiteral("Період — число секунд, більше за 0 і не більше за %s, з не більше ніж 9 "
                                   "символів, як-от %s або 2."),
                    {longest, example}),
         FormatText(QStringLiteral("Okres to liczba sekund większa od 0 i nie większa niż %s, zapisana co "
                                   "najwyżej 9 znakami, np. %s lub 2."),
                    {longest, example}),
         FormatText(
             QStringLiteral("Период — число секунд больше 0 и не больше %s длиной не более 9 символов, "
                            "например %s или 2."),
             {longest, example})});
    table.SetCaption(QStringLiteral("lblRowCount"), {QStringLiteral("Row count")});
    table.SetCaption(QStringLiteral("lblColCount"), {QStringLiteral("Column count")});
    table.SetCaption(QStringLiteral("btnOk"), {QStringLiteral("OK")});
    table.SetCaption(QStringLiteral("btnCancel"), {QStringLiteral("Cancel")});
    return table;
}

bool IsEnterKey(int key)
{
    // Return is the main key and Enter the keypad one; both count as OK.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// A new diagram: a device is required, and the grid starts at 10 rows by 9 columns with
// DefaultPeriod. Selecting the first device changes the selection, which runs UpdateOk.
TfrmItems::TfrmItems(QWidget* owner, IDevices devices) : QDialog(owner), deviceRequired_(true)
{
    Build(devices);
    edtColCount->setValue(9);
    edtRowCount->setValue(10);
    ShowPeriod(DefaultPeriod);
    if (lstItems->count() > 0)
        lstItems->setCurrentRow(0);
}

TfrmItems::TfrmItems(QWidget* owner, const TFlexDiagram& diagram, IDevices devices) : QDialog(owner)
{
    Build(devices);
    ShowPeriod(diagram.Period());
    edtColCount->setValue(diagram.ColumnCount());
    edtRowCount->setValue(diagram.RowCount());
    // A negative DeviceId matches no row; if several devices share the id, the last of them stays
    // current.
    for (size_t i = 0; i < devices_.size(); ++i)
        if (diagram.DeviceId() >= 0 && devices_[i].Get_Id() == diagram.DeviceId())
            lstItems->setCurrentRow(int(i));
    // A diagram keeps its device; one that has none of the list chooses it
    // here (or keeps having none).
    lstItems->setEnabled(!SelectedDevice());
    // Sets OK's state once every field holds the diagram's values.
    UpdateOk();
}

void TfrmItems::Build(IDevices devices)
{
    setObjectName(QStringLiteral("TfrmItems"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    // devices_ and the list rows stay parallel: row i shows devices_[i], which SelectedDevice
    // relies on.
    for (const IDevice device : devices) {
        devices_.push_back(device);
        lstItems->addItem(device.Get_Name());
    }
    lblPeriod = new QLabel(this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    edtPeriod = new QLineEdit(this);
    edtPeriod->setObjectName(QStringLiteral("edtPeriod"));
    lblPeriodRefused = new QLabel(this);
    lblPeriodRefused->setObjectName(QStringLiteral("lblPeriodRefused"));
    lblPeriodRefused->setWordWrap(true);
    lblPeriodRefused->setStyleSheet(QStringLiteral("color: #b00000"));
    periodNote_ = new RefusalNote(*edtPeriod);
    periodNote_->ShowIn(*lblPeriodRefused);
    lblRowCount = new QLabel(this);
    lblRowCount->setObjectName(QStringLiteral("lblRowCount"));
    edtRowCount = new WholeNumberBox(this);
    edtRowCount->setObjectName(QStringLiteral("edtRowCount"));
    lblColCount = new QLabel(this);
    lblColCount->setObjectName(QStringLiteral("lblColCount"));
    edtColCount = new WholeNumberBox(this);
    edtColCount->setObjectName(QStringLiteral("edtColCount"));
    // Both grid counts accept 1 to 100; each box's note sits under it in the form.
    for (WholeNumberBox* spin : {edtRowCount, edtColCount})
        spin->setRange(1, 100);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setFlat(true);
    // Not auto-default: eventFilter handles Enter instead and calls btnOkClick from any focused
    // child.
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFlat(true);
    btnCancel->setAutoDefault(false);
    // A click leaves the focus in the box, so OK sees what is typed there.
    btnOk->setFocusPolicy(Qt::TabFocus);
    btnCancel->setFocusPolicy(Qt::TabFocus);

    lblPeriod->setBuddy(edtPeriod);
    lblRowCount->setBuddy(edtRowCount);
    lblColCount->setBuddy(edtColCount);
    auto* fields = new QFormLayout;
    fields->addRow(lblPeriod, edtPeriod);
    fields->addRow(lblPeriodRefused);
    fields->addRow(lblRowCount, edtRowCount);
    fields->addRow(nullptr, edtRowCount->Notice().LabelUnderBox());
    fields->addRow(lblColCount, edtColCount);
    fields->addRow(nullptr, edtColCount->Notice().LabelUnderBox());
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstItems, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    resize(320, 360);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // A double-click on a device tries OK with the rest of the form as it stands.
    connect(lstItems, &QListWidget::itemDoubleClicked, this, [this] { btnOkClick(); });
    connect(edtPeriod, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // Once left, the box shows the period kept ("2" becomes "2,0").
    connect(edtPeriod, &QLineEdit::editingFinished, this, [this] {
        if (CyclePeriod(PlainPeriod()))
            ShowPeriod(Period());
    });
    connect(lstItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    // The counts affect OK only through their notes: OK follows whether each box is refusing its
    // text.
    for (WholeNumberBox* count : {edtRowCount, edtColCount})
        connect(&count->Notice(), &RefusalNote::refusedChanged, this, [this] { UpdateOk(); });
    // Only widgets that exist at this point get the filter, so Enter and Escape work from the list
    // and every box.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    language_ = new FormLanguage(this, ItemsTexts(), langManager ? langManager->langDispatcher : nullptr);
    // The period's note in the language shown.
    connect(language_, &FormLanguage::applied, this, [this] { UpdateOk(); });
}

IDevice TfrmItems::SelectedDevice() const
{
    // The current row alone is not enough: its item must also be selected, since the list can keep
    // a current row with nothing selected. A row out of range or not selected gives an empty
    // IDevice.
    const int row = lstItems->currentRow();
    if (row < 0 || row >= int(devices_.size()) || !lstItems->currentItem() ||
        !lstItems->currentItem()->isSelected())
        return {};
    return devices_[size_t(row)];
}

QString TfrmItems::PlainPeriod() const
{
    // Converts the box's desktop-locale text to plain number form; text that cannot be read gives
    // an empty string.
    return TypedNumberText(edtPeriod->text(), DesktopLocale()).value_or(QString());
}

void TfrmItems::ShowPeriod(const QString& period)
{
    edtPeriod->setText(ShownNumberText(period, DesktopLocale()));
}

QString TfrmItems::Period() const
{
    // The period as CyclePeriod keeps it, or the trimmed raw text when CyclePeriod does not accept
    // it.
    return CyclePeriod(PlainPeriod()).value_or(edtPeriod->text().trimmed());
}

int TfrmItems::RowCount() const
{
    return edtRowCount->value();
}

int TfrmItems::ColumnCount() const
{
    return edtColCount->value();
}

bool TfrmItems::DeviceChosen() const
{
    // True when no device is required, when there are no devices to choose from, or when one is
    // selected.
    return !deviceRequired_ || devices_.empty() || SelectedDevice();
}

void TfrmItems::UpdateOk()
{
    const bool period = CyclePeriod(PlainPeriod()).has_value();
    const bool counts = !edtRowCount->Refused() && !edtColCount->Refused();
    btnOk->setEnabled(period && counts && DeviceChosen());
    // Without language_ there is no caption to refuse with, so the note is only cleared.
    if (period || !language_) {
        periodNote_->Clear();
        return;
    }
    // A period that reads two ways names both; any other the rule.
    periodNote_->Refuse(
        TwoReadingsNote(edtPeriod->text())
            .value_or(language_->Table().Caption(lblPeriodRefused->objectName(), language_->Language())));
}

bool TfrmItems::btnOkClick()
{
    // The checks run in form order and stop at the first failure, which gets the focus: first each
    // count box's Take, then the period, then the device.
    for (WholeNumberBox* count : {edtRowCount, edtColCount})
        if (!count->Take())
            return false;
    if (!CyclePeriod(PlainPeriod())) {
        edtPeriod->setFocus();
        edtPeriod->selectAll();
        return false;
    }
    if (!DeviceChosen()) {
        lstItems->setFocus();
        return false;
    }
    accept();
    return true;
}

void TfrmItems::btnCancelClick()
{
    reject();
}

bool TfrmItems::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(key->key())) {
        // Enter goes through btnOkClick even while OK is disabled; its checks then refuse and put
        // the focus on the field at fault.
        btnOkClick();
        // Returning true keeps the key from the focused widget and from the dialog's own key
        // handling.
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        btnCancelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
