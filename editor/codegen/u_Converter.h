#pragma once

#include "EightBit.h"
#include "device_conf.h"
#include "u_SchemeGraph.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

class TCommandList;
class TDeviceModel;
class TFlexDocument;
class TLDElement;
class TLDOutput;

// What the converter reads of a diagram page.
struct TSchemeSource
{
    TFlexDocument* canvas = nullptr;
    // Tells the canvas's power rails from its other controls; none: the
    // controls that are an IFlexRail.
    TRailSide railSide;
    // The diagram's own device variable model; none: a fresh, empty one.
    const TDeviceModel* model = nullptr;
    // The main cycle period as stored ("0.1").
    QString period;
    // The diagram's device; none: the model's. Elements it does not support
    // (a cell without its feature) refuse the conversion, and so does a
    // diagram without a device.
    IDevice device;
    // The 8-bit code page every text of the program must fit.
    CodePage codePage = CodePage::CP1252;
};

// Turns a diagram into the Forth program for the controller.
class TSchemeConverter
{
  public:
    // The program with CR LF line ends; an empty text, after one error box
    // and with the offending elements painted red, when the diagram is
    // refused: no device (neither the source's nor its model's), a failed
    // check, a pin not chosen, an output without a wire to
    // the right rail, an element the device does not support, a text the
    // controller cannot take, a resource pool used up. Nothing throws out of here.
    static QString Convert(const TSchemeSource& source);

    // Removes, in place, the wires whose first end on a power rail (end A
    // before end B) is on the right rail.
    static void RemoveRightRailConnectors(std::vector<TWire>& wires);
    static bool TouchesRightRail(const TWire& wire);
    // Both ends are on controls and one of them is the element.
    static bool ConnectorTouches(const TWire& wire, const TFlexControl& element);
    // The outputs in element order, one per display name (the first), as
    // places in the element list.
    static std::vector<std::size_t> CollectOutputs(const TSchemeElements& elements);
    // Marks in the model every marker flag a relay coil or contact of type
    // exactly "M" uses, so no flag search hands it out.
    static void ReserveMarkers(const TSchemeElements& elements, TDeviceModel& model);

    // The node's postfix expression: each driver's inputs (before its code
    // unless the kind says otherwise), its code, then " AND" for an input
    // element not fed from the left rail and " OR" for every driver after the
    // first. Lines the driver added that wait for an input text are
    // completed with it. Checks every fragment against `codePage`.
    static QString BuildNodeExpression(const TNode& node, const TNodes& nodes, TCommandList& commands,
                                       TDeviceModel& model, CodePage codePage);

    // The longest rung expression and the longest text of all rungs. Every
    // path to a node repeats the code of the elements along it, so a mesh
    // of parallel pairs in series doubles the text with each pair; such a
    // scheme is refused before the text outgrows the memory.
    static constexpr qsizetype kMaxExpressionLength = 65536;
    static constexpr qsizetype kMaxRungsLength = 1048576;

    // Lines of this many characters or more are cut by SplitLine.
    static constexpr qsizetype kLineWidth = 50;

    // Cuts the lines of `text` (ended by CR LF, CR or LF) with SplitLine,
    // drops empty lines and lines that are exactly "0", and ends every line,
    // the last one too, with CR LF.
    static QString WrapLines(const QString& text);

    // Appends the pieces of one line to `out`. A line of kLineWidth
    // characters or more is cut at the last blank within its first
    // kLineWidth characters (hard at kLineWidth when there is no blank after
    // the first character); the rest keeps that blank and is cut again.
    // `open` says whether a ." string is still open at the end of `out`: a
    // piece that starts inside a string closes the previous piece and is
    // reopened with ." in front. `open` carries over from line to line.
    // "TIMER!" takes the word it runs from the same line: where the cut
    // would fall between "TIMER!" and that word, the line is cut at the blank
    // before "TIMER!" instead (unless that blank starts the piece, or the
    // letters lie inside a ." string). Runs in time linear in the line.
    static void SplitLine(const QString& line, QStringList& out, bool& open);

    static qsizetype CountChar(const QString& text, QChar c);
};
