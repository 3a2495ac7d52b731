/*
 * Checks the analog contact element: the code and display name it derives from its contact type
 * and number, which types may go without a number, what a fresh or cloned contact starts with, and
 * how its options and generated code are saved and read back. Each test builds a contact from the
 * fixture prototype or with TFlexControl::Make. Code generation runs against an empty command list
 * and device model.
 */
#include "ElementFixtures.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDAnalogContact.h"

TEST(AnalogContact, CodeAndDisplayNameFollowTheNumberAndTheSpecialValues)
{
    // Type AI with number 2 fills "%d AI?" to "2 AI?" and is named "AI 2". Type POW with -1 uses "
    // POW?", which has no number, so it gives code " POW?" and the name "POW".
    struct Case
    {
        const char* type;
        int number;
        const char* name; // set by hand; "" keeps the prototype's
        const char* code;
        const char* display;
        const char* storedTemplate;
    } cases[] = {
        {"AI", 2, "", "2 AI?", "AI 2", "%d AI?"},
        {"POW", -1, "", " POW?", "POW", " POW?"},
        {"BAT", -1, "", " BAT?", "BAT", " BAT?"},
        {"POW", 0, "", "0 AI?", "AI 0", "%d AI?"},    // a number makes it an analog input
        {"pow", -1, "", "-1 AI?", "Proto", "%d AI?"}, // the special names are exact
        {"pow", -1, "POW", " POW?", "POW", " POW?"},  // the template follows the display name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.number) + " " + c.name);
        auto contact = MakeFromFixture<TLDAnalogContact>();
        // An empty name keeps the name of the fixture prototype.
        if (*c.name)
            contact->SetName(c.name);
        contact->SetContactType(c.type);
        contact->SetNumber(c.number);
        TCommandList commands;
        TDeviceModel model;
        EXPECT_EQ(contact->GenerateCode(commands, model).toStdString(), c.code);
        EXPECT_EQ(contact->GetName().toStdString(), c.display);
        EXPECT_EQ(contact->CodeTemplate().toStdString(), c.storedTemplate);
        // Generating this contact adds no command lines and takes no boolean flags.
        EXPECT_EQ(commands.Count(), 0u);
        EXPECT_TRUE(model.GetBoolPool().empty());
    }
}

TEST(AnalogContact, OnlyTheSpecialValuesGoWithoutANumber)
{
    // Only the exact upper-case POW and BAT may go without a number, and a make contact answers
    // false too.
    const std::pair<const char*, bool> table[] = {
        {"POW", true}, {"BAT", true}, {"AI", false}, {"", false}, {"M", false}};
    for (const auto& [type, allowed] : table) {
        auto contact = MakeFromFixture<TLDAnalogContact>();
        contact->SetContactType(type);
        EXPECT_EQ(contact->AllowsNoNumber(), allowed) << type;
    }
    EXPECT_FALSE(MakeFromFixture<TLDMakeContact>()->AllowsNoNumber());
}

TEST(AnalogContact, FreshAndCopiedKindsTakeTheirTemplateCaptionAndPin)
{
    auto fresh = TFlexControl::Make<TLDAnalogContact>();
    EXPECT_EQ(fresh->CodeTemplate(), "%d AI?");
    EXPECT_EQ(fresh->NameProp().Value(), "Analog contact");
    EXPECT_EQ(fresh->HintProp().Value(), "Analog contact");
    EXPECT_EQ(fresh->GetNumber(), -1);
    EXPECT_FALSE(fresh->NeedsUniqueName());

    auto prototype = MakeFromFixture<TLDAnalogContact>();
    prototype->SetContactType("BAT");
    // A clone keeps the type and the number, and its display name follows the type. NameProp keeps
    // the kind's caption "Analog contact".
    auto clone = prototype->Clone();
    auto* copy = dynamic_cast<TLDAnalogContact*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetContactType(), "BAT");
    EXPECT_EQ(copy->GetNumber(), -1);
    EXPECT_EQ(copy->GetName(), "BAT");
    EXPECT_EQ(copy->NameProp().Value(), "Analog contact");
}

TEST(AnalogContact, SavesItsPinAndDisplayNameAndReadsThemBack)
{
    auto contact = MakeFromFixture<TLDAnalogContact>();
    contact->SetContactType("POW");
    TCommandList commands;
    TDeviceModel model;
    // Code is generated before saving, so the forth entry holds the " POW?" it produced.
    contact->GenerateCode(commands, model);
    const std::string xml = SavedScheme(*contact);
    EXPECT_NE(xml.find("<options><number>-1</number><type>POW</type></options>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">POW</text>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<forth> POW?</forth>"), std::string::npos) << xml;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    auto back = TFlexControl::Make<TLDAnalogContact>();
    // Loading into a fresh contact restores the type and the number, and the display name follows
    // from them.
    back->LoadFromScheme(doc.document_element());
    EXPECT_EQ(back->GetContactType(), "POW");
    EXPECT_EQ(back->GetNumber(), -1);
    EXPECT_EQ(back->GetName(), "POW");
}
