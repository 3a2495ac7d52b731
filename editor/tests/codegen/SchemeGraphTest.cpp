#include "SchemeBuilder.h"
#include "TestKinds.h"

#include "u_SchemeGraph.h"

#include <functional>
#include <string>

namespace {

// The graph of a scheme as the converter builds it: its elements, its wires
// without those to the right rail, and the nodes they make.
struct Graph
{
    explicit Graph(SchemeBuilder& s)
        : elements(s.Canvas()), wires(WiresOf(s, elements)), nodes(wires, elements)
    {
    }
    static std::vector<TWire> WiresOf(SchemeBuilder& s, const TSchemeElements& elements)
    {
        std::vector<TWire> wires = CollectWires(elements, s.Source().railSide);
        TSchemeConverter::RemoveRightRailConnectors(wires);
        return wires;
    }
    // The elements at these places of the element list.
    std::vector<TLDElement*> At(const std::vector<int>& places) const
    {
        std::vector<TLDElement*> result;
        for (const int e : places)
            result.push_back(elements.At(size_t(e)));
        return result;
    }
    TNode* NodeAtPin(const TLDElement* element, int pin) const
    {
        return nodes.NodeAtPin(size_t(elements.IndexOf(element)), pin);
    }

    TSchemeElements elements;
    std::vector<TWire> wires;
    TNodes nodes;
};

} // namespace

TEST(SchemeGraph, WiresJoinPointsIntoNodesInTheOrderTheyArrive)
{
    SchemeBuilder s;
    auto* a = s.Make("DI", 1, 0, 0);
    auto* b = s.Make("DI", 2, 1, 0);
    auto* c = s.Make("DI", 3, 1, 1);
    auto* coil = s.Coil("RO", 1, 2, 0);
    s.Wire(a, b);                                                    // node 1: a.out b.in
    s.FromLeft(a);                                                   // node 2: rail a.in
    s.Wire(c, SchemeBuilder::Out(c), coil, SchemeBuilder::In(coil)); // node 3: c.out coil.in
    s.Wire(b, SchemeBuilder::Out(b), coil, SchemeBuilder::In(coil)); // b.out is new: joins node 3 at the end
    s.Wire(a, SchemeBuilder::Out(a), c, SchemeBuilder::In(c)); // a second wire on a.out: c.in joins node 1
    s.ToRight(coil);                                           // removed before node building

    const Graph g(s);
    const TNodes& nodes = g.nodes;
    ASSERT_EQ(nodes.List().size(), 3u);
    auto pointsOf = [](const TNode& node) {
        std::vector<std::pair<const TFlexControl*, QPoint>> points;
        for (const TLinkPoint& p : node.Points())
            points.push_back({p.control, p.point});
        return points;
    };
    using P = std::vector<std::pair<const TFlexControl*, QPoint>>;
    EXPECT_EQ(pointsOf(*nodes.List()[0]),
              (P{{a, SchemeBuilder::Out(a)}, {b, SchemeBuilder::In(b)}, {c, SchemeBuilder::In(c)}}));
    EXPECT_TRUE(nodes.List()[1]->HoldsLeftRail());
    EXPECT_EQ(pointsOf(*nodes.List()[2]),
              (P{{b, SchemeBuilder::Out(b)}, {c, SchemeBuilder::Out(c)}, {coil, SchemeBuilder::In(coil)}}));
    EXPECT_EQ(g.At(nodes.List()[2]->Drivers()), (std::vector<TLDElement*>{b, c}));
    EXPECT_EQ(g.At(nodes.List()[0]->Loads()), (std::vector<TLDElement*>{b, c}));
    EXPECT_EQ(g.NodeAtPin(coil, 0), nodes.List()[2]);
    EXPECT_EQ(g.NodeAtPin(coil, 1), nullptr); // its only wire went to the right rail
    EXPECT_EQ(nodes.List()[0]->Name(), "0");
}

TEST(SchemeGraph, SameNamedOutputsShareTheirInputNode)
{
    SchemeBuilder s;
    auto* a = s.Make("DI", 1, 0, 0);
    auto* first = s.Coil("RO", 1, 1, 0);
    auto* b = s.Make("DI", 2, 0, 1);
    auto* second = s.Coil("RO", 1, 1, 1);
    auto* other = s.Coil("RO", 2, 1, 2);
    s.Wire(a, first);
    s.Wire(b, second);
    s.Wire(b, SchemeBuilder::Out(b), other, SchemeBuilder::In(other));
    const Graph g(s);
    const TNodes& nodes = g.nodes;
    ASSERT_EQ(nodes.List().size(), 1u);
    EXPECT_TRUE(nodes.List()[0]->HoldsInputOf(*first));
    EXPECT_TRUE(nodes.List()[0]->HoldsInputOf(*second));
    EXPECT_EQ(g.At(nodes.List()[0]->Drivers()), (std::vector<TLDElement*>{b, a}));

    // A coil on another output keeps a node of its own.
    SchemeBuilder t;
    auto* c = t.Make("DI", 1, 0, 0);
    auto* d = t.Make("DI", 2, 0, 1);
    auto* x = t.Coil("RO", 1, 1, 0);
    auto* y = t.Coil("RO", 2, 1, 1);
    t.Wire(c, x);
    t.Wire(d, y);
    EXPECT_EQ(Graph(t).nodes.List().size(), 2u);
}

TEST(SchemeGraph, WalksFindTheElementsOnALoopAndNothingElse)
{
    SchemeBuilder s;
    auto* feed = s.Make("DI", 1, 0, 0);
    auto* coil = s.Coil("RO", 1, 1, 0);
    auto* back = s.Make("RO", 1, 2, 0);
    auto* after = s.Make("DI", 2, 3, 0);
    s.FromLeft(feed);
    s.Wire(feed, coil);
    s.Wire(coil, back);
    s.Wire(back, coil);
    s.Wire(back, SchemeBuilder::Out(back), after, SchemeBuilder::In(after));
    const Graph g(s);
    const TNodes& nodes = g.nodes;

    // The walks, asked for every node and element, agree with the linear
    // search.
    std::vector<TLDElement*> onLoop;
    for (std::size_t e = 0; e < g.elements.Size(); ++e) {
        bool found = false;
        for (const auto& node : nodes.List()) {
            std::vector<const TNode*> down, up;
            found = found || (nodes.ReachesDownstream(*node, down, int(e)) &&
                              nodes.ReachesUpstream(*node, up, int(e)));
        }
        if (found)
            onLoop.push_back(g.elements.At(e));
    }
    EXPECT_EQ(onLoop, (std::vector<TLDElement*>{coil, back}));
    EXPECT_EQ(nodes.ElementsOnLoops(), onLoop);

    const TNode* coilInput = g.NodeAtPin(coil, 0);
    const TNode* coilOutput = g.NodeAtPin(coil, 1);
    EXPECT_EQ(nodes.Downstream(*coilInput), (std::vector<TNode*>{const_cast<TNode*>(coilOutput)}));
    EXPECT_EQ(nodes.Upstream(*coilOutput), (std::vector<TNode*>{const_cast<TNode*>(coilInput)}));
}

// Pins of one element at one point are one point: a wire ending there joins
// them all to its node, and each of them finds that node.
TEST(SchemeGraph, PinsAtOnePointShareTheirNode)
{
    SchemeBuilder s;
    auto* a = s.Make("DI", 1, 0, 0);
    auto* two = s.Place<TestTwoInputs>(1, 0, SchemeBuilder::InputsAtOnePoint);
    auto* b = s.Make("DI", 2, 0, 1);
    s.Wire(a, SchemeBuilder::Out(a), two, two->LinkPointPos(1));
    s.Wire(b, SchemeBuilder::Out(b), two, two->LinkPointPos(0));
    ASSERT_EQ(two->LinkPointPos(0), two->LinkPointPos(1));

    const Graph g(s);
    const TNode* input = g.NodeAtPin(two, 0);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(g.NodeAtPin(two, 1), input);
    EXPECT_EQ(g.NodeAtPin(two, 2), nullptr);
    // b's wire found the point in a's node, which then joined b's new one.
    EXPECT_EQ(g.At(input->Drivers()), (std::vector<TLDElement*>{b, a}));
    // The point is held once; its element loads the node once per pin there.
    EXPECT_EQ(g.At(input->Loads()), (std::vector<TLDElement*>{two, two}));
}

// Each resolved wire end carries what the graph asks of it again and again:
// its element, how many of that element's pins of each direction lie on it,
// whether it is the input of an output, and the rail side of a rail.
TEST(SchemeGraph, AWireEndKnowsItsElementAndThePinsOnIt)
{
    SchemeBuilder s;
    auto* a = s.Make("DI", 1, 0, 0);
    auto* coil = s.Coil("RO", 1, 1, 0);
    s.FromLeft(a);
    s.Wire(a, coil);
    s.ToRight(coil);
    s.Wire(a, SchemeBuilder::Out(a), nullptr, QPoint(1, 1));                        // a free end
    s.Wire(a, SchemeBuilder::Out(a) + QPoint(0, 7), coil, SchemeBuilder::In(coil)); // beside a's pins

    struct Expected
    {
        const char* name;
        const TFlexControl* control;
        QPoint point;
        const TLDElement* element;
        int rail, inputs, outputs;
        bool outputInput;
    };
    const TestRail* right = s.RightRail();
    const Expected table[] = {
        {"a's input", a, SchemeBuilder::In(a), a, -1, 1, 0, false},
        {"a's output", a, SchemeBuilder::Out(a), a, -1, 0, 1, false},
        {"beside a's pins", a, SchemeBuilder::Out(a) + QPoint(0, 7), a, -1, 0, 0, false},
        {"the coil's input", coil, SchemeBuilder::In(coil), coil, -1, 1, 0, true},
        {"the coil's output", coil, SchemeBuilder::Out(coil), coil, -1, 0, 1, false},
        {"the right rail", right, right->LinkPointPos(0), nullptr, 1, 0, 0, false},
        {"a free end", nullptr, QPoint(1, 1), nullptr, -1, 0, 0, false},
    };
    std::vector<TLinkPoint> ends;
    const TSchemeElements elements(s.Canvas());
    for (const TWire& wire : CollectWires(elements, s.Source().railSide))
        ends.insert(ends.end(), {wire.a, wire.b});
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const auto end = std::find_if(ends.begin(), ends.end(), [&](const TLinkPoint& p) {
            return p.control == e.control && (p.point == e.point || e.control == right);
        });
        ASSERT_NE(end, ends.end());
        EXPECT_EQ(end->Element(), e.element);
        if (e.element)
            EXPECT_EQ(elements.At(size_t(end->ElementIndex())), e.element);
        else
            EXPECT_EQ(end->ElementIndex(), -1);
        EXPECT_EQ(end->rail, e.rail);
        EXPECT_EQ(end->PinsOf(TLDPin::Input), e.inputs);
        EXPECT_EQ(end->PinsOf(TLDPin::Output), e.outputs);
        EXPECT_EQ(end->PinsOf(TLDPin::DirectionUnset), 0);
        EXPECT_EQ(end->OnPinOf(TLDPin::Input), e.inputs > 0);
        EXPECT_EQ(end->OnOutputInput(), e.outputInput);
    }
}

// A wire end finds the control the canvas finds by the end's id, however
// the ids lie: as allocated, far apart, or two controls sharing one (the one
// furthest back is found); every element keeps its place in the list.
TEST(SchemeGraph, WireEndsFindTheControlTheCanvasFindsByTheirId)
{
    struct Layout
    {
        const char* name;
        std::function<uint32_t(uint32_t)> id;
    };
    const Layout layouts[] = {
        {"as allocated", [](uint32_t id) { return id; }},
        {"far apart", [](uint32_t id) { return id * 1000003u % TFlexDocument::MaxId + 1; }},
        {"back to front", [](uint32_t id) { return 1000 - id; }},
    };
    for (const bool shareOne : {false, true})
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + (shareOne ? ", two controls share an id" : ""));
            SchemeBuilder s;
            auto* a = s.Make("DI", 1, 0, 0);
            auto* b = s.Make("DI", 2, 1, 0);
            auto* coil = s.Coil("RO", 1, 2, 0);
            s.FromLeft(a);
            s.Wire(a, b);
            s.Wire(b, coil);
            s.ToRight(coil);
            TFlexDocument& canvas = s.Canvas();
            const std::vector<TFlexControl*> controls = canvas.Controls();
            for (TFlexControl* control : controls)
                control->SetID(layout.id(control->ID()));
            for (TFlexControl* control : controls)
                if (auto* connector = dynamic_cast<TFlexConnector*>(control))
                    for (TLinkPointProp* end : {&connector->getLinkAProp(), &connector->getLinkBProp()})
                        if (end->ControlId() != 0)
                            end->SetValue({layout.id(end->ControlId()), end->LinkPoint()});
            if (shareOne)
                coil->SetID(a->ID()); // a lies further back

            const TSchemeElements elements(canvas);
            for (const TLDElement* element : std::initializer_list<const TLDElement*>{a, b, coil})
                EXPECT_EQ(elements.At(size_t(elements.IndexOf(element))), element);
            const std::vector<TWire> wires = CollectWires(elements, s.Source().railSide);
            ASSERT_EQ(wires.size(), 4u);
            for (const TWire& wire : wires)
                for (const TLinkPointProp* end :
                     {&wire.connector->getLinkAProp(), &wire.connector->getLinkBProp()}) {
                    const TLinkPoint& point = end == &wire.connector->getLinkAProp() ? wire.a : wire.b;
                    EXPECT_EQ(point.control, canvas.FindControlById(end->ControlId()));
                    EXPECT_EQ(point.Element(), dynamic_cast<TLDElement*>(point.control));
                }
        }
}
