#include "u_DiagramFile.h"

#include "../model/ElementKinds.h"
#include "KsConvert.h"
#include "u_FlexDocument.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

namespace {

struct Page : TFlexDocument
{
    Page()
    {
        SetDocWidth(710000);
        SetDocHeight(1000000);
    }
};

// Knows two classes: an input kind and a display double.
std::unique_ptr<TLDElement> Factory(const QString& className)
{
    if (className == u"TLDMakeContact")
        return TFlexControl::Make<TestInput>(className);
    if (className == u"TLDDisplay")
        return TFlexControl::Make<TestOutput>(className);
    return nullptr;
}

std::vector<TLDElement*> Elements(const TFlexDocument& page)
{
    std::vector<TLDElement*> elements;
    for (TFlexControl* control : page.Controls())
        if (auto* element = dynamic_cast<TLDElement*>(control))
            elements.push_back(element);
    return elements;
}

const char* const Diagram = R"(<diagram>
  <title>t</title>
  <model/>
  <element id="7" left="105000" top="100000"><cid>TLDMakeContact</cid>
    <g><text x="1" y="1" font-family="Arial" font-size="8pt">DI1</text></g></element>
  <element id="8" left="205000"><cid>TLDLamp</cid></element>
  <connector id="9"><cid>TLDConnector</cid></connector>
  <ELEMENT id="1" left="305000"><cid>TLDDisplay</cid></ELEMENT>
  <element id="10"><title>no class</title></element>
  <element id="11"><cid>TLDLamp</cid></element>
  <elements id="12"><cid>TLDMakeContact</cid></elements>
</diagram>)";

TEST(DiagramElements, KnownClassesJoinTheCanvasInFileOrderAndUnknownOnesAreListed)
{
    Page page;
    TFlexControl* rail = page.Add(TFlexControl::Make<TestInput>(QStringLiteral("Rail")));
    rail->SetID(1);
    pugi::xml_document document;
    LoadXml(document, Diagram);

    const QStringList unknown = ReadDiagramElements(page, document.document_element(), Factory);

    EXPECT_EQ(unknown, (QStringList{"TLDLamp", "", "TLDLamp"}));
    const std::vector<TLDElement*> elements = Elements(page);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0], rail);
    EXPECT_EQ(elements[1]->ClassName(), u"TLDMakeContact");
    EXPECT_EQ(elements[1]->ID(), 7u);
    EXPECT_EQ(elements[1]->DocRect().topLeft(), QPoint(105000, 100000));
    EXPECT_EQ(elements[1]->GetName(), u"DI1");
    EXPECT_EQ(elements[1]->Owner(), &page);
    EXPECT_EQ(elements[2]->ClassName(), u"TLDDisplay");
    EXPECT_EQ(elements[2]->Left(), 305000);
    // The file's id 1 is the rail's: the element gets a fresh one.
    EXPECT_NE(elements[2]->ID(), 1u);
    EXPECT_EQ(page.FindControlById(1), rail);
}

TEST(DiagramElements, AnElementThatFailsToReadStopsThePass)
{
    Page page;
    pugi::xml_document document;
    LoadXml(document, "<diagram><element left=\"x\"><cid>TLDMakeContact</cid></element>"
                      "<element><cid>TLDMakeContact</cid></element></diagram>");
    EXPECT_THROW(ReadDiagramElements(page, document.document_element(), Factory), ConversionError);
    EXPECT_EQ(page.Count(), 1);
}

TEST(DiagramElements, OneDisplayRaisesTheSupportedBuild)
{
    auto contact = TFlexControl::Make<TestInput>(QStringLiteral("TLDMakeContact"));
    auto display = TFlexControl::Make<TestOutput>(QStringLiteral("TLDDisplay"));
    EXPECT_EQ(SupportedBuildFor({}), 10);
    EXPECT_EQ(SupportedBuildFor({contact.get()}), 10);
    EXPECT_EQ(SupportedBuildFor({contact.get(), display.get()}), 15);
}

TEST(DiagramElements, WrittenElementsReadBackIntoAFreshCanvas)
{
    Page page;
    pugi::xml_document document;
    LoadXml(document, Diagram);
    ReadDiagramElements(page, document.document_element(), Factory);

    pugi::xml_document written;
    WriteDiagramElements(written.append_child("diagram"), Elements(page));
    Page fresh;
    EXPECT_TRUE(ReadDiagramElements(fresh, written.document_element(), Factory).isEmpty());
    pugi::xml_document again;
    WriteDiagramElements(again.append_child("diagram"), Elements(fresh));
    EXPECT_EQ(XmlToString(again), XmlToString(written));
    EXPECT_EQ(fresh.Count(), 2);
}

} // namespace
