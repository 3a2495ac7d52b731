// Test-only converter: ldconvert [--load-only] <device file> <diagram file> [CP1250|CP1251|CP1252]
// Loads the diagram headless and writes the program exactly as the converter
// returns it (8-bit, CR LF) to stdout, exit 0; or the texts the user would see
// to stderr, exit 1. With --load-only it stops after loading (exit 0 when the
// diagram loaded), for timing a whole process that opens a file. Not
// installed with the product.
#include "EightBit.h"
#include "device_conf.h"
#include "u_Converter.h"
#include "u_FlexDiagram.h"
#include "u_LDKinds.h"

#include <QApplication>

#include <pugixml.hpp>

#include <cstdio>
#include <exception>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ldconvert"));
    QStringList args = QApplication::arguments();
    const bool loadOnly = args.size() > 1 && args[1] == QLatin1String("--load-only");
    if (loadOnly)
        args.removeAt(1);
    if (args.size() < 3 || args.size() > 4)
        return Fail(QStringLiteral(
            "usage: ldconvert [--load-only] <device file> <diagram file> [CP1250|CP1251|CP1252]"));
    CodePage codePage = CodePage::CP1252;
    if (args.size() == 4) {
        if (args[3] == QLatin1String("CP1250"))
            codePage = CodePage::CP1250;
        else if (args[3] == QLatin1String("CP1251"))
            codePage = CodePage::CP1251;
        else if (args[3] != QLatin1String("CP1252"))
            return Fail(QStringLiteral("unknown code page ") + args[3]);
    }
    try {
        RegisterElementKinds();
        pugi::xml_document devicesDocument;
        if (!devicesDocument.load_file(args[1].toUtf8().constData()))
            return Fail(QStringLiteral("cannot read the device file ") + args[1]);
        IDevices devices = DevicesOfDocument(devicesDocument);
        TFlexDiagram diagram;
        diagram.SetDeviceSource([devices] { return devices; });
        // The reader's own messages go to stderr through the default prompter.
        if (diagram.LoadDiagram(args[2], devices, nullptr, args[1]) != 0)
            return 1;
        if (loadOnly)
            return 0;
        TSchemeSource source;
        source.canvas = &diagram;
        source.model = diagram.GetModel();
        source.device = diagram.GetDeviceNode();
        source.period = diagram.Period();
        source.codePage = codePage;
        const QString program = TSchemeConverter::Convert(source);
        if (program.isEmpty())
            return 1; // the converter has shown its box on stderr
        const EightBitText bytes = ToEightBit(program, codePage);
        std::fwrite(bytes.bytes.constData(), 1, size_t(bytes.bytes.size()), stdout);
        return 0;
    } catch (const std::exception& error) {
        return Fail(QString::fromUtf8(error.what()));
    }
}
