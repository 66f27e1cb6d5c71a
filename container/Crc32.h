#pragma once
// The container's CRC-32: reflected polynomial 0xEDB88320, register starting at 0, no final complement.
#include <cstddef>
#include <cstdint>

namespace kvd {

// Continues Crc over Length bytes; start with 0. "abc" gives 0xCA6598D0, no bytes give 0.
uint32_t ComputeCrc32(const void* Data, size_t Length, uint32_t Crc = 0);

}  // namespace kvd
