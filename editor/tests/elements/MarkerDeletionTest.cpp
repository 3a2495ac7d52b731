#include "ElementFixtures.h"

#include "u_DeviceModel.h"
#include "u_FlexDiagram.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// A diagram on a device, with the marker 5 initialised to 1 in its model.
class MarkerDeletion : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterElementKinds();
        ASSERT_TRUE(devices.load_string(R"(<devices><device id="1"/></devices>)"));
        diagram.SetDevice(DevicesOfDocument(devices).FindById(1));
        ASSERT_NE(diagram.GetModel(), nullptr);
        diagram.GetModel()->SetBool(5, true);
    }

    template <class T> T* AddContact(const char* type, int number)
    {
        auto contact = MakeFromFixture<T>();
        contact->SetContactType(QString::fromLatin1(type));
        contact->SetNumber(number);
        return static_cast<T*>(diagram.Add(std::move(contact)));
    }
    bool MarkerSet() const { return diagram.GetModel()->GetBoolPool().contains(5); }

    pugi::xml_document devices;
    TFlexDiagram diagram;
};

} // namespace

TEST_F(MarkerDeletion, DeletingTheOnlyMarkerContactTakesTheValueOutAndUndoPutsItBack)
{
    TLDMakeContact* contact = AddContact<TLDMakeContact>("M", 5);
    AddContact<TLDBreakContact>("DI", 5);

    diagram.History().DestroyControl(contact);
    EXPECT_FALSE(MarkerSet());

    diagram.History().Undo();
    ASSERT_TRUE(MarkerSet());
    EXPECT_TRUE(diagram.GetModel()->GetBool(5));

    diagram.History().Redo();
    EXPECT_FALSE(MarkerSet());
}

TEST_F(MarkerDeletion, AMarkerStillUsedByAnotherContactOrCoilKeepsItsValue)
{
    TLDMakeContact* leaving = AddContact<TLDMakeContact>("M", 5);
    AddContact<TLDBreakContact>("M", 5);
    diagram.History().DestroyControl(leaving);
    EXPECT_TRUE(MarkerSet());

    auto coil = MakeFromFixture<TLDRelayCoil>();
    coil->SetOutputType(QStringLiteral("M"));
    coil->SetNumber(5);
    diagram.Add(std::move(coil));
    TLDBreakContact* other = nullptr;
    for (TLDElement* element : CollectElements(diagram))
        if (auto* contact = dynamic_cast<TLDBreakContact*>(element))
            other = contact;
    ASSERT_NE(other, nullptr);
    diagram.History().DestroyControl(other);
    EXPECT_TRUE(MarkerSet());
}

TEST_F(MarkerDeletion, UndoingTheDropOfAMarkerContactForgetsItsValueLikeADeletion)
{
    diagram.History().BeginGroup(THistoryKind::PanelCreateControlsGroup);
    TLDMakeContact* contact = AddContact<TLDMakeContact>("M", 5);
    diagram.History().RecordCreate(*contact);
    diagram.History().EndGroup();

    diagram.History().Undo();
    EXPECT_FALSE(MarkerSet());
    diagram.History().Redo();
    EXPECT_TRUE(MarkerSet());
}

// Deleting a selection of several contacts at once (one history entry) takes
// out each marker that no contact left on the diagram uses, however the
// contacts sharing a marker are spread over the selection; undo puts every
// value back and redo takes them out again.
TEST_F(MarkerDeletion, DeletingManyContactsAtOnceForgetsExactlyTheMarkersNoLongerUsed)
{
    diagram.GetModel()->SetBool(7, false);
    diagram.GetModel()->SetBool(9, true);
    struct Case
    {
        const char* name;
        std::vector<int> selected; // indexes into the contacts below
        bool five, seven, nine;    // markers kept after the deletion
    };
    // Contacts: 0 M5, 1 M7, 2 M5, 3 DI5, 4 M9, 5 M7.
    const Case cases[] = {
        {"every user of every marker", {0, 1, 2, 4, 5}, false, false, false},
        {"in another order", {5, 2, 4, 1, 0}, false, false, false},
        {"one of two users of 5 and 7 stays", {0, 1, 4}, true, true, false},
        {"only the non-marker contact", {3}, true, true, true},
        {"both users of 5, none of the rest", {2, 3, 0}, false, true, true},
    };
    const std::pair<const char*, int> made[] = {{"M", 5}, {"M", 7}, {"M", 5}, {"DI", 5}, {"M", 9}, {"M", 7}};
    std::vector<TLDContact*> contacts;
    for (const auto& [type, number] : made)
        contacts.push_back(AddContact<TLDMakeContact>(type, number));
    const QByteArray before = DiagramBytes(diagram);
    const TDeviceModel::BoolPool pool = diagram.GetModel()->GetBoolPool();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int index : c.selected)
            diagram.Select(contacts[size_t(index)]);
        diagram.DeleteSelection();
        EXPECT_EQ(CollectElements(diagram).size(), std::size(made) - c.selected.size());
        const auto& after = diagram.GetModel()->GetBoolPool();
        EXPECT_EQ(after.contains(5), c.five);
        EXPECT_EQ(after.contains(7), c.seven);
        EXPECT_EQ(after.contains(9), c.nine);

        diagram.History().Undo(); // one step puts everything back
        EXPECT_EQ(diagram.GetModel()->GetBoolPool(), pool);
        EXPECT_EQ(DiagramBytes(diagram), before); // same ids, same order
        diagram.History().Redo();
        EXPECT_EQ(diagram.GetModel()->GetBoolPool().contains(5), c.five);
        diagram.History().Undo();
        // The contacts come back as new objects, in their old order.
        contacts.clear();
        for (TLDElement* element : CollectElements(diagram))
            contacts.push_back(dynamic_cast<TLDContact*>(element));
    }
}
