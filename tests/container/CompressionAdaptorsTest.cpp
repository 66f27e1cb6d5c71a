/*
 * Exercises CompressBlock, DecompressBlock and BlockSizeFor, the per-block codec layer under the
 * container, for modes 0 to 9. Mode 0 copies bytes, modes 1, 2 and 5 write zlib streams, and modes
 * 7, 8 and 9 write bzip2 streams, as the header checks show. The tests pin round trips, header
 * bytes, the block size per mode, growth past a too-small expected length, and failure on empty,
 * cut, garbage or unknown input. When python3 or bzip2 can be run through popen, the blocks are
 * also decoded by those tools.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "container/CompressionAdaptors.h"
#include "container/PPM.h"

namespace kvd {
namespace {

// Text-like bytes that compress well but not trivially.
std::vector<uint8_t> SampleText(size_t n, unsigned seed = 1) {
    // Picking from a few fixed words with a seeded generator makes text that repeats enough to
    // compress. The same seed always gives the same bytes.
    static const char* words[] = {"table ", "cell ", "paragraph ", "style ",
                                  "the ",   "of ",   "document\n", "42 "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        const char* w = words[rng() % 8];
        v.insert(v.end(), w, w + strlen(w));
    }
    // Cuts the last word so the result is exactly n bytes.
    v.resize(n);
    return v;
}

class EveryModeTest : public ::testing::TestWithParam<int> {};

TEST_P(EveryModeTest, OneByteAndATextBlockRoundTrip) {
    const auto mode = TECLCompressionMode(GetParam());
    // One byte checks the smallest accepted input. 200000 bytes of text check a block that really
    // compresses.
    for (auto input : {std::vector<uint8_t>{'Z'}, SampleText(200000)}) {
        std::vector<uint8_t> stored, plain;
        ASSERT_TRUE(CompressBlock(input.data(), int32_t(input.size()), mode, stored)) << "mode " << int(mode);
        ASSERT_GT(stored.size(), 0u);
        ASSERT_TRUE(DecompressBlock(stored.data(), int32_t(stored.size()), int32_t(input.size()), mode, false,
                                    plain));
        EXPECT_EQ(plain, input);
    }
}

// Range excludes its end, so modes 1 to 9 run here. Mode 0 has its own test.
INSTANTIATE_TEST_SUITE_P(Modes, EveryModeTest, ::testing::Range(1, 10));

TEST(CompressionAdaptorsTest, BlockSizesFollowTheSpeedGrade) {
    // Indexed by mode. 524288, 1048576 and 1572864 bytes are 512 KiB, 1 MiB and 1.5 MiB.
    const int32_t expected[] = {1048576, 524288, 1048576, 1048576, 1572864,
                                1572864, 524288, 524288,  1048576, 1572864};
    for (int m = 0; m < 10; ++m) EXPECT_EQ(BlockSizeFor(TECLCompressionMode(m)), expected[m]) << m;
    // Modes outside 0 to 9 fall back to 1 MiB instead of failing.
    EXPECT_EQ(BlockSizeFor(10), 1048576);
    EXPECT_EQ(BlockSizeFor(255), 1048576);
}

TEST(CompressionAdaptorsTest, EmptyInputsAndUnknownModesFail) {
    uint8_t b = 1;
    std::vector<uint8_t> out;
    // A zero-length input fails in every mode, including the copying mode 0.
    for (int m = 0; m < 10; ++m) EXPECT_FALSE(CompressBlock(&b, 0, TECLCompressionMode(m), out));
    EXPECT_FALSE(CompressBlock(&b, 1, 10, out));
    EXPECT_FALSE(DecompressBlock(&b, 1, 1, 12, false, out));
    // An expected plain length of 0 is refused even though mode 1 is valid.
    EXPECT_FALSE(DecompressBlock(&b, 1, 0, 1, false, out));
}

TEST(CompressionAdaptorsTest, ModeZeroCopies) {
    std::vector<uint8_t> in{1, 2, 3}, out, back;
    ASSERT_TRUE(CompressBlock(in.data(), 3, ecmNone, out));
    EXPECT_EQ(out, in);
    ASSERT_TRUE(DecompressBlock(out.data(), 3, 3, ecmNone, false, back));
    EXPECT_EQ(back, in);
}

TEST(CompressionAdaptorsTest, ZlibHeaderCarriesTheModesLevel) {
    auto in = SampleText(5000);
    const std::pair<int, uint8_t> cases[] = {{1, 0x01}, {2, 0x5E}, {5, 0xDA}};
    for (auto [mode, flg] : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), TECLCompressionMode(mode), out));
        // 0x78 is the zlib CMF byte for deflate with a 32 KiB window. The top two bits of FLG
        // carry the level, and FLG is chosen so the two bytes, read big-endian, form a multiple of
        // 31.
        EXPECT_EQ(out[0], 0x78);
        EXPECT_EQ(out[1], flg) << "mode " << mode;
    }
}

TEST(CompressionAdaptorsTest, Bzip2HeaderCarriesTheModesBlockSize) {
    auto in = SampleText(5000);
    const std::pair<int, char> cases[] = {{7, '2'}, {8, '6'}, {9, '9'}};
    for (auto [mode, digit] : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), TECLCompressionMode(mode), out));
        // The digit after "BZh" is the bzip2 block size in units of 100 kB, so each bzip2 mode
        // uses its own size.
        EXPECT_EQ(std::string(out.begin(), out.begin() + 4), std::string("BZh") + digit);
    }
}

TEST(CompressionAdaptorsTest, ZlibBlockWithAnyLevelBitsInflates) {
    // A stream whose header claims the fastest level, as older writers made for every zlib mode.
    auto in = SampleText(3000);
    std::vector<uint8_t> out, back;
    ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), 5, out));
    // Only the level bits change. zlib treats them as informative, so inflation must still
    // succeed.
    out[1] = 0x01;  // 0x7801 is a valid header check as well
    ASSERT_TRUE(DecompressBlock(out.data(), int32_t(out.size()), int32_t(in.size()), 5, false, back));
    EXPECT_EQ(back, in);
}

class CutBlockTest : public ::testing::TestWithParam<int> {};

TEST_P(CutBlockTest, CutStoredBytesFail) {
    const auto mode = TECLCompressionMode(GetParam());
    auto in = SampleText(100000, 3);
    std::vector<uint8_t> out, back;
    ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), mode, out));
    // Three cuts: all but the last byte, half the stream, and just three bytes.
    for (size_t cut : {out.size() - 1, out.size() / 2, size_t(3)}) {
        EXPECT_FALSE(DecompressBlock(out.data(), int32_t(cut), int32_t(in.size()), mode, false, back)) << cut;
        // With keepPartial false, a failed call leaves the output empty.
        EXPECT_TRUE(back.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, CutBlockTest, ::testing::Values(1, 2, 5, 7, 8, 9));

TEST(CompressionAdaptorsTest, KeepPartialOutputKeepsWhatWasDecoded) {
    auto in = SampleText(100000, 4);
    std::vector<uint8_t> out, back;
    ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), 1, out));
    EXPECT_FALSE(DecompressBlock(out.data(), int32_t(out.size() / 2), int32_t(in.size()), 1, true, back));
    ASSERT_GT(back.size(), 0u);
    ASSERT_LT(back.size(), in.size());
    // With keepPartial true, the output holds a prefix of the original input.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), in.begin()));
}

class SmallExpectationTest : public ::testing::TestWithParam<int> {};

TEST_P(SmallExpectationTest, OutputGrowsBeyondTheExpectedLength) {
    const auto mode = TECLCompressionMode(GetParam());
    auto in = SampleText(300000, 5);
    std::vector<uint8_t> out, back;
    ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), mode, out));
    // An expected length of 10 against 300000 real bytes checks that the output grows instead of
    // truncating.
    ASSERT_TRUE(DecompressBlock(out.data(), int32_t(out.size()), 10, mode, false, back));
    EXPECT_EQ(back, in);
}

INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, SmallExpectationTest, ::testing::Values(1, 8));

TEST(CompressionAdaptorsTest, GarbageFailsInEveryMode) {
    std::vector<uint8_t> junk(500);
    std::mt19937 rng(9);
    for (auto& b : junk) b = uint8_t(rng());
    std::vector<uint8_t> out;
    for (int m : {1, 2, 5, 7, 8, 9})
        EXPECT_FALSE(DecompressBlock(junk.data(), 500, 1000, TECLCompressionMode(m), false, out));
}

// Independent decoders: python's zlib module and the bzip2 program read our blocks.
std::string RunTool(const std::string& command) {
    std::string result;
    FILE* p = popen(command.c_str(), "r");
    // A popen failure returns an empty string. A nonzero exit status returns "<failed>", which can
    // never equal the decoded text.
    if (!p) return result;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) result.append(buf, n);
    if (pclose(p) != 0) result = "<failed>";
    return result;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

class ExternalDecoderTest : public ::testing::TestWithParam<int> {};

TEST_P(ExternalDecoderTest, BlockDecodesWithAnIndependentDecoder) {
    const auto mode = TECLCompressionMode(GetParam());
    const bool zlib = mode == 1 || mode == 2 || mode == 5;
    // The trailing true makes the bzip2 probe exit with 0 whatever bzip2 itself returns.
    if (RunTool(zlib ? "python3 -c 'import zlib' 2>/dev/null" : "bzip2 --help 2>/dev/null; true") ==
        "<failed>")
        GTEST_SKIP() << "decoder not available";
    auto in = SampleText(150000, 6);
    std::vector<uint8_t> out;
    ASSERT_TRUE(CompressBlock(in.data(), int32_t(in.size()), mode, out));
    // A file name per mode keeps the parameter runs from sharing a file.
    const std::string file = ::testing::TempDir() + "kvd_block_" + std::to_string(mode);
    WriteFile(file, out);
    std::string decoded =
        zlib ? RunTool(
                   "python3 -c 'import sys,zlib; "
                   "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],\"rb\").read()))' " +
                   file)
             : RunTool("bzip2 -dc < " + file);
    std::remove(file.c_str());
    EXPECT_EQ(decoded, std::string(in.begin(), in.end()));
}

INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, ExternalDecoderTest, ::testing::Values(1, 2, 5, 7, 8, 9));

}  // namespace
}  // namespace kvd
