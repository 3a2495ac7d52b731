/*
 * The ladder canvas: two rails at the page edges with one link point per row, a grid whose rows
 * and columns grow to cover the controls, a device model whose marker values change through
 * undoable records, and mouse and drop handling that highlights elements, draws wires and places
 * palette elements in free cells. Rails are held by control id and looked up on each use. Changing
 * the row or column count resizes the document and moves each wire end on a rail back onto the
 * link point of the same row. On removal an element hands back a closure that puts its model
 * entries back; RestoreControl runs it on undo or redo, then reloads the element's saved scheme
 * form.
 */
#include "u_FlexDiagram.h"

#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_XmlUtil.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <string>

// ---- rails

const TFlexDiagram* TFlexBorder::Diagram() const
{
    // Null when the rail's owner is not a diagram; the callers then use defaults (no link points,
    // a cell of 100000).
    return dynamic_cast<const TFlexDiagram*>(Owner());
}

// The rail starts at the top-left corner, black, one rail width wide and not selectable; SetSide
// moves the right rail to the far edge afterwards.
void TFlexBorder::ControlCreate()
{
    TFlexSchemeControl::ControlCreate();
    Brush().SetValue({clBlack, BrushStyle::Solid});
    NameProp().SetValue(QStringLiteral("Flex border"));
    SetTop(0);
    SetWidth(RailWidth);
    SetLeft(0);
    SelectableProp().SetValue(false);
    VisibleProp().SetValue(true);
}

void TFlexBorder::PropChanged(TFlexProp& prop)
{
    // A rail sits on the page edge, where the placement rule of scheme
    // controls would push it inwards.
    TFlexControl::PropChanged(prop);
}

// The right rail goes to DocWidth minus its width, and only when it has an owner; SetColumnCount
// calls this again after every width change.
void TFlexBorder::SetSide(int side)
{
    side_ = side;
    if (side == IFlexRail::Right) {
        if (Owner())
            SetLeft(Owner()->DocWidth() - Width());
    } else {
        SetLeft(0);
    }
}

// One link point per row of the diagram; none without a diagram.
int TFlexBorder::GetDefaultLinkPointCount() const
{
    const TFlexDiagram* diagram = Diagram();
    return diagram ? diagram->RowCount() : 0;
}

QPoint TFlexBorder::GetDefaultLinkPoint(int index) const
{
    const TFlexDiagram* diagram = Diagram();
    const int64_t cell = diagram ? diagram->CellSize() : 100000;
    const int rows = diagram ? diagram->RowCount() : 0;
    // 64-bit, so cell times 100 times index cannot overflow. Example: cell 100000, index 2 gives
    // 100000 * 255 / 100 = 255000, 55% of the way down row 2; an index outside the rows gives half
    // a cell.
    const int64_t y = index >= 0 && index < rows ? cell * (100 * int64_t(index) + 55) / 100 : cell / 2;
    // The point lies on the edge facing the grid: x = Width for the left rail, 0 for the right
    // one.
    return QPoint(side_ == IFlexRail::Left ? Width() : 0, int(y));
}

void TFlexBorder::Paint(DrawSurface& canvas, const QRect& paintRect)
{
    SetupBrushAndPen(canvas);
    canvas.FillRect(paintRect);
    int first = 0;
    int last = GetDefaultLinkPointCount() - 1;
    const TFlexDiagram* diagram = Diagram();
    // With no clip, or no diagram or cell size, every row's marker is drawn.
    if (canvas.clip && diagram && diagram->CellSize() > 0) {
        // A rail has a link point on every row: only the rows the clip
        // reaches are drawn (one more on each side).
        const QRect area = diagram->PaintArea(*canvas.clip);
        const int64_t cell = diagram->CellSize();
        const auto row = [&](int64_t y) {
            // Clamping to -1..last+1 keeps a clip far off the page from producing an index outside
            // int. Example: Top 0, cell 100000, area top 350000 gives row 3, so drawing starts at
            // row 2.
            return int(std::clamp<int64_t>((y - Top()) / cell, -1, last + 1));
        };
        first = std::max(first, row(area.top()) - 1);
        last = std::min(last, row(int64_t(area.top()) + area.height()) + 1);
    }
    for (int i = first; i <= last; ++i)
        DrawLinkMarker(canvas, GetDefaultLinkPoint(i), MarkerCircle);
}

// ---- helpers

int LinkPointIndexAt(const TFlexControl& control, QPoint point)
{
    // A linear search by exact position; -1 when no link point lies exactly on the point.
    for (int i = 0; i < control.GetDefaultLinkPointCount(); ++i)
        if (control.LinkPointPos(i) == point)
            return i;
    return -1;
}

int ClampZoomPercent(int percent)
{
    return std::clamp(percent, MinZoomPercent, MaxZoomPercent);
}

// Returns the scale the panel reports after setting, not the requested percent.
int SetClampedScale(TFlexPanel& panel, int percent)
{
    panel.SetScale(ClampZoomPercent(percent));
    return panel.Scale();
}

// ---- the canvas

TFlexDiagram::TFlexDiagram(QWidget* owner) : TFlexPanel(owner)
{
    // Nothing done while building the canvas is recorded; the history is switched on only at the
    // end, so the rails and defaults cannot be undone.
    TFlexHistory::TRecordingOff off(&History());
    // Columns start this far right of the document's left edge; CellAt and SetColumnCount measure
    // columns from GridHOffset.
    SetGridHOffset(5000);
    SetGridSize(cellSize_, cellSize_);
    SetGridColor(0xCFCFCF);
    SetSnapToGrid(true);
    savedMode_ = ToolMode();
    SetShowGrid(true);
    // Rails are kept by id, not by pointer; LeftRail and RightRail find them again on each call.
    leftRail_ = Add(TFlexControl::Make<TFlexBorder>())->ID();
    rightRail_ = Add(TFlexControl::Make<TFlexBorder>())->ID();
    fileName_.clear();
    period_ = DefaultPeriod;
    build_ = 26;
    supportedBuild_ = 10;
    // The counts are set after the rails exist, so that resizing the document can re-place the
    // right rail and re-anchor rail wires.
    SetRowCount(10);
    SetColumnCount(7);
    RightRail()->SetSide(IFlexRail::Right);
    viewport()->setAcceptDrops(true);
    History().SetEnabled(true);
}

TFlexDiagram::~TFlexDiagram()
{
    // The controls go first: an element cleaning up after itself finds no
    // canvas any more and never reaches the model.
    {
        TFlexHistory::TRecordingOff off(&History());
        Clear();
    }
    model_.reset();
}

TFlexBorder* TFlexDiagram::LeftRail() const
{
    return dynamic_cast<TFlexBorder*>(FindControlById(leftRail_));
}

TFlexBorder* TFlexDiagram::RightRail() const
{
    return dynamic_cast<TFlexBorder*>(FindControlById(rightRail_));
}

// An invalid device drops id, model and restore closures. The same device with a model already
// present keeps that model and its marker values; another device gets a fresh model, and the
// closures, which were kept for the old model, are dropped.
void TFlexDiagram::SetDevice(const IDevice& device)
{
    const int id = device ? device.Get_Id() : -1;
    if (!device) {
        deviceId_ = -1;
        model_.reset();
        removedBookkeeping_.clear();
        return;
    }
    if (model_ && id == deviceId_)
        return;
    deviceId_ = id;
    model_ = std::make_unique<TDeviceModel>(device);
    removedBookkeeping_.clear();
}

// Looks the device up by id in the device source on each call; an empty IDevice when there is no
// id or no source.
IDevice TFlexDiagram::GetDeviceNode() const
{
    if (deviceId_ < 0 || !deviceSource_)
        return IDevice();
    return deviceSource_().FindById(deviceId_);
}

// An empty value removes the marker; a value equal to the current one changes nothing and records
// nothing. Example: marker absent, value true: it is set, and undo removes it again.
void TFlexDiagram::SetMarkerValue(const TFlexControl& about, int32_t number, std::optional<bool> value)
{
    if (!model_)
        return;
    const TDeviceModel::BoolPool& pool = model_->GetBoolPool();
    const auto found = pool.find(number);
    const std::optional<bool> before =
        found == pool.end() ? std::nullopt : std::optional<bool>(found->second);
    if (before == value)
        return;
    // The model is looked up when undo or redo runs: a device change in
    // between gives the diagram another model.
    const auto apply = [this, number](std::optional<bool> v) {
        if (!model_)
            return;
        if (v)
            model_->SetBool(number, *v);
        else
            model_->RemoveBool(number);
    };
    apply(value);
    History().RecordChange(
        about, [apply, before] { apply(before); }, [apply, value] { apply(value); });
}

// Carries the variables through a temporary "model" XML node into a new model built for the device
// the id finds now, so the values outlive a change of that device's entry.
void TFlexDiagram::RebindDevice()
{
    if (!model_)
        return;
    pugi::xml_document values;
    pugi::xml_node node = values.append_child("model");
    model_->SaveVariables(node);
    auto rebound = std::make_unique<TDeviceModel>(GetDeviceNode());
    rebound->LoadVariables(node);
    model_ = std::move(rebound);
}

// Sizes of 0 or below are ignored. The document size is not touched here; it follows only from the
// next SetRowCount or SetColumnCount.
void TFlexDiagram::SetCellSize(int32_t size)
{
    if (size <= 0)
        return;
    cellSize_ = size;
    SetGridSize(size, size);
}

void TFlexDiagram::SetRowCount(int rows)
{
    TFlexHistory::TRecordingOff off(&History());
    // The count grows to cover the lowest non-rail control. Example: cell 100000, 10 rows asked, a
    // control reaching 1050000: n = (1050000 + 99999) / 100000 = 11.
    int64_t n = std::max(rows, 1);
    int64_t bottom = n * cellSize_;
    for (TFlexControl* control : Controls()) {
        if (control->ID() == leftRail_ || control->ID() == rightRail_)
            continue;
        const int64_t reach = int64_t(control->Top()) + control->Height();
        if (reach > bottom) {
            n = (reach + cellSize_ - 1) / cellSize_;
            bottom = n * cellSize_;
        }
    }
    rowCount_ = int(n);
    SetDocumentHeight(int32_t(n * cellSize_));
    PropChanged(QStringLiteral("RowCount"));
}

void TFlexDiagram::SetColumnCount(int columns)
{
    TFlexHistory::TRecordingOff off(&History());
    // Column reach is measured from the grid offset, and only scheme controls count. Example:
    // offset 5000, cell 100000, a control at left 705000 with width 100000 reaches 800000, so 7
    // columns asked become 8.
    const int64_t offset = GridHOffset();
    int64_t n = std::max(columns, 1);
    for (TFlexControl* control : Controls()) {
        if (control->ID() == leftRail_ || control->ID() == rightRail_ ||
            !dynamic_cast<TFlexSchemeControl*>(control))
            continue;
        const int64_t reach = int64_t(control->Left()) + control->Width() - offset;
        if (reach > n * cellSize_)
            n = (reach + cellSize_ - 1) / cellSize_;
    }
    columnCount_ = int(n);
    // The width holds the columns plus one rail width on each side.
    SetDocumentWidth(int32_t(n * cellSize_ + 2 * TFlexBorder::RailWidth));
    if (TFlexBorder* right = RightRail())
        right->SetSide(IFlexRail::Right);
    PropChanged(QStringLiteral("ColumnCount"));
}

void TFlexDiagram::SetDocumentHeight(int32_t height)
{
    SetDocHeight(height);
    ReanchorRailConnectors();
}

void TFlexDiagram::SetDocumentWidth(int32_t width)
{
    SetDocWidth(width);
    ReanchorRailConnectors();
}

// Before the rails take the new document height, each wire end sitting on a rail link point is
// noted with that point's index, matched by position; afterwards each end is moved to where the
// same index lies now, so a wire stays on its row.
void TFlexDiagram::ReanchorRailConnectors()
{
    TFlexBorder* rails[2] = {LeftRail(), RightRail()};
    TLinkPointPropsMap ends[2];
    for (int side = 0; side < 2; ++side) {
        if (!rails[side])
            continue;
        const std::vector<TFlexConnector*> connectors = ConnectorsOn(*rails[side]);
        const TLinkPointIndex points(*rails[side], 2 * connectors.size());
        for (TFlexConnector* connector : connectors) {
            for (int end = 0; end < 2; ++end) {
                const TLinkPointProp& link = connector->LinkProp(end);
                if (link.ControlId() != rails[side]->ID())
                    continue;
                const int index = points.Find(link.LinkPoint());
                if (index >= 0)
                    ends[side].emplace(index, std::make_pair(connector, end));
            }
        }
    }
    for (int side : {1, 0})
        if (rails[side])
            rails[side]->SetHeight(DocHeight());
    // Only ends whose position differs are moved.
    for (int side = 0; side < 2; ++side)
        for (const auto& [index, end] : ends[side])
            if (end.first->LinkProp(end.second).LinkPoint() != rails[side]->LinkPointPos(index))
                end.first->MoveEnd(end.second, rails[side]->LinkPointPos(index));
}

// The signal fires only on a real change; SetFileName makes the caption equal to the file name.
void TFlexDiagram::SetCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    PropChanged(QStringLiteral("Caption"));
}

void TFlexDiagram::SetFileName(const QString& name)
{
    fileName_ = name;
    SetCaption(name);
    PropChanged(QStringLiteral("FileName"));
}

void TFlexDiagram::SetPeriod(const QString& period)
{
    period_ = period;
    PropChanged(QStringLiteral("Period"));
}

// Forwards the property name to the callback, if one is set.
void TFlexDiagram::PropChanged(const QString& name)
{
    if (OnDiagramPropChanged)
        OnDiagramPropChanged(name);
}

// The highlight is kept by id, 0 for none; an id whose control is gone gives null.
TLDElement* TFlexDiagram::HighlightElement() const
{
    return highlightId_ ? dynamic_cast<TLDElement*>(FindControlById(highlightId_)) : nullptr;
}

// Colour changes are not recorded, so highlighting never becomes an undo step. The signal fires
// when something was or now is highlighted.
void TFlexDiagram::SetHighlight(TLDElement* element)
{
    TFlexHistory::TRecordingOff off(&History());
    if (TLDElement* old = HighlightElement())
        old->SetColor(clBlack);
    const bool had = highlightId_ != 0;
    highlightId_ = 0;
    if (element) {
        element->SetColor(HighlightColour);
        highlightId_ = element->ID();
    }
    if (had || element)
        emit highlightChanged(element != nullptr);
}

// Resets every element to black, not only the highlighted one.
void TFlexDiagram::ClearHighlight()
{
    TFlexHistory::TRecordingOff off(&History());
    const bool had = highlightId_ != 0;
    highlightId_ = 0;
    for (TFlexControl* control : Controls())
        if (auto* element = dynamic_cast<TLDElement*>(control))
            element->SetColor(clBlack);
    if (had)
        emit highlightChanged(false);
    viewport()->update();
}

void TFlexDiagram::UpdateLanguage()
{
    TFlexHistory::TRecordingOff off(&History());
    for (TFlexControl* control : Controls()) {
        if (auto* element = dynamic_cast<TLDElement*>(control)) {
            element->UpdateCaption();
            element->UpdateHint();
            element->ShowHintProp().SetValue(true);
        }
    }
    viewport()->update();
}

std::unique_ptr<TFlexConnector> TFlexDiagram::CreateConnector()
{
    auto connector = TFlexControl::Make<TLDConnector>();
    // Round caps, as a wire read from a file has.
    connector->BeginCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    connector->EndCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    return connector;
}

// Any button highlights the element under the cursor, or clears the highlight on empty space. A
// wire starts only from a left press on a link point of a scheme control that is not an end of the
// selected wire; connecting_ tells CanvasMouseUp to close the history group.
void TFlexDiagram::CanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    TFlexControl* control = ControlAt(pos);
    SetHighlight(dynamic_cast<TLDElement*>(control));
    viewport()->update();

    if (button != Qt::LeftButton)
        return;
    if (ToolMode() == ftmResizing)
        SetToolMode(ftmSelect);
    const TFlexLinkPoint link = LinkPointAt(pos);
    if (!control && !link.Valid())
        return;
    SetSnapToGrid(true);
    if (!link.Valid() || !dynamic_cast<TFlexSchemeControl*>(FindControlById(link.controlId)))
        return;
    // A press on the end of the selected wire edits that end instead.
    if (SelectedWireEndAt(pos) >= 0)
        return;
    if (BeginWire(link, pos))
        connecting_ = true;
}

// Hover only: over a link point the point-edit mode is set and that point is tracked; elsewhere
// the point is dropped and select mode returns over a scheme control. savedMode_ avoids setting
// the same mode on every move.
void TFlexDiagram::CanvasMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint pos)
{
    if (buttons & Qt::LeftButton)
        return;
    const TFlexLinkPoint link = LinkPointAt(pos);
    if (link.Valid()) {
        if (savedMode_ != ftmPointEdit) {
            savedMode_ = ftmPointEdit;
            SetToolMode(ftmPointEdit);
        }
        if (link.controlId != CurrentLinkPoint().controlId || link.index != CurrentLinkPoint().index)
            SetCurrentLinkPoint(link);
        return;
    }
    if (CurrentLinkPoint().Valid())
        SetCurrentLinkPoint({});
    if (savedMode_ != ftmSelect && dynamic_cast<TFlexSchemeControl*>(ControlAt(pos))) {
        savedMode_ = ftmSelect;
        SetToolMode(ftmSelect);
    }
}

// Acts only when exactly one wire is selected. A refused wire is shown in the refused colour,
// repainted at once and held for refusedDelayMs_; a refused or unlinked wire gets its default
// colour back unrecorded and is destroyed through the history.
void TFlexDiagram::CanvasMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    const std::vector<TFlexControl*> selected = Selected();
    auto* connector = selected.size() == 1 ? dynamic_cast<TLDConnector*>(selected.front()) : nullptr;
    if (!connector)
        return;
    SendToBack(connector);
    const bool allowed = IsConnectionAllowed(*connector);
    if (!allowed) {
        {
            TFlexHistory::TRecordingOff off(&History());
            SetConnectorColor(*connector, RefusedColour);
        }
        viewport()->repaint();
        if (refusedDelayMs_ > 0)
            QThread::msleep(ulong(refusedDelayMs_));
    }
    if (!allowed || !IsConnectorLinked(*connector)) {
        {
            // The record of a wire that existed before keeps its own colour.
            TFlexHistory::TRecordingOff off(&History());
            SetConnectorColor(*connector, TLDConnector::DefaultColor);
        }
        UnselectAll();
        History().DestroyControl(connector);
    }
    if (connecting_) {
        connecting_ = false;
        History().EndGroup();
    }
    ClearHighlight();
    viewport()->update();
}

bool TFlexDiagram::CanvasMouseWheel(int delta)
{
    // Scrolls by a fifth of the wheel delta: a delta of 120 moves up 24.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta / 5);
    return true;
}

// Only a drag carrying an element prototype is taken.
bool TFlexDiagram::IsElementDrag(const QMimeData* data)
{
    const auto* drag = qobject_cast<const TLDElementDragObject*>(data);
    return drag && drag->Prototype();
}

void TFlexDiagram::dragEnterEvent(QDragEnterEvent* event)
{
    if (IsElementDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFlexDiagram::dragMoveEvent(QDragMoveEvent* event)
{
    if (IsElementDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFlexDiagram::dropEvent(QDropEvent* event)
{
    const auto* drag = qobject_cast<const TLDElementDragObject*>(event->mimeData());
    if (!drag || !drag->Prototype()) {
        event->ignore();
        return;
    }
    // Errors from placing are reported to the user instead of leaving the Qt event handler.
    try {
        if (DropElement(*drag->Prototype(), event->position().toPoint()))
            event->acceptProposedAction();
        else
            event->ignore();
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    }
}

QPoint TFlexDiagram::CellAt(QPoint doc) const
{
    // Floor division, so that a point left of or above the first cell
    // (over the rail) still finds it.
    const auto cellOf = [](int64_t value, int64_t offset, int64_t step, int count) {
        // Example: offset 5000, cell 100000, x 3000: FloorDiv(-2000, 100000) = -1, clamped to 0,
        // giving 5000; a point past the last column clamps to the last one.
        const int64_t index = FloorDiv(value - offset, step);
        return offset + std::clamp<int64_t>(index, 0, std::max(count, 1) - 1) * step;
    };
    // At least 1, so a zero cell size never divides by zero.
    const int64_t cell = std::max(cellSize_, 1);
    return {int(cellOf(doc.x(), GridHOffset(), cell, ColumnCount())),
            int(cellOf(doc.y(), 0, cell, RowCount()))};
}

// Returns the placed control, or null when refused. The device and free-place checks apply to
// elements only; the control lands at the cell's top-left, and creation is one history group, so
// one undo removes it.
TFlexControl* TFlexDiagram::DropElement(const TFlexSchemeControl& prototype, QPoint client)
{
    // The palette offers only what the device supports; a drag from
    // elsewhere is held to the same rule.
    if (const auto* element = dynamic_cast<const TLDElement*>(&prototype);
        element && !element->IsSupportedBy(GetDeviceNode()))
        return nullptr;
    const QPoint cell = CellAt(ClientToDoc(client));
    // Also a drop beyond the grid, which finds the nearest cell.
    if (dynamic_cast<const TLDElement*>(&prototype) &&
        !IsPlaceFree(QRect(cell, QSize(prototype.Width(), prototype.Height()))))
        return nullptr;
    std::unique_ptr<TFlexSchemeControl> clone = prototype.Clone();
    if (!clone)
        return nullptr;
    History().BeginGroup(THistoryKind::ControlCreateGroup);
    TFlexControl* placed = Add(std::move(clone));
    History().RecordCreate(*placed);
    if (auto* element = dynamic_cast<TLDElement*>(placed); element && element->NeedsUniqueName())
        element->MakeUniqueName(1);
    placed->SetTop(cell.y());
    placed->SetLeft(cell.x());
    placed->VisibleProp().SetValue(true);
    placed->SelectableProp().SetValue(true);
    History().EndGroup();
    viewport()->update();
    return placed;
}

// Only elements block a place. QRect edges are inclusive, so cells that only touch do not clash:
// an element at 5000 of width 100000 ends at 104999, and the next cell starts at 105000.
bool TFlexDiagram::IsPlaceFree(const QRect& rect, const std::unordered_set<uint32_t>& ignoring) const
{
    for (TFlexControl* control : Controls())
        if (dynamic_cast<const TLDElement*>(control) && control->DocRect().intersects(rect) &&
            !ignoring.contains(control->ID()))
            return false;
    return true;
}

// The moving controls ignore one another, since they all leave their old places; only entries that
// are elements are checked.
bool TFlexDiagram::PlacesFree(const std::vector<std::pair<uint32_t, QRect>>& places) const
{
    std::unordered_set<uint32_t> moving;
    for (const auto& [id, rect] : places)
        moving.insert(id);
    for (const auto& [id, rect] : places)
        if (dynamic_cast<const TLDElement*>(FindControlById(id)) && !IsPlaceFree(rect, moving))
            return false;
    return true;
}

// Wires first, then the library, then the class-name fallback.
std::unique_ptr<TFlexControl> TFlexDiagram::CreateControl(const QString& className)
{
    if (className == u"TLDConnector")
        return TFlexControl::Make<TLDConnector>();
    if (library_)
        if (std::unique_ptr<TFlexSchemeControl> element = library_->CreateElement(className))
            return element;
    return CreateElementByClassName(className);
}

// An element also keeps its scheme XML as text in state.form, which RestoreControl loads back.
TFlexControlState TFlexDiagram::CaptureControl(const TFlexControl& control) const
{
    TFlexControlState state = control.SaveState();
    if (auto* element = dynamic_cast<const TLDElement*>(&control)) {
        pugi::xml_document form;
        pugi::xml_node node = form.append_child("element");
        const_cast<TLDElement*>(element)->SaveToScheme(node);
        state.form = QString::fromStdString(XmlToRawString(form));
    }
    return state;
}

// The element returns a closure that puts back what its removal took from the model; it is kept
// under the control's id.
void TFlexDiagram::ControlRemoving(TFlexControl& control)
{
    auto* element = dynamic_cast<TLDElement*>(&control);
    if (!element)
        return;
    std::function<void(TDeviceModel&)> restore = element->BeforeRemoval(*this, model_.get());
    if (restore)
        removedBookkeeping_[control.ID()] = std::move(restore);
}

// The closure runs only when there is a model, and is dropped either way. The scheme form is
// loaded before LoadState, so the saved generic state wins; a form that fails to parse is skipped.
void TFlexDiagram::RestoreControl(TFlexControl& control, const TFlexControlState& state)
{
    // An element deleted earlier comes back (undo of its deletion, redo of
    // its creation): what its deletion took out of the model goes back.
    if (auto it = removedBookkeeping_.find(state.id); it != removedBookkeeping_.end()) {
        if (model_ && dynamic_cast<TLDElement*>(&control))
            it->second(*model_);
        removedBookkeeping_.erase(it);
    }
    if (auto* element = dynamic_cast<TLDElement*>(&control); element && !state.form.isEmpty()) {
        pugi::xml_document form;
        const std::string text = state.form.toStdString();
        if (form.load_buffer(text.data(), text.size()))
            element->LoadFromScheme(form.first_child());
    }
    control.LoadState(state);
}
