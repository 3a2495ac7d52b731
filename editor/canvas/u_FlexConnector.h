#pragma once

#include "u_FlexControl.h"

#include <QPoint>

#include <cstdint>
#include <vector>

class TFlexConnector;

// Point types of a connector's route, with the values the files use.
enum class TPointType : uint8_t { ptNode = 0, ptEndNode = 1, ptEndNodeClose = 2, ptControl = 3 };

struct TConnectorPoint
{
    QPoint pos; // document coordinates
    TPointType type = TPointType::ptNode;
    friend bool operator==(const TConnectorPoint&, const TConnectorPoint&) = default;
};

// One end of a connector: the id of the control it is attached to (0 for a
// free end) and the end's link point in document coordinates. The control is
// held by id, so an end never points into a deleted control and a control
// brought back with its id (undo) is attached again.
struct TLinkPointValue
{
    uint32_t controlId = 0;
    QPoint point;
    friend bool operator==(const TLinkPointValue&, const TLinkPointValue&) = default;
};

// Text form: "<control id> <x> <y>".
class TLinkPointProp final : public TFlexProp
{
  public:
    TLinkPointProp(TPropList& owner, QString name, const TFlexConnector& connector);

    const TLinkPointValue& Value() const { return value_; }
    void SetValue(const TLinkPointValue& value) { Assign(value_, value); }
    uint32_t ControlId() const { return value_.controlId; }
    QPoint LinkPoint() const { return value_.point; }
    // The attached control on the connector's document; none for a free end,
    // off a document, or when no control there has the id.
    TFlexControl* Control() const;
    void SetControl(const TFlexControl* control) { SetValue({control ? control->ID() : 0, value_.point}); }
    void SetLinkPoint(QPoint point) { SetValue({value_.controlId, point}); }

    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    const TFlexConnector& connector_;
    TLinkPointValue value_;
};

// The route: text form "x,y,type" per point, separated by blanks.
class TPointsProp final : public TFlexProp
{
  public:
    using TFlexProp::TFlexProp;
    const std::vector<TConnectorPoint>& Value() const { return value_; }
    void SetValue(const std::vector<TConnectorPoint>& value) { Assign(value_, value); }
    QString GetText() const override;
    void SetText(const QString& text) override;

  private:
    std::vector<TConnectorPoint> value_;
};

// A wire between two link points: end A is the first route point, end B the
// last. Its rectangle is the bounding box of the route, kept up to date.
// Orthogonal routing draws horizontal and vertical segments only.
class TFlexConnector : public TFlexControl
{
  public:
    QString ClassName() const override { return QStringLiteral("TFlexConnector"); }

    TPenProp& Pen() const { return *pen_; }
    TLinkPointProp& getLinkAProp() const { return *linkA_; }
    TLinkPointProp& getLinkBProp() const { return *linkB_; }
    TLinkPointProp& LinkProp(int end) const { return end == 0 ? *linkA_ : *linkB_; }
    std::pair<TLinkPointProp*, TLinkPointProp*> GetLinkProps() const { return {linkA_, linkB_}; }
    TPointsProp& PointsProp() const { return *points_; }
    TBoolProp& OrthogonalProp() const { return *orthogonal_; }
    TIntProp& BeginCapProp() const { return *beginCap_; }
    TIntProp& EndCapProp() const { return *endCap_; }

    bool Orthogonal() const { return orthogonal_->Value(); }
    void SetOrthogonal(bool on) { orthogonal_->SetValue(on); }

    const std::vector<TConnectorPoint>& Points() const { return points_->Value(); }
    int PointCount() const { return int(points_->Value().size()); }
    // The route as it stands; the rectangle follows it.
    void SetPoints(const std::vector<TConnectorPoint>& points);
    void SetPointPositions(const QPolygon& positions);

    // Puts end 0 (A) or 1 (B) on a point, attached to a control or free,
    // and routes anew.
    void SetEnd(int end, const TFlexControl* control, QPoint point);
    // Moves an end keeping its attachment, and routes anew.
    void MoveEnd(int end, QPoint point);
    // Routes from end A to end B: one straight segment, or for an orthogonal
    // connector whose ends differ in both x and y, horizontal - vertical -
    // horizontal with the vertical at the middle x (truncated).
    void Reroute();
    static std::vector<TConnectorPoint> RouteBetween(QPoint a, QPoint b, bool orthogonal);

    void Paint(DrawSurface& canvas, const QRect& paintRect) override;
    // True within 4 pixels (or half the pen) of a segment.
    bool IsPointInside(int x, int y) const override;

  protected:
    friend class TFlexControl; // Make<TFlexConnector>()
    TFlexConnector() = default;
    TFlexConnector(const TFlexConnector& source) : TFlexControl(source) {}

    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TFlexProp& prop) override;

  private:
    void UpdateBounds();

    TPenProp* pen_ = nullptr;
    TLinkPointProp* linkA_ = nullptr;
    TLinkPointProp* linkB_ = nullptr;
    TPointsProp* points_ = nullptr;
    TBoolProp* orthogonal_ = nullptr;
    TIntProp* beginCap_ = nullptr;
    TIntProp* endCap_ = nullptr;
};

// Whether both ends are attached to a control of the connector's document.
bool IsFlexConnectorLinked(const TFlexConnector& connector);
