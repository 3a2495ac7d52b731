// Benchmark (not a test): converts generated diagrams of 500, 1000 and 2000
// contacts and coils and prints the time of each, to show that conversion
// grows no worse than n log n. Each rung: two contacts in series and a
// parallel contact, into one coil, wired to the right rail.
#include "u_Converter.h"
#include "u_FlexConnector.h"
#include "u_FlexDocument.h"
#include "u_LDConnector.h"
#include "u_LDContact.h"
#include "u_LDRelayCoil.h"

#include <QCoreApplication>

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <string>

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

template <class T>
T* Place(TFlexDocument& canvas, const pugi::xml_node symbol, int column, int row)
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

// A page of `rungs` rungs, four elements each.
void Build(TFlexDocument& canvas, int rungs, pugi::xml_node contactSymbol, pugi::xml_node coilSymbol)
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
        for (TLDContact* contact : {static_cast<TLDContact*>(a), static_cast<TLDContact*>(b), static_cast<TLDContact*>(c)}) {
            contact->SetContactType(QStringLiteral("DI"));
            contact->SetNumber(r % 60);
        }
        coil->SetNumber(r % 60);
        coil->SetOutputType(r % 2 ? QStringLiteral("RO") : QStringLiteral("DO"));
        if (r >= 120) // distinct names, so every rung is an output of its own
            coil->SetOutputType(QStringLiteral("RO") + QString::number(r));
        Wire(canvas, leftRail, QPoint(Offset, a->LinkPointPos(0).y()), a, a->LinkPointPos(0));
        Wire(canvas, a, a->LinkPointPos(1), b, b->LinkPointPos(0));
        Wire(canvas, b, b->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(canvas, leftRail, QPoint(Offset, c->LinkPointPos(0).y()), c, c->LinkPointPos(0));
        Wire(canvas, c, c->LinkPointPos(1), coil, coil->LinkPointPos(0));
        Wire(canvas, coil, coil->LinkPointPos(1), rightRail, QPoint(Offset + 3 * Cell, coil->LinkPointPos(1).y()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pugi::xml_document contactDoc;
    pugi::xml_document coilDoc;
    if (!contactDoc.load_file(KS_SOURCE_DIR "/editor/LDLib/MakeContact.svg")
        || !coilDoc.load_file(KS_SOURCE_DIR "/editor/LDLib/RelayCoil.svg")) {
        std::fprintf(stderr, "cannot read the symbol files\n");
        return 1;
    }
    double previous = 0;
    for (int elements : {500, 1000, 2000}) {
        TFlexDocument canvas;
        Build(canvas, elements / 4, contactDoc.document_element(), coilDoc.document_element());
        TSchemeSource source;
        source.canvas = &canvas;
        source.period = QStringLiteral("0.1");
        const auto start = std::chrono::steady_clock::now();
        const QString program = TSchemeConverter::Convert(source);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (program.isEmpty()) {
            std::fprintf(stderr, "conversion of %d elements refused\n", elements);
            return 1;
        }
        std::printf("%5d elements: %8.2f ms, %6lld program bytes", elements, ms, (long long)program.size());
        if (previous > 0)
            std::printf(", %.2fx the half size", ms / previous);
        std::printf("\n");
        previous = ms;
    }
    return 0;
}
