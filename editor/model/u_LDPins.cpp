/*
 * Reads and writes the pins of an element symbol as XML "pin" elements. TLDPins::LoadSymbol
 * empties the list and builds one TLDPin per "pin" child, giving each pin the list's log before it
 * parses. SaveSymbol appends one child per pin, in list order. A pin that fails to parse stays in
 * the list marked invalid, and its own SaveSymbol then writes nothing. The two name helpers turn
 * direction and value-type codes into attribute words; unset or invalid codes get no attribute.
 */
#include "u_LDPins.h"

#include "NumberFormat.h"
#include "u_XmlUtil.h"

namespace {

// A missing attribute throws the same ConversionError as a malformed number, so the pin's single
// catch handles both cases alike.
int32_t RequiredInt(pugi::xml_node element, const char* name)
{
    if (!HasAttr(element, name))
        throw ConversionError(std::string("attribute \"") + name + "\" is missing");
    return StrToInt32(Attr(element, name));
}

const char* DirectionName(int32_t direction)
{
    switch (direction) {
    case TLDPin::Input:
        return "input";
    case TLDPin::Output:
        return "output";
    default:
        return nullptr;
    }
}

const char* ValueTypeName(int32_t valueType)
{
    switch (valueType) {
    case TLDPin::Boolean:
        return "boolean";
    case TLDPin::Integer:
        return "integer";
    case TLDPin::Float:
        return "float";
    default:
        return nullptr;
    }
}

} // namespace

// Only direction, value type and name are reset here; linkId keeps its earlier value when the
// element has no "linkid" attribute.
void TLDPin::LoadSymbol(pugi::xml_node element)
{
    if (!element)
        return;
    direction = DirectionUnset;
    valueType = ValueUnset;
    name.clear();
    try {
        const QString typeText = TrimBlanks(Attr(element, "type")).toLower();
        const QString valueTypeText = TrimBlanks(Attr(element, "valuetype")).toLower();
        if (HasAttr(element, "name"))
            name = TrimBlanks(Attr(element, "name"));
        if (HasAttr(element, "linkid"))
            linkId = StrToInt32(TrimBlanks(Attr(element, "linkid")));
        // An absent or unknown "type" word leaves the pin unset rather than invalid, so it still
        // saves, just without a type attribute.
        direction = typeText == u"input" ? Input : typeText == u"output" ? Output : DirectionUnset;
        valueType = valueTypeText == u"boolean"   ? Boolean
                    : valueTypeText == u"integer" ? Integer
                    : valueTypeText == u"float"   ? Float
                                                  : ValueUnset;
        text = TrimBlanks(NodeText(element));
        // x and y are read last, so a missing coordinate leaves the name, link and text already
        // loaded; the catch then overwrites direction and value type with the invalid markers.
        x = RequiredInt(element, "x");
        y = RequiredInt(element, "y");
    } catch (const ConversionError& error) {
        WriteLog(error.what());
        direction = DirectionInvalid;
        valueType = ValueInvalid;
    }
}

void TLDPin::SaveSymbol(pugi::xml_node element)
{
    if (!element || !IsValid())
        return;
    SetAttr(element, "x", x);
    SetAttr(element, "y", y);
    SetAttr(element, "name", TrimBlanks(name));
    if (const char* type = DirectionName(direction))
        SetAttr(element, "type", QString::fromLatin1(type));
    if (const char* type = ValueTypeName(valueType))
        SetAttr(element, "valuetype", QString::fromLatin1(type));
    // -1 means no link, so in that case no linkid attribute is written.
    if (linkId >= 0)
        SetAttr(element, "linkid", linkId);
    SetNodeText(element, text);
}

std::unique_ptr<TLDPins> TLDPins::Clone() const
{
    auto copy = std::make_unique<TLDPins>();
    copy->CopyFrom(*this);
    return copy;
}

// Appends rather than replaces, so Clone relies on starting from an empty list; each pin is copied
// field by field through TLDPin's copy constructor.
void TLDPins::CopyFrom(const TLDPins& other)
{
    for (const auto& pin : other.pins_)
        pins_.push_back(std::make_unique<TLDPin>(*pin));
}

void TLDPins::LoadSymbol(pugi::xml_node io)
{
    Clear();
    if (!io)
        return;
    for (pugi::xml_node child : io.children()) {
        // The tag is compared lower-cased, so "Pin" and "PIN" also count; other elements, comments
        // and text are skipped.
        if (child.type() != pugi::node_element || NodeName(child).toLower() != u"pin")
            continue;
        auto pin = std::make_unique<TLDPin>();
        // The log is set before the pin parses so that its parse failures reach the log.
        pin->SetLog(GetLog());
        pin->LoadSymbol(child);
        pins_.push_back(std::move(pin));
    }
}

void TLDPins::SaveSymbol(pugi::xml_node io)
{
    if (!io)
        return;
    for (const auto& pin : pins_)
        pin->SaveSymbol(io.append_child("pin"));
}
