// A language file from anyone: loaded whole or refused whole.
#include "MessageBoxes.h"
#include "res.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace sabrelune;

namespace {
QString* path = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    path = new QString(QDir::temp().filePath(QStringLiteral("sabrelune-fuzz-%1.ini").arg(QCoreApplication::applicationPid())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(*path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ResetLanguageTexts();
    TScriptedMessageBoxes boxes;
    (void)LoadLanguage(*path, boxes);
    (void)LangText("MSG_OK");
    return 0;
}
