#include "u_FlexDocument.h"

#include "DrawSurface.h"
#include "u_FlexConnector.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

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
}

TFlexControl* TFlexDocument::Add(std::unique_ptr<TFlexControl> control)
{
    return Insert(Count(), std::move(control));
}

TFlexControl* TFlexDocument::Insert(int index, std::unique_ptr<TFlexControl> control)
{
    if (!control)
        return nullptr;
    if (control->ID() == 0)
        control->SetID(AllocateId());
    control->owner_ = this;
    index = std::clamp(index, 0, Count());
    TFlexControl* result = control.get();
    controls_.insert(controls_.begin() + index, std::move(control));
    return result;
}

std::unique_ptr<TFlexControl> TFlexDocument::Take(TFlexControl* control)
{
    const int index = IndexOf(control);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TFlexControl> result = std::move(controls_[size_t(index)]);
    controls_.erase(controls_.begin() + index);
    result->owner_ = nullptr;
    return result;
}

std::unique_ptr<TFlexControl> TFlexDocument::Remove(TFlexControl* control)
{
    if (IndexOf(control) < 0)
        return nullptr;
    ControlRemoving(*control);
    return Take(control);
}

int TFlexDocument::IndexOf(const TFlexControl* control) const
{
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == control)
            return int(i);
    return -1;
}

std::vector<TFlexControl*> TFlexDocument::Controls() const
{
    std::vector<TFlexControl*> result;
    for (const auto& control : controls_)
        result.push_back(control.get());
    return result;
}

void TFlexDocument::SendToBack(TFlexControl* control)
{
    if (auto taken = Take(control))
        Insert(0, std::move(taken));
}

void TFlexDocument::BringToFront(TFlexControl* control)
{
    if (auto taken = Take(control))
        Add(std::move(taken));
}

TFlexControl* TFlexDocument::FindControlById(uint32_t id) const
{
    for (const auto& control : controls_)
        if (control->ID() == id)
            return control.get();
    return nullptr;
}

uint32_t TFlexDocument::AllocateId() const
{
    uint32_t highest = 0;
    for (const auto& control : controls_)
        if (control->ID() <= MaxId)
            highest = std::max(highest, control->ID());
    if (highest < MaxId)
        return highest + 1;
    std::set<uint32_t> used;
    for (const auto& control : controls_)
        used.insert(control->ID());
    uint32_t id = 1;
    while (used.count(id))
        ++id;
    return id;
}

std::unique_ptr<TFlexControl> TFlexDocument::CreateControl(const QString&)
{
    return nullptr;
}

TFlexControl* TFlexDocument::RecreateControl(const TFlexControlState& state, int index)
{
    std::unique_ptr<TFlexControl> control = CreateControl(state.className);
    if (!control)
        return nullptr;
    RestoreControl(*control, state);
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
    for (const auto& item : controls_) {
        auto* connector = dynamic_cast<TFlexConnector*>(item.get());
        if (connector && connector != &control
            && (connector->getLinkAProp().ControlId() == control.ID()
                || connector->getLinkBProp().ControlId() == control.ID()))
            result.push_back(connector);
    }
    return result;
}

void TFlexDocument::DetachConnectorsFrom(const TFlexControl& control)
{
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
    return int(value * scale_ / 100000);
}

int TFlexDocument::UnScaleValue(int64_t pixels) const
{
    return int(pixels * 100000 / scale_);
}

QPoint TFlexDocument::DocToClient(QPoint point) const
{
    return QPoint(origin_.x() + ScaleValue(point.x()), origin_.y() + ScaleValue(point.y()));
}

QRect TFlexDocument::DocToClient(const QRect& rect) const
{
    const QPoint topLeft = DocToClient(rect.topLeft());
    const QPoint bottomRight = DocToClient(QPoint(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QPoint TFlexDocument::ClientToDoc(QPoint point) const
{
    return QPoint(UnScaleValue(point.x() - origin_.x()), UnScaleValue(point.y() - origin_.y()));
}

void TFlexDocument::Paint(DrawSurface& canvas)
{
    for (const auto& control : controls_)
        if (control->VisibleProp().Value())
            control->Paint(canvas, DocToClient(control->DocRect()));
}

void TFlexDocument::ControlPropChanged(TFlexControl&, TFlexProp&) {}

namespace {

bool IsGeometry(const TFlexControl& control, const TFlexProp& prop)
{
    return &prop == &control.LeftProp() || &prop == &control.TopProp() || &prop == &control.WidthProp()
        || &prop == &control.HeightProp();
}

// A point moved by (dx, dy), in 64 bits so that far-apart positions (a
// control read at the edge of the 32-bit range) cannot overflow; the result
// is held within the 32-bit range.
QPoint Shifted(QPoint point, int64_t dx, int64_t dy)
{
    const auto narrow = [](int64_t value) {
        return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return QPoint(narrow(point.x() + dx), narrow(point.y() + dy));
}

} // namespace

void TFlexDocument::NotifyPropChanging(TFlexControl& control, TFlexProp& prop)
{
    if (history_)
        history_->PropChanging(control, prop);
    if (!IsGeometry(control, prop) || dynamic_cast<TFlexConnector*>(&control))
        return;
    TFollowFrame frame{&control, QPoint(control.Left(), control.Top()), {}, true};
    for (const TFollowFrame& outer : follow_)
        if (outer.control == &control)
            frame.outermost = false;
    if (frame.outermost && !(history_ && history_->Replaying())) {
        for (TFlexConnector* connector : ConnectorsOn(control)) {
            for (int end = 0; end < 2; ++end) {
                const TLinkPointProp& link = connector->LinkProp(end);
                if (link.ControlId() != control.ID())
                    continue;
                int index = -1;
                for (int i = 0; i < control.GetDefaultLinkPointCount() && index < 0; ++i)
                    if (control.LinkPointPos(i) == link.LinkPoint())
                        index = i;
                frame.ends.push_back({connector, end, index, link.LinkPoint()});
            }
        }
    }
    follow_.push_back(std::move(frame));
}

void TFlexDocument::NotifyPropChanged(TFlexControl& control, TFlexProp& prop)
{
    if (IsGeometry(control, prop) && !dynamic_cast<TFlexConnector*>(&control) && !follow_.empty()) {
        TFollowFrame frame = std::move(follow_.back());
        follow_.pop_back();
        const int64_t dx = int64_t(control.Left()) - frame.topLeft.x();
        const int64_t dy = int64_t(control.Top()) - frame.topLeft.y();
        for (const TFollowedEnd& followed : frame.ends) {
            if (IndexOf(followed.connector) < 0)
                continue;
            const QPoint to = followed.linkIndex >= 0 ? control.LinkPointPos(followed.linkIndex)
                                                      : Shifted(followed.place, dx, dy);
            if (to != followed.connector->LinkProp(followed.end).LinkPoint())
                followed.connector->MoveEnd(followed.end, to);
        }
    }
    if (history_)
        history_->PropChanged(control, prop);
    ControlPropChanged(control, prop);
}
