#pragma once

#include "u_FlexControl.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class DrawSurface;
class TFlexConnector;

// Division rounding toward minus infinity, so that positions left of or above
// the origin fall into the band, cell or snap step that holds them. `divisor`
// is positive.
inline int64_t FloorDiv(int64_t value, int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Told before every property change of a control on the document, while the
// old value can still be read; the undo history implements it.
class IFlexHistory
{
  public:
    virtual ~IFlexHistory() = default;
    virtual void PropChanging(TFlexControl& control, const TFlexProp& prop) = 0;
    // After the change and everything it set off (connector ends following).
    virtual void PropChanged(TFlexControl&, const TFlexProp&) {}
    // True while undo or redo puts recorded values back: attached connector
    // ends then do not follow their controls, the records hold their places.
    virtual bool Replaying() const { return false; }
};

// The canvas document: owns its controls in one explicit z-order (index 0 at
// the back; this is also the file order), gives them stable ids, and maps
// document units (1000 to a pixel at 100 %) to client pixels at a zoom in
// percent, truncating toward zero.
//
// Large diagrams stay quick: the document keeps an index from id to control
// and from control id to the connector ends attached to it, kept exact
// through every way a control joins, leaves or changes its id or its ends,
// so looking a control up, finding the wires on it and allocating an id take
// constant time instead of a walk over every control.
class TFlexDocument
{
  public:
    static constexpr uint32_t MaxId = 0x7FFFFFFF;

    TFlexDocument() = default;
    virtual ~TFlexDocument();
    TFlexDocument(const TFlexDocument&) = delete;
    TFlexDocument& operator=(const TFlexDocument&) = delete;

    // Takes the control at the front. A control without an id gets a fresh
    // one; an id it already has (read from a file) is kept.
    TFlexControl* Add(std::unique_ptr<TFlexControl> control);
    // Takes the control at z-index (clamped to the list).
    TFlexControl* Insert(int index, std::unique_ptr<TFlexControl> control);
    // Gives the control back to the caller; none when it is not on this document.
    std::unique_ptr<TFlexControl> Take(TFlexControl* control);
    // Takes a control off the document because it is deleted (by the user,
    // or by undo or redo): ControlRemoving runs first, then Take.
    std::unique_ptr<TFlexControl> Remove(TFlexControl* control);
    void Clear();

    int Count() const { return int(controls_.size()); }
    TFlexControl* At(int index) const { return controls_[size_t(index)].get(); }
    // The z-index; -1 for none, a control of another document or one that
    // is gone.
    int IndexOf(const TFlexControl* control) const;
    std::vector<TFlexControl*> Controls() const;
    void SendToBack(TFlexControl* control);
    void BringToFront(TFlexControl* control);
    // Puts the controls of this document at the back in the order given
    // (one named twice at its first place), the others keeping theirs: the
    // order sending each to the back from the last to the first leaves, in
    // one pass. Controls of other documents are passed over.
    void SendToBack(const std::vector<TFlexControl*>& controls);

    // The control with the id; of several bearing it, the one furthest back.
    TFlexControl* FindControlById(uint32_t id) const;
    // Every control bearing the id, back to front.
    std::vector<TFlexControl*> ControlsWithId(uint32_t id) const;
    // Above every id in use, and below 2^31; when that range is used up, the
    // smallest id not in use.
    uint32_t AllocateId() const;

    // Re-creation by class name: the factory (none here) and a control made
    // from a saved state, with its id and properties, at a z-index.
    virtual std::unique_ptr<TFlexControl> CreateControl(const QString& className);
    TFlexControl* RecreateControl(const TFlexControlState& state, int index = -1);
    // The full saved form of a control that RecreateControl brings back: its
    // state, plus whatever a derived document keeps in the state's form.
    virtual TFlexControlState CaptureControl(const TFlexControl& control) const;
    // Puts a captured state on a fresh control before it joins the document.
    virtual void RestoreControl(TFlexControl& control, const TFlexControlState& state);

    // Called while a deleted control is still on the document.
    virtual void ControlRemoving(TFlexControl&) {}

    // Connectors with an end attached to the control's id, back to front.
    std::vector<TFlexConnector*> ConnectorsOn(const TFlexControl& control) const;
    // Frees every connector end attached to the control (its point stays).
    void DetachConnectorsFrom(const TFlexControl& control);

    // Geometry in document units.
    int32_t DocWidth() const { return docWidth_; }
    int32_t DocHeight() const { return docHeight_; }
    virtual void SetDocWidth(int32_t width) { docWidth_ = width; }
    virtual void SetDocHeight(int32_t height) { docHeight_ = height; }
    int32_t GridHOffset() const { return gridHOffset_; }
    void SetGridHOffset(int32_t offset) { gridHOffset_ = offset; }
    int32_t GridWidth() const { return gridWidth_; }
    int32_t GridHeight() const { return gridHeight_; }
    void SetGridSize(int32_t width, int32_t height);

    // Zoom in percent (at least 1) and the client pixel of the document origin.
    int Scale() const { return scale_; }
    void SetScale(int percent) { scale_ = percent < 1 ? 1 : percent; }
    QPoint Origin() const { return origin_; }
    void SetOrigin(QPoint origin) { origin_ = origin; }

    // Lengths: document units to pixels and back, truncating.
    int ScaleValue(int64_t value) const;
    int UnScaleValue(int64_t pixels) const;
    QPoint DocToClient(QPoint point) const;
    QRect DocToClient(const QRect& rect) const;
    QPoint ClientToDoc(QPoint point) const;

    // Paints every visible control in z-order into its client rectangle;
    // with a clip on the surface only the controls that can reach it.
    void Paint(DrawSurface& canvas);

    // The controls whose rectangles meet the area (document units, edges
    // included), back to front. Found through an index of horizontal bands
    // kept with the id index, so the cost follows what lies in the area, not
    // the size of the document.
    std::vector<TFlexControl*> ControlsMeeting(const QRect& area) const;
    // How far a control may paint beyond its rectangle (link markers, pen
    // widths, captions): the paint area is widened by it.
    static constexpr int32_t PaintReach = 50000;
    // The document area a client clip needs painted: the clip widened by
    // PaintReach.
    QRect PaintArea(const QRect& clip) const;

    IFlexHistory* History() const { return history_; }
    void SetHistory(IFlexHistory* history) { history_ = history; }

  protected:
    // After a control's own PropChanged.
    virtual void ControlPropChanged(TFlexControl& control, TFlexProp& prop);

  private:
    friend class TFlexControl;
    void NotifyPropChanging(TFlexControl& control, TFlexProp& prop);
    // Right after a new value is stored, before anything reacts to it.
    void NotifyPropStored(TFlexControl& control, TFlexProp& prop);
    void NotifyPropChanged(TFlexControl& control, TFlexProp& prop);
    void ChangeId(TFlexControl& control, uint32_t id);

    // The indexes: a control joins them when it joins the document and
    // leaves them when it leaves.
    void IndexControl(TFlexControl& control);
    void UnindexControl(TFlexControl& control);
    void IndexId(TFlexControl& control);
    void UnindexId(TFlexControl& control);
    void IndexEnds(TFlexConnector& connector);
    // The bands the control's rectangle spans; a control spanning more than
    // MaxBandsPerControl (a rail, a long wire) is kept in a list of its own
    // that every query looks at.
    void IndexBands(const TFlexControl& control);
    void UnindexBands(const TFlexControl& control);
    void UnindexEnds(const TFlexConnector& connector);
    // Whether the control is on the document bearing the id; the control is
    // compared by address only, so it may be gone.
    bool Holds(uint32_t id, const TFlexControl* control) const;
    // Numbers the controls whose z-index may be stale.
    void Renumber() const;

    // Connector ends attached to a control whose rectangle is changing: each
    // end with the index of the control's link point it sits on (-1 for
    // none) and its place, and the control's top-left corner before the
    // change. Only the outermost change of a control collects ends, so a
    // change the control makes while handling another one (the placement
    // rule) is followed once, with the final rectangle.
    struct TFollowedEnd
    {
        TFlexConnector* connector;
        uint32_t connectorId;
        int end;
        int linkIndex;
        QPoint place;
    };
    struct TFollowFrame
    {
        TFlexControl* control;
        QPoint topLeft;
        std::vector<TFollowedEnd> ends;
        bool outermost;
    };
    std::vector<TFollowFrame> follow_;

    std::vector<std::unique_ptr<TFlexControl>> controls_;
    // Controls below this z-index hold their z-index; the others may not.
    mutable int numbered_ = 0;
    // Id to the controls bearing it (almost always one).
    std::unordered_multimap<uint32_t, TFlexControl*> byId_;
    // The highest id up to MaxId in use (0 for none); while stale it is only
    // an upper bound, made exact by the next allocation.
    mutable uint32_t highest_ = 0;
    mutable bool highestStale_ = false;
    // Control id to the connectors with an end attached to it (a connector
    // with both ends on one control twice).
    // Each entry is a connector and which of its ends (0, 1) lies on the
    // control; the connector's member record knows each end's place in its
    // list, so an end leaves in constant time even from a rail's long list.
    struct TEndEntry
    {
        TFlexConnector* connector;
        int end;
    };
    std::unordered_map<uint32_t, std::vector<TEndEntry>> endsOn_;
    // Every control on the document, by address, so that a control that may
    // be gone is asked about without being touched; for a connector, the
    // ids its ends are indexed under.
    struct TMember
    {
        bool connector = false;
        std::array<uint32_t, 2> ends{};
        std::array<size_t, 2> places{}; // of each end in endsOn_[ends[end]]
        // The bands the control is filed under (first > last: none; tall:
        // in tall_).
        int64_t firstBand = 1;
        int64_t lastBand = 0;
        bool tall = false;
    };
    std::unordered_map<const TFlexControl*, TMember> members_;
    // Horizontal bands of BandHeight document units, by number (floor of y /
    // BandHeight), each with the controls that reach into it.
    static constexpr int64_t BandHeight = 100000;
    static constexpr int64_t MaxBandsPerControl = 64;
    std::unordered_map<int64_t, std::vector<const TFlexControl*>> bands_;
    std::vector<const TFlexControl*> tall_;
    IFlexHistory* history_ = nullptr;
    int32_t docWidth_ = 0;
    int32_t docHeight_ = 0;
    int32_t gridHOffset_ = 0;
    int32_t gridWidth_ = 100000;
    int32_t gridHeight_ = 100000;
    int scale_ = 100;
    QPoint origin_;
};
