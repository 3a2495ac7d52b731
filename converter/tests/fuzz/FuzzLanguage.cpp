// A language file from anyone: loaded whole or refused whole.
#include "FuzzInputFile.h"
#include "MessageBoxes.h"
#include "res.h"

#include <cstdint>

using namespace sabrelune;

namespace {
// Set once by LLVMFuzzerInitialize before any input runs; every input overwrites this same file.
QString* path = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    path = new QString(FuzzTempPath(QStringLiteral("sabrelune-fuzz-%1.ini")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(*path, data, size);
    // Reset before each load so that texts set by an earlier input do not carry over.
    ResetLanguageTexts();
    TScriptedMessageBoxes boxes;
    (void)LoadLanguage(*path, boxes);
    (void)LangText("MSG_OK");
    return 0;
}
