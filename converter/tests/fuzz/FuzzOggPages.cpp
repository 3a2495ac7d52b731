// The pages of an Ogg file from anyone: every page found lies within the bytes and in file order,
// and the time told lost at the end is never negative.
#include "OggPages.h"

#include <cstdint>
#include <cstdlib>

using namespace sabrelune::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    for (const bool atFileEnd : {false, true}) {
        const OggScan scan = scanOggBytes(bytes, 100, size, atFileEnd);
        int64_t last = -1;
        for (const OggPage& page : scan.pages) {
            if (page.offset <= last || page.offset < 100 || page.offset >= 100 + int64_t(size))
                std::abort();
            last = page.offset;
        }
        if (oggFramesLostAtEnd(scan) < 0)
            std::abort();
    }
    return 0;
}
