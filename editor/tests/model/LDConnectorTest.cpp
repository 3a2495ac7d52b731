/*
 * Tests the ladder-diagram connector: the rules of IsConnectionAllowed, its defaults and colour
 * handling, the link helpers, and how it is written to and read from scheme XML. A Ladder fixture
 * puts two RailStub rails and eight elements, built from small symbol strings, on one canvas with
 * IDs 1 to 10, so rule rows and XML link ids can name them. Attach sets an end's link property
 * directly and leaves the route alone. SetEnd, used in the round trip, also builds a route.
 */
#include "LibraryTestSupport.h"
#include "XmlCheck.h"

#include "NumberFormat.h"
#include "u_FlexDocument.h"
#include "u_LDConnector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A power rail as the rules see it: three link points on its inner edge.
class RailStub : public TFlexControl, public IFlexRail
{
  public:
    explicit RailStub(int side) : side_(side) {}
    QString ClassName() const override { return QStringLiteral("TestRail"); }
    int GetSide() const override { return side_; }
    int GetDefaultLinkPointCount() const override { return 3; }
    // x is Width() for the left rail and 0 for the right one; points 0 to 2 sit at y 55000, 155000
    // and 255000, the heights at which pins at y 55 and 155 of an element placed at top 0 sit.
    QPoint GetDefaultLinkPoint(int i) const override
    {
        return QPoint(side_ == IFlexRail::Left ? Width() : 0, 100000 * i + 55000);
    }

  private:
    int side_;
};

// The minimal symbol an element is read from: its height, with the pins inside io.
std::string Symbol(int height, const std::string& pins)
{
    return "<s height=\"" + std::to_string(height) + "\"><io>" + pins + "</io></s>";
}
std::string Pin(int x, int y, const char* type, const char* valueType)
{
    return "<pin x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" type=\"" + type +
           "\" valuetype=\"" + valueType + "\"/>";
}
// Link point 0 is the input at (0, 55) and link point 1 the output at (100, 55).
const std::string TwoPins(const char* in, const char* out)
{
    return Symbol(100, Pin(0, 55, "input", in) + Pin(100, 55, "output", out));
}
// Two inputs at y 55 and 155 make link points 0 and 1; the output is link point 2.
const std::string ThreePins(const char* in, const char* out)
{
    return Symbol(200, Pin(0, 55, "input", in) + Pin(0, 155, "input", in) + Pin(100, 55, "output", out));
}

// A canvas with both rails and one element of each shape the rules tell apart.
class Ladder
{
  public:
    // The canvas is 1010000 wide, so the right rail at 1005000 with width 5000 ends on its edge.
    // IDs 1 to 10 are fixed here and used as link ids throughout.
    Ladder()
    {
        canvas.SetDocWidth(1010000);
        canvas.SetDocHeight(1000000);
        left = Put(TFlexControl::Make<RailStub>(IFlexRail::Left), 1, 0, 0);
        right = Put(TFlexControl::Make<RailStub>(IFlexRail::Right), 2, 1005000, 0);
        left->SetWidth(5000);
        right->SetWidth(5000);
        contact = Element<TestInput>(3, TwoPins("boolean", "boolean"), 105000, 0);
        contact2 = Element<TestInput>(4, TwoPins("boolean", "boolean"), 105000, 300000);
        analog = Element<TestInput>(5, TwoPins("boolean", "float"), 105000, 500000);
        coil = Element<TestOutput>(6, TwoPins("boolean", "boolean"), 905000, 0);
        counter = Element<TestFunctional>(7, ThreePins("boolean", "integer"), 305000, 0);
        digitalCmp = Element<TestFunctional>(8, ThreePins("integer", "boolean"), 505000, 0);
        analogCmp = Element<TestFunctional>(9, ThreePins("float", "boolean"), 505000, 300000);
        timer = Element<TestFunctional>(10, TwoPins("boolean", "boolean"), 705000, 0);
    }

    // Reads a Kind element from the symbol text and places it like any other control.
    template <class Kind> TLDElement* Element(uint32_t id, const std::string& symbol, int left, int top)
    {
        return Put(ElementFromSymbol<Kind>(symbol), id, left, top);
    }

    // The ID is set before Add, and Left and Top after it, so the position goes through the page
    // clamp that applies only on a canvas.
    template <class T> T* Put(std::unique_ptr<T> control, uint32_t id, int left, int top)
    {
        control->SetID(id);
        T* result = control.get();
        canvas.Add(std::move(control));
        result->SetLeft(left);
        result->SetTop(top);
        return result;
    }

    // The canvas owns the new connector; the raw pointer stays valid while the Ladder lives.
    TLDConnector* Wire()
    {
        return static_cast<TLDConnector*>(canvas.Add(TFlexControl::Make<TLDConnector>()));
    }

    TFlexDocument canvas;
    TFlexControl* left;
    TFlexControl* right;
    TLDElement* contact;
    TLDElement* contact2;
    TLDElement* analog;
    TLDElement* coil;
    TLDElement* counter;
    TLDElement* digitalCmp;
    TLDElement* analogCmp;
    TLDElement* timer;
};

// Puts an end on a point, attached or free, leaving the route alone.
void Attach(TLDConnector& wire, int end, const TFlexControl* control, QPoint point)
{
    // A null control stores link id 0, which the tests read back as a free end.
    wire.LinkProp(end).SetValue({control ? control->ID() : 0, point});
}

} // namespace

// Each row is checked with its ends in both orders, so every rule must give the same answer either
// way.
TEST(ConnectionRules, EveryRuleInBothDirections)
{
    Ladder l;
    const std::map<std::string, TFlexControl*> controls{
        {"left", l.left},      {"right", l.right}, {"contact", l.contact}, {"contact2", l.contact2},
        {"analog", l.analog},  {"coil", l.coil},   {"counter", l.counter}, {"dcmp", l.digitalCmp},
        {"acmp", l.analogCmp}, {"timer", l.timer}};
    // "<control> <link point>" or "free".
    const struct
    {
        const char* a;
        const char* b;
        bool allowed;
        const char* why;
    } rows[] = {
        {"contact 1", "free", true, "1: one end free"},
        {"contact 0", "contact 1", false, "2: both ends on one element"},
        {"contact 1", "dcmp 0", true, "3: boolean output to integer input"},
        {"counter 2", "contact2 0", false, "3: integer output to boolean input"},
        {"analog 1", "dcmp 1", false, "3: float output to integer input"},
        {"analog 1", "acmp 0", true, "3: float to float"},
        {"counter 2", "dcmp 1", true, "3: integer to integer"},
        {"left 0", "right 0", false, "4: rail to rail"},
        {"left 0", "contact 1", false, "5: left rail to an output"},
        {"right 0", "coil 0", false, "5: right rail to an input"},
        {"left 0", "acmp 0", false, "6: float input on a rail"},
        {"right 0", "analog 1", false, "6: float output on a rail"},
        {"coil 1", "right 0", true, "7: coil output to the right rail"},
        {"coil 1", "left 1", false, "5: coil output to the left rail"},
        {"coil 1", "contact2 0", false, "7: coil output to another element's input"},
        {"left 0", "contact 0", true, "contact input on the left rail"},
        {"left 0", "coil 0", true, "coil input on the left rail"},
        {"left 1", "counter 1", true, "reset input on the left rail"},
        {"right 0", "contact 1", false, "8: contact output on the right rail"},
        {"right 0", "counter 2", false, "8: functional output on the right rail"},
        {"timer 1", "dcmp 2", true, "two boolean outputs of functional elements"},
        {"contact 1", "timer 0", true, "9: contact output to a timer input"},
    };
    // One wire serves all rows; each call to attach overwrites one end.
    TLDConnector* wire = l.Wire();
    // "name index" picks the control by the text before the space and the link point by the number
    // after it; "free" leaves the end unattached at (1, 2).
    const auto attach = [&](int end, const std::string& spec) {
        if (spec == "free") {
            Attach(*wire, end, nullptr, QPoint(1, 2));
            return;
        }
        TFlexControl* control = controls.at(spec.substr(0, spec.find(' ')));
        Attach(*wire, end, control, control->LinkPointPos(std::stoi(spec.substr(spec.find(' ') + 1))));
    };
    for (const auto& row : rows) {
        attach(TLDConnector::EndA, row.a);
        attach(TLDConnector::EndB, row.b);
        EXPECT_EQ(IsConnectionAllowed(*wire), row.allowed) << row.why << " (A to B)";
        attach(TLDConnector::EndA, row.b);
        attach(TLDConnector::EndB, row.a);
        EXPECT_EQ(IsConnectionAllowed(*wire), row.allowed) << row.why << " (B to A)";
    }
}

TEST(ConnectionRules, APointBesideEveryPinCountsAsAPinOfUnsetTypes)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    // Boolean output to boolean input: allowed. One unit off the output pin
    // there is no pin: unset against boolean differs (rule 3); off both
    // pins the two unset types agree.
    Attach(*wire, TLDConnector::EndA, l.contact, l.contact->LinkPointPos(1));
    Attach(*wire, TLDConnector::EndB, l.contact2, l.contact2->LinkPointPos(0));
    EXPECT_TRUE(IsConnectionAllowed(*wire));
    Attach(*wire, TLDConnector::EndA, l.contact, l.contact->LinkPointPos(1) + QPoint(1, 0));
    EXPECT_FALSE(IsConnectionAllowed(*wire));
    Attach(*wire, TLDConnector::EndB, l.contact2, l.contact2->LinkPointPos(0) + QPoint(0, 1));
    EXPECT_TRUE(IsConnectionAllowed(*wire));
}

// A connector is checked on its own, before it is on any canvas.
TEST(Connector, StartsNavyNamedConnectorWithFreeEnds)
{
    auto wire = TFlexControl::Make<TLDConnector>();
    EXPECT_EQ(wire->ClassName(), "TLDConnector");
    EXPECT_EQ(wire->NameProp().Value(), "Connector");
    EXPECT_EQ(wire->Pen().Value().color, clNavy);
    EXPECT_EQ(wire->RememberedPenWidth(), wire->Pen().Value().width);
    EXPECT_TRUE(wire->Orthogonal());
    EXPECT_FALSE(wire->getLinkAProp().Control());
    EXPECT_FALSE(wire->getLinkBProp().Control());
}

// Per these expectations, colour 255 sets width 2000, and any other colour, even 0x0000FE next to
// it, restores the width remembered at creation.
TEST(Connector, RedWidensThePenAndAnyOtherColourGivesBackTheFirstWidth)
{
    auto wire = TFlexControl::Make<TLDConnector>();
    const int32_t first = wire->Pen().Value().width;
    // If the first width were 2000, the restore below could not be told from no change.
    ASSERT_NE(first, 2000);
    SetConnectorColor(*wire, 255);
    EXPECT_EQ(wire->Pen().Value(), (TPenValue{255, 2000, Qt::SolidLine}));
    SetConnectorColor(*wire, clNavy);
    EXPECT_EQ(wire->Pen().Value(), (TPenValue{clNavy, first, Qt::SolidLine}));
    SetConnectorColor(*wire, 0x0000FE);
    EXPECT_EQ(wire->Pen().Value().width, first);
}

TEST(Connector, LinkedAndEndOnFollowTheAttachedControls)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    const struct
    {
        TFlexControl* a;
        TFlexControl* b;
        bool linked;
        // onContact gives the end expected on contact: A when both ends are on it, else whichever
        // end is, or none.
        TLinkPointProp* (*onContact)(TLDConnector&);
    } rows[] = {
        {nullptr, nullptr, false, [](TLDConnector&) -> TLinkPointProp* { return nullptr; }},
        {l.contact, nullptr, false, [](TLDConnector& w) { return &w.getLinkAProp(); }},
        {nullptr, l.contact, false, [](TLDConnector& w) { return &w.getLinkBProp(); }},
        {l.left, l.contact, true, [](TLDConnector& w) { return &w.getLinkBProp(); }},
        {l.contact, l.contact, true, [](TLDConnector& w) { return &w.getLinkAProp(); }},
    };
    for (const auto& row : rows) {
        // Every end sits at (0, 0); the expectations depend only on which control each end names.
        Attach(*wire, TLDConnector::EndA, row.a, QPoint());
        Attach(*wire, TLDConnector::EndB, row.b, QPoint());
        EXPECT_EQ(IsConnectorLinked(*wire), row.linked);
        EXPECT_EQ(ConnectorEndOn(*wire, l.contact), row.onContact(*wire));
        EXPECT_EQ(ConnectorEndOn(*wire, l.coil), nullptr);
        EXPECT_EQ(ConnectorEndOn(*wire, nullptr), nullptr);
    }
}

namespace {

std::string Written(TLDConnector& wire)
{
    // Writes into a fresh connector element and returns the text, so two writes can be compared
    // byte for byte.
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("connector");
    wire.SaveToScheme(node);
    return XmlToString(node);
}

void Read(TLDConnector& wire, const std::string& xml)
{
    // Parses the text and loads its root element through LoadFromScheme.
    pugi::xml_document document;
    LoadXml(document, QByteArray::fromStdString(xml));
    wire.LoadFromScheme(document.document_element());
}

} // namespace

TEST(ConnectorFile, WritesIdBoundsRouteAndBothLinkedEnds)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    wire->SetID(20);
    // The rail has id 1 and the counter id 7, so the two pins carry those linkids and the end
    // number as text. The bounds are the route's box: left 5000, top 55000, width 300000, height
    // 100000. Only the last point is ptEndNode.
    Attach(*wire, TLDConnector::EndA, l.left, QPoint(5000, 55000));
    Attach(*wire, TLDConnector::EndB, l.counter, l.counter->LinkPointPos(1));
    wire->SetPointPositions(QPolygon({QPoint(5000, 55000), QPoint(5000, 155000), QPoint(305000, 155000)}));
    const std::string text = Written(*wire);
    EXPECT_EQ(text, "<connector id=\"20\" left=\"5000\" top=\"55000\" height=\"100000\" width=\"300000\">\n"
                    "\t<cid>TLDConnector</cid>\n"
                    "\t<types>\n"
                    "\t\t<point number=\"0\" type=\"ptNode\" />\n"
                    "\t\t<point number=\"1\" type=\"ptNode\" />\n"
                    "\t\t<point number=\"2\" type=\"ptEndNode\" />\n"
                    "\t</types>\n"
                    "\t<polyline points=\"5000,55000 5000,155000 305000,155000\" fill=\"none\" />\n"
                    "\t<io>\n"
                    "\t\t<pin x=\"5000\" y=\"55000\" name=\"\" linkid=\"1\">1</pin>\n"
                    "\t\t<pin x=\"305000\" y=\"155000\" name=\"\" linkid=\"7\">2</pin>\n"
                    "\t</io>\n"
                    "</connector>\n");
    EXPECT_EQ(XmllintComplaint(text), "");

    // Read back, its ends are attached where the route ends: the route stays.
    Ladder target;
    // A second Ladder gives another canvas with the same IDs, so linkid 1 and 7 find its rail and
    // counter.
    TLDConnector* copy = target.Wire();
    Read(*copy, text);
    EXPECT_EQ(Written(*copy), text);
}

TEST(ConnectorFile, AnEmptyElementReadsAsTheDefaults)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    const uint32_t id = wire->ID();
    // With no attributes, the existing ID stays and the bounds fall to 1000 by 1000 at the origin;
    // an empty route writes no polyline.
    Read(*wire, "<connector/>");
    EXPECT_EQ(wire->ID(), id);
    EXPECT_EQ(wire->DocRect(), QRect(0, 0, 1000, 1000));
    EXPECT_TRUE(wire->Points().empty());
    EXPECT_FALSE(wire->getLinkAProp().Control());
    EXPECT_FALSE(wire->getLinkBProp().Control());
    EXPECT_EQ(Written(*wire).find("<polyline"), std::string::npos);
}

TEST(ConnectorFile, ASinglePointRouteIsNotWrittenAndReadsBackEmpty)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    // A one-point route is left out of the polyline, although its point still appears in types as
    // the end node, and reading it back gives no points.
    wire->SetPointPositions(QPolygon({QPoint(5, 6)}));
    const std::string text = Written(*wire);
    EXPECT_EQ(text.find("<polyline"), std::string::npos);
    EXPECT_NE(text.find("<point number=\"0\" type=\"ptEndNode\" />"), std::string::npos);
    TLDConnector* other = l.Wire();
    Read(*other, text);
    EXPECT_TRUE(other->Points().empty());
}

TEST(ConnectorFile, WriteThenReadRestoresEverythingAndWritesTheSameBytes)
{
    Ladder source;
    TLDConnector* wire = source.Wire();
    // SetEnd also routes the wire, here into four points; the round trip below relies on that
    // route being present.
    wire->SetEnd(TLDConnector::EndA, source.contact, source.contact->LinkPointPos(1));
    wire->SetEnd(TLDConnector::EndB, source.digitalCmp, source.digitalCmp->LinkPointPos(1));
    ASSERT_EQ(wire->Points().size(), 4u);
    const std::string text = Written(*wire);

    Ladder target;
    TLDConnector* copy = target.Wire();
    // Ends must resolve to the target canvas's controls, not to the source's.
    Read(*copy, text);
    EXPECT_EQ(copy->ID(), wire->ID());
    EXPECT_EQ(copy->DocRect(), wire->DocRect());
    EXPECT_EQ(copy->Points(), wire->Points());
    EXPECT_EQ(copy->getLinkAProp().Value(), wire->getLinkAProp().Value());
    EXPECT_EQ(copy->getLinkBProp().Value(), wire->getLinkBProp().Value());
    EXPECT_EQ(copy->getLinkAProp().Control(), target.contact);
    EXPECT_EQ(copy->getLinkBProp().Control(), target.digitalCmp);
    EXPECT_EQ(Written(*copy), text);
}

TEST(ConnectorFile, AnEndWhoseLinkIdNamesNoElementOrRailStaysFree)
{
    Ladder l;
    TLDConnector* other = l.Wire();
    other->SetID(30);
    const struct
    {
        const char* linkId;
        TFlexControl* control;
    } rows[] = {
        {" linkid=\"3\"", l.contact}, {" linkid=\"2\"", l.right},  {"", nullptr}, {" linkid=\"-1\"", nullptr},
        {" linkid=\"99\"", nullptr},  {" linkid=\"30\"", nullptr}, // another connector
    };
    for (const auto& row : rows) {
        TLDConnector* wire = l.Wire();
        Read(*wire, std::string("<connector><io><pin x=\"7\" y=\"8\" name=\"\"") + row.linkId +
                        ">1</pin><pin x=\"9\" y=\"10\" name=\"\" linkid=\"1\">2</pin></io></connector>");
        EXPECT_EQ(wire->getLinkAProp().Control(), row.control) << row.linkId;
        // The stored point is read even when no control is found.
        EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(7, 8));
        EXPECT_EQ(wire->getLinkBProp().Control(), l.left);
        EXPECT_EQ(wire->getLinkBProp().LinkPoint(), QPoint(9, 10));
    }
    TLDConnector* onePin = l.Wire();
    // With a single pin, even a valid linkid leaves end A free.
    Read(*onePin, "<connector><io><pin x=\"7\" y=\"8\" name=\"\" linkid=\"3\">1</pin></io></connector>");
    EXPECT_FALSE(onePin->getLinkAProp().Control());
}

TEST(ConnectorFile, AnIdAnotherControlBearsIsNotTakenSoEndsFindTheRightControl)
{
    Ladder l;
    TLDConnector* wire = l.Wire();
    const uint32_t own = wire->ID();
    // id 3 already belongs to the contact, so the connector keeps its own ID and linkid 3 still
    // resolves to the contact; the unused id 77 is then taken.
    Read(*wire, "<connector id=\"3\"><io><pin x=\"1\" y=\"1\" name=\"\" linkid=\"3\">1</pin>"
                "<pin x=\"2\" y=\"2\" name=\"\" linkid=\"3\">2</pin></io></connector>");
    EXPECT_EQ(wire->ID(), own);
    EXPECT_EQ(l.canvas.FindControlById(3), l.contact);
    EXPECT_EQ(wire->getLinkAProp().Control(), l.contact);
    Read(*wire, "<connector id=\"77\"/>");
    EXPECT_EQ(wire->ID(), 77u);
}

TEST(ConnectorFile, ANumberThatIsNotAnIntegerRaisesOutOfTheReader)
{
    Ladder l;
    // Letters, a fraction, empty text, a trailing space and hex all throw ConversionError, and the
    // test expects the throw to pass out of LoadFromScheme.
    for (const char* xml : {"<connector left=\"x\"/>", "<connector id=\"1.5\"/>", "<connector height=\"\"/>",
                            "<connector top=\"1 \"/>", "<connector width=\"0x10\"/>"}) {
        TLDConnector* wire = l.Wire();
        EXPECT_THROW(Read(*wire, xml), ConversionError) << xml;
    }
}

TEST(DiagramQueries, CollectConnectorsAndElementsInZOrder)
{
    Ladder l;
    TLDConnector* first = l.Wire();
    TLDConnector* second = l.Wire();
    // After SendToBack, second comes before first. Both collectors return controls in canvas
    // order, and rails and connectors are left out of the elements.
    l.canvas.SendToBack(second);
    EXPECT_EQ(CollectConnectors(l.canvas), (std::vector<TLDConnector*>{second, first}));
    EXPECT_EQ(CollectElements(l.canvas),
              (std::vector<TLDElement*>{l.contact, l.contact2, l.analog, l.coil, l.counter, l.digitalCmp,
                                        l.analogCmp, l.timer}));
    EXPECT_EQ(l.canvas.FindControlById(7), l.counter);
    EXPECT_EQ(l.canvas.FindControlById(12345), nullptr);
}
