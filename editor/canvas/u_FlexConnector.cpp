/*
 * Implements the connector's two link-end properties, its route property and the connector
 * control. SetEnd and MoveEnd change an end and then Reroute rebuilds the route from the two link
 * points; when PropChanged is passed the route property, the control's rectangle is recomputed
 * from it. Ends name controls by id and are looked up in the owning document on each Control call.
 * Painting and hit testing map document coordinates to client pixels through that document and do
 * nothing without one.
 */
#include "u_FlexConnector.h"

#include "NumberFormat.h"
#include "u_FlexDocument.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Cap style code of a round end; the ladder canvas gives its wires these.
constexpr int CapCircle = -15;

} // namespace

TLinkPointProp::TLinkPointProp(TPropList& owner, QString name, const TFlexConnector& connector)
    : TFlexProp(owner, std::move(name)), connector_(connector)
{
}

// Null for a free end, with no document, for an unknown id, or when the id names this connector
// itself.
TFlexControl* TLinkPointProp::Control() const
{
    const TFlexDocument* document = connector_.Owner();
    if (!document || value_.controlId == 0)
        return nullptr;
    TFlexControl* control = document->FindControlById(value_.controlId);
    return control == &connector_ ? nullptr : control;
}

QString TLinkPointProp::GetText() const
{
    // Id 7 at (10, -5) gives "7 10 -5".
    return QString::number(value_.controlId) + u' ' + QString::number(value_.point.x()) + u' ' +
           QString::number(value_.point.y());
}

void TLinkPointProp::SetText(const QString& text)
{
    // Split on single blanks, so a doubled blank yields four parts and is rejected; the value is
    // set only after all three numbers parse, so a bad text leaves the old value.
    const QStringList parts = text.split(u' ');
    if (parts.size() != 3)
        throw ConversionError("'" + text.toStdString() + "' is not a link point");
    SetValue({StrToUInt32(parts[0]), QPoint(StrToInt32(parts[1]), StrToInt32(parts[2]))});
}

// (0, 0) as a node and (40, 0) as an end node give "0,0,0 40,0,1".
QString TPointsProp::GetText() const
{
    QStringList parts;
    for (const TConnectorPoint& p : value_)
        parts << QString::number(p.pos.x()) + u',' + QString::number(p.pos.y()) + u',' +
                     QString::number(int(p.type));
    return parts.join(u' ');
}

void TPointsProp::SetText(const QString& text)
{
    std::vector<TConnectorPoint> points;
    // Empty text means an empty route; otherwise every entry must parse before SetValue, so one
    // bad entry leaves the route unchanged.
    if (!text.isEmpty()) {
        for (const QString& part : text.split(u' ')) {
            const QStringList fields = part.split(u',');
            if (fields.size() != 3)
                throw ConversionError("'" + text.toStdString() + "' is not a point list");
            const int type = StrToInt32(fields[2]);
            if (type < 0 || type > 3)
                throw ConversionError("'" + fields[2].toStdString() + "' is not a point type");
            points.push_back({QPoint(StrToInt32(fields[0]), StrToInt32(fields[1])), TPointType(type)});
        }
    }
    SetValue(points);
}

void TFlexConnector::CreateProperties()
{
    // The base properties are created first, then these, whose pointers the accessors dereference
    // without checks.
    TFlexControl::CreateProperties();
    pen_ = &Props().Create<TPenProp>(QStringLiteral("Pen"));
    linkA_ = &Props().Create<TLinkPointProp>(QStringLiteral("LinkA"), *this);
    linkB_ = &Props().Create<TLinkPointProp>(QStringLiteral("LinkB"), *this);
    points_ = &Props().Create<TPointsProp>(QStringLiteral("Points"));
    orthogonal_ = &Props().Create<TBoolProp>(QStringLiteral("Orthogonal"));
    beginCap_ = &Props().Create<TIntProp>(QStringLiteral("BeginCap"));
    endCap_ = &Props().Create<TIntProp>(QStringLiteral("EndCap"));
}

void TFlexConnector::ControlCreate()
{
    pen_->SetWidth(1000);
}

void TFlexConnector::PropChanged(TFlexProp& prop)
{
    TFlexControl::PropChanged(prop);
    if (&prop == points_)
        UpdateBounds();
}

void TFlexConnector::UpdateBounds()
{
    const auto& points = points_->Value();
    // An empty route leaves the rectangle as it was. The route (10, 5), (-3, 20) gives left -3,
    // top 5, width 13, height 15.
    if (points.empty())
        return;
    int left = points[0].pos.x(), right = left, top = points[0].pos.y(), bottom = top;
    for (const TConnectorPoint& p : points) {
        left = std::min(left, p.pos.x());
        right = std::max(right, p.pos.x());
        top = std::min(top, p.pos.y());
        bottom = std::max(bottom, p.pos.y());
    }
    SetLeft(left);
    SetTop(top);
    // Points at both ends of the 32-bit range span more than an int holds.
    const auto extent = [](int low, int high) {
        return int(std::min<int64_t>(int64_t(high) - low, std::numeric_limits<int>::max()));
    };
    SetWidth(extent(left, right));
    SetHeight(extent(top, bottom));
}

void TFlexConnector::SetPoints(const std::vector<TConnectorPoint>& points)
{
    points_->SetValue(points);
}

void TFlexConnector::SetPointPositions(const QPolygon& positions)
{
    std::vector<TConnectorPoint> points;
    // Only the last position is marked as an end node.
    for (int i = 0; i < positions.size(); ++i)
        points.push_back(
            {positions[i], i + 1 == positions.size() ? TPointType::ptEndNode : TPointType::ptNode});
    SetPoints(points);
}

std::vector<TConnectorPoint> TFlexConnector::RouteBetween(QPoint a, QPoint b, bool orthogonal)
{
    QPolygon route;
    route << a;
    // Ends sharing an x or a y already lie on one horizontal or vertical segment.
    if (orthogonal && a.x() != b.x() && a.y() != b.y()) {
        // Summed in 64 bits so two large x values cannot overflow; a (0, 0) and b (10, 20) give
        // (0, 0), (5, 0), (5, 20), (10, 20).
        const int middle = int((int64_t(a.x()) + b.x()) / 2);
        route << QPoint(middle, a.y()) << QPoint(middle, b.y());
    }
    route << b;
    std::vector<TConnectorPoint> points;
    for (int i = 0; i < route.size(); ++i)
        points.push_back({route[i], i + 1 == route.size() ? TPointType::ptEndNode : TPointType::ptNode});
    return points;
}

void TFlexConnector::Reroute()
{
    SetPoints(RouteBetween(linkA_->LinkPoint(), linkB_->LinkPoint(), Orthogonal()));
}

void TFlexConnector::SetEnd(int end, const TFlexControl* control, QPoint point)
{
    // A null control stores id 0, a free end; any end other than 0 selects B.
    LinkProp(end).SetValue({control ? control->ID() : 0, point});
    Reroute();
}

void TFlexConnector::MoveEnd(int end, QPoint point)
{
    LinkProp(end).SetLinkPoint(point);
    Reroute();
}

void TFlexConnector::Paint(DrawSurface& canvas, const QRect&)
{
    const TFlexDocument* document = Owner();
    if (!document || points_->Value().empty())
        return;
    pen_->Setup(canvas, document->Scale());
    // A width below one pixel is raised to one so the wire stays visible.
    if (canvas.pen.width < 1)
        canvas.pen.width = 1;
    QPolygon client;
    for (const TConnectorPoint& p : points_->Value())
        client << document->DocToClient(p.pos);
    canvas.Polyline(client);
    // Cap radius in client pixels: scale 100 gives 3, while scale 50 gives 1, which is raised to
    // 2.
    const int b = std::max(2, document->Scale() * 3 / 100);
    const auto cap = [&](int style, QPoint at) {
        if (style != CapCircle)
            return;
        // The canvas keeps this brush after painting.
        canvas.brush = {pen_->Value().color, BrushStyle::Solid};
        canvas.Ellipse(at.x() - b, at.y() - b, at.x() + b, at.y() + b);
    };
    cap(beginCap_->Value(), client.first());
    cap(endCap_->Value(), client.last());
}

bool TFlexConnector::IsPointInside(int x, int y) const
{
    const TFlexDocument* document = Owner();
    if (!document)
        return false;
    const auto& points = points_->Value();
    const double reach = std::max(4.0, document->ScaleValue(pen_->Value().width) / 2.0);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = document->DocToClient(points[i].pos);
        const QPointF b = document->DocToClient(points[i + 1].pos);
        const QPointF d = b - a;
        const double length2 = d.x() * d.x() + d.y() * d.y();
        // t is the projection of the point onto the segment, clamped to 0..1 to give its nearest
        // point; a zero-length segment uses its start, and a route of fewer than two points never
        // hits.
        double t = length2 > 0 ? ((x - a.x()) * d.x() + (y - a.y()) * d.y()) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF nearest = a + t * d;
        if (std::hypot(x - nearest.x(), y - nearest.y()) <= reach)
            return true;
    }
    return false;
}

bool IsFlexConnectorLinked(const TFlexConnector& connector)
{
    return connector.getLinkAProp().Control() && connector.getLinkBProp().Control();
}
