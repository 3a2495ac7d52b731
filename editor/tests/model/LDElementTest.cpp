/*
 * Tests how an element reads its symbol XML, writes it back, saves and loads its scheme placement,
 * and takes its number from an option. They also cover painting, hit testing, unique naming, pin
 * queries, cloning and device features. Read parses a snippet or the contact.xml fixture and loads
 * its root into a fresh element, and SymbolText and SchemeText serialize the element so tests can
 * compare exact text. Page is a document with a fixed size, and tests add elements to it when
 * naming, history, scale or painting need a parent document.
 */
#include "ElementKinds.h"
#include "NumberFormat.h"
#include "TestLog.h"
#include "XmlCheck.h"
#include "device_conf.h"
#include "u_FlexDocument.h"
#include "u_KolvaneError.h"
#include "u_LangManager.h"
#include "u_XmlUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the contact fixture from the source tree; a failed open is only a non-fatal expectation,
// so later checks then see empty bytes.
QByteArray Fixture()
{
    QFile file(QStringLiteral(KS_SOURCE_DIR "/editor/tests/model/fixtures/contact.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Builds a new element of Kind, which defaults to TestInput, and loads the document's root as its
// symbol.
template <class Kind = TestInput> std::unique_ptr<Kind> Read(const QByteArray& xml, TLog* log = nullptr)
{
    pugi::xml_document document;
    LoadXml(document, xml);
    auto element = TFlexControl::Make<Kind>();
    // The log is attached before loading, so problems found during LoadSymbol are counted in the
    // caller's log.
    element->SetLog(log);
    element->LoadSymbol(document.first_child());
    return element;
}

std::string SymbolText(TLDElement& element)
{
    pugi::xml_document document;
    // The symbol is written under a root named "symbol", whatever the root was called when it was
    // read.
    element.SaveSymbol(document.append_child("symbol"));
    return XmlToString(document);
}

std::string SchemeText(TLDElement& element)
{
    pugi::xml_document document;
    // The scheme form goes under an "element" root, which is what LoadFromScheme reads back in the
    // scheme tests.
    element.SaveToScheme(document.append_child("element"));
    return XmlToString(document);
}

struct Page : TFlexDocument
{
    // A fixed page size and grid offset give the placement, naming and paint tests a stable
    // document to work in.
    Page()
    {
        SetDocWidth(710000);
        SetDocHeight(1000000);
        SetGridHOffset(5000);
    }
};

// One row of the symbol table: size in symbol units, size in document units, the first default
// link point, the inner rectangle and the expected number of log texts.
struct SymbolCase
{
    const char* xml;
    QSize symbol;
    QSize control;
    QPoint linkPoint0;
    TSymbolRect inner;
    size_t logTexts;
};

TEST(ElementSymbol, ReadsSizesLinkPointsAndTheInnerRectangle)
{
    // A control is 1000 units per symbol unit unless realwidth or realheight is given. Pin
    // (50,100) on width 50 gives (50000,100000). With realheight 1 over height 200, pin y 1 scales
    // to 1*1/200 = 0 and pin x 1 to 1000. The inner rectangle is the first rect marked inside,
    // even under the tag Rect, stored as left, top, right, bottom, so 5,5 with size 10 gives
    // {5,5,15,15}. A rect with a non-numeric x leaves it empty, and one bad device entry gives one
    // log text.
    const SymbolCase cases[] = {
        {"<s/>", {100, 100}, {100000, 100000}, {}, {}, 0},
        {"<s width=\"50\"><io><pin x=\"50\" y=\"100\"/></io></s>",
         {50, 100},
         {50000, 100000},
         {50000, 100000},
         {},
         0},
        {"<s width=\"100\" realwidth=\"200000\"><io><pin x=\"100\" y=\"50\"/></io></s>",
         {100, 100},
         {200000, 100000},
         {200000, 50000},
         {},
         0},
        {"<s height=\"200\" realheight=\"1\"><io><pin x=\"1\" y=\"1\"/></io></s>",
         {100, 200},
         {100000, 1},
         {1000, 0},
         {},
         0},
        {"<s><rect x=\"1\" y=\"1\" width=\"2\" height=\"2\" inside=\"false\"/><Rect x=\"5\" y=\"5\" "
         "width=\"10\" "
         "height=\"10\" inside=\"true\"/><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
         "inside=\"true\"/></s>",
         {100, 100},
         {100000, 100000},
         {},
         {5, 5, 15, 15},
         0},
        {"<s><rect x=\"a\" y=\"1\" width=\"2\" height=\"2\" inside=\"true\"/></s>",
         {100, 100},
         {100000, 100000},
         {},
         {},
         0},
        // Zero and negative sizes are logged and read as 100: nothing divides by them.
        {"<s width=\"0\" height=\"-5\"><io><pin x=\"100\" y=\"100\"/></io></s>",
         {100, 100},
         {100000, 100000},
         {100000, 100000},
         {},
         2},
        {"<s><notsupported><device>3</device><device>x</device><device>5</device></notsupported></s>",
         {100, 100},
         {100000, 100000},
         {},
         {},
         1},
    };
    // Each row gets its own log, so the count checked covers only that row's load.
    for (const SymbolCase& c : cases) {
        TestLog log;
        auto element = Read(c.xml, &log);
        EXPECT_EQ(QSize(element->SymbolWidth(), element->SymbolHeight()), c.symbol) << c.xml;
        EXPECT_EQ(QSize(element->Width(), element->Height()), c.control) << c.xml;
        EXPECT_EQ(element->GetDefaultLinkPoint(0), c.linkPoint0) << c.xml;
        EXPECT_EQ(element->InnerRect(), c.inner) << c.xml;
        EXPECT_EQ(log.texts.size(), c.logTexts) << c.xml;
    }
    // The bad device entry is dropped and the numbers around it stay in file order.
    EXPECT_EQ(
        Read("<s><notsupported><device>3</device><device>x</device><device>5</device></notsupported></s>")
            ->UnsupportedDevices(),
        (std::vector<int32_t>{3, 5}));
}

// A bad size raises ConversionError, and what was read before it stays applied. Attributes are
// handled before child elements, so the new cid is never reached.
TEST(ElementSymbol, ABadSizeRaisesAndStopsReadingThere)
{
    auto element = Read(Fixture());
    pugi::xml_document document;
    LoadXml(document, "<s width=\"abc\"><cid>Other</cid><io/></s>");
    // Width is read first and fails, so the class id and the fixture's two pins are untouched.
    EXPECT_THROW(element->LoadSymbol(document.first_child()), ConversionError);
    EXPECT_EQ(element->ClassId(), "TestContact");
    EXPECT_EQ(element->Pins().Count(), 2);

    // Here width 20 is applied (20 symbol units, 20000 document units) before realheight 1.5
    // fails.
    LoadXml(document, "<s width=\"20\" realheight=\"1.5\"><cid>Other</cid></s>");
    EXPECT_THROW(element->LoadSymbol(document.first_child()), ConversionError);
    EXPECT_EQ(element->SymbolWidth(), 20);
    EXPECT_EQ(element->Width(), 20000);
    EXPECT_EQ(element->ClassId(), "TestContact");
}

// Writing uses a fixed child order (cid, g, io, options, forth, rect) whatever order the input
// had. Options come out sorted by name, g gains a black stroke, and each pin gains an empty name.
// Exactly one inner rect is added, all zero when none was read.
TEST(ElementSymbol, WritesChildrenInOrderWithExactlyOneInnerRectangle)
{
    auto element =
        Read("<anything width=\"40\" height=\"20\"><forth>F</forth><options><b>2</b><a>1</a></options>"
             "<io><pin x=\"0\" y=\"10\" valuetype=\"float\"/></io><g><line x1=\"0\" y1=\"10\" x2=\"40\" "
             "y2=\"10\"/></g><cid>TLDConstant</cid></anything>");
    EXPECT_EQ(SymbolText(*element),
              "<?xml version=\"1.0\"?>\n"
              "<symbol width=\"40\" height=\"20\" realwidth=\"40000\" realheight=\"20000\">\n"
              "\t<cid>TLDConstant</cid>\n"
              "\t<g stroke=\"black\">\n"
              "\t\t<line x1=\"0\" y1=\"10\" x2=\"40\" y2=\"10\" />\n"
              "\t</g>\n"
              "\t<io>\n"
              "\t\t<pin x=\"0\" y=\"10\" name=\"\" valuetype=\"float\" />\n"
              "\t</io>\n"
              "\t<options>\n"
              "\t\t<a>1</a>\n"
              "\t\t<b>2</b>\n"
              "\t</options>\n"
              "\t<forth>F</forth>\n"
              "\t<rect x=\"0\" y=\"0\" width=\"0\" height=\"0\" fill=\"none\" inside=\"true\" />\n"
              "</symbol>\n");
}

// A second read and write must give the same text as the first, and the fixture's unsupported
// device 7 must be written as the first entry under notsupported.
TEST(ElementSymbol, ReadWriteReadWriteIsStableAndValidXml)
{
    auto first = Read(Fixture());
    const std::string once = SymbolText(*first);
    auto second = Read(QByteArray::fromStdString(once));
    EXPECT_EQ(SymbolText(*second), once);
    EXPECT_NE(once.find("<notsupported>\n\t\t<device>7</device>"), std::string::npos);
    // An empty complaint from xmllint means the written symbol is well-formed XML.
    EXPECT_EQ(XmllintComplaint(once), "");
}

// Placement attributes come first on the scheme element, and the name is written as a text node.
TEST(ElementScheme, WritesPlacementFirstAndReadsItBack)
{
    Page page;
    auto* element = static_cast<TestInput*>(page.Add(Read(Fixture())));
    element->SetID(12);
    element->SetLeft(105000);
    element->SetTop(200000);
    element->SetName("C1");
    const std::string text = SchemeText(*element);
    // Comparing against the position of the first "<element" proves that this full opening tag is
    // the first element written.
    EXPECT_EQ(text.find("<element id=\"12\" left=\"105000\" top=\"200000\" width=\"100\" height=\"100\" "
                        "realwidth=\"100000\" realheight=\"100000\">"),
              text.find("<element"));
    EXPECT_NE(text.find(">C1</text>"), std::string::npos);

    pugi::xml_document document;
    LoadXml(document, QByteArray::fromStdString(text));
    auto read = TFlexControl::Make<TestInput>();
    // A freshly made element is the target, so every value checked afterwards comes from the text
    // alone.
    read->LoadFromScheme(document.first_child());
    EXPECT_EQ(read->ID(), 12u);
    EXPECT_EQ(read->Left(), 105000);
    EXPECT_EQ(read->Top(), 200000);
    EXPECT_EQ(read->GetName(), "C1");
    EXPECT_EQ(SchemeText(*read), text);

    // Loading into an element that already holds values: a missing id keeps 12, while a missing
    // top becomes 0 and a missing name becomes empty.
    LoadXml(document, "<element left=\"7\"><g><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></g></element>");
    read->LoadFromScheme(document.first_child());
    EXPECT_EQ(read->ID(), 12u);
    EXPECT_EQ(read->Left(), 7);
    EXPECT_EQ(read->Top(), 0);
    EXPECT_EQ(read->GetName(), "");
}

// A name cleared to empty must still round-trip as empty, and a later rename must survive another
// save and load and be the text painted on the page.
TEST(ElementScheme, AClearedNameKeepsItsAnchorSoALaterRenameIsKept)
{
    auto element = Read(Fixture());
    element->SetName("");
    pugi::xml_document first;
    LoadXml(first, QByteArray::fromStdString(SchemeText(*element)));
    auto reread = TFlexControl::Make<TestInput>();
    reread->LoadFromScheme(first.first_child());
    EXPECT_EQ(reread->GetName(), "");

    reread->SetName("X");
    pugi::xml_document second;
    LoadXml(second, QByteArray::fromStdString(SchemeText(*reread)));
    auto again = TFlexControl::Make<TestInput>();
    again->LoadFromScheme(second.first_child());
    EXPECT_EQ(again->GetName(), "X");

    Page page;
    page.Add(std::move(again));
    RecordingSurface surface;
    page.Paint(surface);
    // The first TextOut call is the painted name.
    const auto text = std::find_if(surface.calls.begin(), surface.calls.end(),
                                   [](const auto& call) { return call.op == "TextOut"; });
    ASSERT_NE(text, surface.calls.end());
    EXPECT_EQ(text->text, "X");
}

// The number is read from the number option with surrounding spaces trimmed. A missing or
// non-numeric value gives -1 and one log text.
TEST(ElementOutput, NumberComesFromTheNumberOption)
{
    struct NumberCase
    {
        const char* options;
        int number;
        size_t logTexts;
    };
    const NumberCase cases[] = {
        {"<options><number>7</number></options>", 7, 0},
        {"<options><number> -2 </number></options>", -2, 0},
        {"<options><number>x7</number></options>", -1, 1},
        {"<options/>", -1, 1},
    };
    for (const NumberCase& c : cases) {
        TestLog log;
        pugi::xml_document document;
        LoadXml(document, QByteArray("<element>") + c.options + "</element>");
        auto output = TFlexControl::Make<TestOutput>();
        EXPECT_EQ(output->GetNumber(), -1);
        // 99 is set before loading to show that loading overwrites any earlier number, even when
        // it falls back to -1.
        output->SetNumber(99);
        output->SetLog(&log);
        output->LoadFromScheme(document.first_child());
        EXPECT_EQ(output->GetNumber(), c.number) << c.options;
        EXPECT_EQ(log.texts.size(), c.logTexts) << c.options;
    }
    auto output = TFlexControl::Make<TestOutput>();
    // SetNumber writes through to the option, replacing "old", so the saved scheme and the options
    // agree.
    output->Options().Add("number", "old");
    output->SetNumber(42);
    EXPECT_NE(SchemeText(*output).find("<number>42</number>"), std::string::npos);
    EXPECT_EQ(output->Options().GetValue("number"), "42");
    // The last two properties listed are the element name and then the number.
    EXPECT_EQ(output->Props().Names().mid(output->Props().Count() - 2),
              QStringList({"Element name", "Number"}));
}

TEST(ElementKinds, AnswerTheirKind)
{
    // The three test kinds answer 0, 1 and 2.
    EXPECT_EQ(TFlexControl::Make<TestInput>()->GetKind(), 0);
    EXPECT_EQ(TFlexControl::Make<TestOutput>()->GetKind(), 1);
    EXPECT_EQ(TFlexControl::Make<TestFunctional>()->GetKind(), 2);
}

// Painting scales by rect size over symbol size in thousandths. Here sx = 50*1000/100 = 500 and sy
// = 40*1000/50 = 800, so symbol (0,50) lands at (10,60) and (100,25) at (60,40). The default pen
// is black.
TEST(ElementPaint, ScalesTheSymbolIntoTheRectangle)
{
    auto element =
        Read("<s width=\"100\" height=\"50\"><g><line x1=\"0\" y1=\"50\" x2=\"100\" y2=\"25\"/></g></s>");
    RecordingSurface surface;
    element->Paint(surface, QRect(10, 20, 50, 40));
    ASSERT_EQ(surface.calls.size(), 2u);
    EXPECT_EQ(surface.calls[0].points[0], QPoint(10, 60)); // sx 500, sy 800
    EXPECT_EQ(surface.calls[1].points[0], QPoint(60, 40));
    EXPECT_EQ(surface.calls[0].pen.color, clBlack);
}

// At scale 100, a boolean pin draws an ellipse, an integer pin a rectangle and a float pin a
// polygon. The pin with no value type and the one with a bad x draw nothing. Left 5000 is pixel 5
// and pin y 10 is pixel 10, with the marker reaching 4 pixels to each side.
TEST(ElementPaint, MarkerShapeFollowsThePinValueType)
{
    Page page;
    page.SetScale(100);
    auto* element = static_cast<TestInput*>(page.Add(Read(
        "<s><io><pin x=\"0\" y=\"10\" valuetype=\"boolean\"/><pin x=\"0\" y=\"20\" valuetype=\"integer\"/>"
        "<pin x=\"0\" y=\"30\" valuetype=\"float\"/><pin x=\"0\" y=\"40\"/><pin x=\"a\"/></io></s>")));
    element->SetLeft(5000);
    RecordingSurface surface;
    page.Paint(surface);
    QStringList ops;
    for (const auto& call : surface.calls)
        ops << call.op;
    EXPECT_EQ(ops, QStringList({"Ellipse", "Rectangle", "Polygon"}));
    EXPECT_EQ(surface.calls[0].points[0], QPoint(5 - 4, 10 - 4));
}

// An element made without loading a symbol has a zero symbol size. A default pin then links at the
// origin and painting issues no calls.
TEST(ElementPaint, ZeroSymbolSizeNeverDivides)
{
    auto element = TFlexControl::Make<TestInput>();
    element->Pins().Add(std::make_unique<TLDPin>());
    EXPECT_EQ(element->GetDefaultLinkPoint(0), QPoint());
    RecordingSurface surface;
    element->Paint(surface, QRect(0, 0, 10, 10));
    EXPECT_TRUE(surface.calls.empty());
}

// Hit testing uses only the inner rectangle at 1000 units per symbol unit, with edges included.
TEST(ElementHit, OnlyTheInnerRectangleAtAThousandUnitsPerSymbolUnit)
{
    Page page;
    auto* element = static_cast<TestInput*>(page.Add(Read(Fixture())));
    // Left 5000 moves the rectangle 5 pixels, so x runs from 5 to 105.
    element->SetLeft(5000);
    // Inner rectangle (0, 20)-(100, 80); at 100 % one pixel is 1000 units.
    const std::tuple<int, int, bool> cases[] = {{5, 20, true},  {105, 80, true}, {106, 50, false},
                                                {5, 19, false}, {4, 50, false},  {55, 81, false}};
    for (const auto& [x, y, inside] : cases)
        EXPECT_EQ(element->IsPointInside(x, y), inside) << x << "," << y;

    // realwidth doubles the control width but not the hit area, so x 106 is outside even though
    // the control is 200000 units wide.
    auto* wide = static_cast<TestInput*>(page.Add(
        Read("<s width=\"100\" realwidth=\"200000\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"10\" "
             "inside=\"true\"/></s>")));
    wide->SetLeft(5000);
    EXPECT_TRUE(wide->IsPointInside(105, 5));
    EXPECT_FALSE(wide->IsPointInside(106, 5));

    // With no inner rect the rectangle is empty, yet its single corner point at the element's
    // origin still counts as inside.
    auto* bare = static_cast<TestInput*>(page.Add(Read("<s/>")));
    bare->SetLeft(5000);
    EXPECT_TRUE(bare->IsPointInside(5, 0));
    EXPECT_FALSE(bare->IsPointInside(6, 0));
}

// The current name is the prefix, and the smallest number from first upward that no name on the
// page uses is appended. Duplicates do not matter, and "pt2" and "PT 2" do not block PT2 because
// only an exact match counts.
TEST(ElementNames, MakeUniqueNameTakesTheSmallestFreeNumber)
{
    struct NameCase
    {
        QStringList taken;
        int first;
        const char* expected;
    };
    const NameCase cases[] = {
        {{"PT1", "PT3"}, 1, "PT2"},         {{"PT1", "PT1"}, 1, "PT2"}, {{}, 1, "PT1"},
        {{"PT1", "pt2", "PT 2"}, 1, "PT2"}, {{"PT5"}, 5, "PT6"},
    };
    for (const NameCase& c : cases) {
        Page page;
        for (const QString& name : c.taken)
            static_cast<TestInput*>(page.Add(TFlexControl::Make<TestInput>()))->SetName(name);
        auto dropped = TFlexControl::Make<TestInput>();
        dropped->SetName("PT");
        dropped->MakeUniqueName(c.first, &page);
        EXPECT_EQ(dropped->GetName(), c.expected) << c.taken.join(',').toStdString();
    }
}

// History records a property change only when the new name differs, and the name becomes the text
// of the element's primitives.
TEST(ElementNames, SetNameChangesThePropertyOnlyWhenItDiffers)
{
    Page page;
    auto* element = static_cast<TestInput*>(page.Add(Read(Fixture())));
    struct Counter : IFlexHistory
    {
        int records = 0;
        void PropChanging(TFlexControl&, const TFlexProp&) override { ++records; }
    } history;
    page.SetHistory(&history);
    element->SetName("C1");
    element->SetName("C1");
    EXPECT_EQ(history.records, 1);
    EXPECT_EQ(element->Primitives().GetText(), "C1");
}

// The fixture has two pins, so indexes 2 and -1 raise KolvaneError. Its text is "Wrong pin index"
// until a language manager is active, and then it is the manager's text for IDS_17.
TEST(ElementPins, IndexQueriesRaiseTheLanguageText)
{
    auto element = Read(Fixture());
    EXPECT_EQ(element->GetPinType(1), TLDPin::Output);
    element->SetPinValueType(0, TLDPin::Float);
    EXPECT_EQ(element->GetPinValueType(0), TLDPin::Float);
    for (int index : {2, -1}) {
        try {
            element->GetPinType(index);
            FAIL() << index;
        } catch (const KolvaneError& error) {
            EXPECT_EQ(error.Text(), "Wrong pin index");
        }
    }
    EXPECT_THROW(element->SetPinValueType(2, 0), KolvaneError);
    EXPECT_THROW(element->GetPinValueType(-1), KolvaneError);

    QTemporaryDir dir;
    // The manager lives in a temporary directory and exists only for the rest of this test.
    TlangManager module(dir.path());
    module.langDispatcher->SetActiveLanguage(3);
    try {
        element->GetPinType(2);
        FAIL();
    } catch (const KolvaneError& error) {
        EXPECT_EQ(error.Text(), module.Text("IDS_17"));
        EXPECT_NE(error.Text(), "Wrong pin index");
    }
}

// Link point queries match a pin only at its exact document position. Left 5000 and top 100000 put
// the fixture's pins at (5000,150000) and (105000,150000), so one unit off gives the unset values.
TEST(ElementPins, LinkPointQueriesNeedAnExactMatch)
{
    auto element = Read(Fixture());
    element->SetLeft(5000);
    element->SetTop(100000);
    EXPECT_EQ(GetLinkPointPinType(*element, 105000, 150000), TLDPin::Output);
    EXPECT_EQ(GetLinkPointValueType(*element, 105000, 150000), TLDPin::Integer);
    EXPECT_EQ(GetLinkPointPinType(*element, 5000, 150000), TLDPin::Input);
    EXPECT_EQ(GetLinkPointPinType(*element, 5001, 150000), TLDPin::DirectionUnset);
    EXPECT_EQ(GetLinkPointValueType(*element, 5000, 150001), TLDPin::ValueUnset);
}

// Clone copies the symbol, name, number and log, and passes the log to the pins too. The ID is
// reset to 0, and the options become independent, so a later change on the prototype does not
// reach the clone.
TEST(ElementClone, CopiesTheSymbolAndPropertiesButNotTheId)
{
    TestLog log;
    Page page;
    auto* prototype = static_cast<TestOutput*>(page.Add(Read<TestOutput>(Fixture(), &log)));
    prototype->SetName("Q1");
    prototype->SetNumber(4);
    std::unique_ptr<TFlexSchemeControl> copy = prototype->Clone();
    auto* clone = dynamic_cast<TestOutput*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ID(), 0u);
    EXPECT_EQ(clone->GetName(), "Q1");
    EXPECT_EQ(clone->GetNumber(), 4);
    EXPECT_EQ(clone->GetLog(), &log);
    EXPECT_EQ(clone->Pins()[0].GetLog(), &log);
    EXPECT_EQ(SymbolText(*clone), SymbolText(*prototype));
    prototype->Options().Add("type", "NC");
    EXPECT_EQ(clone->Options().GetValue("type"), "NO");
}

// A default IDevice has no features. Feature names match exactly, so case matters, and a fresh
// element with no unsupported devices accepts a device or its absence.
TEST(ElementDevice, FeatureTestIsExactAndNeedsADevice)
{
    EXPECT_FALSE(TLDElement::DeviceHasFeature(IDevice(), "SMS"));
    pugi::xml_document document;
    LoadXml(document, "<devices><device id=\"1\"><name>R1</name><features><feature name=\"SMS\"/>"
                      "<feature name=\"Voice\"/></features></device></devices>");
    const IDevice device(document.child("devices").child("device"));
    EXPECT_TRUE(TLDElement::DeviceHasFeature(device, "SMS"));
    EXPECT_FALSE(TLDElement::DeviceHasFeature(device, "sms"));
    EXPECT_FALSE(TLDElement::DeviceHasFeature(device, "LCD Display"));
    EXPECT_TRUE(TFlexControl::Make<TestInput>()->IsSupportedBy(device));
    EXPECT_TRUE(TFlexControl::Make<TestInput>()->IsSupportedBy(IDevice()));
}

} // namespace
