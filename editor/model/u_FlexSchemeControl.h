#pragma once

#include "u_FlexControl.h"

#include <pugixml.hpp>

#include <memory>

class TframeOptions;

// The canvas control of every ladder element and of the power rails: a brush
// and a pen property (black), a placement rule that keeps the control inside
// the page whenever its Left or Top changes, and link-point markers.
class TFlexSchemeControl : public TFlexControl
{
  public:
    // Marker kinds of DrawLinkMarker, also the connector's cap styles.
    static constexpr int MarkerSquare = -14;
    static constexpr int MarkerCircle = -15;
    static constexpr int MarkerNone = -16;
    static constexpr int MarkerDiamond = -17;

    // Pen width of a fresh control, document units (2 px at 100 %).
    static constexpr int32_t DefaultPenWidth = 2000;

    QString ClassName() const override { return QStringLiteral("TFlexSchemeControl"); }

    TBrushProp& Brush() const { return *brush_; }
    TPenProp& Pen() const { return *pen_; }

    // A new control of the same class with the same properties (not the id);
    // none here, every element kind supplies it.
    virtual std::unique_ptr<TFlexSchemeControl> Clone() const { return nullptr; }
    // The kind's option frame for the device, owned by the caller (a Qt
    // widget: the caller gives it a parent or deletes it); none for a rail.
    virtual TframeOptions* CreateOptionsFrame(pugi::xml_node device) = 0;

    // Draws the marker of a link point p (relative to the control, document
    // units) around its client position: -15 circle, -14 square, -17
    // diamond, any other code nothing. Filled with the brush and outlined with
    // the pen; the surface's brush style is restored afterwards. Needs the
    // control to be on a canvas.
    virtual void DrawLinkMarker(DrawSurface& canvas, QPoint p, int kind) const;

    // Puts brush and pen on the surface at the canvas's zoom (100 % off one).
    void SetupBrushAndPen(DrawSurface& canvas) const;

  protected:
    TFlexSchemeControl() = default;
    TFlexSchemeControl(const TFlexSchemeControl& source) : TFlexControl(source) {}

    void CreateProperties() override;
    void ControlCreate() override;
    // The placement rule. Clamps once: a control larger than the page keeps
    // the left (top) limit, so the rule never fights itself.
    void PropChanged(TFlexProp& prop) override;
    // Brush, pen, name, left, top, width, height, hint, tag, transparency,
    // visibility and selectability; the hint display is turned on.
    void CopyControlFrom(const TFlexControl& source) override;

  private:
    TBrushProp* brush_ = nullptr;
    TPenProp* pen_ = nullptr;
};
