/*
 * Checks the SVG shape list that draws element symbols. The tests cover the point-list parser
 * shared by polyline and path, the mapping of symbol points to surface coordinates, reading and
 * writing each shape, and painting onto a RecordingSurface. A read that fails leaves the
 * primitive's points empty and logs one message. Paint maps the points through a ScaleRect, and
 * the pen and brush left by one primitive carry into the next. The list creates primitives by tag,
 * passes them its log, and copies them.
 */
#include "TestLog.h"
#include "u_SVGPrimitives.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

pugi::xml_node Parse(pugi::xml_document& document, const char* xml)
{
    LoadXml(document, xml);
    return document.first_child();
}

// The "g" a list writes, as text.
std::string Written(TSVGPrimitives& list)
{
    pugi::xml_document document;
    list.SaveSymbol(document.append_child("g"));
    return XmlToString(document.first_child());
}

std::string WrittenOne(TSVGPrimitive& primitive)
{
    pugi::xml_document document;
    primitive.SaveSymbol(document.append_child("g"));
    return XmlToString(document.first_child().first_child());
}

QString Describe(const TPoints& points)
{
    QStringList pairs;
    for (const QPoint& p : points)
        pairs << QString("%1,%2").arg(p.x()).arg(p.y());
    return pairs.join(' ');
}

struct PointListCase
{
    const char* text;
    const char* points; // the points read; "" for none
    size_t logTexts;
};

// Points are read as a stream of whole numbers taken two at a time. Tabs, tab runs, newlines and a
// comma before a tab all separate numbers. A comma followed by a space, a doubled space, a leading
// comma or a decimal fails the whole list. A lone trailing number is dropped, so "-1,-2 3" gives
// one point.
TEST(PointList, PolylineAndPathShareOneParser)
{
    const PointListCase cases[] = {
        {"1,2 3,4", "1,2 3,4", 0},
        {"1,2, 3,4", "", 1},
        {"1,2  3,4", "", 1},
        {",1,2", "", 1},
        {"1,2,", "1,2", 0},
        {"1,2,3,", "", 1},
        {"1,2\t3,4", "1,2 3,4", 0},
        {"1,2\t\t3,4", "1,2 3,4", 0},
        {"1,2,\t3,4", "1,2 3,4", 0},
        {"\n1,2 3,4\n", "1,2 3,4", 0},
        {"1.5,2 3,4", "", 1},
        {"-1,-2 3", "-1,-2", 0},
        {"", "", 0},
    };
    for (const PointListCase& c : cases) {
        for (const char* tag : {"polyline", "path"}) {
            TestLog log;
            pugi::xml_document document;
            pugi::xml_node element = document.append_child(tag);
            SetAttr(element, std::string(tag) == "path" ? "d" : "points", QString::fromUtf8(c.text));
            std::unique_ptr<TSVGPrimitive> primitive;
            if (std::string(tag) == "path")
                primitive = std::make_unique<TSVGBezier>(&log);
            else
                primitive = std::make_unique<TSVGPolyLine>(&log);
            primitive->LoadSymbol(element);
            EXPECT_EQ(Describe(primitive->points), QString::fromUtf8(c.points))
                << tag << " \"" << c.text << "\"";
            EXPECT_EQ(log.texts.size(), c.logTexts) << tag << " \"" << c.text << "\"";
        }
    }
}

TEST(PointList, PathTextLosesItsMAndCLetters)
{
    // The letters M and C are removed in either case, and the rest goes to the point parser. An L
    // fails, and so does a blank after M. "M10,20C30,40" fuses 20 and 30 into 2030, which pairs on
    // as 10,2030 40,50 60,70, with 80 dropped. Exponents fail.
    const PointListCase cases[] = {
        {"M10,20 C30,40 50,60 70,80", "10,20 30,40 50,60 70,80", 0},
        {"m10,20 c30,40 50,60 70,80", "10,20 30,40 50,60 70,80", 0},
        {"M10,20 L30,40", "", 1},
        {"M 10,20 C30,40 50,60 70,80", "", 1},
        {"M10,20C30,40 50,60 70,80", "10,2030 40,50 60,70", 0},
        {"M1e3,2", "", 1},
    };
    for (const PointListCase& c : cases) {
        TestLog log;
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("path");
        SetAttr(element, "d", QString::fromUtf8(c.text));
        TSVGBezier path(&log);
        path.LoadSymbol(element);
        EXPECT_EQ(Describe(path.points), QString::fromUtf8(c.points)) << c.text;
        EXPECT_EQ(log.texts.size(), c.logTexts) << c.text;
    }
}

TEST(Mapping, MultipliesFirstAndTruncatesTowardZero)
{
    // Map gives offset + value * scale / 1000, truncated toward zero. For example, 33 * 2500 /
    // 1000 = 82, plus 10 gives 92, and -3 * 2500 / 1000 = -7.5 truncates to -7, giving 3.
    const ScaleRect scale{10, 20, 2500, 1000};
    EXPECT_EQ(TSVGPrimitive::Map(QPoint(33, 5), scale), QPoint(10 + 82, 25));
    EXPECT_EQ(TSVGPrimitive::Map(QPoint(-3, -5), scale), QPoint(10 - 7, 15));
    // The product is taken in 64 bits: 2e9 x 2 does not fit in 32.
    EXPECT_EQ(TSVGPrimitive::Map(QPoint(2000000000, 1000), ScaleRect{0, 0, 2, 1000}), QPoint(4000000, 1000));
    EXPECT_EQ(TSVGPrimitive::Map(QPoint(33, 33), ScaleRect{0, 0, 1000, 1000}), QPoint(33, 33));
}

struct ShapeCase
{
    const char* xml;
    const char* points;
    const char* written; // "" when nothing is written
};

TEST(Shapes, ReadAndWriteBack)
{
    // Stroke is trimmed and lowercased, but red is not written back. Attribute names are
    // case-sensitive, and a number with a leading blank fails; either case leaves no points and
    // writes nothing. inside=" true" is not read, though "TRUE" is. Fill is written as none.
    // Circle points repeat r. A one-point polyline and a two-point path write nothing.
    const ShapeCase cases[] = {
        {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"White \"/>", "1,2 3,4",
         "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"white\" />\n"},
        {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"red\" style=\"x\"/>", "1,2 3,4",
         "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" />\n"},
        {"<line X1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>", "", ""},
        {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\" 4\"/>", "", ""},
        {"<rect x=\"0\" y=\"5\" width=\"10\" height=\"20\" inside=\" true\"/>", "0,5 10,20",
         "<rect x=\"0\" y=\"5\" width=\"10\" height=\"20\" fill=\"none\" />\n"},
        {"<rect x=\"0\" y=\"5\" width=\"10\" height=\"20\" inside=\"TRUE\"/>", "0,5 10,20",
         "<rect x=\"0\" y=\"5\" width=\"10\" height=\"20\" fill=\"none\" inside=\"true\" />\n"},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"10\" ry=\"5\" fill=\"red\"/>", "50,50 10,5",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"10\" ry=\"5\" fill=\"none\" />\n"},
        {"<circle cx=\"50\" cy=\"40\" r=\"5\"/>", "50,40 5,5",
         "<circle cx=\"50\" cy=\"40\" r=\"5\" fill=\"none\" />\n"},
        {"<polyline points=\"0,0 10,-5 20,0\"/>", "0,0 10,-5 20,0",
         "<polyline points=\"0,0 10,-5 20,0\" fill=\"none\" />\n"},
        {"<polyline points=\"1 2 3\"/>", "1,2", ""},
        {"<path d=\"M10,20 C30,40 50,60 70,80\"/>", "10,20 30,40 50,60 70,80",
         "<path d=\"M10,20 C30,40 50,60 70,80\" fill=\"none\" />\n"},
        {"<path d=\"M10,20 C30,40 50,60\"/>", "10,20 30,40 50,60",
         "<path d=\"M10,20 C30,40 50,60\" fill=\"none\" />\n"},
        {"<path d=\"M10,20 C30,40\"/>", "10,20 30,40", ""},
    };
    for (const ShapeCase& c : cases) {
        pugi::xml_document document;
        LoadXml(document, QByteArray("<g>") + c.xml + "</g>");
        TSVGPrimitives list;
        list.LoadSymbol(document.first_child());
        ASSERT_EQ(list.Count(), 1) << c.xml;
        EXPECT_EQ(Describe(list[0].points), QString::fromUtf8(c.points)) << c.xml;
        EXPECT_EQ(WrittenOne(list[0]), c.written) << c.xml;
    }
}

TEST(Shapes, WrittenPolylineReadsBackToTheSamePoints)
{
    TSVGPolyLine route;
    // Large and negative coordinates survive a write and reread unchanged.
    const TPoints points{{105000, 55000}, {105000, -3}, {-7, 255000}};
    route.SetPoints(&points);
    pugi::xml_document document;
    route.SaveSymbol(document.append_child("g"));
    TSVGPolyLine reread;
    reread.LoadSymbol(document.first_child().first_child());
    EXPECT_EQ(reread.points, points);
    route.SetPoints(nullptr);
    EXPECT_TRUE(route.points.empty());
}

std::vector<RecordingSurface::Call> PaintOne(const char* xml, const ScaleRect& scale)
{
    pugi::xml_document document;
    LoadXml(document, QByteArray("<g>") + xml + "</g>");
    TSVGPrimitives list;
    list.LoadSymbol(document.first_child());
    RecordingSurface surface;
    list.Paint(surface, scale);
    return surface.calls;
}

QString Ops(const std::vector<RecordingSurface::Call>& calls)
{
    QStringList ops;
    for (const auto& call : calls) {
        QStringList points;
        for (const QPoint& p : call.points)
            points << QString("%1,%2").arg(p.x()).arg(p.y());
        ops << call.op + "(" + points.join(' ') + ")";
    }
    return ops.join(' ');
}

TEST(ShapePaint, DrawsWithTheMappingRuleAtSeveralScales)
{
    struct PaintCase
    {
        const char* xml;
        ScaleRect scale;
        const char* ops;
    };
    // The rect at 1500 maps its corner 3 to 4 (4.5 truncated) and adds its size, also mapped to 4,
    // giving 8 rather than Map(6) = 9. A zero-width rect still makes five calls. Ellipse bounds
    // end one past centre plus radius (61), while circle bounds do not (60). A one-point polyline
    // still paints, but a three-point path and a bad line paint nothing.
    const PaintCase cases[] = {
        {"<line x1=\"0\" y1=\"50\" x2=\"100\" y2=\"50\"/>",
         {10, 20, 500, 500},
         "MoveTo(10,45) LineTo(60,45)"},
        {"<rect x=\"3\" y=\"3\" width=\"3\" height=\"3\"/>",
         {0, 0, 1500, 1500},
         "MoveTo(4,4) LineTo(8,4) LineTo(8,8) LineTo(4,8) LineTo(4,4)"},
        {"<rect x=\"10\" y=\"0\" width=\"0\" height=\"40\"/>",
         {0, 0, 1000, 1000},
         "MoveTo(10,0) LineTo(10,0) LineTo(10,40) LineTo(10,40) LineTo(10,0)"},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"10\" ry=\"10\"/>", {0, 0, 1000, 1000}, "Ellipse(40,40 61,61)"},
        {"<circle cx=\"50\" cy=\"50\" r=\"10\"/>", {0, 0, 1000, 1000}, "Ellipse(40,40 60,60)"},
        {"<circle cx=\"50\" cy=\"50\" r=\"10\"/>", {0, 0, 2000, 500}, "Ellipse(80,20 120,30)"},
        {"<polyline points=\"0,0 10,10 20,0\"/>", {5, 5, 500, 500}, "Polyline(5,5 10,10 15,5)"},
        {"<polyline points=\"1 2 3\"/>", {0, 0, 1000, 1000}, "Polyline(1,2)"},
        {"<path d=\"M10,20 C30,40 50,60 70,80\"/>", {0, 0, 500, 500}, "PolyBezier(5,10 15,20 25,30 35,40)"},
        {"<path d=\"M10,20 C30,40 50,60\"/>", {0, 0, 1000, 1000}, ""},
        {"<line x1=\"a\" y1=\"0\" x2=\"1\" y2=\"1\"/>", {0, 0, 1000, 1000}, ""},
    };
    for (const PaintCase& c : cases)
        EXPECT_EQ(Ops(PaintOne(c.xml, c.scale)), c.ops) << c.xml;
}

TEST(ShapePaint, StateLeftByAPrimitiveCarriesOverToTheNextOnes)
{
    const ScaleRect scale{0, 0, 1000, 1000};
    auto calls = PaintOne("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" stroke=\"white\"/>"
                          "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/>",
                          scale);
    // The line's white stroke stays set for the rect: 2 line calls and 5 rect calls, the last of
    // them white. With the rect first it draws in black. A circle first gets a clear brush.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.back().pen.color, clWhite);

    calls = PaintOne("<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/>"
                     "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" stroke=\"white\"/>",
                     scale);
    EXPECT_EQ(calls[4].pen.color, clBlack);
    EXPECT_EQ(calls.back().pen.color, clWhite);

    calls = PaintOne("<circle cx=\"5\" cy=\"5\" r=\"2\"/><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/>",
                     scale);
    EXPECT_EQ(calls[0].brush.style, BrushStyle::Clear);
}

TEST(PrimitiveList, ReadsTheKnownTagsOnlyAtTheTopLevel)
{
    pugi::xml_document document;
    TSVGPrimitives list;
    list.LoadSymbol(Parse(document, "<g><LINE x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/><Line x1=\"b\"/>"
                                    "<g><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></g><unknown/>text"
                                    "<circle cx=\"1\" cy=\"1\" r=\"1\"/></g>"));
    // Tags match without regard to case, but only at the top level. The nested line, the unknown
    // tag and the text are skipped. A Line whose read fails is kept as an empty TSVGLine.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_NE(dynamic_cast<TSVGLine*>(&list[1]), nullptr);
    EXPECT_TRUE(list[1].points.empty());
    EXPECT_NE(dynamic_cast<TSVGCircle*>(&list[2]), nullptr);

    pugi::xml_document second;
    list.LoadSymbol(Parse(second, "<g><ellipse cx=\"1\" cy=\"1\" rx=\"1\" ry=\"1\"/></g>"));
    EXPECT_EQ(list.Count(), 1);
    // Each load replaces the list, and a null node empties it.
    list.LoadSymbol(pugi::xml_node());
    EXPECT_EQ(list.Count(), 0);
}

TEST(PrimitiveList, HandsItsLogToThePrimitivesItCreates)
{
    pugi::xml_document document;
    TestLog log;
    TSVGPrimitives list;
    list.SetLog(&log);
    list.LoadSymbol(
        Parse(document, "<g><line x1=\"1.5\" y1=\"0\" x2=\"1\" y2=\"1\"/><polyline points=\"x,1\"/></g>"));
    // x1="1.5" and "x,1" each log one message through the list's log, and a clone keeps that log.
    EXPECT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(list[0].GetLog(), &log);
    EXPECT_EQ(list[1].Clone()->GetLog(), &log);
}

TEST(PrimitiveList, TextAndCopies)
{
    TSVGPrimitives list;
    list.SetText("C1");
    // Without a text primitive, SetText has nowhere to put the name.
    EXPECT_EQ(list.GetText(), "");

    pugi::xml_document document;
    list.LoadSymbol(Parse(document,
                          "<g><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>"
                          "<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"10pt\">a</text>"
                          "<text x=\"5\" y=\"60\" font-family=\"Arial\" font-size=\"10pt\">b</text></g>"));
    EXPECT_EQ(list.GetText(), "a");
    list.SetText("C1");
    EXPECT_EQ(list.GetText(), "C1");
    // GetText and SetText act only on the first text primitive, so the second keeps "b".
    EXPECT_EQ(static_cast<TSVGText&>(list[2]).text, "b");

    TSVGPrimitives copy;
    copy.CopyFrom(list);
    copy.CopyFrom(list);
    // CopyFrom appends deep copies (3 + 3) that keep their order and do not change when the source
    // does.
    EXPECT_EQ(copy.Count(), 6);
    list.SetText("changed");
    EXPECT_EQ(copy.GetText(), "C1");
    EXPECT_EQ(Written(copy).find("<g>\n\t<line"), 0u);
}

struct TextReadCase
{
    const char* xml;
    std::optional<QPoint> point;
    const char* text;
    const char* family;
    int size;
    size_t logTexts;
};

TEST(TextPrimitive, ReadsAnchorFontAndContent)
{
    // Blanks around x, font-size and the content are trimmed, and px or pt in any case may follow
    // the size. "12 px", "big", a decimal x or a missing x fail, leaving no point and empty text.
    // The family is kept in every row. The size falls back to 10 unless it was read before the
    // failure, as 14pt shows.
    const TextReadCase cases[] = {
        {"<text x=\"5\" y=\"40\" font-family=\"Verdana\" font-size=\" 12PX \"> C1 </text>", QPoint(5, 40),
         "C1", "Verdana", 12, 0},
        {"<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"12pt\">x</text>", QPoint(5, 40), "x",
         "Arial", 12, 0},
        {"<text x=\" 5 \" y=\"40\" font-family=\"Arial\" font-size=\"9\">x</text>", QPoint(5, 40), "x",
         "Arial", 9, 0},
        {"<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"12 px\">x</text>", std::nullopt, "",
         "Arial", 10, 1},
        {"<text x=\"5\" y=\"40\" font-family=\"Courier\" font-size=\"big\">x</text>", std::nullopt, "",
         "Courier", 10, 1},
        {"<text x=\"5.5\" y=\"40\" font-family=\"Arial\" font-size=\"14pt\">x</text>", std::nullopt, "",
         "Arial", 14, 1},
        {"<text y=\"40\" font-family=\"Arial\" font-size=\"10pt\">x</text>", std::nullopt, "", "Arial", 10,
         1},
        // Empty content keeps the anchor and font, with the text "".
        {"<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"11pt\"></text>", QPoint(5, 40), "",
         "Arial", 11, 0},
    };
    for (const TextReadCase& c : cases) {
        pugi::xml_document document;
        TestLog log;
        TSVGText text(&log);
        text.LoadSymbol(Parse(document, c.xml));
        if (c.point) {
            ASSERT_EQ(text.points.size(), 1u) << c.xml;
            EXPECT_EQ(text.points[0], *c.point) << c.xml;
        } else {
            EXPECT_TRUE(text.points.empty()) << c.xml;
        }
        EXPECT_EQ(text.text, c.text) << c.xml;
        EXPECT_EQ(text.fontFamily, c.family) << c.xml;
        EXPECT_EQ(text.fontSize, c.size) << c.xml;
        EXPECT_EQ(log.texts.size(), c.logTexts) << c.xml;
    }
}

TEST(TextPrimitive, WritesAttributesInOrderWithThePointUnit)
{
    pugi::xml_document document;
    TSVGText text;
    text.LoadSymbol(
        Parse(document, "<text font-size=\"12px\" y=\"40\" x=\"5\" font-family=\"Arial\">C1</text>"));
    // Attributes come out in a fixed order, the unit is always pt even when read as px, and stroke
    // none is added. Empty text self-closes.
    EXPECT_EQ(WrittenOne(text),
              "<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"12pt\" stroke=\"none\">C1</text>\n");
    text.text.clear();
    EXPECT_EQ(WrittenOne(text),
              "<text x=\"5\" y=\"40\" font-family=\"Arial\" font-size=\"12pt\" stroke=\"none\" />\n");
}

TEST(TextPrimitive, PaintPlacesShiftsAndCutsTheName)
{
    struct PaintCase
    {
        QString name;
        ScaleRect scale;
        QPoint at;
        QString shown;
        int pixelSize;
    };
    // Anchor (10, 40), 10 pt at 96 ppi: h = -13.
    const PaintCase cases[] = {
        {"ABCDEFGH", {0, 0, 1000, 1000}, {10, 27}, "ABCDEFGH", 13},
        {"ABCDEFGHI", {0, 0, 1000, 1000}, {-3, 27}, "ABCDEFGHI", 13},
        {"ABCDEFGHIJ", {0, 0, 1000, 1000}, {-3, 27}, "ABCDEFGHIJ", 13},
        {"ABCDEFGHIJK", {0, 0, 1000, 1000}, {-3, 27}, "ABCDEFGHIJ...", 13},
        {"C1", {100, 50, 1500, 1000}, {115, 77}, "C1", 20},
        {"C1", {0, 0, 950, 950}, {9, 25}, "C1", 12},
        {"C1", {0, 0, 50, 50}, {0, 1}, "C1", 1},
    };
    // At unit scale the text's y is 40 - 13 = 27. Names longer than eight characters move left by
    // 13, to -3. Names over ten characters are cut to ten plus "...". Paint uses a blue font and
    // leaves a solid white brush.
    for (const PaintCase& c : cases) {
        TSVGText text;
        text.points = {QPoint(10, 40)};
        text.text = c.name;
        RecordingSurface surface;
        surface.brush = {clBlack, BrushStyle::Clear};
        text.Paint(surface, c.scale);
        ASSERT_EQ(surface.calls.size(), 1u);
        const auto& call = surface.calls[0];
        EXPECT_EQ(call.op, "TextOut");
        EXPECT_EQ(call.points[0], c.at) << c.name.toStdString() << " " << c.scale.sx;
        EXPECT_EQ(call.text, c.shown);
        EXPECT_EQ(call.font.pixelSize, c.pixelSize) << c.scale.sx;
        EXPECT_EQ(call.font.color, clBlue);
        EXPECT_EQ(surface.brush, (SurfaceBrush{clWhite, BrushStyle::Solid}));
    }
}

TEST(TextPrimitive, ResolutionIsInjected)
{
    const int saved = TSVGText::DefaultPixelsPerInch();
    TSVGText::SetDefaultPixelsPerInch(120);
    TSVGText text;
    // The resolution is fixed when the text is constructed. A text made at 120 ppi keeps a height
    // of -17 and passes 120 to its clone after the default is restored.
    TSVGText::SetDefaultPixelsPerInch(saved);
    EXPECT_EQ(text.CharHeight(), -17);
    EXPECT_EQ(text.Clone()->points.size(), 0u);
    EXPECT_EQ(static_cast<TSVGText&>(*text.Clone()).pixelsPerInch, 120);
    EXPECT_EQ(TSVGText().CharHeight(), -13);
}

} // namespace
