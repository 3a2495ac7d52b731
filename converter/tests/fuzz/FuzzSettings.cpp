// Sabrelune's settings file, window placement file and input-types file
// from anyone: each read gives defaults or what is readable, and the
// settings read save again.
#include "FuzzInputFile.h"
#include "globals.h"

#include <QDir>
#include <QSize>

#include <cstdint>
#include <cstdlib>

using namespace sabrelune;

namespace {

QString* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = new QString(FuzzTempPath(QStringLiteral("sabrelune-fuzz-%1/")));
    QDir().mkpath(*folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(SettingsFilePath(*folder), data, size);
    TGlobalVars vars;
    SetDefaults(vars, QStringLiteral("/music"));
    vars.SettingsDir = *folder;
    LoadSettings(vars);
    if (!SaveSettings(vars))
        std::abort();

    const QString placement = *folder + QStringLiteral("placement.ini");
    WriteFuzzInput(placement, data, size);
    (void)LoadFormPlacement(placement, QStringLiteral("Main"), {10, 10, 640, 480, false}, QSize(1920, 1080));

    const QString types = *folder + QStringLiteral("types.dat");
    WriteFuzzInput(types, data, size);
    const QStringList inputTypes = LoadInputFileTypes(types);
    (void)BuildOpenFilter(inputTypes);
    (void)IsSupportedExtension(inputTypes, QStringLiteral(".wav"));
    return 0;
}
