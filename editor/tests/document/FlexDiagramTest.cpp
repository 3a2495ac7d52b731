/*
 * Tests the ladder canvas TFlexDiagram as a live widget. It covers default and rail geometry, how
 * rows and columns grow to hold controls, hover tool modes, drawing wires, right-click
 * highlighting, dragging and dropping library elements into grid cells, moves that avoid taken
 * cells, undo of deletions, wheel scrolling and zoom, painting an exposed area, and device binding
 * and teardown. DiagramFixture puts a TestElement prototype named PT in a library and registers
 * its class name. Place and Wire add controls with history recording off, so only the actions
 * under test count. Mouse sends events to the viewport, shown at 100 % zoom.
 */
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A contact-like symbol: input pin at the left, output pin at the right,
// both boolean, clickable between y 20 and 80; its name text is "PT".
const char* const TwoPinSymbol = R"(<symbol width="100" height="100"><cid>TestElement</cid>
  <g><line x1="0" y1="50" x2="100" y2="50"/><text x="30" y="18">PT</text></g>
  <io><pin x="0" y="50" name="in" type="input" valuetype="boolean">1</pin>
      <pin x="100" y="50" name="out" type="output" valuetype="boolean">2</pin></io>
  <rect x="0" y="20" width="100" height="60" inside="true"/></symbol>)";

// The same element with a third pin, as a diagram file may carry it.
const char* const ThreePinSymbol = R"(<symbol width="100" height="100"><cid>TestElement</cid>
  <g><text x="30" y="18">PT</text></g>
  <io><pin x="0" y="50" type="input" valuetype="boolean">1</pin>
      <pin x="100" y="50" type="output" valuetype="boolean">2</pin>
      <pin x="50" y="100" type="input" valuetype="boolean">3</pin></io>
  <rect x="0" y="20" width="100" height="60" inside="true"/></symbol>)";

// Set by a marker contact that cleans up after itself in the model.
int markerCleanups = 0;

// A minimal element with no options frame and no generated code that counts caption updates; its
// constructors are protected and TFlexControl is a friend, so instances are made only through
// TFlexControl::Make and MakeCopy.
class TestElement : public TLDInput
{
  public:
    QString ClassName() const override { return QStringLiteral("TestElement"); }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    QString GenerateCode(TCommandList&, TDeviceModel&) override { return {}; }
    // The default copy constructor also copies captionUpdates and markerFlag.
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return TFlexControl::MakeCopy(*this); }
    // With this true, the drop test expects the dropped copy of the PT prototype to be named PT2,
    // the number not taken by PT1 and PT3.
    bool NeedsUniqueName() const override { return true; }
    // The highlight test expects UpdateLanguage to bring this count to 1 on the element it checks.
    void UpdateCaption() override { ++captionUpdates; }
    int captionUpdates = 0;

    // A marker contact forgets its flag when it goes from a canvas.
    ~TestElement() override
    {
        // Runs only while the owner is a TFlexDiagram that has a model; the teardown test expects
        // a closing canvas never to reach this branch.
        if (const auto* diagram = dynamic_cast<const TFlexDiagram*>(Owner());
            diagram && diagram->GetModel()) {
            diagram->GetModel()->RemoveBool(markerFlag);
            ++markerCleanups;
        }
    }
    // Index 3, the boolean the teardown test sets in the model.
    int markerFlag = 3;

  protected:
    friend class TFlexControl;
    TestElement() = default;
    TestElement(const TestElement&) = default;
};

std::unique_ptr<TestElement> MakeElement(const char* symbol = TwoPinSymbol)
{
    // Parses the symbol text and loads the element's pins, drawing and click area from its root
    // node.
    auto element = TFlexControl::Make<TestElement>();
    pugi::xml_document document;
    document.load_string(symbol);
    element->LoadSymbol(document.first_child());
    return element;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is mapped from the viewport, and sendEvent delivers the event before
    // returning, so its effect can be checked right after.
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

struct DiagramFixture : ::testing::Test
{
    // Declared before the canvas, so the library outlives the canvas that is given a pointer to
    // it.
    TLDControlsLibrary library;
    TFlexDiagram diagram;
    // Taken after diagram is built, as members initialise in declaration order.
    QWidget* view = diagram.viewport();

    DiagramFixture()
    {
        auto prototype = MakeElement();
        prototype->SetName(QStringLiteral("PT"));
        library.Add(std::move(prototype));
        // Each maker call returns a new two-pin element; the destructor unregisters it again.
        RegisterElementKind(QStringLiteral("TestElement"), [] { return MakeElement(); });
        diagram.SetLibrary(&library);
        // With no delay, a refused wire is removed by the time the release returns.
        diagram.SetRefusedWireDelay(0);
        // 1100 pixels hold the default 10 rows of 100 pixels each at 100 %, so every test point
        // lies in the visible viewport.
        diagram.resize(800, 1100);
        diagram.show();
    }
    ~DiagramFixture() override { UnregisterElementKind(QStringLiteral("TestElement")); }

    TestElement* Place(QPoint topLeft, const QString& name = QStringLiteral("PT1"),
                       const char* symbol = TwoPinSymbol)
    {
        // Recording is off only until the helper returns, so placement adds no undo step.
        TFlexHistory::TRecordingOff off(&diagram.History());
        auto element = MakeElement(symbol);
        element->SetName(name);
        // Add returns the control the canvas now owns; its position is set after it is added.
        auto* placed = static_cast<TestElement*>(diagram.Add(std::move(element)));
        placed->SetLeft(topLeft.x());
        placed->SetTop(topLeft.y());
        return placed;
    }

    // A null control leaves that end free at the given point.
    TLDConnector* Wire(TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
    {
        TFlexHistory::TRecordingOff off(&diagram.History());
        auto* wire = static_cast<TLDConnector*>(diagram.Add(TFlexControl::Make<TLDConnector>()));
        // End 0 is the A end and end 1 the B end, as getLinkAProp and getLinkBProp show in the
        // tests.
        wire->SetEnd(0, a, pa);
        wire->SetEnd(1, b, pb);
        return wire;
    }

    // A press, a drag and a release with the left button, in client pixels
    // (the diagram is shown at 100 %, so one pixel is 1000 units).
    void Draw(QPoint from, QPoint to)
    {
        Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    std::vector<TLDConnector*> Wires() const { return CollectConnectors(diagram); }
};

TEST_F(DiagramFixture, ANewCanvasHasTheDefaultsAndRails)
{
    EXPECT_EQ(diagram.RowCount(), 10);
    EXPECT_EQ(diagram.ColumnCount(), 7);
    EXPECT_EQ(diagram.CellSize(), 100000);
    EXPECT_EQ(diagram.FileName(), QString());
    EXPECT_EQ(diagram.Period(), QStringLiteral("0.1"));
    EXPECT_EQ(diagram.Build(), 26);
    EXPECT_EQ(diagram.SupportedBuild(), 10);
    EXPECT_EQ(diagram.GridHOffset(), 5000);
    EXPECT_TRUE(diagram.SnapToGrid());
    EXPECT_EQ(diagram.History().ActionCount(), 0);
    TFlexBorder* left = diagram.LeftRail();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->NameProp().Value(), QStringLiteral("Flex border"));
    EXPECT_FALSE(left->SelectableProp().Value());
    EXPECT_EQ(left->Brush().Value().color, clBlack);
    // Indexes -1 and 10 on a 10-row rail both give the first row's point.
    EXPECT_EQ(left->GetDefaultLinkPoint(-1), QPoint(5000, 50000));
    EXPECT_EQ(left->GetDefaultLinkPoint(10), QPoint(5000, 50000));
    EXPECT_EQ(diagram.RightRail()->GetDefaultLinkPoint(10), QPoint(0, 50000));

    diagram.SetFileName(QStringLiteral("/home/u/a.lds"));
    // With a file name set, the caption is the full path.
    EXPECT_EQ(diagram.Caption(), QStringLiteral("/home/u/a.lds"));

    auto loose = TFlexControl::Make<TFlexBorder>();
    // A border that is on no canvas has no link points.
    EXPECT_EQ(loose->GetDefaultLinkPointCount(), 0);
}

TEST_F(DiagramFixture, GeometryFollowsRowsAndColumns)
{
    struct Case
    {
        int rows, columns;
        int32_t width, height, rightX;
        std::vector<int> ys;
    };
    // Width is columns times 100000 plus 10000, and the right rail stands 5000 short of that edge.
    // For 7 columns: 710000 wide with the rail at 705000. Row i's link point lies at y i times
    // 100000 plus 55000, giving 55000, 155000 and 255000 for 3 rows.
    const Case cases[] = {
        {10,
         7,
         710000,
         1000000,
         705000,
         {55000, 155000, 255000, 355000, 455000, 555000, 655000, 755000, 855000, 955000}},
        {1, 1, 110000, 100000, 105000, {55000}},
        {3, 12, 1210000, 300000, 1205000, {55000, 155000, 255000}},
    };
    for (const Case& c : cases) {
        diagram.SetRowCount(c.rows);
        diagram.SetColumnCount(c.columns);
        EXPECT_EQ(diagram.DocWidth(), c.width);
        EXPECT_EQ(diagram.DocHeight(), c.height);
        for (TFlexBorder* rail : {diagram.LeftRail(), diagram.RightRail()}) {
            EXPECT_EQ(rail->Height(), c.height);
            ASSERT_EQ(rail->GetDefaultLinkPointCount(), int(c.ys.size()));
            for (size_t i = 0; i < c.ys.size(); ++i)
                EXPECT_EQ(rail->LinkPointPos(int(i)),
                          QPoint(rail == diagram.LeftRail() ? 5000 : c.rightX, c.ys[i]));
        }
        // The left rail stays at 0 and is not moved by either setter.
        EXPECT_EQ(diagram.LeftRail()->Left(), 0);
        EXPECT_EQ(diagram.RightRail()->Left(), c.rightX);
    }
}

TEST_F(DiagramFixture, RowsGrowToHoldEveryControl)
{
    // Zero rows are raised to the minimum of 1.
    diagram.SetRowCount(0);
    EXPECT_EQ(diagram.RowCount(), 1);
    diagram.SetRowCount(10);
    TestElement* element = Place(QPoint(105000, 350000));
    // The element spans rows 4 and 5, down to 450000.
    EXPECT_EQ(element->Top() + element->Height(), 450000);
    diagram.SetRowCount(3);
    // Asking for 3 rows gives 5, the fewest whose 500000 height holds a bottom at 450000.
    EXPECT_EQ(diagram.RowCount(), 5);
    EXPECT_EQ(diagram.DocHeight(), 500000);

    // A wire reaching lower counts as well.
    Wire(element, element->LinkPointPos(1), nullptr, QPoint(300000, 720000));
    // The free wire end at y 720000 needs 8 rows, 800000 high.
    diagram.SetRowCount(3);
    EXPECT_EQ(diagram.RowCount(), 8);
}

TEST_F(DiagramFixture, ColumnsGrowSoEveryElementStaysLeftOfTheRightRail)
{
    struct Case
    {
        int set;
        int32_t left, width;
        int columns;
    };
    // The 90000 wide element reaches into the third column.
    const Case cases[] = {
        {1, 205000, 100000, 3}, {1, 205000, 90000, 3}, {9, 205000, 90000, 9}, {1, 5000, 100000, 1}};
    for (const Case& c : cases) {
        diagram.SetColumnCount(7);
        TestElement* element = Place(QPoint(c.left, 0));
        element->SetWidth(c.width);
        diagram.SetColumnCount(c.set);
        EXPECT_EQ(diagram.ColumnCount(), c.columns) << c.left << " " << c.width;
        EXPECT_EQ(diagram.DocWidth(), c.columns * 100000 + 10000);
        EXPECT_LE(element->Left() + element->Width(), diagram.RightRail()->Left());
        // Removing the element leaves the next case only its own.
        diagram.History().DestroyControl(element);
    }
    // Wires are not considered.
    Wire(diagram.LeftRail(), QPoint(5000, 55000), nullptr, QPoint(600000, 55000));
    diagram.SetColumnCount(2);
    EXPECT_EQ(diagram.ColumnCount(), 2);
}

TEST_F(DiagramFixture, RailEndsStayOnTheirPointsAsTheRailsChange)
{
    TestElement* element = Place(QPoint(205000, 200000));
    // Two wires share the left rail's third-row point at y 255000, and a third ends on the right
    // rail at that height.
    TLDConnector* left = Wire(diagram.LeftRail(), QPoint(5000, 255000), element, element->LinkPointPos(0));
    TLDConnector* shared = Wire(diagram.LeftRail(), QPoint(5000, 255000), nullptr, QPoint(100000, 400000));
    TLDConnector* right =
        Wire(element, element->LinkPointPos(1), diagram.RightRail(), QPoint(705000, 255000));

    // More rows move neither rail's left edge nor the existing row points, so the left ends keep
    // their coordinates.
    diagram.SetRowCount(20);
    EXPECT_EQ(left->getLinkAProp().LinkPoint(), QPoint(5000, 255000));
    EXPECT_EQ(shared->getLinkAProp().LinkPoint(), QPoint(5000, 255000));

    // Nine columns move the right rail to 905000; the linked end and the wire's last point follow
    // it, and the link stays on the rail.
    diagram.SetColumnCount(9);
    EXPECT_EQ(diagram.RightRail()->Left(), 905000);
    EXPECT_EQ(right->getLinkBProp().LinkPoint(), QPoint(905000, 255000));
    EXPECT_EQ(right->Points().back().pos, QPoint(905000, 255000));
    EXPECT_EQ(right->getLinkBProp().Control(), diagram.RightRail());
    // Neither setter records an undo step, not even for the wire ends they move.
    EXPECT_EQ(diagram.History().ActionCount(), 0);
}

TEST_F(DiagramFixture, HoverOverAPinShowsPointEditAndOffThePinsSelect)
{
    TestElement* element = Place(QPoint(105000, 100000)); // pins at client (105, 150), (205, 150)
    ASSERT_EQ(element->LinkPointPos(1), QPoint(205000, 150000));
    struct Step
    {
        QPoint at;
        TFlexToolMode mode;
    };
    // A point within a few pixels of a pin, such as (107, 148) or (201, 153), selects point
    // editing; the body of the element and empty space select plain selection.
    const Step steps[] = {{{107, 148}, ftmPointEdit},
                          {{150, 130}, ftmSelect},
                          {{201, 153}, ftmPointEdit},
                          {{150, 160}, ftmSelect},
                          {{400, 600}, ftmSelect}};
    for (const Step& step : steps) {
        Mouse(view, QEvent::MouseMove, step.at, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(diagram.ToolMode(), step.mode) << step.at.x() << "," << step.at.y();
    }
}

TEST_F(DiagramFixture, AReleaseKeepsOnlyLinkedAllowedWiresAsOneStep)
{
    TestElement* a = Place(QPoint(105000, 100000), QStringLiteral("PT1")); // pins (105,150) (205,150)
    TestElement* b = Place(QPoint(305000, 100000), QStringLiteral("PT2")); // pins (305,150) (405,150)
    struct Case
    {
        QPoint from, to;
        bool kept;
    };
    // Pixel coordinates: a's pins at (105, 150) and (205, 150), b's at (305, 150) and (405, 150).
    const Case cases[] = {
        {{205, 150}, {305, 150}, true},  // a's output to b's input
        {{105, 150}, {203, 151}, false}, // both ends on a: refused, shown red, gone
        {{405, 150}, {500, 400}, false}, // free end in empty space
    };
    int steps = 0;
    for (const Case& c : cases) {
        const size_t before = Wires().size();
        Draw(c.from, c.to);
        // Only the first case keeps a wire; the others leave the count unchanged.
        EXPECT_EQ(Wires().size(), before + (c.kept ? 1 : 0));
        if (c.kept) {
            ++steps;
            // The new wire goes to the front of the control order, index 0, behind the elements.
            // Its A end is on b and its B end on a, though it was drawn from a to b.
            TLDConnector* wire = Wires().front();
            EXPECT_EQ(diagram.IndexOf(wire), 0);
            EXPECT_TRUE(IsConnectorLinked(*wire));
            EXPECT_EQ(wire->getLinkBProp().Control(), a);
            EXPECT_EQ(wire->getLinkAProp().Control(), b);
        }
        // Only a kept wire adds an undo step, and no step group is left open after a release.
        EXPECT_EQ(diagram.History().ActionCount(), steps);
        EXPECT_FALSE(diagram.History().InGroup());
    }
    EXPECT_EQ(diagram.History().ActionCaption(0), QStringLiteral("creating 'Connector' element"));
    // The refused wire's red colour has not stuck to a.
    EXPECT_EQ(a->GetColor(), clBlack);
}

TEST_F(DiagramFixture, ARightClickHighlightsOnlyAndAPressElsewhereMovesTheHighlight)
{
    TestElement* a = Place(QPoint(105000, 100000), QStringLiteral("PT1"));
    TestElement* b = Place(QPoint(305000, 100000), QStringLiteral("PT2"));
    QSignalSpy copy(&diagram, &TFlexDiagram::highlightChanged);
    // A right press and release over a's output pin highlights a without starting a wire.
    Mouse(view, QEvent::MouseButtonPress, QPoint(205, 150), Qt::RightButton, Qt::RightButton);
    Mouse(view, QEvent::MouseButtonRelease, QPoint(205, 150), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(diagram.HighlightElement(), a);
    EXPECT_EQ(a->GetColor(), TFlexDiagram::HighlightColour);
    ASSERT_EQ(copy.count(), 1);
    // The signal carries true while a highlight exists.
    EXPECT_TRUE(copy.last().at(0).toBool());
    EXPECT_TRUE(Wires().empty());

    // A right press alone on b moves the highlight and puts a back to black.
    Mouse(view, QEvent::MouseButtonPress, QPoint(350, 140), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(diagram.HighlightElement(), b);
    EXPECT_EQ(a->GetColor(), clBlack);

    diagram.ClearHighlight();
    diagram.UpdateLanguage();
    EXPECT_EQ(diagram.HighlightElement(), nullptr);
    EXPECT_EQ(b->GetColor(), clBlack);
    // Clearing sends the signal with false and returns b to black.
    EXPECT_FALSE(copy.last().at(0).toBool());
    EXPECT_EQ(a->captionUpdates, 1);
    // Highlighting never enters the undo history.
    EXPECT_EQ(diagram.History().ActionCount(), 0);
}

TEST_F(DiagramFixture, OnlyElementDragsAreAcceptedAndADropIsOneStepUndoneAndRedone)
{
    // PT1 and PT3 are taken, so the dropped copy gets PT2.
    Place(QPoint(505000, 500000), QStringLiteral("PT1"));
    Place(QPoint(505000, 700000), QStringLiteral("PT3"));

    QMimeData text;
    text.setText(QStringLiteral("PT"));
    // A drag of plain text, even one matching the element's name, is not accepted.
    QDragEnterEvent refused(QPoint(160, 240), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // A drag object built from the library's TestElement prototype.
    TLDElementDragObject drag(library.Find(QStringLiteral("TestElement")));
    QDragEnterEvent enter(QPoint(160, 240), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(160, 240), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);

    // The dropped element comes last in the collected elements.
    const std::vector<TLDElement*> elements = CollectElements(diagram);
    ASSERT_EQ(elements.size(), 3u);
    TLDElement* dropped = elements.back();
    // The cell under the pointer: x 160000 -> 105000 (grid offset 5000), y 240000 -> 200000.
    EXPECT_EQ(dropped->DocRect().topLeft(), QPoint(105000, 200000));
    EXPECT_EQ(dropped->GetName(), QStringLiteral("PT2"));
    ASSERT_EQ(diagram.History().ActionCount(), 1);
    EXPECT_EQ(diagram.History().ActionCaption(0), QStringLiteral("creating '<TestElement>' element"));

    // Its full state is captured before the undo, so the redone element can be compared field by
    // field.
    const TFlexControlState made = diagram.CaptureControl(*dropped);
    diagram.History().Undo();
    EXPECT_EQ(diagram.FindControlById(made.id), nullptr);
    diagram.History().Redo();
    // Redo builds the element again under the same ID, of the registered TestElement class.
    TFlexControl* again = diagram.FindControlById(made.id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ClassName(), QStringLiteral("TestElement"));
    EXPECT_EQ(diagram.CaptureControl(*again), made);
}

TEST_F(DiagramFixture, ADroppedElementLandsInTheCellUnderThePointer)
{
    struct Case
    {
        QPoint client; // at 100 %: 1 pixel = 1000 units
        QPoint cell;
    };
    // A drop lands in the cell whose area holds the pointer, counting x from the 5000 grid offset.
    // For (299, 250): x 299000 less 5000 is 294000, in the third column at 205000, and y 250000 is
    // in the third row at 200000. A pointer over the left rail still gives the first column.
    const Case cases[] = {
        {{10, 10}, {5000, 0}},          // top left of the first cell
        {{104, 99}, {5000, 0}},         // its bottom right corner, over the right and bottom halves
        {{60, 60}, {5000, 0}},          // its right and bottom halves
        {{2, 50}, {5000, 0}},           // over the left rail
        {{105, 100}, {105000, 100000}}, // the next cell's first point
        {{299, 250}, {205000, 200000}},
    };
    TLDElementDragObject drag(library.Find(QStringLiteral("TestElement")));
    for (const Case& c : cases) {
        // DropElement takes the prototype and a client point and returns the new control, or null
        // when nothing lands.
        TFlexControl* dropped = diagram.DropElement(*drag.Prototype(), c.client);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->DocRect().topLeft(), c.cell) << c.client.x() << "," << c.client.y();
        diagram.History().Undo(); // the cell is free for the next case
    }
}

// No two elements share a cell: a drop on a taken cell, also one released
// beyond the right rail that finds the last column's taken cell, adds
// nothing.
TEST_F(DiagramFixture, ADropOnATakenCellIsRefused)
{
    // The last of the 7 columns begins at 605000, so PT1 takes that column's fourth row.
    Place(QPoint(605000, 300000), QStringLiteral("PT1")); // the last column
    Place(QPoint(205000, 100000), QStringLiteral("PT2"));
    const struct
    {
        const char* name;
        QPoint client;
        bool lands;
        QPoint cell;
    } cases[] = {
        {"on the taken cell", {250, 150}, false, {}},
        {"on the taken cell's corner", {205, 100}, false, {}},
        {"beyond the right rail, on the taken row", {790, 350}, false, {}},
        {"beyond the right rail, on a free row", {790, 450}, true, {605000, 400000}},
        {"the free cell beside", {350, 150}, true, {305000, 100000}},
    };
    TLDElementDragObject drag(library.Find(QStringLiteral("TestElement")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CurrentIndex before the drop, so a refused drop can be shown to add no step.
        const int steps = diagram.History().CurrentIndex();
        TFlexControl* dropped = diagram.DropElement(*drag.Prototype(), c.client);
        EXPECT_EQ(dropped != nullptr, c.lands);
        EXPECT_EQ(diagram.History().CurrentIndex(), steps + (c.lands ? 1 : 0));
        EXPECT_EQ(CollectElements(diagram).size(), c.lands ? 3u : 2u);
        if (dropped) {
            EXPECT_EQ(dropped->DocRect().topLeft(), c.cell);
            // Undo frees the cell again for the next case.
            diagram.History().Undo();
        }
    }
}

// A dragged element never comes to lie on another: it waits where it was
// while the mouse is over a taken cell, and a release there takes the move
// back.
TEST_F(DiagramFixture, AMoveOntoATakenCellIsRefused)
{
    TestElement* moved = Place(QPoint(205000, 200000), QStringLiteral("PT1"));
    TestElement* other = Place(QPoint(405000, 200000), QStringLiteral("PT2"));
    // Every path starts with a press at (250, 250), inside the moved element's click area. The
    // element follows the pointer cell by cell but stays where it last was while the pointer is
    // over the other element's cell. A release there puts it back at its start and records no
    // step.
    const struct
    {
        const char* name;
        std::vector<QPoint> path; // mouse moves with the button held; the release is at the last
        QPoint waitsAt;           // where the element is before the release
        QPoint endsAt;
        int steps;
    } cases[] = {
        {"onto the other", {{350, 250}, {450, 250}}, {305000, 200000}, {205000, 200000}, 0},
        {"across the other to a free cell", {{450, 250}, {550, 250}}, {505000, 200000}, {505000, 200000}, 1},
        {"to a free cell", {{250, 350}}, {205000, 300000}, {205000, 300000}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moved->SetLeft(205000);
        moved->SetTop(200000);
        // Each case starts at the same place with an empty history.
        diagram.History().Clear();
        Mouse(view, QEvent::MouseButtonPress, QPoint(250, 250), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& at : c.path)
            Mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(moved->DocRect().topLeft(), c.waitsAt);
        Mouse(view, QEvent::MouseButtonRelease, c.path.back(), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(moved->DocRect().topLeft(), c.endsAt);
        EXPECT_EQ(other->DocRect().topLeft(), QPoint(405000, 200000));
        EXPECT_EQ(diagram.History().ActionCount(), c.steps);
    }
}

TEST_F(DiagramFixture, UndoOfADeletionBringsBackTheElementsOwnSymbolAndItsWires)
{
    // The three-pin symbol differs from the library prototype's two pins, so an undo that rebuilt
    // the element from the prototype would show only 2 pins.
    TestElement* odd = Place(QPoint(205000, 200000), QStringLiteral("PT1"), ThreePinSymbol);
    TLDConnector* wire = Wire(diagram.LeftRail(), QPoint(5000, 255000), odd, odd->LinkPointPos(0));
    const uint32_t id = odd->ID();
    // Destroying the element unlinks the wire's end from it.
    diagram.History().DestroyControl(odd);
    EXPECT_FALSE(IsConnectorLinked(*wire));
    diagram.History().Undo();
    auto* back = dynamic_cast<TLDElement*>(diagram.FindControlById(id));
    ASSERT_NE(back, nullptr);
    // The restored element keeps the pins, name and ID it had when destroyed, and the wire links
    // to it again.
    EXPECT_EQ(back->Pins().Count(), 3);
    EXPECT_EQ(back->GetName(), QStringLiteral("PT1"));
    EXPECT_EQ(wire->getLinkBProp().Control(), back);
}

TEST_F(DiagramFixture, WheelScrollsAFifthOfTheDeltaAndZoomIsClamped)
{
    diagram.resize(300, 200);
    diagram.verticalScrollBar()->setValue(100);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    // A delta of 120 scrolls a fifth of it: 100 minus 24 is 76.
    EXPECT_EQ(diagram.verticalScrollBar()->value(), 76);

    // The scale is clamped to the 10 to 1000 range, and SetClampedScale returns the value that was
    // applied.
    EXPECT_EQ(SetClampedScale(diagram, 5), 10);
    EXPECT_EQ(diagram.Scale(), 10);
    EXPECT_EQ(SetClampedScale(diagram, 5000), 1000);
    EXPECT_EQ(SetClampedScale(diagram, 250), 250);
    // At scale 250 the tolerance is 2 times 700000 / 250, which is 5600.
    EXPECT_EQ(diagram.LinkPointTolerance(), 2 * (7 * 100000 / 250));
}

// A window shows a few rows of a long ladder: painting only the exposed part
// gives the same pixels there as painting the whole document, at every zoom,
// and draws only what lies near the part (the rails have a link point on each
// of the thousand rows).
TEST_F(DiagramFixture, PaintingAnExposedAreaDrawsItExactlyAndOnlyWhatIsNearIt)
{
    // 1000 rows of 100000 make the document 100000000 units high.
    diagram.SetRowCount(1000);
    diagram.SetColumnCount(3);
    for (int row = 0; row < 1000; ++row) {
        TestElement* element = Place(QPoint(5000, row * 100000));
        Wire(diagram.LeftRail(), diagram.LeftRail()->LinkPointPos(row), element, element->LinkPointPos(0));
        // A long wire down to a far row, as a rung joining a distant one.
        if (row % 250 == 0)
            Wire(element, element->LinkPointPos(1), diagram.RightRail(),
                 diagram.RightRail()->LinkPointPos(999 - row));
    }
    // Document y 50000000 is row 500, where the view is scrolled to; the last control found there
    // is selected.
    diagram.Select(diagram.ControlsMeeting(QRect(5000, 50000000, 1, 1)).back());
    for (const int zoom : {10, 100, 250}) {
        SCOPED_TRACE(zoom);
        diagram.SetScale(zoom);
        // 7 pixels to the left and half the document's scaled height down.
        const QPoint origin(-7, -diagram.ScaleValue(50000000)); // scrolled half-way down
        const QRect exposed(0, 0, 400, 300);
        // The same image clip both times; only the clip handed to PaintTo changes.
        const auto render = [&](const QRect& clip) {
            QImage image(exposed.size(), QImage::Format_RGB32);
            image.fill(Qt::gray);
            QPainter painter(&image);
            painter.setClipRect(exposed);
            diagram.PaintTo(painter, origin, clip);
            return image;
        };
        // The whole document in client pixels, so that render paints everything.
        const QRect everything(
            origin, QSize(diagram.ScaleValue(diagram.DocWidth()), diagram.ScaleValue(diagram.DocHeight())));
        // Painting only the exposed rectangle must give the same pixels as painting all of it.
        EXPECT_TRUE(render(exposed) == render(everything));

        RecordingSurface surface;
        surface.clip = exposed;
        // The origin is set on the canvas so Paint uses the same scroll position.
        diagram.SetOrigin(origin);
        diagram.Paint(surface);
        const auto markers =
            std::count_if(surface.calls.begin(), surface.calls.end(),
                          [](const RecordingSurface::Call& call) { return call.op == "Ellipse"; });
        // A row is 10, 100 or 250 pixels at the three zooms, so 300 pixels show 31, 4 or 2 rows.
        // At 100 % that allows at most 6 times (4 + 4), which is 48 ellipses.
        const int rowsShown = exposed.height() / std::max(1, diagram.ScaleValue(100000)) + 1;
        // Two rails, an element and a wire end per row, a few rows either side.
        EXPECT_LE(markers, 6 * (rowsShown + 2 * 2)) << "rows shown: " << rowsShown;
        // At least one marker is drawn in the exposed part.
        EXPECT_GT(markers, 0);
    }
}

// Parses the given device list text into a document for the device tests.
pugi::xml_document Devices(const char* xml)
{
    pugi::xml_document document;
    document.load_string(xml);
    return document;
}

TEST(FlexDiagramDevice, TheSameDeviceKeepsTheModelAndAReloadedDocumentIsBoundById)
{
    // Declared before the canvas, so the document outlives the source that reads it.
    auto document = std::make_unique<pugi::xml_document>();
    document->load_string(
        R"(<devices><device id="1"><name>A</name></device><device id="2"><name>B</name></device></devices>)");
    TFlexDiagram diagram;
    // The source captures the pointer by reference, so it reads whichever document is current when
    // it is called, including the one swapped in below.
    diagram.SetDeviceSource([&document] { return DevicesOfDocument(*document); });
    diagram.SetDevice(DevicesOfDocument(*document).FindById(1));
    diagram.GetModel()->SetBool(4, true);
    // Setting the same device ID again keeps the model and its bool 4.
    diagram.SetDevice(DevicesOfDocument(*document).FindById(1));
    ASSERT_NE(diagram.GetModel(), nullptr);
    EXPECT_TRUE(diagram.GetModel()->GetBool(4));

    // The device editor writes the file and the document is read anew.
    auto reloaded = std::make_unique<pugi::xml_document>();
    reloaded->load_string(R"(<devices><device id="1"><name>A2</name></device></devices>)");
    document = std::move(reloaded);
    // The node is looked up again by ID in the new document; the model keeps its values and now
    // points at the new node, named A2.
    diagram.RebindDevice();
    EXPECT_EQ(diagram.GetDeviceNode().Get_Name(), QStringLiteral("A2"));
    EXPECT_EQ(diagram.GetModel()->GetDevice(), diagram.GetDeviceNode());
    EXPECT_TRUE(diagram.GetModel()->GetBool(4));

    diagram.SetDevice(DevicesOfDocument(*document).FindById(1));
    // Adds a copy of device 1 with ID 2, so a second device exists to switch to.
    document->first_child().append_copy(document->first_child().first_child()).attribute("id").set_value(2);
    diagram.SetDevice(DevicesOfDocument(*document).FindById(2));
    EXPECT_EQ(diagram.DeviceId(), 2);
    // Another device ID starts a fresh model with no booleans.
    EXPECT_TRUE(diagram.GetModel()->GetBoolPool().empty());
}

TEST(FlexDiagramTeardown, ClosingACanvasWithAMarkerContactTouchesNoFreedModel)
{
    pugi::xml_document document = Devices(R"(<devices><device id="1"/></devices>)");
    // The counter is global, so it is reset before the canvas is built.
    markerCleanups = 0;
    {
        TFlexDiagram diagram;
        diagram.SetDevice(DevicesOfDocument(document).FindById(1));
        // Bool 3 is the flag the element's destructor would remove.
        diagram.GetModel()->SetBool(3, true);
        diagram.Add(MakeElement());
    }
    // The canvas was gone from the contact before the contact went.
    EXPECT_EQ(markerCleanups, 0);
}

} // namespace
