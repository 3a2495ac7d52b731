#include "u_SchemeChecker.h"

#include "Prompter.h"
#include "TextFormat.h"
#include "u_FlexDocument.h"
#include "u_LDElement.h"
#include "u_LDRelayCoil.h"
#include "u_LangManager.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Detaches the canvas's history while the checks recolour elements: colour
// is view state, so a failed check never adds undo steps.
class HistoryOff
{
public:
    explicit HistoryOff(TFlexDocument& canvas) : canvas_(canvas), history_(canvas.History())
    {
        canvas_.SetHistory(nullptr);
    }
    ~HistoryOff() { canvas_.SetHistory(history_); }
    HistoryOff(const HistoryOff&) = delete;
    HistoryOff& operator=(const HistoryOff&) = delete;

private:
    TFlexDocument& canvas_;
    IFlexHistory* history_;
};

bool Refuse(TFlexDocument& canvas, const std::vector<TLDElement*>& offenders, const QString& text)
{
    if (offenders.empty())
        return true;
    TSchemeChecker::PaintRed(canvas, offenders);
    TSchemeChecker::ShowError(text);
    return false;
}

} // namespace

QString TSchemeChecker::Names(const std::vector<TLDElement*>& elements)
{
    constexpr std::size_t kMaxNamesShown = 20;
    QStringList names;
    for (std::size_t i = 0; i < elements.size() && i < kMaxNamesShown; ++i)
        names.append(elements[i]->MessageName());
    if (elements.size() > kMaxNamesShown)
        names.append(QStringLiteral("..."));
    return names.join(QStringLiteral(", "));
}

void TSchemeChecker::PaintRed(TFlexDocument& canvas, const std::vector<TLDElement*>& elements)
{
    HistoryOff off(canvas);
    for (TLDElement* element : elements)
        element->SetColor(Red);
}

void TSchemeChecker::ShowError(const QString& text)
{
    Prompter().Show(PromptKind::Error, QCoreApplication::applicationName(), text);
}

bool TSchemeChecker::CheckConnections(TFlexDocument& canvas, const TSchemeElements& elements,
                                      const std::vector<TWire>& wires)
{
    // Each element misses as many wire ends as it has link points; every
    // end on it lowers that until none is missing.
    std::vector<std::size_t> missing(elements.Size());
    for (std::size_t e = 0; e < elements.Size(); ++e)
        missing[e] = elements.Pins(e).size();
    for (const TWire& wire : wires)
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->ElementIndex() >= 0 && missing[size_t(end->ElementIndex())] > 0)
                --missing[size_t(end->ElementIndex())];
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (missing[e] > 0)
            offenders.push_back(elements.At(e));
    return Refuse(canvas, offenders, LangText("IDS_6"));
}

bool TSchemeChecker::CheckPins(TFlexDocument& canvas, const TSchemeElements& elements)
{
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (elements.PinMissing(e))
            offenders.push_back(elements.At(e));
    return Refuse(canvas, offenders, FormatText(LangText("IDS_200"), {Names(offenders)}));
}

bool TSchemeChecker::CheckOutputNames(TFlexDocument& canvas, const TSchemeElements& elements)
{
    QHash<QString, std::vector<TLDElement*>> byName;
    byName.reserve(qsizetype(elements.Size()));
    QStringList order;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        if (elements.Kind(e) != TLDElement::KindOutput)
            continue;
        TLDElement* element = elements.At(e);
        const QString name = element->GetName();
        if (!byName.contains(name))
            order.append(name);
        byName[name].push_back(element);
    }
    for (const QString& name : order) {
        const std::vector<TLDElement*>& outputs = byName[name];
        if (outputs.size() < 2)
            continue;
        const bool allCoils = std::all_of(outputs.begin(), outputs.end(), [](const TLDElement* element) {
            return dynamic_cast<const TLDRelayCoil*>(element) != nullptr;
        });
        if (!allCoils)
            return Refuse(canvas, outputs, FormatText(LangText("IDS_205"), {Elided(name)}));
    }
    return true;
}

bool TSchemeChecker::CheckRightRailEnds(TFlexDocument& canvas, const TSchemeElements& elements,
                                        const std::vector<TWire>& wires)
{
    std::vector<bool> offending(elements.Size());
    for (const TWire& wire : wires)
        for (const auto& [rail, end] : {std::pair{&wire.a, &wire.b}, std::pair{&wire.b, &wire.a}})
            if (rail->control && rail->rail == 1 && end->ElementIndex() >= 0
                && elements.Kind(std::size_t(end->ElementIndex())) != TLDElement::KindOutput)
                offending[std::size_t(end->ElementIndex())] = true;
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (offending[e])
            offenders.push_back(elements.At(e));
    return Refuse(canvas, offenders, FormatText(LangText("IDS_243"), {Names(offenders)}));
}

bool TSchemeChecker::CheckFeatures(TFlexDocument& canvas, const std::vector<TLDElement*>& elements,
                                   const IDevice& device)
{
    std::vector<TLDElement*> unsupported;
    for (TLDElement* element : elements)
        if (!element->IsSupportedBy(device))
            unsupported.push_back(element);
    return Refuse(canvas, unsupported, FormatText(LangText("IDS_238"), {Names(unsupported)}));
}

bool TSchemeChecker::CheckLoops(TFlexDocument& canvas, const TNodes& nodes)
{
    return Refuse(canvas, nodes.ElementsOnLoops(), LangText("IDS_8"));
}

bool TSchemeChecker::CheckInputs(TFlexDocument& canvas, const TNodes& nodes)
{
    const TSchemeElements& elements = nodes.Elements();
    std::vector<TLDElement*> offenders;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        const std::span<const TPinSpot> pins = elements.Pins(e);
        for (std::size_t i = 0; i < pins.size(); ++i) {
            if (pins[i].direction != TLDPin::Input)
                continue;
            const TNode* node = nodes.NodeAtPin(e, int(i));
            if (!node || (!node->HoldsLeftRail() && !node->HasDriver())) {
                offenders.push_back(elements.At(e));
                break;
            }
        }
    }
    return Refuse(canvas, offenders, LangText("IDS_6"));
}
