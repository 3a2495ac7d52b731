/*
 * Tests the analog and digital comparator elements through the calls they share: code generation,
 * refusal of unknown conditions, loading and saving of the compare option in scheme XML, and the
 * defaults and cloning of each kind. Each digital comparator is held through an analog-comparator
 * pointer, so most checks loop over both kinds with the same code. Every generation runs against a
 * fresh command list and device model, and the test checks that neither gains any entries.
 */
#include "ElementFixtures.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDComparator.h"
#include "u_LDKinds.h"

namespace {

// Upcasts the digital kind to the analog type so that callers can treat both kinds alike.
std::unique_ptr<TLDAnalogComparator> MakeComparator(bool digital)
{
    if (digital)
        return MakeFromFixture<TLDDigitalComparator>();
    return MakeFromFixture<TLDAnalogComparator>();
}

// Fails the test if generation adds a command or a boolean pool entry, so a comparator's whole
// output is the returned text.
QString Generate(TLDAnalogComparator& comparator)
{
    TCommandList commands;
    TDeviceModel model;
    const QString code = comparator.GenerateCode(commands, model);
    EXPECT_EQ(commands.Count(), 0u);
    EXPECT_TRUE(model.GetBoolPool().empty());
    return code;
}

} // namespace

TEST(Comparator, CodeIsTheConditionWordOfTheKind)
{
    // Each row holds the condition, the analog code and the digital code; for example "<=" gives "
    // F<=" for analog and " <=" for digital.
    const std::tuple<const char*, const char*, const char*> table[] = {
        {"<", " F<", " <"},    {"=", " F=", " ="},    {">", " F>", " >"},
        {"<=", " F<=", " <="}, {"<>", " F<>", " <>"}, {">=", " F>=", " >="},
    };
    for (const auto& [condition, analog, digital] : table) {
        for (bool isDigital : {false, true}) {
            auto comparator = MakeComparator(isDigital);
            comparator->SetCompareType(condition);
            // Analog generates all six conditions, even though its offered list (see the last
            // test) holds only "<" and ">".
            EXPECT_EQ(Generate(*comparator).toStdString(), isDigital ? digital : analog) << condition;
        }
    }
}

TEST(Comparator, ConditionThatIsNoneOfTheSixIsRefusedNamingTheElement)
{
    // Each text is near one of the six: empty, reordered, doubled, with trailing text or a quote,
    // or with the analog code's letter in front.
    for (const char* condition : {"", "=<", "< 1 RO!", "F<", "<\"", "< ", "=="}) {
        for (bool digital : {false, true}) {
            SCOPED_TRACE(std::string(digital ? "digital '" : "analog '") + condition + "'");
            auto comparator = MakeComparator(digital);
            comparator->SetName("CMP2");
            comparator->SetCompareType(condition);
            try {
                Generate(*comparator);
                // Reached only when Generate returned instead of throwing.
                ADD_FAILURE() << "not refused";
            } catch (const TGenerationError& error) {
                EXPECT_EQ(error.Element(), comparator.get());
                EXPECT_TRUE(error.Text().contains("CMP2")) << error.Text().toStdString();
            }
        }
    }
}

TEST(Comparator, CompareOptionReadsBack)
{
    // Both an empty compare element and a missing one load the default "<"; the escaped text loads
    // as "<>".
    const std::pair<const char*, const char*> table[] = {
        {"<compare>&lt;&gt;</compare>", "<>"},
        {"<compare>=</compare>", "="}, // the analog frame does not offer it, but it stands
        {"<compare></compare>", "<"},
        {"", "<"},
    };
    for (const auto& [options, condition] : table) {
        auto comparator = LoadedWithOptions<TLDAnalogComparator>(options);
        EXPECT_EQ(comparator->GetCompareType().toStdString(), condition) << options;
    }
    auto loaded = LoadedWithOptions<TLDAnalogComparator>("<compare>=</compare>");
    EXPECT_EQ(Generate(*loaded), " F=");

    auto comparator = MakeComparator(true);
    comparator->SetCompareType("<>");
    // Saving must escape "<>" in the XML text, and a fresh element must read it back unescaped.
    const std::string xml = SavedScheme(*comparator);
    EXPECT_NE(xml.find("<compare>&lt;&gt;</compare>"), std::string::npos) << xml;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    // Made without the fixture, so only LoadFromScheme can set the condition it reports.
    auto back = TFlexControl::Make<TLDDigitalComparator>();
    back->LoadFromScheme(doc.document_element());
    EXPECT_EQ(back->GetCompareType(), "<>");
}

TEST(Comparator, FreshAndCopiedKindsTakeCaptionStemConditionAndOfferedList)
{
    struct Case
    {
        bool digital;
        const char* caption;
        QStringList offered;
    } cases[] = {
        {false, "Analog comparator", {"<", ">"}},
        {true, "Digital comparator", {"<", "=", ">", "<=", "<>", ">="}},
    };
    for (const Case& c : cases) {
        auto prototype = MakeComparator(c.digital);
        EXPECT_EQ(prototype->GetCompareType(), "<");
        EXPECT_EQ(prototype->NameProp().Value(), c.caption);
        EXPECT_EQ(prototype->HintProp().Value(), c.caption);
        EXPECT_EQ(prototype->OfferedCompareTypes(), c.offered);
        EXPECT_NE(prototype->Props().Find(QStringLiteral("Compare type")), nullptr);
        // Changed before cloning, so the clone shows ">=" only if it copies the condition instead
        // of starting at "<".
        prototype->SetCompareType(">=");
        auto clone = prototype->Clone();
        auto* copy = dynamic_cast<TLDAnalogComparator*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ClassName(), prototype->ClassName());
        EXPECT_EQ(copy->GetCompareType(), ">=");
        // The clone reports the name "CMP" for either kind.
        EXPECT_EQ(copy->GetName(), "CMP");
    }
}
