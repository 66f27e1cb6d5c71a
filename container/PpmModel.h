#pragma once
// Internal entry points of the PPM block coder, with counters that tests and benchmarks read.
// Callers outside the coder use PPM.h.
#include <cstdint>

namespace kvd::ppm {

// What happened to the model while one block was coded.
struct TPpmStatistics {
    uint32_t Restarts = 0;        // model starts after memory ran out (the start of the block not counted)
    uint32_t ReserveCuts = 0;     // times the heap reserve was cut into free blocks
    int32_t FirstRestartAt = -1;  // index of the input byte being learned when the model first restarted
    bool Inconsistent = false;    // encoder only: the model reached a state it never reaches when sound
};

constexpr uint32_t kPpmHeaderVariant = 6;
constexpr uint32_t PpmHeaderWord(int Order, int MemoryMiB) {
    return static_cast<uint32_t>((MemoryMiB - 1) * 16 + (Order - 1)) + (kPpmHeaderVariant << 12);
}

// As PpmEncodeBlock / PpmDecodeBlock; Stats (may be null) receives the counters of the block.
int32_t EncodeBlock(const uint8_t* Input, int32_t Length, uint8_t* Output, int Order, int MemoryMiB,
                    TPpmStatistics* Stats);
int32_t DecodeBlock(const uint8_t* Input, int32_t InputLength, uint8_t* Output, int32_t ExpectedLength,
                    TPpmStatistics* Stats);

}  // namespace kvd::ppm
