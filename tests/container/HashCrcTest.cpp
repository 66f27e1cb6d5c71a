/*
 * Pins the container code's CRC-32 routine and its RIPEMD-256 and MD4 hashes against fixed
 * digests, which a local helper turns into hex. It also checks that CRC and RIPEMD-256 give the
 * same result whether fed in one pass or in pieces.
 */
#include <gtest/gtest.h>

#include <string>

#include "container/ContainerHash.h"
#include "container/Crc32.h"

namespace kvd {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 0x0a becomes "0a".
std::string Hex(const std::vector<uint8_t>& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) s += {digits[b >> 4], digits[b & 15]};
    return s;
}

TEST(Crc32Test, HasNoPreOrPostInversion) {
    EXPECT_EQ(ComputeCrc32("abc", 3), 0xCA6598D0u);
    // A null pointer with length zero reads nothing and yields the same value as empty input.
    EXPECT_EQ(ComputeCrc32(nullptr, 0), 0u);
    EXPECT_EQ(ComputeCrc32("", 0), 0u);
    // Continuing over pieces gives the same as one pass.
    EXPECT_EQ(ComputeCrc32("c", 1, ComputeCrc32("ab", 2)), 0xCA6598D0u);
}

// One hash input and its expected digest as lowercase hex; Input is a std::string so that the
// one-million-byte case fits.
struct THashVector {
    std::string Input;
    const char* Digest;
};

class RipeMD256Test : public ::testing::TestWithParam<THashVector> {};

TEST_P(RipeMD256Test, MatchesPublishedVector) {
    THash_RipeMD256 h;
    EXPECT_EQ(Hex(h.CalcString(GetParam().Input)), GetParam().Digest);
}

INSTANTIATE_TEST_SUITE_P(
    Published, RipeMD256Test,
    ::testing::Values(
        THashVector{"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
        THashVector{"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
        THashVector{"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        THashVector{"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
        THashVector{"abcdefghijklmnopqrstuvwxyz",
                    "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
        THashVector{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                    "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
        THashVector{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
        THashVector{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                    "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
        THashVector{std::string(1000000, 'a'),
                    "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"}));

TEST(RipeMD256Test, PiecewiseEqualsWhole) {
    std::string msg(1000, 'x');
    // char(i * 7) wraps modulo 256, and since 7 is odd the 1000 bytes reach every byte value.
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = char(i * 7);
    THash_RipeMD256 whole, parts;
    auto expected = whole.CalcString(msg);
    // Piecewise use needs Init before the first Calc and Done before reading DigestKey, which then
    // holds 32 bytes.
    parts.Init();
    // The 37-byte pieces straddle the hash's 64-byte internal blocks; 27 pieces cover 999 bytes
    // and the last call gets the single remaining byte.
    for (size_t i = 0; i < msg.size(); i += 37)
        parts.Calc(msg.data() + i, std::min<size_t>(37, msg.size() - i));
    parts.Done();
    EXPECT_EQ(std::vector<uint8_t>(parts.DigestKey(), parts.DigestKey() + 32), expected);
}

TEST(MD4Test, MatchesPublishedVectors) {
    THash_MD4 h;
    EXPECT_EQ(Hex(h.CalcString("")), "31d6cfe0d16ae931b73c59d7e0c089c0");
    EXPECT_EQ(Hex(h.CalcString("abc")), "a448017aaf21d8525fc10ae87aa6729d");
    EXPECT_EQ(Hex(h.CalcString("message digest")), "d9130a8164549fe818874806e1c7014b");
}

}  // namespace
}  // namespace kvd
