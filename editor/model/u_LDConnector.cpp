/*
 * A ladder-diagram wire. This code sets the wire's defaults and reads and writes it in the scheme
 * XML form: id, bounds, route polyline, point types, and two end pins that hold the ids of the
 * linked controls. It also decides, by numbered rules, whether two link points may be joined.
 * Helpers find which end sits on a control, recolour a wire, and collect connectors or elements
 * from a document. Loading looks link ids up among the controls already on the owner document, so
 * an end whose target is not there yet is left pointing at id 0.
 */
#include "u_LDConnector.h"

#include "NumberFormat.h"
#include "u_FlexDocument.h"
#include "u_LDElement.h"
#include "u_LDPins.h"
#include "u_SVGPrimitives.h"
#include "u_XmlUtil.h"

void TLDConnector::CreateProperties()
{
    TFlexConnector::CreateProperties();
    Pen().SetColor(DefaultColor);
    NameProp().SetValue(QStringLiteral("Connector"));
}

void TLDConnector::ControlCreate()
{
    TFlexConnector::ControlCreate();
    SetOrthogonal(true);
    // The width is taken after the base setup, so SetConnectorColor can bring it back after the
    // red width.
    rememberedPenWidth_ = Pen().Value().width;
}

namespace {

int32_t IntAttr(pugi::xml_node element, const char* name, int32_t fallback)
{
    // An absent attribute gives the fallback.
    return HasAttr(element, name) ? StrToInt32(Attr(element, name)) : fallback;
}

// The element or rail a pin's link id names on the document: wires never
// link to wires, so a connector bearing the id (a crafted file) is passed
// over. None for a negative id.
const TFlexControl* LinkTarget(const TFlexDocument* document, int32_t linkId)
{
    if (!document || linkId < 0)
        return nullptr;
    // When several controls bear the id, the first one that is not a connector in ControlsWithId
    // order is returned.
    for (const TFlexControl* control : document->ControlsWithId(uint32_t(linkId)))
        if (!dynamic_cast<const TFlexConnector*>(control))
            return control;
    return nullptr;
}

QString PointTypeName(TPointType type)
{
    switch (type) {
    case TPointType::ptNode:
        return QStringLiteral("ptNode");
    case TPointType::ptEndNode:
        return QStringLiteral("ptEndNode");
    case TPointType::ptEndNodeClose:
        return QStringLiteral("ptEndNodeClose");
    case TPointType::ptControl:
        return QStringLiteral("ptControl");
    }
    // Reached only for a value outside the named cases; an empty type name is then written.
    return {};
}

} // namespace

void TLDConnector::LoadFromScheme(pugi::xml_node element)
{
    // A null node leaves the connector unchanged.
    if (!element)
        return;
    if (HasAttr(element, "id")) {
        const uint32_t id = StrToUInt32(Attr(element, "id"));
        // Ids stay unique: an id another control already bears is not taken.
        const TFlexControl* holder = Owner() ? Owner()->FindControlById(id) : nullptr;
        // When another control already bears the id, this connector keeps its current id.
        if (!holder || holder == this)
            SetID(id);
    }
    SetLeft(IntAttr(element, "left", 0));
    SetTop(IntAttr(element, "top", 0));
    SetWidth(IntAttr(element, "width", 1000));
    SetHeight(IntAttr(element, "height", 1000));

    // The route as the file gives it; attaching the ends below leaves it.
    TSVGPolyLine polyline;
    polyline.LoadSymbol(element.child("polyline"));
    SetPointPositions(polyline.points.ToArray());

    TLDPins pins;
    pins.LoadSymbol(element.child("io"));
    // With fewer than two pins both links stay as they were; pins after the second are ignored.
    if (pins.Count() >= 2) {
        for (End end : {EndA, EndB}) {
            const TLDPin& pin = pins[end];
            const TFlexControl* control = LinkTarget(Owner(), pin.linkId);
            // An id that names no element or rail gives control 0, but the link point is still
            // set.
            LinkProp(end).SetValue({control ? control->ID() : 0, QPoint(pin.x, pin.y)});
        }
    }
}

void TLDConnector::SaveToScheme(pugi::xml_node element)
{
    if (!element)
        return;
    // The id is widened to long long so the whole unsigned 32-bit range can be written.
    SetAttr(element, "id", (long long)ID());
    SetAttr(element, "left", Left());
    SetAttr(element, "top", Top());
    SetAttr(element, "height", Height());
    SetAttr(element, "width", Width());
    element.append_child("cid").text().set("TLDConnector");

    pugi::xml_node types = element.append_child("types");
    const std::vector<TConnectorPoint>& route = Points();
    // One point element per route point, numbered from 0 with its type name.
    for (size_t i = 0; i < route.size(); ++i) {
        pugi::xml_node point = types.append_child("point");
        SetAttr(point, "number", (long long)i);
        SetAttr(point, "type", PointTypeName(route[i].type));
    }
    // A route of fewer than two points is saved with types but without a polyline.
    if (route.size() >= 2) {
        TPoints points;
        for (const TConnectorPoint& p : route)
            points.push_back(p.pos);
        TSVGPolyLine polyline;
        polyline.SetPoints(&points);
        polyline.SaveSymbol(element);
    }

    TLDPins pins;
    for (End end : {EndA, EndB}) {
        const TLinkPointProp& link = LinkProp(end);
        auto pin = std::make_unique<TLDPin>();
        pin->x = link.LinkPoint().x();
        pin->y = link.LinkPoint().y();
        const TFlexControl* control = link.Control();
        // An unlinked end is saved as -1, which LinkTarget turns back into no control on loading.
        pin->linkId = control ? int32_t(control->ID()) : -1;
        pin->text = end == EndA ? QStringLiteral("1") : QStringLiteral("2");
        pins.Add(std::move(pin));
    }
    pins.SaveSymbol(element.append_child("io"));
}

bool IsConnectorLinked(const TFlexConnector& connector)
{
    return IsFlexConnectorLinked(connector);
}

TLinkPointProp* ConnectorEndOn(const TFlexConnector& connector, const TFlexControl* control)
{
    if (!control)
        return nullptr;
    // When both ends sit on the same control, end A is returned.
    if (connector.getLinkAProp().Control() == control)
        return &connector.getLinkAProp();
    if (connector.getLinkBProp().Control() == control)
        return &connector.getLinkBProp();
    return nullptr;
}

void SetConnectorColor(TLDConnector& connector, TColor color)
{
    connector.Pen().SetColor(color);
    // Red uses the fixed red width; any other colour restores the width remembered at creation.
    connector.Pen().SetWidth(color == clRed ? TLDConnector::RedPenWidth : connector.RememberedPenWidth());
}

namespace {

// What the rules see at one end of a wire.
struct EndView
{
    const TLDElement* element = nullptr;
    const IFlexRail* rail = nullptr;
    int direction = TLDPin::DirectionUnset;
    int valueType = TLDPin::ValueUnset;
};

EndView ViewOf(const TFlexControl* control, QPoint point)
{
    EndView view;
    view.element = dynamic_cast<const TLDElement*>(control);
    view.rail = dynamic_cast<const IFlexRail*>(control);
    if (view.element) {
        // Direction and value type come from the element's pin at that point; rails and other
        // controls keep the unset values.
        view.direction = GetLinkPointPinType(*view.element, point.x(), point.y());
        view.valueType = GetLinkPointValueType(*view.element, point.x(), point.y());
    }
    return view;
}

bool IsOutput(const EndView& v, int valueType)
{
    return v.direction == TLDPin::Output && v.valueType == valueType;
}
bool IsInput(const EndView& v, int valueType)
{
    return v.direction == TLDPin::Input && v.valueType == valueType;
}

// Rule 5 for a rail at one end and the pin at the other.
bool RailRefusesPin(const IFlexRail* rail, const EndView& other)
{
    if (!rail)
        return false;
    // A left rail refuses output pins, and a right rail refuses input pins.
    return (rail->GetSide() == IFlexRail::Left && other.direction == TLDPin::Output) ||
           (rail->GetSide() == IFlexRail::Right && other.direction == TLDPin::Input);
}

// Rule 7: the output pin of an output-kind element goes to the right rail only.
bool OutputRefused(const EndView& self, const EndView& other)
{
    // This also refuses the left rail, another element, and a control that is neither.
    return self.element && self.element->GetKind() == TLDElement::KindOutput &&
           self.direction == TLDPin::Output && !(other.rail && other.rail->GetSide() == IFlexRail::Right);
}

} // namespace

bool IsConnectionAllowed(const TFlexConnector& connector)
{
    return IsConnectionAllowed(connector.getLinkAProp().Control(), connector.getLinkAProp().LinkPoint(),
                               connector.getLinkBProp().Control(), connector.getLinkBProp().LinkPoint());
}

bool IsConnectionAllowed(const TFlexControl* controlA, QPoint pointA, const TFlexControl* controlB,
                         QPoint pointB)
{
    // A pair with an end not yet attached is allowed.
    if (!controlA || !controlB)
        return true; // 1
    if (controlA == controlB)
        return false; // 2
    const EndView a = ViewOf(controlA, pointA);
    const EndView b = ViewOf(controlB, pointB);
    // Value types are compared only between two elements. The only mismatch allowed is a Boolean
    // output into an Integer input; an Integer output into a Boolean input is refused.
    if (a.element && b.element && a.valueType != b.valueType) {
        const bool boolToInt = (IsOutput(a, TLDPin::Boolean) && IsInput(b, TLDPin::Integer)) ||
                               (IsOutput(b, TLDPin::Boolean) && IsInput(a, TLDPin::Integer));
        if (!boolToInt)
            return false; // 3
    }
    if (a.rail && b.rail)
        return false; // 4
    if (RailRefusesPin(a.rail, b) || RailRefusesPin(b.rail, a))
        return false; // 5
    // A Float pin may never meet a rail.
    if ((a.rail && b.valueType == TLDPin::Float) || (b.rail && a.valueType == TLDPin::Float))
        return false; // 6
    if (OutputRefused(a, b) || OutputRefused(b, a))
        return false; // 7
    // Rule 4 has passed, so at most one end is a rail here.
    const IFlexRail* rail = a.rail ? a.rail : b.rail;
    const TLDElement* element = a.element ? a.element : b.element;
    // Input and functional elements may not reach the right rail.
    if (rail && rail->GetSide() == IFlexRail::Right && element &&
        (element->GetKind() == TLDElement::KindInput || element->GetKind() == TLDElement::KindFunctional))
        return false; // 8
    // Pairs that pass every rule are allowed, including ends on controls that are neither elements
    // nor rails.
    return true;      // 9
}

namespace {

template <class T> std::vector<T*> Collect(const TFlexDocument& canvas)
{
    std::vector<T*> result;
    // Results keep the document's control order.
    for (TFlexControl* control : canvas.Controls())
        if (T* item = dynamic_cast<T*>(control))
            result.push_back(item);
    return result;
}

} // namespace

std::vector<TLDConnector*> CollectConnectors(const TFlexDocument& canvas)
{
    return Collect<TLDConnector>(canvas);
}

std::vector<TLDElement*> CollectElements(const TFlexDocument& canvas)
{
    return Collect<TLDElement>(canvas);
}
