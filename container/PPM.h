#pragma once
// Block compressor of the container's PPM modes: an order-N context model with a carry-less range coder.
// Every block is coded on its own; encoder and decoder build the model from nothing.
#include <cstdint>

namespace kvd {

// The size of the output buffer PpmEncodeBlock is given for n input bytes: n + n div 20 + 50.
constexpr int32_t PpmOutputBound(int32_t n) { return n + n / 20 + 50; }

// Encodes Length bytes into Output, which holds PpmOutputBound(Length) bytes. Returns the output length,
// or 0 when the model memory cannot be allocated or the encoding would not fit the buffer.
int32_t PpmEncodeBlock(const uint8_t* Input, int32_t Length, uint8_t* Output, int Order, int MemoryMiB);

// Decodes a block into Output, writing at most ExpectedLength bytes. Returns the number of bytes produced,
// or 0 when the header is not valid or the model memory cannot be allocated.
int32_t PpmDecodeBlock(const uint8_t* Input, int32_t InputLength, uint8_t* Output, int32_t ExpectedLength);

}  // namespace kvd
