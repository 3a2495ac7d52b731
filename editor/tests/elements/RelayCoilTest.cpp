/*
 * Tests the relay coil element. The cases check the code, name and stored template that follow
 * from its output type and number, its defaults, what a clone keeps, and how its options load and
 * save. Elements come from the two-pin fixture or from an "element" node built by the
 * ElementFixtures helpers.
 */
#include "ElementFixtures.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

TEST(RelayCoil, CodeNameAndStoredTemplateFollowTheOutput)
{
    struct Case
    {
        const char* type;
        int number;
        const char* code;
        const char* name;
        const char* storedTemplate;
    } cases[] = {
        {"RO", 2, "2 RO!", "RO2", "%d RO!"},
        {"M", 4, "4 FLAG!", "M4", "%d FLAG!"},
        {"DO", 12, "12 DO!", "DO12", "%d DO!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.number));
        auto coil = MakeFromFixture<TLDRelayCoil>();
        coil->SetOutputType(c.type);
        coil->SetNumber(c.number);
        TCommandList commands;
        TDeviceModel model;
        // GenerateCode returns the store word directly; type "M" with number 4 gives "4 FLAG!". It
        // adds no command line and takes no flag from the model.
        EXPECT_EQ(coil->GenerateCode(commands, model).toStdString(), c.code);
        EXPECT_EQ(coil->GetName().toStdString(), c.name);
        // The template keeps "%d" where the number goes, so it depends only on the output type.
        EXPECT_EQ(coil->CodeTemplate().toStdString(), c.storedTemplate);
        EXPECT_EQ(commands.Count(), 0u);
        EXPECT_TRUE(model.GetBoolPool().empty());
    }
}

TEST(RelayCoil, FreshCoilIsARelayOutputWithItsCaption)
{
    auto coil = TFlexControl::Make<TLDRelayCoil>();
    EXPECT_EQ(coil->GetOutputType(), "RO");
    // A fresh coil has -1 as its number, the same value an unreadable number loads as.
    EXPECT_EQ(coil->GetNumber(), -1);
    EXPECT_EQ(coil->CodeTemplate(), "%d RO!");
    EXPECT_EQ(coil->NameProp().Value(), "Relay coil");
    EXPECT_EQ(coil->HintProp().Value(), "Relay coil");
    EXPECT_EQ(coil->GetKind(), TLDElement::KindOutput);
    EXPECT_NE(coil->Props().Find(QStringLiteral("OutputType")), nullptr);
}

TEST(RelayCoil, CloneCopiesTheNumberButStartsAsRelayOutput)
{
    auto prototype = MakeFromFixture<TLDRelayCoil>();
    prototype->SetOutputType("M");
    prototype->SetNumber(8);
    // The clone keeps the number, 8, but its output type returns to "RO" and its caption to "Relay
    // coil", whatever the prototype had.
    auto clone = prototype->Clone();
    auto* copy = dynamic_cast<TLDRelayCoil*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumber(), 8);
    EXPECT_EQ(copy->GetOutputType(), "RO");
    EXPECT_EQ(copy->NameProp().Value(), "Relay coil");
}

TEST(RelayCoil, OptionsReadBackWithRelayOutputForAMissingType)
{
    struct Case
    {
        const char* options;
        int number;
        const char* type;
    } cases[] = {
        {"<number>3</number><type>M</type>", 3, "M"},
        {"<number>3</number>", 3, "RO"},
        {"<number>3</number><type></type>", 3, "RO"},
        {"<number>bad</number><type>DO</type>", -1, "DO"},
    };
    // A missing or empty type falls back to "RO". An unreadable number leaves -1 while the type
    // beside it still loads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto coil = LoadedWithOptions<TLDRelayCoil>(c.options);
        EXPECT_EQ(coil->GetNumber(), c.number);
        EXPECT_EQ(coil->GetOutputType().toStdString(), c.type);
    }
}

TEST(RelayCoil, SavingAfterGenerationWritesTheRebuiltTemplateAndBothOptions)
{
    auto coil = MakeFromFixture<TLDRelayCoil>();
    coil->SetOutputType("M");
    coil->SetNumber(12);
    TCommandList commands;
    TDeviceModel model;
    // Generating with type "M" rebuilds the template before saving, so the saved forth text is "%d
    // FLAG!" and not the default "%d RO!".
    coil->GenerateCode(commands, model);
    const std::string xml = SavedScheme(*coil);
    EXPECT_NE(xml.find("<forth>%d FLAG!</forth>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<options><number>12</number><type>M</type></options>"), std::string::npos) << xml;
}
