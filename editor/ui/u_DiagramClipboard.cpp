#include "u_DiagramClipboard.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_DiagramFile.h"
#include "u_FlexConnector.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_XmlUtil.h"

#include <QMimeData>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The grid of a canvas as cells, each marked when an element takes up any
// part of it.
class CellGrid
{
  public:
    explicit CellGrid(const TFlexDiagram& canvas)
        : offset_(canvas.GridHOffset()), cell_(std::max(canvas.CellSize(), 1)),
          columns_(canvas.ColumnCount()), rows_(canvas.RowCount()),
          taken_(size_t(std::max(columns_, 0)) * size_t(std::max(rows_, 0)), false), elements_(taken_)
    {
        for (const TLDElement* element : CollectElements(canvas)) {
            const Span span = SpanOf(element->DocRect());
            for (int64_t r = std::max<int64_t>(span.row, 0);
                 r < std::min<int64_t>(span.row + span.rows, rows_); ++r)
                for (int64_t c = std::max<int64_t>(span.column, 0);
                     c < std::min<int64_t>(span.column + span.columns, columns_); ++c)
                    taken_[size_t(r * columns_ + c)] = elements_[size_t(r * columns_ + c)] = true;
        }
        // The link points of the elements and of the rails (one a row on
        // each rail's inner edge).
        for (TFlexControl* control : canvas.Controls())
            if (!dynamic_cast<const TFlexConnector*>(control))
                for (int i = 0; i < control->GetDefaultLinkPointCount(); ++i)
                    linkPoints_.insert(control->LinkPointPos(i));
        // A copy on a wire would look wired in series while nothing joins
        // it: every cell a wire's route touches, along it or on its edge,
        // is taken too.
        for (TFlexControl* control : canvas.Controls())
            if (const auto* wire = dynamic_cast<const TFlexConnector*>(control)) {
                const std::vector<TConnectorPoint>& route = wire->Points();
                for (size_t i = 0; i + 1 < route.size(); ++i)
                    TakeAlong(route[i].pos, route[i + 1].pos);
            }
    }

    // The cells a rectangle touches: its first column and row, and how many.
    struct Span
    {
        int64_t column, row, columns, rows;
    };
    Span SpanOf(const QRect& rect) const
    {
        const int64_t left = rect.left(), top = rect.top();
        const int64_t right = left + std::max(rect.width(), 1) - 1,
                      bottom = top + std::max(rect.height(), 1) - 1;
        const int64_t column = FloorDiv(left - offset_, cell_), row = FloorDiv(top, cell_);
        return {column, row, FloorDiv(right - offset_, cell_) - column + 1,
                FloorDiv(bottom, cell_) - row + 1};
    }

    // The cells a rectangle takes up once its top-left corner is moved to
    // the corner of the cell that holds it.
    Span AlignedSpanOf(const QRect& rect) const
    {
        const auto cells = [this](int64_t length) {
            return std::max<int64_t>((length + cell_ - 1) / cell_, 1);
        };
        return {FloorDiv(int64_t(rect.left()) - offset_, cell_), FloorDiv(rect.top(), cell_),
                cells(rect.width()), cells(rect.height())};
    }

    // The top-left corner of a cell.
    QPoint Corner(int64_t column, int64_t row) const
    {
        return QPoint(int(offset_ + column * cell_), int(row * cell_));
    }

    // Whether the copies, each moved by the shift, lie inside the grid on
    // free cells, a free cell apart from every element beside them, with no
    // pin on the link point of an element or a rail: a copy beside another
    // element, pin on pin, would look wired while nothing joins them. The
    // copies among themselves keep the arrangement they were copied in.
    bool Fits(const std::vector<Span>& spans, const std::vector<std::vector<QPoint>>& pins, int64_t dc,
              int64_t dr) const
    {
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span& s = spans[i];
            const int64_t column = s.column + dc, row = s.row + dr;
            if (column < 0 || row < 0 || column + s.columns > columns_ || row + s.rows > rows_)
                return false;
            for (int64_t r = row; r < row + s.rows; ++r) {
                for (int64_t c = column; c < column + s.columns; ++c)
                    if (taken_[size_t(r * columns_ + c)])
                        return false;
                if ((column > 0 && elements_[size_t(r * columns_ + column - 1)]) ||
                    (column + s.columns < columns_ && elements_[size_t(r * columns_ + column + s.columns)]))
                    return false;
            }
            const QPoint corner = Corner(column, row);
            for (const QPoint& pin : pins[i])
                if (linkPoints_.contains(corner + pin))
                    return false;
        }
        return true;
    }

    // Whether no two of the spans, each moved by the shift (which Fits
    // allowed), share a cell.
    bool Apart(const std::vector<Span>& spans, int64_t dc, int64_t dr) const
    {
        std::vector<bool> used(taken_.size(), false);
        for (const Span& s : spans)
            for (int64_t r = s.row + dr; r < s.row + dr + s.rows; ++r)
                for (int64_t c = s.column + dc; c < s.column + dc + s.columns; ++c) {
                    if (used[size_t(r * columns_ + c)])
                        return false;
                    used[size_t(r * columns_ + c)] = true;
                }
        return true;
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

  private:
    // The cells whose closed area the segment from a to b meets, walked
    // column by column so that a long slanted wire costs its columns, not
    // the cells of its bounding box.
    void TakeAlong(QPoint a, QPoint b)
    {
        if (columns_ <= 0 || rows_ <= 0)
            return;
        if (a.x() > b.x())
            std::swap(a, b);
        const int64_t ax = int64_t(a.x()) - offset_, ay = a.y(), bx = int64_t(b.x()) - offset_, by = b.y();
        // The first and last cell index whose closed span [i, i + 1] x cell
        // holds a coordinate range.
        const auto first = [this](int64_t low) { return FloorDiv(low, cell_) - (low % cell_ == 0 ? 1 : 0); };
        const auto last = [this](int64_t high) { return FloorDiv(high, cell_); };
        const int64_t fromColumn = std::max<int64_t>(first(ax), 0);
        const int64_t toColumn = std::min<int64_t>(last(bx), columns_ - 1);
        for (int64_t c = fromColumn; c <= toColumn; ++c) {
            // The part of the segment over this column, as a y range.
            int64_t low = std::min(ay, by), high = std::max(ay, by);
            if (bx != ax) {
                const int64_t x0 = std::max(ax, c * cell_), x1 = std::min(bx, (c + 1) * cell_);
                const auto yAt = [&](int64_t x, bool up) {
                    const __int128 num = __int128(by - ay) * (x - ax);
                    const __int128 den = bx - ax;
                    __int128 q = num / den;
                    if (num % den != 0 && ((num < 0) != up))
                        q += up ? 1 : -1;
                    return ay + int64_t(q);
                };
                low = std::min(yAt(x0, false), yAt(x1, false));
                high = std::max(yAt(x0, true), yAt(x1, true));
            }
            const int64_t fromRow = std::max<int64_t>(first(low), 0);
            const int64_t toRow = std::min<int64_t>(last(high), rows_ - 1);
            for (int64_t r = fromRow; r <= toRow; ++r)
                taken_[size_t(r * columns_ + c)] = true;
        }
    }

    int64_t offset_, cell_;
    int columns_, rows_;
    // Cells no copy may take (elements and wires), and those of elements.
    std::vector<bool> taken_;
    std::vector<bool> elements_;
    QSet<QPoint> linkPoints_;
};

// A copy to place: its copied rectangle and its pins' places in it.
struct TCopy
{
    QRect rect;
    std::vector<QPoint> pins;
};

// The places of the copies (each in the cell of its copied corner, all
// moved together by whole cells) as PasteElements tells; none when the grid
// has no place for them.
std::optional<std::vector<QPoint>> PastePlaces(const TFlexDiagram& canvas, const std::vector<TCopy>& copied)
{
    const CellGrid grid(canvas);
    std::vector<CellGrid::Span> spans;
    std::vector<std::vector<QPoint>> pins;
    for (const TCopy& copy : copied) {
        spans.push_back(grid.AlignedSpanOf(copy.rect));
        pins.push_back(copy.pins);
    }
    if (spans.empty())
        return std::vector<QPoint>{};
    // Only shifts that put the first column and row of the copies inside
    // the grid can fit.
    int64_t firstColumn = spans.front().column, firstRow = spans.front().row;
    for (const CellGrid::Span& s : spans) {
        firstColumn = std::min(firstColumn, s.column);
        firstRow = std::min(firstRow, s.row);
    }
    const int64_t lowColumn = -firstColumn, highColumn = grid.Columns() - 1 - firstColumn;
    const int64_t lowRow = -firstRow, highRow = grid.Rows() - 1 - firstRow;
    // Columns: 0, +1, -1, +2, -2...; rows: 0, +1, +2... then -1, -2...
    std::vector<int64_t> columns, rows;
    for (int64_t i = 0; i <= std::max(std::abs(lowColumn), std::abs(highColumn)); ++i) {
        if (i >= lowColumn && i <= highColumn)
            columns.push_back(i);
        if (i > 0 && -i >= lowColumn && -i <= highColumn)
            columns.push_back(-i);
    }
    for (int64_t dr = std::max<int64_t>(0, lowRow); dr <= highRow; ++dr)
        rows.push_back(dr);
    for (int64_t dr = std::min<int64_t>(-1, highRow); dr >= lowRow; --dr)
        rows.push_back(dr);
    for (int64_t dc : columns)
        for (int64_t dr : rows)
            if (grid.Fits(spans, pins, dc, dr)) {
                // Copies that share a cell among themselves share it
                // wherever they go.
                if (!grid.Apart(spans, dc, dr))
                    return std::nullopt;
                std::vector<QPoint> places;
                for (const CellGrid::Span& s : spans)
                    places.push_back(grid.Corner(s.column + dc, s.row + dr));
                return places;
            }
    return std::nullopt;
}

} // namespace

QByteArray ClipboardPayload(const std::vector<TFlexControl*>& controls)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("clipboard");
    bool any = false;
    for (TFlexControl* control : controls) {
        if (auto* element = dynamic_cast<TLDElement*>(control)) {
            element->SaveToScheme(root.append_child("element"));
            any = true;
        }
    }
    if (!any)
        return {};
    QByteArray payload = DiagramDocumentBytes(document);
    payload.append('\0');
    return payload;
}

bool HasLadderDiagramFormat(const QMimeData* data)
{
    return data && data->hasFormat(LadderDiagramMimeType);
}

int PasteElements(TFlexDiagram& canvas, const QByteArray& payload)
{
    const qsizetype end = payload.indexOf('\0');
    const QByteArray text = end < 0 ? payload : payload.left(end);

    pugi::xml_document document;
    try {
        LoadXml(document, text);
    } catch (const XmlParseError& error) {
        throw TDiagramFileError(QString::fromUtf8(error.what()));
    }
    const pugi::xml_node root = document.document_element();
    if (!root)
        throw TDiagramFileError(QStringLiteral("no root element"));

    // Every element is read first, on a scratch document of the canvas's
    // size, so that data the reader refuses pastes nothing at all.
    TFlexDocument scratch;
    scratch.SetDocWidth(canvas.DocWidth());
    scratch.SetDocHeight(canvas.DocHeight());
    scratch.SetGridHOffset(canvas.GridHOffset());
    try {
        ReadDiagramElements(scratch, root, CreateElementByClassName);
    } catch (const TDiagramFileError&) {
        throw;
    } catch (const std::exception& error) {
        throw TDiagramFileError(QString::fromUtf8(error.what()));
    }
    // A file keeps an element whose option its kind cannot read (it is
    // refused at conversion); the copies of this program never hold one, so
    // a paste refuses it rather than bring in, say, a contact of no pin that
    // still shows its copied name.
    for (const TLDElement* element : CollectElements(scratch))
        if (!element->UnreadOptions().empty()) {
            const TLDElement::TUnreadOption& unread = element->UnreadOptions().front();
            // Named as it shows on the canvas: the copied name it draws.
            const QString shown = TrimBlanks(element->Primitives().GetText());
            const QString name = shown.isEmpty() ? element->MessageName() : Elided(shown);
            throw TElementEntryError(QStringLiteral("element %1 (%2): option \"%3\" holds \"%4\"")
                                         .arg(name, element->ClassName(), unread.option, Elided(unread.text)),
                                     TElementEntryError::Fault::BadOption, name, unread.option,
                                     Elided(unread.text));
        }

    // Taken off the scratch document from the front of its z-order, where
    // taking one leaves the others in place, then pasted from the back.
    std::vector<std::unique_ptr<TFlexControl>> read;
    read.reserve(size_t(scratch.Count()));
    while (scratch.Count() > 0)
        read.push_back(scratch.Take(scratch.At(scratch.Count() - 1)));
    std::reverse(read.begin(), read.end());

    std::vector<TCopy> copied;
    for (const std::unique_ptr<TFlexControl>& element : read) {
        TCopy& copy = copied.emplace_back(TCopy{element->DocRect(), {}});
        for (int i = 0; i < element->GetDefaultLinkPointCount(); ++i)
            copy.pins.push_back(element->GetDefaultLinkPoint(i));
    }
    const std::optional<std::vector<QPoint>> places = PastePlaces(canvas, copied);
    if (!places)
        return NoFreePlace;

    int pasted = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        std::unique_ptr<TFlexControl>& element = read[i];
        element->SetID(0);
        TFlexHistory& history = canvas.History();
        history.BeginGroup(THistoryKind::ControlCreateGroup, element.get());
        TFlexControl* placed = canvas.Add(std::move(element));
        history.RecordCreate(*placed);
        placed->SetLeft((*places)[i].x());
        placed->SetTop((*places)[i].y());
        placed->VisibleProp().SetValue(true);
        placed->ShowHintProp().SetValue(true);
        placed->SelectableProp().SetValue(true);
        history.EndGroup();
        ++pasted;
    }
    canvas.viewport()->update();
    return pasted;
}
