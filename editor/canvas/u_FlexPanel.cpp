/*
 * Shows a flex document in a scroll area, with the panel itself acting as the document: scroll
 * bars track the scaled document size, and the negated scroll position becomes the origin. The
 * selection is kept as control ids in click order, plus a set for lookup, so a destroyed control
 * never leaves a dangling pointer. Each mouse event goes first to the canvas handlers and then to
 * the panel's own drags (moving, resizing, dragging a connector end). Each drag the panel starts
 * opens a history group on press and closes it on release. PaintTo serves the screen, printing and
 * image rendering by swapping the origin for the duration of one paint.
 */
#include "u_FlexPanel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace {

// Snaps to the nearest grid line offset + k*step; adding half a step before dividing rounds a
// value halfway between lines up. Example: value 1260, offset 0, step 500 gives (1260+250)/500 =
// 3, so 1500; value 1240 gives 2, so 1000.
int64_t SnapValue(int64_t value, int64_t offset, int64_t step)
{
    // A zero or negative step means no grid, so the value stays as it is and the division below is
    // never reached.
    if (step <= 0)
        return value;
    return offset + FloorDiv(value - offset + step / 2, step) * step;
}

// Square in client pixels around which a press grabs a resize corner or a
// connector end.
constexpr int HandleReach = 4;

} // namespace

// Mouse tracking on both the viewport and the widget makes move events arrive with no button held.
// The background is not auto-filled because paintEvent fills the whole viewport itself.
TFlexPanel::TFlexPanel(QWidget* parent) : QAbstractScrollArea(parent), history_(*this)
{
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

TFlexPanel::~TFlexPanel()
{
    // The controls go before the history and the widget, so nothing they do
    // on their way out reaches either.
    SetHistory(nullptr);
    Clear();
}

template <class F> void TFlexPanel::Guarded(F&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("unknown error"));
    }
}

void TFlexPanel::ReportError(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

void TFlexPanel::SetScale(int percent)
{
    // The scroll ranges depend on the scaled document size, so they are rebuilt after each change
    // of scale, width or height.
    TFlexDocument::SetScale(percent);
    UpdateScrollBars();
}

void TFlexPanel::SetDocWidth(int32_t width)
{
    TFlexDocument::SetDocWidth(width);
    UpdateScrollBars();
}

void TFlexPanel::SetDocHeight(int32_t height)
{
    TFlexDocument::SetDocHeight(height);
    UpdateScrollBars();
}

// Each range is the scaled document size minus the viewport, never below zero, so a document
// smaller than the view cannot scroll. Example: scaled width 1200 in an 800-pixel view gives a
// range of 0..400 and a page step of 800. A single step is a quarter of a scaled grid cell, at
// least 1.
void TFlexPanel::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    const int width = ScaleValue(DocWidth());
    const int height = ScaleValue(DocHeight());
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, ScaleValue(GridWidth()) / 4));
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(std::max(1, ScaleValue(GridHeight()) / 4));
    SetOrigin(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    viewport()->update();
}

void TFlexPanel::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// The deltas are ignored: the origin is rebuilt from the bar values and the whole viewport is
// repainted instead of shifting pixels.
void TFlexPanel::scrollContentsBy(int, int)
{
    SetOrigin(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    viewport()->update();
}

void TFlexPanel::SetShowGrid(bool show)
{
    showGrid_ = show;
    viewport()->update();
}

int32_t TFlexPanel::SnapX(int32_t x) const
{
    // Columns use the grid's horizontal offset; rows in SnapY always start at 0.
    return int32_t(SnapValue(x, GridHOffset(), GridWidth()));
}

int32_t TFlexPanel::SnapY(int32_t y) const
{
    return int32_t(SnapValue(y, 0, GridHeight()));
}

QRect TFlexPanel::SnapRect(const QRect& rect) const
{
    // Only the top-left corner snaps; the size is kept, so a moved control keeps its width and
    // height.
    return QRect(QPoint(SnapX(rect.left()), SnapY(rect.top())), rect.size());
}

void TFlexPanel::SetToolMode(TFlexToolMode mode)
{
    toolMode_ = mode;
    viewport()->setCursor(mode == ftmPointEdit ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TFlexPanel::Select(TFlexControl* control)
{
    // Null controls, controls not on the document and controls already selected are ignored, so
    // selected_ holds no duplicates. selectedChanged fires only when something was added.
    if (!control || IndexOf(control) < 0 || IsSelected(control))
        return;
    selected_.push_back(control->ID());
    selectedIds_.insert(control->ID());
    viewport()->update();
    emit selectionChanged();
}

void TFlexPanel::Unselect(TFlexControl* control)
{
    // The signal fires only when the id really was selected; the repaint happens either way.
    if (control && selectedIds_.erase(control->ID()) > 0) {
        std::erase(selected_, control->ID());
        emit selectionChanged();
    }
    viewport()->update();
}

void TFlexPanel::UnselectAll()
{
    const bool had = !selected_.empty();
    selected_.clear();
    selectedIds_.clear();
    viewport()->update();
    if (had)
        emit selectionChanged();
}

bool TFlexPanel::IsSelected(const TFlexControl* control) const
{
    // The IndexOf check keeps an id whose control has left the document from counting as selected.
    return control && selectedIds_.count(control->ID()) > 0 && IndexOf(control) >= 0;
}

std::vector<TFlexControl*> TFlexPanel::Selected() const
{
    // Ids whose control can no longer be found are skipped; the rest keep the order they were
    // selected in.
    std::vector<TFlexControl*> result;
    for (uint32_t id : selected_)
        if (TFlexControl* control = FindControlById(id))
            result.push_back(control);
    return result;
}

TFlexControl* TFlexPanel::ControlAt(QPoint client) const
{
    // Searches from the last control in the list to the first, so the frontmost visible control
    // under the point wins. Whether it can be selected is left to the caller.
    for (int i = Count() - 1; i >= 0; --i) {
        TFlexControl* control = At(i);
        if (control->VisibleProp().Value() && control->IsPointInside(client.x(), client.y()))
            return control;
    }
    return nullptr;
}

// Finds the nearest connection point within LinkPointTolerance document units on both axes,
// skipping `except` and, when `only` is given, every other control. Example: with tolerance 50, a
// point at dx 30, dy 40 (distance 2500) loses to one at dx 10, dy 45 (2125). Offsets of exactly
// the tolerance are out.
TFlexLinkPoint TFlexPanel::LinkPointAt(QPoint client, const TFlexControl* only,
                                       const TFlexControl* except) const
{
    const QPoint doc = ClientToDoc(client);
    const int64_t tolerance = LinkPointTolerance();
    TFlexLinkPoint best;
    int64_t bestDistance = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        const TFlexControl* control = At(i);
        if ((only && control != only) || control == except || !control->VisibleProp().Value())
            continue;
        for (int k = 0; k < control->GetDefaultLinkPointCount(); ++k) {
            const QPoint pos = control->LinkPointPos(k);
            const int64_t dx = int64_t(pos.x()) - doc.x();
            const int64_t dy = int64_t(pos.y()) - doc.y();
            if (std::abs(dx) >= tolerance || std::abs(dy) >= tolerance)
                continue;
            // Squared distances in 64 bits cannot overflow for 32-bit coordinates. The strict <
            // keeps the first point found on a tie, which is the frontmost control's.
            const int64_t distance = dx * dx + dy * dy;
            if (!best.Valid() || distance < bestDistance) {
                best = {control->ID(), k, pos};
                bestDistance = distance;
            }
        }
    }
    return best;
}

void TFlexPanel::SetCurrentLinkPoint(const TFlexLinkPoint& link)
{
    currentLink_ = link;
    viewport()->update();
}

std::unique_ptr<TFlexConnector> TFlexPanel::CreateConnector()
{
    return TFlexControl::Make<TFlexConnector>();
}

// Returns null when the source control is gone or a drag is already running. Snap-to-grid is
// switched off and not restored here.
TFlexConnector* TFlexPanel::BeginWire(const TFlexLinkPoint& from, QPoint client)
{
    TFlexControl* control = FindControlById(from.controlId);
    if (!control || drag_ != Drag::None)
        return nullptr;
    SetSnapToGrid(false);
    UnselectAll();
    TFlexConnector* connector = nullptr;
    {
        // The connector is built with recording off, so its set-up calls make no separate entries.
        // RecordCreate below then records it in its finished form inside the group.
        TFlexHistory::TRecordingOff off(&history_);
        connector = static_cast<TFlexConnector*>(Add(CreateConnector()));
        connector->SetOrthogonal(true);
        connector->SetEnd(1, control, from.pos);
        // End 1 sits on the source point. End 0, the one the user drags, starts one unit below it,
        // so the two ends never coincide.
        connector->SetEnd(0, nullptr, from.pos + QPoint(0, 1));
    }
    history_.BeginGroup(THistoryKind::ControlCreateGroup, connector);
    history_.RecordCreate(*connector);
    Select(connector);
    drag_ = Drag::Point;
    // dragGroup_ stays false, so PanelRelease does not end the group begun above.
    dragGroup_ = false;
    pointConnector_ = connector->ID();
    pointEnd_ = 0;
    pressDoc_ = ClientToDoc(client);
    return connector;
}

void TFlexPanel::SendToBack(TFlexControl* control)
{
    // Going through the history records the z-order change so it can be undone.
    if (control)
        history_.ChangeOrder(*control, 0);
    viewport()->update();
}

void TFlexPanel::DeleteSelection()
{
    std::vector<TFlexControl*> doomed = Selected();
    if (doomed.empty())
        return;
    // The selection is emptied first, so no selected id refers to a control being destroyed.
    UnselectAll();
    // From the front of the z-order to the back: taking a control out then
    // leaves the place of every control still to go unchanged, so each one
    // is found where it is without numbering the list again. Undo puts them
    // back from the back, each at its old place.
    std::vector<std::pair<int, TFlexControl*>> byPlace;
    byPlace.reserve(doomed.size());
    for (TFlexControl* control : doomed)
        byPlace.emplace_back(IndexOf(control), control);
    std::sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < byPlace.size(); ++i)
        doomed[i] = byPlace[i].second;
    // One group makes the whole deletion a single undo entry, including connector ends that
    // DestroyControl frees.
    history_.BeginGroup(THistoryKind::PanelDestroyControlsGroup);
    for (TFlexControl* control : doomed)
        history_.DestroyControl(control);
    history_.EndGroup();
    viewport()->update();
}

void TFlexPanel::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        CanvasMouseDown(event->button(), event->modifiers(), event->position().toPoint());
        // The panel's own press handling runs only if the canvas handler did not already start a
        // drag, for example a wire through BeginWire.
        if (drag_ == Drag::None)
            PanelPress(event);
    });
}

void TFlexPanel::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] {
        // The panel updates its drag before the canvas sees the move.
        PanelMove(event);
        CanvasMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    });
}

void TFlexPanel::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded([&] {
        // The panel finishes its drag and closes its history group before the canvas handler sees
        // the release.
        PanelRelease(event);
        CanvasMouseUp(event->button(), event->modifiers(), event->position().toPoint());
    });
}

void TFlexPanel::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    // If the canvas handler throws, `handled` stays false and the wheel falls back to normal
    // scrolling.
    Guarded([&] { handled = CanvasMouseWheel(event->angleDelta().y()); });
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::wheelEvent(event);
}

// Tests happen in order: an end of the single selected connector first, so it can be grabbed even
// when another control lies over it, then the control under the point. Shift adds to the selection
// instead of replacing it. A press on a control that is already selected keeps the whole
// selection, so all of it moves.
void TFlexPanel::PanelPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint client = event->position().toPoint();
    pressDoc_ = ClientToDoc(client);
    const std::vector<TFlexControl*> selected = Selected();

    // An end of the one selected connector: edit it.
    const int end = SelectedWireEndAt(client);
    if (end >= 0) {
        history_.BeginGroup(THistoryKind::PanelPointsGroup);
        drag_ = Drag::Point;
        dragGroup_ = true;
        // SelectedWireEndAt returns 0 or 1 only when exactly one connector is selected, so front()
        // is that connector.
        pointConnector_ = selected.front()->ID();
        pointEnd_ = end;
        return;
    }

    TFlexControl* control = ControlAt(client);
    if (!control || !control->SelectableProp().Value()) {
        if (!(event->modifiers() & Qt::ShiftModifier))
            UnselectAll();
        return;
    }
    if (!IsSelected(control)) {
        if (!(event->modifiers() & Qt::ShiftModifier))
            UnselectAll();
        Select(control);
    }
    // A connector can be selected but is not moved or resized by dragging it.
    if (dynamic_cast<TFlexConnector*>(control))
        return;
    const QRect box = DocToClient(control->DocRect());
    // The corner is topLeft + size rather than bottomRight(), which in QRect lies one pixel short
    // of that point.
    const QPoint corner = box.topLeft() + QPoint(box.width(), box.height());
    const bool onCorner = Selected().size() == 1 && std::abs(corner.x() - client.x()) <= HandleReach &&
                          std::abs(corner.y() - client.y()) <= HandleReach;
    drag_ = onCorner ? Drag::Resize : Drag::Move;
    dragStart_.clear();
    // The start rectangles of every selected non-connector are saved. The first one anchors
    // snapping in MovedPlaces, and in a resize it is the only one.
    for (TFlexControl* item : Selected())
        if (!dynamic_cast<TFlexConnector*>(item))
            dragStart_.emplace_back(item->ID(), item->DocRect());
    history_.BeginGroup(THistoryKind::PanelSizeMoveGroup);
    dragGroup_ = true;
}

// Returns -1 unless exactly one control is selected and it is a connector. End 0 is tested first,
// so it wins when both ends lie within the 9-pixel square.
int TFlexPanel::SelectedWireEndAt(QPoint client) const
{
    const std::vector<TFlexControl*> selected = Selected();
    auto* connector = selected.size() == 1 ? dynamic_cast<TFlexConnector*>(selected.front()) : nullptr;
    if (!connector)
        return -1;
    for (int end = 0; end < 2; ++end) {
        const QPoint at = DocToClient(connector->LinkProp(end).LinkPoint());
        if (std::abs(at.x() - client.x()) <= HandleReach && std::abs(at.y() - client.y()) <= HandleReach)
            return end;
    }
    return -1;
}

void TFlexPanel::PanelMove(QMouseEvent* event)
{
    if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint client = event->position().toPoint();
    const QPoint doc = ClientToDoc(client);
    // A dragged end jumps to the nearest connection point of any other control, which is also
    // highlighted, and otherwise follows the mouse.
    if (drag_ == Drag::Point) {
        auto* connector = dynamic_cast<TFlexConnector*>(FindControlById(pointConnector_));
        if (!connector)
            return;
        const TFlexLinkPoint link = LinkPointAt(client, nullptr, connector);
        SetCurrentLinkPoint(link);
        connector->MoveEnd(pointEnd_, link.Valid() ? link.pos : doc);
    } else if (drag_ == Drag::Move && !dragStart_.empty()) {
        // Over a place that is not free the controls wait where they were.
        if (const auto places = MovedPlaces(doc); PlacesFree(places))
            PlaceControls(places);
    } else if (drag_ == Drag::Resize && !dragStart_.empty()) {
        const auto& [id, rect] = dragStart_.front();
        if (TFlexControl* control = FindControlById(id)) {
            // The new far edges are the start edges plus the mouse offset since the press.
            // Example: left 2000, width 3000, mouse moved +600 gives right 5600 and width 3600.
            // Moved -2500 gives width 500, which is raised to the 1000 minimum.
            int32_t right = rect.left() + rect.width() + (doc.x() - pressDoc_.x());
            int32_t bottom = rect.top() + rect.height() + (doc.y() - pressDoc_.y());
            if (snapToGrid_) {
                right = SnapX(right);
                bottom = SnapY(bottom);
            }
            const QRect resized(rect.left(), rect.top(), std::max(1000, right - rect.left()),
                                std::max(1000, bottom - rect.top()));
            // An overlapping size is not applied, so the control keeps the last free size it
            // reached.
            if (PlacesFree({{id, resized}})) {
                control->SetWidth(resized.width());
                control->SetHeight(resized.height());
            }
        }
    }
    viewport()->update();
}

void TFlexPanel::PanelRelease(QMouseEvent* event)
{
    if (drag_ == Drag::None || event->button() != Qt::LeftButton)
        return;
    // On release the end attaches to the connection point under the mouse, if there is one.
    // Otherwise it stays free at its current position.
    if (drag_ == Drag::Point) {
        if (auto* connector = dynamic_cast<TFlexConnector*>(FindControlById(pointConnector_))) {
            const TFlexLinkPoint link = LinkPointAt(event->position().toPoint(), nullptr, connector);
            if (link.Valid())
                connector->SetEnd(pointEnd_, FindControlById(link.controlId), link.pos);
            else
                connector->SetEnd(pointEnd_, nullptr, connector->LinkProp(pointEnd_).LinkPoint());
        }
        SetCurrentLinkPoint({});
    } else if (drag_ == Drag::Move && !dragStart_.empty()) {
        // Released over a place that is not free: the move is refused and
        // the controls go back, which leaves no history entry.
        const auto places = MovedPlaces(ClientToDoc(event->position().toPoint()));
        // The final place is computed again from the release point, not taken from the last move
        // event.
        PlaceControls(PlacesFree(places) ? places : dragStart_);
    }
    drag_ = Drag::None;
    dragStart_.clear();
    // Only a group opened by PanelPress is ended here.
    if (dragGroup_) {
        dragGroup_ = false;
        history_.EndGroup();
    }
    viewport()->update();
}

// dragStart_ must not be empty. One offset, taken from the first control's snapped corner, moves
// every control, so the group keeps its layout. Example: first at x 1000, mouse +730, grid 500:
// target 1730 snaps to 1500, and every control moves by 500.
std::vector<std::pair<uint32_t, QRect>> TFlexPanel::MovedPlaces(QPoint doc) const
{
    const QRect& first = dragStart_.front().second;
    QPoint target = first.topLeft() + (doc - pressDoc_);
    if (snapToGrid_)
        target = SnapRect(QRect(target, first.size())).topLeft();
    const QPoint delta = target - first.topLeft();
    std::vector<std::pair<uint32_t, QRect>> places = dragStart_;
    for (auto& [id, rect] : places)
        rect.translate(delta);
    return places;
}

void TFlexPanel::PlaceControls(const std::vector<std::pair<uint32_t, QRect>>& places)
{
    // Only left and top are set; ids of controls that are gone are skipped. Each set is a property
    // change that joins the open history group.
    for (const auto& [id, rect] : places) {
        if (TFlexControl* control = FindControlById(id)) {
            control->SetLeft(rect.left());
            control->SetTop(rect.top());
        }
    }
}

bool TFlexPanel::viewportEvent(QEvent* event)
{
    // Tooltip events are always consumed here. Without a hint to show, any tooltip still visible
    // is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TFlexControl* control = ControlAt(help->pos());
        if (control && control->ShowHintProp().Value() && !control->HintProp().Value().isEmpty())
            QToolTip::showText(help->globalPos(), control->HintProp().Value(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TFlexPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The grey fill is the area outside the document page; PaintTo then draws the page over it.
    painter.fillRect(viewport()->rect(), QColor(0xA0, 0xA0, 0xA0));
    PaintTo(painter, Origin(), event->rect());
}

void TFlexPanel::PaintGrid(QPainter& painter, QPoint origin, const QRect& clip)
{
    painter.setPen(QPen(ToQColor(gridColor_), 0));
    const int width = ScaleValue(DocWidth());
    const int height = ScaleValue(DocHeight());
    // Only the lines from the last one at or before the painted area to its
    // far edge.
    const QRect area = PaintArea(clip);
    // This gives the first grid line at or before `low`. Example: offset 200, step 500, area left
    // 1300 gives 200 + (1100/500)*500 = 1200.
    const auto from = [](int64_t start, int64_t low, int64_t step) {
        return low <= start ? start : start + (low - start) / step * step;
    };
    if (GridWidth() > 0) {
        // Lines stop at the smaller of the document edge and the far edge of the painted area.
        // Each line spans the whole document.
        const int64_t last = std::min<int64_t>(DocWidth(), int64_t(area.left()) + area.width());
        for (int64_t x = from(GridHOffset(), area.left(), GridWidth()); x <= last; x += GridWidth()) {
            const int cx = origin.x() + ScaleValue(x);
            painter.drawLine(cx, origin.y(), cx, origin.y() + height);
        }
    }
    if (GridHeight() > 0) {
        const int64_t last = std::min<int64_t>(DocHeight(), int64_t(area.top()) + area.height());
        for (int64_t y = from(0, area.top(), GridHeight()); y <= last; y += GridHeight()) {
            const int cy = origin.y() + ScaleValue(y);
            painter.drawLine(origin.x(), cy, origin.x() + width, cy);
        }
    }
}

void TFlexPanel::PaintSelection(DrawSurface& surface)
{
    surface.pen = {0x000000, 1, Qt::SolidLine};
    surface.brush = {0xFFFFFF, BrushStyle::Solid};
    // Handles are 7-pixel white squares with a black outline. Connectors get one at every route
    // point, other controls one at each corner.
    const auto handle = [&](QPoint at) { surface.Rectangle(at.x() - 3, at.y() - 3, at.x() + 4, at.y() + 4); };
    for (TFlexControl* control : Selected()) {
        if (auto* connector = dynamic_cast<TFlexConnector*>(control)) {
            for (const TConnectorPoint& p : connector->Points())
                handle(DocToClient(p.pos));
            continue;
        }
        const QRect box = DocToClient(control->DocRect());
        handle(box.topLeft());
        handle(box.topLeft() + QPoint(box.width(), 0));
        handle(box.topLeft() + QPoint(0, box.height()));
        handle(box.topLeft() + QPoint(box.width(), box.height()));
    }
    // The highlighted connection point is drawn only while its control still exists.
    if (currentLink_.Valid() && FindControlById(currentLink_.controlId)) {
        const QPoint at = DocToClient(currentLink_.pos);
        surface.pen = {0x00A000, 2, Qt::SolidLine};
        surface.brush = {0x00A000, BrushStyle::Clear};
        surface.Rectangle(at.x() - 5, at.y() - 5, at.x() + 6, at.y() + 6);
    }
}

void TFlexPanel::PaintTo(QPainter& painter, QPoint origin, const QRect& clip, bool forPrint)
{
    // The origin is swapped so every document-to-client conversion during this paint uses
    // `origin`, then restored so the on-screen view is unchanged. Printing leaves out the grid and
    // the selection.
    const QPoint saved = Origin();
    SetOrigin(origin);
    painter.fillRect(QRect(origin, QSize(ScaleValue(DocWidth()), ScaleValue(DocHeight()))), Qt::white);
    if (showGrid_ && !forPrint)
        PaintGrid(painter, origin, clip);
    QPainterSurface surface(painter);
    surface.clip = clip;
    Paint(surface);
    if (!forPrint)
        PaintSelection(surface);
    SetOrigin(saved);
}

void TFlexPanel::PrintTo(QPainter& painter, const QRect& page)
{
    // Each side is at least 1, so the factor never divides by zero. The smaller ratio fits the
    // whole document on the page without distortion. Example: 2000x1000 on a 1000x1000 page gives
    // 0.5.
    const QSize size(std::max(1, ScaleValue(DocWidth())), std::max(1, ScaleValue(DocHeight())));
    const double factor =
        std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(factor, factor);
    PaintTo(painter, QPoint(0, 0), QRect(QPoint(0, 0), size), true);
    painter.restore();
}

QImage TFlexPanel::RenderDocument()
{
    // The image is one pixel wider and taller than the scaled document, so anything drawn on its
    // right or bottom edge still falls inside.
    QImage image(std::max(1, ScaleValue(DocWidth()) + 1), std::max(1, ScaleValue(DocHeight()) + 1),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintTo(painter, QPoint(0, 0), image.rect());
    return image;
}
