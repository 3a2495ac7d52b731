// Benchmark (not a test; run a Release build): converts generated diagrams
// and prints the time of each, to show that conversion grows no worse than
// n log n. The first pages hold contacts and coils, each rung two contacts in
// series and a parallel contact, into one coil, wired to the right rail (500,
// 1000 and 2000 elements); the second pages mix every kind that takes part in
// rungs; the last pages are 2,500 and 10,000 such rungs for a device of as
// many inputs and relay outputs, each rung on pins of its own. The first two
// kinds of page are converted for a device with as many pins in each list as
// the page has elements.
// Every page is converted in several rounds (`--rounds N`, default 5) that
// take turns between the pages, so a spell of load on the shared machine
// falls on all alike; the median processor time is printed with the time on
// the wall beside it, and the quickest.
#include "u_Converter.h"
#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_LDAnalogContact.h"
#include "u_LDComparator.h"
#include "u_LDConnector.h"
#include "u_LDConstant.h"
#include "u_LDContact.h"
#include "u_LDPulseCounter.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"
#include "u_LDTransition.h"

#include "ProcessTiming.h"
#include "device_conf.h"
#include "u_DeviceModel.h"

#include <QCoreApplication>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

class BenchRail : public TFlexControl, public IFlexRail
{
  public:
    int side = 0;
    int GetSide() const override { return side; }

  protected:
    friend class TFlexControl;
    BenchRail() = default;
};

constexpr int Cell = 100000;
constexpr int Offset = 5000;

template <class T> T* Place(TFlexDocument& canvas, const pugi::xml_node symbol, int column, int row)
{
    auto element = TFlexControl::Make<T>();
    element->LoadSymbol(symbol);
    element->SetLeft(Offset + column * Cell);
    element->SetTop(row * Cell);
    return static_cast<T*>(canvas.Add(std::move(element)));
}

void Wire(TFlexDocument& canvas, TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
{
    auto* wire = static_cast<TFlexConnector*>(canvas.Add(TFlexControl::Make<TFlexConnector>()));
    wire->SetEnd(0, a, pa);
    wire->SetEnd(1, b, pb);
}

// A page of `rungs` rungs, four elements each. With `pinPerRung` every rung
// uses input and relay output r + 1, so a device needs as many pins as rungs.
void Build(TFlexDocument& canvas, int rungs, pugi::xml_node contactSymbol, pugi::xml_node coilSymbol,
           bool pinPerRung = false)
{
    auto left = TFlexControl::Make<BenchRail>();
    auto* leftRail = static_cast<BenchRail*>(canvas.Add(std::move(left)));
    auto right = TFlexControl::Make<BenchRail>();
    right->side = 1;
    auto* rightRail = static_cast<BenchRail*>(canvas.Add(std::move(right)));
    for (int r = 0; r < rungs; ++r) {
        const int row = 2 * r;
        auto* a = Place<TLDMakeContact>(canvas, contactSymbol, 0, row);
        auto* b = Place<TLDMakeContact>(canvas, contactSymbol, 1, row);
        auto* c = Place<TLDMakeContact>(canvas, contactSymbol, 0, row + 1);
        auto* coil = Place<TLDRelayCoil>(canvas, coilSymbol, 2, row);
        for (TLDContact* contact :
             {static_cast<TLDContact*>(a), static_cast<TLDContact*>(b), static_cast<TLDContact*>(c)}) {
            contact->SetContactType(QStringLiteral("DI"));
            contact->SetNumber(pinPerRung ? r + 1 : r % 60);
        }
        coil->SetNumber(r % 60);
        coil->SetOutputType(r % 2 ? QStringLiteral("RO") : QStringLiteral("DO"));
        if (pinPerRung) {
            coil->SetOutputType(QStringLiteral("RO"));
            coil->SetNumber(r + 1);
        } else if (r >= 120) { // distinct names, so every rung is an output of its own
            coil->SetNumber(r);
        }
        Wire(canvas, leftRail, QPoint(Offset, a->LinkPointPos(0).y()), a, a->LinkPointPos(0));
        Wire(canvas, a, a->LinkPointPos(1), b, b->LinkPointPos(0));
        Wire(canvas, b, b->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(canvas, leftRail, QPoint(Offset, c->LinkPointPos(0).y()), c, c->LinkPointPos(0));
        Wire(canvas, c, c->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(canvas, coil, coil->LinkPointPos(1), rightRail,
             QPoint(Offset + 3 * Cell, coil->LinkPointPos(1).y()));
    }
}

} // namespace

// A mixed page of every kind: per block of 124 elements one rung each of an
// on-delay, an off-delay, a positive and a negative transition, a pulse and
// a time counter (each counter compared with a constant), and 25 analog
// comparisons (analog contact, constant, analog comparator, coil). The
// blocks stay within the controller's pools up to 2000 elements: 16 blocks
// take 32 timers, 112 flags and 64 integer variables.
class MixedPage
{
  public:
    static constexpr int BlockSize = 124;

    MixedPage(TFlexDocument& canvas, const std::map<QString, pugi::xml_document>& symbols)
        : canvas_(canvas), symbols_(symbols)
    {
        auto left = TFlexControl::Make<BenchRail>();
        left_ = static_cast<BenchRail*>(canvas.Add(std::move(left)));
        auto right = TFlexControl::Make<BenchRail>();
        right->side = 1;
        right_ = static_cast<BenchRail*>(canvas.Add(std::move(right)));
    }

    // Adds blocks while a whole one still fits in `elements`; answers the
    // number of elements placed.
    int Build(int elements)
    {
        for (int b = 0; b + BlockSize <= elements; b += BlockSize)
            AddBlock();
        return placed_;
    }

  private:
    template <class T> T* Put(const char* file, int column)
    {
        T* element =
            Place<T>(canvas_, symbols_.at(QString::fromLatin1(file)).document_element(), column, row_);
        ++placed_;
        return element;
    }
    void Link(TLDElement* a, int pa, TLDElement* b, int pb)
    {
        Wire(canvas_, a, a->LinkPointPos(pa), b, b->LinkPointPos(pb));
    }
    void FromLeft(TLDElement* element, int pin)
    {
        Wire(canvas_, left_, QPoint(Offset, element->LinkPointPos(pin).y()), element,
             element->LinkPointPos(pin));
    }
    // A coil of its own name on the current row, fed by pin `pin` of `from`.
    void Coil(TLDElement* from, int pin)
    {
        auto* coil = Put<TLDRelayCoil>("RelayCoil.svg", 8);
        coil->SetOutputType(QStringLiteral("RO"));
        coil->SetNumber(++coils_);
        Link(from, pin, coil, 0);
        Wire(canvas_, coil, coil->LinkPointPos(1), right_,
             QPoint(Offset + 9 * Cell, coil->LinkPointPos(1).y()));
    }
    TLDMakeContact* Contact(int column)
    {
        auto* contact = Put<TLDMakeContact>("MakeContact.svg", column);
        contact->SetContactType(QStringLiteral("DI"));
        contact->SetNumber(row_ % 6 + 1);
        FromLeft(contact, 0);
        return contact;
    }
    TLDConstant* Constant(const char* type, const char* value, int column)
    {
        auto* constant = Put<TLDConstant>("Constant.svg", column);
        constant->SetConstantType(QString::fromLatin1(type));
        constant->SetValue(QString::fromLatin1(value));
        FromLeft(constant, 0);
        return constant;
    }
    template <class T> void Between(const char* file)
    {
        auto* contact = Contact(0);
        auto* element = Put<T>(file, 2);
        if constexpr (std::is_base_of_v<TLDTimeOnDelay, T>)
            element->SetDelay(1.5f);
        Link(contact, 1, element, 0);
        Coil(element, 1);
        row_ += 1;
    }
    template <class T> void Counter(const char* file)
    {
        auto* count = Contact(0);
        ++row_;
        auto* reset = Contact(0);
        --row_;
        auto* counter = Put<T>(file, 2);
        Link(count, 1, counter, 0);
        Link(reset, 1, counter, 1);
        ++row_;
        auto* limit = Constant("integer", "5", 4);
        --row_;
        auto* comparator = Put<TLDDigitalComparator>("DigitalComparator.svg", 6);
        comparator->SetCompareType(QStringLiteral(">="));
        Link(counter, 2, comparator, 0);
        Link(limit, 1, comparator, 1);
        Coil(comparator, 2);
        row_ += 2;
    }
    void AnalogComparison()
    {
        auto* level = Put<TLDAnalogContact>("AnalogContact.svg", 0);
        level->SetContactType(QStringLiteral("AI"));
        level->SetNumber(row_ % 4 + 1);
        FromLeft(level, 0);
        ++row_;
        auto* threshold = Constant("float", "2.5", 0);
        --row_;
        auto* comparator = Put<TLDAnalogComparator>("AnalogComparator.svg", 2);
        comparator->SetCompareType(QStringLiteral(">"));
        Link(level, 1, comparator, 0);
        Link(threshold, 1, comparator, 1);
        Coil(comparator, 2);
        row_ += 2;
    }
    void AddBlock()
    {
        Between<TLDTimeOnDelay>("TimeOnDelay.svg");
        Between<TLDTimeOffDelay>("TimeOffDelay.svg");
        Between<TLDPositiveTransition>("PositiveTransition.svg");
        Between<TLDNegativeTransition>("NegativeTransition.svg");
        Counter<TLDPulseCounter>("PulseCounter.svg");
        Counter<TLDTimeCounter>("TimeCounter.svg");
        for (int i = 0; i < 25; ++i)
            AnalogComparison();
    }

    TFlexDocument& canvas_;
    const std::map<QString, pugi::xml_document>& symbols_;
    BenchRail* left_ = nullptr;
    BenchRail* right_ = nullptr;
    int row_ = 0;
    int placed_ = 0;
    int coils_ = 0;
};

namespace {

// A device with `pins` digital inputs DI1... and relay outputs RO1....
void BuildDevice(pugi::xml_document& document, int pins)
{
    pugi::xml_node device = document.append_child("devices").append_child("device");
    device.append_attribute("id") = 1;
    device.append_child("name").text() = "Many pins";
    pugi::xml_node inputs = device.append_child("inputs").append_child("digital_inputs");
    pugi::xml_node outputs = device.append_child("outputs").append_child("relay_outputs");
    for (int n = 1; n <= pins; ++n) {
        for (auto [list, name] : {std::pair{inputs, "DI"}, std::pair{outputs, "RO"}}) {
            pugi::xml_node pin = list.append_child("pin");
            pin.append_attribute("number") = n;
            pin.append_attribute("name") = name;
            pin.append_attribute("code") = name;
        }
    }
}

// A device whose digital and analog inputs, digital and relay outputs are
// numbered 0 to `pins`, with 128 markers.
void BuildEveryList(pugi::xml_document& document, int pins)
{
    pugi::xml_node device = document.append_child("devices").append_child("device");
    device.append_attribute("id") = 1;
    const auto list = [&](pugi::xml_node parent, const char* tag, const char* name, int first, int last) {
        pugi::xml_node items = parent.append_child(tag);
        for (int number = first; number <= last; ++number) {
            pugi::xml_node pin = items.append_child("pin");
            pin.append_attribute("number") = number;
            pin.append_attribute("name") = name;
        }
    };
    pugi::xml_node inputs = device.append_child("inputs");
    list(inputs, "digital_inputs", "DI", 0, pins);
    list(inputs, "analog_inputs", "AI", 0, pins);
    pugi::xml_node outputs = device.append_child("outputs");
    list(outputs, "digital_outputs", "DO", 0, pins);
    list(outputs, "relay_outputs", "RO", 0, pins);
    list(device, "markers", "M", 1, 128);
}

// One page to convert and its figures.
struct Page
{
    std::string label;
    int elements = 0;
    int rungs = 0; // for the growth of the device pages
    std::unique_ptr<TFlexDocument> canvas = std::make_unique<TFlexDocument>();
    std::unique_ptr<TDeviceModel> model;
    IDevice device;
    bench::Samples cpu, wall;
    qsizetype bytes = 0;
};

bool ConvertOnce(Page& page)
{
    TSchemeSource source;
    source.canvas = page.canvas.get();
    source.period = QStringLiteral("0.1");
    source.model = page.model.get();
    source.device = page.device;
    const double wall = bench::WallSeconds();
    const double cpu = bench::ThreadSeconds();
    const QString program = TSchemeConverter::Convert(source);
    page.cpu.Add(bench::ThreadSeconds() - cpu);
    page.wall.Add(bench::WallSeconds() - wall);
    page.bytes = program.size();
    if (program.isEmpty())
        std::fprintf(stderr, "conversion of %d %s elements refused\n", page.elements, page.label.c_str());
    return !program.isEmpty();
}

// Each page against the one before it of the same kind: the growth of the
// time per element, and what n log n allows.
void Print(const std::vector<Page>& pages)
{
    const Page* before = nullptr;
    for (const Page& page : pages) {
        const std::string rungs = page.rungs ? " (" + std::to_string(page.rungs) + " rungs)" : "";
        std::printf("%6d %-17s elements%s: %9.2f ms (wall %9.2f), quickest %9.2f, %8lld program bytes",
                    page.elements, page.label.c_str(), rungs.c_str(), 1e3 * page.cpu.Median(),
                    1e3 * page.wall.Median(), 1e3 * page.cpu.Quickest(), (long long)page.bytes);
        if (before && before->label == page.label) {
            const double n = page.elements;
            const double m = before->elements;
            const double growth = page.cpu.Median() / before->cpu.Median();
            std::printf(", %.2fx the time for %.2fx the elements (n log n allows %.2fx)", growth, n / m,
                        n * std::log(n) / (m * std::log(m)));
        }
        std::printf("\n");
        before = &page;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    pugi::xml_document contactDoc;
    pugi::xml_document coilDoc;
    if (!contactDoc.load_file(KS_SOURCE_DIR "/editor/LDLib/MakeContact.svg") ||
        !coilDoc.load_file(KS_SOURCE_DIR "/editor/LDLib/RelayCoil.svg")) {
        std::fprintf(stderr, "cannot read the symbol files\n");
        return 1;
    }
    std::vector<Page> pages;
    for (int elements : {500, 1000, 2000}) {
        Page& page = pages.emplace_back();
        page.label = "contact and coil";
        page.elements = elements;
        Build(*page.canvas, elements / 4, contactDoc.document_element(), coilDoc.document_element());
    }

    // The mixed page of every kind.
    std::map<QString, pugi::xml_document> symbols;
    for (const char* file :
         {"MakeContact.svg", "RelayCoil.svg", "AnalogContact.svg", "Constant.svg", "AnalogComparator.svg",
          "DigitalComparator.svg", "TimeOnDelay.svg", "TimeOffDelay.svg", "PositiveTransition.svg",
          "NegativeTransition.svg", "PulseCounter.svg", "TimeCounter.svg"}) {
        const std::string path = std::string(KS_SOURCE_DIR "/editor/LDLib/") + file;
        if (!symbols[QString::fromLatin1(file)].load_file(path.c_str())) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
    }
    for (int elements : {500, 1000, 2000}) {
        Page& page = pages.emplace_back();
        page.label = "mixed";
        page.elements = MixedPage(*page.canvas, symbols).Build(elements);
    }

    std::vector<std::unique_ptr<pugi::xml_document>> devices;
    for (Page& page : pages) {
        BuildEveryList(*devices.emplace_back(std::make_unique<pugi::xml_document>()), page.elements);
        page.device = DevicesOfDocument(*devices.back()).Item(0);
    }

    // Rungs on pins of their own, for a device of as many pins.
    for (int rungs : {2500, 10000}) {
        Page& page = pages.emplace_back();
        page.label = "device pins";
        page.rungs = rungs;
        page.elements = 4 * rungs;
        Build(*page.canvas, rungs, contactDoc.document_element(), coilDoc.document_element(), true);
        BuildDevice(*devices.emplace_back(std::make_unique<pugi::xml_document>()), rungs);
        page.device = DevicesOfDocument(*devices.back()).Item(0);
        page.model = std::make_unique<TDeviceModel>(page.device);
    }

    for (int round = 0; round < rounds; ++round)
        for (Page& page : pages)
            if (!ConvertOnce(page))
                return 1;
    std::printf("conversion, median processor time of %d rounds taking turns between the pages:\n", rounds);
    Print(pages);
    return 0;
}
