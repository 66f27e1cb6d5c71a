#pragma once
// Carry-less range coder of the PPM block format. Internal to the PPM coder.
#include <cstdint>

namespace kvd::ppm {

constexpr uint32_t kRangeTop = 1u << 24;
constexpr uint32_t kRangeBottom = 1u << 15;
constexpr int kBinaryScaleBits = 14;

class TPpmRangeEncoder {
public:
    TPpmRangeEncoder(uint8_t* Out, uint8_t* OutEnd) : FOut(Out), FOutEnd(OutEnd) {}

    // A zero total or an interval that collapses to nothing would make the coder loop forever; such an event
    // marks the coder as failed instead (a consistent model never produces one).
    inline void Encode(uint32_t Start, uint32_t Size, uint32_t Total) {
        if (Total == 0) {
            FFailed = true;
            return;
        }
        FRange /= Total;
        Apply(Start, Size);
    }
    // Binary events on the 14-bit scale, B the probability of the hit (1 <= B < 16384). After Normalize the
    // range is at least 2^15, so neither interval can collapse: these need no check.
    inline void EncodeBinaryHit(uint32_t B) { FRange = (FRange >> kBinaryScaleBits) * B; }
    inline void EncodeBinaryEscape(uint32_t B) {
        const uint32_t r = FRange >> kBinaryScaleBits;
        FLow += B * r;
        FRange = ((1u << kBinaryScaleBits) - B) * r;
    }
    inline void Normalize() {
        for (;;) {
            if (__builtin_expect((FLow ^ (FLow + FRange)) >= kRangeTop, 1)) {
                if (__builtin_expect(FRange >= kRangeBottom, 1)) break;
                FRange = (0u - FLow) & (kRangeBottom - 1);
            }
            Put(static_cast<uint8_t>(FLow >> 24));
            FRange <<= 8;
            FLow <<= 8;
        }
    }
    inline void Flush() {
        for (int i = 0; i < 4; ++i) {
            Put(static_cast<uint8_t>(FLow >> 24));
            FLow <<= 8;
        }
    }
    bool Failed() const { return FFailed; }
    bool Overflowed() const { return FOverflowed; }
    uint8_t* Position() const { return FOut; }

private:
    inline void Apply(uint32_t Start, uint32_t Size) {
        FLow += Start * FRange;
        FRange *= Size;
        if (FRange == 0) {
            FFailed = true;
            FRange = 0xFFFFFFFFu;
        }
    }
    // The output never grows past its end: an encoding that does not fit fails the block.
    inline void Put(uint8_t B) {
        if (FOut == FOutEnd) {
            FFailed = FOverflowed = true;
            return;
        }
        *FOut++ = B;
    }

    uint32_t FLow = 0;
    uint32_t FRange = 0xFFFFFFFFu;
    uint8_t* FOut;
    uint8_t* FOutEnd;
    bool FFailed = false;
    bool FOverflowed = false;
};

class TPpmRangeDecoder {
public:
    TPpmRangeDecoder(const uint8_t* In, const uint8_t* InEnd) : FIn(In), FInEnd(InEnd) {
        for (int i = 0; i < 4; ++i) FCode = (FCode << 8) | NextByte();
    }

    // Decoding an event is split so that the common case needs no second division: ScaleTo (or ScaleBinary)
    // fixes the range step for the event's total, then Below(Cum) tells whether the coded value lies below
    // the cumulative frequency Cum (floor(x / r) < Cum is x < Cum * r, and Cum * r never exceeds the range),
    // and Count() gives the value itself when a scan needs it. A count may exceed the total on damaged data.
    inline void ScaleTo(uint32_t Total) {
        if (__builtin_expect(Total == 0, 0)) {
            FFailed = true;
            Total = 1;
        }
        FRange /= Total;
        if (__builtin_expect(FRange == 0, 0)) {
            FFailed = true;
            FRange = 1;
        }
    }
    // Binary events as in the encoder: the range after Normalize keeps these from collapsing, whatever the
    // data.
    inline void ScaleBinary() { FRange >>= kBinaryScaleBits; }
    inline void DecodeBinaryHit(uint32_t B) { FRange *= B; }
    inline void DecodeBinaryEscape(uint32_t B) {
        FLow += B * FRange;
        FRange *= (1u << kBinaryScaleBits) - B;
    }
    inline bool Below(uint32_t Cum) const { return FCode - FLow < Cum * FRange; }
    inline uint32_t Count() const { return (FCode - FLow) / FRange; }
    inline uint32_t GetCount(uint32_t Total) {
        ScaleTo(Total);
        return Count();
    }
    inline void Decode(uint32_t Start, uint32_t Size) {
        FLow += Start * FRange;
        FRange *= Size;
        if (FRange == 0) {
            FFailed = true;
            FRange = 0xFFFFFFFFu;
        }
    }
    inline void Normalize() {
        for (;;) {
            if (__builtin_expect((FLow ^ (FLow + FRange)) >= kRangeTop, 1)) {
                if (__builtin_expect(FRange >= kRangeBottom, 1)) break;
                FRange = (0u - FLow) & (kRangeBottom - 1);
            }
            FCode = (FCode << 8) | NextByte();
            FRange <<= 8;
            FLow <<= 8;
        }
    }
    bool Failed() const { return FFailed; }

private:
    // Past the end of the input the register fills with ones.
    inline uint32_t NextByte() { return FIn < FInEnd ? *FIn++ : 0xFFFFFFFFu; }

    uint32_t FLow = 0;
    uint32_t FRange = 0xFFFFFFFFu;
    uint32_t FCode = 0;
    const uint8_t* FIn;
    const uint8_t* FInEnd;
    bool FFailed = false;
};

}  // namespace kvd::ppm
