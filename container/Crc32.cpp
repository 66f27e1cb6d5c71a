#include "container/Crc32.h"

#include <zlib.h>

namespace kvd {

// zlib's CRC-32 is the same reflected code with the register complemented on entry and exit;
// complementing around it gives the plain register the container stores. zlib's version is much
// faster than a byte table.
uint32_t ComputeCrc32(const void* Data, size_t Length, uint32_t Crc) {
    if (Length == 0) return Crc;
    return ~static_cast<uint32_t>(crc32_z(~Crc & 0xFFFFFFFFu, static_cast<const Bytef*>(Data), Length));
}

}  // namespace kvd
