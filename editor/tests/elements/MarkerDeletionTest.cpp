#include "ElementFixtures.h"

#include "u_DeviceModel.h"
#include "u_FlexDiagram.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

#include <gtest/gtest.h>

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

    template <class T>
    T* AddContact(const char* type, int number)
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
