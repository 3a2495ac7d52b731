// The document's id, ends and band indexes against a plain walk over every
// control: after each way a control can join, leave, move, change its id or
// its ends, the quick answers must be the walk's answers.
#include "FlexTestControls.h"
#include "u_FlexHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// What a walk over the controls answers.
TFlexControl* WalkFind(const TFlexDocument& document, uint32_t id)
{
    // The walk goes back to front, so among controls that share an id the one furthest back is
    // found first.
    for (TFlexControl* control : document.Controls())
        if (control->ID() == id)
            return control;
    return nullptr;
}

std::vector<TFlexConnector*> WalkConnectorsOn(const TFlexDocument& document, const TFlexControl& control)
{
    std::vector<TFlexConnector*> result;
    for (TFlexControl* item : document.Controls()) {
        // The walk lists every connector other than the control itself that has either end on the
        // control's id, in z-order. A wire with both ends on the control appears once.
        auto* connector = dynamic_cast<TFlexConnector*>(item);
        if (connector && connector != &control &&
            (connector->LinkProp(0).ControlId() == control.ID() ||
             connector->LinkProp(1).ControlId() == control.ID()))
            result.push_back(connector);
    }
    return result;
}

uint32_t WalkAllocate(const TFlexDocument& document)
{
    // Only ids up to MaxId count as the highest. Below MaxId, the next id is highest + 1, so 1 on
    // an empty document; otherwise it is the smallest id from 1 that no control holds.
    uint32_t highest = 0;
    std::set<uint32_t> used;
    for (const TFlexControl* control : document.Controls()) {
        used.insert(control->ID());
        if (control->ID() <= TFlexDocument::MaxId)
            highest = std::max(highest, control->ID());
    }
    if (highest < TFlexDocument::MaxId)
        return highest + 1;
    uint32_t id = 1;
    while (used.count(id))
        ++id;
    return id;
}

std::vector<TFlexControl*> WalkMeeting(const TFlexDocument& document, const QRect& area)
{
    std::vector<TFlexControl*> result;
    // Edges are summed in 64 bits, since left plus width can leave the int range. Touching edges
    // count as meeting, and a negative size counts as 0.
    const int64_t right = int64_t(area.left()) + area.width();
    const int64_t bottom = int64_t(area.top()) + area.height();
    for (TFlexControl* control : document.Controls())
        if (control->Left() <= right &&
            int64_t(control->Left()) + std::max(control->Width(), 0) >= area.left() &&
            control->Top() <= bottom &&
            int64_t(control->Top()) + std::max(control->Height(), 0) >= area.top())
            result.push_back(control);
    return result;
}

// Areas a window shows: a corner, a strip, nothing, far below, above the
// origin, every control.
const QRect ProbeAreas[] = {
    QRect(0, 0, 50000, 20000),
    QRect(250000, 10000, 100000, 1),
    QRect(-300000, -300000, 100, 100),
    QRect(0, 5000000, 800000, 900000),
    QRect(-10000000, -10000000, 20000000, 5000000),
    QRect(-2000000000, -2000000000, 2100000000, 2100000000),
};

// Checks every quick answer against its walk: each control's index, its id lookup and its
// connectors, lookups of ids that may be gone, each probe area, and the next id.
void ExpectIndexExact(const TFlexDocument& document, const std::vector<uint32_t>& goneIds,
                      const std::string& step)
{
    SCOPED_TRACE(step);
    const std::vector<TFlexControl*> controls = document.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const TFlexControl& control = *controls[i];
        // The index must equal the control's position in Controls.
        EXPECT_EQ(document.IndexOf(&control), int(i));
        EXPECT_EQ(document.FindControlById(control.ID()), WalkFind(document, control.ID())) << control.ID();
        EXPECT_EQ(document.ConnectorsOn(control), WalkConnectorsOn(document, control)) << control.ID();
    }
    for (uint32_t id : goneIds)
        EXPECT_EQ(document.FindControlById(id), WalkFind(document, id)) << id;
    for (const QRect& area : ProbeAreas)
        EXPECT_EQ(document.ControlsMeeting(area), WalkMeeting(document, area))
            << area.x() << " " << area.y() << " " << area.width() << " " << area.height();
    // Allocation is checked last, after every control has been seen.
    EXPECT_EQ(document.AllocateId(), WalkAllocate(document));
}

TestConnector* AddWire(TFlexDocument& document, TFlexControl* a, TFlexControl* b)
{
    auto* wire = static_cast<TestConnector*>(document.Add(TFlexControl::Make<TestConnector>()));
    // A null control leaves that end free at the origin.
    wire->SetEnd(0, a, a ? a->LinkPointPos(1) : QPoint());
    wire->SetEnd(1, b, b ? b->LinkPointPos(0) : QPoint());
    return wire;
}

TEST(FlexIndex, StaysExactThroughEveryChangeOfControlsIdsAndEnds)
{
    TestDocument document;
    TFlexHistory history(document);
    PinBox* a = nullptr;
    PinBox* b = nullptr;
    PinBox* c = nullptr;
    TestConnector* ab = nullptr;
    TestConnector* bc = nullptr;
    std::unique_ptr<TFlexControl> held;
    // These ids are probed after each step whether or not a control holds them, which covers ids
    // never used, ids gone, and 99 before and after it is given.
    const std::vector<uint32_t> probe{0, 1, 2, 3, 4, 5, 6, 7, 8, 50, 51, 99};

    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"boxes and wires join",
         [&] {
             // Recording is off, so the later undo-all loop cannot remove these controls.
             TFlexHistory::TRecordingOff off(&history);
             a = AddBox(document, QRect(0, 0, 100000, 40000), QStringLiteral("A"));
             b = AddBox(document, QRect(300000, 0, 100000, 40000), QStringLiteral("B"));
             c = AddBox(document, QRect(600000, 0, 100000, 40000), QStringLiteral("C"));
             ab = AddWire(document, a, b);
             bc = AddWire(document, b, c);
         }},
        {"a wire with both ends on one control", [&] { AddWire(document, c, c); }},
        {"many wires on two controls, ends leave from the middle of their lists",
         [&] {
             std::vector<TestConnector*> wires;
             // Odd wires start on A and even ones on C, and all end on C. The edits below then
             // take ends out of the middle of each control's list.
             for (int i = 0; i < 6; ++i)
                 wires.push_back(AddWire(document, i % 2 ? a : c, c));
             wires[1]->SetEnd(1, b, b->LinkPointPos(0));
             wires[3]->SetEnd(0, nullptr, QPoint(7, 7));
             // Discarding the pointer that Take returns deletes the wire.
             document.Take(wires[2]).reset();
             wires[4]->SetEnd(0, c, c->LinkPointPos(0));
             document.Take(wires[0]).reset();
             wires[5]->SetEnd(1, a, a->LinkPointPos(1));
         }},
        {"an end moves to another control", [&] { ab->SetEnd(0, c, c->LinkPointPos(1)); }},
        {"an end is freed", [&] { bc->SetEnd(1, nullptr, QPoint(5, 5)); }},
        {"an end is attached by its text form",
         [&] { bc->LinkProp(1).SetText(QString::number(a->ID()) + " 0 0"); }},
        {"a control on the document takes another id", [&] { b->SetID(50); }},
        {"the highest id is taken off", [&] { held = document.Take(b); }},
        {"it comes back under the back", [&] { document.Insert(0, std::move(held)); }},
        {"two controls share an id, the later in front", [&] { c->SetID(a->ID()); }},
        {"the one at the back leaves, the other is found", [&] { held = document.Take(a); }},
        {"a control is re-created by class name",
         [&] {
             // A's saved state comes back under id 99 at index 1.
             TFlexControlState state = held->SaveState();
             state.id = 99;
             document.RecreateControl(state, 1);
         }},
        {"a control with its wires is deleted", [&] { history.DestroyControl(b); }},
        {"the deletion is undone", [&] { history.Undo(); }},
        {"and redone", [&] { history.Redo(); }},
        {"and undone again",
         [&] {
             history.Undo();
             // Undo has re-created B as a new object, so B is looked up again by its id, 50.
             b = static_cast<PinBox*>(document.FindControlById(50));
         }},
        {"a group moves",
         [&] {
             history.BeginGroup(THistoryKind::PanelSizeMoveGroup);
             // Connectors are skipped, since their ends follow the boxes.
             for (TFlexControl* control : document.Controls())
                 if (!dynamic_cast<TFlexConnector*>(control))
                     control->SetLeft(control->Left() + 10000);
             history.EndGroup();
         }},
        {"the move is undone", [&] { history.Undo(); }},
        {"controls made in one step",
         [&] {
             history.BeginGroup(THistoryKind::PanelCreateControlsGroup);
             PinBox* made = AddBox(document, QRect(0, 200000, 100000, 40000));
             // The box and a wire from it to B are both recorded inside one group, so they form
             // one step.
             history.RecordCreate(*made);
             history.RecordCreate(*AddWire(document, made, b));
             history.EndGroup();
         }},
        {"their making is undone", [&] { history.Undo(); }},
        {"and redone", [&] { history.Redo(); }},
        {"the order changes", [&] { history.ChangeOrder(*document.At(document.Count() - 1), 0); }},
        {"controls move far down, above the origin and grow across many bands",
         [&] {
             // Tops far apart and tall heights make controls span many bands. One box sits above
             // the origin, and another reaches from -2000000000 up to 0.
             a = AddBox(document, QRect(0, 0, 100000, 40000));
             a->SetTop(5500000);
             b->SetTop(-250000);
             b->SetHeight(9000000);
             c->SetHeight(200000);
             AddBox(document, QRect(-5000000, -6000000, 1000, 1000));
             AddBox(document, QRect(0, -2000000000, 1000, 2000000000));
             AddWire(document, a, b);
         }},
        {"and shrink back into one band", [&] { b->SetHeight(1); }},
        {"the move is undone step by step",
         [&] {
             // Undoes every recorded step; the first step ran with recording off, so its controls
             // stay.
             while (history.CanUndo())
                 history.Undo();
         }},
        {"everything goes", [&] { document.Clear(); }},
        {"and a fresh control comes", [&] { AddBox(document, QRect(0, 0, 1000, 1000)); }},
    };
    // Each step runs, and then every index is compared with the walks under the step's name.
    for (const auto& [name, step] : steps) {
        step();
        ExpectIndexExact(document, probe, name);
    }
}

struct AllocationCase
{
    const char* name;
    std::vector<uint32_t> ids;     // controls added in this order
    std::vector<size_t> taken;     // then these (positions in ids) taken off
    std::vector<uint32_t> readIds; // then controls with these ids added
    uint32_t next;
};

TEST(FlexIndex, AllocatesAboveTheHighestIdInUseOrTheSmallestFreeWhenTheRangeIsUsedUp)
{
    const uint32_t max = TFlexDocument::MaxId;
    // Each case adds controls, takes some off, adds read ids, and then expects AllocateId and the
    // next Add to agree. For example, {1, 10} with 10 taken off and 5 read gives 6, because 5 is
    // then the highest.
    const AllocationCase cases[] = {
        {"empty document", {}, {}, {}, 1},
        {"above the highest", {3, 9, 4}, {}, {}, 10},
        {"the highest taken off", {1, 2, 3}, {2}, {}, 3},
        {"the highest taken off, a gap below", {1, 40}, {1}, {}, 2},
        {"every control taken off", {5, 6}, {0, 1}, {}, 1},
        {"a lower id read after the highest left", {1, 10}, {1}, {5}, 6},
        {"a higher id read after the highest left", {1, 10}, {1}, {20}, 21},
        {"a shared highest id with one holder left", {7, 7, 2}, {0}, {}, 8},
        {"the top of the range in use", {1, max}, {}, {}, 2},
        {"ids beyond the range do not count as highest", {4, 0xFFFFFFF0u}, {}, {}, 5},
        {"the top of the range taken off", {1, 2, max}, {2}, {}, 3},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFlexDocument document;
        std::vector<TFlexControl*> added;
        for (uint32_t id : c.ids) {
            auto box = TFlexControl::Make<PinBox>();
            box->SetID(id);
            added.push_back(document.Add(std::move(box)));
        }
        // Discarding the pointer that Take returns deletes the control.
        for (size_t position : c.taken)
            document.Take(added[position]);
        for (uint32_t id : c.readIds) {
            auto box = TFlexControl::Make<PinBox>();
            box->SetID(id);
            document.Add(std::move(box));
        }
        EXPECT_EQ(document.AllocateId(), c.next);
        // An Add with id 0 must get the very id AllocateId just reported.
        EXPECT_EQ(document.Add(TFlexControl::Make<PinBox>())->ID(), c.next);
    }
}

TEST(FlexIndex, SharedIdsAreFoundFromTheBack)
{
    TFlexDocument document;
    TFlexControl* front = AddBox(document, QRect());
    TFlexControl* back = AddBox(document, QRect());
    // The two controls now share an id. Lookup answers the one further back, and ControlsWithId
    // lists them back to front.
    back->SetID(front->ID());
    document.SendToBack(back);
    EXPECT_EQ(document.FindControlById(front->ID()), back);
    EXPECT_EQ(document.ControlsWithId(front->ID()), (std::vector<TFlexControl*>{back, front}));
    document.BringToFront(back);
    EXPECT_EQ(document.FindControlById(front->ID()), front);
    EXPECT_TRUE(document.ControlsWithId(12345).empty());
}

TEST(FlexIndex, SendingManyToTheBackKeepsTheOrderOfSendingEachFromTheLast)
{
    TFlexDocument one;
    TFlexDocument many;
    TFlexDocument other;
    std::vector<TFlexControl*> first;
    std::vector<TFlexControl*> second;
    for (int i = 0; i < 6; ++i) {
        first.push_back(AddBox(one, QRect()));
        second.push_back(AddBox(many, QRect()));
    }
    TFlexControl* stranger = AddBox(other, QRect());
    // Positions 4, 1, 4 again and 3; the repeated one counts at its last place.
    for (int position : {3, 4, 1, 4})
        one.SendToBack(first[size_t(position)]);
    // Leaving out the stranger, which belongs to another document, the list read from its end is
    // 3, 4, 1, 4, the loop's order. Both documents must therefore end alike.
    many.SendToBack(std::vector<TFlexControl*>{second[4], second[1], second[4], stranger, second[3]});

    std::vector<uint32_t> expected;
    std::vector<uint32_t> got;
    for (const TFlexControl* control : one.Controls())
        expected.push_back(control->ID());
    for (const TFlexControl* control : many.Controls())
        got.push_back(control->ID());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(many.IndexOf(second[4]), 0);
    // The stranger keeps its place in its own document and does not join this one.
    EXPECT_EQ(other.IndexOf(stranger), 0);
    EXPECT_EQ(many.IndexOf(stranger), -1);
}

} // namespace
