// Fuzz target for the PPM block decoder. Input layout:
//   byte 0, bit 7 clear: bytes 1..3 give the expected length (little-endian, up to 2 MiB), the rest is a
//   block stream (header word and coder bytes) that is decoded; byte 0, bit 7 set: bits 0..3 give a model
//   order, the rest is plain data that must survive a round trip through the encoder and decoder with a 1 MiB
//   model (so that restarts happen often).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "container/PPM.h"
#include "container/PpmModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1) return 0;
    if (Data[0] & 0x80) {
        const int order = (Data[0] & 15) + 1;
        const uint8_t* plain = Data + 1;
        const int32_t n = static_cast<int32_t>(Size - 1);
        if (n == 0) return 0;
        std::vector<uint8_t> packed(kvd::PpmOutputBound(n));
        kvd::ppm::TPpmStatistics stats;
        const int32_t m = kvd::ppm::EncodeBlock(plain, n, packed.data(), order, 1, &stats);
        if (stats.Inconsistent) std::abort();
        if (m <= 0) return 0;  // the block does not fit the bound: a failure, not a fault
        std::vector<uint8_t> back(n);
        if (kvd::PpmDecodeBlock(packed.data(), m, back.data(), n) != n ||
            std::memcmp(back.data(), plain, n) != 0)
            std::abort();
        return 0;
    }
    if (Size < 4) return 0;
    const int32_t expected = static_cast<int32_t>((Data[1] | (Data[2] << 8) | (Data[3] << 16)) & 0x1FFFFF);
    std::vector<uint8_t> out(static_cast<size_t>(expected));  // exact size: ASan sees any overrun
    const int32_t produced =
        kvd::PpmDecodeBlock(Data + 4, static_cast<int32_t>(Size - 4), out.data(), expected);
    if (produced < 0 || produced > expected) std::abort();
    return 0;
}
