#pragma once

#include "u_FlexConnector.h"
#include "u_IOInterface.h"

#include <vector>

class TFlexDocument;
class TLDElement;

// A power rail as the connection rules see it; the ladder canvas's rails
// implement it.
class IFlexRail
{
  public:
    enum Side { Left = 0, Right = 1 };
    virtual ~IFlexRail() = default;
    virtual int GetSide() const = 0;
};

// The wire of a ladder diagram: an orthogonal, navy canvas connector named
// "Connector" that reads and writes itself as the "connector" element of a
// diagram file, with its route and its two linked ends. It has no symbol.
class TLDConnector : public TFlexConnector, public TIOInterface
{
  public:
    enum End { EndA = 0, EndB = 1 };
    static constexpr TColor DefaultColor = clNavy;
    // Pen width of a refused (red) connector, document units.
    static constexpr int32_t RedPenWidth = 2000;

    QString ClassName() const override { return QStringLiteral("TLDConnector"); }

    void Paint(DrawSurface& canvas, const QRect& paintRect) override
    {
        TFlexConnector::Paint(canvas, paintRect);
    }
    using TIOInterface::Paint;

    void LoadSymbol(pugi::xml_node) override {}
    void SaveSymbol(pugi::xml_node) override {}
    // Reads "id" (taken only when no other control of the document bears
    // it), the bounds, the route as it stands and the two ends, attached by
    // link id to an element or rail of the document without rerouting. An id
    // or bound that is not an integer raises ConversionError out of here.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    // The pen width the connector was created with.
    int32_t RememberedPenWidth() const { return rememberedPenWidth_; }

    std::unique_ptr<TLDConnector> Clone() const { return MakeCopy(*this); }

  protected:
    friend class TFlexControl; // Make<TLDConnector>()
    TLDConnector() = default;
    TLDConnector(const TLDConnector& source)
        : TFlexConnector(source), TIOInterface(source), rememberedPenWidth_(source.rememberedPenWidth_)
    {
    }

    void CreateProperties() override;
    void ControlCreate() override;

  private:
    int32_t rememberedPenWidth_ = 0;
};

// Both ends are attached to a control.
bool IsConnectorLinked(const TFlexConnector& connector);
// End A when it is attached to the control, else end B when that is, else none.
TLinkPointProp* ConnectorEndOn(const TFlexConnector& connector, const TFlexControl* control);
// Sets the pen colour; pure red widens the pen to 2000, any other colour
// gives back the width the connector was created with.
void SetConnectorColor(TLDConnector& connector, TColor color);
// The connection rules: whether the two link points the connector joins may
// be joined, from the elements' pins and kinds and the rails' sides.
bool IsConnectionAllowed(const TFlexConnector& connector);
// The same rules for two ends given by their controls (none for a free end)
// and link points, as a reader of a diagram has resolved them.
bool IsConnectionAllowed(const TFlexControl* controlA, QPoint pointA, const TFlexControl* controlB,
                         QPoint pointB);

// The connectors and the ladder elements of a canvas, in z-order (the file
// order); the canvas keeps owning them. Controls are found by id with the
// document's FindControlById.
std::vector<TLDConnector*> CollectConnectors(const TFlexDocument& canvas);
std::vector<TLDElement*> CollectElements(const TFlexDocument& canvas);
