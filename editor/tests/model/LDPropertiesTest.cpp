/*
 * Checks the name-to-value option map: reading the child elements of an options element, writing
 * them back as elements, and how the map owns its entries. Describe lists the entries in map order
 * as name=value pairs, and Written serializes the map, so both reading and writing are compared as
 * text. Names read from a file are lowercased and their values trimmed, while names given to Add
 * keep their case.
 */
#include "TestLog.h"
#include "XmlCheck.h"
#include "u_LDProperties.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

namespace {

QString Describe(const TLDProperties& options)
{
    QStringList items;
    for (const auto& [name, option] : options)
        items << name + "=" + option->value;
    return items.join(';');
}

std::string Written(TLDProperties& options)
{
    pugi::xml_document document;
    options.SaveSymbol(document.append_child("options"));
    return XmlToString(document.first_child());
}

struct ReadCase
{
    const char* xml; // the element passed to the reader, or "" for none
    const char* expected;
};

class OptionsReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(OptionsReadTest, ReadsElementChildrenIntoTheMap)
{
    TLDProperties options;
    // The stale entry must vanish in every row, which shows that LoadSymbol clears the map first,
    // even for a null node.
    options.Add("stale", "1");
    pugi::xml_document document;
    if (*GetParam().xml)
        LoadXml(document, GetParam().xml);
    options.LoadSymbol(document.first_child());
    EXPECT_EQ(Describe(options), QString::fromUtf8(GetParam().expected));
}

// Names are lowercased, so Type and type collide and the later one wins. Attributes, comments,
// stray text and processing instructions are ignored. Values lose surrounding blanks, and an empty
// element gives an empty value. Map order puts e before n.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsReadTest,
    ::testing::Values(ReadCase{"<options><Number> 5 </Number></options>", "number=5"},
                      ReadCase{"<options><Type>A</Type><type>B</type></options>", "type=B"},
                      ReadCase{"<options/>", ""}, ReadCase{"", ""},
                      ReadCase{"<options><delay unit=\"s\" x=\"1\">3</delay></options>", "delay=3"},
                      ReadCase{"<options><n>\t5\n</n><e/></options>", "e=;n=5"},
                      ReadCase{"<options>stray text<!-- note --><?pi x?><a>1</a></options>", "a=1"}));

TEST(Options, WritesInByteOrderOfTheNames)
{
    TLDProperties options;
    options.Add("type", "NO");
    options.Add("number", "3");
    // The map orders names by bytes, so "Z" sorts before "a", and the tag is lowercased only on
    // writing. The leading blanks of a value are written unchanged.
    options.Add("Z", "z");
    options.Add("a", "  padded");
    EXPECT_EQ(
        Written(options),
        "<options>\n\t<z>z</z>\n\t<a>  padded</a>\n\t<number>3</number>\n\t<type>NO</type>\n</options>\n");
}

TEST(Options, ValuesKeepTheirBlanksUntilTheyAreReadBack)
{
    TLDProperties options;
    options.Add("text", "  Hello ");
    pugi::xml_document document;
    options.SaveSymbol(document.append_child("options"));
    TLDProperties read;
    read.LoadSymbol(document.first_child());
    // Trimming happens on reading, so "  Hello " comes back as "Hello".
    EXPECT_EQ(read.GetValue("text"), "Hello");
}

// Counts CountedOption destructions, to show when the map deletes the entries it owns.
int destroyed = 0;

class CountedOption : public TLDProperty
{
  public:
    using TLDProperty::TLDProperty;
    ~CountedOption() override { ++destroyed; }
};

TEST(Options, AddReplacesAndDeletesTheEarlierOptionOfThatName)
{
    destroyed = 0;
    TLDProperties options;
    options.Add(std::make_unique<CountedOption>("type", "first"));
    // Adding a second "type" deletes the first at once. Add(nullptr) is then ignored, and Clear
    // deletes the rest.
    options.Add(std::make_unique<CountedOption>("type", "second"));
    EXPECT_EQ(destroyed, 1);
    options.Add(nullptr);
    EXPECT_EQ(Describe(options), "type=second");
    options.Clear();
    EXPECT_EQ(destroyed, 2);
}

TEST(Options, GetValueOfAMissingNameChangesNothing)
{
    TLDProperties options;
    options.Add("number", "1");
    const std::string before = Written(options);
    // GetValue is case-sensitive and must not insert an entry for a missing name. The unchanged
    // written text checks this.
    EXPECT_EQ(options.GetValue("x"), "");
    EXPECT_EQ(options.GetValue("Number"), "");
    EXPECT_EQ(Written(options), before);
}

TEST(Options, CopyFromAddsCopiesThatOutliveTheSource)
{
    TLDProperties copy;
    copy.Add("keep", "k");
    {
        TLDProperties source;
        source.Add("number", "4");
        source.Add("keep", "new");
        // CopyFrom overwrites keep and adds number, and the copies outlive the source.
        copy.CopyFrom(source);
    }
    EXPECT_EQ(Describe(copy), "keep=new;number=4");
}

TEST(Options, ANameThatIsNoXmlNameIsLoggedAndSkippedSoTheFileStaysValid)
{
    TestLog log;
    TLDProperties options;
    options.SetLog(&log);
    // A default-constructed property has no usable XML name. Writing logs it once and leaves it
    // out, so the output stays valid.
    options.Add(std::make_unique<TLDProperty>());
    options.Add("number", "2");
    options.begin()->second->SetLog(&log);
    const std::string xml = Written(options);
    EXPECT_EQ(xml, "<options>\n\t<number>2</number>\n</options>\n");
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(XmllintComplaint(xml), "");
}

TEST(Options, AFileWithACommentInsideOptionsRoundTripsAsValidXml)
{
    pugi::xml_document document;
    LoadXml(document, "<options><!-- hand edit --><number>7</number>\n  note\n</options>");
    TLDProperties options;
    options.LoadSymbol(document.first_child());
    const std::string xml = Written(options);
    // The comment and the stray text are dropped on reading, so only the number element is
    // written.
    EXPECT_EQ(xml, "<options>\n\t<number>7</number>\n</options>\n");
    EXPECT_EQ(XmllintComplaint(xml), "");
}

} // namespace
