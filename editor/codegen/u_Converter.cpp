#include "u_Converter.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_FlexDocument.h"
#include "u_LDElement.h"
#include "u_LDKinds.h"
#include "u_LangManager.h"
#include "u_SchemeChecker.h"

#include <algorithm>
#include <climits>
#include <optional>

#include <QSet>

namespace {

const QChar kQuote = QLatin1Char('"');
const QLatin1String kReopen(".\" ");

// Ends the string left open at the end of the last piece: a piece that ends
// with the word opening the string (.") loses that word, any other piece gets
// a closing quote.
void CloseLastPiece(QStringList& out)
{
    if (out.isEmpty())
        return;
    QString& last = out.last();
    if (last.endsWith(kQuote))
        last.chop(2);
    else
        last += QLatin1String(" \"");
}

void AppendPiece(QString piece, QStringList& out, bool& open)
{
    // The quotes are those of the text itself, not of the reopening word.
    const bool flips = TSchemeConverter::CountChar(piece, kQuote) % 2 != 0;
    if (open) {
        CloseLastPiece(out);
        piece.prepend(kReopen);
    }
    out.append(piece);
    if (flips)
        open = !open;
}

// The cut SplitLine makes in `head` (the next kLineWidth characters of the
// line) for the blank at `cut`, `open` telling whether a string is open where
// `head` starts.
qsizetype KeepTimerWithItsWord(QStringView head, qsizetype cut, bool open)
{
    static const QLatin1String timerWord("TIMER!");
    qsizetype end = cut;
    while (end > 0 && head[end - 1] == QLatin1Char(' '))
        --end;
    const qsizetype before = end - timerWord.size() - 1;
    // The blank before "TIMER!" must leave a piece in front of it.
    if (before <= 0 || head[before] != QLatin1Char(' ') ||
        head.mid(before + 1, timerWord.size()) != timerWord)
        return cut;
    // Inside a ." string the letters are text, not the controller word.
    const bool inString = open != (head.left(before).count(kQuote) % 2 != 0);
    return inString ? cut : before;
}

QStringList SplitIntoLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

qsizetype TSchemeConverter::CountChar(const QString& text, QChar c)
{
    return text.count(c);
}

void TSchemeConverter::SplitLine(const QString& line, QStringList& out, bool& open)
{
    // Each piece is copied once from its place in the line, so a line of any
    // length is cut in time proportional to its length.
    const QStringView text(line);
    qsizetype start = 0;
    while (text.size() - start >= kLineWidth) {
        const QStringView head = text.mid(start, kLineWidth);
        // Cut before the last blank; the rest starts with that blank.
        qsizetype cut = head.lastIndexOf(QLatin1Char(' '));
        if (cut <= 0)
            cut = kLineWidth;
        else
            cut = KeepTimerWithItsWord(head, cut, open);
        AppendPiece(head.left(cut).toString(), out, open);
        start += cut;
    }
    AppendPiece(text.mid(start).toString(), out, open);
}

QString TSchemeConverter::WrapLines(const QString& text)
{
    QStringList out;
    bool open = false;
    for (const QString& line : SplitIntoLines(text))
        SplitLine(line, out, open);

    QString wrapped;
    for (const QString& piece : std::as_const(out)) {
        if (piece.isEmpty() || piece == QLatin1String("0"))
            continue;
        wrapped += piece;
        wrapped += QLatin1String("\r\n");
    }
    return wrapped;
}

namespace {

const QChar kCR = QLatin1Char('\r');

// Refuses a fragment (the code and the lines the element just added) that
// holds a character the controller's code page cannot carry.
void CheckFragment(const TLDElement& element, const QString& code, const TCommandList& commands,
                   std::size_t from, CodePage codePage)
{
    auto check = [&](const QString& text) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            return;
        const EightBitText converted = ToEightBit(text, codePage);
        if (!converted.IsComplete())
            throw TGenerationError(
                FormatText(LangText("IDS_206"), {element.MessageName(), converted.unmappable}), &element);
    };
    check(code);
    for (std::size_t i = from; i < commands.Count(); ++i)
        check(commands[i].text);
}

// Whether the text is empty or only white space, as trimmed() would leave
// it empty, without making the trimmed copy.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool OnPowerRail(const TLinkPoint& point)
{
    return point.control && point.rail >= 0;
}

// The Y of each element's first wire to the right rail, at the rail end, by
// the element's place; none for an element without such a wire.
std::vector<std::optional<int>> RailRows(const std::vector<TWire>& wires, std::size_t elementCount)
{
    std::vector<std::optional<int>> rows(elementCount);
    for (const TWire& wire : wires) {
        if (!TSchemeConverter::TouchesRightRail(wire) || !wire.a.control || !wire.b.control)
            continue;
        const int y = OnPowerRail(wire.a) ? wire.a.point.y() : wire.b.point.y();
        for (const TLinkPoint* end : {&wire.a, &wire.b})
            if (end->ElementIndex() >= 0 && end->rail < 0 && !rows[size_t(end->ElementIndex())])
                rows[size_t(end->ElementIndex())] = y;
    }
    return rows;
}

TLDElement* Find(const std::vector<TLDElement*>& elements, const TLDElement* element)
{
    const auto it = std::find(elements.begin(), elements.end(), element);
    return it == elements.end() ? nullptr : *it;
}

QString ConvertChecked(const TSchemeSource& source)
{
    TFlexDocument& canvas = *source.canvas;
    // The device tells which pins, words and numbers the controller has:
    // without one nothing could be checked.
    const IDevice device = !source.device.IsNull() ? source.device
                           : source.model          ? source.model->GetDevice()
                                                   : IDevice();
    if (device.IsNull()) {
        TSchemeChecker::ShowError(LangText("IDS_240"));
        return QString();
    }
    const TSchemeElements table(canvas);
    const std::vector<TLDElement*>& elements = table.List();
    std::vector<TWire> wires = CollectWires(table, source.railSide);
    if (!TSchemeChecker::CheckOverlaps(canvas, table) ||
        !TSchemeChecker::CheckConnections(canvas, table, wires) ||
        !TSchemeChecker::CheckPinEnds(canvas, table, wires) ||
        !TSchemeChecker::CheckRailEnds(canvas, wires) || !TSchemeChecker::CheckPins(canvas, table) ||
        !TSchemeChecker::CheckOutputNames(canvas, table) ||
        !TSchemeChecker::CheckRightRailEnds(canvas, table, wires) ||
        !TSchemeChecker::CheckConstantTypes(canvas, table) ||
        !TSchemeChecker::CheckWireRules(canvas, wires) ||
        !TSchemeChecker::CheckFeatures(canvas, elements, device))
        return QString();

    for (TLDElement* element : elements)
        element->Prepare();
    const std::vector<std::optional<int>> railRows = RailRows(wires, table.Size());
    TSchemeConverter::RemoveRightRailConnectors(wires);
    std::vector<std::size_t> outputs = TSchemeConverter::CollectOutputs(table);
    const TNodes nodes(wires, table);
    if (!TSchemeChecker::CheckLoops(canvas, nodes) || !TSchemeChecker::CheckInputs(canvas, nodes) ||
        !TSchemeChecker::CheckLeftRailNodes(canvas, nodes))
        return QString();

    std::vector<TLDElement*> unwired;
    for (std::size_t e = 0; e < table.Size(); ++e)
        if (table.Kind(e) == TLDElement::KindOutput && !railRows[e])
            unwired.push_back(table.At(e));
    if (!unwired.empty()) {
        TSchemeChecker::PaintRed(canvas, unwired);
        TSchemeChecker::ShowError(FormatText(LangText("IDS_204"), {TSchemeChecker::Names(unwired)}));
        return QString();
    }
    // Rungs run down the right rail by the row their output is wired to it,
    // then by the output's own top; equal outputs keep their element order.
    std::stable_sort(outputs.begin(), outputs.end(), [&](std::size_t a, std::size_t b) {
        const int ya = *railRows[a];
        const int yb = *railRows[b];
        return ya != yb ? ya < yb : table.At(a)->Top() < table.At(b)->Top();
    });

    TCommandList commands;
    for (const char* line : {"FORGET PRG_START", "STOPALL", ": PRG_START ;"})
        commands.Add(QString::fromLatin1(line), TPart(TPartKind::pkDefinition));
    if (source.model)
        for (const auto& [index, value] : source.model->GetBoolPool())
            commands.Add(QString::number(value ? 1 : 0) + QLatin1Char(' ') + QString::number(index) +
                             QStringLiteral(" FLAG!"),
                         TPart(TPartKind::pkInit));

    TDeviceModel model = source.model ? *source.model : TDeviceModel();
    model.SetDevice(device);
    TSchemeConverter::ReserveMarkers(table, model);

    QString rungs;
    for (const std::size_t o : outputs) {
        TLDElement* output = table.At(o);
        std::vector<const TNode*> inputNodes;
        const std::span<const TPinSpot> pins = table.Pins(o);
        for (std::size_t i = 0; i < pins.size(); ++i)
            if (pins[i].direction == TLDPin::Input)
                if (const TNode* node = nodes.NodeAtPin(o, int(i)))
                    if (std::find(inputNodes.begin(), inputNodes.end(), node) == inputNodes.end())
                        inputNodes.push_back(node);
        std::sort(inputNodes.begin(), inputNodes.end(),
                  [](const TNode* a, const TNode* b) { return a->Order() < b->Order(); });
        QString rung;
        for (const TNode* node : inputNodes) {
            const QString expression =
                TSchemeConverter::BuildNodeExpression(*node, nodes, commands, model, source.codePage);
            // An output fed straight from the left rail is always on.
            rung += QLatin1Char(' ');
            rung += IsBlank(expression) ? QStringLiteral("1") : expression;
        }
        const std::size_t from = commands.Count();
        const QString code = output->GenerateCode(commands, model);
        CheckFragment(*output, code, commands, from, source.codePage);
        rung += QLatin1Char(' ');
        rung += code;
        rungs += rung;
        rungs += kCR;
        if (rungs.size() > TSchemeConverter::kMaxRungsLength)
            throw TGenerationError(FormatText(LangText("IDS_210"), {output->MessageName()}), output);
    }

    QString init = QStringLiteral(": INIT ");
    for (const QString& line : commands.LinesOf({TPartKind::pkInit, TPartKind::pkInitFixed}))
        init += line + kCR;
    if (init.endsWith(kCR))
        init.chop(1);
    init += QStringLiteral(" ;") + kCR;
    auto joined = [&](TPartKind kind) {
        QString text;
        for (const QString& line : commands.LinesOf({kind}))
            text += line + kCR;
        return text;
    };

    const int timer = model.FreeTimerIndex();
    if (timer < 0) {
        TSchemeChecker::ShowError(LangText("IDS_203"));
        return QString();
    }
    // The period goes into the program as a number, and a period of 0 would
    // stop the controller's cycle: the dialog and the file reader let no
    // other reach the diagram, and none reaches the program.
    if (const std::optional<double> period = ParseDecimal(source.period); !period || !(*period > 0.0)) {
        TSchemeChecker::ShowError(FormatText(LangText("IDS_222"), {source.period}));
        return QString();
    }
    const QString exec = QStringLiteral(": EXEC ") + joined(TPartKind::pkExecHead) + rungs +
                         joined(TPartKind::pkExecTail) + QLatin1Char(' ') + source.period + QLatin1Char(' ') +
                         QString::number(timer) +
                         QStringLiteral(" TIMER! EXEC ;\r .\" INIT EXEC \" BOOT\rINIT\rEXEC\r\r");
    return TSchemeConverter::WrapLines(joined(TPartKind::pkDefinition) + init + exec);
}

} // namespace

QString TSchemeConverter::Convert(const TSchemeSource& source)
{
    if (!source.canvas)
        return QString();
    try {
        return ConvertChecked(source);
    } catch (const TGenerationError& error) {
        if (TLDElement* element = Find(SchemeElements(*source.canvas), error.Element()))
            TSchemeChecker::PaintRed(*source.canvas, {element});
        TSchemeChecker::ShowError(error.Text());
    } catch (const KolvaneError& error) {
        TSchemeChecker::ShowError(error.Text());
    } catch (const std::exception& error) {
        TSchemeChecker::ShowError(QString::fromUtf8(error.what()));
    }
    return QString();
}

bool TSchemeConverter::TouchesRightRail(const TWire& wire)
{
    if (OnPowerRail(wire.a))
        return wire.a.rail == 1;
    return OnPowerRail(wire.b) && wire.b.rail == 1;
}

void TSchemeConverter::RemoveRightRailConnectors(std::vector<TWire>& wires)
{
    wires.erase(std::remove_if(wires.begin(), wires.end(), &TSchemeConverter::TouchesRightRail), wires.end());
}

bool TSchemeConverter::ConnectorTouches(const TWire& wire, const TFlexControl& element)
{
    return wire.a.control && wire.b.control && (wire.a.control == &element || wire.b.control == &element);
}

std::vector<std::size_t> TSchemeConverter::CollectOutputs(const TSchemeElements& elements)
{
    std::vector<std::size_t> outputs;
    QSet<QString> names;
    for (std::size_t e = 0; e < elements.Size(); ++e) {
        if (elements.Kind(e) != TLDElement::KindOutput)
            continue;
        const QString name = elements.At(e)->GetName();
        if (!names.contains(name)) {
            names.insert(name);
            outputs.push_back(e);
        }
    }
    return outputs;
}

void TSchemeConverter::ReserveMarkers(const TSchemeElements& elements, TDeviceModel& model)
{
    for (std::size_t e = 0; e < elements.Size(); ++e)
        if (const std::optional<int32_t> marker = elements.Marker(e))
            model.SetBool(*marker, true);
}

QString TSchemeConverter::BuildNodeExpression(const TNode& node, const TNodes& nodes, TCommandList& commands,
                                              TDeviceModel& model, CodePage codePage)
{
    QString expression;
    const std::vector<int> drivers = node.Drivers();
    for (std::size_t d = 0; d < drivers.size(); ++d) {
        const std::size_t at = std::size_t(drivers[d]);
        TLDElement& driver = *nodes.Elements().At(at);
        const std::span<const TPinSpot> pins = nodes.Elements().Pins(at);
        QStringList inputTexts;
        bool hasInput = false;
        bool lastOnLeftRail = false;
        for (std::size_t i = 0; i < pins.size(); ++i) {
            if (pins[i].direction != TLDPin::Input)
                continue;
            hasInput = true;
            const TNode* input = nodes.NodeAtPin(at, int(i));
            if (!input) // the scheme check refuses these first
                throw TGenerationError(LangText("IDS_6"), &driver);
            lastOnLeftRail = input->HoldsLeftRail();
            QString text = BuildNodeExpression(*input, nodes, commands, model, codePage);
            if (IsBlank(text) && nodes.Elements().Kind(at) == TLDElement::KindFunctional) {
                // Only the left rail stands for a constant true; an input fed
                // by nothing is refused by the scheme check first.
                if (!lastOnLeftRail)
                    throw TGenerationError(LangText("IDS_6"), &driver);
                text = QStringLiteral("1 ");
            }
            inputTexts.append(text);
        }
        QString inputs;
        for (const QString& text : inputTexts) {
            inputs += QLatin1Char(' ');
            inputs += text;
        }
        if (driver.InputsBeforeCode())
            expression += inputs;
        const std::size_t from = commands.Count();
        const QString code = driver.GenerateCode(commands, model);
        CheckFragment(driver, code, commands, from, codePage);
        expression += QLatin1Char(' ');
        expression += code;
        for (std::size_t i = from; i < commands.Count(); ++i) {
            const int index = commands[i].tag.InputIndex();
            if (!commands[i].tag.NeedsInput())
                continue;
            if (index >= inputTexts.size()) // a kind asking for a pin it does not have
                throw TGenerationError(LangText("IDS_6"), &driver);
            commands.Complete(i, index < 0 ? inputs : inputTexts[index]);
        }
        if (nodes.Elements().Kind(at) == TLDElement::KindInput && hasInput && !lastOnLeftRail)
            expression += QStringLiteral(" AND");
        if (d != 0)
            expression += QStringLiteral(" OR");
        if (expression.size() > kMaxExpressionLength)
            throw TGenerationError(FormatText(LangText("IDS_210"), {driver.MessageName()}), &driver);
    }
    return expression;
}
