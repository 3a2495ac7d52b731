/*
 * Checks how a pin reads its attributes from an XML element and writes them back, and how the pin
 * list keeps order, logs, copies and round-trips. Reading tests attach a TestLog to catch failure
 * messages, load a parsed element and compare fields. Writing tests set fields by hand and compare
 * the serialized text. A direction of 3 marks a pin whose read failed: IsValid reports it, and the
 * pin writes as an empty element.
 */
#include "TestLog.h"
#include "XmlCheck.h"
#include "u_LDPins.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

namespace {

// Parses the text into the caller's document and returns its root. The document must outlive the
// returned node, so the caller owns it.
pugi::xml_node Parse(pugi::xml_document& document, const char* xml)
{
    LoadXml(document, xml);
    return document.first_child();
}

struct PinCase
{
    const char* xml;
    int direction;
    int valueType;
    const char* name;
    int linkId;
    int x;
    int y;
    // Number of messages the read is expected to log. Each failing row logs one.
    size_t logTexts;
};

class PinReadTest : public ::testing::TestWithParam<PinCase>
{
};

TEST_P(PinReadTest, ReadsAttributesInTheirOrderAndMarksFailures)
{
    const PinCase& c = GetParam();
    pugi::xml_document document;
    TestLog log;
    TLDPin pin;
    pin.SetLog(&log);
    pin.LoadSymbol(Parse(document, c.xml));
    EXPECT_EQ(pin.direction, c.direction);
    EXPECT_EQ(pin.valueType, c.valueType);
    EXPECT_EQ(pin.name, QString::fromUtf8(c.name));
    EXPECT_EQ(pin.linkId, c.linkId);
    EXPECT_EQ(pin.x, c.x);
    EXPECT_EQ(pin.y, c.y);
    EXPECT_EQ(log.texts.size(), c.logTexts);
    // A pin counts as valid exactly when its read did not end with direction 3.
    EXPECT_EQ(pin.IsValid(), c.direction != 3);
}

// The rows show that type, valuetype, name and linkid are trimmed and matched without regard to
// case, while x=" 1" is rejected. They also show that reading stops at the first bad attribute. In
// row four the bad linkid leaves x and y at 0 and valuetype unread at 4, but the name read earlier
// is kept. In row five x=100 is kept, but the missing y fails before type is reached.
INSTANTIATE_TEST_SUITE_P(
    Table, PinReadTest,
    ::testing::Values(PinCase{"<pin x=\"0\" y=\"50\" type=\" Output \" valuetype=\"BOOLEAN\" name=\" q \"/>",
                              1, 0, "q", -1, 0, 50, 0},
                      PinCase{"<pin x=\"1\" y=\"2\" type=\"in\" valuetype=\"real\"/>", 2, 3, "", -1, 1, 2, 0},
                      PinCase{"<pin x=\"1\" y=\"2\" type=\"input\" valuetype=\"float\" linkid=\" 7 \"/>", 0,
                              2, "", 7, 1, 2, 0},
                      PinCase{"<pin x=\"1\" y=\"2\" valuetype=\"Integer\" linkid=\"abc\" name=\"n\"/>", 3, 4,
                              "n", -1, 0, 0, 1},
                      PinCase{"<pin x=\"100\" type=\"input\"/>", 3, 4, "", -1, 100, 0, 1},
                      PinCase{"<pin x=\" 1\" y=\"2\"/>", 3, 4, "", -1, 0, 0, 1}));

TEST(Pin, FailureMessageIsTheConversionsAndNamesTheText)
{
    pugi::xml_document document;
    TestLog log;
    TLDPin pin;
    pin.SetLog(&log);
    // "1x" is not a whole number, so y fails, and the single message must quote the offending
    // text.
    pin.LoadSymbol(Parse(document, "<pin x=\"1\" y=\"1x\"/>"));
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("'1x'"), std::string::npos);
}

TEST(Pin, ANullElementChangesNothing)
{
    TLDPin pin;
    pin.x = 9;
    pin.direction = TLDPin::Output;
    // A default node is null, and LoadSymbol returns without resetting any field it would
    // otherwise assign.
    pin.LoadSymbol(pugi::xml_node());
    EXPECT_EQ(pin.x, 9);
    EXPECT_EQ(pin.direction, TLDPin::Output);
}

struct WriteCase
{
    int direction;
    int valueType;
    int linkId;
    const char* name;
    const char* text;
    const char* expected;
};

TEST(Pin, WritesAttributesInOrderAndOnlyWhatIsSet)
{
    // The rows show what writing omits. The name is trimmed. Direction 2 and valuetype 3 write no
    // type or valuetype, and linkid -1 writes nothing. Empty text gives a self-closing tag, and
    // direction 3 writes no attributes at all.
    const WriteCase cases[] = {
        {1, 0, 5, " out ", "t",
         "<pin x=\"10\" y=\"20\" name=\"out\" type=\"output\" valuetype=\"boolean\" linkid=\"5\">t</pin>\n"},
        {0, 2, 0, "", "",
         "<pin x=\"10\" y=\"20\" name=\"\" type=\"input\" valuetype=\"float\" linkid=\"0\" />\n"},
        {2, 3, -1, "", "1", "<pin x=\"10\" y=\"20\" name=\"\">1</pin>\n"},
        {3, 4, 5, "n", "t", "<pin />\n"},
    };
    for (const WriteCase& c : cases) {
        TLDPin pin;
        pin.x = 10;
        pin.y = 20;
        pin.direction = c.direction;
        pin.valueType = c.valueType;
        pin.linkId = c.linkId;
        pin.name = c.name;
        pin.text = c.text;
        pugi::xml_document document;
        pin.SaveSymbol(document.append_child("pin"));
        EXPECT_EQ(XmlToString(document.first_child()), c.expected);
    }
}

// Serializes a whole list under an "io" root, so two lists can be compared as text.
std::string WriteList(TLDPins& pins)
{
    pugi::xml_document document;
    pins.SaveSymbol(document.append_child("io"));
    return XmlToString(document);
}

TEST(Pins, InvalidPinKeepsItsIndexThroughWriteAndRead)
{
    pugi::xml_document document;
    TLDPins pins;
    // The middle pin fails on x="a". It must stay in the list as an invalid entry so the third pin
    // keeps index 2.
    pins.LoadSymbol(Parse(document,
                          "<io><pin x=\"0\" y=\"50\" type=\"input\">1</pin><pin x=\"a\"/>"
                          "<pin x=\"100\" y=\"50\" type=\"output\" valuetype=\"boolean\">2</pin></io>"));
    ASSERT_EQ(pins.Count(), 3);
    EXPECT_FALSE(pins[1].IsValid());

    const std::string written = WriteList(pins);
    // The invalid pin is written as an empty pin element. That element must still pass xmllint and
    // must read back as invalid.
    EXPECT_EQ(XmllintComplaint(written), "");
    pugi::xml_document again;
    TLDPins reread;
    reread.LoadSymbol(Parse(again, written.c_str()));
    ASSERT_EQ(reread.Count(), 3);
    EXPECT_TRUE(reread[0].IsValid());
    EXPECT_FALSE(reread[1].IsValid());
    EXPECT_EQ(reread[2].direction, TLDPin::Output);
    // Writing the reread list gives the same text again, so a save-and-load cycle is stable.
    EXPECT_EQ(WriteList(reread), written);
}

TEST(Pins, OnlyPinChildrenCountWhateverTheirCase)
{
    pugi::xml_document document;
    TLDPins pins;
    // The tag match ignores case, and the wire child is skipped.
    pins.LoadSymbol(
        Parse(document, "<io><Pin x=\"1\" y=\"1\"/><PIN x=\"2\" y=\"2\"/><wire x=\"3\" y=\"3\"/></io>"));
    ASSERT_EQ(pins.Count(), 2);
    EXPECT_EQ(pins[1].x, 2);
}

TEST(Pins, ReadingStartsFromAnEmptyList)
{
    pugi::xml_document document;
    TLDPins pins;
    pins.LoadSymbol(Parse(document, "<io><pin x=\"1\" y=\"1\"/></io>"));
    // Loading a null node still clears the earlier pin, so a load never appends.
    pins.LoadSymbol(pugi::xml_node());
    EXPECT_EQ(pins.Count(), 0);
}

TEST(Pins, ListLogReachesItsPins)
{
    pugi::xml_document document;
    TestLog log;
    TLDPins pins;
    pins.SetLog(&log);
    // Only the first pin lacks y, so exactly one message is logged. The second pin also receives
    // the list's log.
    pins.LoadSymbol(Parse(document, "<io><pin x=\"1\"/><pin x=\"1\" y=\"1\"/></io>"));
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(pins[1].GetLog(), &log);
}

TEST(Pins, CloneCopiesEveryPinWithoutTheListLog)
{
    pugi::xml_document document;
    TestLog log;
    TLDPins pins;
    pins.SetLog(&log);
    pins.LoadSymbol(
        Parse(document, "<io><pin x=\"1\" y=\"2\" linkid=\"3\">a</pin><pin x=\"4\" y=\"5\"/></io>"));
    // The clone carries no log and is a deep copy: changing the source's first pin leaves the
    // clone's x at 1.
    const std::unique_ptr<TLDPins> clone = pins.Clone();
    EXPECT_EQ(clone->GetLog(), nullptr);
    EXPECT_EQ(WriteList(*clone), WriteList(pins));
    pins[0].x = 99;
    EXPECT_EQ((*clone)[0].x, 1);

    TLDPins appended;
    // CopyFrom appends rather than replaces, so two calls give 2 + 2 pins.
    appended.CopyFrom(pins);
    appended.CopyFrom(pins);
    EXPECT_EQ(appended.Count(), 4);
}

} // namespace
