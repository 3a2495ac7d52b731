#pragma once
// CRC-32 (reflected, polynomial 0xEDB88320) as a running value without the
// usual start and end inversion: start from 0 and fold texts in one after
// another.

#include <QByteArrayView>

#include <cstdint>

namespace sabrelune {

uint32_t CrcUpdate(uint32_t value, QByteArrayView bytes);

} // namespace sabrelune
