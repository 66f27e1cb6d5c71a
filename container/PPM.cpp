/*
 * Thin public entry points that forward to the PPM model's block coder without collecting
 * statistics.
 */
#include "container/PPM.h"

#include "container/PpmModel.h"

namespace kvd {

int32_t PpmEncodeBlock(const uint8_t* Input, int32_t Length, uint8_t* Output, int Order, int MemoryMiB) {
    return ppm::EncodeBlock(Input, Length, Output, Order, MemoryMiB, nullptr);
}

int32_t PpmDecodeBlock(const uint8_t* Input, int32_t InputLength, uint8_t* Output, int32_t ExpectedLength) {
    return ppm::DecodeBlock(Input, InputLength, Output, ExpectedLength, nullptr);
}

}  // namespace kvd
