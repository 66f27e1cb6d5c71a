/*
 * Tests TECLStream, a seekable container that splits plain content into fixed-size blocks,
 * compresses and optionally encrypts each block, and stores them after a 128-byte header in
 * another stream. The header fields tested are the magic "AACS", the block size at offset 4, a CRC
 * at 8, the block count at 12, the mode byte at 20, the protection flag at 22 and a 100-byte check
 * block from 28. Each block has a 16-byte header whose NextHeader field, at offset 12, links to
 * the next block. Tests build images with MakeContainer, then reopen, read, rewrite, resize, cut
 * or damage them and check the bytes and the exact error messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include "container/CompressedStream.h"
#include "container/ContainerCipher.h"
#include "container/Crc32.h"

namespace kvd {
namespace {

// Word-pool text that compresses well and is fixed for each seed.
std::string Bytes(size_t n, unsigned seed = 1) {
    static const char* words[] = {"alpha ", "beta ", "gamma ", "delta\n", "{\\rtf ", "12 ", "cell ", "row "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) s += words[rng() % 8];
    s.resize(n);
    return s;
}

// Random bytes compress poorly. The rewrite tests use them to make a block grow or shrink.
std::string Random(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

// Reads a little-endian 32-bit field straight from memory, so at must leave four bytes. PutU32
// writes the same layout.
uint32_t U32(const TMemoryStream& m, size_t at) {
    const uint8_t* p = m.Memory() + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(TMemoryStream& m, size_t at, uint32_t v) {
    uint8_t* p = m.Memory() + at;
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// Reading from position 0 and shrinking to Read's result makes a short read show up as a shorter
// string.
std::string ReadAll(TStream& s) {
    s.SetPosition(0);
    std::string out(size_t(s.Size()), '\0');
    if (!out.empty()) out.resize(size_t(s.Read(out.data(), int32_t(out.size()))));
    return out;
}

void WriteAll(TStream& s, const std::string& data) { s.WriteBuffer(data.data(), int32_t(data.size())); }

std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// A container file image written with the given content.
TMemoryStream MakeContainer(const std::string& content, TECLCompressionMode mode,
                            const std::string& password = "") {
    TMemoryStream data;
    // true creates a new container in data, and 0 reserves no bytes after the header.
    TECLStream s(&data, true, password, mode, 0);
    WriteAll(s, content);
    return data;
}

TEST(ContainerStreamTest, ModeZeroWritesNoHeader) {
    TMemoryStream data("old bytes that go away");
    {
        TECLStream s(&data, true, "", ecmNone, 0);
        // Creating in mode 0 truncates the data stream and writes no header.
        EXPECT_EQ(data.Size(), 0);
        WriteAll(s, "plain content");
        EXPECT_EQ(s.Size(), 13);
        EXPECT_EQ(ReadAll(s), "plain content");
        EXPECT_FALSE(s.IsProtected());
    }
    EXPECT_EQ(data.ToString(), "plain content");
}

TEST(ContainerStreamTest, RawModeCopiesAContainerImageFaithfully) {
    // A raw container keeps being raw even when the bytes written into it look like a container.
    std::string image = MakeContainer(Bytes(3000), ecmZlibFast).ToString();
    TMemoryStream data;
    TECLStream s(&data, true, "", ecmNone, 0);
    TMemoryStream source(image);
    // In raw mode the loaded bytes are copied as given, and the header inside them is not
    // interpreted.
    s.LoadFromStream(source);
    EXPECT_EQ(data.ToString(), image);
    EXPECT_EQ(ReadAll(s), image);
}

class RawInputTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RawInputTest, IsReadUnchangedWhateverThePassword) {
    for (const char* password : {"", "secret"}) {
        TMemoryStream data(GetParam());
        // Opening existing bytes that are not a valid container ignores both the ecmPpmNormal
        // argument and the password.
        TECLStream s(&data, false, password, ecmPpmNormal, 0);
        EXPECT_EQ(s.CompressionMode(), ecmNone);
        EXPECT_EQ(s.Size(), int64_t(GetParam().size()));
        EXPECT_EQ(ReadAll(s), GetParam());
        EXPECT_FALSE(s.IsProtected());
    }
}

// The inputs are: empty, 127 bytes with the magic (one short of a header), text without a header,
// and a different magic.
INSTANTIATE_TEST_SUITE_P(Inputs, RawInputTest,
                         ::testing::Values(std::string(), "AACS" + std::string(123, 'x'),  // 127 bytes
                                           "-8 1 3\r\n" + Bytes(500), "AACT" + Bytes(300)));

TEST(ContainerStreamTest, HeaderWithModeZeroIsReadAsRaw) {
    TMemoryStream data = MakeContainer(Bytes(1000), ecmZlibFast);
    // A header claiming mode 0 makes the whole image, header included, read as raw data.
    data.Memory()[20] = 0;
    const std::string image = data.ToString();
    TECLStream s(&data, false, "", ecmNone, 0);
    EXPECT_EQ(s.CompressionMode(), ecmNone);
    EXPECT_EQ(ReadAll(s), image);
}

TEST(ContainerStreamTest, EmptyProtectedContainerIsOnlyTheHeader) {
    TMemoryStream data;
    { TECLStream s(&data, true, "pw", ecmPpmNormal, 0); }
    ASSERT_EQ(data.Size(), 128);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Memory()), 4), "AACS");
    // Mode 3 uses 1 MiB blocks, as BlockSizeFor gives.
    EXPECT_EQ(U32(data, 4), 1048576u);
    EXPECT_EQ(U32(data, 12), 0u);           // BlockCount
    EXPECT_EQ(U32(data, 16), 0x4061EB85u);  // 3.53 as a single
    EXPECT_EQ(data.Memory()[20], 3);
    EXPECT_EQ(data.Memory()[21], 0);
    EXPECT_EQ(data.Memory()[22], 1);
    EXPECT_EQ(U32(data, 23), 0u);
    // The check block is the pattern 0..99 encrypted as one message under the password.
    uint8_t check[100];
    std::memcpy(check, data.Memory() + 28, 100);
    TCipher_Rijndael("pw").DecodeBuffer(check, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(check[i], i);
    // The CRC at offset 8 covers the plain pattern, not the encrypted bytes stored in the header.
    EXPECT_EQ(U32(data, 8), ComputeCrc32(kECLCheckPattern, 100));

    TECLStream reopened(&data, false, "pw", ecmNone, 0);
    EXPECT_TRUE(reopened.IsProtected());
    EXPECT_EQ(reopened.Size(), 0);
}

TEST(ContainerStreamTest, UnprotectedHeaderHasZeroCheckBlock) {
    TMemoryStream data = MakeContainer("x", ecmBzip2Fast);
    EXPECT_EQ(data.Memory()[22], 0);
    EXPECT_EQ(U32(data, 8), 0u);
    // Without a password, the check block and its CRC are all zeros.
    for (int i = 28; i < 128; ++i) ASSERT_EQ(data.Memory()[i], 0) << i;
    // Mode 7 uses 512 KiB blocks.
    EXPECT_EQ(U32(data, 4), 524288u);
}

class BlockLayoutTest : public ::testing::TestWithParam<std::tuple<int, std::string>> {};

TEST_P(BlockLayoutTest, TwoAndAHalfMillionBytesMakeThreeBlocks) {
    const auto [mode, password] = GetParam();
    // Modes 2, 3 and 8 use 1 MiB blocks, so 2500000 bytes split into 1048576 + 1048576 + 402848.
    const std::string content = Bytes(2500000, 11);
    TMemoryStream data = MakeContainer(content, TECLCompressionMode(mode), password);
    TECLStream s(&data, false, password, ecmNone, 0);
    ASSERT_EQ(s.BlockCount(), 3);
    EXPECT_EQ(s.BlockHeader(0).PlainSize, 1048576);
    EXPECT_EQ(s.BlockHeader(1).PlainSize, 1048576);
    EXPECT_EQ(s.BlockHeader(2).PlainSize, 402848);
    EXPECT_EQ(s.BlockHeaderPosition(0), 128u);
    for (int i = 0; i < 3; ++i) {
        // NextHeader equals the block header's position plus 16 plus the stored size, so blocks
        // written in order are packed with no gaps.
        EXPECT_EQ(s.BlockHeader(i).NextHeader,
                  int32_t(s.BlockHeaderPosition(i)) + 16 + s.BlockHeader(i).StoredSize);
        // Each CRC covers the block's plain bytes.
        EXPECT_EQ(s.BlockHeader(i).Crc,
                  ComputeCrc32(content.data() + 1048576 * i, size_t(s.BlockHeader(i).PlainSize)));
    }
    // The data stream ends exactly where the last link points.
    EXPECT_EQ(data.Size(), s.BlockHeader(2).NextHeader);
    EXPECT_EQ(s.IsProtected(), !password.empty());
    EXPECT_EQ(ReadAll(s), content);
    EXPECT_GT(s.GetCompressionRate(), 50.0);
    EXPECT_EQ(s.GetCompressedSize(), data.Size());
}

INSTANTIATE_TEST_SUITE_P(MegabyteModes, BlockLayoutTest,
                         ::testing::Combine(::testing::Values(2, 3, 8), ::testing::Values("", "pass word")));

TEST(ContainerStreamTest, ProtectedBlocksAreEncryptedCompressedBytes) {
    const std::string content = Bytes(5000);
    TMemoryStream plain = MakeContainer(content, ecmZlibFast);
    TMemoryStream enc = MakeContainer(content, ecmZlibFast, "k");
    // Encryption keeps lengths, so both images are the same size and block 0's stored bytes start
    // at 144 in both.
    ASSERT_EQ(plain.Size(), enc.Size());
    std::vector<uint8_t> stored(enc.Memory() + 144, enc.Memory() + enc.Size());
    // The stored bytes of this single block decrypt, as one message under a fresh cipher, into the
    // unencrypted image's bytes.
    TCipher_Rijndael("k").DecodeBuffer(stored.data(), stored.size());
    EXPECT_EQ(0, std::memcmp(stored.data(), plain.Memory() + 144, stored.size()));
    EXPECT_NE(0, std::memcmp(enc.Memory() + 144, plain.Memory() + 144, stored.size()));
}

TEST(ContainerStreamTest, WrongOrMissingPasswordFailsOnOpening) {
    TMemoryStream data = MakeContainer(Bytes(5000), ecmZlibNormal, "right");
    EXPECT_EQ(Message([&] { TECLStream s(&data, false, "wrong", ecmNone, 0); }),
              "TECLStream.LoadHeaders - invalid password.");
    EXPECT_EQ(Message([&] { TECLStream s(&data, false, "", ecmNone, 0); }),
              "TECLStream.LoadHeaders - no password specified.");
    // The password check comes before the blocks: even a ruined block does not change the answer.
    data.Memory()[200] ^= 0xFF;
    EXPECT_EQ(Message([&] { TECLStream s(&data, false, "wrong", ecmNone, 0); }),
              "TECLStream.LoadHeaders - invalid password.");
}

TEST(ContainerStreamTest, ReadStopsAtTheEnd) {
    const std::string content = Bytes(700000, 2);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    s.SetPosition(600000);
    std::string buf(200000, '\0');
    // Only 100000 of the 700000 bytes lie after position 600000.
    EXPECT_EQ(s.Read(buf.data(), 200000), 100000);
    EXPECT_EQ(buf.substr(0, 100000), content.substr(600000));
    EXPECT_EQ(s.Read(buf.data(), 10), 0);
    s.SetPosition(800000);
    // A position past the end also reads 0 bytes instead of failing.
    EXPECT_EQ(s.Read(buf.data(), 10), 0);
}

TEST(ContainerStreamTest, ReadsAcrossBlockBoundariesInSmallPieces) {
    const std::string content = Bytes(1100000, 3);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    // Mode 1 uses 512 KiB blocks, so these seven bytes take five from block 0 and two from block
    // 1.
    s.SetPosition(524288 - 5);
    char piece[7];
    ASSERT_EQ(s.Read(piece, 7), 7);
    EXPECT_EQ(std::string(piece, 7), content.substr(524288 - 5, 7));
    s.SetPosition(0);
    std::string all;
    // 4099 does not divide the block size, so the reads keep straddling block boundaries.
    char buf[4099];
    for (int32_t n; (n = s.Read(buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
    EXPECT_EQ(all, content);
}

TEST(ContainerStreamTest, RewriteThatCompressesWorseMovesLaterBlocks) {
    // 1500000 bytes in 512 KiB blocks are 524288 + 524288 + 451424.
    std::string content = Bytes(1500000, 4);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    ASSERT_EQ(s.BlockCount(), 3);
    const uint32_t oldPos1 = s.BlockHeaderPosition(1), oldPos2 = s.BlockHeaderPosition(2);
    const std::string noise = Random(50000, 5);
    s.SetPosition(100000);
    // Noise compresses worse than the text it replaces in block 0, so the block grows. Blocks 1
    // and 2 move back and their links are updated.
    WriteAll(s, noise);
    content.replace(100000, noise.size(), noise);
    EXPECT_GT(s.BlockHeaderPosition(1), oldPos1);
    EXPECT_GT(s.BlockHeaderPosition(2), oldPos2);
    EXPECT_EQ(int32_t(s.BlockHeaderPosition(1)), s.BlockHeader(0).NextHeader);
    EXPECT_EQ(int32_t(s.BlockHeaderPosition(2)), s.BlockHeader(1).NextHeader);
    EXPECT_EQ(ReadAll(s), content);
    // Reopening from the bytes shows the moved layout is also consistent in the data stream.
    TECLStream reopened(&data, false, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(reopened), content);
}

TEST(ContainerStreamTest, RewriteThatCompressesBetterLeavesAGap) {
    // Random content makes block 0 large, and overwriting 200000 bytes of it with zeros shrinks
    // it.
    std::string content = Random(1500000, 6);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    const uint32_t pos1 = s.BlockHeaderPosition(1), pos2 = s.BlockHeaderPosition(2);
    const int64_t size = data.Size();
    const std::string zeros(200000, '\0');
    s.SetPosition(10000);
    WriteAll(s, zeros);
    content.replace(10000, zeros.size(), zeros);
    EXPECT_EQ(s.BlockHeaderPosition(1), pos1);
    EXPECT_EQ(s.BlockHeaderPosition(2), pos2);
    EXPECT_EQ(s.BlockHeader(0).NextHeader, int32_t(pos1));
    // The shrunken block leaves unused bytes before block 1, which stays in place. The data stream
    // keeps its length.
    EXPECT_LT(128 + 16 + s.BlockHeader(0).StoredSize, int32_t(pos1));  // the gap
    EXPECT_EQ(data.Size(), size);
    TECLStream reopened(&data, false, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(reopened), content);
}

TEST(ContainerStreamTest, WriteSpanningBlocksAndAppending) {
    std::string content = Bytes(600000, 7);
    TMemoryStream data = MakeContainer(content, ecmBzip2Fast, "pw");
    TECLStream s(&data, false, "pw", ecmNone, 0);
    const std::string patch = Bytes(700000, 8);
    // The write starts in block 0, replaces the last 100000 bytes and appends 600000 more.
    s.SetPosition(500000);
    WriteAll(s, patch);
    content.replace(500000, 100000, patch);
    // 1200000 bytes in mode 7's 512 KiB blocks make three blocks, the last one holding 151424
    // bytes.
    EXPECT_EQ(s.Size(), 1200000);
    EXPECT_EQ(s.BlockCount(), 3);
    TECLStream reopened(&data, false, "pw", ecmNone, 0);
    EXPECT_EQ(ReadAll(reopened), content);
}

TEST(ContainerStreamTest, SeekPastTheEndAndWriteFillsWithZeros) {
    TMemoryStream data = MakeContainer("head", ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    // Seeking past the end moves only the position. The size stays 4 until a write.
    EXPECT_EQ(s.Seek(600000, TSeekOrigin::soBeginning), 600000);
    EXPECT_EQ(s.Size(), 4);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0);
    WriteAll(s, "tail");
    EXPECT_EQ(s.Size(), 600004);
    EXPECT_EQ(s.Position(), 600004);
    // The span between the old end and the written bytes reads as zeros.
    EXPECT_EQ(ReadAll(s), "head" + std::string(600000 - 4, '\0') + "tail");
    // A negative absolute position is clamped to 0.
    EXPECT_EQ(s.Seek(-10, TSeekOrigin::soBeginning), 0);
    // soEnd counts from the size 600004, so -4 gives 600000.
    EXPECT_EQ(s.Seek(-4, TSeekOrigin::soEnd), 600000);
    EXPECT_EQ(s.Seek(2, TSeekOrigin::soCurrent), 600002);
}

TEST(ContainerStreamTest, SetSizeToAMultipleKeepsTheDataStreamLength) {
    const std::string content = Bytes(1200000, 9);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    const int64_t length = data.Size();
    TECLStream s(&data, false, "", ecmNone, 0);
    s.SetPosition(1100000);
    // 1048576 is exactly two 512 KiB blocks. Block 2 is dropped, position 1100000 is pulled back
    // to the new end, and the data stream is not shortened.
    s.SetSize(524288 * 2);
    EXPECT_EQ(s.Size(), 1048576);
    EXPECT_EQ(s.Position(), 1048576);
    EXPECT_EQ(s.BlockCount(), 2);
    // The dropped block's bytes remain, yet the reopened stream reads only two blocks, so the
    // stored layout was updated.
    EXPECT_EQ(data.Size(), length);
    TECLStream reopened(&data, false, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(reopened), content.substr(0, 1048576));
}

TEST(ContainerStreamTest, SetSizeToANonMultipleRewritesTheLastBlockAndTruncates) {
    const std::string content = Bytes(1200000, 10);
    TMemoryStream data = MakeContainer(content, ecmZlibFast, "pw");
    TECLStream s(&data, false, "pw", ecmNone, 0);
    // 600000 ends inside block 1. That block is rewritten with 75712 bytes and the data stream is
    // cut right after it.
    s.SetSize(600000);
    ASSERT_EQ(s.BlockCount(), 2);
    EXPECT_EQ(s.BlockHeader(1).PlainSize, 600000 - 524288);
    EXPECT_EQ(data.Size(), s.BlockHeader(1).NextHeader);
    TECLStream reopened(&data, false, "pw", ecmNone, 0);
    EXPECT_EQ(ReadAll(reopened), content.substr(0, 600000));
    // Size 0 removes every block, and the next write puts block 0 at 128 again.
    reopened.SetSize(0);
    EXPECT_EQ(reopened.Size(), 0);
    WriteAll(reopened, "again");
    EXPECT_EQ(reopened.BlockHeaderPosition(0), 128u);
    EXPECT_EQ(ReadAll(reopened), "again");
}

TEST(ContainerStreamTest, SetSizeGrowsWithZeros) {
    TMemoryStream data = MakeContainer("abc", ecmZlibNormal);
    TECLStream s(&data, false, "", ecmNone, 0);
    // Mode 2 needs two 1 MiB blocks for 1500000 bytes. The added bytes read as zeros.
    s.SetSize(1500000);
    EXPECT_EQ(s.Size(), 1500000);
    EXPECT_EQ(s.BlockCount(), 2);
    EXPECT_EQ(ReadAll(s), "abc" + std::string(1500000 - 3, '\0'));
}

// Offsets of block 1's header and stored bytes in a three-block mode-1 container.
struct TCutFixture {
    std::string Content = Bytes(1200000, 12);
    TMemoryStream Data = MakeContainer(Content, ecmZlibFast);
    // Opens a fresh stream on each call, so positions come from the current bytes.
    uint32_t Pos(int i) {
        TECLStream s(&Data, false, "", ecmNone, 0);
        return s.BlockHeaderPosition(i);
    }
};

TEST(ContainerRepairTest, CutInsideABlockHeaderDropsItAndTruncates) {
    TCutFixture f;
    const uint32_t pos1 = f.Pos(1);
    // Nine bytes into block 1's 16-byte header leaves that header incomplete.
    f.Data.SetSize(pos1 + 9);
    TECLStream s(&f.Data, false, "", ecmNone, 0);
    // Opening repairs the image. The partial header is dropped, the data stream is truncated where
    // it began, and the count at offset 12 becomes 1.
    EXPECT_EQ(s.BlockCount(), 1);
    EXPECT_EQ(f.Data.Size(), pos1);
    EXPECT_EQ(U32(f.Data, 12), 1u);
    EXPECT_EQ(ReadAll(s), f.Content.substr(0, 524288));
}

TEST(ContainerRepairTest, CutInsideAMiddleBlockKeepsItAndGrowsToItsEnd) {
    TCutFixture f;
    const uint32_t pos1 = f.Pos(1), pos2 = f.Pos(2);
    // 100 bytes into block 1 keep its whole header but only part of its stored bytes.
    f.Data.SetSize(pos1 + 100);
    TECLStream s(&f.Data, false, "", ecmNone, 0);
    EXPECT_EQ(s.BlockCount(), 2);
    // The block is kept and the data stream grows to where block 2's header began, so its chain
    // stays inside the file.
    EXPECT_EQ(f.Data.Size(), pos2);
    EXPECT_EQ(U32(f.Data, 12), 2u);
    std::string buf(524288, '\0');
    ASSERT_EQ(s.Read(buf.data(), 524288), 524288);
    EXPECT_EQ(buf, f.Content.substr(0, 524288));
    // Block 1's stored bytes are incomplete, so reading into it fails on decompression.
    const std::string m = Message([&] { s.Read(buf.data(), 10); });
    EXPECT_EQ(m.rfind("TECLStream.LoadBlock - decompression", 0), 0u) << m;
}

TEST(ContainerRepairTest, CutInsideTheLastBlockStopsReadingSilently) {
    TCutFixture f;
    const uint32_t pos2 = f.Pos(2);
    // 30 bytes reach 14 bytes past block 2's header.
    f.Data.SetSize(pos2 + 30);
    const std::string image = f.Data.ToString();
    TECLStream s(&f.Data, false, "", ecmNone, 0);
    EXPECT_EQ(s.BlockCount(), 3);
    EXPECT_EQ(f.Data.ToString(), image);  // nothing repaired
    // Nothing is repaired for the last block, and reading stops after two blocks without an
    // exception.
    EXPECT_EQ(ReadAll(s), f.Content.substr(0, 2 * 524288));
}

TEST(ContainerDamageTest, BlockErrorsUseTheirMessages) {
    const std::string content = Bytes(100000, 13);
    TMemoryStream good = MakeContainer(content, ecmZlibFast);
    auto readWith = [&](const std::function<void(TMemoryStream&)>& damage) {
        TMemoryStream d(good.ToString());
        damage(d);
        return Message([&] {
            TECLStream s(&d, false, "", ecmNone, 0);
            ReadAll(s);
        });
    };
    EXPECT_EQ(readWith([](TMemoryStream&) {}), "<no exception>");
    // Byte 20 is the mode. 12 is unknown to the codec layer, so loading the block fails.
    EXPECT_EQ(readWith([](TMemoryStream& d) { d.Memory()[20] = 12; }),
              "TECLStream.LoadBlock - decompression error.");
    // Byte 200 lies inside block 0's stored bytes. Only the message prefix is compared.
    EXPECT_EQ(readWith([](TMemoryStream& d) {
                  d.Memory()[200] ^= 0x55;
              }).rfind("TECLStream.LoadBlock - decompression", 0),
              0u);
    // Offset 136 is field 8 of block 0's header. The block still decodes, but its CRC no longer
    // matches.
    EXPECT_EQ(readWith([](TMemoryStream& d) { PutU32(d, 136, U32(d, 136) ^ 1); }),
              "TECLStream.LoadBlock - decompression crc error.");
    // Offset 132 claims 99999 plain bytes for a block that decodes to 100000.
    EXPECT_EQ(readWith([](TMemoryStream& d) { PutU32(d, 132, 99999); }),
              "TECLStream.LoadBlock - decompression error, invalid size.");
}

TEST(ContainerDamageTest, ImplausibleHeadersAreRefusedWithoutAllocating) {
    TMemoryStream good = MakeContainer(Bytes(1200000, 14), ecmZlibFast);
    auto open = [&](const std::function<void(TMemoryStream&)>& damage) {
        TMemoryStream d(good.ToString());
        damage(d);
        return Message([&] {
            TECLStream s(&d, false, "", ecmNone, 0);
            ReadAll(s);
        });
    };
    // Refused: block sizes of 0 or 0x7FFFFFFF, a block count that is negative as a signed 32-bit
    // value, and a huge value at offset 23.
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 4, 0); }), "TECLStream.LoadHeaders - invalid header.");
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 4, 0x7FFFFFFF); }),
              "TECLStream.LoadHeaders - invalid header.");
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 12, 0x80000000); }),
              "TECLStream.LoadHeaders - invalid header.");
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 23, 0x7FFFFF00); }),
              "TECLStream.LoadHeaders - invalid header.");
    // A chain pointing back at itself, with a huge block count.
    EXPECT_EQ(open([](TMemoryStream& d) {
                  // With a count of 0x7FFFFFFF and block 0 linking back to itself, opening must
                  // fail on the block headers instead of following the chain.
                  PutU32(d, 12, 0x7FFFFFFF);
                  PutU32(d, 128 + 12, 128);
              }),
              "TECLStream.LoadHeaders - invalid block header.");
    // Huge values at offsets 4, 0 and 12 of block 0's header are each refused.
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 128 + 4, 0x7FFFFFFF); }),
              "TECLStream.LoadHeaders - invalid block header.");
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 128, 0x7FFFFFF0); }),
              "TECLStream.LoadHeaders - invalid block header.");
    EXPECT_EQ(open([](TMemoryStream& d) { PutU32(d, 128 + 12, 0x7FFFFFF0); }),
              "TECLStream.LoadHeaders - invalid block header.");
}

// Another writer may leave bytes that belong to no block between blocks; a gap far larger than a block is
// followed like any other, as long as the chain stays inside the file.
TEST(ContainerDamageTest, GapsLargerThanABlockBetweenBlocksAreSkipped) {
    const std::string content = Bytes(1200000, 15);
    TMemoryStream good = MakeContainer(content, ecmZlibFast);
    const std::string image = good.ToString();
    const uint32_t second = U32(good, 128 + 12);  // block 1's header follows block 0's stored bytes
    const uint32_t gap = 3 * 524288;
    std::string spread = image.substr(0, second) + std::string(gap, '\x5A') + image.substr(second);
    TMemoryStream d(spread);
    // Every NextHeader from block 0 on moves by the gap.
    for (uint32_t p = 128; p < d.Size();) {
        const uint32_t next = U32(d, p + 12);
        // Shifts each link by the gap, walking from block 0 along the corrected links.
        PutU32(d, p + 12, next + gap);
        p = next + gap;
        // The last link now points at the end of the data, where no 16-byte header fits, so the
        // walk stops.
        if (p + 16 > d.Size()) break;
    }
    TECLStream s(&d, false, "", ecmNone, 0);
    // All three blocks are found across the inserted bytes.
    EXPECT_EQ(s.BlockCount(), 3);
    EXPECT_EQ(ReadAll(s), content);
    EXPECT_EQ(d.ToString().size(), spread.size());  // nothing repaired
}

TEST(ContainerStreamTest, CreationFailuresUseTheirMessages) {
    EXPECT_EQ(Message([] { TECLStream s(nullptr, true, "", ecmZlibFast, 0); }),
              "TECLStream.Create - data stream = nil.");
    // The base wrapper refuses a null stream with its own message.
    EXPECT_EQ(Message([] { TECLBaseStream s(nullptr); }), "TECLBaseStream.Create - Stream = nil.");
    const char bytes[] = "read only";
    TReadOnlyMemoryStream ro(bytes, sizeof bytes);
    // Creating writes the header at once, so a read-only data stream fails already in the
    // constructor.
    EXPECT_EQ(Message([&] { TECLStream s(&ro, true, "", ecmZlibFast, 0); }),
              "TECLStream.Create - error writing to data stream. May be data stream in read only mode.");
}

TEST(ContainerStreamTest, UnknownModeFailsToCompress) {
    TMemoryStream data;
    // Mode 11 is accepted on creation. The failure appears only when the first block is
    // compressed, and the size stays 0.
    TECLStream s(&data, true, "", 11, 0);
    EXPECT_EQ(Message([&] { WriteAll(s, "x"); }),
              "TECLStream.PrepareBufferForWriting - compression error in PrepareBuffer.");
    EXPECT_EQ(s.Size(), 0);
}

TEST(ContainerStreamTest, ReserveSizeMovesBlockZero) {
    TMemoryStream data;
    {
        // Reserving 40 bytes puts block 0 at 128 + 40 = 168.
        TECLStream s(&data, true, "", ecmZlibFast, 40);
        WriteAll(s, "reserved");
        EXPECT_EQ(s.BlockHeaderPosition(0), 168u);
    }
    TECLStream s(&data, false, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(s), "reserved");
}

TEST(ContainerStreamTest, SaveAndLoadThroughStreams) {
    const std::string content = Bytes(1300000, 15);
    TMemoryStream data;
    TECLStream s(&data, true, "pw", ecmZlibMax, 0);
    TMemoryStream source(content);
    source.SetPosition(77);
    // The source is read from its start although it sits at 77, and its position is restored
    // afterwards.
    s.LoadFromStream(source);
    EXPECT_EQ(source.Position(), 77);
    EXPECT_EQ(s.Size(), int64_t(content.size()));
    TMemoryStream target;
    s.SaveToStream(target);
    EXPECT_EQ(target.ToString(), content);
    // Loading again replaces everything.
    TMemoryStream shorter("short");
    s.LoadFromStream(shorter);
    EXPECT_EQ(ReadAll(s), "short");
}

TEST(ContainerStreamTest, ChangesThroughTheDataStreamArePickedUp) {
    TMemoryStream data = MakeContainer("first", ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(s), "first");
    // Replace the whole image behind the container's back, through its own data stream.
    const std::string other = MakeContainer("second content", ecmBzip2Normal).ToString();
    TECLBaseStream* raw = s.GetDataStream();
    raw->SetPosition(0);
    raw->SetSize(0);
    raw->WriteBuffer(other.data(), int32_t(other.size()));
    // Writes made through the data stream show up in the container's next calls: size 14 and mode
    // ecmBzip2Normal.
    EXPECT_EQ(s.Size(), 14);
    EXPECT_EQ(s.CompressionMode(), ecmBzip2Normal);
    EXPECT_EQ(ReadAll(s), "second content");
}

TEST(ContainerStreamTest, StatisticsFollowTheBlocks) {
    TMemoryStream data = MakeContainer(std::string(100000, 'a'), ecmZlibFast);
    TECLStream s(&data, false, "", ecmNone, 0);
    // The rate sets the 128-byte header plus the stored bytes, without the 16-byte block header,
    // against the plain size. Example: a stored size of 1000 gives (1 - 1128 / 100000) * 100 =
    // 98.872.
    const double expected = (1.0 - double(128 + s.BlockHeader(0).StoredSize) / 100000.0) * 100.0;
    EXPECT_DOUBLE_EQ(s.GetCompressionRate(), expected);
    EXPECT_EQ(s.GetCompressedSize(), data.Size());
}

TEST(ContainerStreamTest, WriteIntoADamagedBlockChangesNothing) {
    const std::string content = Bytes(600000, 16);
    TMemoryStream data = MakeContainer(content, ecmZlibFast);
    // Offset 300 lies inside block 0's stored bytes, which start at 144.
    data.Memory()[300] ^= 0x5A;  // inside block 0's stored bytes
    const std::string image = data.ToString();
    TECLStream s(&data, false, "", ecmNone, 0);
    s.SetPosition(10);
    // The write has to load block 0 first, and that fails before any byte changes.
    EXPECT_EQ(Message([&] { WriteAll(s, "patch"); }).rfind("TECLStream.LoadBlock - decompression", 0), 0u);
    EXPECT_EQ(s.Size(), 600000);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.BlockCount(), 2);
    // Size, position, block count and bytes all stay as before, so the failed write left no
    // partial change.
    EXPECT_TRUE(data.ToString() == image);
    // Block 1 is intact and still readable.
    s.SetPosition(524288);
    std::string tail(600000 - 524288, '\0');
    EXPECT_EQ(s.Read(tail.data(), int32_t(tail.size())), int32_t(tail.size()));
    // The damage stays inside its own block. Block 1 still decodes.
    EXPECT_TRUE(tail == content.substr(524288));
}

TEST(ContainerStreamTest, FilesAndProgress) {
    const std::string content = Bytes(1500000, 17);
    const std::string file = ::testing::TempDir() + "kvd_ecl_" + std::to_string(::getpid());
    TMemoryStream(content).SaveToFile(file);
    TMemoryStream data;
    TECLStream s(&data, true, "pw", ecmZlibFast, 0);
    std::vector<double> reports;
    // Receives a percentage while the file is loaded.
    s.OnProgress = [&](double percent) { reports.push_back(percent); };
    s.LoadFromFile(file);
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back(), 100.0);
    // Reports never go down and end at exactly 100.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    std::remove(file.c_str());
    s.SaveToFile(file);
    TMemoryStream back;
    back.LoadFromFile(file);
    std::remove(file.c_str());
    // SaveToFile writes the plain content, not the container image.
    EXPECT_TRUE(back.ToString() == content);
}

}  // namespace
}  // namespace kvd
