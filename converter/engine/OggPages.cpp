#include "OggPages.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <fstream>

namespace sabrelune::engine {

namespace {

constexpr size_t kHeaderSize = 27;
// A damaged stretch larger than this is not read: what is told stays a lower bound.
constexpr int64_t kMostBytesScanned = 4 << 20;

// The page's CRC-32 (polynomial 0x04C11DB7, not reflected) over the page with its checksum field
// taken as zero. FFmpeg's table for it gives the value with its bytes swapped, hence the
// big-endian read of the little-endian field.
bool checksumHolds(const uint8_t* page, size_t size)
{
    static constexpr uint8_t zeroField[4] = {};
    const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE);
    uint32_t crc = av_crc(table, 0, page, 22);
    crc = av_crc(table, crc, zeroField, sizeof zeroField);
    crc = av_crc(table, crc, page + 26, size - 26);
    return crc == AV_RB32(page + 22);
}

} // namespace

bool OggScan::damaged() const
{
    return strayBytes || std::any_of(pages.begin(), pages.end(), [](const OggPage& p) { return !p.intact; });
}

OggScan scanOggPages(const std::string& path, int64_t from, int64_t to)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || from < 0)
        return {};
    const int64_t size = file.tellg();
    // Pages that begin before `to` may end up to a page's largest size beyond it.
    constexpr int64_t kLargestPage = kHeaderSize + 255 + 255 * 255;
    const int64_t end = std::min({size, to < 0 ? size : to + kLargestPage, from + kMostBytesScanned});
    if (end <= from)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(end - from));
    file.seekg(from);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, file.gcount())));
    const size_t limit = to < 0 ? bytes.size() : static_cast<size_t>(std::max<int64_t>(0, to - from));
    return scanOggBytes(bytes, from, limit, from + static_cast<int64_t>(bytes.size()) == size);
}

OggScan scanOggBytes(std::span<const uint8_t> bytes, int64_t from, size_t limit, bool atFileEnd)
{
    OggScan scan;
    static constexpr uint8_t kCapture[] = {'O', 'g', 'g', 'S', 0};
    size_t pos = 0;
    while (pos < std::min(limit, bytes.size())) {
        const auto found = std::search(bytes.begin() + static_cast<ptrdiff_t>(pos), bytes.end(),
                                       std::begin(kCapture), std::end(kCapture));
        const auto at = static_cast<size_t>(found - bytes.begin());
        if (at != pos)
            scan.strayBytes = true;
        if (found == bytes.end() || at >= limit || at + kHeaderSize > bytes.size()) {
            // The file ends within a header: that page is lost with whatever it held.
            if (found != bytes.end() && at < limit && atFileEnd)
                scan.strayBytes = true;
            break;
        }
        const uint8_t* p = bytes.data() + at;
        OggPage page;
        page.offset = from + static_cast<int64_t>(at);
        page.granule = static_cast<int64_t>(AV_RL64(p + 6));
        page.serial = AV_RL32(p + 14);
        page.sequence = AV_RL32(p + 18);
        const size_t segments = p[26];
        size_t pageSize = kHeaderSize + segments;
        if (at + pageSize <= bytes.size())
            for (size_t i = 0; i < segments; ++i)
                pageSize += p[kHeaderSize + i];
        if (at + pageSize > bytes.size()) {
            // Cut short by the end of the file (or of what was read): not intact either way.
            if (atFileEnd)
                scan.pages.push_back(page);
            break;
        }
        page.intact = checksumHolds(p, pageSize);
        scan.pages.push_back(page);
        // A damaged page's length may be damaged too; the next page is looked for from just after
        // its capture pattern, as the demuxer does.
        pos = page.intact ? at + pageSize : at + 1;
    }
    return scan;
}

int64_t oggFramesLostAtEnd(const OggScan& scan)
{
    if (scan.pages.empty() || !scan.pages.front().intact)
        return 0;
    const uint32_t serial = scan.pages.front().serial;
    const OggPage* lastIntact = nullptr;
    int64_t intactGranule = -1;
    const OggPage* chain = nullptr; // the last page whose header goes on from the intact one
    int64_t lostGranule = -1;
    for (const OggPage& page : scan.pages) {
        if (page.intact) {
            if (page.serial != serial)
                continue;
            lastIntact = chain = &page;
            if (page.granule >= 0)
                intactGranule = page.granule;
            lostGranule = -1;
            continue;
        }
        if (!chain || page.serial != serial || page.sequence != chain->sequence + 1)
            continue;
        chain = &page;
        if (page.granule >= 0 && page.granule > std::max(intactGranule, lostGranule))
            lostGranule = page.granule;
    }
    if (!lastIntact || intactGranule < 0 || lostGranule < 0)
        return 0;
    return lostGranule - intactGranule;
}

} // namespace sabrelune::engine
