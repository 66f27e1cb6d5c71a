/*
 * Checks the container's Rijndael cipher at three levels: single 16-byte blocks against FIPS-197
 * vectors, the key schedule against a table-free expansion written here, and buffer encryption
 * against ReferenceEncrypt, which rebuilds the chaining from EncodeBlock calls. The buffer tests
 * also pin four rules. Feedback lives in the cipher object and carries over between EncodeBuffer
 * calls. A zero-length call leaves it untouched. Different password bytes give different output.
 * An empty password leads to ECipherException. Decoding always uses a second instance with the
 * same key, because the encoder's feedback has already moved on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "container/ContainerCipher.h"

namespace kvd {
namespace {

// Reads two hex digits per byte. An odd trailing digit is dropped, and a non-hex pair makes
// std::stoi throw.
std::vector<uint8_t> FromHex(const std::string& h) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < h.size(); i += 2) v.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return v;
}

// Gives the bytes 0, 1, 2, ..., wrapping at 256, for use as a predictable key.
std::vector<uint8_t> Sequence(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i);
    return v;
}

struct TBlockVector {
    const char* Key;
    const char* Plain;
    const char* Cipher;
};

// Combined with Bool, so each vector runs once with the CPU instruction path enabled and once with
// it disabled.
class RijndaelBlockTest : public ::testing::TestWithParam<std::tuple<TBlockVector, bool>> {};

TEST_P(RijndaelBlockTest, MatchesFips197) {
    const auto& [vec, cpu] = GetParam();
    TCipher_Rijndael c;
    c.SetCpuInstructions(cpu);
    auto key = FromHex(vec.Key);
    c.InitKeyBytes(key.data(), int(key.size()));
    auto plain = FromHex(vec.Plain), expected = FromHex(vec.Cipher);
    uint8_t out[16], back[16];
    c.EncodeBlock(plain.data(), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), expected);
    // Decoding the output must give the plaintext back, so the inverse rounds are checked too.
    c.DecodeBlock(out, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Fips197, RijndaelBlockTest,
    ::testing::Combine(
        ::testing::Values(TBlockVector{"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
                                       "3925841d02dc09fbdc118597196a0b32"},
                          TBlockVector{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                                       "69c4e0d86a7b0430d8cdb78070b4c55a"},
                          TBlockVector{"000102030405060708090a0b0c0d0e0f1011121314151617",
                                       "00112233445566778899aabbccddeeff",
                                       "dda97ca4864cdfe06eaf70a0ec0d7191"}),
        ::testing::Bool()));

// Straightforward FIPS-197 key expansion, to compare with the cipher's own.
std::vector<uint32_t> Fips197Expansion(const std::vector<uint8_t>& key, const TCipher_Rijndael& sbox) {
    // S-box values through the cipher itself would be circular; use a table-free S-box.
    auto gmul = [](uint8_t a, uint8_t b) {
        // Shift-and-add multiplication in GF(2^8), reducing by 0x1B whenever the high bit is
        // shifted out.
        uint8_t r = 0;
        while (b) {
            if (b & 1) r ^= a;
            a = uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
            b >>= 1;
        }
        return r;
    };
    auto S = [&](uint8_t x) {
        // Finds the multiplicative inverse by trying all 255 nonzero values. For x == 0 the loop
        // does not run and inv stays 0.
        uint8_t inv = 0;
        for (int b = 1; b < 256 && x; ++b)
            if (gmul(x, uint8_t(b)) == 1) inv = uint8_t(b);
        uint8_t s = inv;
        // Affine step: XORs inv with its left rotations by 1 to 4 bits, then adds 0x63.
        for (int k = 1; k <= 4; ++k) s ^= uint8_t((inv << k) | (inv >> (8 - k)));
        return uint8_t(s ^ 0x63);
    };
    auto subWord = [&](uint32_t w) {
        return uint32_t(S(uint8_t(w >> 24))) << 24 | uint32_t(S(uint8_t(w >> 16))) << 16 |
               uint32_t(S(uint8_t(w >> 8))) << 8 | S(uint8_t(w));
    };
    // Example: 16 key bytes give nk 4, nr 10 and 44 words. 24 bytes give 6, 12 and 52 words. 32
    // bytes give 8, 14 and 60 words.
    const int nk = int(key.size()) / 4, nr = nk + 6;
    std::vector<uint32_t> w(size_t(4 * (nr + 1)));
    for (int i = 0; i < nk; ++i)
        w[size_t(i)] = uint32_t(key[4 * i]) << 24 | uint32_t(key[4 * i + 1]) << 16 |
                       uint32_t(key[4 * i + 2]) << 8 | key[4 * i + 3];
    uint8_t rc = 1;
    for (int i = nk; i < 4 * (nr + 1); ++i) {
        uint32_t t = w[size_t(i - 1)];
        // Every nk-th word is rotated, substituted and XORed with the round constant. The constant
        // doubles in GF(2^8): 1, 2, 4, ..., 0x80, then 0x1B.
        if (i % nk == 0) {
            t = subWord((t << 8) | (t >> 24)) ^ (uint32_t(rc) << 24);
            rc = uint8_t((rc << 1) ^ ((rc & 0x80) ? 0x1B : 0));
        } else if (nk > 6 && i % nk == 4) {
            // Only keys longer than six words take this extra SubWord, at offset 4 within each
            // group of nk.
            t = subWord(t);
        }
        w[size_t(i)] = w[size_t(i - nk)] ^ t;
    }
    (void)sbox;
    return w;
}

TEST(RijndaelKeyTest, ShortKeysExpandAsFips197) {
    for (size_t len : {16u, 24u}) {
        auto key = Sequence(len);
        TCipher_Rijndael c;
        c.InitKeyBytes(key.data(), int(len));
        auto ref = Fips197Expansion(key, c);
        // Rounds must equal nk + 6: 10 for 16 bytes and 12 for 24.
        ASSERT_EQ(c.Rounds(), int(len / 4 + 6));
        for (size_t i = 0; i < ref.size(); ++i) EXPECT_EQ(c.RoundKeyWord(int(i)), ref[i]) << "word " << i;
    }
}

TEST(RijndaelKeyTest, LongKeyDiffersFromFips197AfterWord11) {
    auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    TCipher_Rijndael c;
    c.InitKeyBytes(key.data(), 32);
    ASSERT_EQ(c.Rounds(), 14);
    // Words 8..11 as printed in FIPS-197's expansion example for this key.
    const uint32_t published[4] = {0x9ba35411, 0x8e6925af, 0xa51a8b5f, 0x2067fcde};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.RoundKeyWord(8 + i), published[i]);
    auto ref = Fips197Expansion(key, c);
    // Pins the reference itself at the first word where the cipher departs from it, so the checks
    // below compare against a known value.
    EXPECT_EQ(ref[12], 0xa8b09c1au);
    // Words 0 to 11 must agree. From word 12 on, the cipher's own 256-bit schedule is expected to
    // differ.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.RoundKeyWord(i), ref[size_t(i)]) << "word " << i;
    // Word 12: the expansion chains word 11 in before the extra SubWord step.
    EXPECT_EQ(c.RoundKeyWord(12), ref[12] ^ ref[11]);
    int differing = 0;
    for (int i = 12; i < 60; ++i) differing += c.RoundKeyWord(i) != ref[size_t(i)];
    // More than 40 of the 48 words from 12 to 59 must differ, so the change spreads through the
    // rest of the schedule.
    EXPECT_GT(differing, 40);
}

TEST(RijndaelKeyTest, CpuAndPortablePathsAgreeWithLongKey) {
    auto key = Sequence(32);
    TCipher_Rijndael a, b;
    a.InitKeyBytes(key.data(), 32);
    b.InitKeyBytes(key.data(), 32);
    b.SetCpuInstructions(false);
    std::mt19937 rng(7);
    // 40 full blocks plus a 5-byte tail, so both the chained blocks and the tail step are
    // compared.
    std::vector<uint8_t> msg(16 * 40 + 5);
    for (auto& x : msg) x = uint8_t(rng());
    auto m1 = msg, m2 = msg;
    a.EncodeBuffer(m1.data(), m1.size());
    b.EncodeBuffer(m2.data(), m2.size());
    EXPECT_EQ(m1, m2);
    // A fresh instance starts from the initial feedback. Both a and b have already advanced
    // theirs.
    TCipher_Rijndael d;
    d.InitKeyBytes(key.data(), 32);
    d.SetCpuInstructions(false);
    d.DecodeBuffer(m1.data(), m1.size());
    EXPECT_EQ(m1, msg);
}

// The chaining written out with single-block calls: C = E(P xor F), F = C xor F; a tail is XORed with E(F).
std::vector<uint8_t> ReferenceEncrypt(const TCipher_Rijndael& c, std::vector<uint8_t> m) {
    uint8_t zero[16] = {}, f[16], t[16], b[16];
    c.EncodeBlock(zero, f);
    size_t i = 0;
    for (; i + 16 <= m.size(); i += 16) {
        for (int k = 0; k < 16; ++k) t[k] = m[i + k] ^ f[k];
        // Encrypts in place, so the next line XORs the ciphertext into the feedback.
        c.EncodeBlock(t, &m[i]);
        for (int k = 0; k < 16; ++k) f[k] ^= m[i + k];
    }
    // The tail keeps its length and leaves f unchanged. Example: 17 bytes give one chained block,
    // then one byte XORed with the first byte of E(f).
    if (i < m.size()) {
        c.EncodeBlock(f, b);
        for (size_t k = 0; i + k < m.size(); ++k) m[i + k] ^= b[k];
    }
    return m;
}

class ChainingTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ChainingTest, EncryptsPerFormatAndDecryptsBack) {
    const size_t len = GetParam();
    std::mt19937 rng{static_cast<unsigned>(len)};
    std::vector<uint8_t> msg(len);
    for (auto& x : msg) x = uint8_t(rng());
    TCipher_Rijndael enc("secret");
    auto c = msg;
    enc.EncodeBuffer(c.data(), c.size());
    EXPECT_EQ(c.size(), len);
    EXPECT_EQ(c, ReferenceEncrypt(enc, msg));
    // Only an empty message can stay equal to its plaintext.
    if (len > 0) EXPECT_NE(c, msg);
    TCipher_Rijndael dec("secret");
    dec.DecodeBuffer(c.data(), c.size());
    EXPECT_EQ(c, msg);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChainingTest,
                         ::testing::Values(0, 1, 15, 16, 17, 100, 1024, 1024 + 16 * 3 + 9));

TEST(CipherTest, EqualPasswordsEncryptEquallyAndEncodingMatters) {
    std::vector<uint8_t> a(100, 'x'), b(100, 'x'), c(100, 'x');
    // The key comes from the raw password bytes. The four-byte and five-byte spellings below must
    // differ, while equal bytes must match.
    TCipher_Rijndael("p\xE4ss").EncodeBuffer(a.data(), a.size());
    TCipher_Rijndael("p\xE4ss").EncodeBuffer(b.data(), b.size());
    TCipher_Rijndael("p\xC3\xA4ss").EncodeBuffer(c.data(), c.size());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(CipherTest, EmptyMessageLeavesFeedbackUnchanged) {
    TCipher_Rijndael a("pw"), b("pw");
    uint8_t dummy = 0;
    // A zero-length call must not move the feedback, or a and b would diverge on the next call.
    a.EncodeBuffer(&dummy, 0);
    std::vector<uint8_t> x(33, 1), y(33, 1);
    a.EncodeBuffer(x.data(), x.size());
    b.EncodeBuffer(y.data(), y.size());
    EXPECT_EQ(x, y);
}

TEST(CipherTest, ChainingContinuesAcrossCalls) {
    TCipher_Rijndael a("pw"), b("pw");
    std::vector<uint8_t> whole(48, 9), split(48, 9);
    a.EncodeBuffer(whole.data(), 48);
    b.EncodeBuffer(split.data(), 16);
    // Split at a block boundary, two calls must equal one call, because b keeps its feedback
    // between calls.
    b.EncodeBuffer(split.data() + 16, 32);
    EXPECT_EQ(whole, split);
}

TEST(CipherTest, WithoutKeyRefusesToWork) {
    // An empty password leaves the cipher without a key. Both directions then throw.
    TCipher_Rijndael c("");
    EXPECT_FALSE(c.Initialized());
    uint8_t buf[4] = {};
    try {
        c.EncodeBuffer(buf, 4);
        FAIL() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_STREQ(e.what(), "TCipher_Rijndael is not initialized call Init() or InitKey() before.");
    }
    EXPECT_THROW(c.DecodeBuffer(buf, 4), ECipherException);
}

}  // namespace
}  // namespace kvd
