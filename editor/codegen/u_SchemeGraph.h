#pragma once

#include <QHash>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TFlexConnector;
class TFlexControl;
class TFlexDocument;
class TLDElement;

// Which power rail a control is: 0 the left rail, 1 the right rail, -1 any
// other control. Without one, the rails are the controls that are an
// IFlexRail.
using TRailSide = std::function<int(const TFlexControl&)>;

// A pin as the graph reads it: its link point in document coordinates, its
// direction, and the place in the list of every element's pins of the
// element's first pin at that point (pins at one point are one point).
struct TPinSpot
{
    QPoint point;
    int direction = 0;
    std::size_t slot = 0;
};

// The ladder elements of a canvas in z-order, with what the checks and the
// graph ask of each again and again (its kind, its pins and where they lie)
// read in one pass into compact arrays. Later passes over a large diagram
// read these arrays instead of going back to each element's properties,
// which lie scattered over the heap. Valid while no element moves, changes
// its pins or leaves the canvas.
class TSchemeElements
{
  public:
    explicit TSchemeElements(const TFlexDocument& canvas);
    TSchemeElements(const TSchemeElements&) = delete;
    TSchemeElements& operator=(const TSchemeElements&) = delete;

    const std::vector<TLDElement*>& List() const { return elements_; }
    std::size_t Size() const { return elements_.size(); }
    TLDElement* At(std::size_t e) const { return elements_[e]; }
    int Kind(std::size_t e) const { return facts_[e].kind; }
    // Whether the element is a TLDOutput.
    bool IsOutput(std::size_t e) const { return facts_[e].output; }
    // Whether the element is a contact or relay coil without its pin chosen:
    // no type, or no number where it needs one.
    bool PinMissing(std::size_t e) const { return facts_[e].pinMissing; }
    // The marker flag a contact or relay coil of type exactly "M" uses; none
    // for any other element.
    std::optional<int32_t> Marker(std::size_t e) const
    {
        return facts_[e].marker ? std::optional<int32_t>(facts_[e].number) : std::nullopt;
    }
    // Pin i of the element is entry i.
    std::span<const TPinSpot> Pins(std::size_t e) const
    {
        return {pins_.data() + pinStart_[e], pins_.data() + pinStart_[e + 1]};
    }
    std::size_t PinTotal() const { return pins_.size(); }
    // The control's place in the list; -1 for a control that is no element.
    int IndexOf(const TFlexControl* control) const;
    // The control a connector end names by id, as the canvas finds it (the
    // first in z-order of those with the id), and its place in the list (-1
    // when it is no element); no control for id 0 or an id no control has.
    struct TControlRef
    {
        TFlexControl* control = nullptr;
        int32_t element = -1;
    };
    TControlRef ById(uint32_t id) const;
    // The canvas's connectors in z-order, found in the same walk.
    const std::vector<TFlexConnector*>& Connectors() const { return connectors_; }

  private:
    struct Facts
    {
        int kind = 0;
        bool output = false;
        bool pinMissing = false;
        bool marker = false;
        int32_t number = 0;
    };
    std::vector<TLDElement*> elements_;
    std::vector<TFlexConnector*> connectors_;
    std::vector<Facts> facts_;
    std::vector<std::size_t> pinStart_{0};
    std::vector<TPinSpot> pins_;
    // Every control by id: a table indexed by id while ids are few beside
    // the controls (as the canvas allocates them), a hash otherwise.
    std::vector<TControlRef> byId_;
    QHash<uint32_t, TControlRef> bySparseId_;
};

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

    // The point at `point` on `control` (none for a free end), which is
    // element `element` of `elements` (-1 for no element), its rail side
    // given; the element's pins are read from `elements`.
    static TLinkPoint At(const TSchemeElements& elements, TFlexControl* control, int element, QPoint point,
                         int rail);

    bool SamePoint(const TLinkPoint& other) const { return control == other.control && point == other.point; }
    // The element the point is linked to; none for a rail or a free end.
    TLDElement* Element() const { return element_; }
    // The element's place in the scheme's element list; -1 without one.
    int ElementIndex() const { return index_; }
    // The slot of the element's pins at the point (see TPinSpot); -1 when
    // none of its pins lies there.
    int32_t Slot() const { return slot_; }
    // Whether the point lies on a pin of its element with that direction.
    bool OnPinOf(int direction) const { return PinsOf(direction) > 0; }
    // How many pins of its element with that direction lie on the point.
    int PinsOf(int direction) const;
    // Whether the point lies on an input pin of an output element.
    bool OnOutputInput() const { return outputInput_; }

  private:
    // Kept small (48 bytes): a large diagram's nodes hold hundreds of
    // thousands of points.
    int32_t index_ = -1;
    TLDElement* element_ = nullptr;
    int32_t slot_ = -1;
    int32_t inputPins_ = 0;
    int32_t outputPins_ = 0;
    bool outputInput_ = false;
};
static_assert(sizeof(TLinkPoint) <= 48,
              "a wire end is kept small: large diagrams hold hundreds of thousands");

// A wire of the diagram with both ends resolved.
struct TWire
{
    TFlexConnector* connector = nullptr;
    TLinkPoint a;
    TLinkPoint b;
};

// The wires of a canvas in z-order, each end resolved once through the ids
// of `elements`, the canvas's elements and connectors.
std::vector<TWire> CollectWires(const TSchemeElements& elements, const TRailSide& railSide);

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
    // of the node, point by point and pin by pin, once per matching pin, as
    // places in the scheme's element list.
    std::vector<int> Drivers() const;
    std::vector<int> Loads() const;
    bool HasDriver() const;
    // A point of the node is the control's link point at that document
    // position.
    bool HoldsPin(const TFlexControl& control, QPoint point) const;
    // A point of the node lies on an input pin of the element.
    bool HoldsInputOf(const TLDElement& element) const;
    bool HoldsLeftRail() const { return leftRail_; }

  private:
    friend class TNodes;
    void Add(const TLinkPoint& point);

    std::vector<TLinkPoint> points_;
    bool leftRail_ = false;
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
    // `elements` are those the wires were collected with; they must outlive
    // the nodes.
    TNodes(const std::vector<TWire>& wires, const TSchemeElements& elements);
    TNodes(const TNodes&) = delete;
    TNodes& operator=(const TNodes&) = delete;

    const std::vector<TNode*>& List() const { return nodes_; }

    // The node holding the point (by position, or as the input pin of an
    // output named like another output of the node); none when no node does.
    TNode* FindHolding(const TLinkPoint& point) const;
    // The node at pin `pin` of the element (by its place in the element
    // list); none when no wire ends there.
    TNode* NodeAtPin(std::size_t element, int pin) const
    {
        return bySlot_[elements_.Pins(element)[size_t(pin)].slot];
    }
    const TSchemeElements& Elements() const { return elements_; }

    // The nodes at the input pins of the node's drivers (Upstream) or the
    // output pins of its loads (Downstream), each once, the node itself left
    // out.
    std::vector<TNode*> Upstream(const TNode& node) const;
    std::vector<TNode*> Downstream(const TNode& node) const;
    // Whether the element (by its place) is a load (driver) of the node or
    // of a node reachable downstream (upstream); `visited` cuts the walk off.
    bool ReachesDownstream(const TNode& node, std::vector<const TNode*>& visited, int element) const;
    bool ReachesUpstream(const TNode& node, std::vector<const TNode*>& visited, int element) const;

    // The elements that lie on a loop: fed from a node and feeding that same
    // node, directly or through other elements. Same answer as asking both
    // walks for every node and element, in linear time. In element order.
    std::vector<TLDElement*> ElementsOnLoops() const;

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

    // The node at the point by position (none yet: null), and setting it.
    TNode* At(const TLinkPoint& point) const;
    void Place(const TLinkPoint& point, TNode* node);
    TNode* Find(const TLinkPoint& point);
    void Register(TNode* node, const TLinkPoint& point);

    const TSchemeElements& elements_;
    // Every node made, merged ones too, in the order they were made; one
    // block, so that walking the nodes stays within few pages.
    std::vector<TNode> made_;
    std::vector<TNode*> nodes_;
    // The nodes of points on pins, by slot, and of every other point (on a
    // rail, beside an element's pins, a free end) by control and position.
    std::vector<TNode*> bySlot_;
    QHash<Key, TNode*> byPoint_;
    QHash<QString, TNode*> byOutputName_;
};
