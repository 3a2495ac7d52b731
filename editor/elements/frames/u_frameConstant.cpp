#include "u_frameConstant.h"

#include "CurrencyEdit.h"
#include "FormLanguage.h"
#include "FormTextTable.h"
#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDConstant.h"
#include "u_frmScaling.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

const QString ItemsKey = QStringLiteral("cbxType.Items");
const QString ScalingHintKey = QStringLiteral("btnScaling.ShortLongHint");
const QString WiredTypeKey = QStringLiteral("WiredTypeRefused");

TframeConstant::ScalingDialogRunner& Runner()
{
    static TframeConstant::ScalingDialogRunner runner;
    return runner;
}

bool RunScalingDialog(QWidget* parent, TScaleData& data)
{
    if (Runner())
        return Runner()(parent, data);
    TfrmScaling dialog(parent, data);
    return dialog.exec() == QDialog::Accepted;
}

FormTextTable ConstantTable()
{
    FormTextTable table(QStringLiteral("TframeConstant"));
    TframeNameEditor::AddNameRows(table);
    table.SetCaption(QStringLiteral("lblType"),
                     {QStringLiteral("Type"), QStringLiteral("Тип"), QString(), QStringLiteral("Тип")});
    table.SetCaption(QStringLiteral("lblValue"), {QStringLiteral("Value"), QStringLiteral("Значення"),
                                                  QString(), QStringLiteral("Значение")});
    table.SetText(ItemsKey, {QStringLiteral("integer\nfloat"), QStringLiteral("ціле\nдійсне"), QString(),
                             QStringLiteral("целое\nвещественное")});
    table.SetText(ScalingHintKey,
                  {QStringLiteral("Calculate|Show calculator window for  getting scaled value")});
    table.SetText(
        WiredTypeKey,
        {QStringLiteral(
             "The type cannot be changed: the constant is wired to %s, which cannot take a value of "
             "that type. Remove the wire first."),
         QStringLiteral("Тип не можна змінити: константу з'єднано з %s, який не приймає значення цього типу. "
                        "Спершу видаліть з'єднання."),
         QStringLiteral(
             "Nie można zmienić typu: stała jest połączona z %s, który nie przyjmuje wartości tego "
             "typu. Najpierw usuń połączenie."),
         QStringLiteral("Тип нельзя изменить: константа соединена с %s, который не принимает значение этого "
                        "типа. Сначала удалите соединение.")});
    return table;
}

// A small calculator: the picture of the scaling button.
QIcon CalculatorIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(224, 224, 224));
    painter.drawRect(2, 0, 11, 15);
    painter.setBrush(QColor(200, 230, 200));
    painter.drawRect(4, 2, 7, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(4 + column * 3, 7 + row * 3, 2, 2);
    return QIcon(pixmap);
}

// A property-change group about the element for as long as it lives.
class GroupGuard
{
  public:
    GroupGuard(TFlexDiagram* diagram, const TFlexControl& element) : diagram_(diagram)
    {
        if (diagram_)
            diagram_->History().BeginGroup(THistoryKind::PropGroup, &element);
    }
    ~GroupGuard()
    {
        if (diagram_)
            diagram_->History().EndGroup();
    }
    GroupGuard(const GroupGuard&) = delete;
    GroupGuard& operator=(const GroupGuard&) = delete;

  private:
    QPointer<TFlexDiagram> diagram_;
};

// The control at the far end of the first wire on the constant that the
// canvas's connection rule refuses once the constant's output pin carries
// the given type; none when every wire allows it.
const TFlexControl* WireRefusingType(TLDConstant& constant, const TFlexDiagram* diagram, const QString& type)
{
    const int pin = constant.ValuePin();
    if (!diagram || pin < 0)
        return nullptr;
    // The rule reads the pin's value type: it holds the new type only while
    // the wires are tried.
    struct Restore
    {
        TLDConstant& constant;
        int pin;
        int valueType;
        ~Restore() { constant.SetPinValueType(pin, valueType); }
    } restore{constant, pin, constant.GetPinValueType(pin)};
    constant.SetPinValueType(pin, TLDConstant::PinValueTypeOf(type));
    for (const TLDConnector* wire : CollectConnectors(*diagram)) {
        if (!ConnectorEndOn(*wire, &constant) || IsConnectionAllowed(*wire))
            continue;
        const TFlexControl* a = wire->getLinkAProp().Control();
        return a == &constant ? wire->getLinkBProp().Control() : a;
    }
    return nullptr;
}

} // namespace

void TframeConstant::SetScalingDialogRunner(ScalingDialogRunner runner)
{
    Runner() = std::move(runner);
}

TframeConstant::TframeConstant(QWidget* owner, TLDConstant& constant, pugi::xml_node device)
    : TframeNameEditor(owner, constant, device), constant_(constant)
{
    resize(DesignedWidth, TframeNameEditor::DesignedHeight);
    lblType = AddLabel("lblType", QStringLiteral("Type"), QRect(8, 8, 28, 17), Qt::AlignLeft);
    cbxType = AddControl<QComboBox>("cbxType", QRect(42, 6, 111, 21));
    lblValue = AddLabel("lblValue", QStringLiteral("Value"), QRect(159, 8, 55, 17));
    edtValue = AddControl<CurrencyEdit>("edtValue", QRect(223, 5, 89, 21));
    edtValue->SetDecimals(6);
    edtValue->SetDisplayDecimals(2, 6);
    edtValue->SetLimits(MinValue, MaxValue);
    btnScaling = AddControl<QToolButton>("btnScaling", QRect(312, 3, 25, 25));
    btnScaling->setAutoRaise(true);
    btnScaling->setIcon(CalculatorIcon());
    lblName->setGeometry(352, 8, 63, 17);
    edtName->setGeometry(421, 6, 121, 21);

    SetTextTable(ConstantTable());
    connect(Language(), &FormLanguage::applied, this, [this] { FillTypes(); });
    FillTypes();
    if (cbxType->count() == 2)
        typeNames_ = {QStringLiteral("integer"), QStringLiteral("float")};
    else
        ReportError(QStringLiteral("Wrong items count in combobox for Constant!"));

    {
        const QSignalBlocker blocker(cbxType);
        const int index = typeNames_.indexOf(constant.GetConstantType());
        if (typeNames_.isEmpty())
            cbxType->setCurrentIndex(-1);
        else if (index >= 0)
            cbxType->setCurrentIndex(index);
    }
    edtValue->setValue(ParseDecimal(constant.GetValue()).value_or(0.0));

    // activated: only a user's choice writes.
    connect(cbxType, &QComboBox::activated, this, &TframeConstant::cbxTypeChange);
    connect(edtValue, &CurrencyEdit::exited, this, &TframeConstant::edtValueExit);
    connect(btnScaling, &QToolButton::clicked, this, &TframeConstant::btnScalingClick);
}

void TframeConstant::FillTypes()
{
    const QSignalBlocker blocker(cbxType);
    const int index = cbxType->currentIndex();
    cbxType->clear();
    cbxType->addItems(Language()->Text(ItemsKey).split(u'\n'));
    cbxType->setCurrentIndex(index < cbxType->count() ? std::max(index, 0) : -1);
    const QString hint = Language()->Text(ScalingHintKey);
    btnScaling->setToolTip(hint.section(u'|', 0, 0));
    btnScaling->setStatusTip(hint.section(u'|', 1));
}

void TframeConstant::cbxTypeChange(int index)
{
    Guarded([this, index] {
        if (index < 0 || index >= typeNames_.size())
            return;
        // A wire drawn for the present type may forbid the other one; the
        // type then stays and the box says which wire holds it.
        if (const TFlexControl* other =
                WireRefusingType(constant_, DiagramOf(constant_), typeNames_[index])) {
            {
                const QSignalBlocker blocker(cbxType);
                cbxType->setCurrentIndex(typeNames_.indexOf(constant_.GetConstantType()));
            }
            const auto* element = dynamic_cast<const TLDElement*>(other);
            const QString name = element ? element->GetName() : other->NameProp().Value();
            const ModalChild modal(*this);
            Language()->Show(PromptKind::Warning, FormatText(Language()->Text(WiredTypeKey), {Elided(name)}));
            return;
        }
        constant_.SetConstantType(typeNames_[index]);
        // The value is taken again as the new type carries it.
        edtValueExit();
    });
}

void TframeConstant::edtValueExit()
{
    Guarded([this] { TakeValue(edtValue->value()); });
}

void TframeConstant::TakeValue(double value)
{
    // The constant holds, and the edit shows, the number the program gets:
    // a float constant in single precision (21474836.47 becomes 21474836),
    // an integer one truncated toward zero (2.75 becomes 2). A text that
    // already gives that number and shows as it does ("0.1" for the single
    // nearest to it, "2.00" for 2) stays as it is: leaving the frame
    // untouched makes no undo step.
    const double stored = constant_.CarriedValue(value);
    edtValue->ShowStoredValue(stored);
    const std::optional<double> held = ParseDecimal(constant_.GetValue());
    if (!held || constant_.CarriedValue(*held) != stored ||
        edtValue->DisplayText(*held) != edtValue->DisplayText(stored))
        constant_.SetValue(FormatGeneral(stored));
}

void TframeConstant::btnScalingClick()
{
    Guarded([this] {
        const QPointer<TframeConstant> self(this);
        // The scaling texts and the value it computes are one undo step.
        const GroupGuard group(DiagramOf(constant_), constant_);
        bool accepted = false;
        {
            const ModalChild modal(*this);
            accepted = RunScalingDialog(this, constant_.GetScaleData());
        }
        if (!self || !accepted)
            return;
        const double scaled = constant_.GetScaleData().Scale();
        // The scaled value takes the place of a text the box refused. One
        // range rule for typed and scaled values; a clamped value is
        // written and shown clamped.
        edtValue->DropRefusedText();
        TakeValue(edtValue->Clamped(scaled));
    });
}
