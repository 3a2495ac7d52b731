#pragma once

#include <QHash>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFlexConnector;
class TFlexControl;
class TFlexDocument;
class TLDElement;

// Which power rail a control is: 0 the left rail, 1 the right rail, -1 any
// other control. Without one, the rails are the controls that are an
// IFlexRail.
using TRailSide = std::function<int(const TFlexControl&)>;

// One end of a wire: the control it is linked to (none for a free end), the
// link point in document coordinates and, for a rail, its side. Two link
// points are the same point when control and position are equal.
// What the graph asks of a point again and again (its element, the pins of
// that element lying on it) is worked out once when the point is made, so
// that walking a large diagram's nodes never goes back to the elements' pins.
struct TLinkPoint
{
    TFlexControl* control = nullptr;
    QPoint point;
    int rail = -1;

    // The point at `point` on `control` (none for a free end), its rail side
    // given.
    static TLinkPoint At(TFlexControl* control, QPoint point, int rail);

    bool SamePoint(const TLinkPoint& other) const { return control == other.control && point == other.point; }
    // The element the point is linked to; none for a rail or a free end.
    TLDElement* Element() const { return element_; }
    // Whether the point lies on a pin of its element with that direction.
    bool OnPinOf(int direction) const { return PinsOf(direction) > 0; }
    // How many pins of its element with that direction lie on the point.
    int PinsOf(int direction) const;
    // Whether the point lies on an input pin of an output element.
    bool OnOutputInput() const { return outputInput_; }

private:
    TLDElement* element_ = nullptr;
    int inputPins_ = 0;
    int outputPins_ = 0;
    int otherPins_ = 0; // pins of any other direction
    bool outputInput_ = false;
};

// A wire of the diagram with both ends resolved.
struct TWire
{
    TFlexConnector* connector = nullptr;
    TLinkPoint a;
    TLinkPoint b;
};

// The wires of the canvas in z-order, each end resolved once through the
// canvas's id index.
std::vector<TWire> CollectWires(const TFlexDocument& canvas, const TRailSide& railSide);

// The ladder elements of the canvas in z-order.
std::vector<TLDElement*> SchemeElements(const TFlexDocument& canvas);

// An electrical node: link points joined by wires, in the order they joined.
class TNode
{
public:
    const std::vector<TLinkPoint>& Points() const { return points_; }
    const QString& Name() const { return name_; }
    // Position in the node list, which is the order nodes are walked in.
    int Order() const { return order_; }

    // The elements with an output (Drivers) or input (Loads) pin on a point
    // of the node, point by point and pin by pin, once per matching pin.
    std::vector<TLDElement*> Drivers() const;
    std::vector<TLDElement*> Loads() const;
    // A point of the node is the control's link point at that document
    // position.
    bool HoldsPin(const TFlexControl& control, QPoint point) const;
    // A point of the node lies on an input pin of the element.
    bool HoldsInputOf(const TLDElement& element) const;
    bool HoldsLeftRail() const;

private:
    friend class TNodes;
    std::vector<TLinkPoint> points_;
    QString name_ = QStringLiteral("0");
    int order_ = 0;
};

// The nodes of a diagram, built from its wires. Each wire joins its two ends
// into one node; a point joins the node that already holds it. Outputs with
// the same display name share one input node: the input pin of an output
// joins the node that holds the input pin of another output of that name, so
// their conditions are OR-ed into one rung. Node order: a node takes its
// place when it is made; a node merged into another leaves the list.
class TNodes
{
public:
    explicit TNodes(const std::vector<TWire>& wires);
    TNodes(const TNodes&) = delete;
    TNodes& operator=(const TNodes&) = delete;

    const std::vector<std::unique_ptr<TNode>>& List() const { return nodes_; }

    // The node holding the point (by position, or as the input pin of an
    // output named like another output of the node); none when no node does.
    TNode* FindHolding(const TLinkPoint& point) const;
    // The node at pin `pin` of the element; none when no wire ends there.
    TNode* NodeAtPin(const TLDElement& element, int pin) const;

    // The nodes at the input pins of the node's drivers (Upstream) or the
    // output pins of its loads (Downstream), each once, the node itself left
    // out.
    std::vector<TNode*> Upstream(const TNode& node) const;
    std::vector<TNode*> Downstream(const TNode& node) const;
    // Whether the element is a load (driver) of the node or of a node
    // reachable downstream (upstream); `visited` cuts the walk off.
    bool ReachesDownstream(const TNode& node, std::vector<const TNode*>& visited, const TLDElement& element) const;
    bool ReachesUpstream(const TNode& node, std::vector<const TNode*>& visited, const TLDElement& element) const;

    // The elements that lie on a loop: fed from a node and feeding that same
    // node, directly or through other elements. Same answer as asking both
    // walks for every node and element, in linear time. In `elements` order.
    std::vector<TLDElement*> ElementsOnLoops(const std::vector<TLDElement*>& elements) const;

private:
    struct Key
    {
        const TFlexControl* control;
        int x;
        int y;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.control, key.x, key.y); }
    static Key KeyOf(const TLinkPoint& p) { return {p.control, p.point.x(), p.point.y()}; }

    struct Building;
    TNode* Find(Building& building, const TLinkPoint& point);
    void Register(Building& building, TNode* node, const TLinkPoint& point);

    std::vector<std::unique_ptr<TNode>> nodes_;
    QHash<Key, TNode*> byPoint_;
    QHash<QString, TNode*> byOutputName_;
};
