// Renders an element symbol file to a PNG so a person can look at it:
//   ks_render_symbol <symbol.xml> <out.png> [zoom percent, default 300]
// The symbol is painted as an element on a canvas, with its pin markers,
// through the same surface the editor paints on. Exit code 0 on success.
#include "ElementKinds.h"
#include "u_FlexDocument.h"
#include "u_XmlUtil.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ks_render_symbol <symbol.xml> <out.png> [zoom percent]\n");
        return 2;
    }
    try {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        pugi::xml_document document;
        LoadXml(document, file.readAll());

        TFlexDocument canvas;
        canvas.SetScale(argc > 3 ? std::max(1, std::atoi(argv[3])) : 300);
        auto* element = static_cast<TestInput*>(canvas.Add(TFlexControl::Make<TestInput>()));
        element->LoadSymbol(document.first_child());
        element->SetName(element->Primitives().GetText());
        // A margin of ten symbol units around the element, for the markers.
        const int margin = 10000;
        canvas.SetDocWidth(element->Width() + 2 * margin);
        canvas.SetDocHeight(element->Height() + 2 * margin);
        element->SetLeft(margin);
        element->SetTop(margin);

        const QRect client = canvas.DocToClient(QRect(0, 0, canvas.DocWidth(), canvas.DocHeight()));
        QImage image(client.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QPainterSurface surface(painter);
            canvas.Paint(surface);
        }
        if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
