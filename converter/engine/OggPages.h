#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sabrelune::engine {

// One Ogg page as its header tells it. A page that fails its checksum, or that the file ends
// inside, is not intact: its header fields may still be what was written, or may be damaged too.
struct OggPage
{
    int64_t offset = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    int64_t granule = -1; // -1: no packet ends on the page
    bool intact = false;
};

// What lies in the bytes [from, to) of an Ogg file (to = -1: to its end): its pages, intact or
// not, in file order, and whether bytes that belong to no page lie between them. A page that
// begins in the range is read to its end.
struct OggScan
{
    std::vector<OggPage> pages;
    bool strayBytes = false;

    bool damaged() const;
};
OggScan scanOggPages(const std::string& path, int64_t from, int64_t to = -1);

// The same over bytes read from a file: `bytes` begin at file offset `from`, pages are looked for
// where they begin before `limit` bytes in, and `atFileEnd` says whether the file ends with them.
OggScan scanOggBytes(std::span<const uint8_t> bytes, int64_t from, size_t limit, bool atFileEnd);

// The frames at the end of an Ogg stream lost to damage, from a scan that begins with an intact
// page of that stream: the granule position of the last page of the stream that could not be
// read, less that of the last intact page before it. A damaged page counts only while its header
// goes on from the intact one (same stream, next sequence number, a later granule), so a header
// hit by the damage adds nothing. 0 when nothing is lost.
int64_t oggFramesLostAtEnd(const OggScan& scan);

} // namespace sabrelune::engine
