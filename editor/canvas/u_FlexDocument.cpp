/*
 * Owns a canvas's controls in z-order, with index 0 at the back, and keeps several indexes over
 * them in step. These are a multimap from id to control with a cached highest id for allocation, a
 * member record per control, bands of document rows for area queries, and lists of connector ends
 * keyed by the id of the control they attach to. Controls report each property change through
 * NotifyPropChanging, NotifyPropStored and NotifyPropChanged; the document uses these to re-index,
 * to inform the history, and to carry attached connector ends along when a non-connector control
 * moves. Each control caches its z-index, which is renumbered lazily from numbered_ on. The
 * document also converts between document units and client pixels and paints visible controls.
 */
#include "u_FlexDocument.h"

#include "DrawSurface.h"
#include "u_FlexConnector.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

TFlexDocument::~TFlexDocument()
{
    Clear();
}

void TFlexDocument::Clear()
{
    // Controls leave the document before they die, so none of their
    // notifications reaches a half-destroyed document.
    while (!controls_.empty()) {
        std::unique_ptr<TFlexControl> control = std::move(controls_.back());
        controls_.pop_back();
        control->owner_ = nullptr;
    }
    // Every index is reset together with the control list, so no entry can refer to a control that
    // has left.
    numbered_ = 0;
    byId_.clear();
    highest_ = 0;
    highestStale_ = false;
    endsOn_.clear();
    members_.clear();
    bands_.clear();
    tall_.clear();
}

TFlexControl* TFlexDocument::Add(std::unique_ptr<TFlexControl> control)
{
    return Insert(Count(), std::move(control));
}

TFlexControl* TFlexDocument::Insert(int index, std::unique_ptr<TFlexControl> control)
{
    if (!control)
        return nullptr;
    // An id of 0 counts as unassigned. A nonzero id is kept even when another control already
    // holds it, because byId_ allows duplicates.
    if (control->ID() == 0)
        control->id_ = AllocateId();
    control->owner_ = this;
    // An out-of-range index is clamped: a negative one puts the control at the back, a too-large
    // one at the front.
    index = std::clamp(index, 0, Count());
    TFlexControl* result = control.get();
    controls_.insert(controls_.begin() + index, std::move(control));
    // numbered_ is the length of the prefix whose cached zIndex_ is right. Inserting at index
    // shifts everything after it. For example, numbered_ 5 and an insert at 2 give 2, and then 3
    // once the new control's own index is set.
    numbered_ = std::min(numbered_, index);
    result->zIndex_ = index;
    if (numbered_ == index)
        ++numbered_;
    IndexControl(*result);
    return result;
}

std::unique_ptr<TFlexControl> TFlexDocument::Take(TFlexControl* control)
{
    const int index = IndexOf(control);
    if (index < 0)
        return nullptr;
    // Take skips ControlRemoving, unlike Remove, so reordering calls can take a control out and
    // put it back without announcing a removal.
    std::unique_ptr<TFlexControl> result = std::move(controls_[size_t(index)]);
    controls_.erase(controls_.begin() + index);
    numbered_ = std::min(numbered_, index);
    UnindexControl(*result);
    result->owner_ = nullptr;
    result->zIndex_ = -1;
    return result;
}

std::unique_ptr<TFlexControl> TFlexDocument::Remove(TFlexControl* control)
{
    if (IndexOf(control) < 0)
        return nullptr;
    ControlRemoving(*control);
    return Take(control);
}

void TFlexDocument::Renumber() const
{
    for (size_t i = size_t(numbered_); i < controls_.size(); ++i)
        controls_[i]->zIndex_ = int(i);
    numbered_ = Count();
}

int TFlexDocument::IndexOf(const TFlexControl* control) const
{
    // A control that is not a member returns -1 at once, without a renumbering pass.
    if (!control || !members_.count(control))
        return -1;
    const int held = control->zIndex_;
    // The cached index is trusted only if that slot really holds the control. Otherwise one
    // renumbering makes it right, since members are always in controls_.
    if (held >= 0 && held < Count() && controls_[size_t(held)].get() == control)
        return held;
    Renumber();
    return control->zIndex_;
}

std::vector<TFlexControl*> TFlexDocument::Controls() const
{
    std::vector<TFlexControl*> result;
    result.reserve(controls_.size());
    for (const auto& control : controls_)
        result.push_back(control.get());
    return result;
}

void TFlexDocument::SendToBack(TFlexControl* control)
{
    if (auto taken = Take(control))
        Insert(0, std::move(taken));
}

void TFlexDocument::SendToBack(const std::vector<TFlexControl*>& controls)
{
    // A control named twice stands at its first place, as it would after
    // being sent to the back last.
    std::vector<int> places;
    places.reserve(controls.size());
    // taken is indexed by old position. Controls not in the document, or named again, add no
    // place.
    std::vector<char> taken(controls_.size(), 0);
    for (TFlexControl* control : controls) {
        const int index = IndexOf(control);
        if (index >= 0 && !taken[size_t(index)]) {
            taken[size_t(index)] = 1;
            places.push_back(index);
        }
    }
    if (places.empty())
        return;
    std::vector<std::unique_ptr<TFlexControl>> ordered;
    ordered.reserve(controls_.size());
    // The chosen controls go to the back in the order given, and the rest keep their order: A B C
    // D sent [C, A] becomes C A B D.
    for (int place : places)
        ordered.push_back(std::move(controls_[size_t(place)]));
    for (size_t i = 0; i < controls_.size(); ++i)
        if (!taken[i])
            ordered.push_back(std::move(controls_[i]));
    controls_ = std::move(ordered);
    // Every position may have changed, so the whole list is marked for lazy renumbering. The other
    // indexes do not depend on order and stay valid.
    numbered_ = 0;
}

void TFlexDocument::BringToFront(TFlexControl* control)
{
    if (auto taken = Take(control))
        Add(std::move(taken));
}

TFlexControl* TFlexDocument::FindControlById(uint32_t id) const
{
    const auto [first, last] = byId_.equal_range(id);
    if (first == last)
        return nullptr;
    // When several controls share the id, the one furthest back wins.
    TFlexControl* found = first->second;
    for (auto it = std::next(first); it != last; ++it)
        if (IndexOf(it->second) < IndexOf(found))
            found = it->second;
    return found;
}

bool TFlexDocument::Holds(uint32_t id, const TFlexControl* control) const
{
    const auto [first, last] = byId_.equal_range(id);
    // Only addresses are compared, so a pointer to a control that has left can be tested without
    // being dereferenced.
    return std::any_of(first, last, [control](const auto& entry) { return entry.second == control; });
}

std::vector<TFlexControl*> TFlexDocument::ControlsWithId(uint32_t id) const
{
    std::vector<TFlexControl*> result;
    const auto [first, last] = byId_.equal_range(id);
    for (auto it = first; it != last; ++it)
        result.push_back(it->second);
    std::sort(result.begin(), result.end(),
              [this](const TFlexControl* a, const TFlexControl* b) { return IndexOf(a) < IndexOf(b); });
    return result;
}

uint32_t TFlexDocument::AllocateId() const
{
    // The rescan ignores ids above MaxId, matching IndexId.
    if (highestStale_) {
        highest_ = 0;
        for (const auto& [id, control] : byId_)
            if (id <= MaxId)
                highest_ = std::max(highest_, id);
        highestStale_ = false;
    }
    // The next id after the highest is used while there is room. Once the highest reaches MaxId,
    // the lowest free id from 1 is used: ids 1, 2, 4 then give 3.
    if (highest_ < MaxId)
        return highest_ + 1;
    uint32_t id = 1;
    while (byId_.find(id) != byId_.end())
        ++id;
    return id;
}

void TFlexDocument::ChangeId(TFlexControl& control, uint32_t id)
{
    if (control.id_ == id)
        return;
    UnindexId(control);
    control.id_ = id;
    IndexId(control);
}

void TFlexDocument::IndexControl(TFlexControl& control)
{
    IndexId(control);
    // operator[] creates the member record here. It must exist before IndexBands, which does
    // nothing for a control without one.
    TMember& member = members_[&control];
    // The type is tested once, on joining; later code trusts the connector flag and uses
    // static_cast.
    if (auto* connector = dynamic_cast<TFlexConnector*>(&control)) {
        member.connector = true;
        IndexEnds(*connector);
    }
    IndexBands(control);
}

void TFlexDocument::UnindexControl(TFlexControl& control)
{
    UnindexId(control);
    const auto member = members_.find(&control);
    if (member == members_.end())
        return;
    if (member->second.connector)
        UnindexEnds(static_cast<const TFlexConnector&>(control));
    UnindexBands(control);
    members_.erase(member);
}

namespace {

void Erase(std::vector<const TFlexControl*>& list, const TFlexControl* control)
{
    const auto it = std::find(list.begin(), list.end(), control);
    // Removal swaps in the last entry and so does not keep order. That is harmless because every
    // query sorts its result by z-index.
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

} // namespace

void TFlexDocument::IndexBands(const TFlexControl& control)
{
    const auto member = members_.find(&control);
    if (member == members_.end())
        return;
    TMember& m = member->second;
    const int64_t top = control.Top();
    // FloorDiv puts negative tops in the right band, and 64-bit arithmetic keeps top + height from
    // overflowing. A negative height counts as 0.
    const int64_t first = FloorDiv(top, BandHeight);
    const int64_t last = FloorDiv(top + std::max(control.Height(), 0), BandHeight);
    // A control spanning MaxBandsPerControl or more bands goes in tall_ instead and is tested on
    // every query, which bounds the band entries per control.
    m.tall = last - first >= MaxBandsPerControl;
    if (m.tall) {
        tall_.push_back(&control);
        return;
    }
    // The exact band range is recorded so that UnindexBands can remove the entries after Top or
    // Height has already changed.
    m.firstBand = first;
    m.lastBand = last;
    for (int64_t band = first; band <= last; ++band)
        bands_[band].push_back(&control);
}

void TFlexDocument::UnindexBands(const TFlexControl& control)
{
    const auto member = members_.find(&control);
    if (member == members_.end())
        return;
    TMember& m = member->second;
    if (m.tall)
        Erase(tall_, &control);
    for (int64_t band = m.firstBand; band <= m.lastBand; ++band) {
        const auto it = bands_.find(band);
        if (it == bands_.end())
            continue;
        Erase(it->second, &control);
        if (it->second.empty())
            bands_.erase(it);
    }
    m.tall = false;
    // An empty range (1 > 0) makes a repeated unindex remove nothing.
    m.firstBand = 1;
    m.lastBand = 0;
}

std::vector<TFlexControl*> TFlexDocument::ControlsMeeting(const QRect& area) const
{
    std::vector<TFlexControl*> found;
    const int64_t left = area.left();
    const int64_t top = area.top();
    // Edges are computed in 64 bits. The tests in take use <= and >=, so a control that only
    // touches the area counts as meeting it.
    const int64_t right = int64_t(area.left()) + area.width();
    const int64_t bottom = int64_t(area.top()) + area.height();
    // An area with negative width or height meets nothing.
    if (right < left || bottom < top)
        return found;
    const auto take = [&](const TFlexControl* control) {
        const int64_t cl = control->Left();
        const int64_t ct = control->Top();
        if (cl <= right && cl + std::max(control->Width(), 0) >= left && ct <= bottom &&
            ct + std::max(control->Height(), 0) >= top)
            found.push_back(const_cast<TFlexControl*>(control));
    };
    for (const TFlexControl* control : tall_)
        take(control);
    const int64_t first = FloorDiv(top, BandHeight);
    const int64_t last = FloorDiv(bottom, BandHeight);
    // The band range is walked directly when it is shorter than the number of bands in use;
    // otherwise the bands in use are scanned. Either way the cost is bounded by the smaller of the
    // two.
    if (last - first < int64_t(bands_.size())) {
        for (int64_t band = first; band <= last; ++band)
            if (const auto it = bands_.find(band); it != bands_.end())
                for (const TFlexControl* control : it->second)
                    // A control spanning several bands is taken in the first
                    // of them the area holds.
                    if (band == std::max(first, members_.at(control).firstBand))
                        take(control);
    } else {
        // An area taller than the bands in use: each band once.
        for (const auto& [band, controls] : bands_)
            if (band >= first && band <= last)
                for (const TFlexControl* control : controls)
                    if (band == std::max(first, members_.at(control).firstBand))
                        take(control);
    }
    // Results come back in z-order, back first, whatever order the bands and tall_ gave.
    std::sort(found.begin(), found.end(),
              [this](const TFlexControl* a, const TFlexControl* b) { return IndexOf(a) < IndexOf(b); });
    return found;
}

void TFlexDocument::IndexId(TFlexControl& control)
{
    const uint32_t id = control.id_;
    byId_.emplace(id, &control);
    // Above the highest, or above its upper bound, is the highest.
    if (id <= MaxId && id > highest_) {
        highest_ = id;
        highestStale_ = false;
    }
}

void TFlexDocument::UnindexId(TFlexControl& control)
{
    const uint32_t id = control.id_;
    const auto [first, last] = byId_.equal_range(id);
    auto it = std::find_if(first, last, [&control](const auto& entry) { return entry.second == &control; });
    if (it == last)
        return;
    // alone means this was the id's only holder. Only then can the highest id in use drop.
    const bool alone = it == first && std::next(first) == last;
    byId_.erase(it);
    if (!alone || id != highest_ || highestStale_)
        return;
    // The highest id left: the next one down in use is usually close (a
    // control read from a file gives up the id it was given on joining for
    // its own). Past as many steps as there are controls a walk over them
    // is cheaper; the next allocation makes it.
    for (size_t steps = 0; steps <= byId_.size() && highest_ > 0; ++steps)
        if (byId_.find(--highest_) != byId_.end() || highest_ == 0)
            return;
    highestStale_ = true;
}

void TFlexDocument::IndexEnds(TFlexConnector& connector)
{
    TMember& member = members_[&connector];
    // The ends are recorded as they stand now, so the entries can still be found after the link
    // properties change. places holds each entry's slot for constant-time removal.
    member.ends = {connector.getLinkAProp().ControlId(), connector.getLinkBProp().ControlId()};
    for (int end = 0; end < 2; ++end) {
        std::vector<TEndEntry>& list = endsOn_[member.ends[size_t(end)]];
        member.places[size_t(end)] = list.size();
        list.push_back({&connector, end});
    }
}

void TFlexDocument::UnindexEnds(const TFlexConnector& connector)
{
    const auto member = members_.find(&connector);
    if (member == members_.end())
        return;
    // Each end's entry leaves by taking the last entry of its list into its
    // place; the record of the connector moved there learns its new place.
    for (int end = 0; end < 2; ++end) {
        const auto ends = endsOn_.find(member->second.ends[size_t(end)]);
        if (ends == endsOn_.end())
            continue;
        std::vector<TEndEntry>& list = ends->second;
        const size_t place = member->second.places[size_t(end)];
        // If the slot no longer holds this connector's end, that end is skipped rather than
        // removing another entry.
        if (place >= list.size() || list[place].connector != &connector || list[place].end != end)
            continue;
        if (place + 1 != list.size()) {
            list[place] = list.back();
            members_[list[place].connector].places[size_t(list[place].end)] = place;
        }
        list.pop_back();
        if (list.empty())
            endsOn_.erase(ends);
    }
}

std::unique_ptr<TFlexControl> TFlexDocument::CreateControl(const QString&)
{
    return nullptr;
}

TFlexControl* TFlexDocument::RecreateControl(const TFlexControlState& state, int index)
{
    // The base CreateControl knows no class names and returns null, so only a derived document can
    // recreate controls.
    std::unique_ptr<TFlexControl> control = CreateControl(state.className);
    if (!control)
        return nullptr;
    // The state is restored before Insert. Its id is therefore kept, since Insert allocates only
    // for 0, and the bands are built from the restored geometry.
    RestoreControl(*control, state);
    // A negative index places the control at the front.
    return Insert(index < 0 ? Count() : index, std::move(control));
}

TFlexControlState TFlexDocument::CaptureControl(const TFlexControl& control) const
{
    return control.SaveState();
}

void TFlexDocument::RestoreControl(TFlexControl& control, const TFlexControlState& state)
{
    control.LoadState(state);
}

std::vector<TFlexConnector*> TFlexDocument::ConnectorsOn(const TFlexControl& control) const
{
    std::vector<TFlexConnector*> result;
    const auto ends = endsOn_.find(control.ID());
    if (ends == endsOn_.end())
        return result;
    for (const TEndEntry& entry : ends->second)
        if (entry.connector != &control)
            result.push_back(entry.connector);
    std::sort(result.begin(), result.end(),
              [this](const TFlexConnector* a, const TFlexConnector* b) { return IndexOf(a) < IndexOf(b); });
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

void TFlexDocument::DetachConnectorsFrom(const TFlexControl& control)
{
    // ConnectorsOn returns a fresh vector, so changes to the ends index while ends are detached do
    // not disturb this walk.
    for (TFlexConnector* connector : ConnectorsOn(control))
        for (int end = 0; end < 2; ++end)
            if (connector->LinkProp(end).ControlId() == control.ID())
                connector->LinkProp(end).SetControl(nullptr);
}

void TFlexDocument::SetGridSize(int32_t width, int32_t height)
{
    gridWidth_ = width;
    gridHeight_ = height;
}

int TFlexDocument::ScaleValue(int64_t value) const
{
    // Values are multiplied before dividing and the division truncates toward zero. With scale_
    // 100, 2500 units give 2 pixels.
    return int(value * scale_ / 100000);
}

int TFlexDocument::UnScaleValue(int64_t pixels) const
{
    // The inverse mapping, again truncating: with scale_ 100, 3 pixels give 3000 units.
    return int(pixels * 100000 / scale_);
}

QPoint TFlexDocument::DocToClient(QPoint point) const
{
    return QPoint(origin_.x() + ScaleValue(point.x()), origin_.y() + ScaleValue(point.y()));
}

QRect TFlexDocument::DocToClient(const QRect& rect) const
{
    const QPoint topLeft = DocToClient(rect.topLeft());
    // Both corners are mapped and the size is taken from their difference, so the rectangle's
    // edges land where its corner points land.
    const QPoint bottomRight = DocToClient(QPoint(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QPoint TFlexDocument::ClientToDoc(QPoint point) const
{
    return QPoint(UnScaleValue(point.x() - origin_.x()), UnScaleValue(point.y() - origin_.y()));
}

void TFlexDocument::Paint(DrawSurface& canvas)
{
    // Without a clip, every visible control is painted in list order. With one, only those meeting
    // the padded clip area are painted, also back to front because ControlsMeeting sorts them.
    if (!canvas.clip) {
        for (const auto& control : controls_)
            if (control->VisibleProp().Value())
                control->Paint(canvas, DocToClient(control->DocRect()));
        return;
    }
    for (TFlexControl* control : ControlsMeeting(PaintArea(*canvas.clip)))
        if (control->VisibleProp().Value())
            control->Paint(canvas, DocToClient(control->DocRect()));
}

QRect TFlexDocument::PaintArea(const QRect& clip) const
{
    // A pixel more on each side for the truncation of the mapping.
    const int64_t reach = PaintReach + UnScaleValue(2);
    const QPoint topLeft = ClientToDoc(clip.topLeft());
    const QPoint bottomRight = ClientToDoc(clip.topLeft() + QPoint(clip.width(), clip.height()));
    const auto narrow = [](int64_t value) {
        return int(
            std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int64_t left = narrow(topLeft.x() - reach);
    const int64_t top = narrow(topLeft.y() - reach);
    // The width and height are taken from the clamped left and top, so the right and bottom edges
    // stay where they were mapped.
    return QRect(int(left), int(top), narrow(bottomRight.x() + reach - left),
                 narrow(bottomRight.y() + reach - top));
}

void TFlexDocument::ControlPropChanged(TFlexControl&, TFlexProp&) {}

namespace {

bool IsGeometry(const TFlexControl& control, const TFlexProp& prop)
{
    return &prop == &control.LeftProp() || &prop == &control.TopProp() || &prop == &control.WidthProp() ||
           &prop == &control.HeightProp();
}

// A point moved by (dx, dy), in 64 bits so that far-apart positions (a
// control read at the edge of the 32-bit range) cannot overflow; the result
// is held within the 32-bit range.
QPoint Shifted(QPoint point, int64_t dx, int64_t dy)
{
    const auto narrow = [](int64_t value) {
        return int(
            std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return QPoint(narrow(point.x() + dx), narrow(point.y() + dy));
}

} // namespace

void TFlexDocument::NotifyPropChanging(TFlexControl& control, TFlexProp& prop)
{
    if (history_)
        history_->PropChanging(control, prop);
    // The history hears of every change. Only geometry changes of non-connectors collect ends to
    // carry along.
    if (!IsGeometry(control, prop) || dynamic_cast<TFlexConnector*>(&control))
        return;
    TFollowFrame frame{&control, QPoint(control.Left(), control.Top()), {}, true};
    // A frame is pushed on every such call so that it pairs with the pop in NotifyPropChanged. A
    // nested change of the same control collects no ends, because its outer frame already did.
    for (const TFollowFrame& outer : follow_)
        if (outer.control == &control)
            frame.outermost = false;
    if (frame.outermost && !(history_ && history_->Replaying())) {
        const std::vector<TFlexConnector*> connectors = ConnectorsOn(control);
        // Each end's link point among the control's: a rail has one per row,
        // so many ends look theirs up in a table of the positions.
        TLinkPointIndex points(control, connectors.size() * 2);
        for (TFlexConnector* connector : connectors) {
            for (int end = 0; end < 2; ++end) {
                const TLinkPointProp& link = connector->LinkProp(end);
                if (link.ControlId() != control.ID())
                    continue;
                frame.ends.push_back(
                    {connector, connector->ID(), end, points.Find(link.LinkPoint()), link.LinkPoint()});
            }
        }
    }
    follow_.push_back(std::move(frame));
}

void TFlexDocument::NotifyPropStored(TFlexControl& control, TFlexProp& prop)
{
    // Only Top and Height decide the bands; Left and Width leave them unchanged.
    if (&prop == &control.TopProp() || &prop == &control.HeightProp()) {
        UnindexBands(control);
        IndexBands(control);
        return;
    }
    // A connector end attached or detached: the index of ends follows.
    if (!dynamic_cast<TLinkPointProp*>(&prop))
        return;
    if (const auto member = members_.find(&control); member != members_.end() && member->second.connector) {
        auto& connector = static_cast<TFlexConnector&>(control);
        // An end moved along its control keeps its entries: the lists are
        // only ever read sorted, so their order does not matter.
        const std::array<uint32_t, 2> ends{connector.getLinkAProp().ControlId(),
                                           connector.getLinkBProp().ControlId()};
        if (ends == member->second.ends)
            return;
        UnindexEnds(connector);
        IndexEnds(connector);
    }
}

void TFlexDocument::NotifyPropChanged(TFlexControl& control, TFlexProp& prop)
{
    if (IsGeometry(control, prop) && !dynamic_cast<TFlexConnector*>(&control) && !follow_.empty()) {
        // This pops the frame pushed by the matching NotifyPropChanging. Nested changes of the
        // same control unwind innermost first.
        TFollowFrame frame = std::move(follow_.back());
        follow_.pop_back();
        const int64_t dx = int64_t(control.Left()) - frame.topLeft.x();
        const int64_t dy = int64_t(control.Top()) - frame.topLeft.y();
        for (const TFollowedEnd& followed : frame.ends) {
            // The connector may have been deleted meanwhile: it is checked
            // by address and id, never touched.
            if (!Holds(followed.connectorId, followed.connector))
                continue;
            // An end on a link point goes to that point's new position, which also follows
            // resizes. Any other end moves with the control: a move from (1000, 1000) to (1500,
            // 800) takes an end at (1200, 1000) to (1700, 800).
            const QPoint to = followed.linkIndex >= 0 ? control.LinkPointPos(followed.linkIndex)
                                                      : Shifted(followed.place, dx, dy);
            // An end already at its target is not moved, which avoids a needless property change.
            if (to != followed.connector->LinkProp(followed.end).LinkPoint())
                followed.connector->MoveEnd(followed.end, to);
        }
    }
    if (history_)
        history_->PropChanged(control, prop);
    // The derived document's hook runs last, after the ends have followed and the history has
    // recorded the change.
    ControlPropChanged(control, prop);
}
