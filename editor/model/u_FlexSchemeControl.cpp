/*
 * Gives scheme controls their brush and pen properties, their defaults and copying, and the brush
 * and pen setup for drawing. It keeps a control inside the page each time Left or Top changes, and
 * draws link-point markers scaled to the zoom. brush_ and pen_ are set only by CreateProperties.
 * ControlCreate, CopyControlFrom, SetupBrushAndPen and DrawLinkMarker dereference them, so
 * CreateProperties must run first.
 */
#include "u_FlexSchemeControl.h"

#include "u_FlexDocument.h"

#include <algorithm>

void TFlexSchemeControl::CreateProperties()
{
    TFlexControl::CreateProperties();
    brush_ = &Props().Create<TBrushProp>(QStringLiteral("Brush"));
    pen_ = &Props().Create<TPenProp>(QStringLiteral("Pen"));
}

void TFlexSchemeControl::ControlCreate()
{
    brush_->SetValue({clBlack, BrushStyle::Solid});
    VisibleProp().SetValue(true);
    pen_->SetWidth(DefaultPenWidth);
}

void TFlexSchemeControl::PropChanged(TFlexProp& prop)
{
    TFlexControl::PropChanged(prop);
    const TFlexDocument* canvas = Owner();
    // A control not on a document is not clamped.
    if (!canvas)
        return;
    if (&prop == &LeftProp()) {
        const int64_t low = canvas->GridHOffset();
        // The grid offset is a margin on both sides, computed in 64 bits. Example: offset 10, page
        // 1000, width 50 gives 10..940. A control wider than the page gets high equal to low.
        const int64_t high = std::max<int64_t>(low, int64_t(canvas->DocWidth()) - low - Width());
        if (Left() < low)
            SetLeft(int32_t(low));
        else if (Left() > high)
            SetLeft(int32_t(high));
    } else if (&prop == &TopProp()) {
        // Vertical placement has no margin; a control taller than the page is held at 0.
        const int64_t high = std::max<int64_t>(0, int64_t(canvas->DocHeight()) - Height());
        if (Top() < 0)
            SetTop(0);
        else if (Top() > high)
            SetTop(int32_t(high));
    }
}

void TFlexSchemeControl::CopyControlFrom(const TFlexControl& source)
{
    const auto* scheme = dynamic_cast<const TFlexSchemeControl*>(&source);
    // A source that is not a scheme control leaves this control's brush and pen as they are.
    if (scheme) {
        brush_->SetValue(scheme->Brush().Value());
        pen_->SetValue(scheme->Pen().Value());
    }
    NameProp().SetValue(source.NameProp().Value());
    SetLeft(source.Left());
    SetTop(source.Top());
    SetWidth(source.Width());
    SetHeight(source.Height());
    HintProp().SetValue(source.HintProp().Value());
    TagProp().SetValue(source.TagProp().Value());
    TransparencyProp().SetValue(source.TransparencyProp().Value());
    VisibleProp().SetValue(source.VisibleProp().Value());
    SelectableProp().SetValue(source.SelectableProp().Value());
    ShowHintProp().SetValue(true);
}

void TFlexSchemeControl::SetupBrushAndPen(DrawSurface& canvas) const
{
    brush_->Setup(canvas);
    // Off a canvas the pen is set up at 100 %.
    pen_->Setup(canvas, Owner() ? Owner()->Scale() : 100);
}

void TFlexSchemeControl::DrawLinkMarker(DrawSurface& canvas, QPoint p, int kind) const
{
    const TFlexDocument* owner = Owner();
    if (!owner)
        return;
    // The caller's brush style is saved and restored at the end, even when no marker is drawn.
    const BrushStyle savedStyle = canvas.brush.style;
    canvas.brush.style = BrushStyle::Solid;
    SetupBrushAndPen(canvas);
    // p is relative to the control, so the control's Left and Top are added before converting to
    // client coordinates.
    const QPoint c = owner->DocToClient(QPoint(Left() + p.x(), Top() + p.y()));
    // The half-size follows the zoom: 4 px at 100 %, 6 at 150 %. Integer division makes it 0 below
    // 25 %.
    const int b = owner->Scale() * 4 / 100;
    const int x = c.x();
    const int y = c.y();
    switch (kind) {
    case MarkerDiamond:
        canvas.Polygon(QPolygon({QPoint(x - b, y), QPoint(x, y - b), QPoint(x + b, y), QPoint(x, y + b)}));
        break;
    case MarkerCircle:
        canvas.Ellipse(x - b, y - b, x + b, y + b);
        break;
    case MarkerSquare:
        canvas.Rectangle(x - b, y - b, x + b, y + b);
        break;
    default:
        break;
    }
    canvas.brush.style = savedStyle;
}
