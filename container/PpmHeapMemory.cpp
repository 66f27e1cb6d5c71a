#include "container/PpmHeapMemory.h"

#include <sys/mman.h>

namespace kvd::ppm {
namespace {
constexpr size_t kLargePage = 2u << 20;
}

// Fresh anonymous pages are zero and only backed when first touched: a block that uses a few MiB of a 25 MiB
// model neither clears nor faults in the rest (an allocator that recycles freed memory would clear all of it
// for every block).
//
// The model reaches its contexts in no order over many MiB, so with 4 KiB pages nearly every step of a long
// block also misses the address translation cache; 2 MiB pages make that cache cover the whole model. The
// mapping is one large page longer than asked so that the model can start on a large-page boundary.
uint8_t* TPpmHeapMemory::Allocate(size_t Bytes, bool LargePages) {
    const size_t length = LargePages ? Bytes + kLargePage : Bytes;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    FMapping = mapping;
    FMappingBytes = length;
    auto address = reinterpret_cast<uintptr_t>(mapping);
    if (LargePages) {
        address = (address + kLargePage - 1) & ~(kLargePage - 1);
        madvise(reinterpret_cast<void*>(address), Bytes, MADV_HUGEPAGE);  // advice only: failure is harmless
    }
    return reinterpret_cast<uint8_t*>(address);
}

TPpmHeapMemory::~TPpmHeapMemory() {
    if (FMapping) munmap(FMapping, FMappingBytes);
}

}  // namespace kvd::ppm
