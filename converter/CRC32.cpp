#include "CRC32.h"

#include <zlib.h>

namespace sabrelune {

uint32_t CrcUpdate(uint32_t value, QByteArrayView bytes)
{
    // zlib answers its start value for a null buffer, which an empty text may
    // have: folding no bytes leaves the running value as it is.
    if (bytes.isEmpty())
        return value;
    // zlib inverts the value on entry and on exit; invert around it to get the
    // plain running register.
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    return ~static_cast<uint32_t>(crc32_z(~value, data, static_cast<z_size_t>(bytes.size())));
}

} // namespace sabrelune
