// A diagram file from anyone, read by the ladder canvas with the shipped
// device description and turned into a program. Beyond crashes, sanitizer
// reports and slow inputs, the harness stops on a program that names a pin
// word, pin number or resource index the diagram's device does not have.
#include "EightBit.h"
#include "FuzzInputFile.h"
#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "device_conf.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LDKinds.h"

#include <QApplication>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
                : word.endsWith(u'!')             ? unsigned(PinsDigitalOutputs | PinsRelayOutputs)
                                                  : unsigned(PinsDigitalInputs | PinsDigitalOutputs | PinsRelayOutputs);
            if (!isNumber || !DeviceHasPin(device, lists, stem, number))
                Fail(QStringLiteral("the device has no %1 %2").arg(word, i > 0 ? words[i - 1] : QString()), program);
        }
    }
}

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
    CheckProgram(program, diagram.GetModel() ? diagram.GetModel()->GetDevice() : IDevice());
    if (!ToEightBit(program, source.codePage).IsComplete())
        Fail(QStringLiteral("a character the code page cannot hold"), program);
    return 0;
}
