#pragma once

#include "u_IOInterface.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Where a symbol is painted: the pixel position of the symbol box's top-left
// corner and the pixel extent of 1000 symbol units across (sx) and down (sy).
// A symbol point (x, y) lands on (left + x * sx / 1000, top + y * sy / 1000),
// multiplied first and truncated toward zero.
struct ScaleRect
{
    int left = 0;
    int top = 0;
    int sx = 1000;
    int sy = 1000;
};

// A rectangle by its four edges, right and bottom exclusive (symbol units).
struct TSymbolRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const TSymbolRect&, const TSymbolRect&) = default;
};

// The points of a primitive in symbol units.
class TPoints : public std::vector<QPoint>
{
  public:
    using std::vector<QPoint>::vector;
    QPolygon ToArray() const { return QPolygon(begin(), end()); }
};

// One drawing primitive of an element symbol, read from its own element under
// "g". A reading failure is logged and leaves the primitive without points; a
// primitive without the points it needs draws and writes nothing.
class TSVGPrimitive : public TIOWithLog
{
  public:
    explicit TSVGPrimitive(TLog* log = nullptr) { SetLog(log); }
    TSVGPrimitive(const TSVGPrimitive&) = default;

    virtual void Paint(DrawSurface& canvas, const ScaleRect& scale) = 0;
    // Appends the primitive's own child to the parent ("g").
    void SaveSymbol(pugi::xml_node parent) override = 0;
    virtual std::unique_ptr<TSVGPrimitive> Clone() const = 0;

    // Every point mapped to pixels.
    TPoints Transform(const ScaleRect& scale) const;
    static QPoint Map(QPoint point, const ScaleRect& scale);
    // One coordinate: origin + value * scale / 1000 in 64 bits.
    static int MapValue(int origin, int64_t value, int scale);

    TPoints points;

  protected:
    // Reads (a1, a2) and (a3, a4) as strict integers; a failure is logged and
    // leaves no points. A null element leaves no points and logs nothing.
    void LoadTwoPoints(pugi::xml_node element, const char* a1, const char* a2, const char* a3,
                       const char* a4);
    // Appends tag with the two points (a4 may be null to skip it) and fill
    // unless null; none when the primitive has not exactly two points.
    pugi::xml_node SaveTwoPoints(pugi::xml_node parent, const char* tag, const char* a1, const char* a2,
                                 const char* a3, const char* a4, const char* fill);
    // Point-list text of "points" and of a path's "d" (path: M and C removed).
    void LoadPointList(const QString& text, bool path);
};

// Splits point-list text into its items: blanks become commas, every comma
// ends an item (so adjacent, leading and trailing commas give empty items),
// tabs and line breaks end an item without giving an empty one. For a path the
// text is upper-cased and its M and C letters removed first.
QStringList SplitPointList(const QString& text, bool path);

class TSVGLine final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGLine>(*this); }

    bool white = false;
};

class TSVGRectangle final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGRectangle>(*this); }

    // Left, top, right (x + width) and bottom (y + height) in symbol units.
    TSymbolRect GetRect() const;
    void SetRect(const TSymbolRect& rect);

    bool inside = false;
};

class TSVGEllipse final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGEllipse>(*this); }
};

class TSVGCircle final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGCircle>(*this); }
};

class TSVGPolyLine final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGPolyLine>(*this); }

    // Replaces the points with a copy; none leaves no points.
    void SetPoints(const TPoints* source);
};

class TSVGBezier final : public TSVGPrimitive
{
  public:
    using TSVGPrimitive::TSVGPrimitive;
    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGBezier>(*this); }
};

// The text of a symbol: one anchor point and the element's display name,
// drawn in blue on white with a font sized in pixels from the resolution.
class TSVGText final : public TSVGPrimitive
{
  public:
    explicit TSVGText(TLog* log = nullptr);
    TSVGText(const TSVGText&) = default;

    void Paint(DrawSurface& canvas, const ScaleRect& scale) override;
    // Reads the anchor and the font also when the content is empty (the text
    // is then ""), so an element whose name was cleared keeps its anchor.
    void LoadSymbol(pugi::xml_node element) override;
    void SaveSymbol(pugi::xml_node parent) override;
    std::unique_ptr<TSVGPrimitive> Clone() const override { return std::make_unique<TSVGText>(*this); }

    // The character height in pixels, negative: -round(size * ppi / 72).
    int CharHeight() const;

    // The resolution new text primitives take (the screen's; 96 by default).
    static void SetDefaultPixelsPerInch(int ppi);
    static int DefaultPixelsPerInch();

    QString text;
    QString fontFamily = QStringLiteral("Arial");
    int fontSize = 10; // points
    int pixelsPerInch;
};

// The drawing of a symbol: the primitives read from "g", in order; owns them.
class TSVGPrimitives : public TIOWithLog
{
  public:
    TSVGPrimitives() = default;
    TSVGPrimitives(const TSVGPrimitives&) = delete;
    TSVGPrimitives& operator=(const TSVGPrimitives&) = delete;

    void Clear() { items_.clear(); }
    // Every primitive in order; pen, brush and font changes carry over.
    void Paint(DrawSurface& canvas, const ScaleRect& scale);
    // Builds the list from the children of "g" (null: empty list). Unknown
    // children and nested elements are passed over.
    void LoadSymbol(pugi::xml_node g) override;
    void SaveSymbol(pugi::xml_node g) override;
    // The first text primitive's text; nothing / "" without one.
    void SetText(const QString& text);
    QString GetText() const;
    // Appends a clone of every primitive of the other list.
    void CopyFrom(const TSVGPrimitives& other);

    int Count() const { return int(items_.size()); }
    TSVGPrimitive& operator[](int index) const { return *items_[size_t(index)]; }
    void Add(std::unique_ptr<TSVGPrimitive> primitive) { items_.push_back(std::move(primitive)); }

  private:
    TSVGText* FirstText() const;

    std::vector<std::unique_ptr<TSVGPrimitive>> items_;
};
