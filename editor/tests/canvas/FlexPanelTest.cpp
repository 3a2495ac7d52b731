/*
 * Drives a scrollable ladder-canvas panel with synthetic mouse events and checks what the document
 * and its undo history end up holding. WirePanel starts a wire when a press lands on a link point
 * and closes its history group on the release. PanelFixture puts two pin boxes on that panel. Each
 * test then presses, drags and releases, or calls selection and history methods directly, and
 * compares positions in document units. At scale 100, one client pixel is 1000 units, so a pin at
 * client (200, 120) sits at document (200000, 120000).
 */
#include "FlexTestControls.h"
#include "u_FlexPanel.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A panel that starts a wire on a press at a link point and ends its group on
// the release, as a ladder canvas does.
class WirePanel : public TFlexPanel
{
  public:
    // The page is 600 by 400 pixels at scale 100 and each grid cell is 100 pixels. The panel
    // widget is sized and shown before any test sends events to its viewport.
    WirePanel()
    {
        SetDocWidth(600000);
        SetDocHeight(400000);
        SetGridSize(100000, 100000);
        // The offset moves snapped x values onto 5000 + 100000k, while y stays on multiples of
        // 100000, as SnapGoesToTheNearestGridPoint checks.
        SetGridHOffset(5000);
        resize(700, 500);
        show();
    }
    std::unique_ptr<TFlexControl> CreateControl(const QString& className) override
    {
        return CreateTestControl(className);
    }
    // Holds the connector drawn between a press and its release, and is null at other times. Tests
    // read it right after Press.
    TFlexConnector* wire = nullptr;

  protected:
    std::unique_ptr<TFlexConnector> CreateConnector() override { return TFlexControl::Make<TestConnector>(); }
    // A wire starts only for the left button, only on a link point, and only when the press is not
    // on an end of a selected wire. A press on such an end edits that end instead, as
    // EditsTheEndOfASelectedWire expects.
    void CanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) override
    {
        const TFlexLinkPoint link = LinkPointAt(pos);
        if (button == Qt::LeftButton && link.Valid() && SelectedWireEndAt(pos) < 0)
            wire = BeginWire(link, pos);
    }
    // The group is ended only after a press that began a wire, and the tests then count the new
    // wire as one history step. Clearing the pointer keeps a later release from ending a group a
    // second time.
    void CanvasMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) override
    {
        if (wire)
            History().EndGroup();
        wire = nullptr;
    }
};

// Members are built in declaration order, so the panel and its viewport exist before the boxes are
// added. a and b become controls 0 and 1, which makes a wire drawn next control 2.
struct PanelFixture : ::testing::Test
{
    WirePanel panel;
    QWidget* view = panel.viewport();
    // Pins at client (100, 120), (200, 120) and (400, 320), (500, 320).
    PinBox* a = AddBox(panel, QRect(100000, 100000, 100000, 40000), QStringLiteral("A"));
    PinBox* b = AddBox(panel, QRect(400000, 300000, 100000, 40000), QStringLiteral("B"));

    // Draws a wire from a's right pin to b's left pin; it stays selected.
    TFlexConnector* DrawAToB()
    {
        // The press on a's right pin starts the wire, and the release on b's left pin attaches its
        // free end.
        Press(view, QPoint(200, 120));
        DragTo(view, QPoint(400, 320));
        Release(view, QPoint(400, 320));
        // dynamic_cast gives null if control 2 is not a connector, and every caller asserts on the
        // result.
        return dynamic_cast<TFlexConnector*>(panel.At(2));
    }
};

TEST_F(PanelFixture, DrawsAWireWhoseFreeEndFollowsTheMouseAndAttachesOnRelease)
{
    // The press is 3 pixels right of and 2 pixels above a's right pin, and it still hits that pin.
    // End B is fixed to a, while end A is the free end, which starts one unit below the pin.
    Press(view, QPoint(203, 118));
    ASSERT_NE(panel.wire, nullptr);
    TFlexConnector* wire = panel.wire;
    EXPECT_FALSE(panel.SnapToGrid());
    EXPECT_EQ(wire->getLinkBProp().Control(), a);
    EXPECT_EQ(wire->getLinkBProp().LinkPoint(), QPoint(200000, 120000));
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(200000, 120001));

    // No pin is near (300, 250), so the free end follows the mouse at 1000 units per pixel.
    DragTo(view, QPoint(300, 250));
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(300000, 250000));
    EXPECT_FALSE(panel.CurrentLinkPoint().Valid());
    DragTo(view, QPoint(396, 325)); // within 7 pixels of b's left pin
    // (396, 325) is 4 pixels left of and 5 pixels below b's left pin, so the end jumps onto that
    // pin.
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(400000, 320000));
    EXPECT_EQ(panel.CurrentLinkPoint().controlId, b->ID());

    Release(view, QPoint(396, 325));
    EXPECT_EQ(wire->getLinkAProp().Control(), b);
    EXPECT_TRUE(IsFlexConnectorLinked(*wire));
    // The first point of the wire is end A, which now sits on b's pin.
    EXPECT_EQ(wire->Points().front().pos, QPoint(400000, 320000));
    ASSERT_EQ(panel.History().ActionCount(), 1);
    EXPECT_EQ(panel.History().ActionCaption(0), QStringLiteral("creating '<TestConnector>' element"));

    // The state is saved before the undo. Redo must bring back a control with the same id and an
    // equal state, and the test looks it up by that id.
    const TFlexControlState made = wire->SaveState();
    panel.History().Undo();
    EXPECT_EQ(panel.Count(), 2);
    panel.History().Redo();
    TFlexControl* again = panel.FindControlById(made.id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveState(), made);
}

TEST_F(PanelFixture, AReleaseAwayFromLinkPointsLeavesTheEndFree)
{
    // a's left pin at (100, 120) also starts a wire. (300, 30) is far from every pin, so end A is
    // left with control id 0 at the release point.
    Press(view, QPoint(100, 120));
    TFlexConnector* wire = panel.wire;
    ASSERT_NE(wire, nullptr);
    DragTo(view, QPoint(300, 30));
    Release(view, QPoint(300, 30));
    EXPECT_EQ(wire->getLinkAProp().ControlId(), 0u);
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(300000, 30000));
    EXPECT_FALSE(IsFlexConnectorLinked(*wire));
}

TEST_F(PanelFixture, MovingSnapsToTheGridCarriesTheWiresAndIsOneStep)
{
    TFlexConnector* wire = DrawAToB();
    ASSERT_NE(wire, nullptr);
    const int steps = panel.History().ActionCount();

    // Snapping is off by default, as the first test checks, so it is switched on only here.
    panel.SetSnapToGrid(true);
    Press(view, QPoint(150, 110)); // inside a
    EXPECT_TRUE(panel.IsSelected(a));
    // The drag moves the box by 60 and 80 pixels, which is 60000 and 80000 units.
    DragTo(view, QPoint(210, 190));
    // 100000 + 60000 = 160000 snaps to 205000 (offset grid); 180000 to 200000.
    EXPECT_EQ(a->DocRect().topLeft(), QPoint(205000, 200000));
    Release(view, QPoint(210, 190));
    // End B follows a's right pin: 205000 + 100000 across and 200000 + 20000 down.
    EXPECT_EQ(wire->getLinkBProp().LinkPoint(), QPoint(305000, 220000));
    ASSERT_EQ(panel.History().ActionCount(), steps + 1);
    EXPECT_EQ(panel.History().ActionCaption(steps), QStringLiteral("element moving"));

    // One undo restores the box, the wire's end link and the wire's last point together.
    panel.History().Undo();
    EXPECT_EQ(a->DocRect().topLeft(), QPoint(100000, 100000));
    EXPECT_EQ(wire->getLinkBProp().LinkPoint(), QPoint(200000, 120000));
    EXPECT_EQ(wire->Points().back().pos, QPoint(200000, 120000));

    // A click without a drag records nothing.
    Press(view, QPoint(150, 110));
    Release(view, QPoint(150, 110));
    EXPECT_EQ(panel.History().ActionCount(), steps + 1);
}

// The first click only selects a, and it adds no step. a spans pixels 100 to 200 across and 100 to
// 140 down, so (199, 139) is its bottom-right corner. Dragging by (50, 40) grows the box to 150000
// by 80000 while its top-left stays where it was.
TEST_F(PanelFixture, ResizesFromTheCorner)
{
    Press(view, QPoint(150, 110));
    Release(view, QPoint(150, 110));
    Press(view, QPoint(199, 139));
    DragTo(view, QPoint(249, 179));
    Release(view, QPoint(249, 179));
    EXPECT_EQ(a->DocRect(), QRect(100000, 100000, 150000, 80000));
    EXPECT_EQ(panel.History().ActionCount(), 1);
}

TEST_F(PanelFixture, EditsTheEndOfASelectedWire)
{
    TFlexConnector* wire = DrawAToB();
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(panel.IsSelected(wire));

    // The press is 1 pixel off the selected wire's end on b's left pin, so it grabs that end
    // instead of starting a new wire.
    Press(view, QPoint(401, 321));
    // (500, 318) is 2 pixels from b's right pin at (500, 320), so the end moves to b's other pin.
    DragTo(view, QPoint(500, 318));
    Release(view, QPoint(500, 318));
    EXPECT_EQ(wire->getLinkAProp().Control(), b);
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(500000, 320000));
    ASSERT_EQ(panel.History().ActionCount(), 2);
    EXPECT_EQ(panel.History().ActionCaption(1), QStringLiteral("change control(s) points"));
    panel.History().Undo();
    EXPECT_EQ(wire->getLinkAProp().LinkPoint(), QPoint(400000, 320000));
    EXPECT_EQ(wire->getLinkAProp().Control(), b);
}

TEST_F(PanelFixture, TheNearestLinkPointWinsAtAnyZoom)
{
    // Two pins 30000 apart: both within the tolerance (140000) at 10 %.
    PinBox* c = AddBox(panel, QRect(230000, 100000, 30000, 40000));
    panel.SetScale(10);
    // 140000 units at scale 10 is 14 pixels, the same bound the checks at scale 100 show below.
    EXPECT_EQ(panel.LinkPointTolerance(), 140000);
    // Document (224000, 120000) is 24000 units from a's right pin and 6000 from c's left pin, so
    // c's pin 0 wins.
    const TFlexLinkPoint near = panel.LinkPointAt(panel.DocToClient(QPoint(224000, 120000)));
    EXPECT_EQ(near.controlId, c->ID());
    EXPECT_EQ(near.index, 0);
    panel.SetScale(100);
    // (214, 120) is exactly 14 pixels from a's right pin and 16 from c's left pin.
    EXPECT_FALSE(panel.LinkPointAt(QPoint(214, 120)).Valid()); // 14 pixels: not strictly inside
    EXPECT_TRUE(panel.LinkPointAt(QPoint(213, 120)).Valid());
}

TEST_F(PanelFixture, SnapGoesToTheNearestGridPoint)
{
    struct Case
    {
        QPoint in, out;
    };
    // (54999, 49999) is 49999 units from (5000, 0) but 50001 from (105000, 100000). An exact half,
    // (55000, 50000), rounds up. -30000 is 35000 from 5000 against 65000 from -95000, and -60000
    // is 40000 from -100000. The size is never changed.
    const Case cases[] = {
        {{5000, 0}, {5000, 0}},
        {{54999, 49999}, {5000, 0}},
        {{55000, 50000}, {105000, 100000}},
        {{-30000, -60000}, {5000, -100000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel.SnapRect(QRect(c.in, QSize(7, 9))), QRect(c.out, QSize(7, 9))) << c.in.x();
}

TEST_F(PanelFixture, ZoomAndScrollMapDocumentToClient)
{
    // At scale 200, 1000 units is 2 pixels, so the 600000-unit page is 1200 pixels wide.
    panel.SetScale(200);
    EXPECT_EQ(panel.horizontalScrollBar()->maximum(), 1200 - panel.viewport()->width());
    panel.verticalScrollBar()->setValue(100);
    // Document y 100000 is 200 pixels, minus the scroll of 100, which gives client y 100.
    EXPECT_EQ(panel.DocToClient(QPoint(100000, 100000)), QPoint(200, 100));
    // Client (250, 150) maps back to document (125000, 125000), which is inside a.
    EXPECT_EQ(panel.ControlAt(QPoint(250, 150)), a);
}

TEST_F(PanelFixture, DeletingTheSelectionIsOneStepAndFreesWireEnds)
{
    TFlexConnector* wire = DrawAToB();
    // The click makes a the only selection. Deleting it frees the wire's B end. After the undo,
    // that end's control is checked by its name "A".
    Press(view, QPoint(150, 110));
    Release(view, QPoint(150, 110));
    panel.DeleteSelection();
    EXPECT_EQ(panel.IndexOf(a), -1);
    EXPECT_EQ(wire->getLinkBProp().ControlId(), 0u);
    EXPECT_EQ(panel.History().ActionCaption(panel.History().CurrentIndex()),
              QStringLiteral("element deleting"));
    panel.History().Undo();
    ASSERT_NE(wire->getLinkBProp().Control(), nullptr);
    EXPECT_EQ(wire->getLinkBProp().Control()->NameProp().Value(), QStringLiteral("A"));
}

TEST_F(PanelFixture, TheSelectionKeepsItsOrderAndAnswersMembership)
{
    TFlexConnector* wire = DrawAToB(); // selects the wire
    panel.Select(b);
    panel.Select(a);
    panel.Select(b); // already selected: no change
    // Selected() lists controls in the order they were picked, with the wire first because
    // DrawAToB selected it.
    EXPECT_EQ(panel.Selected(), (std::vector<TFlexControl*>{wire, b, a}));
    for (TFlexControl* control : std::vector<TFlexControl*>{a, b, wire})
        EXPECT_TRUE(panel.IsSelected(control));

    panel.Unselect(b);
    EXPECT_FALSE(panel.IsSelected(b));
    EXPECT_EQ(panel.Selected(), (std::vector<TFlexControl*>{wire, a}));
    panel.Select(b); // selected again: at the end
    EXPECT_EQ(panel.Selected(), (std::vector<TFlexControl*>{wire, a, b}));

    // A control that left the document is not selected, though its id was.
    std::unique_ptr<TFlexControl> taken = panel.Take(a);
    EXPECT_FALSE(panel.IsSelected(taken.get()));
    EXPECT_EQ(panel.Selected(), (std::vector<TFlexControl*>{wire, b}));
    panel.Insert(0, std::move(taken));
    EXPECT_TRUE(panel.IsSelected(a));

    panel.UnselectAll();
    EXPECT_TRUE(panel.Selected().empty());
    EXPECT_FALSE(panel.IsSelected(wire));
}

// Many controls selected in any order go in one step; undo puts each back at
// its place with its id, redo takes them out again.
TEST_F(PanelFixture, DeletingManySelectedControlsRestoresTheirOrderOnUndo)
{
    // Eight 5000-unit boxes named "0" to "7" follow a and b, so the document holds 10 controls.
    std::vector<PinBox*> boxes;
    for (int i = 0; i < 8; ++i)
        boxes.push_back(AddBox(panel, QRect(10000 * i, 200000, 5000, 5000), QString::number(i)));
    // Records the id and name of each control in document order, so comparing two snapshots checks
    // both positions and ids.
    auto order = [&] {
        std::vector<std::pair<uint32_t, QString>> controls;
        for (const TFlexControl* control : panel.Controls())
            controls.emplace_back(control->ID(), control->NameProp().Value());
        return controls;
    };
    const auto before = order();
    // Five boxes picked out of order, plus a, make six controls. That leaves 10 - 6 = 4, with
    // boxes 1, 4 and 6 among them.
    for (int i : {5, 0, 7, 2, 3})
        panel.Select(boxes[size_t(i)]);
    panel.Select(a);
    panel.DeleteSelection();
    EXPECT_EQ(panel.Count(), 2 + 8 - 6);
    EXPECT_TRUE(panel.Selected().empty());
    EXPECT_EQ(panel.History().ActionCount(), 1);
    for (int i : {1, 4, 6})
        EXPECT_GE(panel.IndexOf(boxes[size_t(i)]), 0);

    panel.History().Undo();
    EXPECT_EQ(order(), before);
    // Redo takes the same six out again, and the second undo must restore the original order once
    // more.
    panel.History().Redo();
    EXPECT_EQ(panel.Count(), 4);
    panel.History().Undo();
    EXPECT_EQ(order(), before);
}

} // namespace
