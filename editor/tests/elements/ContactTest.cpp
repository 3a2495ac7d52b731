/*
 * Tests for make and break contacts. Setting a pin type and number decides the generated code, the
 * element name and the code template the element stores. The tests also cover the defaults of a
 * fresh contact and what a clone copies. Options are read from scheme XML, and pin-number text a
 * file gives that is not a whole number is refused until a pin is chosen. A marker contact's
 * initial value is erased from the device model only when no other element on the canvas uses that
 * marker.
 */
#include "ElementFixtures.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDAnalogContact.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

#include <functional>
#include <sstream>

namespace {

struct ContactCase
{
    // Selects the break kind, whose code ends in " NOT", instead of the make kind.
    bool breakContact;
    const char* type;
    int number;
    const char* code;
    const char* name;
    // The template the element keeps after generation, with %d where the pin number goes.
    const char* storedTemplate;
};

// Builds either contact kind behind the common TLDContact base, so one loop can drive both kinds
// through the same setters.
std::unique_ptr<TLDContact> MakeContact(bool breakContact)
{
    if (breakContact)
        return MakeFromFixture<TLDBreakContact>();
    return MakeFromFixture<TLDMakeContact>();
}

// Wraps LoadedWithOptions so every kind has the same signature returning
// std::unique_ptr<TLDElement>, which the plain function pointer in the PinNumber test's Kind table
// needs.
template <class T> std::unique_ptr<TLDElement> Loaded(const std::string& options)
{
    return LoadedWithOptions<T>(options);
}

} // namespace

TEST(Contact, CodeNameAndStoredTemplateFollowThePin)
{
    // Worked case: a break contact with type "M" and number 5 gives code "5 FLAG? NOT", name "M5"
    // and template "%d FLAG? NOT". Type "M" becomes FLAG in the code, while type "DI" stays DI.
    const ContactCase cases[] = {
        {false, "DI", 3, "3 DI?", "DI3", "%d DI?"},   {true, "DI", 3, "3 DI? NOT", "DI3", "%d DI? NOT"},
        {false, "M", 7, "7 FLAG?", "M7", "%d FLAG?"}, {true, "M", 5, "5 FLAG? NOT", "M5", "%d FLAG? NOT"},
        {false, "m", 2, "2 m?", "m2", "%d m?"}, // the marker word is case-sensitive
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(std::string(c.breakContact ? "break " : "make ") + c.type + " " +
                     std::to_string(c.number));
        auto contact = MakeContact(c.breakContact);
        contact->SetContactType(QString::fromUtf8(c.type));
        contact->SetNumber(c.number);
        TCommandList commands;
        TDeviceModel model;
        EXPECT_EQ(contact->GenerateCode(commands, model).toStdString(), c.code);
        EXPECT_EQ(contact->GetName().toStdString(), c.name);
        EXPECT_EQ(contact->CodeTemplate().toStdString(), c.storedTemplate);
        // A contact only reads its pin: generation adds no command lines and takes nothing from
        // the model's flag pool.
        EXPECT_EQ(commands.Count(), 0u);
        EXPECT_TRUE(model.GetBoolPool().empty());
    }
}

TEST(Contact, FreshKindsTakeTheirTemplateCaptionAndHint)
{
    auto make = TFlexControl::Make<TLDMakeContact>();
    auto brk = TFlexControl::Make<TLDBreakContact>();
    EXPECT_EQ(make->CodeTemplate(), "%d DI?");
    EXPECT_EQ(brk->CodeTemplate(), "%d DI? NOT");
    EXPECT_EQ(make->NameProp().Value(), "Make contact");
    EXPECT_EQ(make->HintProp().Value(), "Make contact");
    EXPECT_EQ(brk->NameProp().Value(), "Break contact");
    EXPECT_EQ(brk->HintProp().Value(), "Break contact");
    // A fresh contact has no pin chosen yet: number -1 and an empty type.
    EXPECT_EQ(make->GetNumber(), -1);
    EXPECT_EQ(make->GetContactType(), "");
    EXPECT_EQ(make->GetKind(), TLDElement::KindInput);
    // The properties under the names re-creation and the undo captions use.
    EXPECT_NE(make->Props().Find(QStringLiteral("Number")), nullptr);
    EXPECT_NE(make->Props().Find(QStringLiteral("ContactType")), nullptr);
}

TEST(Contact, CloneCopiesThePinAndTakesItsOwnCaptionButKeepsTheName)
{
    auto prototype = MakeFromFixture<TLDBreakContact>();
    prototype->SetContactType("M");
    prototype->SetNumber(9);
    prototype->NameProp().SetValue("changed");
    // The prototype's type and number are copied. Its changed caption is not: the copy gets the
    // kind's own caption and hint.
    auto clone = prototype->Clone();
    auto* copy = dynamic_cast<TLDBreakContact*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetContactType(), "M");
    EXPECT_EQ(copy->GetNumber(), 9);
    EXPECT_EQ(copy->NameProp().Value(), "Break contact");
    EXPECT_EQ(copy->HintProp().Value(), "Break contact");
    // This element name came from the fixture, because the prototype never set it.
    EXPECT_EQ(copy->ElementNameProp().Value(), "Proto");
    EXPECT_EQ(copy->CodeTemplate(), "%d XX?"); // the prototype's symbol template
}

TEST(Contact, OptionsReadBack)
{
    struct Case
    {
        const char* options;
        int number;
        const char* type;
    } cases[] = {
        {"<number>4</number><type>DI</type>", 4, "DI"},
        {"<number>x1</number><type>DI</type>", -1, "DI"}, // not a number: none chosen
        {"<number>12</number>", 12, ""},                  // no type option
        {"<number></number><type>M</type>", -1, "M"},
        {"<type>RO</type>", -1, "RO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        auto contact = LoadedWithOptions<TLDMakeContact>(c.options);
        EXPECT_EQ(contact->GetNumber(), c.number);
        EXPECT_EQ(contact->GetContactType().toStdString(), c.type);
    }
}

// A pin number a file gives as no whole number within 32 bits is refused at
// conversion naming the option, its text and the element, and saved as the
// file had it; choosing a pin ends the refusal. Contacts and relay coils
// alike.
TEST(PinNumber, FileTextThatIsNoPinNumberIsRefusedAndSavedAsReadUntilAPinIsChosen)
{
    // Describes one element kind: how it is loaded from options text, how a valid pin is chosen
    // for it, and the code that pin produces.
    struct Kind
    {
        const char* name;
        std::unique_ptr<TLDElement> (*load)(const std::string&);
        std::function<void(TLDElement&)> choose; // chooses pin 2 of the kind's type
        const char* code;                        // the code for that pin
    };
    const Kind kinds[] = {
        {"make contact", &Loaded<TLDMakeContact>,
         [](TLDElement& e) { static_cast<TLDContact&>(e).SetNumber(2); }, "2 DI?"},
        {"break contact", &Loaded<TLDBreakContact>,
         [](TLDElement& e) { static_cast<TLDContact&>(e).SetNumber(2); }, "2 DI? NOT"},
        {"relay coil", &Loaded<TLDRelayCoil>,
         [](TLDElement& e) { static_cast<TLDRelayCoil&>(e).SetNumber(2); }, "2 DI!"},
        // The supply level has no number: choosing it changes only the type.
        {"analog contact", &Loaded<TLDAnalogContact>,
         [](TLDElement& e) { static_cast<TLDContact&>(e).SetContactType("POW"); }, " POW?"},
    };
    for (const Kind& kind : kinds) {
        // None of these texts is a whole number within 32 bits. They include a decimal, an
        // exponent, a trailing word, and 4294967298, which is 2^32 + 2 and would come out as pin 2
        // if cut to 32 bits.
        for (const char* text : {"2.0", "1e0", "2 DROP", "4294967298", "-4294967298"}) {
            SCOPED_TRACE(std::string(kind.name) + " " + text);
            const std::string number = std::string("<number>") + text + "</number>";
            auto element = kind.load(number + "<type>DI</type>");
            // The element is named DI2 so the refusal text can be matched exactly.
            element->SetName("DI2");
            TDeviceModel model;
            TCommandList commands;
            try {
                element->GenerateCode(commands, model);
                ADD_FAILURE() << "not refused";
            } catch (const TGenerationError& error) {
                EXPECT_EQ(error.Text().toStdString(),
                          "The pin number \"" + std::string(text) +
                              "\" of element DI2 names no pin: pin numbers are whole numbers such as 1 or "
                              "12. Choose a pin in the element's options. The program is not generated.");
            }
            // While the refusal lasts, saving writes the number text back exactly as the file had
            // it.
            EXPECT_NE(SavedScheme(*element).find(number), std::string::npos) << SavedScheme(*element);
            kind.choose(*element);
            EXPECT_EQ(element->GenerateCode(commands, model).toStdString(), kind.code);
            // After a pin is chosen, the bad text no longer appears in the saved scheme.
            EXPECT_EQ(SavedScheme(*element).find(number), std::string::npos) << SavedScheme(*element);
        }
    }
}

TEST(Contact, SavingAfterGenerationWritesTheRebuiltTemplateAndBothOptions)
{
    auto contact = MakeFromFixture<TLDMakeContact>();
    contact->SetContactType("M");
    contact->SetNumber(7);
    TCommandList commands;
    TDeviceModel model;
    // Generation rebuilds the stored template from the type, so the saved forth text becomes "%d
    // FLAG?" instead of the fixture's template.
    contact->GenerateCode(commands, model);
    const std::string xml = SavedScheme(*contact);
    EXPECT_NE(xml.find("<forth>%d FLAG?</forth>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<options><number>7</number><type>M</type></options>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">M7</text>"), std::string::npos) << xml;

    // Loading the saved XML into a fresh contact must give back the number, the type and the
    // rebuilt template.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    auto back = TFlexControl::Make<TLDMakeContact>();
    back->LoadFromScheme(doc.document_element());
    EXPECT_EQ(back->GetNumber(), 7);
    EXPECT_EQ(back->GetContactType(), "M");
    EXPECT_EQ(back->CodeTemplate(), "%d FLAG?");
}

// ForgetMarkerValue returns true only when it erased the leaving contact's flag from the model's
// bool pool.
TEST(Contact, LeavingMarkerContactErasesTheInitialValueOnlyWhenNoOtherElementUsesIt)
{
    auto leaving = MakeFromFixture<TLDMakeContact>();
    leaving->SetContactType("M");
    leaving->SetNumber(5);
    auto otherContact = MakeFromFixture<TLDBreakContact>();
    auto coil = MakeFromFixture<TLDRelayCoil>();

    struct Case
    {
        const char* what;
        const char* otherContactType;
        int otherContactNumber;
        const char* coilType;
        int coilNumber;
        bool erased;
    } cases[] = {
        {"alone", "DI", 5, "RO", 5, true},
        {"another marker contact", "M", 5, "RO", 5, false},
        {"a marker coil", "DI", 5, "M", 5, false},
        {"other markers only", "M", 6, "M", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        otherContact->SetContactType(c.otherContactType);
        otherContact->SetNumber(c.otherContactNumber);
        coil->SetOutputType(c.coilType);
        coil->SetNumber(c.coilNumber);
        TDeviceModel model;
        // Flag 5 belongs to the leaving contact's marker. Flag 6 is unrelated, and every case
        // expects it to stay.
        model.SetBool(5, true);
        model.SetBool(6, false);
        const std::vector<TLDElement*> canvas{leaving.get(), otherContact.get(), coil.get()};
        EXPECT_EQ(ForgetMarkerValue(*leaving, canvas, &model), c.erased);
        EXPECT_EQ(model.GetBoolPool().contains(5), !c.erased);
        EXPECT_TRUE(model.GetBoolPool().contains(6));
    }

    // A DI contact and a canvas without a model change nothing.
    TDeviceModel model;
    model.SetBool(5, true);
    leaving->SetContactType("DI");
    // Leaving a DI contact erases nothing even when flag 5 exists, and a null model makes the call
    // return false.
    EXPECT_FALSE(ForgetMarkerValue(*leaving, {leaving.get()}, &model));
    EXPECT_TRUE(model.GetBoolPool().contains(5));
    leaving->SetContactType("M");
    EXPECT_FALSE(ForgetMarkerValue(*leaving, {leaving.get()}, nullptr));
}
