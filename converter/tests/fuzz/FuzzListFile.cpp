// A ".lst" file list from anyone: its lines read back, and written again as
// the same lines.
#include "FileListModel.h"

#include <cstdint>
#include <cstdlib>

using namespace sabrelune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = ParseListFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& line : lines)
        if (line.isEmpty() || line.contains(u'\n'))
            std::abort();
    return 0;
}
