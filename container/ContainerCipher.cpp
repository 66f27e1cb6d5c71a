/*
 * Implements a block cipher base, TCipher, and a Rijndael subclass with table-driven and AES-NI
 * block functions. The base keeps the key schedule, chaining vector, feedback and a scratch block
 * in one aligned allocation that is wiped on every rekey and on destruction. A key is set through
 * InitKey (a hashed password) or InitKeyBytes; both call the subclass's SetupKey and derive the
 * starting vector by encrypting a zero block. EncodeBuffer and DecodeBuffer throw until one of
 * those has succeeded, and both chain data through the shared feedback value. A decoder must
 * therefore see partial-block tails at the same places as the encoder.
 */
#include "container/ContainerCipher.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KVD_HAVE_AESNI 1
#endif

namespace kvd {

// ---- TCipher

TCipher::TCipher(int BlockSize, int MaxKeySize, int ScheduleSize)
    : FBlockSize(BlockSize), FMaxKeySize(MaxKeySize), FScheduleSize(ScheduleSize) {
    // One allocation: V, F, B, then the schedule at a 16-byte aligned offset.
    FStorage.reset(new uint8_t[3 * 16 + ScheduleSize + 16]);
    // The offset of 0 to 15 bytes aligns the start; a base at 4 mod 16 skips 12 bytes, which the
    // extra 16 bytes of the allocation cover. The schedule sits first at the aligned address,
    // followed by 16 bytes each of vector, feedback and scratch.
    uintptr_t base = reinterpret_cast<uintptr_t>(FStorage.get());
    uint8_t* p = FStorage.get() + ((16 - base % 16) % 16);
    FUser = p;
    FVector = p + ScheduleSize;
    FFeedback = FVector + 16;
    FBuffer = FFeedback + 16;
    WipeAll();
}

TCipher::~TCipher() { WipeAll(); }

void TCipher::WipeAll() {
    // The wipe covers every byte of the allocation, slack included, and clears the initialized
    // flag, so a key must be set again before use.
    SecureWipe(FStorage.get(), 3 * 16 + FScheduleSize + 16);
    FInitialized = false;
}

void TCipher::CheckInitialized() const {
    if (!FInitialized)
        throw ECipherException(Format("%s is not initialized call Init() or InitKey() before.", ClassName()));
}

void TCipher::InitKey(const std::string& Password) {
    WipeAll();
    // An empty password leaves the cipher uninitialized, so any later EncodeBuffer or DecodeBuffer
    // call throws.
    if (Password.empty()) return;
    FHash = CreateHash();
    FHash->Init();
    FHash->Calc(Password.data(), Password.size());
    FHash->Done();
    // The digest is cut to the key limit; for the Rijndael subclass, a 32-byte RIPEMD-256 digest
    // and a 32-byte limit give a 32-byte key and 14 rounds.
    int len = std::min(FMaxKeySize, FHash->DigestSize());
    SetupKey(FHash->DigestKey(), len);
    // The initial vector is the encryption of a fixed all-zero block under the key.
    uint8_t v0[16] = {};
    EncodeBlock(v0, FVector);
    std::memcpy(FFeedback, FVector, FBlockSize);
    // This flag must be set before the next step, which goes through EncodeBuffer and its
    // initialization check.
    FInitialized = true;
    // Overwrite the hash's copy of the key with cipher output, then start the chain afresh.
    EncodeBuffer(FHash->DigestKey(), FHash->DigestSize());
    std::memcpy(FFeedback, FVector, FBlockSize);
}

void TCipher::InitKeyBytes(const uint8_t* Key, int Length) {
    WipeAll();
    if (Length <= 0) return;
    SetupKey(Key, std::min(Length, FMaxKeySize));
    uint8_t v0[16] = {};
    EncodeBlock(v0, FVector);
    std::memcpy(FFeedback, FVector, FBlockSize);
    FInitialized = true;
}

void TCipher::EncodeBuffer(void* Buffer, size_t Length) {
    CheckInitialized();
    uint8_t* p = static_cast<uint8_t*>(Buffer);
    uint8_t t[16];
    while (Length >= 16) {
        // Each full block is encrypted as plaintext XOR feedback, and the ciphertext is then
        // folded into the feedback, so every block depends on all the blocks before it.
        for (int i = 0; i < 16; ++i) t[i] = p[i] ^ FFeedback[i];
        EncodeBlock(t, p);
        for (int i = 0; i < 16; ++i) FFeedback[i] ^= p[i];
        p += 16;
        Length -= 16;
    }
    if (Length > 0) {
        // A tail shorter than a block is XORed with the encryption of the feedback, and that
        // keystream, not the ciphertext, is folded into the feedback. After a tail, the chain no
        // longer matches a call sequence that did not split at that point.
        EncodeBlock(FFeedback, FBuffer);
        for (size_t i = 0; i < Length; ++i) p[i] ^= FBuffer[i];
        for (int i = 0; i < 16; ++i) FFeedback[i] ^= FBuffer[i];
    }
    SecureWipe(t, sizeof t);
}

void TCipher::DecodeBuffer(void* Buffer, size_t Length) {
    CheckInitialized();
    uint8_t* p = static_cast<uint8_t*>(Buffer);
    // The feedback only depends on the ciphertext, so whole runs of blocks are decrypted together
    // and chained afterwards from a copy of their ciphertext.
    constexpr size_t kRun = 64;
    uint8_t c[16 * kRun];
    while (Length >= 16) {
        size_t blocks = std::min(Length / 16, kRun);
        // DecodeBlocks writes into the buffer in place, so the ciphertext needed for the feedback
        // is saved first.
        std::memcpy(c, p, 16 * blocks);
        DecodeBlocks(c, p, blocks);
        for (size_t b = 0; b < blocks; ++b)
            for (int i = 0; i < 16; ++i) {
                // Reverses the encryption step: plaintext is the decrypted block XOR the running
                // feedback, and the saved ciphertext then joins the feedback.
                p[16 * b + i] ^= FFeedback[i];
                FFeedback[i] ^= c[16 * b + i];
            }
        p += 16 * blocks;
        Length -= 16 * blocks;
    }
    if (Length > 0) {
        // The tail is handled exactly as in EncodeBuffer, since the keystream depends only on the
        // feedback and XOR undoes itself.
        EncodeBlock(FFeedback, FBuffer);
        for (size_t i = 0; i < Length; ++i) p[i] ^= FBuffer[i];
        for (int i = 0; i < 16; ++i) FFeedback[i] ^= FBuffer[i];
    }
    SecureWipe(c, sizeof c);
}

// ---- Rijndael tables

namespace {

// Multiplies by x in the Rijndael field, reducing when the top bit shifts out.
inline uint8_t XTime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication in the same field; for example, GMul(a, 3) is XTime(a) XOR a.
uint8_t GMul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

struct TTables {
    uint8_t S[256], IS[256];
    uint32_t Te[4][256], Td[4][256];

    TTables() {
        // S-box from the multiplicative inverse and the affine map.
        uint8_t inv[256] = {0};
        // Brute-force search for each inverse, run once per process. Entry 0 keeps inverse 0, so
        // S[0] is just the affine step applied to 0.
        for (int a = 1; a < 256; ++a)
            for (int b = 1; b < 256; ++b)
                if (GMul(uint8_t(a), uint8_t(b)) == 1) {
                    inv[a] = uint8_t(b);
                    break;
                }
        for (int x = 0; x < 256; ++x) {
            uint8_t b = inv[x], s = b;
            // XOR of the byte with its four left rotations, then the constant, forms the affine
            // map; IS is filled as its inverse in the same pass.
            for (int k = 1; k <= 4; ++k) s ^= uint8_t((b << k) | (b >> (8 - k)));
            s ^= 0x63;
            S[x] = s;
            IS[s] = uint8_t(x);
        }
        // Column words with row 0 in the low byte: a block's bytes loaded little-endian.
        for (int x = 0; x < 256; ++x) {
            uint8_t s = S[x], i = IS[x];
            // Te[0] entries hold the S-box output times 2, 1, 1 and 3 down the column. Each
            // further table holds the same word rotated by one byte, so a round needs four lookups
            // per column and no byte shuffling.
            uint32_t e =
                uint32_t(GMul(s, 2)) | uint32_t(s) << 8 | uint32_t(s) << 16 | uint32_t(GMul(s, 3)) << 24;
            uint32_t d = uint32_t(GMul(i, 14)) | uint32_t(GMul(i, 9)) << 8 | uint32_t(GMul(i, 13)) << 16 |
                         uint32_t(GMul(i, 11)) << 24;
            for (int k = 0; k < 4; ++k) {
                Te[k][x] = k ? Rotl(e, 8 * k) : e;
                Td[k][x] = k ? Rotl(d, 8 * k) : d;
            }
        }
    }
};

const TTables& Tables() {
    // Built on the first call and shared by every instance afterwards.
    static const TTables t;
    return t;
}

// Little-endian load: bytes 0..3 of a column become bits 0..31, matching the table layout.
inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void Store32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

uint32_t SubWord(uint32_t w) {
    const uint8_t* S = Tables().S;
    return uint32_t(S[w & 0xFF]) | uint32_t(S[(w >> 8) & 0xFF]) << 8 | uint32_t(S[(w >> 16) & 0xFF]) << 16 |
           uint32_t(S[w >> 24]) << 24;
}

// Applies InvMixColumns to one word; it is used only to turn encryption round keys into decryption
// round keys.
uint32_t InvMixColumn(uint32_t w) {
    uint8_t a[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    uint8_t r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = GMul(a[i], 14) ^ GMul(a[(i + 1) % 4], 11) ^ GMul(a[(i + 2) % 4], 13) ^ GMul(a[(i + 3) % 4], 9);
    return uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
}

#ifdef KVD_HAVE_AESNI
bool CpuHasAes() {
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    return has;
}

__attribute__((target("aes,sse2"))) void AesNiEncrypt(const uint32_t* rk, int rounds, const uint8_t* in,
                                                      uint8_t* out) {
    // Round keys are loaded straight from the little-endian words, whose memory order is the key's
    // byte order, so the same schedule serves both the table and AES-NI paths.
    __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk)));
    for (int r = 1; r < rounds; ++r)
        s = _mm_aesenc_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 4 * r)));
    s = _mm_aesenclast_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 4 * rounds)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
}

__attribute__((target("aes,sse2"))) void AesNiDecrypt(const uint32_t* dk, int rounds, const uint8_t* in,
                                                      uint8_t* out) {
    // aesdec expects inner round keys already passed through InvMixColumns, which is what the
    // decryption schedule built in SetupKey holds.
    __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk)));
    for (int r = 1; r < rounds; ++r)
        s = _mm_aesdec_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk + 4 * r)));
    s = _mm_aesdeclast_si128(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk + 4 * rounds)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
}

// Decryption blocks do not depend on each other, so eight are kept in flight at once.
__attribute__((target("aes,sse2"))) void AesNiDecrypt8(const uint32_t* dk, int rounds, const uint8_t* in,
                                                       uint8_t* out) {
    __m128i s[8];
    const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk));
    for (int i = 0; i < 8; ++i)
        s[i] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)), k0);
    // Each round key is loaded once and applied to all eight states.
    for (int r = 1; r < rounds; ++r) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk + 4 * r));
        for (int i = 0; i < 8; ++i) s[i] = _mm_aesdec_si128(s[i], k);
    }
    const __m128i kl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk + 4 * rounds));
    for (int i = 0; i < 8; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm_aesdeclast_si128(s[i], kl));
}
#endif

}  // namespace

void TCipher::DecodeBlocks(const uint8_t* In, uint8_t* Out, size_t Count) const {
    // Plain one-block-at-a-time loop; the Rijndael subclass runs its batched path first and then
    // falls back to this.
    for (size_t i = 0; i < Count; ++i) DecodeBlock(In + 16 * i, Out + 16 * i);
}

// ---- TCipher_Rijndael

void TCipher_Rijndael::DecodeBlocks(const uint8_t* In, uint8_t* Out, size_t Count) const {
#ifdef KVD_HAVE_AESNI
    if (FUseAesNi) {
        const uint32_t* dk = DecKeys();
        // Whole groups of eight go through AES-NI, and the rest fall through to the base loop.
        // Thirteen blocks run as one group plus five single blocks, and a 64-block DecodeBuffer
        // run is eight groups.
        for (; Count >= 8; Count -= 8, In += 128, Out += 128) AesNiDecrypt8(dk, FRounds, In, Out);
    }
#endif
    TCipher::DecodeBlocks(In, Out, Count);
}

TCipher_Rijndael::TCipher_Rijndael() : TCipher(16, 32, 480) {
    Tables();
#ifdef KVD_HAVE_AESNI
    FUseAesNi = CpuHasAes();
#endif
}

void TCipher_Rijndael::SetCpuInstructions(bool Allowed) {
#ifdef KVD_HAVE_AESNI
    // Passing false forces the table path even on capable CPUs; true takes effect only where the
    // CPU reports AES support.
    FUseAesNi = Allowed && CpuHasAes();
#else
    FUseAesNi = false;
#endif
}

TCipher_Rijndael::TCipher_Rijndael(const std::string& Password) : TCipher_Rijndael() { InitKey(Password); }

TCipher_Rijndael::~TCipher_Rijndael() = default;

std::unique_ptr<THash> TCipher_Rijndael::CreateHash() const { return std::make_unique<THash_RipeMD256>(); }

void TCipher_Rijndael::SetupKey(const uint8_t* Key, int Length) {
    // Key length picks the round count: 16 bytes or fewer give 10, up to 24 give 12, and longer
    // keys give 14. A 20-byte key takes 12 rounds and six words, with its last four bytes
    // zero-padded.
    FRounds = Length <= 16 ? 10 : Length <= 24 ? 12 : 14;
    const int nk = FRounds == 10 ? 4 : FRounds == 12 ? 6 : 8;
    uint8_t padded[32] = {};
    std::memcpy(padded, Key, std::min(Length, 32));
    uint32_t tk[8];
    for (int j = 0; j < nk; ++j) tk[j] = Load32(padded + 4 * j);
    SecureWipe(padded, sizeof padded);

    uint32_t* w = EncKeys();
    const int total = 4 * (FRounds + 1);
    int n = 0;
    for (int j = 0; j < nk && n < total; ++j) w[n++] = tk[j];
    uint8_t rc = 1;
    // The schedule holds 44, 52 or 60 words. Each pass yields nk new words, and the last pass may
    // stop partway; with nk of 4, that is ten passes after the four key words.
    while (n < total) {
        // RotWord moves byte 0 to the end: a right rotation of the little-endian word.
        uint32_t last = tk[nk - 1];
        tk[0] ^= SubWord((last >> 8) | (last << 24)) ^ rc;
        // The round constant advances by field doubling after each use.
        rc = XTime(rc);
        // Each word is XORed with the new word before it, so the whole pass chains from tk[0].
        for (int j = 1; j < nk; ++j) tk[j] ^= tk[j - 1];
        if (nk == 8) {
            // The 8-word expansion of this cipher chains all seven words before the extra SubWord
            // step and then chains words 5..7 again; stored containers depend on it.
            tk[4] ^= SubWord(tk[3]);
            for (int j = 5; j < 8; ++j) tk[j] ^= tk[j - 1];
        }
        for (int j = 0; j < nk && n < total; ++j) w[n++] = tk[j];
    }
    SecureWipe(tk, sizeof tk);

    // Equivalent inverse cipher: round keys in reverse order, inner ones through InvMixColumns.
    uint32_t* d = DecKeys();
    for (int r = 0; r <= FRounds; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t k = w[4 * (FRounds - r) + c];
            d[4 * r + c] = (r == 0 || r == FRounds) ? k : InvMixColumn(k);
        }
}

uint32_t TCipher_Rijndael::RoundKeyWord(int i) const {
    uint32_t v = EncKeys()[i];
    // Returns stored word i with its bytes reversed, i.e. in big-endian order; for example,
    // 0x11223344 becomes 0x44332211.
    return (v & 0xFF) << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24;
}

void TCipher_Rijndael::EncodeBlock(const uint8_t* In, uint8_t* Out) const {
    const uint32_t* rk = EncKeys();
#ifdef KVD_HAVE_AESNI
    if (FUseAesNi) return AesNiEncrypt(rk, FRounds, In, Out);
#endif
    const TTables& T = Tables();
    uint32_t s0 = Load32(In) ^ rk[0], s1 = Load32(In + 4) ^ rk[1], s2 = Load32(In + 8) ^ rk[2],
             s3 = Load32(In + 12) ^ rk[3];
    for (int r = 1; r < FRounds; ++r) {
        rk += 4;
        // Each output column takes row k from input column c + k (the ShiftRows pattern) through
        // table Te[k], then adds the round key.
        uint32_t t0 = T.Te[0][s0 & 0xFF] ^ T.Te[1][(s1 >> 8) & 0xFF] ^ T.Te[2][(s2 >> 16) & 0xFF] ^
                      T.Te[3][s3 >> 24] ^ rk[0];
        uint32_t t1 = T.Te[0][s1 & 0xFF] ^ T.Te[1][(s2 >> 8) & 0xFF] ^ T.Te[2][(s3 >> 16) & 0xFF] ^
                      T.Te[3][s0 >> 24] ^ rk[1];
        uint32_t t2 = T.Te[0][s2 & 0xFF] ^ T.Te[1][(s3 >> 8) & 0xFF] ^ T.Te[2][(s0 >> 16) & 0xFF] ^
                      T.Te[3][s1 >> 24] ^ rk[2];
        uint32_t t3 = T.Te[0][s3 & 0xFF] ^ T.Te[1][(s0 >> 8) & 0xFF] ^ T.Te[2][(s1 >> 16) & 0xFF] ^
                      T.Te[3][s2 >> 24] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    const uint8_t* S = T.S;
    // The final round has no MixColumns, so it uses plain S-box bytes with the same shifted column
    // pattern.
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t(S[a & 0xFF]) | uint32_t(S[(b >> 8) & 0xFF]) << 8 |
               uint32_t(S[(c >> 16) & 0xFF]) << 16 | uint32_t(S[d >> 24]) << 24;
    };
    Store32(Out, last(s0, s1, s2, s3) ^ rk[0]);
    Store32(Out + 4, last(s1, s2, s3, s0) ^ rk[1]);
    Store32(Out + 8, last(s2, s3, s0, s1) ^ rk[2]);
    Store32(Out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void TCipher_Rijndael::DecodeBlock(const uint8_t* In, uint8_t* Out) const {
    const uint32_t* dk = DecKeys();
#ifdef KVD_HAVE_AESNI
    if (FUseAesNi) return AesNiDecrypt(dk, FRounds, In, Out);
#endif
    const TTables& T = Tables();
    uint32_t s0 = Load32(In) ^ dk[0], s1 = Load32(In + 4) ^ dk[1], s2 = Load32(In + 8) ^ dk[2],
             s3 = Load32(In + 12) ^ dk[3];
    for (int r = 1; r < FRounds; ++r) {
        dk += 4;
        // Inverse rows come from columns c - k (the inverse ShiftRows), so s3 feeds row 1 of
        // column 0.
        uint32_t t0 = T.Td[0][s0 & 0xFF] ^ T.Td[1][(s3 >> 8) & 0xFF] ^ T.Td[2][(s2 >> 16) & 0xFF] ^
                      T.Td[3][s1 >> 24] ^ dk[0];
        uint32_t t1 = T.Td[0][s1 & 0xFF] ^ T.Td[1][(s0 >> 8) & 0xFF] ^ T.Td[2][(s3 >> 16) & 0xFF] ^
                      T.Td[3][s2 >> 24] ^ dk[1];
        uint32_t t2 = T.Td[0][s2 & 0xFF] ^ T.Td[1][(s1 >> 8) & 0xFF] ^ T.Td[2][(s0 >> 16) & 0xFF] ^
                      T.Td[3][s3 >> 24] ^ dk[2];
        uint32_t t3 = T.Td[0][s3 & 0xFF] ^ T.Td[1][(s2 >> 8) & 0xFF] ^ T.Td[2][(s1 >> 16) & 0xFF] ^
                      T.Td[3][s0 >> 24] ^ dk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    dk += 4;
    const uint8_t* IS = T.IS;
    // The final round uses the inverse S-box only; dk now points at the last decryption round key,
    // which is the original first four key words.
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t(IS[a & 0xFF]) | uint32_t(IS[(b >> 8) & 0xFF]) << 8 |
               uint32_t(IS[(c >> 16) & 0xFF]) << 16 | uint32_t(IS[d >> 24]) << 24;
    };
    Store32(Out, last(s0, s3, s2, s1) ^ dk[0]);
    Store32(Out + 4, last(s1, s0, s3, s2) ^ dk[1]);
    Store32(Out + 8, last(s2, s1, s0, s3) ^ dk[2]);
    Store32(Out + 12, last(s3, s2, s1, s0) ^ dk[3]);
}

}  // namespace kvd
