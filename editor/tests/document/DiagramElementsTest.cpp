/*
 * Tests how diagram entries are read onto a canvas. ReadDiagramElements builds elements from the
 * XML entries through a class-name factory, ReadDiagramConnectors then adds the wires, and
 * WriteSchemeChildren writes both back. Page is the canvas and creates Wire connectors by class
 * name, while Factory creates the two element classes the tests use. Controls picks a page's
 * controls by dynamic type, so tests can look at elements and wires separately. Elements are
 * always read before connectors, because a wire's ends look up their controls by id on the page.
 */
#include "u_DiagramFile.h"

#include "../model/ElementKinds.h"
#include "NumberFormat.h"
#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

namespace {

// A readable connector: its id, and its ends by link id (0: free).
class Wire : public TFlexConnector, public TIOInterface
{
  public:
    // Connector class name that Page::CreateControl matches, so wires built by the page and wires
    // written by it agree on the name.
    QString ClassName() const override { return QStringLiteral("TLDConnector"); }
    void Paint(DrawSurface& canvas, const QRect& rect) override { TFlexConnector::Paint(canvas, rect); }
    void LoadSymbol(pugi::xml_node) override {}
    void SaveSymbol(pugi::xml_node) override {}
    // Takes the id, then resolves each end by the control id in attribute a or b on the owning
    // page. A found control is attached at its first link point. An id that finds nothing passes a
    // null control and a default point.
    void LoadFromScheme(pugi::xml_node element) override
    {
        SetID(StrToUInt32(Attr(element, "id")));
        for (int end = 0; end < 2; ++end) {
            const char* name = end == 0 ? "a" : "b";
            const TFlexControl* control = Owner()->FindControlById(StrToUInt32(Attr(element, name)));
            SetEnd(end, control, control ? control->LinkPointPos(0) : QPoint());
        }
    }
    // Writes the same three attributes LoadFromScheme reads, taking each end's control id from its
    // link, so a written wire reads back with the same ends.
    void SaveToScheme(pugi::xml_node element) override
    {
        SetAttr(element, "id", ID());
        SetAttr(element, "a", LinkProp(0).ControlId());
        SetAttr(element, "b", LinkProp(1).ControlId());
    }

  protected:
    // Construction goes through TFlexControl::Make, as in Page::CreateControl, which is why that
    // class needs friend access to the protected constructor.
    friend class TFlexControl;
    Wire() = default;
};

struct Page : TFlexDocument
{
    Page()
    {
        SetDocWidth(710000);
        SetDocHeight(1000000);
    }
    // Yields a Wire for the connector class name and null for any other name, so the page builds
    // only connectors itself.
    std::unique_ptr<TFlexControl> CreateControl(const QString& className) override
    {
        return className == u"TLDConnector" ? TFlexControl::Make<Wire>() : nullptr;
    }
};

// Knows two classes: an input kind and a display double.
std::unique_ptr<TLDElement> Factory(const QString& className)
{
    if (className == u"TLDMakeContact")
        return TFlexControl::Make<TestInput>(className);
    if (className == u"TLDDisplay")
        return TFlexControl::Make<TestOutput>(className);
    // Any other name, including the empty one from an entry without a cid, yields null; the
    // element pass reports that entry as an unknown class.
    return nullptr;
}

// Keeps the page's own order and returns pointers the page still owns; controls of other types are
// skipped, not reported.
template <class T = TLDElement> std::vector<T*> Controls(const TFlexDocument& page)
{
    std::vector<T*> controls;
    for (TFlexControl* control : page.Controls())
        if (auto* wanted = dynamic_cast<T*>(control))
            controls.push_back(wanted);
    return controls;
}

std::vector<TLDElement*> Elements(const TFlexDocument& page)
{
    return Controls<TLDElement>(page);
}

// Element entries are spelled element and ELEMENT here, and the connector and the entry named
// elements are also present. The three-element count below shows the element pass takes the first
// two and passes over the other two.
const char* const Diagram = R"(<diagram>
  <title>t</title>
  <model/>
  <element id="7" left="105000" top="100000"><cid>TLDMakeContact</cid>
    <g><text x="1" y="1" font-family="Arial" font-size="8pt">DI1</text></g>
    <io><pin x="0" y="55" type="input"/><pin x="100" y="55" type="output"/></io></element>
  <connector id="9"><cid>TLDConnector</cid></connector>
  <ELEMENT id="1" left="305000"><cid>TLDDisplay</cid><io><pin x="0" y="55" type="input"/><pin x="100" y="55" type="output"/></io></ELEMENT>
  <elements id="12"><cid>TLDMakeContact</cid></elements>
</diagram>)";

// The rail is added before reading, so file elements must follow it in file order, and the file's
// display id collides with the rail's.
TEST(DiagramElements, JoinTheCanvasInFileOrder)
{
    Page page;
    // Standing on the page first, the rail both leads the element list and keeps id 1 ahead of the
    // file's display.
    TFlexControl* rail = page.Add(TFlexControl::Make<TestInput>(QStringLiteral("Rail")));
    rail->SetID(1);
    pugi::xml_document document;
    LoadXml(document, Diagram);

    ReadDiagramElements(page, document.document_element(), Factory);

    const std::vector<TLDElement*> elements = Elements(page);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0], rail);
    EXPECT_EQ(elements[1]->ClassName(), u"TLDMakeContact");
    EXPECT_EQ(elements[1]->ID(), 7u);
    // The top-left corner comes straight from the entry's left and top attributes, 105000 and
    // 100000.
    EXPECT_EQ(elements[1]->DocRect().topLeft(), QPoint(105000, 100000));
    // The name is the text inside the entry's g group, DI1.
    EXPECT_EQ(elements[1]->GetName(), u"DI1");
    EXPECT_EQ(elements[1]->Owner(), &page);
    EXPECT_EQ(elements[2]->ClassName(), u"TLDDisplay");
    EXPECT_EQ(elements[2]->Left(), 305000);
    // The file's id 1 is the rail's: the element gets a fresh one.
    EXPECT_NE(elements[2]->ID(), 1u);
    // Lookup by id 1 must still reach the rail, so the fresh id did not displace it.
    EXPECT_EQ(page.FindControlById(1), rail);
}

TEST(DiagramElements, AnEntryOfAClassNobodyKnowsOrHoldingAnotherStopsThePassNamingIt)
{
    // Each case holds one failing entry only, so an empty page afterwards shows nothing from the
    // refused entry was kept.
    const std::pair<const char*, const char*> cases[] = {
        {"<element id=\"8\"><cid>TLDLamp</cid></element>", "element 8 is of the unknown class \"TLDLamp\""},
        {"<element id=\"10\"><title>no class</title></element>", "element 10 is of the unknown class \"\""},
        {"<element id=\"7\"><cid>TLDMakeContact</cid><g><Element id=\"9\"/></g></element>",
         "element 7 holds another element"},
    };
    for (const auto& [entry, expected] : cases) {
        Page page;
        pugi::xml_document document;
        LoadXml(document, QByteArray("<diagram>") + entry + "</diagram>");
        try {
            ReadDiagramElements(page, document.document_element(), Factory);
            ADD_FAILURE() << "read " << entry;
        } catch (const TDiagramFileError& error) {
            EXPECT_EQ(error.Text(), QString::fromUtf8(expected));
        }
        EXPECT_EQ(page.Count(), 0) << entry;
    }
}

// The refusal names the entry for the file and the element for the user,
// and says which attribute holds what.
TEST(DiagramElements, AnElementThatFailsToReadStopsThePassNamingIt)
{
    using Fault = TElementEntryError::Fault;
    // Each case spoils one attribute of element 5, whose g text still names it DI1. NotNumber
    // quotes the bad text, while BadSize shows the parsed number unquoted.
    const struct
    {
        const char* attributes;
        Fault fault;
        const char* item;
        const char* value;
        const char* text;
    } cases[] = {
        {"left=\"x\"", Fault::NotNumber, "left", "x",
         "element 5 (TLDMakeContact): attribute \"left\" holds \"x\", which is no 32-bit whole number"},
        {"top=\"2147483648\"", Fault::NotNumber, "top", "2147483648",
         "element 5 (TLDMakeContact): attribute \"top\" holds \"2147483648\", which is no 32-bit whole "
         "number"},
        {"realwidth=\"0\"", Fault::BadSize, "realwidth", "0",
         "element 5 (TLDMakeContact): attribute \"realwidth\" holds 0, which is not between 1 and "
         "1073741824"},
        {"realheight=\"-3\"", Fault::BadSize, "realheight", "-3",
         "element 5 (TLDMakeContact): attribute \"realheight\" holds -3, which is not between 1 and "
         "1073741824"},
        {"realheight=\"1073741825\"", Fault::BadSize, "realheight", "1073741825",
         "element 5 (TLDMakeContact): attribute \"realheight\" holds 1073741825, which is not between 1 and "
         "1073741824"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        Page page;
        pugi::xml_document document;
        const QByteArray entry =
            QByteArray("<element id=\"5\" ") + c.attributes +
            "><cid>TLDMakeContact</cid><g><text x=\"1\" y=\"1\">DI1</text></g></element>";
        // A second, valid entry follows the failing one, so the control count afterwards shows how
        // far the pass got.
        LoadXml(document, "<diagram>" + entry + "<element><cid>TLDMakeContact</cid></element></diagram>");
        try {
            ReadDiagramElements(page, document.document_element(), Factory);
            ADD_FAILURE() << "read";
        } catch (const TElementEntryError& error) {
            EXPECT_EQ(error.GetFault(), c.fault);
            EXPECT_EQ(error.Name(), "DI1");
            EXPECT_EQ(error.Item(), c.item);
            EXPECT_EQ(error.Value(), c.value);
            EXPECT_EQ(error.Text(), c.text);
        }
        // Exactly one control is on the page after the refusal, although the file holds two
        // entries.
        EXPECT_EQ(page.Count(), 1);
    }
}

// An element's pins keep the places its entry gives them (files of earlier
// builds drew them elsewhere) but take its kind's value types, whatever the
// entry marks.
TEST(DiagramElements, PinsKeepTheirPlacesAndTakeTheirKindsValueTypes)
{
    Page page;
    pugi::xml_document document;
    // The input pin is marked float and the output pin unmarked; both sit at y 45.
    LoadXml(document, "<diagram><element id=\"5\"><cid>TLDMakeContact</cid><io>"
                      "<pin x=\"0\" y=\"45\" type=\"input\" valuetype=\"float\"/>"
                      "<pin x=\"100\" y=\"45\" type=\"output\"/></io></element></diagram>");
    ReadDiagramElements(page, document.document_element(), Factory);
    const std::vector<TLDElement*> elements = Elements(page);
    ASSERT_EQ(elements.size(), 1u);
    const TLDPins& pins = elements[0]->Pins();
    ASSERT_EQ(pins.Count(), 2);
    EXPECT_EQ(pins[0].y, 45);
    EXPECT_EQ(pins[1].y, 45);
    // Despite the float marking in the entry, the input pin reads as Boolean.
    EXPECT_EQ(pins[0].valueType, TLDPin::Boolean);
    EXPECT_EQ(pins[1].valueType, TLDPin::Boolean);
}

TEST(DiagramElements, OneDisplayRaisesTheSupportedBuild)
{
    auto contact = TFlexControl::Make<TestInput>(QStringLiteral("TLDMakeContact"));
    auto display = TFlexControl::Make<TestOutput>(QStringLiteral("TLDDisplay"));
    // With no elements or only an input kind the answer is 10; adding one display raises it to 15.
    EXPECT_EQ(SupportedBuildFor({}), 10);
    EXPECT_EQ(SupportedBuildFor({contact.get()}), 10);
    EXPECT_EQ(SupportedBuildFor({contact.get(), display.get()}), 15);
}

// Connectors come before, between and after the elements, one spelled Connector. Their ends a and
// b name elements 3 and 4, including ends that name an element lying later in the file.
const char* const Wired = R"(<diagram>
  <connector id="12" a="3" b="4"/>
  <element id="3"><cid>TLDMakeContact</cid><io><pin x="0" y="55" type="input"/><pin x="100" y="55" type="output"/></io></element>
  <Connector id="10" a="4" b="3"/>
  <element id="4"><cid>TLDMakeContact</cid><io><pin x="0" y="55" type="input"/><pin x="100" y="55" type="output"/></io></element>
  <connector id="11" a="3" b="4"/>
</diagram>)";

TEST(DiagramConnectors, LieBehindTheElementsInFileOrderWithCircleCaps)
{
    Page page;
    pugi::xml_document document;
    LoadXml(document, Wired);
    ReadDiagramElements(page, document.document_element(), Factory);
    ReadDiagramConnectors(page, document.document_element());

    std::vector<uint32_t> order;
    for (const TFlexControl* control : page.Controls())
        order.push_back(control->ID());
    // Wires stand before all elements, yet keep file order among themselves (12, 10, 11), and the
    // elements follow as 3, 4.
    EXPECT_EQ(order, (std::vector<uint32_t>{12, 10, 11, 3, 4}));
    for (const Wire* wire : Controls<Wire>(page)) {
        EXPECT_EQ(wire->BeginCapProp().Value(), TFlexSchemeControl::MarkerCircle);
        EXPECT_EQ(wire->EndCapProp().Value(), TFlexSchemeControl::MarkerCircle);
    }
    // Ends find their elements, wherever the element stands in the file.
    const Wire* ten = dynamic_cast<const Wire*>(page.FindControlById(10));
    ASSERT_NE(ten, nullptr);
    // Wire 10 precedes element 4 in the file, yet end A finds it, because the element pass ran
    // completely first.
    EXPECT_EQ(ten->getLinkAProp().ControlId(), 4u);
    EXPECT_EQ(ten->getLinkBProp().ControlId(), 3u);
}

TEST(DiagramConnectors, AnEndThatNamesNoElementStopsThePassNamingTheWire)
{
    // Id 99 names no element, and a 0 end beside a real one is refused too; the message names the
    // end by its letter.
    const std::pair<const char*, const char*> cases[] = {
        {"<connector id=\"10\" a=\"4\" b=\"99\"/>", "wire 10: end B names no element of the diagram"},
        {"<connector id=\"11\" a=\"0\" b=\"3\"/>", "wire 11: end A names no element of the diagram"},
    };
    for (const auto& [entry, expected] : cases) {
        Page page;
        pugi::xml_document document;
        const QByteArray pins =
            "<io><pin x=\"0\" y=\"55\" type=\"input\"/><pin x=\"100\" y=\"55\" type=\"output\"/></io>";
        LoadXml(document, "<diagram><element id=\"3\"><cid>TLDMakeContact</cid>" + pins +
                              "</element><element id=\"4\"><cid>TLDMakeContact</cid>" + pins + "</element>" +
                              entry + "</diagram>");
        ReadDiagramElements(page, document.document_element(), Factory);
        try {
            ReadDiagramConnectors(page, document.document_element());
            ADD_FAILURE() << "read " << entry;
        } catch (const TDiagramFileError& error) {
            EXPECT_EQ(error.Text(), QString::fromUtf8(expected));
        }
    }
}

TEST(DiagramConnectors, AConnectorThatFailsToReadStopsThePass)
{
    Page page;
    pugi::xml_document document;
    // The second connector's id x is no number; the error is a ConversionError, not a diagram-file
    // error.
    LoadXml(document, "<diagram><connector id=\"5\" a=\"0\" b=\"0\"/><connector id=\"x\"/></diagram>");
    EXPECT_THROW(ReadDiagramConnectors(page, document.document_element()), ConversionError);
    // One control remains after the failure, though the file has two connectors.
    EXPECT_EQ(page.Count(), 1);
}

TEST(DiagramElements, WrittenDiagramReadsBackIntoAFreshCanvas)
{
    // Collects elements and wires separately and writes all element entries before all connector
    // entries, returning the text.
    const auto write = [](const Page& page) {
        std::vector<TIOInterface*> elements;
        for (TLDElement* element : Elements(page))
            elements.push_back(element);
        std::vector<TIOInterface*> wires;
        for (Wire* wire : Controls<Wire>(page))
            wires.push_back(wire);
        pugi::xml_document written;
        const pugi::xml_node root = written.append_child("diagram");
        WriteSchemeChildren(root, "element", elements);
        WriteSchemeChildren(root, "connector", wires);
        return XmlToString(written);
    };
    Page page;
    pugi::xml_document document;
    LoadXml(document, Wired);
    ReadDiagramElements(page, document.document_element(), Factory);
    ReadDiagramConnectors(page, document.document_element());
    const std::string written = write(page);

    Page fresh;
    pugi::xml_document again;
    LoadXml(again, QByteArray::fromStdString(written));
    ReadDiagramElements(fresh, again.document_element(), Factory);
    ReadDiagramConnectors(fresh, again.document_element());
    // Reading the written text into a fresh page and writing it again must give identical text,
    // and all five controls, three wires and two elements, must come back.
    EXPECT_EQ(write(fresh), written);
    EXPECT_EQ(fresh.Count(), 5);
}

} // namespace
