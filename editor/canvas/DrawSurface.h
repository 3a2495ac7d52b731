#pragma once

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// Colours as the files and the element kinds give them: 0x00BBGGRR, so 255 is
// red and 0x800000 navy.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clNavy = 0x800000;

QColor ToQColor(TColor color);

enum class BrushStyle { Solid, Clear };

struct SurfacePen
{
    TColor color = clBlack;
    int width = 1; // pixels
    Qt::PenStyle style = Qt::SolidLine;
    friend bool operator==(const SurfacePen&, const SurfacePen&) = default;
};

struct SurfaceBrush
{
    TColor color = clWhite;
    BrushStyle style = BrushStyle::Solid;
    friend bool operator==(const SurfaceBrush&, const SurfaceBrush&) = default;
};

struct SurfaceFont
{
    QString family = QStringLiteral("Arial");
    int pixelSize = 13; // character height in pixels, never below 1 when drawn
    TColor color = clBlack;
    friend bool operator==(const SurfaceFont&, const SurfaceFont&) = default;
};

// The surface all painting goes through, with the semantics the symbol and
// marker drawing rely on: a current pen position (MoveTo/LineTo), pen, brush
// and font that stay in force from one call to the next, shapes given by their
// corner points in integer pixels, text placed by its top-left corner on an
// opaque background while the brush is solid, and a Bezier call that draws
// only for 3n + 1 points.
class DrawSurface
{
  public:
    virtual ~DrawSurface() = default;

    SurfacePen pen;
    SurfaceBrush brush;
    SurfaceFont font;
    // The client area being painted, when only part of it is: what lies
    // wholly outside it need not be drawn.
    std::optional<QRect> clip;

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Open line through the points.
    virtual void Polyline(const QPolygon& points) = 0;
    // Closed shape filled with the brush and outlined with the pen.
    virtual void Polygon(const QPolygon& points) = 0;
    // Start point plus three points per cubic segment; nothing unless the
    // count is 3n + 1.
    virtual void PolyBezier(const QPolygon& points) = 0;
    // Shapes in the box from (x1, y1) to (x2, y2), filled and outlined.
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // Fills with the brush, no outline.
    virtual void FillRect(const QRect& rect) = 0;
    virtual void TextOut(int x, int y, const QString& text) = 0;

  protected:
    virtual void DrawLine(QPoint from, QPoint to) = 0;
    virtual void Moved(QPoint) {}

  private:
    QPoint penPos_;
};

// Paints through a QPainter (into a QImage for offscreen rendering, or a
// widget). Antialiasing is off so integer coordinates land on pixels.
class QPainterSurface final : public DrawSurface
{
  public:
    explicit QPainterSurface(QPainter& painter);

    void Polyline(const QPolygon& points) override;
    void Polygon(const QPolygon& points) override;
    void PolyBezier(const QPolygon& points) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(const QRect& rect) override;
    void TextOut(int x, int y, const QString& text) override;

  protected:
    void DrawLine(QPoint from, QPoint to) override;

  private:
    void Apply(bool fill);

    QPainter& painter_;
};

// Records every call with its integer arguments and the pen, brush and font
// in force, so painting rules can be checked exactly without pixels.
class RecordingSurface final : public DrawSurface
{
  public:
    struct Call
    {
        QString op;      // "MoveTo", "LineTo", "Polyline", "Polygon", "PolyBezier",
                         // "Ellipse", "Rectangle", "FillRect", "TextOut"
        QPolygon points; // the call's points; a box is its two corners
        QString text;
        SurfacePen pen;
        SurfaceBrush brush;
        SurfaceFont font;
    };

    std::vector<Call> calls;

    void Polyline(const QPolygon& points) override { Record("Polyline", points); }
    void Polygon(const QPolygon& points) override { Record("Polygon", points); }
    void PolyBezier(const QPolygon& points) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(const QRect& rect) override;
    void TextOut(int x, int y, const QString& text) override;

  protected:
    void DrawLine(QPoint, QPoint to) override { Record("LineTo", QPolygon({to})); }
    void Moved(QPoint to) override { Record("MoveTo", QPolygon({to})); }

  private:
    void Record(const char* op, const QPolygon& points, const QString& text = {});
};
