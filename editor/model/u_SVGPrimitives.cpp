/*
 * Parses, paints and writes the SVG-like shapes that draw an element symbol.
 * TSVGPrimitives::LoadSymbol maps each child tag of "g" to a primitive kind, and every kind keeps
 * its geometry as a list of points. Paint maps those points through a ScaleRect (origin plus scale
 * in thousandths) onto the DrawSurface, and SaveSymbol writes them back under the same tags. Line,
 * rect, ellipse and circle share the two-point loader and writer; polyline and path share the
 * comma and blank point-list parser. A shape whose attributes fail to parse logs the error and
 * keeps no points, so both Paint and SaveSymbol skip it.
 */
#include "u_SVGPrimitives.h"

#include "NumberFormat.h"
#include "u_XmlUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clamps a 64-bit result into int range, so large scaled values saturate instead of wrapping.
int Narrow(int64_t value)
{
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ReadInt(pugi::xml_node element, const char* name)
{
    if (!HasAttr(element, name))
        throw ConversionError(std::string("attribute \"") + name + "\" is missing");
    return StrToInt32(Attr(element, name));
}

// Writes the points as "x,y" pairs joined by single spaces; the from index lets the path writer
// leave out the first point, which goes after "M".
QString PointText(const TPoints& points, qsizetype from)
{
    QStringList pairs;
    for (qsizetype i = from; i < qsizetype(points.size()); ++i)
        pairs << QString::number(points[size_t(i)].x()) + u',' + QString::number(points[size_t(i)].y());
    return pairs.join(u' ');
}

// Each TSVGText copies this value when it is constructed, so changing it later does not affect
// texts that already exist.
int defaultPixelsPerInch = 96;

} // namespace

int TSVGPrimitive::MapValue(int origin, int64_t value, int scale)
{
    // The scale is in thousandths, and the product is taken in 64 bits before truncating division:
    // origin 10, value 50, scale 2000 gives 10 + 50*2000/1000 = 110.
    return Narrow(origin + value * scale / 1000);
}

QPoint TSVGPrimitive::Map(QPoint point, const ScaleRect& scale)
{
    return QPoint(MapValue(scale.left, point.x(), scale.sx), MapValue(scale.top, point.y(), scale.sy));
}

TPoints TSVGPrimitive::Transform(const ScaleRect& scale) const
{
    TPoints mapped;
    for (const QPoint& point : points)
        mapped.push_back(Map(point, scale));
    return mapped;
}

void TSVGPrimitive::LoadTwoPoints(pugi::xml_node element, const char* a1, const char* a2, const char* a3,
                                  const char* a4)
{
    points.clear();
    if (!element)
        return;
    // Points are pushed as each pair is read, but any failure clears them, so a shape ends up with
    // both points or none.
    try {
        const int x1 = ReadInt(element, a1);
        const int y1 = ReadInt(element, a2);
        points.emplace_back(x1, y1);
        const int x2 = ReadInt(element, a3);
        const int y2 = ReadInt(element, a4);
        points.emplace_back(x2, y2);
    } catch (const ConversionError& error) {
        WriteLog(error.what());
        points.clear();
    }
}

pugi::xml_node TSVGPrimitive::SaveTwoPoints(pugi::xml_node parent, const char* tag, const char* a1,
                                            const char* a2, const char* a3, const char* a4, const char* fill)
{
    if (!parent || points.size() != 2)
        return {};
    pugi::xml_node child = parent.append_child(tag);
    const int values[] = {points[0].x(), points[0].y(), points[1].x(), points[1].y()};
    const char* names[] = {a1, a2, a3, a4};
    // A null attribute name skips that value; the circle uses this to write its radius only once.
    for (int i = 0; i < 4; ++i)
        if (names[i])
            SetAttr(child, names[i], values[i]);
    if (fill)
        SetAttr(child, "fill", QString::fromLatin1(fill));
    return child;
}

// Splits coordinate text into tokens. For a path the text is upper-cased and every M and C is
// removed. Spaces become commas, and each comma ends a token even when it is empty. Tabs and line
// breaks end only a non-empty token. Example: "M10,20 C30,40" becomes "10,20 30,40", then
// "10,20,30,40", which gives four tokens.
QStringList SplitPointList(const QString& source, bool path)
{
    QString text = TrimBlanks(source);
    if (path)
        text = text.toUpper().remove(u'M').remove(u'C');
    text.replace(u' ', u',');
    QStringList items;
    QString current;
    bool afterComma = false;
    for (QChar c : text) {
        if (c == u',') {
            items << current;
            current.clear();
            afterComma = true;
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            if (!current.isEmpty())
                items << current;
            current.clear();
            afterComma = false;
        } else {
            current += c;
        }
    }
    // A trailing comma adds a final empty token, so "10,20," gives three tokens; LoadPointList
    // then drops the odd last one.
    if (!current.isEmpty() || afterComma)
        items << current;
    return items;
}

void TSVGPrimitive::LoadPointList(const QString& text, bool path)
{
    points.clear();
    QStringList items = SplitPointList(text, path);
    // With an odd count the lone trailing coordinate is dropped rather than treated as an error.
    if (items.size() % 2 != 0)
        items.removeLast();
    try {
        for (qsizetype i = 0; i + 1 < items.size(); i += 2)
            points.emplace_back(StrToInt32(items[i]), StrToInt32(items[i + 1]));
    } catch (const ConversionError& error) {
        WriteLog(error.what());
        points.clear();
    }
}

// Line

void TSVGLine::LoadSymbol(pugi::xml_node element)
{
    // The stroke is white only when the trimmed "stroke" text is "white" in any case; any other
    // value keeps the canvas pen as it is.
    white =
        element && HasAttr(element, "stroke") && TrimBlanks(Attr(element, "stroke")).toLower() == u"white";
    LoadTwoPoints(element, "x1", "y1", "x2", "y2");
}

void TSVGLine::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (points.size() != 2)
        return;
    const QPoint from = Map(points[0], scale);
    const QPoint to = Map(points[1], scale);
    if (white)
        canvas.pen.color = clWhite;
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

void TSVGLine::SaveSymbol(pugi::xml_node parent)
{
    const pugi::xml_node child = SaveTwoPoints(parent, "line", "x1", "y1", "x2", "y2", nullptr);
    if (child && white)
        SetAttr(child, "stroke", QStringLiteral("white"));
}

// Rectangle

void TSVGRectangle::LoadSymbol(pugi::xml_node element)
{
    // The second point holds the width and height, not the opposite corner.
    LoadTwoPoints(element, "x", "y", "width", "height");
    inside = element && HasAttr(element, "inside") && Attr(element, "inside").toLower() == u"true";
}

void TSVGRectangle::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (points.size() != 2)
        return;
    const QPoint corner = Map(points[0], scale);
    const int x0 = corner.x();
    const int y0 = corner.y();
    // The far corner is the mapped corner plus the scaled size: corner (10,10) and size (20,5) at
    // scale 1000 with origin 0 give (10,10) to (30,15).
    const int x1 = MapValue(x0, points[1].x(), scale.sx);
    const int y1 = MapValue(y0, points[1].y(), scale.sy);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y0);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x0, y1);
    canvas.LineTo(x0, y0);
}

void TSVGRectangle::SaveSymbol(pugi::xml_node parent)
{
    const pugi::xml_node child = SaveTwoPoints(parent, "rect", "x", "y", "width", "height", "none");
    if (child && inside)
        SetAttr(child, "inside", QStringLiteral("true"));
}

TSymbolRect TSVGRectangle::GetRect() const
{
    if (points.size() != 2)
        return {};
    const int left = points[0].x();
    const int top = points[0].y();
    // Converts the stored size into right and bottom edges, summing in 64 bits and clamping the
    // result.
    return {left, top, Narrow(int64_t(left) + points[1].x()), Narrow(int64_t(top) + points[1].y())};
}

void TSVGRectangle::SetRect(const TSymbolRect& rect)
{
    // Stores the inverse of GetRect: the corner, then right minus left and bottom minus top as the
    // size.
    points = {QPoint(rect.left, rect.top),
              QPoint(Narrow(int64_t(rect.right) - rect.left), Narrow(int64_t(rect.bottom) - rect.top))};
}

// Ellipse and circle

void TSVGEllipse::LoadSymbol(pugi::xml_node element)
{
    LoadTwoPoints(element, "cx", "cy", "rx", "ry");
}

void TSVGEllipse::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (points.size() != 2)
        return;
    // The coordinates are widened to 64 bits so the sums below cannot overflow an int; the bounds
    // run from cx-rx to cx+rx+1, so cx 10 with rx 4 spans 6 to 15.
    const int64_t cx = points[0].x(), cy = points[0].y(), rx = points[1].x(), ry = points[1].y();
    canvas.brush.style = BrushStyle::Clear;
    canvas.Ellipse(MapValue(scale.left, cx - rx, scale.sx), MapValue(scale.top, cy - ry, scale.sy),
                   MapValue(scale.left, cx + rx + 1, scale.sx), MapValue(scale.top, cy + ry + 1, scale.sy));
}

void TSVGEllipse::SaveSymbol(pugi::xml_node parent)
{
    SaveTwoPoints(parent, "ellipse", "cx", "cy", "rx", "ry", "none");
}

void TSVGCircle::LoadSymbol(pugi::xml_node element)
{
    // "r" is read for both radii, so the second point is (r,r).
    LoadTwoPoints(element, "cx", "cy", "r", "r");
}

void TSVGCircle::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (points.size() != 2)
        return;
    // Unlike the ellipse, the circle's bounds run from cx-r to cx+r with no extra unit.
    const int64_t cx = points[0].x(), cy = points[0].y(), rx = points[1].x(), ry = points[1].y();
    canvas.brush.style = BrushStyle::Clear;
    canvas.Ellipse(MapValue(scale.left, cx - rx, scale.sx), MapValue(scale.top, cy - ry, scale.sy),
                   MapValue(scale.left, cx + rx, scale.sx), MapValue(scale.top, cy + ry, scale.sy));
}

void TSVGCircle::SaveSymbol(pugi::xml_node parent)
{
    SaveTwoPoints(parent, "circle", "cx", "cy", "r", nullptr, "none");
}

// Polyline and path

void TSVGPolyLine::LoadSymbol(pugi::xml_node element)
{
    points.clear();
    if (element && HasAttr(element, "points"))
        LoadPointList(Attr(element, "points"), false);
}

void TSVGPolyLine::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    // Any point is enough to paint, but SaveSymbol writes only two or more, so a one-point
    // polyline is painted but not saved.
    if (!points.empty())
        canvas.Polyline(Transform(scale).ToArray());
}

void TSVGPolyLine::SaveSymbol(pugi::xml_node parent)
{
    if (!parent || points.size() < 2)
        return;
    pugi::xml_node child = parent.append_child("polyline");
    SetAttr(child, "points", PointText(points, 0));
    SetAttr(child, "fill", QStringLiteral("none"));
}

void TSVGPolyLine::SetPoints(const TPoints* source)
{
    points = source ? *source : TPoints();
}

void TSVGBezier::LoadSymbol(pugi::xml_node element)
{
    points.clear();
    if (element && HasAttr(element, "d"))
        LoadPointList(Attr(element, "d"), true);
}

void TSVGBezier::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (!points.empty())
        canvas.PolyBezier(Transform(scale).ToArray());
}

void TSVGBezier::SaveSymbol(pugi::xml_node parent)
{
    // A path is saved only with at least three points: the first goes after M and the rest after
    // C, so (0,0), (1,1), (2,2) give "M0,0 C1,1 2,2".
    if (!parent || points.size() < 3)
        return;
    pugi::xml_node child = parent.append_child("path");
    const QString d = u'M' + QString::number(points[0].x()) + u',' + QString::number(points[0].y()) +
                      QStringLiteral(" C") + PointText(points, 1);
    SetAttr(child, "d", d);
    SetAttr(child, "fill", QStringLiteral("none"));
}

// Text

TSVGText::TSVGText(TLog* log) : TSVGPrimitive(log), pixelsPerInch(defaultPixelsPerInch) {}

void TSVGText::SetDefaultPixelsPerInch(int ppi)
{
    // A zero or negative resolution falls back to 96.
    defaultPixelsPerInch = ppi > 0 ? ppi : 96;
}

int TSVGText::DefaultPixelsPerInch()
{
    return defaultPixelsPerInch;
}

int TSVGText::CharHeight() const
{
    // Gives the character height in pixels as a negative number: 9 pt at 96 ppi gives -12.
    return Narrow(-std::llround(double(fontSize) * pixelsPerInch / 72.0));
}

void TSVGText::LoadSymbol(pugi::xml_node element)
{
    points.clear();
    text.clear();
    if (!element)
        return;
    try {
        const QString content = TrimBlanks(NodeText(element));
        const QString xText = Attr(element, "x");
        const QString yText = Attr(element, "y");
        const bool hasX = HasAttr(element, "x");
        const bool hasY = HasAttr(element, "y");
        if (!HasAttr(element, "font-family"))
            throw ConversionError("attribute \"font-family\" is missing");
        fontFamily = Attr(element, "font-family");
        if (!HasAttr(element, "font-size"))
            throw ConversionError("attribute \"font-size\" is missing");
        QString size = TrimBlanks(Attr(element, "font-size")).toLower();
        // "px" and "pt" are each removed once and the number is taken as points either way, so
        // "10px" and "10pt" both give 10.
        const qsizetype px = size.indexOf(QStringLiteral("px"));
        if (px >= 0)
            size.remove(px, 2);
        const qsizetype pt = size.indexOf(QStringLiteral("pt"));
        if (pt >= 0)
            size.remove(pt, 2);
        fontSize = StrToInt32(size);
        // The coordinates are checked only after the font, so a missing font is reported first;
        // when both x and y are missing, the message names x.
        if (!hasX || !hasY)
            throw ConversionError(std::string("attribute \"") + (hasX ? "y" : "x") + "\" is missing");
        points.emplace_back(StrToInt32(TrimBlanks(xText)), StrToInt32(TrimBlanks(yText)));
        text = content;
    } catch (const ConversionError& error) {
        WriteLog(error.what());
        points.clear();
        text.clear();
    }
}

void TSVGText::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    if (points.empty())
        return;
    const int h = CharHeight();
    int x = MapValue(scale.left, points[0].x(), scale.sx);
    // The height is negative, so the anchor moves up by one character before mapping: y 50 with a
    // height of -12 maps from 38.
    const int y = MapValue(scale.top, int64_t(points[0].y()) + h, scale.sy);
    // The font size in points scales with sx; the pixel size follows from the
    // resolution and never drops below one pixel.
    const int64_t scaledPoints = int64_t(fontSize) * scale.sx / 1000;
    canvas.font.family = fontFamily;
    canvas.font.pixelSize =
        Narrow(std::max<int64_t>(1, std::llround(double(scaledPoints) * pixelsPerInch / 72.0)));
    canvas.font.color = clBlue;
    canvas.brush = SurfaceBrush{clWhite, BrushStyle::Solid};
    // A text longer than 8 characters is shifted by the scaled height, which is leftward because
    // the height is negative; beyond 10 characters it is shown cut to 10 characters plus "...".
    if (text.size() > 8)
        x = MapValue(x, h, scale.sx);
    const QString shown = text.size() > 10 ? text.left(10) + QStringLiteral("...") : text;
    canvas.TextOut(x, y, shown);
}

void TSVGText::SaveSymbol(pugi::xml_node parent)
{
    if (!parent || points.empty())
        return;
    pugi::xml_node child = parent.append_child("text");
    SetAttr(child, "x", points[0].x());
    SetAttr(child, "y", points[0].y());
    SetAttr(child, "font-family", fontFamily);
    // The size is always written with "pt", whatever unit the file gave.
    SetAttr(child, "font-size", QString::number(fontSize) + QStringLiteral("pt"));
    SetAttr(child, "stroke", QStringLiteral("none"));
    SetNodeText(child, text);
}

// List

void TSVGPrimitives::Paint(DrawSurface& canvas, const ScaleRect& scale)
{
    for (const auto& primitive : items_)
        primitive->Paint(canvas, scale);
}

void TSVGPrimitives::LoadSymbol(pugi::xml_node g)
{
    Clear();
    if (!g)
        return;
    // Only the seven known tags make primitives; any other element, nested groups included, is
    // skipped without a log entry.
    for (pugi::xml_node child : g.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString tag = NodeName(child).toLower();
        std::unique_ptr<TSVGPrimitive> primitive;
        if (tag == u"line")
            primitive = std::make_unique<TSVGLine>(GetLog());
        else if (tag == u"path")
            primitive = std::make_unique<TSVGBezier>(GetLog());
        else if (tag == u"rect")
            primitive = std::make_unique<TSVGRectangle>(GetLog());
        else if (tag == u"ellipse")
            primitive = std::make_unique<TSVGEllipse>(GetLog());
        else if (tag == u"circle")
            primitive = std::make_unique<TSVGCircle>(GetLog());
        else if (tag == u"polyline")
            primitive = std::make_unique<TSVGPolyLine>(GetLog());
        else if (tag == u"text")
            primitive = std::make_unique<TSVGText>(GetLog());
        else
            continue;
        primitive->LoadSymbol(child);
        items_.push_back(std::move(primitive));
    }
}

void TSVGPrimitives::SaveSymbol(pugi::xml_node g)
{
    for (const auto& primitive : items_)
        primitive->SaveSymbol(g);
}

// Returns the first text in list order; SetText and GetText act on that text only and do nothing
// when there is none.
TSVGText* TSVGPrimitives::FirstText() const
{
    for (const auto& primitive : items_)
        if (auto* text = dynamic_cast<TSVGText*>(primitive.get()))
            return text;
    return nullptr;
}

void TSVGPrimitives::SetText(const QString& text)
{
    if (TSVGText* primitive = FirstText())
        primitive->text = text;
}

QString TSVGPrimitives::GetText() const
{
    const TSVGText* primitive = FirstText();
    return primitive ? primitive->text : QString();
}

void TSVGPrimitives::CopyFrom(const TSVGPrimitives& other)
{
    // Appends clones to the current list without clearing it first.
    for (const auto& primitive : other.items_)
        items_.push_back(primitive->Clone());
}
