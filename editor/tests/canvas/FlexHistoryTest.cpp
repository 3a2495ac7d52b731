/*
 * Tests wires and the undo history on the Wired fixture. They cover orthogonal routing between
 * link points and wire ends following moved controls. Steps come from single property changes,
 * from nested groups that merge or vanish, and from deletion, creation and order changes, each
 * undone and redone. Switched-off recording and step captions are tested too. Wired builds its
 * wire with recording off, so each test starts with an empty history.
 */
#include "FlexTestControls.h"
#include "u_FlexHistory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Two boxes and a wire from the right pin of a to the left pin of b.
struct Wired
{
    TestDocument document;
    TFlexHistory history{document};
    PinBox* a = AddBox(document, QRect(100000, 100000, 100000, 40000), QStringLiteral("A"));
    PinBox* b = AddBox(document, QRect(400000, 300000, 100000, 40000), QStringLiteral("B"));
    TestConnector* wire = nullptr;

    Wired()
    {
        // Recording is off while the fixture is built, so ActionCount starts at 0.
        TFlexHistory::TRecordingOff off(&history);
        wire = static_cast<TestConnector*>(document.Add(TFlexControl::Make<TestConnector>()));
        wire->SetOrthogonal(true);
        // End 0 sits on A's link point 1 at (200000,120000), and end 1 on B's link point 0 at
        // (400000,320000).
        wire->SetEnd(0, a, a->LinkPointPos(1));
        wire->SetEnd(1, b, b->LinkPointPos(0));
    }
};

TEST(FlexConnector, RoutesOrthogonallyAndKeepsItsBoundingBox)
{
    Wired w;
    // The route leaves A sideways to x 300000, halfway to B, turns down to B's row and goes in.
    const std::vector<QPoint> expected{
        {200000, 120000}, {300000, 120000}, {300000, 320000}, {400000, 320000}};
    ASSERT_EQ(w.wire->PointCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.wire->Points()[size_t(i)].pos, expected[size_t(i)]);
    EXPECT_EQ(w.wire->Points().back().type, TPointType::ptEndNode);
    // The bounding box covers the route: x 200000 to 400000, y 120000 to 320000.
    EXPECT_EQ(w.wire->DocRect(), QRect(200000, 120000, 200000, 200000));
    EXPECT_TRUE(IsFlexConnectorLinked(*w.wire));

    // A straight wire when the ends share a row.
    w.wire->MoveEnd(1, QPoint(400000, 120000));
    EXPECT_EQ(w.wire->PointCount(), 2);
}

TEST(FlexConnector, EndsFollowTheirControlsLinkPoints)
{
    Wired w;
    w.b->SetLeft(600000);
    // B's left link point is at top plus half the height: 300000 + 40000 = 340000.
    w.b->SetHeight(80000); // link point moves down with the height
    EXPECT_EQ(w.wire->getLinkBProp().LinkPoint(), QPoint(600000, 340000));
    EXPECT_EQ(w.wire->Points().back().pos, QPoint(600000, 340000));
    EXPECT_EQ(w.wire->getLinkAProp().LinkPoint(), QPoint(200000, 120000));
}

TEST(FlexHistory, APropertyChangeOutsideAGroupIsOneStepWithItsPath)
{
    Wired w;
    w.a->TagProp().SetValue(7);
    ASSERT_EQ(w.history.ActionCount(), 1);
    // The caption names the property as 'Control.Property'.
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("changing 'A.Tag' property"));
    w.history.Undo();
    EXPECT_EQ(w.a->TagProp().Value(), 0);
    w.history.Redo();
    EXPECT_EQ(w.a->TagProp().Value(), 7);
}

TEST(FlexHistory, GroupsJoinNestedChangesAndDropEmptyOnes)
{
    Wired w;
    QSignalSpy changed(&w.history, &TFlexHistory::changed);
    // The inner group ends into the outer one. Only the outer EndGroup makes a step, captioned by
    // the outer kind, and changed fires just once.
    w.history.BeginGroup(THistoryKind::PanelSizeMoveGroup);
    w.history.BeginGroup(THistoryKind::PanelPropsGroup);
    w.a->SetLeft(150000);
    w.history.EndGroup();
    w.a->SetTop(150000);
    w.history.EndGroup();
    ASSERT_EQ(w.history.ActionCount(), 1);
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("element moving"));
    EXPECT_EQ(changed.count(), 1);

    // A group that changes a value and puts it back leaves no step.
    w.history.BeginGroup(THistoryKind::PanelSizeMoveGroup);
    // Moving to 170000 and back leaves no net change, so this group records nothing.
    w.a->SetLeft(170000);
    w.a->SetLeft(150000);
    w.history.EndGroup();
    EXPECT_EQ(w.history.ActionCount(), 1);

    // Undo puts the element and the wire end that followed it back exactly.
    const std::vector<TConnectorPoint> moved = w.wire->Points();
    w.history.Undo();
    EXPECT_EQ(w.a->DocRect(), QRect(100000, 100000, 100000, 40000));
    EXPECT_EQ(w.wire->getLinkAProp().LinkPoint(), QPoint(200000, 120000));
    EXPECT_EQ(w.wire->Points().front().pos, QPoint(200000, 120000));
    w.history.Redo();
    EXPECT_EQ(w.wire->Points(), moved);
}

TEST(FlexHistory, RecordsNothingWhileSwitchedOff)
{
    Wired w;
    {
        TFlexHistory::TRecordingOff off(&w.history);
        w.a->TagProp().SetValue(3);
        // Even with recording off, B is removed and the wire's end freed, but no step is kept.
        w.history.DestroyControl(w.b);
    }
    EXPECT_EQ(w.history.ActionCount(), 0);
    EXPECT_EQ(w.document.Count(), 2);
    EXPECT_FALSE(w.wire->getLinkBProp().Control());
}

TEST(FlexHistory, UndoOfADeletionBringsTheControlBackWithItsIdPlaceAndWires)
{
    Wired w;
    const TFlexControlState before = w.b->SaveState();
    const uint32_t id = w.b->ID();
    // The deletion frees the wire end (id 0) and makes one step, captioned with B's name.
    w.history.DestroyControl(w.b);
    EXPECT_EQ(w.document.FindControlById(id), nullptr);
    EXPECT_EQ(w.wire->getLinkBProp().ControlId(), 0u);
    ASSERT_EQ(w.history.ActionCount(), 1);
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("destroying 'B' element"));

    w.history.Undo();
    TFlexControl* back = w.document.FindControlById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SaveState(), before);
    // Undo puts B back at index 1 with its saved state and links the wire end to it again.
    EXPECT_EQ(w.document.IndexOf(back), 1);
    EXPECT_EQ(w.wire->getLinkBProp().Control(), back);

    w.history.Redo();
    EXPECT_EQ(w.document.FindControlById(id), nullptr);
    EXPECT_EQ(w.wire->getLinkBProp().ControlId(), 0u);
}

TEST(FlexHistory, AControlMadeAndDestroyedInOneGroupLeavesNoStep)
{
    Wired w;
    w.history.BeginGroup(THistoryKind::ControlCreateGroup);
    TFlexControl* temp = AddBox(w.document, QRect(0, 0, 1000, 1000));
    // Created and destroyed within one group, the two cancel out, leaving no step.
    w.history.RecordCreate(*temp);
    temp->SetLeft(5000);
    w.history.DestroyControl(temp);
    w.history.EndGroup();
    EXPECT_EQ(w.history.ActionCount(), 0);
}

TEST(FlexHistory, CreationIsRedoneFromTheFinalStateWithItsIdAndOrder)
{
    Wired w;
    w.history.BeginGroup(THistoryKind::ControlCreateGroup);
    TFlexControl* box = AddBox(w.document, QRect(0, 0, 1000, 1000));
    // The rename and reorder after RecordCreate join the same step; redo re-creates from the state
    // at EndGroup, with name, id and index 0.
    w.history.RecordCreate(*box);
    box->NameProp().SetValue(QStringLiteral("Made"));
    w.history.ChangeOrder(*box, 0);
    w.history.EndGroup();
    ASSERT_EQ(w.history.ActionCount(), 1);
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("creating 'Made' element"));
    const TFlexControlState made = box->SaveState();

    w.history.Undo();
    EXPECT_EQ(w.document.FindControlById(made.id), nullptr);
    w.history.Redo();
    TFlexControl* again = w.document.FindControlById(made.id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveState(), made);
    EXPECT_EQ(w.document.IndexOf(again), 0);
}

TEST(FlexHistory, OrderChangesAreUndone)
{
    Wired w;
    // The wire moves from index 2 to 0. It has no name, so the caption shows its class in angle
    // brackets.
    w.history.ChangeOrder(*w.wire, 0);
    ASSERT_EQ(w.history.ActionCount(), 1);
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("change order of <TestConnector>"));
    EXPECT_EQ(w.document.IndexOf(w.wire), 0);
    w.history.Undo();
    EXPECT_EQ(w.document.IndexOf(w.wire), 2);
    // Already at the back: nothing to record.
    w.history.ChangeOrder(*w.a, 0);
    EXPECT_EQ(w.history.ActionCount(), 1);
}

TEST(FlexHistory, CaptionsComeFromTheProviderWhenTheEntryIsRecorded)
{
    Wired w;
    // The provider answers only for the move kind; a caption passed to BeginGroup wins over it.
    w.history.SetCaptionProvider([](const THistoryCaptionInfo& info) {
        return info.kind == THistoryKind::PanelSizeMoveGroup ? QStringLiteral("verschieben") : QString();
    });
    w.history.BeginGroup(THistoryKind::PanelSizeMoveGroup);
    w.a->SetTop(0);
    w.history.EndGroup();
    w.history.BeginGroup(THistoryKind::PanelSizeMoveGroup, nullptr, QStringLiteral("given"));
    w.a->SetTop(10000);
    w.history.EndGroup();
    EXPECT_EQ(w.history.ActionCaption(0), QStringLiteral("verschieben"));
    EXPECT_EQ(w.history.ActionCaption(1), QStringLiteral("given"));
    // A null source has an empty name.
    EXPECT_EQ(ActionSourceName(nullptr), QString());
}

} // namespace
