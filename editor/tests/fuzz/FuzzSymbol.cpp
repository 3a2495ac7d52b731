// An element symbol file beside the program, read as the element library
// loader reads it; the element it gives is written back and painted.
#include "DrawSurface.h"
#include "u_FlexDocument.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"
#include "u_ThreadMessage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // painting text needs the fonts
    RegisterElementKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLDControlsLibrary library;
    TLDLibraryLoader loader(nullptr, nullptr);
    loader.LoadFrom(&library, QStringLiteral("LDLib/"), 0); // no client: only binds the library
    TFileMessage reply(TFileMessage::Read);
    reply.SetFileName("symbol.svg");
    reply.SetContent(std::string(reinterpret_cast<const char*>(data), size));
    // Nothing leaves the completion: a file either gives its prototype or
    // is told among the problems.
    loader.OnSymbolRead(&reply);
    if (loader.Problems().empty() == (library.Count() == 0))
        __builtin_trap();
    for (const QString& className : library.ClassNames()) {
        std::unique_ptr<TFlexSchemeControl> clone = library.CreateElement(className);
        auto* element = dynamic_cast<TLDElement*>(clone.get());
        if (!element)
            continue;
        pugi::xml_document saved;
        element->SaveSymbol(saved.append_child("svg"));
        TFlexDocument canvas;
        TFlexControl* placed = canvas.Add(std::move(clone));
        placed->SetLeft(5000);
        placed->SetTop(5000);
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        QPainterSurface surface(painter);
        canvas.Paint(surface);
    }
    return 0;
}
