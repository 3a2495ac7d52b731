#include "u_DiagramClipboard.h"

#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_XmlUtil.h"

#include <QMimeData>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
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
          taken_(size_t(std::max(columns_, 0)) * size_t(std::max(rows_, 0)), false)
    {
        for (const TLDElement* element : CollectElements(canvas)) {
            const Span span = SpanOf(element->DocRect());
            for (int64_t r = std::max<int64_t>(span.row, 0);
                 r < std::min<int64_t>(span.row + span.rows, rows_); ++r)
                for (int64_t c = std::max<int64_t>(span.column, 0);
                     c < std::min<int64_t>(span.column + span.columns, columns_); ++c)
                    taken_[size_t(r * columns_ + c)] = true;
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

    // Whether the spans, each moved by the shift, lie inside the grid on
    // free cells.
    bool Fits(const std::vector<Span>& spans, int64_t dc, int64_t dr) const
    {
        for (const Span& s : spans) {
            const int64_t column = s.column + dc, row = s.row + dr;
            if (column < 0 || row < 0 || column + s.columns > columns_ || row + s.rows > rows_)
                return false;
            for (int64_t r = row; r < row + s.rows; ++r)
                for (int64_t c = column; c < column + s.columns; ++c)
                    if (taken_[size_t(r * columns_ + c)])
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
    int64_t offset_, cell_;
    int columns_, rows_;
    std::vector<bool> taken_;
};

// The places of the copies (each in the cell of its copied corner, all
// moved together by whole cells) as PasteElements tells; none when the grid
// has no place for them.
std::optional<std::vector<QPoint>> PastePlaces(const TFlexDiagram& canvas, const std::vector<QRect>& copied)
{
    const CellGrid grid(canvas);
    std::vector<CellGrid::Span> spans;
    for (const QRect& rect : copied)
        spans.push_back(grid.AlignedSpanOf(rect));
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
            if (grid.Fits(spans, dc, dr)) {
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

    // Taken off the scratch document from the front of its z-order, where
    // taking one leaves the others in place, then pasted from the back.
    std::vector<std::unique_ptr<TFlexControl>> read;
    read.reserve(size_t(scratch.Count()));
    while (scratch.Count() > 0)
        read.push_back(scratch.Take(scratch.At(scratch.Count() - 1)));
    std::reverse(read.begin(), read.end());

    std::vector<QRect> copied;
    for (const std::unique_ptr<TFlexControl>& element : read)
        copied.push_back(element->DocRect());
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
