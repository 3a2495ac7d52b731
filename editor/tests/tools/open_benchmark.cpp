// Benchmark (not a test): writes a diagram of 2000 contacts in 200 rungs of
// ten, wired in series between the rails (2200 wires), then times opening it
// in a ladder canvas and painting the whole canvas once, beside `xmllint
// --noout` of the same file; prints both times and their ratio.
#include "device_conf.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr int Rungs = 200;
constexpr int PerRung = 10;

void Join(TFlexDiagram& diagram, TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
{
    auto* wire = static_cast<TFlexConnector*>(diagram.Insert(0, TFlexControl::Make<TLDConnector>()));
    wire->SetOrthogonal(true);
    wire->SetEnd(0, a, pa);
    wire->SetEnd(1, b, pb);
}

bool WriteDiagram(const QString& fileName, const pugi::xml_node symbol, IDevices devices)
{
    TFlexDiagram diagram;
    diagram.SetDeviceSource([devices] { return devices; });
    diagram.SetDevice(devices.Item(0));
    diagram.SetRowCount(Rungs);
    diagram.SetColumnCount(PerRung);
    for (int row = 0; row < Rungs; ++row) {
        TFlexControl* previous = diagram.LeftRail();
        QPoint from = previous->LinkPointPos(row);
        for (int column = 0; column < PerRung; ++column) {
            std::unique_ptr<TLDElement> contact = CreateElementByClassName(QStringLiteral("TLDMakeContact"));
            contact->LoadSymbol(symbol);
            TFlexControl* placed = diagram.Add(std::move(contact));
            placed->SetLeft(5000 + column * 100000);
            placed->SetTop(row * 100000);
            Join(diagram, previous, from, placed, placed->LinkPointPos(0));
            previous = placed;
            from = placed->LinkPointPos(1);
        }
        Join(diagram, previous, from, diagram.RightRail(), diagram.RightRail()->LinkPointPos(row));
    }
    diagram.SaveDiagram(fileName);
    return QFile::exists(fileName);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterElementKinds();
    const QString source = QStringLiteral(KS_SOURCE_DIR "/editor/");
    pugi::xml_document devicesDocument;
    pugi::xml_document symbolDocument;
    if (!devicesDocument.load_file((source + "data/device_conf.xml").toUtf8().constData())
        || !symbolDocument.load_file((source + "LDLib/MakeContact.svg").toUtf8().constData())) {
        std::fprintf(stderr, "cannot read the shipped data below %s\n", qPrintable(source));
        return 1;
    }
    const IDevices devices = DevicesOfDocument(devicesDocument);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.lds"));
    if (!WriteDiagram(file, symbolDocument.document_element(), devices)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    TFlexDiagram diagram;
    diagram.SetDeviceSource([devices] { return devices; });
    if (diagram.LoadDiagram(file, devices) != 0)
        return 1;
    QImage image(diagram.ScaleValue(diagram.DocWidth()) + 1, diagram.ScaleValue(diagram.DocHeight()) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        diagram.PaintTo(painter, QPoint(0, 0), image.rect());
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;

    int elements = 0;
    int wires = 0;
    for (TFlexControl* control : diagram.Controls()) {
        elements += dynamic_cast<TLDElement*>(control) != nullptr;
        wires += dynamic_cast<TLDConnector*>(control) != nullptr;
    }

    clock.restart();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!xmllint.waitForFinished(60000) || xmllint.exitCode() != 0) {
        std::fprintf(stderr, "xmllint failed: %s\n", xmllint.readAllStandardError().constData());
        return 1;
    }
    const double lintMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("diagram: %d elements, %d wires, %lld bytes\n", elements, wires, (long long)QFile(file).size());
    std::printf("open and paint once: %.1f ms\n", openMs);
    std::printf("xmllint --noout:     %.1f ms\n", lintMs);
    std::printf("ratio:               %.1f\n", openMs / lintMs);
    return 0;
}
