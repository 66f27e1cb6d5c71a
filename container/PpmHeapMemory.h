#pragma once
// The memory of one PPM model: zero-filled, page-backed only where the model touches it. Internal to the PPM
// coder.
#include <cstddef>
#include <cstdint>

namespace kvd::ppm {

class TPpmHeapMemory {
public:
    TPpmHeapMemory() = default;
    ~TPpmHeapMemory();
    TPpmHeapMemory(const TPpmHeapMemory&) = delete;
    TPpmHeapMemory& operator=(const TPpmHeapMemory&) = delete;

    // Maps Bytes of zeroed memory; null when the system has none. With LargePages the memory is aligned to
    // and backed by 2 MiB pages where the system offers them (a hint: ordinary pages otherwise).
    uint8_t* Allocate(size_t Bytes, bool LargePages);

private:
    void* FMapping = nullptr;
    size_t FMappingBytes = 0;
};

}  // namespace kvd::ppm
