#pragma once

#include "u_SchemeGraph.h"

#include <QString>

#include <cstdint>
#include <vector>

class IDevice;
class TFlexDocument;
class TLDElement;
class TNodes;

// The checks a diagram passes before it is converted. Each paints the
// elements it refuses red (a view colour, never an undo step), shows one
// error box and answers false; none throws.
class TSchemeChecker
{
  public:
    static constexpr uint32_t Red = 255;

    // Every element has as many wire ends on it as link points (ends are
    // counted per element, not per pin). Box: IDS_6.
    static bool CheckConnections(TFlexDocument& canvas, const TSchemeElements& elements,
                                 const std::vector<TWire>& wires);
    // No two elements share a cell: the rectangles of any two elements do
    // not overlap. Box: IDS_317 with the first two found.
    static bool CheckOverlaps(TFlexDocument& canvas, const TSchemeElements& elements);
    // Wires are attached per pin, as the canvas attaches a drawn wire: every
    // wire end on an element lies on one of its pins (box: IDS_313 with the
    // element), and every pin has a wire end on it (box: IDS_314 with the
    // first pin left without one). Pins at one point share their wire ends.
    static bool CheckPinEnds(TFlexDocument& canvas, const TSchemeElements& elements,
                             const std::vector<TWire>& wires);
    // Every wire end on a power rail lies on one of the rail's link points,
    // where the canvas draws them and attaches a drawn wire (a rail without
    // link points is not checked). Box: IDS_318 with the two ends of the
    // first wire refused.
    static bool CheckRailEnds(TFlexDocument& canvas, const std::vector<TWire>& wires);
    // Every constant is of the number type integer or float. Box: IDS_315.
    static bool CheckConstantTypes(TFlexDocument& canvas, const TSchemeElements& elements);
    // Every wire joins what the canvas lets a drawn wire join (the
    // connector's connection rules: value types, directions, rails). Box:
    // IDS_310 with the two ends of the first wire refused.
    static bool CheckWireRules(TFlexDocument& canvas, const std::vector<TWire>& wires);
    // No node joins the left rail and an element's output: the rail is
    // always on, so the output would be a value no rung takes. Box: IDS_316
    // with those elements.
    static bool CheckLeftRailNodes(TFlexDocument& canvas, const TNodes& nodes);
    // Every contact and relay coil has a pin chosen: a type and a number of
    // 0 or more (none for a contact on a pin without a number, such as an
    // analog contact on "POW"). Box: IDS_200 with their names; for the
    // first one whose file gave a pin number that could not be read, its
    // own refusal (TLDElement::OptionRefusal) instead.
    static bool CheckPins(TFlexDocument& canvas, const TSchemeElements& elements);
    // No two different outputs share a display name, except relay coils on
    // the same output. Box: IDS_205 with the first such name.
    static bool CheckOutputNames(TFlexDocument& canvas, const TSchemeElements& elements);
    // Only outputs end on the right rail: a wire from the right rail to any
    // other element would leave that element's work out of every rung.
    // Box: IDS_243 with their names.
    static bool CheckRightRailEnds(TFlexDocument& canvas, const TSchemeElements& elements,
                                   const std::vector<TWire>& wires);
    // Every element is supported by the diagram's device (a cell needs its
    // feature; no device supports none). Box: IDS_238 with their names.
    static bool CheckFeatures(TFlexDocument& canvas, const std::vector<TLDElement*>& elements,
                              const IDevice& device);
    // No element is both fed from and feeding one node. Box: IDS_8.
    static bool CheckLoops(TFlexDocument& canvas, const TNodes& nodes);
    // Every input pin has a node, and that node has a driver or lies on the
    // left rail: no input of any kind is left unfed. Box: IDS_6.
    static bool CheckInputs(TFlexDocument& canvas, const TNodes& nodes);

    // The elements' names for a message, separated by ", ": each one
    // elided, and after the first 20 a "..." for the rest, which the red
    // marks still show.
    static QString Names(const std::vector<TLDElement*>& elements);
    // Paints the elements red without recording an undo step.
    static void PaintRed(TFlexDocument& canvas, const std::vector<TLDElement*>& elements);
    // The error box of the checks and the converter.
    static void ShowError(const QString& text);
};
