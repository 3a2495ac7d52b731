// A diagram file from anyone, read by the ladder canvas with the shipped
// device description and turned into a program. Beyond crashes, sanitizer
// reports and slow inputs, the harness stops on a program that names a pin
// word, pin number or resource index the diagram's device does not have; on
// any program from a diagram without a device of the list; on a number of
// the program beyond the controller's float, or an option of a wired element
// outside the range its option frame allows; on a contact or coil wired on to
// the right rail whose word the program lacks; on a program from a diagram
// whose wires do not lie on pins (matched by position: a wire end beside
// every pin of its element, a pin without a wire), whose wires the canvas
// would refuse to draw, whose elements share a cell or whose constants are
// neither integer nor float; and on a program that does not load in gforth
// after the stub controller words or leaves anything on the stack after its
// INIT and EXEC.
#include "EightBit.h"
#include "FuzzInputFile.h"
#include "NumberFormat.h"
#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "device_conf.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LDAnalogContact.h"
#include "u_LDConnector.h"
#include "u_LDConstant.h"
#include "u_LDContact.h"
#include "u_LDDisplay.h"
#include "u_LDKinds.h"
#include "u_LDRelayCoil.h"
#include "u_LDTimeComparator.h"
#include "u_LDTimeCounter.h"
#include "u_LDTimeDelay.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

pugi::xml_document* devicesDocument = nullptr;
IDevices devices;
ScriptedPrompter* prompter = nullptr;
QString* path = nullptr;

[[noreturn]] void Fail(const QString& why, const QString& program)
{
    std::fprintf(stderr, "unsound program: %s\n%s\n", why.toUtf8().constData(), program.toUtf8().constData());
    std::abort();
}

// The program's words outside ." strings.
QStringList Words(const QString& program)
{
    QStringList words;
    const QStringList tokens = program.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool inString = false;
    for (const QString& token : tokens) {
        if (inString) {
            inString = !token.endsWith(u'"');
            continue;
        }
        if (token == QLatin1String(".\"")) {
            inString = true;
            continue;
        }
        words.append(token);
    }
    return words;
}

// Every pin word must be one of the device's pins with that number; flags,
// variables and timers must lie in their pools.
void CheckProgram(const QString& program, const IDevice& device)
{
    const QStringList words = Words(program);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (!word.endsWith(u'?') && !word.endsWith(u'!'))
            continue;
        const QString stem = word.chopped(1);
        bool isNumber = false;
        const int number = i > 0 ? words[i - 1].toInt(&isNumber) : 0;
        const auto inRange = [&](int last) {
            if (!isNumber || number < 1 || number > last)
                Fail(QStringLiteral("%1 with index %2").arg(word, i > 0 ? words[i - 1] : QString()), program);
        };
        if (stem == u"FLAG" || stem == u"VAR")
            inRange(128);
        else if (word == u"TIMER!")
            inRange(64);
        else if (word == u"UTC?" || word == u"DATE?" || word == u"TIME?" || word == u"WDAY?")
            continue;
        else if (device.IsNull()) {
            for (QChar c : stem)
                if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                    Fail(QStringLiteral("the word %1").arg(word), program);
        } else if (word == u"POW?" || word == u"BAT?") {
            if (!DeviceHasPin(device, PinsAnalogInputs, stem))
                Fail(QStringLiteral("the device has no %1").arg(stem), program);
        } else {
            const unsigned lists = word == u"AI?" ? unsigned(PinsAnalogInputs)
                                   : word.endsWith(u'!')
                                       ? unsigned(PinsDigitalOutputs | PinsRelayOutputs)
                                       : unsigned(PinsDigitalInputs | PinsDigitalOutputs | PinsRelayOutputs);
            if (!isNumber || !DeviceHasPin(device, lists, stem, number))
                Fail(QStringLiteral("the device has no %1 %2").arg(word, i > 0 ? words[i - 1] : QString()),
                     program);
        }
    }
}

// Every number of the program, outside ." strings, fits the controller's
// 32-bit float.
void CheckNumbers(const QString& program)
{
    for (const QString& word : Words(program)) {
        if (word.isEmpty() ||
            !(word[0].isDigit() || ((word[0] == u'-' || word[0] == u'.') && word.size() > 1)))
            continue;
        const std::optional<double> value = ParseDecimal(word);
        if (!value)
            continue;
        if (!std::isfinite(*value) || std::fabs(*value) > double(std::numeric_limits<float>::max()))
            Fail(QStringLiteral("the number %1").arg(word.left(60)), program);
    }
}

using TPoint = std::tuple<uint32_t, int, int>; // control id and position

// The elements from whose outputs the wires lead on to the right rail,
// through the elements between (input pin to output pin), found from the
// wires alone.
std::set<const TLDElement*> WiredToRightRail(TFlexDiagram& diagram)
{
    std::map<TPoint, TPoint> parent;
    const std::function<TPoint(TPoint)> root = [&](TPoint p) {
        auto it = parent.try_emplace(p, p).first;
        if (it->second != p)
            it->second = root(it->second);
        return it->second;
    };
    const auto pointOf = [](const TLinkPointProp& end) {
        return TPoint(end.ControlId(), end.Value().point.x(), end.Value().point.y());
    };
    std::set<TPoint> good;
    for (TLDConnector* wire : CollectConnectors(diagram)) {
        const TPoint a = pointOf(wire->getLinkAProp());
        const TPoint b = pointOf(wire->getLinkBProp());
        parent[root(a)] = root(b);
        for (const TLinkPointProp* end : {&wire->getLinkAProp(), &wire->getLinkBProp()})
            if (end->ControlId() == diagram.RightRail()->ID())
                good.insert(pointOf(*end));
    }
    std::set<TPoint> goodRoots;
    for (const TPoint& p : good)
        goodRoots.insert(root(p));
    const std::vector<TLDElement*> elements = CollectElements(diagram);
    const auto pinRoot = [&](const TLDElement* element, int pin) {
        const QPoint at = element->LinkPointPos(pin);
        return root(TPoint(element->ID(), at.x(), at.y()));
    };
    std::set<const TLDElement*> wired;
    for (bool grew = true; grew;) {
        grew = false;
        for (const TLDElement* element : elements) {
            if (wired.count(element))
                continue;
            bool leads = false;
            for (int i = 0; i < element->Pins().Count() && !leads; ++i)
                leads =
                    element->Pins()[i].direction == TLDPin::Output && goodRoots.count(pinRoot(element, i));
            if (!leads)
                continue;
            wired.insert(element);
            grew = true;
            for (int i = 0; i < element->Pins().Count(); ++i)
                if (element->Pins()[i].direction == TLDPin::Input)
                    goodRoots.insert(pinRoot(element, i));
        }
    }
    return wired;
}

// The options of the wired elements lie within what their frames allow,
// and the contacts and coils among them are in the program.
void CheckWiredElements(TFlexDiagram& diagram, const QString& program)
{
    const QStringList words = Words(program);
    const auto has = [&](int number, const QString& word) {
        for (qsizetype i = 1; i < words.size(); ++i)
            if (words[i] == word && words[i - 1] == QString::number(number))
                return true;
        return false;
    };
    const auto within = [&](const TLDElement* element, const char* what, double value, double low,
                            double high) {
        if (!(value >= low && value <= high))
            Fail(QStringLiteral("the %1 %2 of %3")
                     .arg(QString::fromLatin1(what))
                     .arg(value)
                     .arg(element->ID()),
                 program);
    };
    constexpr double maxSeconds = 21474836.47;
    for (const TLDElement* element : WiredToRightRail(diagram)) {
        if (const auto* coil = dynamic_cast<const TLDRelayCoil*>(element)) {
            if (!has(coil->GetNumber(), PinWord(coil->GetOutputType()) + QLatin1Char('!')))
                Fail(QStringLiteral("coil %1 is not in the program").arg(element->ID()), program);
        } else if (dynamic_cast<const TLDAnalogContact*>(element)) {
        } else if (const auto* contact = dynamic_cast<const TLDContact*>(element)) {
            if (!has(contact->GetNumber(), PinWord(contact->GetContactType()) + QLatin1Char('?')))
                Fail(QStringLiteral("contact %1 is not in the program").arg(element->ID()), program);
        } else if (const auto* display = dynamic_cast<const TLDDisplay*>(element)) {
            within(element, "column", display->GetXPos(), 0, 14);
            within(element, "row", display->GetYPos(), 0, 5);
        } else if (const auto* delay = dynamic_cast<const TLDTimeOnDelay*>(element)) {
            within(element, "delay", delay->GetDelay(), 0.005, maxSeconds + 0.005);
        } else if (const auto* counter = dynamic_cast<const TLDTimeCounter*>(element)) {
            within(element, "precision", counter->GetPrecision(), 0, 3);
        } else if (const auto* clock = dynamic_cast<const TLDTimeComparator*>(element)) {
            const std::pair<const char*, std::tuple<TBoolProp*, TIntProp*, int, int>> fields[] = {
                {"year", {&clock->UseYearProp(), &clock->YearProp(), 2000, 9999}},
                {"month", {&clock->UseMonthProp(), &clock->MonthProp(), 1, 12}},
                {"day", {&clock->UseDayProp(), &clock->DayProp(), 1, 31}},
                {"hour", {&clock->UseHourProp(), &clock->HourProp(), 0, 23}},
                {"minute", {&clock->UseMinuteProp(), &clock->MinuteProp(), 0, 59}},
                {"second", {&clock->UseSecondProp(), &clock->SecondProp(), 0, 59}},
            };
            for (const auto& [what, field] : fields)
                if (std::get<0>(field)->Value())
                    within(element, what, std::get<1>(field)->Value(), std::get<2>(field),
                           std::get<3>(field));
            within(element, "interval", ParseDecimal(clock->IntervalProp().Value()).value_or(-1), 1e-9,
                   maxSeconds);
        } else if (const auto* constant = dynamic_cast<const TLDConstant*>(element)) {
            const double value = ParseDecimal(constant->GetValue()).value_or(std::nan(""));
            if (constant->GetConstantType() == QLatin1String("integer"))
                within(element, "value", std::trunc(value), std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max());
            else
                within(element, "value", value, -double(std::numeric_limits<float>::max()),
                       double(std::numeric_limits<float>::max()));
        }
    }
}

// Wires are attached per pin, found by position alone: every wire end on an
// element lies on one of its pins, every pin has a wire end on it, the
// canvas's connection rules allow every wire, no two elements overlap and
// every constant is integer or float.
void CheckWiring(TFlexDiagram& diagram, const QString& program)
{
    const std::vector<TLDElement*> elements = CollectElements(diagram);
    std::set<TPoint> ends;
    for (TLDConnector* wire : CollectConnectors(diagram)) {
        if (!IsConnectionAllowed(*wire))
            Fail(QStringLiteral("wire %1 the canvas refuses").arg(wire->ID()), program);
        for (const TLinkPointProp* end : {&wire->getLinkAProp(), &wire->getLinkBProp()}) {
            ends.insert(TPoint(end->ControlId(), end->LinkPoint().x(), end->LinkPoint().y()));
            const auto* element = dynamic_cast<const TLDElement*>(end->Control());
            if (!element)
                continue;
            bool onPin = false;
            for (int i = 0; i < element->Pins().Count() && !onPin; ++i)
                onPin = element->LinkPointPos(i) == end->LinkPoint();
            if (!onPin)
                Fail(QStringLiteral("wire %1 ends on element %2 beside its pins")
                         .arg(wire->ID())
                         .arg(element->ID()),
                     program);
        }
    }
    for (const TLDElement* element : elements) {
        for (int i = 0; i < element->Pins().Count(); ++i) {
            const QPoint at = element->LinkPointPos(i);
            if (!ends.count(TPoint(element->ID(), at.x(), at.y())))
                Fail(QStringLiteral("pin %1 of element %2 has no wire").arg(i + 1).arg(element->ID()),
                     program);
        }
        if (const auto* constant = dynamic_cast<const TLDConstant*>(element))
            if (constant->GetConstantType() != QLatin1String("integer") &&
                constant->GetConstantType() != QLatin1String("float"))
                Fail(QStringLiteral("constant %1 of type %2")
                         .arg(element->ID())
                         .arg(constant->GetConstantType()),
                     program);
    }
    // Pairwise: inputs this harness keeps within its length hold few elements.
    for (std::size_t a = 0; a < elements.size(); ++a)
        for (std::size_t b = a + 1; b < elements.size(); ++b) {
            const TLDElement& p = *elements[a];
            const TLDElement& q = *elements[b];
            const bool apart =
                int64_t(p.Left()) + p.Width() <= q.Left() || int64_t(q.Left()) + q.Width() <= p.Left() ||
                int64_t(p.Top()) + p.Height() <= q.Top() || int64_t(q.Top()) + q.Height() <= p.Top() ||
                p.Width() <= 0 || p.Height() <= 0 || q.Width() <= 0 || q.Height() <= 0;
            if (!apart)
                Fail(QStringLiteral("elements %1 and %2 overlap").arg(p.ID()).arg(q.ID()), program);
        }
}

// One gforth for the whole run, fed through its standard input: each program
// is loaded after a fresh copy of the stub controller words, inside CATCH, and
// everything it defined is forgotten afterwards. Starting gforth for every
// program would cost far more than converting it.
class Gforth
{
  public:
    explicit Gforth(const QString& programPath) : programPath_(programPath)
    {
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("gforth"), {});
        if (!process_.waitForStarted(30000)) {
            std::fprintf(stderr, "gforth does not start\n");
            std::abort();
        }
    }

    // Loads the program; answers empty when it loaded without an error and
    // left the stack empty, or what gforth reported.
    QString Load(const QByteArray& program)
    {
        QFile file(programPath_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(program) != program.size())
            std::abort();
        file.close();
        // "[" leaves a definition the program did not close; the result line
        // is spelt in two parts so that gforth's echo of the command never
        // reads as one.
        const QByteArray command = "marker FUZZ-MARK s\" " KS_SOURCE_DIR
                                   "/editor/tests/codegen/controller.fs\" included\n"
                                   "s\" " +
                                   programPath_.toUtf8() +
                                   "\" ' included catch [ .( @@) .( R=) . depth . cr "
                                   "clearstack FUZZ-MARK\n";
        process_.write(command);
        if (!process_.waitForBytesWritten(30000))
            return QStringLiteral("gforth takes no input");
        for (;;) {
            const qsizetype at = output_.indexOf("@@R=");
            const qsizetype end = at < 0 ? -1 : output_.indexOf('\n', at);
            if (end >= 0) {
                const QByteArray result = output_.mid(at + 4, end - at - 4).trimmed();
                output_.remove(0, end + 1);
                return result == "0 0"
                           ? QString()
                           : QStringLiteral("error code and depth ") + QString::fromLatin1(result);
            }
            if (at < 0 && output_.size() > 4096)
                output_.remove(0, output_.size() - 4); // echoes and warnings
            if (!process_.waitForReadyRead(30000))
                return QStringLiteral("gforth does not answer");
            output_ += process_.readAllStandardOutput();
        }
    }

  private:
    QString programPath_;
    QProcess process_;
    QByteArray output_;
};

Gforth* gforth = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // the ladder canvas is a widget
    RegisterElementKinds();
    devicesDocument = new pugi::xml_document;
    if (!devicesDocument->load_file(KS_SOURCE_DIR "/editor/data/device_conf.xml"))
        std::abort();
    devices = DevicesOfDocument(*devicesDocument);
    prompter = new ScriptedPrompter;
    SetPrompter(prompter);
    path = new QString(FuzzTempPath(QStringLiteral("kolvane-fuzz-%1.lds")));
    gforth = new Gforth(FuzzTempPath(QStringLiteral("kolvane-fuzz-%1.fs")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(*path, data, size);
    prompter->Clear();
    TFlexDiagram diagram;
    diagram.SetDeviceSource([] { return devices; });
    try {
        if (diagram.LoadDiagram(*path, devices) != DiagramFormat::Loaded)
            return 0;
    } catch (const TDiagramFileError&) {
        return 0;
    }
    (void)DiagramBytes(diagram);
    TSchemeSource source;
    source.canvas = &diagram;
    source.model = diagram.GetModel();
    source.period = diagram.Period();
    source.codePage = CodePage::CP1251;
    const QString program = TSchemeConverter::Convert(source);
    if (program.isEmpty())
        return 0;
    if (diagram.GetDeviceNode().IsNull())
        Fail(QStringLiteral("a program from a diagram without a device"), program);
    CheckNumbers(program);
    CheckWiredElements(diagram, program);
    CheckProgram(program, diagram.GetModel() ? diagram.GetModel()->GetDevice() : IDevice());
    const EightBitText bytes = ToEightBit(program, source.codePage);
    if (!bytes.IsComplete())
        Fail(QStringLiteral("a character the code page cannot hold"), program);
    CheckWiring(diagram, program);
    const QString loaded = gforth->Load(bytes.bytes);
    if (!loaded.isEmpty())
        Fail(QStringLiteral("gforth: ") + loaded, program);
    return 0;
}
