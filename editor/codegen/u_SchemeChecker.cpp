/*
 * Runs the checks a ladder diagram must pass before conversion, over the indexed elements,
 * resolved wires and nodes built in u_SchemeGraph. Every check funnels its verdict through Refuse,
 * which answers true on an empty offender list and otherwise paints the offenders red through
 * PaintRed, shows one box through ShowError and answers false. PaintRed detaches the canvas's undo
 * history with HistoryOff while it recolours. The checks on overlaps, pin ends, constant types,
 * wire rules and rail ends stop at the first offending element or wire. The others gather every
 * offender in element order before refusing.
 */
#include "u_SchemeChecker.h"

#include "Prompter.h"
#include "TextFormat.h"
#include "u_FlexDocument.h"
#include "u_LDConnector.h"
#include "u_LDConstant.h"
#include "u_LDElement.h"
#include "u_LDRelayCoil.h"
#include "u_LangManager.h"

#include <QHash>

#include <map>
#include <queue>

namespace {

// Detaches the canvas's history while the checks recolour elements: colour
// is view state, so a failed check never adds undo steps.
class HistoryOff
{
  public:
    // The current history pointer is saved before it is cleared, so the destructor puts back
    // exactly that one. Copying is deleted because a copy would restore the pointer a second time,
    // possibly after the canvas got another history.
    explicit HistoryOff(TFlexDocument& canvas) : canvas_(canvas), history_(canvas.History())
    {
        canvas_.SetHistory(nullptr);
    }
    ~HistoryOff() { canvas_.SetHistory(history_); }
    HistoryOff(const HistoryOff&) = delete;
    HistoryOff& operator=(const HistoryOff&) = delete;

  private:
    TFlexDocument& canvas_;
    IFlexHistory* history_;
};

// An empty list answers true without touching the canvas, so every check can return Refuse's
// answer directly. Otherwise the offenders are painted before the box is shown.
bool Refuse(TFlexDocument& canvas, const std::vector<TLDElement*>& offenders, const QString& text)
{
    if (offenders.empty())
        return true;
    TSchemeChecker::PaintRed(canvas, offenders);
    TSchemeChecker::ShowError(text);
    return false;
}

} // namespace

// Names are taken in the order given and the list is capped; for example, 25 elements give their
// first 20 names followed by "...".
QString TSchemeChecker::Names(const std::vector<TLDElement*>& elements)
{
    constexpr std::size_t kMaxNamesShown = 20;
    QStringList names;
    for (std::size_t i = 0; i < elements.size() && i < kMaxNamesShown; ++i)
        names.append(elements[i]->MessageName());
    if (elements.size() > kMaxNamesShown)
        names.append(QStringLiteral("..."));
    return names.join(QStringLiteral(", "));
}

void TSchemeChecker::PaintRed(TFlexDocument& canvas, const std::vector<TLDElement*>& elements)
{
    // The guard restores the history when the loop ends, also if a recolouring throws.
    HistoryOff off(canvas);
    for (TLDElement* element : elements)
        element->SetColor(Red);
}

void TSchemeChecker::ShowError(const QString& text)
{
    ShowLangBox(PromptKind::Error, text);
}

bool TSchemeChecker::CheckConnections(TFlexDocument& canvas, const TSchemeElements& elements,
                                      const std::vector<TWire>& wires)
{
    // Each element misses as many wire ends as it has link points; every
    // end on it lowers that until none is missing.
    std::vector<std::size_t> missing(elements.Size());
    for (std::size_t e = 0; e < elements.Size(); ++e)
        missing[e] = elements.Pins(e).size();
    // Ends on rails or on other controls have a negative element index and count for nothing. The
    // guard above zero keeps the unsigned counter from wrapping, so extra ends on an element are
    // ignored. Example: an element with two link points and one wire end on it keeps one missing
    // and is refused.
    for (const TWire& wire : wires)
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->ElementIndex() >= 0 && missing[size_t(end->ElementIndex())] > 0)
                --missing[size_t(end->ElementIndex())];
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (missing[e] > 0)
            offenders.push_back(elements.At(e));
    return Refuse(canvas, offenders, LangText("IDS_6"));
}

bool TSchemeChecker::CheckPins(TFlexDocument& canvas, const TSchemeElements& elements)
{
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        if (!elements.PinMissing(e))
            continue;
        // A pin number the file gave that could not be read is told as
        // written, not as a pin never chosen.
        TLDElement* element = elements.At(e);
        // This returns at once with only this element, so offenders gathered before it are neither
        // painted nor named.
        if (const QString refusal = element->OptionRefusal(); !refusal.isEmpty())
            return Refuse(canvas, {element}, refusal);
        offenders.push_back(element);
    }
    return Refuse(canvas, offenders, FormatText(LangText("IDS_200"), {Names(offenders)}));
}

bool TSchemeChecker::CheckOutputNames(TFlexDocument& canvas, const TSchemeElements& elements)
{
    // QHash iterates in no fixed order, so `order` keeps the names in first appearance. The first
    // name refused then follows element order.
    QHash<QString, std::vector<TLDElement*>> byName;
    byName.reserve(qsizetype(elements.Size()));
    QStringList order;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        if (elements.Kind(e) != TLDElement::KindOutput)
            continue;
        TLDElement* element = elements.At(e);
        const QString name = element->GetName();
        if (!byName.contains(name))
            order.append(name);
        byName[name].push_back(element);
    }
    for (const QString& name : order) {
        const std::vector<TLDElement*>& outputs = byName[name];
        // A name used by one output passes, and so does a group made only of relay coils. Example:
        // two coils named "Y1" pass, but a coil and any other output named "Y1" get both painted
        // red.
        if (outputs.size() < 2)
            continue;
        const bool allCoils = std::all_of(outputs.begin(), outputs.end(), [](const TLDElement* element) {
            return dynamic_cast<const TLDRelayCoil*>(element) != nullptr;
        });
        if (!allCoils)
            return Refuse(canvas, outputs, FormatText(LangText("IDS_205"), {Elided(name)}));
    }
    return true;
}

bool TSchemeChecker::CheckRightRailEnds(TFlexDocument& canvas, const TSchemeElements& elements,
                                        const std::vector<TWire>& wires)
{
    std::vector<bool> offending(elements.Size());
    // Each wire is looked at both ways round, as (rail end, other end), so a right-rail end on
    // either side counts. Only its element partner is marked, and only when that element is not of
    // the output kind.
    for (const TWire& wire : wires)
        for (const auto& [rail, end] : {std::pair{&wire.a, &wire.b}, std::pair{&wire.b, &wire.a}})
            if (rail->control && rail->rail == 1 && end->ElementIndex() >= 0 &&
                elements.Kind(std::size_t(end->ElementIndex())) != TLDElement::KindOutput)
                offending[std::size_t(end->ElementIndex())] = true;
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (offending[e])
            offenders.push_back(elements.At(e));
    return Refuse(canvas, offenders, FormatText(LangText("IDS_243"), {Names(offenders)}));
}

bool TSchemeChecker::CheckFeatures(TFlexDocument& canvas, const std::vector<TLDElement*>& elements,
                                   const IDevice& device)
{
    std::vector<TLDElement*> unsupported;
    // Offenders keep the order of the given list. The device decides per element.
    for (TLDElement* element : elements)
        if (!element->IsSupportedBy(device))
            unsupported.push_back(element);
    return Refuse(canvas, unsupported, FormatText(LangText("IDS_238"), {Names(unsupported)}));
}

bool TSchemeChecker::CheckLoops(TFlexDocument& canvas, const TNodes& nodes)
{
    // ElementsOnLoops lists the elements in element order, so the painted set and the box cover
    // all of them at once.
    return Refuse(canvas, nodes.ElementsOnLoops(), LangText("IDS_8"));
}

bool TSchemeChecker::CheckInputs(TFlexDocument& canvas, const TNodes& nodes)
{
    const TSchemeElements& elements = nodes.Elements();
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        // An input pin whose node is null was reached by no wire end. The break keeps an element
        // with several unfed inputs in the list only once.
        const std::span<const TPinSpot> pins = elements.Pins(e);
        for (std::size_t i = 0; i < pins.size(); ++i) {
            if (pins[i].direction != TLDPin::Input)
                continue;
            const TNode* node = nodes.NodeAtPin(e, int(i));
            if (!node || (!node->HoldsLeftRail() && !node->HasDriver())) {
                offenders.push_back(elements.At(e));
                break;
            }
        }
    }
    return Refuse(canvas, offenders, LangText("IDS_6"));
}

bool TSchemeChecker::CheckOverlaps(TFlexDocument& canvas, const TSchemeElements& elements)
{
    // A sweep from left to right: the elements whose rectangle spans the
    // sweep's x, kept by top, never overlap one another, so a new element
    // can only overlap its neighbours by top. Ends are exclusive, so
    // elements side by side in neighbouring cells do not overlap.
    struct Box
    {
        int64_t left, top, right, bottom;
    };
    std::vector<Box> boxes(elements.Size());
    std::vector<std::size_t> order;
    order.reserve(elements.Size());
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        const TLDElement& element = *elements.At(e);
        // The right and bottom ends are summed in 64 bits so a large position plus size cannot
        // overflow int.
        boxes[e] = {element.Left(), element.Top(), int64_t(element.Left()) + element.Width(),
                    int64_t(element.Top()) + element.Height()};
        // Boxes of zero or negative width or height cover no cell and never take part in the
        // sweep.
        if (boxes[e].right > boxes[e].left && boxes[e].bottom > boxes[e].top)
            order.push_back(e);
    }
    // The stable sort keeps element order among equal lefts, so the same pair is reported on every
    // run.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
    // Active boxes never overlap one another, so their tops are distinct and serve as unique keys.
    // The min-heap yields the active box that ends first.
    std::map<int64_t, std::size_t> active;
    using Leaving = std::pair<int64_t, int64_t>; // right, top
    std::priority_queue<Leaving, std::vector<Leaving>, std::greater<>> leaving;
    for (const std::size_t e : order) {
        const Box& box = boxes[e];
        // Right ends are exclusive, so a box ending exactly at the new box's left is dropped
        // before the test. Erasing by top relies on the unique keys.
        while (!leaving.empty() && leaving.top().first <= box.left) {
            active.erase(leaving.top().second);
            leaving.pop();
        }
        std::size_t other = e;
        // lower_bound gives the first active box with top at or below the new top. It overlaps if
        // it starts above the new bottom; otherwise the box just before it overlaps if it reaches
        // below the new top. Example: active top 0, bottom 10; new top 5, bottom 15. The
        // predecessor's bottom 10 is greater than 5, so it overlaps.
        const auto next = active.lower_bound(box.top);
        if (next != active.end() && next->first < box.bottom)
            other = next->second;
        else if (next != active.begin() && boxes[std::prev(next)->second].bottom > box.top)
            other = std::prev(next)->second;
        if (other != e) {
            // The lower element index comes first in both the message and the painted list.
            const std::size_t first = std::min(e, other);
            const std::size_t second = std::max(e, other);
            return Refuse(canvas, {elements.At(first), elements.At(second)},
                          FormatText(LangText("IDS_317"), {elements.At(first)->MessageName(),
                                                           elements.At(second)->MessageName()}));
        }
        active.emplace(box.top, e);
        leaving.emplace(box.right, box.top);
    }
    return true;
}

bool TSchemeChecker::CheckPinEnds(TFlexDocument& canvas, const TSchemeElements& elements,
                                  const std::vector<TWire>& wires)
{
    // `wired` is indexed by slot, and pins at one point share a slot, so one wire end on that
    // point covers every pin there.
    std::vector<bool> wired(elements.PinTotal(), false);
    for (const TWire& wire : wires)
        for (const TLinkPoint* end : {&wire.a, &wire.b}) {
            if (end->ElementIndex() < 0)
                continue;
            // A negative slot means the end's point lies on none of the element's pins.
            if (end->Slot() < 0) {
                TLDElement* element = elements.At(std::size_t(end->ElementIndex()));
                return Refuse(canvas, {element}, FormatText(LangText("IDS_313"), {element->MessageName()}));
            }
            wired[std::size_t(end->Slot())] = true;
        }
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        const std::span<const TPinSpot> pins = elements.Pins(e);
        // The message numbers pins from 1 (i + 1). The first unwired pin in element and pin order
        // is reported.
        for (std::size_t i = 0; i < pins.size(); ++i)
            if (!wired[pins[i].slot])
                return Refuse(canvas, {elements.At(e)},
                              FormatText(LangText("IDS_314"),
                                         {static_cast<long long>(i + 1), elements.At(e)->MessageName()}));
    }
    return true;
}

bool TSchemeChecker::CheckConstantTypes(TFlexDocument& canvas, const TSchemeElements& elements)
{
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        const auto* constant = dynamic_cast<const TLDConstant*>(elements.At(e));
        if (!constant)
            continue;
        const QString type = constant->GetConstantType();
        // The comparison is exact and case-sensitive, so "Integer" or an empty type is refused.
        if (type != QLatin1String("integer") && type != QLatin1String("float"))
            return Refuse(canvas, {elements.At(e)},
                          FormatText(LangText("IDS_315"), {constant->MessageName(), Elided(type)}));
    }
    return true;
}

namespace {

// What a refusal calls one end of a wire: the element's name, or the rail.
QString EndName(const TLinkPoint& end)
{
    // An element end gives its name. A rail gives a rail text (0 left, 1 right). Any other control
    // gives its elided name, and an end on no control gives an empty text.
    if (end.Element())
        return end.Element()->MessageName();
    if (end.rail == 0)
        return LangText("IDS_311");
    if (end.rail == 1)
        return LangText("IDS_312");
    return end.control ? Elided(end.control->NameProp().Value()) : QString();
}

} // namespace

bool TSchemeChecker::CheckWireRules(TFlexDocument& canvas, const std::vector<TWire>& wires)
{
    for (const TWire& wire : wires) {
        if (IsConnectionAllowed(wire.a.control, wire.a.point, wire.b.control, wire.b.point))
            continue;
        std::vector<TLDElement*> ends;
        // The duplicate test keeps a wire with both ends on one element from listing that element
        // twice.
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->Element() && std::find(ends.begin(), ends.end(), end->Element()) == ends.end())
                ends.push_back(end->Element());
        return Refuse(canvas, ends, FormatText(LangText("IDS_310"), {EndName(wire.a), EndName(wire.b)}));
    }
    return true;
}

bool TSchemeChecker::CheckRailEnds(TFlexDocument& canvas, const std::vector<TWire>& wires)
{
    // Each rail's link points, put in a table when a wire first ends on it.
    std::map<const TFlexControl*, TLinkPointIndex> railPoints;
    // A rail's link-point index is built only when a wire first ends on that rail and is then
    // reused. A rail with no default link points passes any end.
    const auto onLinkPoint = [&](const TLinkPoint& end) {
        const auto points = railPoints.try_emplace(end.control, *end.control, 2 * wires.size()).first;
        return end.control->GetDefaultLinkPointCount() == 0 || points->second.Find(end.point) >= 0;
    };
    for (const TWire& wire : wires) {
        bool sound = true;
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->control && end->rail >= 0 && !onLinkPoint(*end))
                sound = false;
        if (sound)
            continue;
        std::vector<TLDElement*> ends;
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->Element())
                ends.push_back(end->Element());
        return Refuse(canvas, ends, FormatText(LangText("IDS_318"), {EndName(wire.a), EndName(wire.b)}));
    }
    return true;
}

bool TSchemeChecker::CheckLeftRailNodes(TFlexDocument& canvas, const TNodes& nodes)
{
    std::vector<bool> offending(nodes.Elements().Size(), false);
    // Every driver of a node that holds the left rail is marked. The bool vector merges repeats
    // (one per output pin) and restores element order.
    for (const TNode* node : nodes.List())
        if (node->HoldsLeftRail())
            for (const int driver : node->Drivers())
                offending[std::size_t(driver)] = true;
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < offending.size(); ++e)
        if (offending[e])
            offenders.push_back(nodes.Elements().At(e));
    return Refuse(canvas, offenders, FormatText(LangText("IDS_316"), {Names(offenders)}));
}
