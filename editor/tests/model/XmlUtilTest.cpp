/*
 * Tests for the XML helpers: which child names AppendChild accepts, how SetAttr orders attributes,
 * tabbed and raw output, joined node text, encoding conversion and parse errors.
 */
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlUtil, RefusesChildrenWhoseNameIsNotAnXmlName)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    // The empty string, pugixml's pseudo-names and names with spaces or markup are all refused.
    for (const char* bad : {"0", "#text", "#comment", "", "a b", "x<y"})
        EXPECT_FALSE(AppendChild(root, QString::fromUtf8(bad))) << bad;
    for (const char* good : {"number", "_x", "a-b.c", "\u0442\u0438\u043f"})
        EXPECT_TRUE(AppendChild(root, QString::fromUtf8(good))) << good;
    // A null parent is refused as well.
    EXPECT_FALSE(AppendChild(pugi::xml_node(), "a"));
}

TEST(XmlUtil, KeepsAttributeOrderAndWritesWithTabs)
{
    pugi::xml_document document;
    pugi::xml_node e = document.append_child("e");
    SetAttr(e, "z", 1);
    SetAttr(e, "a", QString("x"));
    // Setting z again keeps its first position and takes the new value.
    SetAttr(e, "z", 2);
    SetNodeText(e.append_child("t"), "v");
    e.append_child("u").append_child("w");
    EXPECT_EQ(XmlToString(document),
              "<?xml version=\"1.0\"?>\n<e z=\"2\" a=\"x\">\n\t<t>v</t>\n\t<u>\n\t\t<w />\n\t</u>\n</e>\n");
}

TEST(XmlUtil, RawTextHasNoLayoutAndNoDeclaration)
{
    pugi::xml_document document;
    // The layout whitespace and the declaration go, while "v w" keeps its space and &lt; is
    // escaped again.
    LoadXml(document,
            "<?xml version=\"1.0\"?>\n<e b=\"1\" a=\"&lt;\">\n\t<t>v w</t>\n\t<u>\n\t\t<w/>\n\t</u>\n</e>\n");
    const std::string expected = "<e b=\"1\" a=\"&lt;\"><t>v w</t><u><w/></u></e>";
    EXPECT_EQ(XmlToRawString(document), expected);
    EXPECT_EQ(XmlToRawString(document.first_child()), expected);
    EXPECT_EQ(XmlToRawString(document.first_child().child("t")), "<t>v w</t>");
}

TEST(XmlUtil, NodeTextJoinsAllDescendantText)
{
    pugi::xml_document document;
    LoadXml(document, "<a> x <b>y</b><![CDATA[z]]></a>");
    // Text of child elements and CDATA joins in document order, keeping the leading space.
    EXPECT_EQ(NodeText(document.first_child()), " x yz");
    // Setting empty text removes the child nodes entirely.
    SetNodeText(document.first_child(), "");
    EXPECT_FALSE(document.first_child().first_child());
}

TEST(XmlUtil, ConvertsADeclaredEightBitEncoding)
{
    pugi::xml_document document;
    // A declared eight-bit encoding is converted when read; UTF-8 is read unchanged.
    LoadXml(document, QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><o>\xCF\xF0\xE8</o>"));
    EXPECT_EQ(NodeText(document.child("o")), QString::fromUtf8("\u041f\u0440\u0438"));
    LoadXml(document, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o>\xD0\x9F</o>"));
    EXPECT_EQ(NodeText(document.child("o")), QString::fromUtf8("\u041f"));
}

TEST(XmlUtil, MalformedInputRaisesAParseError)
{
    pugi::xml_document document;
    // A mismatched close tag and an unknown encoding both throw.
    EXPECT_THROW(LoadXml(document, "<a><b></a>"), XmlParseError);
    EXPECT_THROW(LoadXml(document, "<?xml version=\"1.0\" encoding=\"no-such-set\"?><a/>"), XmlParseError);
}

} // namespace
