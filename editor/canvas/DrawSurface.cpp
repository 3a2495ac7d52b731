/*
 * Implements the pen position shared by all surfaces and the two concrete surfaces. MoveTo and
 * LineTo update the stored position in the base and hand the change to the Moved and DrawLine
 * hooks. The painter surface rebuilds its QPen and brush from the public pen, brush and font
 * fields on every call and clamps coordinates before Qt sees them; the recording surface keeps the
 * raw arguments with copies of those fields.
 */
#include "DrawSurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The low byte is red, the next green, the third blue, and the top byte is ignored: 0x800000 gives
// red 0, green 0, blue 128, fully opaque.
QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void DrawSurface::MoveTo(int x, int y)
{
    penPos_ = QPoint(x, y);
    Moved(penPos_);
}

// The old position is copied before it is overwritten, so the segment starts where the pen was and
// successive calls chain into one connected line.
void DrawSurface::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    penPos_ = QPoint(x, y);
    DrawLine(from, penPos_);
}

namespace {

// Qt's painting works in far smaller ranges than int: coordinates are kept
// within this many pixels of the origin, so that shapes read from a damaged
// file neither overflow the corner arithmetic nor reach the raster engine.
constexpr int Reach = 1 << 24;

int Clamped(int value)
{
    return std::clamp(value, -Reach, Reach);
}

QPoint Clamped(QPoint point)
{
    return QPoint(Clamped(point.x()), Clamped(point.y()));
}

QPolygon Clamped(const QPolygon& points)
{
    QPolygon clamped(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        clamped[i] = Clamped(points[i]);
    return clamped;
}

// Both corners are clamped first, so width and height are differences of values within ±2^24 and
// cannot overflow; Box(10, 20, 50, 60) gives a 40 by 40 rectangle at (10, 20).
QRect Box(int x1, int y1, int x2, int y2)
{
    x1 = Clamped(x1);
    y1 = Clamped(y1);
    return QRect(x1, y1, Clamped(x2) - x1, Clamped(y2) - y1);
}

} // namespace

QPainterSurface::QPainterSurface(QPainter& painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// A negative pen width becomes 0, which Qt draws as a one-pixel cosmetic line; the brush is
// cleared unless a fill is asked for and the brush is solid, so lines and curves never fill.
void QPainterSurface::Apply(bool fill)
{
    QPen qpen(ToQColor(pen.color));
    qpen.setWidth(std::max(0, pen.width));
    qpen.setStyle(pen.style);
    painter_.setPen(qpen);
    if (fill && brush.style == BrushStyle::Solid)
        painter_.setBrush(ToQColor(brush.color));
    else
        painter_.setBrush(Qt::NoBrush);
}

void QPainterSurface::DrawLine(QPoint from, QPoint to)
{
    Apply(false);
    painter_.drawLine(Clamped(from), Clamped(to));
}

void QPainterSurface::Polyline(const QPolygon& points)
{
    Apply(false);
    painter_.drawPolyline(Clamped(points));
}

void QPainterSurface::Polygon(const QPolygon& points)
{
    Apply(true);
    painter_.drawPolygon(Clamped(points));
}

void QPainterSurface::PolyBezier(const QPolygon& points)
{
    // Four points make one cubic, seven make two; an empty list is also rejected here, which keeps
    // clamped[0] in range below.
    if (points.size() % 3 != 1)
        return;
    const QPolygon clamped = Clamped(points);
    QPainterPath path(clamped[0]);
    for (qsizetype i = 1; i + 2 < clamped.size(); i += 3)
        path.cubicTo(clamped[i], clamped[i + 1], clamped[i + 2]);
    Apply(false);
    painter_.drawPath(path);
}

void QPainterSurface::Ellipse(int x1, int y1, int x2, int y2)
{
    Apply(true);
    painter_.drawEllipse(Box(x1, y1, x2, y2));
}

void QPainterSurface::Rectangle(int x1, int y1, int x2, int y2)
{
    Apply(true);
    painter_.drawRect(Box(x1, y1, x2, y2));
}

void QPainterSurface::FillRect(const QRect& rect)
{
    // A clear brush draws nothing; the rectangle is rebuilt from its inclusive corners, so its
    // size is kept when no corner is clamped.
    if (brush.style == BrushStyle::Solid)
        painter_.fillRect(QRect(Clamped(rect.topLeft()), Clamped(rect.bottomRight())), ToQColor(brush.color));
}

void QPainterSurface::TextOut(int x, int y, const QString& text)
{
    QFont qfont(font.family);
    qfont.setPixelSize(std::max(1, font.pixelSize));
    painter_.setFont(qfont);
    painter_.setPen(ToQColor(font.color));
    if (brush.style == BrushStyle::Solid) {
        painter_.setBackgroundMode(Qt::OpaqueMode);
        painter_.setBackground(ToQColor(brush.color));
    } else {
        painter_.setBackgroundMode(Qt::TransparentMode);
    }
    const QFontMetrics metrics(qfont);
    // drawText puts the baseline at y, so adding the ascent turns the requested top-left corner
    // into that baseline.
    painter_.drawText(Clamped(x), Clamped(y) + metrics.ascent(), text);
    // Reset so the opaque background cannot carry over into later text on the same QPainter.
    painter_.setBackgroundMode(Qt::TransparentMode);
}

void RecordingSurface::Record(const char* op, const QPolygon& points, const QString& text)
{
    calls.push_back(Call{QString::fromLatin1(op), points, text, pen, brush, font});
}

void RecordingSurface::PolyBezier(const QPolygon& points)
{
    if (points.size() % 3 == 1)
        Record("PolyBezier", points);
}

void RecordingSurface::Ellipse(int x1, int y1, int x2, int y2)
{
    Record("Ellipse", QPolygon({QPoint(x1, y1), QPoint(x2, y2)}));
}

void RecordingSurface::Rectangle(int x1, int y1, int x2, int y2)
{
    Record("Rectangle", QPolygon({QPoint(x1, y1), QPoint(x2, y2)}));
}

void RecordingSurface::FillRect(const QRect& rect)
{
    Record("FillRect", QPolygon({rect.topLeft(), rect.bottomRight()}));
}

void RecordingSurface::TextOut(int x, int y, const QString& text)
{
    Record("TextOut", QPolygon({QPoint(x, y)}), text);
}
