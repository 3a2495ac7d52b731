#pragma once

#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_FlexHistory.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <unordered_set>
#include <vector>

class QPainter;

// What a press on the canvas does: select (and move or resize), or edit the
// point of a connector under the mouse.
enum TFlexToolMode : uint8_t { ftmSelect, ftmPointEdit, ftmResizing };

// A link point of a control: the control's id and the point's index.
struct TFlexLinkPoint
{
    uint32_t controlId = 0;
    int index = -1;
    QPoint pos; // document coordinates
    bool Valid() const { return controlId != 0 && index >= 0; }
};

// The scrolling, zooming view of a document that is its own document: paints
// the controls in z-order over an optional grid, keeps a selection, moves and
// resizes the selected controls (one history entry per drag), edits the end
// points of connectors, draws new wires from a link point with the free end
// following the mouse and attaches that end on release when it lies on a
// link point, and records everything in its history.
//
// Client pixel = document unit x zoom / 100000 - scroll position, truncated.
class TFlexPanel : public QAbstractScrollArea, public TFlexDocument
{
    Q_OBJECT
  public:
    explicit TFlexPanel(QWidget* parent = nullptr);
    ~TFlexPanel() override;

    TFlexHistory& History() { return history_; }

    // Zoom in percent; keeps the scroll bars in step.
    void SetScale(int percent);
    void SetDocWidth(int32_t width) override;
    void SetDocHeight(int32_t height) override;

    // Grid: lines every grid width/height, shifted right by the offset.
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool show);
    TColor GridColor() const { return gridColor_; }
    void SetGridColor(TColor color) { gridColor_ = color; }
    bool SnapToGrid() const { return snapToGrid_; }
    void SetSnapToGrid(bool snap) { snapToGrid_ = snap; }
    // A rectangle moved (size kept) so that its top-left corner lies on the
    // nearest grid point; a coordinate exactly half-way goes to the larger.
    QRect SnapRect(const QRect& rect) const;
    int32_t SnapX(int32_t x) const;
    int32_t SnapY(int32_t y) const;

    TFlexToolMode ToolMode() const { return toolMode_; }
    void SetToolMode(TFlexToolMode mode);

    // Selection, in the order controls were selected.
    void Select(TFlexControl* control);
    void Unselect(TFlexControl* control);
    void UnselectAll();
    bool IsSelected(const TFlexControl* control) const;
    std::vector<TFlexControl*> Selected() const;

    // The topmost visible control whose area holds the client pixel.
    TFlexControl* ControlAt(QPoint client) const;
    // Twice 7 pixels in document units at the current zoom.
    int32_t LinkPointTolerance() const { return 2 * UnScaleValue(7); }
    // The link point nearest to the client pixel among those within the
    // tolerance on both axes (strictly), of one control or of any; none
    // when no link point is that close. Ties go to the control in front.
    TFlexLinkPoint LinkPointAt(QPoint client, const TFlexControl* only = nullptr,
                               const TFlexControl* except = nullptr) const;

    // The highlighted link point under the mouse.
    const TFlexLinkPoint& CurrentLinkPoint() const { return currentLink_; }
    void SetCurrentLinkPoint(const TFlexLinkPoint& link);

    // Starts a wire at a link point: a new connector (from CreateConnector),
    // orthogonal and selected, end B attached to the point and end A free one
    // unit lower and following the mouse until the release. Opens a creation
    // group that the caller ends. Snap is switched off.
    TFlexConnector* BeginWire(const TFlexLinkPoint& from, QPoint client);
    bool EditingPoint() const { return drag_ == Drag::Point; }
    // The end (0 or 1) of the one selected connector within reach of the
    // client pixel, where a press edits that end; -1 when there is none.
    int SelectedWireEndAt(QPoint client) const;

    // Moves the control to the back (z-index 0), recorded.
    void SendToBack(TFlexControl* control);
    // Destroys the selection, recorded as one entry.
    void DeleteSelection();

  signals:
    // After a control was added to or taken out of the selection.
    void selectionChanged();

  public:
    // Paints the document as it is shown (grid, controls, selection marks,
    // link-point highlight) with the document origin at origin; for print,
    // the controls alone.
    void PaintTo(QPainter& painter, QPoint origin, const QRect& clip, bool forPrint = false);
    // The whole document without grid and selection marks, as large as fits
    // the page rectangle with its proportions kept, at its top-left corner.
    void PrintTo(QPainter& painter, const QRect& page);
    // The whole document at the current zoom.
    QImage RenderDocument();

  protected:
    // The connector class new wires are made of.
    virtual std::unique_ptr<TFlexConnector> CreateConnector();

    // Hooks around the panel's own mouse handling. CanvasMouseDown runs
    // before it (a wire begun there replaces it), CanvasMouseMove and
    // CanvasMouseUp after it. CanvasMouseWheel returns whether it handled
    // the wheel.
    virtual void CanvasMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {}
    virtual void CanvasMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) {}
    virtual void CanvasMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {}
    virtual bool CanvasMouseWheel(int) { return false; }
    // Whether the dragged controls (ids) may lie at these rectangles; a
    // move or resize to places it refuses does not happen, and a move
    // released there goes back to where it began.
    virtual bool PlacesFree(const std::vector<std::pair<uint32_t, QRect>>&) const { return true; }
    // An exception caught in an event handler; never crosses the event loop.
    virtual void ReportError(const QString& text);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

    void UpdateScrollBars();

  private:
    enum class Drag { None, Move, Resize, Point };

    void PanelPress(QMouseEvent* event);
    void PanelMove(QMouseEvent* event);
    void PanelRelease(QMouseEvent* event);
    // Where the dragged controls lie when the mouse is at the document point.
    std::vector<std::pair<uint32_t, QRect>> MovedPlaces(QPoint doc) const;
    void PlaceControls(const std::vector<std::pair<uint32_t, QRect>>& places);
    template <class F> void Guarded(F&& body);
    void PaintGrid(QPainter& painter, QPoint origin, const QRect& clip);
    void PaintSelection(DrawSurface& surface);

    TFlexHistory history_;
    bool showGrid_ = false;
    TColor gridColor_ = 0xCFCFCF;
    bool snapToGrid_ = false;
    TFlexToolMode toolMode_ = ftmSelect;
    std::vector<uint32_t> selected_;           // ids in the order they were selected
    std::unordered_set<uint32_t> selectedIds_; // the same ids, to answer membership at once
    TFlexLinkPoint currentLink_;

    Drag drag_ = Drag::None;
    bool dragGroup_ = false;
    QPoint pressDoc_;
    std::vector<std::pair<uint32_t, QRect>> dragStart_;
    uint32_t pointConnector_ = 0;
    int pointEnd_ = 0;
};
