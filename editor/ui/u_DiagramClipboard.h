#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QMimeData;
class TFlexControl;
class TFlexDiagram;

// The clipboard format in which diagram pages copy and paste elements: a
// private MIME type whose data is an XML document, UTF-8, ended by a 0 byte:
//   <clipboard>  <element>*   (each exactly what the element writes into a
//                              diagram file, in selection order; no wires)
inline const QString LadderDiagramMimeType = QStringLiteral("application/x-kolvane-ladder-diagram");

// The payload for the ladder elements among the controls, in their order;
// empty when there is none among them.
QByteArray ClipboardPayload(const std::vector<TFlexControl*>& controls);

// Whether the data carries the format.
bool HasLadderDiagramFormat(const QMimeData* data);

// Pastes a payload onto the canvas: the text up to the first 0 byte is read
// with the diagram file's reader and its refusals, the root's name not
// checked. Every "element" child (any case) of a known class becomes a new
// element 3000 units right of and below its copied place, with a fresh id
// and its copied name; each is one undo step. Children of unknown classes
// are skipped. Data the reader refuses (not XML, a bad number) throws
// TDiagramFileError and pastes nothing. Returns the elements pasted.
int PasteElements(TFlexDiagram& canvas, const QByteArray& payload);

// How far a pasted element lies from its copied place, in both directions.
inline constexpr int PasteOffset = 3000;
