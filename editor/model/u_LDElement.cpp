/*
 * Implements the ladder element base and its output kind: reading an element symbol from XML
 * (sizes, class id, unsupported devices, primitives, pins, options, Forth template, inner
 * rectangle) and writing it back, scaling the symbol and pins to the control's size, and testing
 * clicks against the inner rectangle. LoadFromScheme sets placement, then calls LoadSymbol, then
 * takes the name from the primitives' text, so the name property and the first text primitive stay
 * equal. The log pointer is held both here and by the primitives, pins and options, so every place
 * that changes it sets all four. TLDOutput keeps its Number as the option "number", added before
 * the base writes the options.
 */
#include "u_LDElement.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "device_conf.h"
#include "u_FlexDocument.h"
#include "u_KolvaneError.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_XmlUtil.h"

#include <algorithm>
#include <limits>

namespace {

// The name of an element that has none of its own yet.
constexpr const char* kNoName = "???";

// Saturates instead of wrapping: a scale of 2,000,000,000 px x 1000 / 1 symbol unit gives
// 2147483647, not a negative factor.
int32_t Narrow(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A control's width or height in document units: from 1 to MaxControlSize,
// so that the element can be seen and a position on the canvas plus the size
// stays within 32 bits. ConversionError for anything else.
int32_t ControlSize(int64_t size, const char* name)
{
    // Checked on the 64-bit value before narrowing: a symbol width of 2,000,000 gives
    // 2,000,000,000 document units, above 1 << 30 (1,073,741,824), and throws instead of
    // overflowing.
    if (size < 1 || size > TLDElement::MaxControlSize)
        throw ConversionError(std::string("control ") + name + " " + std::to_string(size) +
                              " is not between 1 and " + std::to_string(TLDElement::MaxControlSize));
    return int32_t(size);
}

// Pin value type to link marker shape; an unset or unknown type draws no marker.
int MarkerOf(int valueType)
{
    switch (valueType) {
    case TLDPin::Boolean:
        return TFlexSchemeControl::MarkerCircle;
    case TLDPin::Integer:
        return TFlexSchemeControl::MarkerSquare;
    case TLDPin::Float:
        return TFlexSchemeControl::MarkerDiamond;
    default:
        return TFlexSchemeControl::MarkerNone;
    }
}

} // namespace

TLDElement::TLDElement(const TLDElement& prototype)
    : TFlexSchemeControl(prototype), TIOInterface(prototype), classId_(prototype.classId_),
      unsupported_(prototype.unsupported_), codeTemplate_(prototype.codeTemplate_), inner_(prototype.inner_),
      log_(prototype.log_), symbolWidth_(prototype.symbolWidth_), symbolHeight_(prototype.symbolHeight_)
{
    // CopyFrom copies the collections; the SetLog calls that follow point the copies at the
    // prototype's log. The unread options are not copied and start empty.
    primitives_.CopyFrom(prototype.primitives_);
    pins_.CopyFrom(prototype.pins_);
    options_.CopyFrom(prototype.options_);
    primitives_.SetLog(log_);
    pins_.SetLog(log_);
    options_.SetLog(log_);
}

void TLDElement::CreateProperties()
{
    TFlexSchemeControl::CreateProperties();
    elementName_ = &Props().Create<TStrProp>(QStringLiteral("Element name"), QString::fromLatin1(kNoName));
}

QString TLDElement::MessageName() const
{
    const QString name = GetName();
    if (!name.isEmpty() && name != QLatin1String(kNoName))
        return Elided(name);
    const QString caption = NameProp().Value();
    const QString kind = Elided(caption.isEmpty() ? ClassName() : caption);
    const TFlexDocument* owner = Owner();
    // Without an owner or with a zero or negative grid step there is no cell to give, and this
    // also keeps the divisions below from dividing by zero.
    if (!owner || owner->GridWidth() <= 0 || owner->GridHeight() <= 0)
        return kind;
    // Cells count from 1; a position left of or above the grid origin gives 0. Example: grid 20000
    // x 10000, top 25000, left 45000, offset 5000: row 25000 / 10000 + 1 = 3, column 40000 / 20000
    // + 1 = 3.
    const auto cell = [](int64_t at, int32_t size) {
        return static_cast<long long>(at >= 0 ? at / size + 1 : 0);
    };
    return FormatText(LangText("IDS_242"),
                      {kind, cell(Top(), owner->GridHeight()),
                       cell(int64_t(Left()) - owner->GridHOffset(), owner->GridWidth())});
}

void TLDElement::CopyControlFrom(const TFlexControl& source)
{
    TFlexSchemeControl::CopyControlFrom(source);
    // Only an element source carries a name; copying from any other control keeps this element's
    // own name.
    if (const auto* element = dynamic_cast<const TLDElement*>(&source))
        elementName_->SetValue(element->elementName_->Value());
}

void TLDElement::Paint(DrawSurface& canvas, const QRect& rect)
{
    PaintNamed(canvas, rect, GetName());
}

void TLDElement::PaintWithoutName(DrawSurface& canvas, const QRect& rect)
{
    PaintNamed(canvas, rect, QString());
    // PaintNamed left the primitives' text empty; the name goes back at once so that a save or a
    // reload of the name from the primitives sees it.
    primitives_.SetText(GetName());
}

void TLDElement::PaintNamed(DrawSurface& canvas, const QRect& rect, const QString& name)
{
    SetupBrushAndPen(canvas);
    // The scale is in thousandths per symbol unit: a 200 px wide rectangle over a 100-unit symbol
    // gives 2000, two pixels per unit. Without a symbol size nothing of the drawing is painted,
    // but the markers still are.
    if (symbolWidth_ > 0 && symbolHeight_ > 0) {
        const ScaleRect scale{rect.left(), rect.top(), Narrow(int64_t(rect.width()) * 1000 / symbolWidth_),
                              Narrow(int64_t(rect.height()) * 1000 / symbolHeight_)};
        primitives_.SetText(name);
        primitives_.Paint(canvas, scale);
    }
    for (int i = 0; i < GetDefaultLinkPointCount(); ++i)
        DrawLinkMarker(canvas, GetDefaultLinkPoint(i), MarkerOf(pins_[i].valueType));
}

QPoint TLDElement::GetDefaultLinkPoint(int index) const
{
    if (index < 0 || index >= pins_.Count() || symbolWidth_ <= 0 || symbolHeight_ <= 0)
        return QPoint();
    // A pin outside the symbol's box is held on its edge, so that a link
    // point never lies outside the control.
    const TLDPin& pin = pins_[index];
    // Example: width 100000, pin x 50, symbol width 100 gives 50000; pin x 150 gives 150000, held
    // at 100000; a negative x gives 0. The upper bound is at least 0, so the clamp's bounds stay
    // ordered.
    const auto along = [](int64_t size, int64_t at, int64_t symbolSize) {
        return int(std::clamp<int64_t>(size * at / symbolSize, 0, std::max<int64_t>(size, 0)));
    };
    return QPoint(along(Width(), pin.x, symbolWidth_), along(Height(), pin.y, symbolHeight_));
}

bool TLDElement::IsPointInside(int x, int y) const
{
    const TFlexDocument* canvas = Owner();
    if (!canvas)
        return false;
    // The click arrives in client coordinates. The inner rectangle is taken at a fixed 1000 units
    // per symbol unit, not at the control's actual size: with Left 10000 and inner left and right
    // 20 and 80, x from 30000 to 90000 counts.
    const QPoint p = canvas->ClientToDoc(QPoint(x, y));
    return int64_t(Left()) + int64_t(inner_.left) * 1000 <= p.x() &&
           p.x() <= int64_t(Left()) + int64_t(inner_.right) * 1000 &&
           int64_t(Top()) + int64_t(inner_.top) * 1000 <= p.y() &&
           p.y() <= int64_t(Top()) + int64_t(inner_.bottom) * 1000;
}

int32_t TLDElement::ReadSymbolSize(pugi::xml_node element, const char* name)
{
    // A missing attribute is not an error; a text that is not an integer throws out of StrToInt32
    // before the positive check.
    if (!HasAttr(element, name))
        return DefaultSymbolSize;
    const int32_t size = StrToInt32(Attr(element, name));
    if (size > 0)
        return size;
    WriteLog(std::string("Symbol ") + name + " " + std::to_string(size) + " is not positive; " +
             std::to_string(DefaultSymbolSize) + " is used");
    return DefaultSymbolSize;
}

void TLDElement::LoadSymbol(pugi::xml_node element)
{
    if (!element)
        return;
    symbolWidth_ = ReadSymbolSize(element, "width");
    symbolHeight_ = ReadSymbolSize(element, "height");
    // "realwidth" keeps a resized control's size; otherwise the symbol size x 1000, computed in 64
    // bits. Both symbol sizes are set before this check, so a throw here leaves them changed.
    SetWidth(ControlSize(HasAttr(element, "realwidth") ? StrToInt32(Attr(element, "realwidth"))
                                                       : int64_t(symbolWidth_) * 1000,
                         "width"));
    SetHeight(ControlSize(HasAttr(element, "realheight") ? StrToInt32(Attr(element, "realheight"))
                                                         : int64_t(symbolHeight_) * 1000,
                          "height"));
    classId_ = NodeText(element.child("cid"));

    // Cleared first so that reloading a symbol does not add to the old list; a device entry that
    // is not an integer is logged and skipped, and the rest are still read.
    unsupported_.clear();
    for (pugi::xml_node device : element.child("notsupported").children()) {
        if (device.type() != pugi::node_element)
            continue;
        try {
            unsupported_.push_back(StrToInt32(NodeText(device)));
        } catch (const ConversionError& error) {
            WriteLog(error.what());
        }
    }

    primitives_.LoadSymbol(element.child("g"));
    pins_.LoadSymbol(element.child("io"));
    options_.LoadSymbol(element.child("options"));
    codeTemplate_ = NodeText(element.child("forth"));

    // The first "rect" child, its name in any case, marked inside and with two points becomes the
    // inner rectangle; when there is none, the previous inner rectangle stays.
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element || NodeName(child).toLower() != u"rect")
            continue;
        TSVGRectangle rect;
        rect.LoadSymbol(child);
        if (rect.inside && rect.points.size() == 2) {
            inner_ = rect.GetRect();
            break;
        }
    }
}

void TLDElement::SaveSymbol(pugi::xml_node element)
{
    if (!element)
        return;
    SetAttr(element, "width", symbolWidth_);
    SetAttr(element, "height", symbolHeight_);
    // The control's own size is saved beside the symbol size, so LoadSymbol restores a resized
    // element at its size.
    SetAttr(element, "realwidth", Width());
    SetAttr(element, "realheight", Height());
    SetNodeText(element.append_child("cid"), classId_);
    if (!unsupported_.empty()) {
        pugi::xml_node list = element.append_child("notsupported");
        for (int32_t id : unsupported_)
            SetNodeText(list.append_child("device"), QString::number(id));
    }
    pugi::xml_node g = element.append_child("g");
    SetAttr(g, "stroke", QStringLiteral("black"));
    primitives_.SaveSymbol(g);
    pins_.SaveSymbol(element.append_child("io"));
    options_.SaveSymbol(element.append_child("options"));
    SetNodeText(element.append_child("forth"), codeTemplate_);
    TSVGRectangle rect;
    rect.SetRect(inner_);
    rect.inside = true;
    // The inner rectangle is always written and marked inside, so a reload finds it again.
    rect.SaveSymbol(element);
}

void TLDElement::LoadFromScheme(pugi::xml_node element)
{
    if (!element)
        return;
    // Cleared so the list names only what this entry lacks; TLDOutput's LoadFromScheme adds to it
    // after this call.
    unreadOptions_.clear();
    if (HasAttr(element, "id"))
        SetID(StrToUInt32(Attr(element, "id")));
    SetLeft(HasAttr(element, "left") ? StrToInt32(Attr(element, "left")) : 0);
    SetTop(HasAttr(element, "top") ? StrToInt32(Attr(element, "top")) : 0);
    LoadSymbol(element);
    // The name is read from the drawing, so SetName puts it into the property too.
    SetName(primitives_.GetText());
}

void TLDElement::SaveToScheme(pugi::xml_node element)
{
    if (!element)
        return;
    SetAttr(element, "id", (long long)ID());
    SetAttr(element, "left", Left());
    SetAttr(element, "top", Top());
    SaveSymbol(element);
}

void TLDElement::SetName(const QString& name)
{
    // The primitives' text and the name property are kept equal; the text is what a save writes
    // and LoadFromScheme reads back.
    primitives_.SetText(name);
    elementName_->SetValue(name);
}

void TLDElement::MakeUniqueName(int n, const TFlexDocument* canvas)
{
    if (!canvas)
        canvas = Owner();
    const QString stem = GetName();
    // Example: name "T", n = 1, other elements named "T1" and "T2": "T3" is taken. The stem is the
    // current name, so a second call on "T3" tries "T31" onward. Without a canvas the first
    // candidate is taken.
    for (int64_t k = n;; ++k) {
        const QString candidate = stem + QString::number(k);
        bool taken = false;
        if (canvas) {
            for (TFlexControl* control : canvas->Controls()) {
                const auto* other = dynamic_cast<const TLDElement*>(control);
                if (other && other != this && other->GetName() == candidate) {
                    taken = true;
                    break;
                }
            }
        }
        if (!taken) {
            SetName(candidate);
            return;
        }
    }
}

void TLDElement::SetLog(TLog* log)
{
    log_ = log;
    primitives_.SetLog(log);
    pins_.SetLog(log);
    options_.SetLog(log);
}

void TLDElement::WriteLog(const std::string& text)
{
    if (!log_)
        return;
    // A failing log must not stop reading a symbol, so its exceptions are swallowed.
    try {
        log_->Write(text);
    } catch (...) {
    }
}

std::function<void(TDeviceModel&)> TLDElement::BeforeRemoval(const TFlexDocument&, TDeviceModel*)
{
    // An empty function tells the caller there is no bookkeeping to restore on undo.
    return {};
}

bool TLDElement::IsSupportedBy(const IDevice&) const
{
    return true;
}

bool TLDElement::DeviceHasFeature(const IDevice& device, const QString& feature)
{
    return ::DeviceHasFeature(device, feature);
}

const TLDPin& TLDElement::CheckedPin(int index) const
{
    // The unsigned comparison also rejects negative indexes: -1 becomes the largest unsigned
    // value.
    if (unsigned(index) >= unsigned(pins_.Count()))
        throw KolvaneError(LangText("IDS_17"));
    return pins_[index];
}

int TLDElement::GetPinType(int index) const
{
    return CheckedPin(index).direction;
}

int TLDElement::GetPinValueType(int index) const
{
    return CheckedPin(index).valueType;
}

void TLDElement::SetPinValueType(int index, int valueType)
{
    // Called only for its range check, which throws before the write.
    CheckedPin(index);
    pins_[index].valueType = valueType;
}

void TLDOutput::CreateProperties()
{
    TLDElement::CreateProperties();
    // -1 is the number of an output with none set.
    number_ = &Props().Create<TIntProp>(QStringLiteral("Number"), -1);
}

void TLDOutput::CopyControlFrom(const TFlexControl& source)
{
    TLDElement::CopyControlFrom(source);
    if (const auto* output = dynamic_cast<const TLDOutput*>(&source))
        SetNumber(output->GetNumber());
}

void TLDOutput::LoadFromScheme(pugi::xml_node element)
{
    TLDElement::LoadFromScheme(element);
    // A missing option gives a text StrToInt32 rejects, so it takes the same path as a
    // non-integer: -1, the option noted with its text, and a log line.
    const QString number = Options().GetValue(QStringLiteral("number"));
    try {
        SetNumber(StrToInt32(number));
    } catch (const ConversionError& error) {
        SetNumber(-1);
        NoteUnreadOption(QStringLiteral("number"), number);
        WriteLog(error.what());
    }
}

void TLDOutput::SaveToScheme(pugi::xml_node element)
{
    // Added before the base saves the options, so the saved "number" is the current Number
    // property.
    Options().Add(QStringLiteral("number"), NumberText());
    TLDElement::SaveToScheme(element);
}

namespace {

const TLDPin* PinAt(const TLDElement& element, int x, int y)
{
    // The first pin whose link point equals the point exactly wins; nearby points do not match.
    for (int i = 0; i < element.GetDefaultLinkPointCount(); ++i)
        if (element.LinkPointPos(i) == QPoint(x, y))
            return &element.Pins()[i];
    return nullptr;
}

} // namespace

int GetLinkPointPinType(const TLDElement& element, int x, int y)
{
    const TLDPin* pin = PinAt(element, x, y);
    return pin ? pin->direction : TLDPin::DirectionUnset;
}

int GetLinkPointValueType(const TLDElement& element, int x, int y)
{
    const TLDPin* pin = PinAt(element, x, y);
    return pin ? pin->valueType : TLDPin::ValueUnset;
}

TframeOptions* TLDElement::CreateOptionsFrame(pugi::xml_node device)
{
    // The frame comes from the registry keyed by ClassName, so a kind without a registered frame
    // gets none.
    return CreateOptionsFrameFor(*this, device);
}
