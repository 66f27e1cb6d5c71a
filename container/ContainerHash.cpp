/*
 * Implements the MD4-family digest machinery. Calc gathers input in a 64-byte buffer and hands
 * each full block, read as sixteen little-endian words, to the virtual Transform. Done appends
 * 0x80, zeros and the 64-bit bit count, so the hashed length becomes a multiple of 64. Init clears
 * the buffer and counters and calls the virtual SetInitialValues. THash_RipeMD256 keeps all of
 * this buffering and overrides only the starting words and the block transform, which runs two
 * lines over eight digest words. CalcBuffer chains Init, Calc and Done into a one-shot digest.
 */
#include "container/ContainerHash.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvd {

// Writes through a volatile pointer so that each zero store is kept even when the buffer is never
// read again.
void SecureWipe(void* Data, size_t Length) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(Data);
    for (size_t i = 0; i < Length; ++i) p[i] = 0;
}

// Init runs first, so any earlier unfinished input is discarded. The vector copies DigestSize
// bytes from the digest words, which gives 32 bytes for RIPEMD-256 and the first 16 for MD4.
std::vector<uint8_t> THash::CalcBuffer(const void* Data, size_t Length) {
    Init();
    Calc(Data, Length);
    Done();
    const uint8_t* d = DigestKey();
    return std::vector<uint8_t>(d, d + DigestSize());
}

namespace {

// The shift amounts used in this file lie between 3 and 19, so neither shift reaches 32.
inline uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// ---- THash_MD4

THash_MD4::THash_MD4() { Init(); }

// Clears the chaining words and the buffered input, because during key setup both hold material
// derived from the password.
THash_MD4::~THash_MD4() {
    SecureWipe(FDigest, sizeof FDigest);
    SecureWipe(FBuffer, sizeof FBuffer);
}

void THash_MD4::Init() {
    SecureWipe(FBuffer, sizeof FBuffer);
    FBufferCount = 0;
    FCount = 0;
    SetInitialValues();
}

void THash_MD4::SetInitialValues() {
    FDigest[0] = 0x67452301;
    FDigest[1] = 0xEFCDAB89;
    FDigest[2] = 0x98BADCFE;
    FDigest[3] = 0x10325476;
    // MD4's transform uses only words 0..3; words 4..7 are zeroed so the array has a defined
    // content.
    for (int i = 4; i < 8; ++i) FDigest[i] = 0;
}

void THash_MD4::Calc(const void* Data, size_t Length) {
    const uint8_t* p = static_cast<const uint8_t*>(Data);
    // The byte total is counted before buffering, so it includes bytes still waiting in FBuffer,
    // and Done's length field relies on that.
    FCount += Length;
    uint32_t x[16];
    while (Length > 0) {
        // Copies only what fills the buffer, and a block is transformed only when exactly 64 bytes
        // are present, so input split across calls hashes the same as one call.
        size_t n = std::min(Length, sizeof FBuffer - FBufferCount);
        std::memcpy(FBuffer + FBufferCount, p, n);
        FBufferCount += n;
        p += n;
        Length -= n;
        if (FBufferCount == sizeof FBuffer) {
            for (int i = 0; i < 16; ++i) x[i] = LoadLE32(FBuffer + 4 * i);
            Transform(x);
            FBufferCount = 0;
        }
    }
    // x still holds the last block's words, so it is wiped before the stack frame is left.
    SecureWipe(x, sizeof x);
}

void THash_MD4::Done() {
    // The bit count is taken before the padding calls below, which raise FCount themselves.
    uint64_t bits = FCount * 8;
    uint8_t pad[72] = {0x80};
    // Pads to 56 bytes when fewer than 56 are buffered, otherwise to 120, which runs into a second
    // block. For example, 55 buffered bytes get only the 0x80 byte, and 60 get 60 padding bytes,
    // making 120 and then 128 with the length.
    size_t padLen = (FBufferCount < 56 ? 56 : 120) - FBufferCount;
    uint8_t len[8];
    for (int i = 0; i < 8; ++i) len[i] = uint8_t(bits >> (8 * i));
    Calc(pad, padLen);
    // The 8 length bytes bring the buffer to exactly 64, so the final Transform runs inside this
    // Calc.
    Calc(len, 8);
    // Only the input buffer is cleared; the digest words stay readable through DigestKey.
    SecureWipe(FBuffer, sizeof FBuffer);
    FBufferCount = 0;
}

// MD4 itself; the container only uses the RIPEMD-256 subclass.
void THash_MD4::Transform(const uint32_t* X) {
    // Runs three rounds of sixteen steps each; after every step the registers rotate so that b
    // takes the new value.
    uint32_t a = FDigest[0], b = FDigest[1], c = FDigest[2], d = FDigest[3];
    auto F = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); };
    auto G = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); };
    auto H = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
    static const int s1[4] = {3, 7, 11, 19}, s2[4] = {3, 5, 9, 13}, s3[4] = {3, 9, 11, 15};
    static const int r2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static const int r3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = Rol(a + F(b, c, d) + X[i], s1[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    for (int i = 0; i < 16; ++i) {
        uint32_t t = Rol(a + G(b, c, d) + X[r2[i]] + 0x5A827999, s2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    for (int i = 0; i < 16; ++i) {
        uint32_t t = Rol(a + H(b, c, d) + X[r3[i]] + 0x6ED9EBA1, s3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    FDigest[0] += a, FDigest[1] += b, FDigest[2] += c, FDigest[3] += d;
}

// ---- THash_RipeMD256

void THash_RipeMD256::SetInitialValues() {
    // Eight starting words, four for each of the transform's two lines.
    static const uint32_t iv[8] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                   0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
    std::memcpy(FDigest, iv, sizeof iv);
}

namespace {

const uint8_t kRL[64] = {0,  1,  2,  3,  4, 5, 6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 7,  4, 13, 1, 10, 6,
                         15, 3,  12, 0,  9, 5, 2,  14, 11, 8, 3,  10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,
                         13, 11, 5,  12, 1, 9, 11, 10, 0,  8, 12, 4,  13, 3,  7,  15, 14, 5, 6,  2};
const uint8_t kRR[64] = {5,  14, 7,  0,  9, 2,  11, 4, 13, 6,  15, 8, 1, 10, 3, 12, 6, 11, 3,  7, 0,  13,
                         5,  10, 14, 15, 8, 12, 4,  9, 1,  2,  15, 5, 1, 3,  7, 14, 6, 9,  11, 8, 12, 2,
                         10, 0,  4,  13, 8, 6,  4,  1, 3,  11, 15, 0, 5, 12, 2, 13, 9, 7,  10, 14};
const uint8_t kSL[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6, 7,  9,  8, 7,  6,  8,  13, 11, 9,
                         7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9, 13, 15, 14, 8,  13, 6,
                         5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9, 14, 5,  6, 8,  6,  5,  12};
const uint8_t kSR[64] = {8,  9,  9, 11, 13, 15, 15, 5,  7,  7,  8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,
                         9,  11, 7, 7,  12, 7,  6,  15, 13, 11, 9, 7,  15, 11, 8,  6, 6,  14, 12, 13, 5,  14,
                         13, 13, 7, 5,  15, 5,  8,  11, 14, 14, 6, 14, 6,  9,  12, 9, 12, 5,  15, 8};
const uint32_t kKL[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
const uint32_t kKR[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

// j selects the boolean function; the left line uses 0..3 in round order and the right line uses
// them in reverse (3 - round).
inline uint32_t Fn(int j, uint32_t x, uint32_t y, uint32_t z) {
    switch (j) {
        case 0:
            return x ^ y ^ z;
        case 1:
            return (x & y) | (~x & z);
        case 2:
            return (x | ~y) ^ z;
        default:
            return (x & z) | (y & ~z);
    }
}

}  // namespace

// Each step advances a left and a right line side by side, each with its own word order, shifts
// and constants. The lines are never merged: each adds into its own four digest words.
void THash_RipeMD256::Transform(const uint32_t* X) {
    uint32_t al = FDigest[0], bl = FDigest[1], cl = FDigest[2], dl = FDigest[3];
    uint32_t ar = FDigest[4], br = FDigest[5], cr = FDigest[6], dr = FDigest[7];
    for (int round = 0; round < 4; ++round) {
        for (int i = 16 * round; i < 16 * round + 16; ++i) {
            uint32_t t = Rol(al + Fn(round, bl, cl, dl) + X[kRL[i]] + kKL[round], kSL[i]);
            al = dl, dl = cl, cl = bl, bl = t;
            t = Rol(ar + Fn(3 - round, br, cr, dr) + X[kRR[i]] + kKR[round], kSR[i]);
            ar = dr, dr = cr, cr = br, br = t;
        }
        // The two lines exchange one register after every round.
        switch (round) {
            case 0:
                std::swap(al, ar);
                break;
            case 1:
                std::swap(bl, br);
                break;
            case 2:
                std::swap(cl, cr);
                break;
            default:
                std::swap(dl, dr);
                break;
        }
    }
    // Words 0..3 take the left line and words 4..7 the right line, which is why this digest is 32
    // bytes.
    FDigest[0] += al, FDigest[1] += bl, FDigest[2] += cl, FDigest[3] += dl;
    FDigest[4] += ar, FDigest[5] += br, FDigest[6] += cr, FDigest[7] += dr;
}

}  // namespace kvd
