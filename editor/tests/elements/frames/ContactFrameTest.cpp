/*
 * Checks the contact element's options frame against the fixture's device. It covers which pins
 * the pin box lists and selects, how a marker's initial value is shown and written to the model's
 * pool, and how changes reach the undo history. Changes made while a frame is open stay out of the
 * history until EndPendingAction, which records them as one step; a frame left unchanged records
 * none. The analog variant lists only analog inputs and hides the value controls.
 */
#include "FramesTestSupport.h"

#include "u_frameContact.h"

#include <QLabel>

#include <memory>

namespace {

class ContactFrame : public FrameFixture
{
  protected:
    std::unique_ptr<TframeContact> Open(TLDContact& contact)
    {
        return std::unique_ptr<TframeContact>(
            dynamic_cast<TframeContact*>(contact.CreateOptionsFrame(Device())));
    }
};

TEST_F(ContactFrame, ListsTheDevicePinsInputsThenOutputsThenRelaysThenMarkers)
{
    auto* contact = AddContact<TLDMakeContact>();
    auto frame = Open(*contact);
    ASSERT_NE(frame, nullptr);
    // The order follows the device's groups: inputs DI1-2, the digital output, relays RO1-3, then
    // markers M1-2. A contact with no type selects nothing and leaves the value box disabled.
    EXPECT_EQ(Items(*frame->cbxContacts),
              QStringList({"DI1", "DI2", "DO1", "RO1", "RO2", "RO3", "M1", "M2"}));
    EXPECT_EQ(frame->cbxContacts->currentIndex(), -1);
    EXPECT_FALSE(frame->cbxDefaultValue->isEnabled());
    EXPECT_EQ(Items(*frame->cbxDefaultValue), QStringList({"0", "1"}));
}

TEST_F(ContactFrame, WithoutADeviceTheListIsEmpty)
{
    auto* contact = AddContact<TLDBreakContact>(QStringLiteral("DI"), 1);
    // A null device node gives an empty list.
    TframeContact frame(nullptr, *contact, pugi::xml_node());
    EXPECT_EQ(frame.cbxContacts->count(), 0);
}

TEST_F(ContactFrame, SelectsTheContactsPinAndNothingElse)
{
    struct Case
    {
        const char* type;
        int number;
        const char* selected; // "" for none
    };
    // Only a pin the list holds is selected. DI with -1, M7 beyond the two markers, and AI1, an
    // analog input absent from this list, select nothing.
    const Case cases[] = {
        {"M", 2, "M2"}, {"RO", 3, "RO3"}, {"DI", -1, ""}, {"M", 7, ""}, {"AI", 1, ""}, {"DO", 1, "DO1"},
    };
    for (const Case& c : cases) {
        auto* contact = AddContact<TLDMakeContact>(QString::fromLatin1(c.type), c.number);
        auto frame = Open(*contact);
        EXPECT_EQ(frame->cbxContacts->currentText(), QString::fromLatin1(c.selected)) << c.type << c.number;
        // Opening writes nothing.
        EXPECT_EQ(contact->GetContactType(), QString::fromLatin1(c.type));
        EXPECT_EQ(contact->GetNumber(), c.number);
    }
}

TEST_F(ContactFrame, AMarkerContactShowsItsMarkersInitialValue)
{
    // The initial value lives in the model's pool, keyed by marker number, so setting marker 2
    // beforehand is what makes the frame show 1. Marker 1 has no entry and shows 0.
    diagram.GetModel()->SetBool(2, true);
    auto* withValue = AddContact<TLDMakeContact>(QStringLiteral("M"), 2);
    auto frame = Open(*withValue);
    EXPECT_TRUE(frame->cbxDefaultValue->isEnabled());
    EXPECT_EQ(frame->cbxDefaultValue->currentText(), "1");
    EXPECT_EQ(frame->RememberedMarker(), 2);
    frame.reset();

    auto* without = AddContact<TLDMakeContact>(QStringLiteral("M"), 1);
    frame = Open(*without);
    EXPECT_TRUE(frame->cbxDefaultValue->isEnabled());
    EXPECT_EQ(frame->cbxDefaultValue->currentText(), "0");
}

TEST_F(ContactFrame, ChoosingPinsAndValuesWritesContactAndModelAsOneUndoStep)
{
    auto* contact = AddContact<TLDMakeContact>();
    diagram.History().Clear();
    auto frame = Open(*contact);

    Choose(*frame->cbxContacts, "M2");
    EXPECT_EQ(contact->GetContactType(), "M");
    EXPECT_EQ(contact->GetNumber(), 2);
    EXPECT_TRUE(frame->cbxDefaultValue->isEnabled());
    // Choosing a marker puts it in the pool at once with the box's value, here false.
    ASSERT_TRUE(MarkerSet(2));
    EXPECT_FALSE(diagram.GetModel()->GetBool(2));
    EXPECT_EQ(contact->NameProp().Value(), "M");

    Choose(*frame->cbxDefaultValue, "1");
    EXPECT_TRUE(diagram.GetModel()->GetBool(2));
    Choose(*frame->cbxDefaultValue, "0");
    // Choosing 0 removes the marker's entry from the pool instead of keeping it as false.
    EXPECT_FALSE(MarkerSet(2));
    Choose(*frame->cbxDefaultValue, "1");

    // Moving to a digital input drops the marker's entry, even though 1 had been chosen for it.
    Choose(*frame->cbxContacts, "DI1");
    EXPECT_FALSE(MarkerSet(2));
    EXPECT_FALSE(frame->cbxDefaultValue->isEnabled());
    EXPECT_EQ(frame->cbxDefaultValue->currentText(), "0") << "the box keeps no value of the marker left";
    EXPECT_EQ(frame->RememberedMarker(), -1);
    Choose(*frame->cbxContacts, "M1");
    ASSERT_TRUE(MarkerSet(1));
    EXPECT_FALSE(diagram.GetModel()->GetBool(1)) << "the value shown in the box";
    Choose(*frame->cbxDefaultValue, "1");
    EXPECT_TRUE(diagram.GetModel()->GetBool(1));

    // Nothing is recorded until the frame's group ends, then one step.
    EXPECT_EQ(diagram.History().ActionCount(), 0);
    frame->EndPendingAction();
    frame.reset();
    ASSERT_EQ(diagram.History().ActionCount(), 1);
    EXPECT_EQ(diagram.History().ActionCaption(0), "Changing contact properties.");

    diagram.History().Undo();
    // Undo returns the contact to its start, number -1 with an empty type, and empties the pool.
    EXPECT_EQ(contact->GetNumber(), -1);
    EXPECT_EQ(contact->GetContactType(), "");
    EXPECT_TRUE(diagram.GetModel()->GetBoolPool().empty()) << "undo takes the marker values back too";

    diagram.History().Redo();
    EXPECT_EQ(contact->GetContactType(), "M");
    EXPECT_EQ(contact->GetNumber(), 1);
    ASSERT_TRUE(MarkerSet(1));
    EXPECT_TRUE(diagram.GetModel()->GetBool(1));
    EXPECT_FALSE(MarkerSet(2));
    EXPECT_EQ(contact->NameProp().Value(), "M") << "the caption is not part of the step";
}

TEST_F(ContactFrame, AFrameLeftWithoutChangesLeavesTheHistoryAlone)
{
    auto* contact = AddContact<TLDMakeContact>(QStringLiteral("DI"), 1);
    diagram.History().Clear();
    auto frame = Open(*contact);
    frame->EndPendingAction();
    EXPECT_EQ(diagram.History().ActionCount(), 0);
    EXPECT_FALSE(diagram.History().InGroup());
}

TEST_F(ContactFrame, TheInitialValueBelongsToTheMarkerNumber)
{
    diagram.GetModel()->SetBool(2, true);
    auto* first = AddContact<TLDMakeContact>(QStringLiteral("M"), 2);
    auto* second = AddContact<TLDBreakContact>(QStringLiteral("M"), 2);
    auto frame = Open(*first);
    Choose(*frame->cbxContacts, "RO1");
    frame.reset();
    // Switching the first contact away drops marker 2's value even though the second contact still
    // names M2, so the second opens showing 0.
    EXPECT_FALSE(MarkerSet(2));
    frame = Open(*second);
    EXPECT_EQ(frame->cbxDefaultValue->currentText(), "0");
}

TEST_F(ContactFrame, TheAnalogFrameListsAnalogInputsAndFindsNegativeNumbers)
{
    struct Case
    {
        const char* type;
        int number;
        const char* selected;
    };
    // POW and BAT are matched by type alone at number -1. AI 0 is listed as plain AI and AI 1 as
    // AI1, while AI 5 and an empty type select nothing.
    const Case cases[] = {{"POW", -1, "POW"}, {"BAT", -1, "BAT"}, {"AI", 0, "AI"},
                          {"AI", 1, "AI1"},   {"AI", 5, ""},      {"", -1, ""}};
    for (const Case& c : cases) {
        auto* contact = AddContact<TLDMakeContact>(QString::fromLatin1(c.type), c.number);
        TframeAnalogContact frame(nullptr, *contact, Device());
        EXPECT_EQ(Items(*frame.cbxContacts), QStringList({"POW", "BAT", "AI", "AI1"}));
        EXPECT_EQ(frame.cbxContacts->currentText(), QString::fromLatin1(c.selected)) << c.type << c.number;
        EXPECT_TRUE(frame.cbxDefaultValue->isHidden());
        EXPECT_TRUE(frame.sttDefaultValue->isHidden());
        frame.EndPendingAction();
    }
    auto* contact = AddContact<TLDMakeContact>();
    TframeAnalogContact frame(nullptr, *contact, Device());
    // The chosen entry's type is written with number -1, as BAT carries no number.
    Choose(*frame.cbxContacts, "BAT");
    EXPECT_EQ(contact->GetContactType(), "BAT");
    EXPECT_EQ(contact->GetNumber(), -1);
}

} // namespace
