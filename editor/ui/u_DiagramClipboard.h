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
// element with a fresh id and its copied name; each is one undo step.
// Data the reader refuses (not XML, a bad number, a size of 0 or less, pins
// that are not its kind's, a class it does not know) throws
// TDiagramFileError, a TElementEntryError when one element is at fault, and
// pastes nothing; so does an element with an option its kind cannot read
// (a contact's pin number "abc", or none), which a diagram file keeps.
// Returns the elements pasted, or NoFreePlace (nothing pasted).
//
// The copies land in free cells and keep their arrangement: each goes to
// the cell that holds its copied place's top-left corner, and all move
// together by whole cells to the first place where every one lies inside
// the grid on cells no element or wire takes up, with no element in the
// cells left and right of it and none of its pins on the link point of an
// element or a rail (so that no copy looks wired to what it is not joined
// to). The places tried: the copied place,
// then each row further down, then each row further up; then the same with
// the copies one column to the right, one to the left, two to the right...
int PasteElements(TFlexDiagram& canvas, const QByteArray& payload);

// What PasteElements answers when the grid has no place for the copies.
inline constexpr int NoFreePlace = -1;
