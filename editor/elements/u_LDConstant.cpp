/*
 * Backs the constant element: a type text and a decimal value text, plus five scaling texts
 * grouped by TScaleData and TFloatPoint. All of them are string properties in the element's list
 * and are read as numbers only when used. CreateProperties must run before any accessor, since
 * every accessor goes through the pointers it sets. Setting the type, whether by SetConstantType
 * or by a property change, pushes the matching value type onto the output pin.
 */
#include "u_LDConstant.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_LDKinds.h"

#include <cmath>
#include <limits>

namespace {

// Compared exactly: "Integer" or "int" is another type. It gets the float path in code generation
// and an unset pin type.
const QString kInteger = QStringLiteral("integer");

// A scaling text as a float; anything else raises ConversionError.
float ReadPoint(const QString& text)
{
    // A nullopt from ParseSingle becomes an exception, so Scale stops at the first unreadable
    // text.
    const std::optional<float> value = ParseSingle(text);
    if (!value)
        throw ConversionError(NotANumberMessage(text, NumberKind::Decimal));
    return *value;
}

} // namespace

// Each point adds its two properties to the list when it is constructed and keeps only pointers
// into that list.
TFloatPoint::TFloatPoint(TPropList& properties, const QString& name)
    : name_(name), x_(&properties.Create<TStrProp>(name + QStringLiteral("_X"), QStringLiteral("0"))),
      y_(&properties.Create<TStrProp>(name + QStringLiteral("_Y"), QStringLiteral("0")))
{
}

QString TFloatPoint::GetX() const
{
    return x_->Value();
}

void TFloatPoint::SetX(const QString& x)
{
    x_->SetValue(x);
}

QString TFloatPoint::GetY() const
{
    return y_->Value();
}

void TFloatPoint::SetY(const QString& y)
{
    y_->SetValue(y);
}

// Members are initialised in declaration order, so the properties are created as ValueToScale,
// FirstPoint_X, FirstPoint_Y, SecondPoint_X, SecondPoint_Y.
TScaleData::TScaleData(TPropList& properties)
    : valueToScale_(&properties.Create<TStrProp>(QStringLiteral("ValueToScale"), QStringLiteral("0"))),
      first_(properties, QStringLiteral("FirstPoint")), second_(properties, QStringLiteral("SecondPoint"))
{
}

QString TScaleData::GetValueToScale() const
{
    return valueToScale_->Value();
}

void TScaleData::SetValueToScale(const QString& value)
{
    valueToScale_->SetValue(value);
}

float TScaleData::Scale() const
{
    // All four point texts are read before the zero check. An unreadable point therefore raises
    // ConversionError even when the line would be flat.
    const float x1 = ReadPoint(first_.GetX());
    const float y1 = ReadPoint(first_.GetY());
    const float x2 = ReadPoint(second_.GetX());
    const float y2 = ReadPoint(second_.GetY());
    // No line: the value to scale is not read.
    if (x2 - x1 == 0.0f || y2 - y1 == 0.0f)
        return 0.0f;
    return ScaleLine(x1, y1, x2, y2, ReadPoint(GetValueToScale()));
}

// Solves y = (dy/dx)·x + b for x. Example: (4, 0) and (20, 100) give dx 16, dy 100 and b = 0 −
// 4·100/16 = −25; a value of 50 then gives (50 + 25)·16/100 = 12.
float TScaleData::ScaleLine(float x1, float y1, float x2, float y2, float value)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (dx == 0.0f || dy == 0.0f)
        return 0.0f;
    const float b = y1 - x1 * dy / dx;
    return (value - b) * dx / dy;
}

void TScaleData::Load(const TLDProperties& options)
{
    SetValueToScale(options.GetValue(QStringLiteral("value_scale")));
    first_.SetX(options.GetValue(QStringLiteral("first_x")));
    first_.SetY(options.GetValue(QStringLiteral("first_y")));
    second_.SetX(options.GetValue(QStringLiteral("second_x")));
    second_.SetY(options.GetValue(QStringLiteral("second_y")));
}

void TScaleData::Save(TLDProperties& options) const
{
    options.Add(QStringLiteral("value_scale"), GetValueToScale());
    options.Add(QStringLiteral("first_x"), first_.GetX());
    options.Add(QStringLiteral("first_y"), first_.GetY());
    options.Add(QStringLiteral("second_x"), second_.GetX());
    options.Add(QStringLiteral("second_y"), second_.GetY());
}

void TLDConstant::CreateProperties()
{
    TLDKind::CreateProperties();
    constantType_ = &Props().Create<TStrProp>(QStringLiteral("ConstantType"), kInteger);
    value_ = &Props().Create<TStrProp>(QStringLiteral("Value"), QStringLiteral("0"));
    // Built after the type and value properties; it shares their list and holds pointers into it.
    scale_ = std::make_unique<TScaleData>(Props());
}

void TLDConstant::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    // A source of any other class leaves only the base's state copied. SetConstantType also
    // retypes this element's output pin.
    if (const auto* constant = dynamic_cast<const TLDConstant*>(&source)) {
        SetConstantType(constant->GetConstantType());
        SetValue(constant->GetValue());
    }
}

void TLDConstant::PropChanged(TFlexProp& prop)
{
    TLDKind::PropChanged(prop);
    // SetConstantType calls ApplyPinType itself as well, so a set through it may assign the same
    // pin type twice. Changes to other properties leave the pin alone.
    if (&prop == constantType_)
        ApplyPinType();
}

QString TLDConstant::GetConstantType() const
{
    return constantType_->Value();
}

void TLDConstant::SetConstantType(const QString& type)
{
    constantType_->SetValue(type);
    ApplyPinType();
}

// Case-sensitive: "Float" gives ValueUnset.
int TLDConstant::PinValueTypeOf(const QString& type)
{
    if (type == QLatin1String("boolean"))
        return TLDPin::Boolean;
    if (type == kInteger)
        return TLDPin::Integer;
    if (type == QLatin1String("float"))
        return TLDPin::Float;
    return TLDPin::ValueUnset;
}

// The first output pin in pin order. For example, pins (input, output) give 1.
int TLDConstant::ValuePin() const
{
    for (int i = 0; i < Pins().Count(); ++i)
        if (Pins()[i].direction == TLDPin::Output)
            return i;
    return -1;
}

// With no output pin (ValuePin gives -1), nothing is set.
void TLDConstant::ApplyPinType()
{
    if (const int pin = ValuePin(); pin >= 0)
        SetPinValueType(pin, PinValueTypeOf(GetConstantType()));
}

QString TLDConstant::GetValue() const
{
    return value_->Value();
}

void TLDConstant::SetValue(const QString& value)
{
    value_->SetValue(value);
}

double TLDConstant::CarriedValue(double value) const
{
    // Only the exact text "integer" truncates; for example, −2.75 gives −2.
    if (GetConstantType() == kInteger)
        return std::trunc(value);
    // Beyond the float range there is no such float: the conversion refuses
    // the value.
    if (!(std::abs(value) <= double(std::numeric_limits<float>::max())))
        return value;
    // The cast rounds to the nearest float, so 16777217 becomes 16777216.
    return static_cast<float>(value);
}

QString TLDConstant::GenerateCode(TCommandList&, TDeviceModel&)
{
    // A fault noted at load, for an empty or absent value, stops generation here before the text
    // is parsed.
    CheckOptionFault(*value_);
    // Parsed once as a double, which serves both the range check and the integer path. Text that
    // does not parse raises the error below, with the text elided.
    const std::optional<double> value = ParseDecimal(GetValue());
    if (!value)
        throw TGenerationError(
            FormatText(KindText("IDS_220"), {QStringLiteral("value"), Elided(GetValue()), MessageName()}),
            this);
    // The frame holds typed and scaled values alike within its range, so no
    // other value (a negative one, one beyond it) reaches the program.
    CheckOptionRange(*value, MinValue, MaxValue, QStringLiteral("value"), *this);
    // The top of the range, 21474836.47, gives " 21474836", which fits int32_t, so the cast cannot
    // overflow once the range check has passed.
    if (GetConstantType() == kInteger) {
        // Read at double precision: a float would turn 16777217 into
        // 16777216.
        return QLatin1Char(' ') + QString::number(static_cast<int32_t>(CarriedValue(*value)));
    }
    // Within the range the text always reads as a float.
    return QLatin1Char(' ') + FormatSingle(ParseSingle(GetValue()).value_or(0.0f));
}

void TLDConstant::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    // SetConstantType also retypes the output pin. An empty type first sets it to unset, and the
    // next line sets it to integer.
    SetConstantType(Options().GetValue(QStringLiteral("type")));
    if (GetConstantType().isEmpty())
        SetConstantType(kInteger);
    // The raw option is kept so that the fault test below sees the empty text, not the "0" that
    // replaces it.
    const QString value = Options().GetValue(QStringLiteral("value"));
    SetValue(value.isEmpty() ? QStringLiteral("0") : value);
    // The frame always writes a value: a file without one is refused at
    // conversion rather than taken for 0.
    if (value.isEmpty())
        NoteOptionFault(*value_, QStringLiteral("value"), value, [](const TLDElement& constant) {
            return FormatText(KindText("IDS_220"),
                              {QStringLiteral("value"), QString(), constant.MessageName()});
        });
    // Read after type and value. Absent scaling options leave empty texts rather than the "0" the
    // points start with.
    scale_->Load(Options());
}

// All of this element's options are added to Options() before the base save runs with the element.
void TLDConstant::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("type"), GetConstantType());
    Options().Add(QStringLiteral("value"), OptionText(*value_, GetValue()));
    scale_->Save(Options());
    TLDKind::SaveToScheme(element);
}
