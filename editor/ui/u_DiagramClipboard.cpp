#include "u_DiagramClipboard.h"

#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_XmlUtil.h"

#include <QMimeData>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

int32_t Shifted(int32_t value)
{
    return int32_t(std::min<int64_t>(int64_t(value) + PasteOffset, std::numeric_limits<int32_t>::max()));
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

    int pasted = 0;
    for (std::unique_ptr<TFlexControl>& element : read) {
        element->SetID(0);
        const int32_t left = element->Left();
        const int32_t top = element->Top();
        TFlexHistory& history = canvas.History();
        history.BeginGroup(THistoryKind::ControlCreateGroup, element.get());
        TFlexControl* placed = canvas.Add(std::move(element));
        history.RecordCreate(*placed);
        placed->SetLeft(Shifted(left));
        placed->SetTop(Shifted(top));
        placed->VisibleProp().SetValue(true);
        placed->ShowHintProp().SetValue(true);
        placed->SelectableProp().SetValue(true);
        history.EndGroup();
        ++pasted;
    }
    canvas.viewport()->update();
    return pasted;
}
