// Benchmark (not a test; run a Release build): what the window does with a
// long ladder, at 1,000 and 10,000 rungs of five contacts in series between
// the rails (six wires each), in a canvas of an ordinary window (1000 x 700
// pixels):
//  - open: reading the file and painting what the window shows;
//  - wheel step: one notch of the mouse wheel and the repaint that follows,
//    half-way down the diagram, at 100 % and at 50 % zoom;
//  - whole process: `ldconvert --load-only` (start, load, exit) beside
//    `xmllint --noout` of the same file, each started fresh;
//  - idle: the Kolvane program with an example diagram open, doing nothing.
// Figures are processor time (of this thread, or of the whole child), wall
// time beside them for the children; every figure is taken in several
// rounds that take turns between the sizes, so a spell of load on the shared
// machine falls on both alike; the median and the quickest are printed.
// `--rounds N` sets the rounds (default 5); sizes may be given as numbers.
#include "ProcessTiming.h"
#include "device_conf.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_LDLibrary.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int PerRung = 5;
constexpr QSize WindowSize(1000, 700);

void Join(TFlexDiagram& diagram, TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
{
    auto* wire = static_cast<TFlexConnector*>(diagram.Insert(0, TFlexControl::Make<TLDConnector>()));
    wire->SetOrthogonal(true);
    wire->SetEnd(0, a, pa);
    wire->SetEnd(1, b, pb);
}

bool WriteDiagram(const QString& fileName, int rungs, const pugi::xml_node symbol, IDevices devices)
{
    TFlexDiagram diagram;
    const TFlexHistory::TRecordingOff off(&diagram.History());
    diagram.SetDeviceSource([devices] { return devices; });
    diagram.SetDevice(devices.Item(0));
    diagram.SetRowCount(rungs);
    diagram.SetColumnCount(PerRung);
    for (int row = 0; row < rungs; ++row) {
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

struct Figures
{
    bench::Samples open;
    std::map<int, bench::Samples> wheel; // by zoom
    bench::BesideXmllint processes;
    qint64 bytes = 0;
};

// One notch of the wheel over the middle of the window, and the repaint.
double WheelStep(TFlexDiagram& diagram, int delta)
{
    const QPointF at(WindowSize.width() / 2.0, WindowSize.height() / 2.0);
    const double start = bench::ThreadSeconds();
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(diagram.viewport(), &wheel);
    diagram.viewport()->repaint();
    return bench::ThreadSeconds() - start;
}

bool MeasureWindow(const QString& file, IDevices devices, Figures& figures)
{
    auto diagram = std::make_unique<TFlexDiagram>();
    diagram->SetDeviceSource([devices] { return devices; });
    diagram->resize(WindowSize);
    diagram->show();
    QCoreApplication::processEvents();
    const double start = bench::ThreadSeconds();
    if (diagram->LoadDiagram(file, devices) != 0)
        return false;
    diagram->viewport()->repaint();
    figures.open.Add(bench::ThreadSeconds() - start);

    for (const int zoom : {100, 50}) {
        diagram->SetScale(zoom);
        QScrollBar* bar = diagram->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        diagram->viewport()->repaint();
        bench::Samples steps;
        for (int i = 0; i < 20; ++i)
            steps.Add(WheelStep(*diagram, i % 2 ? 120 : -120));
        figures.wheel[zoom].Add(steps.Median());
    }
    return true;
}

// The program with an example open: processor time per second and wake-ups
// per second over ten seconds, once it has settled (the splash window gone).
bool MeasureIdle(const QString& program, const QString& example)
{
    QTemporaryDir runtime;
    QProcess kolvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KOLVANE_AUTO_ANSWER"), QStringLiteral("1"));
    // A single-instance lock and socket of its own, apart from any other
    // Kolvane on the machine.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("TMPDIR"), runtime.path());
    kolvane.setProcessEnvironment(environment);
    kolvane.start(program, {example});
    if (!kolvane.waitForStarted(60000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const pid_t pid = pid_t(kolvane.processId());
    const bench::ProcessUse before = bench::UseOfProcess(pid);
    const double start = bench::WallSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const bench::ProcessUse after = bench::UseOfProcess(pid);
    const double seconds = bench::WallSeconds() - start;
    const bool running = kolvane.state() == QProcess::Running;
    kolvane.kill();
    kolvane.waitForFinished(60000);
    if (!running) {
        std::fprintf(stderr, "Kolvane ended before it was measured\n");
        return false;
    }
    const double msPerSecond = 1e3 * (after.cpu - before.cpu) / seconds;
    std::printf(
        "idle, Kolvane with %s open (%.0f ms of processor time to start): %.3f ms of processor time per "
        "second (%.3f %% of a core), %.1f waits per second (goal: below 3 ms per second)\n",
        qPrintable(QFileInfo(example).fileName()), 1e3 * before.cpu, msPerSecond, msPerSecond / 10,
        double(after.waits - before.waits) / seconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterElementKinds();
    const bench::CommandLine line = bench::ReadCommandLine(argc, argv, "--rounds", 5, {1000, 10000});
    const int rounds = line.rounds;
    const std::vector<int>& sizes = line.sizes;

    const QString source = QStringLiteral(KS_SOURCE_DIR "/editor/");
    const std::string devicesFile = (source + "data/device_conf.xml").toStdString();
    pugi::xml_document devicesDocument;
    pugi::xml_document symbolDocument;
    if (!devicesDocument.load_file(devicesFile.c_str()) ||
        !symbolDocument.load_file((source + "LDLib/MakeContact.svg").toUtf8().constData())) {
        std::fprintf(stderr, "cannot read the shipped data below %s\n", qPrintable(source));
        return 1;
    }
    const IDevices devices = DevicesOfDocument(devicesDocument);
    QTemporaryDir dir;
    std::vector<QString> files;
    std::vector<Figures> all(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        files.push_back(dir.filePath(QStringLiteral("rungs-%1.lds").arg(sizes[i])));
        if (!WriteDiagram(files[i], sizes[i], symbolDocument.document_element(), devices)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files[i]));
            return 1;
        }
        all[i].bytes = QFile(files[i]).size();
    }

    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (!MeasureWindow(files[i], devices, all[i])) {
                std::fprintf(stderr, "%d rungs: the diagram did not load\n", sizes[i]);
                return 1;
            }
            if (!all[i].processes.Measure(KS_LDCONVERT, {"--load-only", devicesFile}, files[i].toStdString(),
                                          round % 2 == 1)) {
                std::fprintf(stderr, "%d rungs: ldconvert or xmllint failed\n", sizes[i]);
                return 1;
            }
        }

    std::printf("a window of %d x %d pixels; rungs of %d contacts; median (quickest) of %d rounds, "
                "processor time\n",
                WindowSize.width(), WindowSize.height(), PerRung, rounds);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Figures& f = all[i];
        std::printf("%6d rungs, %9lld bytes: open and paint %8.1f (%8.1f) ms; wheel step %6.2f ms at 100 %%, "
                    "%6.2f ms at 50 %%\n",
                    sizes[i], (long long)f.bytes, 1e3 * f.open.Median(), 1e3 * f.open.Quickest(),
                    1e3 * f.wheel.at(100).Median(), 1e3 * f.wheel.at(50).Median());
    }
    for (size_t i = 1; i < sizes.size(); ++i)
        for (const int zoom : {100, 50})
            std::printf("wheel step at %d %%: %d rungs cost %.2fx what %d rungs cost (goal: at most 1.5x)\n",
                        zoom, sizes[i], all[i].wheel.at(zoom).Median() / all[0].wheel.at(zoom).Median(),
                        sizes[0]);
    std::printf("whole process, started fresh, processor (wall) time, median and quickest:\n");
    for (size_t i = 0; i < sizes.size(); ++i) {
        const bench::BesideXmllint& f = all[i].processes;
        std::printf(
            "%6d rungs: ldconvert --load-only %8.1f (%8.1f) ms, quickest %8.1f; xmllint --noout %8.1f "
            "(%8.1f) ms, quickest %8.1f; ratio %.2f (quickest %.2f)\n",
            sizes[i], 1e3 * f.ownCpu.Median(), 1e3 * f.ownWall.Median(), 1e3 * f.ownCpu.Quickest(),
            1e3 * f.lintCpu.Median(), 1e3 * f.lintWall.Median(), 1e3 * f.lintCpu.Quickest(),
            f.ownCpu.Median() / f.lintCpu.Median(), f.ownCpu.Quickest() / f.lintCpu.Quickest());
    }
    return MeasureIdle(QStringLiteral(KS_KOLVANE), QStringLiteral(KS_KOLVANE_DIR "/examples/start-stop.lds"))
               ? 0
               : 1;
}
