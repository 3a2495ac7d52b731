// Benchmark (not a test; run a Release build): a ladder diagram of 1000,
// 10000 and 40000 contacts and coils with their wires is built, saved,
// loaded, painted into an image at the smallest zoom, moved as one group and
// the move undone, every element deleted as one selection and that undone,
// and converted to a program. Prints each step as time per element
// (processor time, the quickest of several runs, each started with cold
// caches), the loading beside `xmllint --noout` of the same file (in this
// process, and as a whole process started fresh like xmllint: `ldconvert
// --load-only`, start, load, exit), and how
// each per-element time grew against the smaller size (n log n allows the
// growth of log n). The last row, a plain read of every control, shows how
// much a larger diagram costs per element by its size in memory alone.
// Sizes may be given on the command line, and `--runs N`.
//
// Each rung takes two rows: eight contacts in series into a coil on the
// first, a contact in parallel to them on the second; twelve wires join
// them to each other and to the rails.
#include "MemoryReuse.h"
#include "ProcessTiming.h"
#include "u_Converter.h"
#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDContact.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

constexpr int SeriesContacts = 8;
constexpr int ElementsPerRung = SeriesContacts + 2;
constexpr int Columns = SeriesContacts + 2; // one column to spare for the move

// The machine is shared, so time is taken as the processor time the work
// used (this thread's, or the finished child's), not as the clock on the wall.

// Every timed run starts with the processor caches holding none of the
// diagram, as a step the user starts after other work does: without this a
// small diagram, which fits in the caches, is timed warm from the run before
// while a large one is timed cold, and the growth between them is the
// caches', not the step's. Writing a buffer larger than the caches the
// process gets evicts the diagram: twice the last level the system reports
// (some machines have hundreds of MB of it), and at least 256 MB.
size_t ColdBufferBytes()
{
    const long last = std::max(sysconf(_SC_LEVEL3_CACHE_SIZE), sysconf(_SC_LEVEL2_CACHE_SIZE));
    return std::max(size_t(256) << 20, 2 * size_t(std::max(last, 0L)));
}

void ColdCaches()
{
    static std::vector<char> buffer(ColdBufferBytes());
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = char(buffer[i] + 1);
}

// Under callgrind each step's counts are written out on their own, named
// after the step (natively these do nothing).
double Seconds(const char* name, const std::function<void()>& step)
{
    ColdCaches();
    CALLGRIND_ZERO_STATS;
    const double start = bench::ThreadSeconds();
    step();
    const double seconds = bench::ThreadSeconds() - start;
    CALLGRIND_DUMP_STATS_AT(name);
    return seconds;
}

struct Symbols
{
    pugi::xml_document contact;
    pugi::xml_document coil;
};

template <class T> T* Place(TFlexDiagram& diagram, pugi::xml_node symbol, int column, int row)
{
    auto element = TFlexControl::Make<T>();
    element->LoadSymbol(symbol);
    auto* placed = static_cast<T*>(diagram.Add(std::move(element)));
    placed->SetLeft(diagram.GridHOffset() + column * diagram.CellSize());
    placed->SetTop(row * diagram.CellSize());
    return placed;
}

void Wire(TFlexDiagram& diagram, const TFlexControl* a, QPoint pa, const TFlexControl* b, QPoint pb)
{
    auto made = TFlexControl::Make<TLDConnector>();
    made->BeginCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    made->EndCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    auto* wire = static_cast<TLDConnector*>(diagram.Add(std::move(made)));
    wire->SetEnd(0, a, pa);
    wire->SetEnd(1, b, pb);
}

// 0 -> "A", 25 -> "Z", 26 -> "BA": a number written in the letters A to Z.
QString Letters(int n)
{
    QString text;
    do {
        text.prepend(QChar(u'A' + n % 26));
        n /= 26;
    } while (n > 0);
    return text;
}

void Build(TFlexDiagram& diagram, int rungs, const Symbols& symbols)
{
    const TFlexHistory::TRecordingOff off(&diagram.History());
    diagram.SetRowCount(2 * rungs);
    diagram.SetColumnCount(Columns);
    const TFlexBorder* left = diagram.LeftRail();
    const TFlexBorder* right = diagram.RightRail();
    for (int r = 0; r < rungs; ++r) {
        const int row = 2 * r;
        std::vector<TLDContact*> series;
        for (int k = 0; k < SeriesContacts; ++k)
            series.push_back(Place<TLDMakeContact>(diagram, symbols.contact.document_element(), k, row));
        TLDContact* parallel = Place<TLDMakeContact>(diagram, symbols.contact.document_element(), 0, row + 1);
        auto* coil = Place<TLDRelayCoil>(diagram, symbols.coil.document_element(), SeriesContacts, row);
        for (TLDContact* contact : series) {
            contact->SetContactType(QStringLiteral("DI"));
            contact->SetNumber(r % 60);
        }
        parallel->SetContactType(QStringLiteral("DI"));
        parallel->SetNumber((r + 1) % 60);
        coil->SetNumber(r % 60);
        // A type of its own, so that every rung is an output of its own: plain
        // letters, each a relay output of the device the diagram is converted for.
        coil->SetOutputType(QStringLiteral("RO") + Letters(r));

        Wire(diagram, left, left->LinkPointPos(row), series.front(), series.front()->LinkPointPos(0));
        for (int k = 0; k + 1 < SeriesContacts; ++k)
            Wire(diagram, series[size_t(k)], series[size_t(k)]->LinkPointPos(1), series[size_t(k + 1)],
                 series[size_t(k + 1)]->LinkPointPos(0));
        Wire(diagram, series.back(), series.back()->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(diagram, left, left->LinkPointPos(row + 1), parallel, parallel->LinkPointPos(0));
        Wire(diagram, parallel, parallel->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(diagram, coil, coil->LinkPointPos(1), right, right->LinkPointPos(row));
    }
}

// Every element one cell to the right, as one history entry.
void MoveAll(TFlexDiagram& diagram)
{
    TFlexHistory& history = diagram.History();
    history.BeginGroup(THistoryKind::PanelSizeMoveGroup);
    for (TLDElement* element : CollectElements(diagram))
        element->SetLeft(element->Left() + diagram.CellSize());
    history.EndGroup();
}

struct Figures
{
    int elements = 0;
    int controls = 0;
    std::map<std::string, double> seconds;
    double xmllint = 0;
    qint64 fileBytes = 0;
    // Whole processes started fresh: the loader beside xmllint.
    bench::BesideXmllint processes;
};

const char* const Steps[] = {"build", "save",   "load",     "paint",   "move",
                             "undo",  "delete", "undelete", "convert", "walk"};

// The shared machine makes single runs noisy: each step is run several
// times, each time from the same starting state, and the quickest counts.
// Every size gets the same number of runs: the quickest of more runs is
// quicker by chance alone, which would make the growth between sizes look
// worse than it is. `--runs N` sets the number (1 to profile).
int RunsOverride = 0;

int RunsFor(int)
{
    return RunsOverride > 0 ? RunsOverride : 5;
}

void Keep(double& best, double seconds)
{
    if (best <= 0 || seconds < best)
        best = seconds;
}

// One run of every step on a diagram of `elements`, each figure kept when it
// is the quickest so far. The runs of all sizes take turns (see main), so a
// spell of load on the shared machine falls on every size alike instead of
// on the one measured at that moment.
bool MeasureOnce(int elements, int round, const Symbols& symbols, const QString& folder, Figures& figures)
{
    const int rungs = elements / ElementsPerRung;
    figures.elements = rungs * ElementsPerRung;
    const QString path =
        folder + QStringLiteral("/bench-") + QString::number(elements) + QStringLiteral(".lds");
    auto& s = figures.seconds;

    QByteArray saved;
    {
        TFlexDiagram built;
        Keep(s["build"], Seconds("build", [&] { Build(built, rungs, symbols); }));
        figures.controls = built.Count();
        Keep(s["save"], Seconds("save", [&] { built.SaveDiagram(path); }));
        saved = DiagramBytes(built);
    }
    figures.fileBytes = QFileInfo(path).size();
    if (!figures.processes.Measure(KS_LDCONVERT, {"--load-only", KS_DEVICES_FILE}, path.toStdString(),
                                   round % 2 == 1)) {
        std::fprintf(stderr, "%d elements: xmllint or the loader failed\n", elements);
        return false;
    }
    Keep(figures.xmllint, figures.processes.lintCpu.values.back());

    TFlexDiagram loaded;
    int result = -1;
    Keep(s["load"], Seconds("load", [&] { result = loaded.LoadDiagram(path, IDevices()); }));
    if (result != DiagramFormat::Loaded || DiagramBytes(loaded) != saved) {
        std::fprintf(stderr, "%d elements: the loaded diagram differs from the saved one\n", elements);
        return false;
    }

    loaded.SetScale(MinZoomPercent);
    QImage image;
    Keep(s["paint"], Seconds("paint", [&] { image = loaded.RenderDocument(); }));
    if (image.isNull()) {
        std::fprintf(stderr, "%d elements: no image\n", elements);
        return false;
    }

    // Painting puts each element's display name into its symbol text, which
    // the file holds too: the diagram as painted is what undo must restore.
    const QByteArray painted = DiagramBytes(loaded);
    Keep(s["move"], Seconds("move", [&] { MoveAll(loaded); }));
    Keep(s["undo"], Seconds("undo", [&] { loaded.History().Undo(); }));
    if (DiagramBytes(loaded) != painted) {
        std::fprintf(stderr, "%d elements: undo of the move did not restore the diagram\n", elements);
        return false;
    }

    // A yardstick that is linear by its making: every property of every
    // control read as text once. Where a step grows as much as this, the
    // growth is the memory of a larger diagram, not the step's work.
    qsizetype length = 0;
    Keep(s["walk"], Seconds("walk", [&] {
             for (const TFlexControl* control : loaded.Controls())
                 for (const auto& [name, text] : control->SaveState().props)
                     length += text.size();
         }));
    if (length == 0)
        return false;

    // Select every element and delete the selection (one history entry),
    // then undo it: the path of select-all and Delete.
    for (TLDElement* element : CollectElements(loaded))
        loaded.Select(element);
    Keep(s["delete"], Seconds("delete", [&] { loaded.DeleteSelection(); }));
    if (!CollectElements(loaded).empty()) {
        std::fprintf(stderr, "%d elements: the selection was not deleted\n", elements);
        return false;
    }
    Keep(s["undelete"], Seconds("undelete", [&] { loaded.History().Undo(); }));
    if (DiagramBytes(loaded) != painted) {
        std::fprintf(stderr, "%d elements: undo of the deletion did not restore the diagram\n", elements);
        return false;
    }

    // The device: digital inputs 0 to 59 and one relay output per rung.
    pugi::xml_document deviceDocument;
    pugi::xml_node device = deviceDocument.append_child("devices").append_child("device");
    device.append_attribute("id") = 1;
    const auto addPin = [](pugi::xml_node list, const QString& name, int number) {
        pugi::xml_node pin = list.append_child("pin");
        pin.append_attribute("number") = number;
        pin.append_attribute("name") = name.toUtf8().constData();
    };
    pugi::xml_node inputs = device.append_child("inputs").append_child("digital_inputs");
    for (int number = 0; number < 60; ++number)
        addPin(inputs, QStringLiteral("DI"), number);
    pugi::xml_node relays = device.append_child("outputs").append_child("relay_outputs");
    for (int r = 0; r < rungs; ++r)
        addPin(relays, QStringLiteral("RO") + Letters(r), r % 60);
    QString program;
    Keep(s["convert"], Seconds("convert", [&] {
             TSchemeSource source;
             source.canvas = &loaded;
             source.device = IDevice(device);
             source.period = loaded.Period();
             program = TSchemeConverter::Convert(source);
         }));
    if (program.isEmpty()) {
        std::fprintf(stderr, "%d elements: conversion refused\n", elements);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse(); // as the program itself starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterElementKinds();
    Symbols symbols;
    if (!symbols.contact.load_file(KS_SOURCE_DIR "/editor/LDLib/MakeContact.svg") ||
        !symbols.coil.load_file(KS_SOURCE_DIR "/editor/LDLib/RelayCoil.svg")) {
        std::fprintf(stderr, "cannot read the symbol files\n");
        return 1;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // Sizes may be named on the command line (to profile one of them).
    const bench::CommandLine line =
        bench::ReadCommandLine(argc, argv, "--runs", 0, {1000, 10000, 40000}, ElementsPerRung);
    RunsOverride = line.rounds;
    const std::vector<int>& sizes = line.sizes;
    std::vector<Figures> all(sizes.size());
    int rounds = 0;
    for (int elements : sizes)
        rounds = std::max(rounds, RunsFor(elements));
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < sizes.size(); ++i)
            if (round < RunsFor(sizes[i]) && !MeasureOnce(sizes[i], round, symbols, folder.path(), all[i]))
                return 1;

    std::printf(
        "microseconds per element (controls with wires in brackets); caches emptied by writing %zu MB\n",
        ColdBufferBytes() >> 20);
    std::printf("%-8s", "step");
    for (const Figures& f : all)
        std::printf(" %9d (%6d)", f.elements, f.controls);
    std::printf("   growth per element, each size against the one before (n log n allows)\n");
    for (const char* step : Steps) {
        std::printf("%-8s", step);
        for (const Figures& f : all)
            std::printf(" %18.2f", 1e6 * f.seconds.at(step) / f.elements);
        for (size_t i = 1; i < all.size(); ++i) {
            const double perNow = all[i].seconds.at(step) / all[i].elements;
            const double perBefore = all[i - 1].seconds.at(step) / all[i - 1].elements;
            const double allowed = std::log(double(all[i].elements)) / std::log(double(all[i - 1].elements));
            std::printf("   %.2fx (%.2fx)", perNow / perBefore, allowed);
        }
        std::printf("\n");
    }
    std::printf("%-8s", "xmllint");
    for (const Figures& f : all)
        std::printf(" %18.2f", 1e6 * f.xmllint / f.elements);
    std::printf("\n");
    std::printf("loading beside xmllint --noout of the same file:\n");
    for (const Figures& f : all)
        std::printf("  %6d elements, %9lld bytes: load %8.1f ms, xmllint %8.1f ms, ratio %.2f\n", f.elements,
                    (long long)f.fileBytes, 1e3 * f.seconds.at("load"), 1e3 * f.xmllint,
                    f.xmllint > 0 ? f.seconds.at("load") / f.xmllint : 0.0);
    std::printf(
        "whole process, each started fresh, quickest of %d alternating runs, processor (wall) time:\n",
        rounds);
    for (const Figures& f : all)
        std::printf(
            "  %6d elements: ldconvert --load-only %8.1f (%8.1f) ms, xmllint --noout %8.1f (%8.1f) ms, "
            "ratio %.2f\n",
            f.elements, 1e3 * f.processes.ownCpu.Quickest(), 1e3 * f.processes.ownWall.Quickest(),
            1e3 * f.processes.lintCpu.Quickest(), 1e3 * f.processes.lintWall.Quickest(),
            f.processes.ownCpu.Quickest() / f.processes.lintCpu.Quickest());
    return 0;
}
