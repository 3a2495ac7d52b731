/*
 * Edits the device description held in a pugixml document: the devices, their input, output and
 * marker pin lists, and their features. TfrmDeviceConfig shows it as a tree whose rows each keep
 * the XML element they stand for; a pin list's rows are created only when it is first expanded or
 * targeted. Its popup menu shows only the actions that fit the current row, and each action
 * changes the document and the tree in step, asking TfrmDeviceEdit for a device name,
 * TfrmPinEditor for a pin number or TfrmPinRange for a span of numbers. Changes reach the document
 * as each action runs; OK and Cancel only close the dialog with accept or reject.
 */
#include "u_frmDeviceConfig.h"

#include "FormLanguage.h"
#include "RefusalNote.h"
#include "TextFormat.h"
#include "WholeNumberBox.h"
#include "u_LangManager.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstring>
#include <optional>

namespace {

// English, Ukrainian, Polish (left empty: English is shown), Russian.
QStringList Cells(const char* english, const char* ukrainian, const char* russian)
{
    // Four cells in the order of the note above; the Polish cell stays empty.
    return {QString::fromUtf8(english), QString::fromUtf8(ukrainian), QString(), QString::fromUtf8(russian)};
}

// Null when there is no language manager; the forms are then built without a dispatcher.
LanguageDispatcher* Dispatcher()
{
    return langManager ? langManager->langDispatcher : nullptr;
}

// One pin list kind: the element name of the list, and the name and code its pins get. Their order
// gives the kind numbers 1 to 5: markers 1, analog inputs 2, digital inputs 3, digital outputs 4,
// relay outputs 5.
struct TKindRow
{
    const char* list;
    const char* name;
    const char* code;
};
const TKindRow KindRows[] = {
    {"markers", "M", "FLAG"},        {"analog_inputs", "AI", "AI"}, {"digital_inputs", "DI", "DI"},
    {"digital_outputs", "DO", "DO"}, {"relay_outputs", "RO", "RO"},
};
// Past the five pin lists, so PinNameOfKind and PinCodeOfKind give an empty string for it.
constexpr int FeaturesKind = 6;

bool Named(pugi::xml_node node, const char* name)
{
    // A null node matches no name, so callers need no separate null check.
    return node && std::strcmp(node.name(), name) == 0;
}

// A row of the device tree and the XML element it shows.
class TNodeItem final : public QTreeWidgetItem
{
  public:
    // UserType marks the rows made here; NodeOf relies on it before casting.
    explicit TNodeItem(pugi::xml_node shown) : QTreeWidgetItem(UserType), node(shown) {}
    const pugi::xml_node node;
};

// OK and Cancel on a bottom panel, flat, to the right.
QWidget* ButtonPanel(QDialog* form, QPushButton*& ok, QPushButton*& cancel)
{
    auto* panel = new QWidget(form);
    panel->setObjectName(QStringLiteral("pnlButtons"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addStretch(1);
    ok = new QPushButton(panel);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setFlat(true);
    ok->setDefault(true);
    cancel = new QPushButton(panel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setFlat(true);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    return panel;
}

void OkCancel(FormTextTable& table)
{
    // A single cell: the OK caption is the same in every language.
    table.SetCaption(QStringLiteral("btnOk"), {QStringLiteral("OK")});
    table.SetCaption(QStringLiteral("btnCancel"), Cells("Cancel", "Скасувати", "Отмена"));
}

FormTextTable DeviceEditTexts()
{
    FormTextTable t(QStringLiteral("TfrmDeviceEdit"));
    t.SetCaption(QStringLiteral("TfrmDeviceEdit"), Cells("Device Name", "Назва пристрою", "Имя устройства"));
    t.SetCaption(QStringLiteral("lblName"), Cells("Device Name", "Назва пристрою", "Имя устройства"));
    OkCancel(t);
    t.SetText(QStringLiteral("IDS_0"),
              Cells("Device name can't be empty!", "Назва пристрою не може бути порожньою!",
                    "Имя устройства не может быть пустым!"));
    t.SetText(QStringLiteral("NameTaken"),
              {QStringLiteral("A device named \"%s\" already exists. Please type another name."),
               QStringLiteral("Пристрій з назвою \"%s\" уже існує. Будь ласка, введіть іншу назву."),
               QStringLiteral("Urządzenie o nazwie \"%s\" już istnieje. Proszę wpisać inną nazwę."),
               QStringLiteral("Устройство с именем \"%s\" уже существует. Пожалуйста, введите другое имя.")});
    return t;
}

FormTextTable PinEditorTexts()
{
    FormTextTable t(QStringLiteral("TfrmPinEditor"));
    t.SetCaption(QStringLiteral("TfrmPinEditor"), Cells("Pin Editor", "Редактор виводу", "Редактор вывода"));
    t.SetCaption(QStringLiteral("lblName"), Cells("Name", "Назва", "Имя"));
    OkCancel(t);
    // Entry i becomes IDS_i. Kind k takes IDS_(2(k-1)) as title and IDS_(2(k-1)+1) as label, so
    // digital inputs (3) use IDS_4 and IDS_5; the last entry, IDS_10, is the duplicate-number
    // warning.
    const char* const rows[][3] = {
        {"Marker Editor", "Редактор маркера", "Редактор маркера"},
        {"Marker number", "Номер маркера", "Номер маркера"},
        {"Analog Input Editor", "Редактор аналогового входу", "Редактор аналогового входа"},
        {"Analog Input number", "Номер аналогового входу", "Номер аналогового входа"},
        {"Digital Input Editor", "Редактор цифрового входу", "Редактор цифрового входа"},
        {"Digital Input number", "Номер цифрового входу", "Номер цифрового входа"},
        {"Digital Output Editor", "Редактор цифрового виходу", "Редактор цифрового выхода"},
        {"Digital Output number", "Номер цифрового виходу", "Номер цифрового выхода"},
        {"Relay Output Editor", "Редактор релейного виходу", "Редактор релейного выхода"},
        {"Relay Output number", "Номер релейного виходу", "Номер релейного выхода"},
        {"Element with such number already exists. Please, type another one.",
         "Елемент з таким номером вже існує. Будь ласка, введіть інший.",
         "Элемент с таким номером уже существует. Пожалуйста, введите другой."},
    };
    for (int i = 0; i < int(std::size(rows)); ++i)
        t.SetText(QStringLiteral("IDS_%1").arg(i), Cells(rows[i][0], rows[i][1], rows[i][2]));
    return t;
}

FormTextTable PinRangeTexts()
{
    FormTextTable t(QStringLiteral("TfrmPinRange"));
    t.SetCaption(QStringLiteral("TfrmPinRange"),
                 Cells("Pin Range Editor", "Редактор діапазону виводів", "Редактор диапазона выводов"));
    t.SetCaption(QStringLiteral("lblFrom"), Cells("From", "Від", "От"));
    t.SetCaption(QStringLiteral("lblTo"), Cells("To", "До", "До"));
    OkCancel(t);
    t.SetText(QStringLiteral("IDS_0"),
              Cells("'From' value should be less than 'To' value!", "Значення 'Від' має бути менше за 'До'!",
                    "Значение 'От' должно быть меньше значения 'До'!"));
    return t;
}

FormTextTable DeviceConfigTexts()
{
    FormTextTable t(QStringLiteral("TfrmDeviceConfig"));
    t.SetCaption(QStringLiteral("TfrmDeviceConfig"),
                 Cells("Device Configuration", "Конфігурація пристроїв", "Конфигурация устройств"));
    OkCancel(t);
    auto caption = [&t](const char* name, const char* en, const char* uk, const char* ru) {
        t.SetCaption(QLatin1String(name), Cells(en, uk, ru));
    };
    caption("actNewDevice", "New Device...", "Новий пристрій...", "Новое устройство...");
    caption("actRemove", "Remove node(s)", "Видалити вузол(и)", "Удалить узел(ы)");
    caption("actEditPin", "Edit...", "Редагувати...", "Изменить...");
    caption("actNewPin", "New Pin", "Новий вивід", "Новый вывод");
    caption("actPinRange", "Reset pins by range", "Задати виводи діапазоном", "Задать выводы диапазоном");
    caption("actPow", "Add Power Source Input ", "Додати вхід джерела живлення ",
            "Добавить вход источника питания ");
    caption("actBat", "Add Battery Source Input", "Додати вхід батареї", "Добавить вход батареи");
    caption("actAddSMSFeature", "Enable SMS Feature", "Увімкнути SMS", "Включить SMS");
    caption("actAddScreenFeature", "Enable Screen Feature", "Увімкнути екран", "Включить экран");
    caption("actAddVoiceFeature", "Enable Voice Feature", "Увімкнути голос", "Включить голос");
    t.SetText(QStringLiteral("IDS_0"), Cells("Do you really want to remove selected object(s)?",
                                             "Ви дійсно бажаєте видалити вибрані об'єкти?",
                                             "Вы действительно хотите удалить выбранные объекты?"));
    t.SetText(QStringLiteral("IDS_1"),
              Cells("One or more objects wheren't deleted!", "Один або декілька об'єктів не було видалено!",
                    "Один или несколько объектов не были удалены!"));
    return t;
}

} // namespace

int PinListKind(pugi::xml_node node)
{
    // A pin stands for the list it lies in: a pin under digital_inputs gives 3, the features
    // element 6, anything else 0.
    if (Named(node, "pin"))
        node = node.parent();
    if (!node)
        return 0;
    for (int i = 0; i < int(std::size(KindRows)); ++i)
        if (Named(node, KindRows[i].list))
            return i + 1;
    return Named(node, "features") ? FeaturesKind : 0;
}

QString PinNameOfKind(int kind)
{
    // Kinds outside 1 to 5 (0 and the features kind 6) get an empty string.
    return kind >= 1 && kind <= 5 ? QLatin1String(KindRows[kind - 1].name) : QString();
}

QString PinCodeOfKind(int kind)
{
    return kind >= 1 && kind <= 5 ? QLatin1String(KindRows[kind - 1].code) : QString();
}

QString PinLabel(const IDevicePin& pin)
{
    const int number = pin.Get_Number();
    // A numbered pin reads "DI 3"; a source input, numbered -1, shows its name alone, such as
    // "BAT".
    return number > 0 ? pin.Get_Name() + QLatin1Char(' ') + QString::number(number) : pin.Get_Name();
}

TfrmDeviceEdit::TfrmDeviceEdit(QWidget* owner, QStringList takenNames)
    : QDialog(owner), takenNames_(std::move(takenNames))
{
    setObjectName(QStringLiteral("TfrmDeviceEdit"));
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addStretch(1);
    layout->addWidget(ButtonPanel(this, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    resize(269, 97);
    language_ = new FormLanguage(this, DeviceEditTexts(), Dispatcher());
}

QString TfrmDeviceEdit::DeviceName() const
{
    return edtName->text();
}

bool TfrmDeviceEdit::btnOkClick()
{
    if (DeviceName().isEmpty()) {
        language_->Show(PromptKind::Warning, language_->Text(QStringLiteral("IDS_0")));
        return false;
    }
    // Devices are chosen by name: two that read alike could not be told
    // apart.
    const QString name = DeviceName().trimmed();
    for (const QString& taken : takenNames_)
        if (taken.trimmed() == name) {
            language_->Show(PromptKind::Warning,
                            FormatText(language_->Text(QStringLiteral("NameTaken")), {Elided(DeviceName())}));
            return false;
        }
    accept();
    return true;
}

TfrmPinEditor::TfrmPinEditor(QWidget* owner, int kind, IDevicePin pin)
    : QDialog(owner), kind_(kind), pin_(pin)
{
    setObjectName(QStringLiteral("TfrmPinEditor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtNumber = new WholeNumberBox(this);
    edtNumber->setObjectName(QStringLiteral("edtNumber"));
    // The box takes 1 to MaxPinNumber, which is why a -1 has to be replaced before OK.
    edtNumber->setRange(1, MaxPinNumber);
    // A source input's -1 shows as it stands, to be replaced.
    edtNumber->ShowNumber(pin.Get_Number());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtNumber);
    layout->addWidget(edtNumber->Notice().LabelUnderBox());
    layout->addStretch(1);
    layout->addWidget(ButtonPanel(this, btnOk, btnCancel));
    // A click leaves the focus in the box, so OK sees what is typed there.
    btnOk->setFocusPolicy(Qt::TabFocus);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    RefusalNote::KeepOffWhileRefused(*btnOk, {&edtNumber->Notice()});
    resize(290, 100);
    language_ = new FormLanguage(this, PinEditorTexts(), Dispatcher());
    // The kind's caption and label, in the current language and after each
    // switch.
    auto kindTexts = [this] {
        // Kinds outside 1 to 5 keep the table's general caption and label.
        if (kind_ < 1 || kind_ > 5)
            return;
        setWindowTitle(language_->Text(QStringLiteral("IDS_%1").arg(2 * (kind_ - 1))));
        lblName->setText(language_->Text(QStringLiteral("IDS_%1").arg(2 * (kind_ - 1) + 1)));
    };
    kindTexts();
    connect(language_, &FormLanguage::applied, this, kindTexts);
}

bool TfrmPinEditor::btnOkClick()
{
    // When the box does not take what is typed, nothing is checked or written.
    if (!edtNumber->Take())
        return false;
    const int number = edtNumber->value();
    const pugi::xml_node self = pin_.Node();
    // Only the pins of the same list are compared, the edited pin itself excepted.
    for (pugi::xml_node other : self.parent().children("pin"))
        if (other != self && IDevicePin(other).Get_Number() == number) {
            language_->Show(PromptKind::Warning, language_->Text(QStringLiteral("IDS_10")));
            return false;
        }
    // Name and code are set again from the kind, so any pin accepted here, a source input too,
    // takes its list's name and code.
    pin_.Set_Name(PinNameOfKind(kind_));
    pin_.Set_Code(PinCodeOfKind(kind_));
    pin_.Set_Number(number);
    accept();
    return true;
}

TfrmPinRange::TfrmPinRange(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TfrmPinRange"));
    auto* form = new QFormLayout;
    lblFrom = new QLabel(this);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    lblTo = new QLabel(this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    edtFrom = new WholeNumberBox(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new WholeNumberBox(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    for (WholeNumberBox* edit : {edtFrom, edtTo}) {
        edit->setRange(1, MaxPinNumber);
        // The arrows step by 16 pins.
        edit->setSingleStep(16);
        edit->setValue(1);
    }
    form->addRow(lblFrom, edtFrom);
    form->addRow(nullptr, edtFrom->Notice().LabelUnderBox());
    form->addRow(lblTo, edtTo);
    form->addRow(nullptr, edtTo->Notice().LabelUnderBox());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ButtonPanel(this, btnOk, btnCancel));
    btnOk->setFocusPolicy(Qt::TabFocus);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    RefusalNote::KeepOffWhileRefused(*btnOk, {&edtFrom->Notice(), &edtTo->Notice()});
    resize(267, 118);
    language_ = new FormLanguage(this, PinRangeTexts(), Dispatcher());
}

int TfrmPinRange::FromValue() const
{
    return edtFrom->value();
}

int TfrmPinRange::ToValue() const
{
    return edtTo->value();
}

bool TfrmPinRange::btnOkClick()
{
    // Each box refuses what it cannot take, with its note.
    const bool from = edtFrom->Take();
    if (!edtTo->Take() || !from)
        return false;
    // From must be strictly below To: equal values are refused, so a range always holds at least
    // two pins.
    if (FromValue() >= ToValue()) {
        language_->Show(PromptKind::Warning, language_->Text(QStringLiteral("IDS_0")));
        return false;
    }
    accept();
    return true;
}

TfrmDeviceConfig::TfrmDeviceConfig(QWidget* owner, pugi::xml_document& document)
    : QDialog(owner), document_(document), devices_(DevicesOfDocument(document))
{
    setObjectName(QStringLiteral("TfrmDeviceConfig"));
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tree, 1);
    pnlButtons = ButtonPanel(this, btnOk, btnCancel);
    pnlButtons->setFixedHeight(29);
    layout->addWidget(pnlButtons);
    // Drops ButtonPanel's Cancel-to-reject link, so Cancel runs only btnCancelClick and reject is
    // not called twice.
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this, &TfrmDeviceConfig::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDeviceConfig::btnCancelClick);

    mnu = new QMenu(this);
    mnu->setObjectName(QStringLiteral("mnu"));
    // Each action calls its member through the pointer and joins the menu in the order added here.
    auto add = [this](const char* name, void (TfrmDeviceConfig::*slot)()) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        mnu->addAction(action);
        return action;
    };
    actNewDevice = add("actNewDevice", &TfrmDeviceConfig::actNewDeviceExecute);
    actRemove = add("actRemove", &TfrmDeviceConfig::actRemoveExecute);
    actBat = add("actBat", &TfrmDeviceConfig::actBatExecute);
    actPow = add("actPow", &TfrmDeviceConfig::actPowExecute);
    actNewPin = add("actNewPin", &TfrmDeviceConfig::actNewPinExecute);
    actEditPin = add("actEditPin", &TfrmDeviceConfig::actEditPinExecute);
    actPinRange = add("actPinRange", &TfrmDeviceConfig::actPinRangeExecute);
    actAddSMSFeature = add("actAddSMSFeature", &TfrmDeviceConfig::actAddSMSFeatureExecute);
    actAddVoiceFeature = add("actAddVoiceFeature", &TfrmDeviceConfig::actAddVoiceFeatureExecute);
    actAddScreenFeature = add("actAddScreenFeature", &TfrmDeviceConfig::actAddScreenFeatureExecute);
    // Visibility is worked out from the current row just before the menu appears.
    connect(mnu, &QMenu::aboutToShow, this, &TfrmDeviceConfig::mnuPopup);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnu->popup(tree->viewport()->mapToGlobal(at)); });
    // Selection changes go through KeepSiblings, so a selection never spans rows of different
    // parents.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TfrmDeviceConfig::KeepSiblings);
    // Pin rows are created on first expansion; see FillPins.
    connect(tree, &QTreeWidget::itemExpanded, this, &TfrmDeviceConfig::FillPins);

    resize(472, 245);
    language_ = new FormLanguage(this, DeviceConfigTexts(), Dispatcher());
    RebuildTree();
}

void TfrmDeviceConfig::btnOkClick()
{
    accept();
}

void TfrmDeviceConfig::btnCancelClick()
{
    reject();
}

pugi::xml_node TfrmDeviceConfig::NodeOf(const QTreeWidgetItem* item) const
{
    // A null item, or one not made by AddItem, gives a null node.
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<const TNodeItem*>(item)->node
                                                             : pugi::xml_node();
}

QTreeWidgetItem* TfrmDeviceConfig::ItemOf(pugi::xml_node node)
{
    if (!node)
        return nullptr;
    // Walks every row in order; on meeting the row of the node's parent it fills that list, so the
    // node's row is created just after it and the walk reaches it next.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const pugi::xml_node shown = NodeOf(*it);
        if (shown == node)
            return *it;
        // The iterator goes on into the rows this creates.
        if (shown == node.parent())
            FillPins(*it);
    }
    return nullptr;
}

QTreeWidgetItem* TfrmDeviceConfig::AddItem(QTreeWidgetItem* parent, pugi::xml_node node, const QString& text)
{
    auto* item = new TNodeItem(node);
    item->setText(0, text);
    // Without a parent the row is returned loose, for the caller to add in one batch.
    if (parent)
        parent->addChild(item);
    return item;
}

void TfrmDeviceConfig::AddPins(QTreeWidgetItem* parent, const IDevicePins& pins)
{
    // The row is titled by the element name; the expand mark is shown only when the list has pins,
    // though the pin rows come later.
    QTreeWidgetItem* list = AddItem(parent, pins.Node(), QString::fromUtf8(pins.Node().name()));
    if (pins.begin() != pins.end())
        list->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TfrmDeviceConfig::FillPins(QTreeWidgetItem* list)
{
    // Only a list still showing its mark is filled; switching the policy marks it filled, so a
    // second expansion or a TargetList call adds no rows twice.
    if (!list || list->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    list->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QList<QTreeWidgetItem*> rows;
    for (const IDevicePin pin : IDevicePins(NodeOf(list)))
        rows << AddItem(nullptr, pin.Node(), PinLabel(pin));
    list->addChildren(rows);
}

void TfrmDeviceConfig::RebuildTree()
{
    // Clearing would otherwise emit selection changes into KeepSiblings.
    const QSignalBlocker blocker(tree);
    tree->clear();
    // Each device is built apart from the tree and joins it whole: the view
    // then takes in one insertion per device instead of one per pin.
    QList<QTreeWidgetItem*> shown;
    for (const IDevice device : devices_)
        shown << DeviceItem(device);
    tree->addTopLevelItems(shown);
}

QTreeWidgetItem* TfrmDeviceConfig::DeviceItem(const IDevice& device)
{
    // A device row holds inputs (analog, then digital), outputs (relay, then digital), markers and
    // features; feature rows are made at once, not lazily.
    QTreeWidgetItem* item = AddItem(nullptr, device.Node(), device.Get_Name());
    const IInputs inputs = device.Get_Inputs();
    QTreeWidgetItem* inputsItem = AddItem(item, inputs.Node(), QStringLiteral("inputs"));
    AddPins(inputsItem, inputs.Get_Analog_inputs());
    AddPins(inputsItem, inputs.Get_Digital_inputs());
    const IOutputs outputs = device.Get_Outputs();
    QTreeWidgetItem* outputsItem = AddItem(item, outputs.Node(), QStringLiteral("outputs"));
    AddPins(outputsItem, outputs.Get_Relay_outputs());
    AddPins(outputsItem, outputs.Get_Digital_outputs());
    AddPins(item, device.Get_Markers());
    const IDeviceFeatures features = device.Get_Features();
    QTreeWidgetItem* featuresItem = AddItem(item, features.Node(), QStringLiteral("features"));
    for (const IDeviceFeature feature : features)
        AddItem(featuresItem, feature.Node(), feature.Get_Name());
    return item;
}

void TfrmDeviceConfig::KeepSiblings()
{
    QTreeWidgetItem* current = tree->currentItem();
    if (!current)
        return;
    // Deselecting here would otherwise call this method again through itemSelectionChanged.
    const QSignalBlocker blocker(tree);
    for (QTreeWidgetItem* item : tree->selectedItems())
        if (item->parent() != current->parent())
            item->setSelected(false);
}

void TfrmDeviceConfig::mnuPopup()
{
    // The menu follows the current row's element name: on an analog_inputs row whose pins already
    // include one with code BAT, Add Battery is hidden and Add Power still shown.
    const pugi::xml_node node = NodeOf(tree->currentItem());
    const QString name = node ? QString::fromUtf8(node.name()) : QString();
    const bool pin = name == u"pin";
    const bool analog = name == u"analog_inputs";
    const bool list = analog || name == u"digital_inputs" || name == u"digital_outputs" ||
                      name == u"relay_outputs" || name == u"markers";
    // Used only when the row is an analog input list, whose pin children are then searched.
    auto hasCode = [&node](const char* code) {
        for (pugi::xml_node child : node.children("pin"))
            if (IDevicePin(child).Get_Code() == QLatin1String(code))
                return true;
        return false;
    };
    actNewDevice->setVisible(true);
    actRemove->setVisible(pin || name == u"feature");
    actEditPin->setVisible(pin);
    actNewPin->setVisible(pin || list);
    actPinRange->setVisible(pin || list);
    actBat->setVisible(analog && !hasCode("BAT"));
    actPow->setVisible(analog && !hasCode("POW"));
    for (QAction* action : {actAddSMSFeature, actAddScreenFeature, actAddVoiceFeature})
        action->setVisible(name == u"features");
}

bool TfrmDeviceConfig::TargetList(pugi::xml_node& list, QTreeWidgetItem*& item)
{
    // Both outputs are set on every path, even when false is returned.
    item = tree->currentItem();
    list = NodeOf(item);
    if (!list)
        return false;
    // A pin row stands for the list that holds it.
    if (Named(list, "pin")) {
        list = list.parent();
        item = item->parent();
    }
    if (Named(list, "device") || Named(list, "inputs") || Named(list, "outputs") || !item)
        return false;
    // Fills the list first, so rows the caller adds come after the ones already there.
    FillPins(item);
    return true;
}

void TfrmDeviceConfig::actNewDeviceExecute()
{
    // The existing names go to the editor, which refuses a duplicate.
    QStringList names;
    for (const IDevice device : devices_)
        names << device.Get_Name();
    TfrmDeviceEdit edit(this, names);
    if (!Prompter().RunForm(edit))
        return;
    const int id = devices_.NewDeviceId();
    const IDevice device = devices_.Add();
    device.Set_Id(id);
    device.Set_Name(edit.DeviceName());
    // Joins the tree at its end; what is open stays open.
    QTreeWidgetItem* item = DeviceItem(device);
    tree->addTopLevelItem(item);
    tree->setCurrentItem(item);
}

void TfrmDeviceConfig::actEditPinExecute()
{
    QTreeWidgetItem* item = tree->currentItem();
    const pugi::xml_node node = NodeOf(item);
    if (!Named(node, "pin"))
        return;
    const IDevicePin pin(node);
    TfrmPinEditor editor(this, PinListKind(node), pin);
    // The editor writes to the pin only on OK; the label is redrawn in either case.
    Prompter().RunForm(editor);
    item->setText(0, PinLabel(pin));
}

void TfrmDeviceConfig::actNewPinExecute()
{
    pugi::xml_node list;
    QTreeWidgetItem* listItem = nullptr;
    if (!TargetList(list, listItem))
        return;
    const IDevicePins pins(list);
    // The pin joins the document before it is edited, with number 1 as a starting value; on Cancel
    // the last pin, the one just added, is deleted and no row is made.
    const IDevicePin pin = pins.Add();
    pin.Set_Number(1);
    TfrmPinEditor editor(this, PinListKind(list), pin);
    if (!Prompter().RunForm(editor)) {
        pins.Delete(pins.Count() - 1);
        return;
    }
    AddItem(listItem, pin.Node(), PinLabel(pin));
}

void TfrmDeviceConfig::actPinRangeExecute()
{
    pugi::xml_node list;
    QTreeWidgetItem* listItem = nullptr;
    if (!TargetList(list, listItem))
        return;
    TfrmPinRange range(this);
    if (!Prompter().RunForm(range))
        return;
    const IDevicePins pins(list);
    // Every pin of the list goes, source inputs too, and its rows with it; From 1 To 16 then gives
    // 16 pins numbered 1 to 16.
    pins.Clear();
    qDeleteAll(listItem->takeChildren());
    const int kind = PinListKind(list);
    for (int number = range.FromValue(); number <= range.ToValue(); ++number) {
        const IDevicePin pin = pins.Add();
        pin.Set_Name(PinNameOfKind(kind));
        pin.Set_Code(PinCodeOfKind(kind));
        pin.Set_Number(number);
        AddItem(listItem, pin.Node(), PinLabel(pin));
    }
}

void TfrmDeviceConfig::AddSource(const char* code)
{
    pugi::xml_node list;
    QTreeWidgetItem* listItem = nullptr;
    if (!TargetList(list, listItem))
        return;
    // A source input goes first in its list, numbered -1, so its label is its code alone.
    const IDevicePin pin = IDevicePins(list).Insert(0);
    pin.Set_Number(-1);
    pin.Set_Name(QLatin1String(code));
    pin.Set_Code(QLatin1String(code));
    AddItem(listItem, pin.Node(), PinLabel(pin));
}

void TfrmDeviceConfig::actPowExecute()
{
    AddSource("POW");
}

void TfrmDeviceConfig::actBatExecute()
{
    AddSource("BAT");
}

void TfrmDeviceConfig::AddFeature(const QString& name)
{
    QTreeWidgetItem* item = tree->currentItem();
    const pugi::xml_node node = NodeOf(item);
    if (!Named(node, "features"))
        return;
    const IDeviceFeatures features(node);
    // A feature already present is not added a second time.
    for (const IDeviceFeature feature : features)
        if (feature.Get_Name() == name)
            return;
    const IDeviceFeature feature = features.Insert(0);
    feature.Set_Name(name);
    AddItem(item, feature.Node(), name);
}

void TfrmDeviceConfig::actAddSMSFeatureExecute()
{
    AddFeature(QLatin1String(FeatureSMS));
}

void TfrmDeviceConfig::actAddScreenFeatureExecute()
{
    AddFeature(QLatin1String(FeatureLCDDisplay));
}

void TfrmDeviceConfig::actAddVoiceFeatureExecute()
{
    AddFeature(QLatin1String(FeatureVoice));
}

void TfrmDeviceConfig::actRemoveExecute()
{
    // Nothing is removed unless the user answers Yes, the default button.
    if (language_->Ask(PromptKind::Confirmation, language_->Text(QStringLiteral("IDS_0")),
                       {PromptButton::Yes, PromptButton::No}, PromptButton::Yes) != PromptButton::Yes)
        return;
    bool refused = false;
    QList<QTreeWidgetItem*> removed;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        const pugi::xml_node node = NodeOf(item);
        // Only devices, pins and features are removed; any other selected row is kept and reported
        // afterwards with IDS_1.
        if (Named(node, "device") || Named(node, "pin") || Named(node, "feature")) {
            node.parent().remove_child(node);
            removed << item;
        } else {
            refused = true;
        }
    }
    // Only the rows of what was removed go; the rest of the tree stays as
    // it was opened. The selection holds siblings only, so no row removed
    // lies inside another.
    qDeleteAll(removed);
    if (refused)
        language_->Show(PromptKind::Warning, language_->Text(QStringLiteral("IDS_1")));
}
