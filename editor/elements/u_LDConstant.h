#pragma once

#include "u_LDKindBase.h"

#include <memory>

class TLDProperties;
class TPropList;
class TStrProp;

// One point of a two-point scaling: the two text properties <name>_X and
// <name>_Y of the element's property list, both "0" at first. The texts are
// read as numbers only when the scaling is computed.
class TFloatPoint
{
  public:
    TFloatPoint(TPropList& properties, const QString& name);
    TFloatPoint(const TFloatPoint&) = delete;
    TFloatPoint& operator=(const TFloatPoint&) = delete;

    const QString& Name() const { return name_; }
    QString GetX() const;
    void SetX(const QString& x);
    QString GetY() const;
    void SetY(const QString& y);

  private:
    QString name_;
    TStrProp* x_;
    TStrProp* y_;
};

// The two-point linear scaling of a constant: FirstPoint and SecondPoint
// give, as X, the ends of a raw input range and, as Y, the engineering values
// at those ends; Scale answers the raw value at which the line through both
// reaches ValueToScale. Its five texts live in the constant's property list
// ("ValueToScale", "FirstPoint_X", "FirstPoint_Y", "SecondPoint_X",
// "SecondPoint_Y").
class TScaleData
{
  public:
    explicit TScaleData(TPropList& properties);
    TScaleData(const TScaleData&) = delete;
    TScaleData& operator=(const TScaleData&) = delete;

    TFloatPoint& GetFirstPoint() { return first_; }
    const TFloatPoint& GetFirstPoint() const { return first_; }
    TFloatPoint& GetSecondPoint() { return second_; }
    const TFloatPoint& GetSecondPoint() const { return second_; }
    QString GetValueToScale() const;
    void SetValueToScale(const QString& value);

    // Computed in single precision. Equal X values or equal Y values give 0
    // (the line is no line), without reading the value to scale. A text read
    // that is not a decimal number within the float range raises
    // ConversionError naming it.
    float Scale() const;
    // The same line through (x1, y1) and (x2, y2) for numbers at hand (the
    // scaling dialog's edits): 0 for equal X or equal Y values.
    static float ScaleLine(float x1, float y1, float x2, float y2, float value);

    // Options "value_scale", "first_x", "first_y", "second_x", "second_y";
    // an absent option reads as the empty text.
    void Load(const TLDProperties& options);
    void Save(TLDProperties& options) const;

  private:
    TStrProp* valueToScale_;
    TFloatPoint first_;
    TFloatPoint second_;
};

// Puts a fixed number on its rung, integer or float (ConstantType), from the
// decimal text Value; carries a two-point scaling the option frame computes
// Value with.
class TLDConstant : public TLDKind<TLDInput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDConstant"); }

    // The values the option frame holds, typed or scaled.
    static constexpr double MinValue = 0.0;
    static constexpr double MaxValue = 21474836.47;

    QString GetConstantType() const;
    // Also gives the first output pin the matching value type: boolean,
    // integer or float, unset for any other text.
    void SetConstantType(const QString& type);
    // The value type (TLDPin) the output pin takes for a type text.
    static int PinValueTypeOf(const QString& type);
    // The index of the output pin that carries the value; -1 when there is
    // none.
    int ValuePin() const;
    QString GetValue() const;
    void SetValue(const QString& value);
    // The number the program gets for a value under the constant's type:
    // truncated toward zero for "integer" (2.75 gives 2), the nearest
    // single-precision float for any other type (0.1 gives 0.100000001490116);
    // a value beyond the float range as it stands.
    double CarriedValue(double value) const;
    TScaleData& GetScaleData() { return *scale_; }
    const TScaleData& GetScaleData() const { return *scale_; }

    // " " and the value: truncated toward zero for "integer", read at double
    // precision (" 16777217", " 3" for 3.7); for any other type the
    // single-precision value with two to six decimals (" 0.10",
    // " 1234567.875"). A value that is not a decimal number from MinValue to
    // MaxValue, or a file's empty or absent value, raises TGenerationError
    // naming the element and the value.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Options "type" (absent or empty: "integer"), "value" (absent or empty:
    // "0", refused at conversion) and the scaling's options.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDConstant() = default;
    // A copy takes the type and value; its scaling starts at "0".
    TLDConstant(const TLDConstant& prototype) : TLDKind(prototype) {}

    const char* CaptionKey() const override { return "IDS_33"; }
    QString NameStem() const override { return QStringLiteral("C"); }

    void CreateProperties() override;
    void CopyControlFrom(const TFlexControl& source) override;
    // A changed type reaches the output pin however it was changed (the
    // frame, undo).
    void PropChanged(TFlexProp& prop) override;

  private:
    void ApplyPinType();

    TStrProp* constantType_ = nullptr;
    TStrProp* value_ = nullptr;
    std::unique_ptr<TScaleData> scale_;
};
