#include "u_SchemeChecker.h"

#include "Prompter.h"
#include "TextFormat.h"
#include "u_FlexDocument.h"
#include "u_LDContact.h"
#include "u_LDElement.h"
#include "u_LDRelayCoil.h"
#include "u_LangManager.h"

#include <QCoreApplication>
#include <QHash>

void TElementsMap::Add(const TLDElement& element)
{
    map_[&element] = element.GetDefaultLinkPointCount();
}

int32_t TElementsMap::Count(const TLDElement* element) const
{
    const auto it = map_.find(element);
    return it == map_.end() ? 0 : it->second;
}

void TElementsMap::Release(const TFlexControl* control)
{
    const auto it = map_.find(control);
    if (it == map_.end())
        return;
    if (it->second > 1)
        --it->second;
    else
        map_.erase(it);
}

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
        names.append(Elided(elements[i]->GetName()));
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

bool TSchemeChecker::CheckConnections(TFlexDocument& canvas, const std::vector<TLDElement*>& elements,
                                      const std::vector<TWire>& wires)
{
    TElementsMap map;
    map.Reserve(elements.size());
    for (const TLDElement* element : elements)
        map.Add(*element);
    for (const TWire& wire : wires) {
        map.Release(wire.a.control);
        map.Release(wire.b.control);
    }
    std::vector<TLDElement*> offenders;
    for (TLDElement* element : elements)
        if (map.Count(element) > 0)
            offenders.push_back(element);
    return Refuse(canvas, offenders, LangText("IDS_6"));
}

bool TSchemeChecker::CheckPins(TFlexDocument& canvas, const std::vector<TLDElement*>& elements)
{
    std::vector<TLDElement*> offenders;
    for (TLDElement* element : elements) {
        if (const auto* contact = dynamic_cast<const TLDContact*>(element)) {
            if ((contact->GetNumber() < 0 && !contact->AllowsNoNumber()) || contact->GetContactType().isEmpty())
                offenders.push_back(element);
        } else if (const auto* coil = dynamic_cast<const TLDRelayCoil*>(element)) {
            if (coil->GetNumber() < 0 || coil->GetOutputType().isEmpty())
                offenders.push_back(element);
        }
    }
    return Refuse(canvas, offenders, FormatText(LangText("IDS_200"), {Names(offenders)}));
}

bool TSchemeChecker::CheckOutputNames(TFlexDocument& canvas, const std::vector<TLDElement*>& elements)
{
    QHash<QString, std::vector<TLDElement*>> byName;
    byName.reserve(qsizetype(elements.size()));
    QStringList order;
    for (TLDElement* element : elements) {
        if (element->GetKind() != TLDElement::KindOutput)
            continue;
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

bool TSchemeChecker::CheckFeatures(TFlexDocument& canvas, const std::vector<TLDElement*>& elements,
                                   const IDevice& device)
{
    std::vector<TLDElement*> unsupported;
    for (TLDElement* element : elements)
        if (!element->IsSupportedBy(device))
            unsupported.push_back(element);
    return Refuse(canvas, unsupported, FormatText(LangText("IDS_238"), {Names(unsupported)}));
}

bool TSchemeChecker::CheckLoops(TFlexDocument& canvas, const TNodes& nodes, const std::vector<TLDElement*>& elements)
{
    return Refuse(canvas, nodes.ElementsOnLoops(elements), LangText("IDS_8"));
}

bool TSchemeChecker::CheckInputs(TFlexDocument& canvas, const TNodes& nodes, const std::vector<TLDElement*>& elements)
{
    std::vector<TLDElement*> offenders;
    for (TLDElement* element : elements) {
        const bool needsDriver = element->GetKind() != TLDElement::KindFunctional;
        for (int i = 0; i < element->GetDefaultLinkPointCount(); ++i) {
            if (element->Pins()[i].direction != TLDPin::Input)
                continue;
            const TNode* node = nodes.NodeAtPin(*element, i);
            if (!node || (needsDriver && !node->HoldsLeftRail() && node->Drivers().empty())) {
                offenders.push_back(element);
                break;
            }
        }
    }
    return Refuse(canvas, offenders, LangText("IDS_6"));
}
