// Benchmark (not a test; run a Release build): the device list editor opened
// on generated device lists of 10000, 20000 and 100000 pins (one device, the
// pins shared out over its five pin lists), beside the time the program takes
// to read the same file (the whole file read, then parsed into the document
// the editor edits). Prints both as processor time of this thread, the
// quickest of several runs, the ratio of the two, and how the editor's time
// per pin grew against the smaller size (a linear editor keeps it level, one
// that creates pin rows only on expanding lets it fall), then the time expanding every pin list takes, which
// creates the lists' rows. Sizes may be given on the command line, and `--runs N`.
#include "ProcessTiming.h"
#include "u_XmlUtil.h"
#include "u_frmDeviceConfig.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// One device whose pins, numbered from 1, are shared out over its lists in
// turn, and its three features.
bool WriteDevices(const QString& path, int pins)
{
    const char* const lists[][2] = {
        {"inputs", "analog_inputs"},    {"inputs", "digital_inputs"}, {"outputs", "relay_outputs"},
        {"outputs", "digital_outputs"}, {nullptr, "markers"},
    };
    const char* const names[] = {"AI", "DI", "RO", "DO", "M"};
    pugi::xml_document document;
    pugi::xml_node device = document.append_child("devices").append_child("device");
    device.append_attribute("id") = 1;
    device.append_child("name").text() = "Generated";
    const pugi::xml_node inputs = device.append_child("inputs");
    const pugi::xml_node outputs = device.append_child("outputs");
    pugi::xml_node nodes[5];
    for (int list = 0; list < 5; ++list) {
        pugi::xml_node parent = device;
        if (lists[list][0])
            parent = std::string(lists[list][0]) == "inputs" ? inputs : outputs;
        nodes[list] = parent.append_child(lists[list][1]);
    }
    for (int i = 0; i < pins; ++i) {
        pugi::xml_node pin = nodes[i % 5].append_child("pin");
        pin.append_attribute("number") = i / 5 + 1;
        pin.append_attribute("name") = names[i % 5];
        pin.append_attribute("code") = names[i % 5];
    }
    pugi::xml_node features = device.append_child("features");
    for (const char* feature : {"SMS", "LCD Display", "Voice"})
        features.append_child("feature").append_attribute("name") = feature;
    return document.save_file(path.toUtf8().constData(), "\t");
}

// Reads the file as the program does: the whole file, then the document.
double ReadSeconds(const QString& path, pugi::xml_document& document)
{
    const double start = bench::ThreadSeconds();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    LoadXml(document, file.readAll());
    return bench::ThreadSeconds() - start;
}

// Opens the editor on the document until it has shown itself; then expands
// every list with pins, which creates their rows, through `expand`, and the
// number of pins the editor lists, through `listed`.
double OpenSeconds(pugi::xml_document& document, double& expand, int& listed)
{
    const double start = bench::ThreadSeconds();
    double seconds = 0;
    {
        TfrmDeviceConfig editor(nullptr, document);
        editor.show();
        QApplication::processEvents();
        seconds = bench::ThreadSeconds() - start;
        const double expandStart = bench::ThreadSeconds();
        for (QTreeWidgetItemIterator it(editor.tree); *it; ++it)
            if ((*it)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
                editor.tree->expandItem(*it);
        QApplication::processEvents();
        expand = bench::ThreadSeconds() - expandStart;
        listed = 0;
        for (QTreeWidgetItemIterator it(editor.tree); *it; ++it)
            listed += std::string(editor.NodeOf(*it).name()) == "pin";
    }
    QApplication::processEvents();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CommandLine line = bench::ReadCommandLine(argc, argv, "--runs", 3, {10000, 20000, 100000});

    QTemporaryDir dir;
    std::printf("%8s %10s %10s %10s %8s %12s %8s %10s\n", "pins", "file KB", "read s", "open s", "open/read",
                "open us/pin", "growth", "expand s");
    double previousPerPin = 0;
    for (const int pins : line.sizes) {
        const QString path = dir.filePath(QStringLiteral("devices-%1.xml").arg(pins));
        if (!WriteDevices(path, pins)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        double read = std::numeric_limits<double>::max();
        double open = std::numeric_limits<double>::max();
        double expand = std::numeric_limits<double>::max();
        for (int run = 0; run < line.rounds; ++run) {
            pugi::xml_document document;
            read = std::min(read, ReadSeconds(path, document));
            int listed = 0;
            double expanded = 0;
            open = std::min(open, OpenSeconds(document, expanded, listed));
            expand = std::min(expand, expanded);
            if (listed != pins) {
                std::fprintf(stderr, "%d pins: the editor lists %d\n", pins, listed);
                return 1;
            }
        }
        const double perPin = open / pins * 1e6;
        std::printf("%8d %10lld %10.3f %10.3f %8.2f %12.2f", pins, QFile(path).size() / 1024, read, open,
                    open / read, perPin);
        if (previousPerPin > 0)
            std::printf(" %7.2fx", perPin / previousPerPin);
        else
            std::printf(" %8s", "");
        std::printf(" %10.3f\n", expand);
        previousPerPin = perPin;
    }
    return 0;
}
