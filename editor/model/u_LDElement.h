#pragma once

#include "u_FlexSchemeControl.h"
#include "u_IOInterface.h"
#include "u_LDPins.h"
#include "u_LDProperties.h"
#include "u_SVGPrimitives.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class IDevice;
class TCommandList;
class TDeviceModel;
class TFlexDocument;

// The base of every ladder element: a scheme control whose look, link points,
// clickable area, options and Forth template come from its element symbol,
// read from a symbol file or from the element's entry in a diagram file.
//
// Symbol units are the coordinates of the drawing, pins and inner rectangle;
// the box runs from (0, 0) to (SymbolWidth, SymbolHeight). The control's own
// size is in document units, normally symbol size x 1000.
class TLDElement : public TFlexSchemeControl, public TIOInterface
{
  public:
    enum Kind { KindInput = 0, KindOutput = 1, KindFunctional = 2 };

    // Symbol size used for a missing, zero or negative width or height.
    static constexpr int32_t DefaultSymbolSize = 100;

    QString ClassName() const override { return QStringLiteral("TLDElement"); }

    // Painting into the control's client rectangle: the symbol scaled into it,
    // then a marker per link point by its pin's value type.
    void Paint(DrawSurface& canvas, const QRect& rect) override;
    using TIOInterface::Paint;
    // The same without the element's name: the picture of the kind itself,
    // as the palette shows it. The name comes back at the next Paint.
    void PaintWithoutName(DrawSurface& canvas, const QRect& rect);
    int GetDefaultLinkPointCount() const override { return pins_.Count(); }
    // Pin i scaled from symbol units to the control's size, relative to its
    // top-left corner and held within the control's box; (0, 0) for an index
    // out of range or before a symbol.
    QPoint GetDefaultLinkPoint(int index) const override;
    // Only the inner rectangle counts, at 1000 document units per symbol
    // unit, both ends inclusive.
    bool IsPointInside(int x, int y) const override;

    virtual void SetColor(TColor color) { Pen().SetColor(color); }
    virtual TColor GetColor() const { return Pen().Value().color; }

    // The largest control width or height a symbol can give.
    static constexpr int32_t MaxControlSize = 1 << 30;

    // Reads the symbol. A "width", "height", "realwidth" or "realheight" that
    // is not an integer raises ConversionError and stops reading there, and
    // so does a control size ("realwidth", "realheight", else the symbol size
    // x 1000) that is not between 1 and MaxControlSize; a width or height of
    // 0 or less is logged and read as 100.
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node element) override;
    // Placement ("id", "left", "top"), the symbol, then the name from the
    // first text primitive.
    void LoadFromScheme(pugi::xml_node element) override;
    // The options of the entry last read that the kind could not read, each
    // as its name and its text ("" for one that is missing). A diagram file
    // keeps such an element as its kind reads it (a contact without a pin
    // number is refused at conversion); a paste refuses it.
    struct TUnreadOption
    {
        QString option;
        QString text;
    };
    const std::vector<TUnreadOption>& UnreadOptions() const { return unreadOptions_; }
    // Why the conversion refuses an option as the diagram file gave it (a
    // text the kind's window could not have stored, and not set since),
    // naming the element, the option and the text; empty when none is.
    virtual QString OptionRefusal() const { return QString(); }
    void SaveToScheme(pugi::xml_node element) override;

    // The frame registered for the element's class name (RegisterOptionsFrame);
    // none when the class has no frame row.
    TframeOptions* CreateOptionsFrame(pugi::xml_node device) override;

    virtual int GetKind() const = 0;
    virtual QString GenerateCode(TCommandList& commands, TDeviceModel& model) = 0;

    // Called when the element is deleted from a diagram, with that diagram
    // and its device variable model (none when it has no model). Returns what
    // puts back the bookkeeping it undid, for undo; an empty function when
    // there is nothing to put back. A kind that needs the other elements
    // collects them itself, only when it has bookkeeping to undo: deleting
    // many elements must not walk the diagram once for each of them.
    virtual std::function<void(TDeviceModel&)> BeforeRemoval(const TFlexDocument& diagram,
                                                             TDeviceModel* model);

    virtual QString GetName() const { return elementName_->Value(); }
    // The element as messages name it: its name, elided; an element without
    // a name by its kind and its cell (row and column counted from 1 on the
    // owner's grid), so the user can find it.
    QString MessageName() const;
    virtual void SetName(const QString& name);
    virtual bool NeedsUniqueName() const { return false; }
    // Stem (GetName) followed by the smallest number from n on that no other
    // element of the canvas (the given one, else the owner) carries.
    void MakeUniqueName(int n, const TFlexDocument* canvas = nullptr);

    // Sets the log here and on the primitives, pins and options.
    virtual void SetLog(TLog* log);
    TLog* GetLog() const { return log_; }
    virtual void WriteLog(const std::string& text);
    virtual void Prepare() {}
    virtual bool InputsBeforeCode() const { return true; }
    virtual bool IsSupportedBy(const IDevice& device) const;
    virtual void UpdateHint() {}
    virtual void UpdateCaption() {}

    // False for a null device; else whether its feature list holds exactly
    // this name, case included.
    static bool DeviceHasFeature(const IDevice& device, const QString& feature);

    // Pin queries; an index out of range raises KolvaneError with "IDS_17".
    int GetPinType(int index) const;
    int GetPinValueType(int index) const;
    void SetPinValueType(int index, int valueType);

    const QString& ClassId() const { return classId_; }
    const std::vector<int32_t>& UnsupportedDevices() const { return unsupported_; }
    TSVGPrimitives& Primitives() { return primitives_; }
    const TSVGPrimitives& Primitives() const { return primitives_; }
    TLDPins& Pins() { return pins_; }
    const TLDPins& Pins() const { return pins_; }
    TLDProperties& Options() { return options_; }
    const TLDProperties& Options() const { return options_; }
    const QString& CodeTemplate() const { return codeTemplate_; }
    const TSymbolRect& InnerRect() const { return inner_; }
    int32_t SymbolWidth() const { return symbolWidth_; }
    int32_t SymbolHeight() const { return symbolHeight_; }
    TStrProp& ElementNameProp() const { return *elementName_; }

  protected:
    TLDElement() = default;
    // Copy from a prototype: its symbol (class id, primitives, pins, options,
    // template, inner rectangle, log, symbol size, unsupported devices); the
    // properties follow in CopyControlFrom.
    TLDElement(const TLDElement& prototype);

    void CreateProperties() override;
    void CopyControlFrom(const TFlexControl& source) override;

    // Notes an option of the entry being read that the kind cannot read.
    void NoteUnreadOption(const QString& option, const QString& text)
    {
        unreadOptions_.push_back({option, text});
    }

    // Kinds that rebuild their Forth template keep it here, so a diagram
    // saved afterwards carries it in the element's "forth" child.
    void SetCodeTemplate(const QString& codeTemplate)
    {
        if (codeTemplate_ != codeTemplate) // most conversions set the same one again
            codeTemplate_ = codeTemplate;
    }

  private:
    const TLDPin& CheckedPin(int index) const;
    // The symbol with `name` as its first text, then the link markers.
    void PaintNamed(DrawSurface& canvas, const QRect& rect, const QString& name);
    int32_t ReadSymbolSize(pugi::xml_node element, const char* name);

    QString classId_;
    std::vector<int32_t> unsupported_;
    TSVGPrimitives primitives_;
    TLDPins pins_;
    TLDProperties options_;
    QString codeTemplate_;
    TSymbolRect inner_;
    TLog* log_ = nullptr;
    int32_t symbolWidth_ = 0;
    int32_t symbolHeight_ = 0;
    TStrProp* elementName_ = nullptr;
    std::vector<TUnreadOption> unreadOptions_;
};

// Kind 0: contacts and the other elements that read the rung.
class TLDInput : public TLDElement
{
  public:
    int GetKind() const override { return KindInput; }

  protected:
    TLDInput() = default;
    TLDInput(const TLDInput& prototype) = default;
};

// Kind 2: timers, counters, comparators and the other functional elements.
class TLDFunctional : public TLDElement
{
  public:
    int GetKind() const override { return KindFunctional; }

  protected:
    TLDFunctional() = default;
    TLDFunctional(const TLDFunctional& prototype) = default;
};

// Kind 1: coils and cells; carries the integer property "Number" (-1),
// stored as the option "number" in a diagram.
class TLDOutput : public TLDElement
{
  public:
    int GetKind() const override { return KindOutput; }

    int32_t GetNumber() const { return number_->Value(); }
    void SetNumber(int32_t number) { number_->SetValue(number); }
    const TIntProp& NumberProp() const { return *number_; }

    // Number from the option "number"; -1 and a log text when it is missing
    // or not an integer.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

  protected:
    TLDOutput() = default;
    TLDOutput(const TLDOutput& prototype) = default;

    void CreateProperties() override;
    void CopyControlFrom(const TFlexControl& source) override;
    // The text saved as the option "number": Number in decimal.
    virtual QString NumberText() const { return QString::number(GetNumber()); }

  private:
    TIntProp* number_ = nullptr;
};

// The direction (value type) of the element's pin whose link point lies
// exactly at the document point; 2 (3) when none does.
int GetLinkPointPinType(const TLDElement& element, int x, int y);
int GetLinkPointValueType(const TLDElement& element, int x, int y);
