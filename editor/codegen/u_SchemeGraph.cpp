/*
 * Builds the graph the checks and the converter read from a canvas. TSchemeElements indexes the
 * canvas once: its ladder elements and connectors, a lookup by control id (dense vector or sparse
 * hash, chosen by how spread the ids are), per-element facts, and one flat pin list where pins at
 * one point share a slot. CollectWires turns each connector's two ends into TLinkPoints carrying
 * element, slot and rail side. TNodes then merges wire ends into nodes, also joining the input
 * pins of outputs that share a display name. It answers driver, load, neighbour and reachability
 * questions and finds the elements lying on loops.
 */
#include "u_SchemeGraph.h"

#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_LDConnector.h"
#include "u_LDContact.h"
#include "u_LDElement.h"
#include "u_LDRelayCoil.h"

#include <algorithm>

TSchemeElements::TSchemeElements(const TFlexDocument& canvas)
{
    std::vector<std::pair<uint32_t, TControlRef>> ids;
    ids.reserve(size_t(canvas.Count()));
    uint32_t highest = 0;
    for (int i = 0; i < canvas.Count(); ++i) {
        TFlexControl* control = canvas.At(i);
        TControlRef ref{control, -1};
        if (auto* element = dynamic_cast<TLDElement*>(control)) {
            ref.element = int32_t(elements_.size());
            elements_.push_back(element);
        } else if (auto* connector = dynamic_cast<TFlexConnector*>(control)) {
            connectors_.push_back(connector);
        }
        ids.emplace_back(control->ID(), ref);
        highest = std::max(highest, control->ID());
    }
    // The first control in z-order with an id is the one the canvas finds.
    if (highest / 4 <= ids.size()) {
        byId_.resize(size_t(highest) + 1);
        for (const auto& [id, ref] : ids)
            if (id != 0 && !byId_[id].control)
                byId_[id] = ref;
    } else {
        bySparseId_.reserve(qsizetype(ids.size()));
        for (const auto& [id, ref] : ids)
            if (id != 0 && !bySparseId_.contains(id))
                bySparseId_.insert(id, ref);
    }
    facts_.reserve(elements_.size());
    pinStart_.reserve(elements_.size() + 1);
    pins_.reserve(2 * elements_.size());
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        const TLDElement& element = *elements_[e];
        Facts facts;
        facts.kind = element.GetKind();
        // A control of the output kind counts as an output only if it is also a TLDOutput.
        facts.output = facts.kind == TLDElement::KindOutput && dynamic_cast<const TLDOutput*>(&element);
        const QLatin1String marker("M");
        if (const auto* contact = dynamic_cast<const TLDContact*>(&element)) {
            const QString& type = contact->GetContactType();
            facts.number = contact->GetNumber();
            // Example: a contact of type "X" with number -1 misses its pin unless it allows no
            // number; an empty type always misses it.
            facts.pinMissing = (facts.number < 0 && !contact->AllowsNoNumber()) || type.isEmpty();
            // The marker test is exact and case-sensitive: only the type "M" counts.
            facts.marker = type == marker;
        } else if (const auto* coil = dynamic_cast<const TLDRelayCoil*>(&element)) {
            const QString& type = coil->GetOutputType();
            facts.number = coil->GetNumber();
            facts.pinMissing = facts.number < 0 || type.isEmpty();
            facts.marker = type == marker;
        }
        facts_.push_back(facts);
        const std::size_t start = pins_.size();
        // A pin at a point already taken by an earlier pin of the same element reuses that pin's
        // slot. Example: pins 0 and 1 both at one point get the same slot, and the next new point
        // gets a fresh slot. Slots index `pins_` across all elements.
        for (int i = 0; i < element.GetDefaultLinkPointCount(); ++i) {
            const QPoint point = element.LinkPointPos(i);
            std::size_t slot = pins_.size();
            for (std::size_t j = start; j < pins_.size(); ++j)
                if (pins_[j].point == point) {
                    slot = j;
                    break;
                }
            pins_.push_back({point, element.Pins()[i].direction, slot});
        }
        pinStart_.push_back(pins_.size());
    }
}

// A dense table answers an empty ref for ids past its end. The hash answers a default-constructed
// ref for an unknown id.
TSchemeElements::TControlRef TSchemeElements::ById(uint32_t id) const
{
    if (!byId_.empty())
        return id < byId_.size() ? byId_[id] : TControlRef{};
    return bySparseId_.value(id);
}

// The id lookup answers for the first control carrying that id. Any other control with the same id
// is found by a linear search, and a non-element answers -1.
int TSchemeElements::IndexOf(const TFlexControl* control) const
{
    const TControlRef ref = ById(control->ID());
    if (ref.control == control)
        return ref.element;
    // one of several controls with the id
    const auto it = std::find(elements_.begin(), elements_.end(), control);
    return it == elements_.end() ? -1 : int(it - elements_.begin());
}

TLinkPoint TLinkPoint::At(const TSchemeElements& elements, TFlexControl* control, int element, QPoint point,
                          int rail)
{
    TLinkPoint p;
    p.control = control;
    p.point = point;
    p.rail = rail;
    // An end on no control gets element index -1 whatever index was passed, and then keeps slot
    // and pin counts unset.
    p.index_ = control ? element : -1;
    if (p.index_ < 0)
        return p;
    p.element_ = elements.At(size_t(p.index_));
    // Every pin at the point is counted by direction. Pins sharing a point share a slot, so the
    // slot taken is the same for all of them.
    for (const TPinSpot& pin : elements.Pins(size_t(p.index_))) {
        if (pin.point != point)
            continue;
        p.slot_ = int32_t(pin.slot);
        if (pin.direction == TLDPin::Input)
            ++p.inputPins_;
        else if (pin.direction == TLDPin::Output)
            ++p.outputPins_;
    }
    p.outputInput_ = p.inputPins_ > 0 && elements.IsOutput(size_t(p.index_));
    return p;
}

// Input and output counts are cached by At. Other directions are recounted from the element each
// time, and an end off any element answers 0.
int TLinkPoint::PinsOf(int direction) const
{
    if (direction == TLDPin::Input)
        return inputPins_;
    if (direction == TLDPin::Output)
        return outputPins_;
    if (!element_)
        return 0;
    int count = 0; // a direction asked for seldom, counted on demand
    for (int i = 0; i < element_->GetDefaultLinkPointCount(); ++i)
        if (element_->Pins()[i].direction == direction && element_->LinkPointPos(i) == point)
            ++count;
    return count;
}

std::vector<TWire> CollectWires(const TSchemeElements& elements, const TRailSide& railSide)
{
    // An end naming the connector itself is treated as attached to nothing. Rail side is -1 unless
    // the caller's railSide decides it, or, without one, a non-element control is an IFlexRail.
    auto resolve = [&](const TFlexConnector& connector, const TLinkPointProp& end) {
        TSchemeElements::TControlRef ref = elements.ById(end.ControlId());
        if (ref.control == &connector)
            ref = {};
        TFlexControl* control = ref.control;
        TLinkPoint point = TLinkPoint::At(elements, control, ref.element, end.LinkPoint(), -1);
        if (!control)
            return point;
        if (railSide) {
            point.rail = railSide(*control);
        } else if (point.Element()) {
            // a ladder element is never a rail
        } else if (const auto* rail = dynamic_cast<const IFlexRail*>(control)) {
            point.rail = rail->GetSide();
        }
        return point;
    };
    std::vector<TWire> wires;
    wires.reserve(elements.Connectors().size());
    for (TFlexConnector* connector : elements.Connectors())
        wires.push_back({connector, resolve(*connector, connector->getLinkAProp()),
                         resolve(*connector, connector->getLinkBProp())});
    return wires;
}

std::vector<TLDElement*> SchemeElements(const TFlexDocument& canvas)
{
    std::vector<TLDElement*> elements;
    // Elements come in the canvas's Controls order.
    for (TFlexControl* control : canvas.Controls())
        if (auto* element = dynamic_cast<TLDElement*>(control))
            elements.push_back(element);
    return elements;
}

namespace {

// The elements with a pin of that direction on a point of the node.
std::vector<int> ElementsWithPin(const std::vector<TLinkPoint>& points, int direction)
{
    std::vector<int> result;
    for (const TLinkPoint& p : points)
        if (p.Element())
            result.insert(result.end(), size_t(p.PinsOf(direction)), p.ElementIndex());
    return result;
}

// The display name of the output whose input pin the point lies on; a null
// text for every other point.
QString OutputInputName(const TLinkPoint& p)
{
    if (!p.OnOutputInput())
        return QString();
    const QString name = p.Element()->GetName();
    // A null name becomes an empty text, so unnamed outputs still count as sharing the name "" and
    // join one another's input node.
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace

std::vector<int> TNode::Drivers() const
{
    return ElementsWithPin(points_, TLDPin::Output);
}

std::vector<int> TNode::Loads() const
{
    return ElementsWithPin(points_, TLDPin::Input);
}

bool TNode::HasDriver() const
{
    return std::any_of(points_.begin(), points_.end(),
                       [](const TLinkPoint& p) { return p.OnPinOf(TLDPin::Output); });
}

bool TNode::HoldsPin(const TFlexControl& control, QPoint point) const
{
    return std::any_of(points_.begin(), points_.end(),
                       [&](const TLinkPoint& p) { return p.control == &control && p.point == point; });
}

bool TNode::HoldsInputOf(const TLDElement& element) const
{
    return std::any_of(points_.begin(), points_.end(), [&](const TLinkPoint& p) {
        return p.control == &element && p.OnPinOf(TLDPin::Input);
    });
}

void TNode::Add(const TLinkPoint& point)
{
    points_.push_back(point);
    // Holding the left rail sticks once any added point has rail side 0.
    leftRail_ = leftRail_ || point.rail == 0;
}

TNode* TNodes::At(const TLinkPoint& point) const
{
    // Points on element pins are found by slot. Points on rails, other controls or no control are
    // found by the hash key.
    return point.Slot() >= 0 ? bySlot_[size_t(point.Slot())] : byPoint_.value(KeyOf(point));
}

void TNodes::Place(const TLinkPoint& point, TNode* node)
{
    if (point.Slot() >= 0)
        bySlot_[size_t(point.Slot())] = node;
    else
        byPoint_.insert(KeyOf(point), node);
}

void TNodes::Register(TNode* node, const TLinkPoint& point)
{
    node->Add(point);
    Place(point, node);
    const QString name = OutputInputName(point);
    // The first node registered under a name keeps it. Later namesakes are joined to it through
    // Find.
    if (!name.isNull() && !byOutputName_.contains(name))
        byOutputName_.insert(name, node);
}

TNode* TNodes::Find(const TLinkPoint& point)
{
    if (TNode* node = At(point))
        return node;
    const QString name = OutputInputName(point);
    if (name.isNull())
        return nullptr;
    TNode* node = byOutputName_.value(name);
    // An output's input pin that is in no node yet joins the node of an earlier output with the
    // same display name.
    if (node)
        Register(node, point); // joins the input node of its namesake
    return node;
}

TNodes::TNodes(const std::vector<TWire>& wires, const TSchemeElements& elements) : elements_(elements)
{
    bySlot_.assign(elements_.PinTotal(), nullptr);
    // A wire makes at most one node, so the block never moves.
    made_.reserve(wires.size());
    std::vector<bool> alive;
    alive.reserve(wires.size());
    auto make = [&](const TLinkPoint& point) {
        TNode* node = &made_.emplace_back();
        node->points_.reserve(4); // most nodes join two to four points
        alive.push_back(true);
        node->order_ = int(made_.size() - 1);
        Register(node, point);
        return node;
    };
    // Example: wires a1-b1, a2-b2 and b1-b2. The first two make N0{a1,b1} and N1{a2,b2}. The third
    // finds both, moves N1's points into N0 and marks N1 dead, so the list ends as [N0].
    for (const TWire& wire : wires) {
        TNode* nodeA = Find(wire.a);
        TNode* nodeB = Find(wire.b);
        if (nodeA && nodeA == nodeB)
            continue;
        if (!nodeA)
            nodeA = make(wire.a);
        if (!nodeB) {
            // End B in a node of its own would join nA at once.
            Register(nodeA, wire.b);
            continue;
        }
        // nB joins nA and leaves the list; a node made for end A just now
        // takes its place at the end of the list.
        for (const TLinkPoint& p : nodeB->points_) {
            nodeA->Add(p);
            Place(p, nodeA);
        }
        // Names that pointed at nodeB are moved to nodeA, or a later Find would join a dead node.
        for (const TLinkPoint& p : nodeB->points_) {
            const QString name = OutputInputName(p);
            if (!name.isNull() && byOutputName_.value(name) == nodeB)
                byOutputName_[name] = nodeA;
        }
        alive[size_t(nodeB->order_)] = false;
        nodeB->points_.clear();
    }
    // Live nodes keep their creation order, and order_ is renumbered to the list position.
    // ElementsOnLoops uses that number as the vertex index.
    for (size_t i = 0; i < made_.size(); ++i) {
        if (!alive[i])
            continue;
        made_[i].order_ = int(nodes_.size());
        nodes_.push_back(&made_[i]);
    }
}

TNode* TNodes::FindHolding(const TLinkPoint& point) const
{
    // Unlike Find, this never registers the point: an output input not yet in a node is answered
    // with its namesake's node.
    if (TNode* node = At(point))
        return node;
    const QString name = OutputInputName(point);
    return name.isNull() ? nullptr : byOutputName_.value(name);
}

namespace {

void AddOnce(std::vector<TNode*>& list, TNode* node, const TNode& self)
{
    // Null, the node itself and nodes already listed are skipped, so each neighbour appears once
    // in first-found order.
    if (node && node != &self && std::find(list.begin(), list.end(), node) == list.end())
        list.push_back(node);
}

} // namespace

std::vector<TNode*> TNodes::Upstream(const TNode& node) const
{
    std::vector<TNode*> result;
    // The nodes at the input pins of every driver of this node, that is, the nodes one element
    // before it.
    for (const int driver : node.Drivers())
        for (std::size_t i = 0; i < elements_.Pins(size_t(driver)).size(); ++i)
            if (elements_.Pins(size_t(driver))[i].direction == TLDPin::Input)
                AddOnce(result, NodeAtPin(size_t(driver), int(i)), node);
    return result;
}

std::vector<TNode*> TNodes::Downstream(const TNode& node) const
{
    std::vector<TNode*> result;
    // The nodes at the output pins of every load of this node, that is, the nodes one element
    // after it.
    for (const int load : node.Loads())
        for (std::size_t i = 0; i < elements_.Pins(size_t(load)).size(); ++i)
            if (elements_.Pins(size_t(load))[i].direction == TLDPin::Output)
                AddOnce(result, NodeAtPin(size_t(load), int(i)), node);
    return result;
}

bool TNodes::ReachesDownstream(const TNode& node, std::vector<const TNode*>& visited, int element) const
{
    // `visited` is shared across the whole walk, so each node is expanded once. The recursion
    // depth grows with the number of nodes on the path.
    if (std::find(visited.begin(), visited.end(), &node) != visited.end())
        return false;
    visited.push_back(&node);
    const std::vector<int> loads = node.Loads();
    if (std::find(loads.begin(), loads.end(), element) != loads.end())
        return true;
    for (TNode* next : Downstream(node))
        if (ReachesDownstream(*next, visited, element))
            return true;
    return false;
}

bool TNodes::ReachesUpstream(const TNode& node, std::vector<const TNode*>& visited, int element) const
{
    if (std::find(visited.begin(), visited.end(), &node) != visited.end())
        return false;
    visited.push_back(&node);
    // True when the element drives this node or any node reached through Upstream.
    const std::vector<int> drivers = node.Drivers();
    if (std::find(drivers.begin(), drivers.end(), element) != drivers.end())
        return true;
    for (TNode* next : Upstream(node))
        if (ReachesUpstream(*next, visited, element))
            return true;
    return false;
}

std::vector<TLDElement*> TNodes::ElementsOnLoops() const
{
    // The graph: node -> each load, element -> the node at each output pin.
    // An element lies on a loop through some node exactly when it shares a
    // strongly connected component with a node. Iterative Tarjan.
    // Vertices: the nodes in list order, then the elements in their order.
    // The edges are kept in one array per source (offsets into `targets`),
    // which keeps a large scheme's walk in few, contiguous blocks.
    const int nodeCount = int(nodes_.size());
    const int total = nodeCount + int(elements_.Size());
    // The edges are gathered as pairs first, then packed by source: offsets count each source's
    // edges and a prefix sum turns the counts into start positions.
    std::vector<std::pair<int, int>> edges;
    edges.reserve(2 * elements_.Size());
    for (const TNode* node : nodes_)
        for (const int load : node->Loads())
            edges.emplace_back(node->order_, nodeCount + load);
    for (size_t e = 0; e < elements_.Size(); ++e) {
        const std::span<const TPinSpot> pins = elements_.Pins(e);
        for (std::size_t i = 0; i < pins.size(); ++i)
            if (pins[i].direction == TLDPin::Output)
                if (const TNode* node = NodeAtPin(e, int(i)))
                    edges.emplace_back(nodeCount + int(e), node->order_);
    }
    std::vector<size_t> offsets(size_t(total) + 1, 0);
    for (const auto& [from, to] : edges)
        ++offsets[size_t(from) + 1];
    for (size_t v = 0; v < size_t(total); ++v)
        offsets[v + 1] += offsets[v];
    std::vector<int> targets(edges.size());
    {
        // `fill` is each source's write cursor, starting at its offset.
        std::vector<size_t> fill(offsets.begin(), offsets.end() - 1);
        for (const auto& [from, to] : edges)
            targets[fill[size_t(from)]++] = to;
    }

    std::vector<int> index(size_t(total), -1), low(size_t(total), 0), component(size_t(total), -1);
    std::vector<bool> onStack(size_t(total), false);
    std::vector<int> stack;
    // Each frame is a vertex and the next edge to try. The references taken from calls.back() are
    // not used after a push, which may reallocate `calls`.
    std::vector<std::pair<int, size_t>> calls;
    int counter = 0;
    int components = 0;
    for (int root = 0; root < total; ++root) {
        if (index[size_t(root)] >= 0)
            continue;
        calls.push_back({root, 0});
        while (!calls.empty()) {
            auto& [v, edge] = calls.back();
            // The first visit to a vertex numbers it and puts it on the stack. Later visits of the
            // same frame skip this step.
            if (edge == 0 && index[size_t(v)] < 0) {
                index[size_t(v)] = low[size_t(v)] = counter++;
                stack.push_back(v);
                onStack[size_t(v)] = true;
            }
            if (offsets[size_t(v)] + edge < offsets[size_t(v) + 1]) {
                const int w = targets[offsets[size_t(v)] + edge++];
                // An unvisited target is descended into. A target still on the stack lowers `low`,
                // and targets in finished components are ignored.
                if (index[size_t(w)] < 0)
                    calls.push_back({w, 0});
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                continue;
            }
            // A vertex whose low equals its own index roots a component, whose members are popped
            // up to and including it.
            if (low[size_t(v)] == index[size_t(v)]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = false;
                    component[size_t(w)] = components;
                } while (w != v);
                ++components;
            }
            const int finished = v;
            calls.pop_back();
            // The finished vertex's low is folded into its caller's, as a recursive return would.
            if (!calls.empty())
                low[size_t(calls.back().first)] =
                    std::min(low[size_t(calls.back().first)], low[size_t(finished)]);
        }
    }
    // An element with no loop forms a component of its own without a node, so only elements
    // sharing a component with some node are listed.
    std::vector<bool> hasNode(size_t(components), false);
    for (int v = 0; v < nodeCount; ++v)
        hasNode[size_t(component[size_t(v)])] = true;
    std::vector<TLDElement*> result;
    for (size_t e = 0; e < elements_.Size(); ++e)
        if (hasNode[size_t(component[size_t(nodeCount) + e])])
            result.push_back(elements_.At(e));
    return result;
}
