/*
 * Exercises the PPM block coder and its range coder directly. Encode and Decode wrap
 * ppm::EncodeBlock and DecodeBlock with output buffers followed by a 64-byte guard area of 0xA5,
 * so each call also checks that neither side writes past its stated limit. Seeded generators build
 * text, binary records, runs and random bytes. Parameterized suites round-trip them over the three
 * mode settings and every order, pin exact encoder output by length and CRC, and compare the
 * restart statistics of encoder and decoder. The last tests drive TPpmRangeEncoder and
 * TPpmRangeDecoder alone with hand-made events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "container/Crc32.h"
#include "container/PPM.h"
#include "container/PpmModel.h"
#include "container/PpmRangeCoder.h"

namespace kvd {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kCanary = 0xA5;
constexpr size_t kCanarySize = 64;

// Same seed, same bytes; only the low 8 bits of each 32-bit draw are kept.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// Text with many distinct phrases, so that a deep model keeps creating contexts.
Bytes VariedText(size_t n, uint32_t seed) {
    static const char* const kWords[] = {
        "alpha",    "bravo",  "charlie", "delta",  "echo",     "foxtrot",   "golf",   "hotel",  "india",
        "juliet",   "kilo",   "lima",    "mike",   "november", "oscar",     "papa",   "quebec", "romeo",
        "sierra",   "tango",  "uniform", "victor", "whiskey",  "xray",      "yankee", "zulu",   "river",
        "mountain", "window", "printer", "table",  "column",   "paragraph", "margin", "border", "style"};
    constexpr size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += "Line " + std::to_string(rng() % 100000) + ": ";
        // Each line holds 3 to 11 words, since rng() % 9 adds 0..8 to 3.
        for (int w = 0, words = 3 + static_cast<int>(rng() % 9); w < words; ++w) {
            s += kWords[rng() % kCount];
            s += (rng() % 7 == 0) ? ", " : " ";
        }
        s += std::to_string(rng() % 1000) + ".\n";
    }
    // Cuts the last line wherever n falls, so the result is exactly n bytes.
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

Bytes EnglishText(size_t n) {
    const std::string para =
        "The document viewer lays out paragraphs with its own engine, prints them and saves them again. "
        "Each block of a protected container is compressed on its own, so a damaged block never spoils "
        "the others; the model starts from nothing at the beginning of every block.\n";
    std::string s;
    // Each copy of the paragraph is prefixed with its number, so repeats differ only in that
    // prefix.
    for (int i = 0; s.size() < n; ++i) s += std::to_string(i) + ". " + para;
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

// Structured binary: little-endian records with slowly changing fields.
Bytes BinaryRecords(size_t n) {
    Bytes b;
    for (uint32_t i = 0; b.size() < n; ++i) {
        // Each record is 16 bytes: four 32-bit fields written least significant byte first; the
        // third field counts down from 0x10000.
        uint32_t v[4] = {i, i * 3 + 7, 0x10000u - i, (i * i) & 0xFFFF};
        for (uint32_t x : v)
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(x >> (8 * k)));
    }
    b.resize(n);
    return b;
}

// 768 bytes: the values 0..255 ascending, then descending, then ascending again, so every symbol
// appears in all three passes.
Bytes AllByteValues() {
    Bytes b;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(r == 1 ? 255 - i : i));
    return b;
}

// 198,000 bytes: runs of 'a', zero and 0xFF, then 3,000 alternating 'y' and 'x', then 'b'.
Bytes LongRuns() {
    Bytes b;
    b.insert(b.end(), 100000, 'a');
    b.insert(b.end(), 5000, 0);
    b.insert(b.end(), 70000, 0xFF);
    for (int i = 0; i < 3000; ++i) b.push_back(static_cast<uint8_t>(i % 2 ? 'x' : 'y'));
    b.insert(b.end(), 20000, 'b');
    return b;
}

// Encodes into a buffer of exactly the bound plus a guard area that must stay untouched.
Bytes Encode(const Bytes& in, int order, int mib, ppm::TPpmStatistics* stats = nullptr) {
    // PpmOutputBound gives the largest size the encoder may produce for this input length; the
    // vector is that long plus the guard.
    const int32_t bound = PpmOutputBound(static_cast<int32_t>(in.size()));
    Bytes out(bound + kCanarySize, kCanary);
    int32_t n = ppm::EncodeBlock(in.data(), static_cast<int32_t>(in.size()), out.data(), order, mib, stats);
    for (size_t i = bound; i < out.size(); ++i) EXPECT_EQ(out[i], kCanary) << "encoder wrote past the bound";
    EXPECT_GE(n, 0);
    EXPECT_LE(n, bound);
    // A non-positive result leaves an empty vector, which the callers' size checks then reject.
    out.resize(n > 0 ? n : 0);
    return out;
}

Bytes Decode(const Bytes& enc, int32_t expected, int32_t* produced = nullptr,
             ppm::TPpmStatistics* stats = nullptr) {
    // Room for exactly expected bytes plus the guard; the decoder may stop earlier and report
    // fewer.
    Bytes out(expected + kCanarySize, kCanary);
    int32_t n = ppm::DecodeBlock(enc.data(), static_cast<int32_t>(enc.size()), out.data(), expected, stats);
    for (size_t i = expected; i < out.size(); ++i) EXPECT_EQ(out[i], kCanary) << "decoder wrote past the end";
    EXPECT_GE(n, 0);
    EXPECT_LE(n, expected);
    if (produced) *produced = n;
    out.resize(n);
    return out;
}

// One round-trip case: a generator, plus the model order and memory in MiB passed to the encoder.
struct TRoundTripCase {
    const char* Name;
    Bytes (*Make)();
    int Order;
    int MiB;
};

class PpmRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(PpmRoundTrip, DecodesToTheInput) {
    const TRoundTripCase& c = GetParam();
    const Bytes in = c.Make();
    const Bytes enc = Encode(in, c.Order, c.MiB);
    // More than the 4-byte header word, so the coder emitted data of its own.
    ASSERT_GT(enc.size(), 4u);
    EXPECT_EQ(Decode(enc, static_cast<int32_t>(in.size())), in);
}

// The case names pair Mode3 with order 5 and 25 MiB, Mode4 with order 13 and 100 MiB, and Mode6
// with order 2 and 10 MiB; the Tight cases use 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, PpmRoundTrip,
    ::testing::Values(TRoundTripCase{"OneByteMode3", [] { return Bytes{'x'}; }, 5, 25},
                      TRoundTripCase{"OneByteMode4", [] { return Bytes{0}; }, 13, 100},
                      TRoundTripCase{"OneByteMode6", [] { return Bytes{0xFF}; }, 2, 10},
                      TRoundTripCase{"TextMode3", [] { return EnglishText(200000); }, 5, 25},
                      TRoundTripCase{"TextMode4", [] { return EnglishText(200000); }, 13, 100},
                      TRoundTripCase{"TextMode6", [] { return EnglishText(200000); }, 2, 10},
                      TRoundTripCase{"VariedTextMode3", [] { return VariedText(300000, 7); }, 5, 25},
                      TRoundTripCase{"BinaryMode3", [] { return BinaryRecords(150000); }, 5, 25},
                      TRoundTripCase{"BinaryMode4", [] { return BinaryRecords(150000); }, 13, 100},
                      TRoundTripCase{"RandomMode3", [] { return RandomBytes(6000, 1); }, 5, 25},
                      TRoundTripCase{"AllByteValuesMode3", AllByteValues, 5, 25},
                      TRoundTripCase{"AllByteValuesMode4", AllByteValues, 13, 100},
                      TRoundTripCase{"AllByteValuesMode6", AllByteValues, 2, 10},
                      TRoundTripCase{"LongRunsMode3", LongRuns, 5, 25},
                      TRoundTripCase{"LongRunsMode4", LongRuns, 13, 100},
                      TRoundTripCase{"LongRunsMode6", LongRuns, 2, 10},
                      // Small memory: the model restarts many times over the block.
                      TRoundTripCase{"VariedTextOrder16Tight", [] { return VariedText(400000, 3); }, 16, 1},
                      TRoundTripCase{"BinaryOrder8Tight", [] { return BinaryRecords(400000); }, 8, 1},
                      TRoundTripCase{"RandomOrder3Tight", [] { return RandomBytes(100000, 9); }, 3, 1}),
    [](const ::testing::TestParamInfo<TRoundTripCase>& i) { return std::string(i.param.Name); });

class PpmEveryOrder : public ::testing::TestWithParam<int> {};

TEST_P(PpmEveryOrder, RoundTripsMixedData) {
    // 42,000 bytes of input: 30,000 of text, 10,000 of binary records and 2,000 zeros, coded with
    // 1 MiB.
    Bytes in = VariedText(30000, 11);
    Bytes bin = BinaryRecords(10000);
    in.insert(in.end(), bin.begin(), bin.end());
    in.insert(in.end(), 2000, 0);
    const Bytes enc = Encode(in, GetParam(), 1);
    ASSERT_GT(enc.size(), 4u);
    // The coded size must be under half the input for every order.
    EXPECT_LT(enc.size(), in.size() / 2);
    EXPECT_EQ(Decode(enc, static_cast<int32_t>(in.size())), in);
}

// Range(1, 17) yields orders 1 through 16; 17 is the order InvalidArgumentsFail expects
// PpmEncodeBlock to refuse.
INSTANTIATE_TEST_SUITE_P(Orders, PpmEveryOrder, ::testing::Range(1, 17));

TEST(PpmCoder, HeaderWordsOfTheModes) {
    const Bytes in{'a', 'b'};
    struct {
        int Order, MiB;
        uint32_t Word;
    } const cases[] = {{5, 25, 0x6184}, {13, 100, 0x663C}, {2, 10, 0x6091}};
    for (const auto& c : cases) {
        const Bytes enc = Encode(in, c.Order, c.MiB);
        ASSERT_GE(enc.size(), 4u);
        // The first four coded bytes are read as a little-endian word; each mode setting must
        // produce its own fixed word for the same two-byte input.
        const uint32_t h = enc[0] | (enc[1] << 8) | (enc[2] << 16) | (static_cast<uint32_t>(enc[3]) << 24);
        EXPECT_EQ(h, c.Word);
    }
}

TEST(PpmCoder, OneByteIsHeaderPlusAFewCoderBytes) {
    const Bytes enc = Encode(Bytes{'q'}, 5, 25);
    // One byte codes to 8 to 12 bytes: the 4-byte header plus 4 to 8 bytes of coder output.
    EXPECT_GE(enc.size(), 8u);
    EXPECT_LE(enc.size(), 12u);
}

TEST(PpmCoder, RandomDataGrowsOnlySlightly) {
    const Bytes in = RandomBytes(6000, 42);
    const Bytes enc = Encode(in, 13, 100);
    // Incompressible input must expand, but by less than 5%: 6,000 bytes may code to at most
    // 6,299.
    EXPECT_GT(enc.size(), 6000u);
    EXPECT_LT(enc.size(), 6300u);
    EXPECT_EQ(Decode(enc, 6000), in);
}

TEST(PpmCoder, RandomDataInMode4StaysInsideTheBound) {
    // The seed equals the size, so each length gets different data; the one-byte case checks the
    // bound at its smallest.
    for (uint32_t size : {1u, 50u, 1000u, 30000u, 100000u}) {
        const Bytes in = RandomBytes(size, size);
        const Bytes enc = Encode(in, 13, 100);  // checks the guard area behind the bound
        ASSERT_GT(enc.size(), 0u);
        EXPECT_EQ(Decode(enc, static_cast<int32_t>(in.size())), in);
    }
}

TEST(PpmCoder, MemoryExhaustionRestartsAtTheSameSymbolInBothDirections) {
    const Bytes in = VariedText(40000, 2026);
    ppm::TPpmStatistics encStats, decStats;
    // 1 MiB at order 13 is too little for 40,000 bytes of varied text, while the 100 MiB of
    // AmpleMemoryNeverRestarts is enough.
    const Bytes enc = Encode(in, 13, 1, &encStats);
    ASSERT_GT(enc.size(), 4u);
    // The reserve is cut into free blocks first; the model then restarts once, at the same byte both ways.
    EXPECT_EQ(encStats.ReserveCuts, 1u);
    EXPECT_EQ(encStats.Restarts, 1u);
    EXPECT_GT(encStats.FirstRestartAt, 0);
    int32_t produced = 0;
    EXPECT_EQ(Decode(enc, static_cast<int32_t>(in.size()), &produced, &decStats), in);
    // The decoder must rebuild its model at the same points to stay in step, so its counts and
    // first restart position equal the encoder's.
    EXPECT_EQ(decStats.Restarts, encStats.Restarts);
    EXPECT_EQ(decStats.ReserveCuts, encStats.ReserveCuts);
    EXPECT_EQ(decStats.FirstRestartAt, encStats.FirstRestartAt);
}

TEST(PpmCoder, AmpleMemoryNeverRestarts) {
    const Bytes in = VariedText(40000, 2026);
    ppm::TPpmStatistics stats;
    Encode(in, 13, 100, &stats);
    EXPECT_EQ(stats.Restarts, 0u);
    EXPECT_EQ(stats.ReserveCuts, 0u);
}

TEST(PpmCoder, DecoderStopsAtTheExpectedLength) {
    const Bytes in = EnglishText(5000);
    const Bytes enc = Encode(in, 5, 25);
    int32_t produced = 0;
    // Asking for fewer bytes than were encoded yields exactly that many, a prefix of the input.
    const Bytes out = Decode(enc, 1234, &produced);
    EXPECT_EQ(produced, 1234);
    EXPECT_EQ(out, Bytes(in.begin(), in.begin() + 1234));
}

TEST(PpmCoder, DecoderEndsAtTheEndMarkerBeforeTheExpectedLength) {
    const Bytes in = EnglishText(3000);
    const Bytes enc = Encode(in, 5, 25);
    int32_t produced = 0;
    // The buffer has room for 10,000 bytes, but decoding ends after the 3,000 that were encoded.
    EXPECT_EQ(Decode(enc, 10000, &produced), in);
    EXPECT_EQ(produced, 3000);
}

TEST(PpmCoder, DecoderRejectsHeadersOfOtherVariants) {
    const Bytes in = EnglishText(1000);
    Bytes enc = Encode(in, 5, 25);
    // Each word differs from 0x6184, the header word of order 5 with 25 MiB; produced starts at
    // -1, so a zero shows the decoder returned without output.
    for (uint32_t word : {0x5184u, 0x7184u, 0x0184u, 0xF184u, 0x16184u, 0x80006184u}) {
        Bytes bad = enc;
        for (int i = 0; i < 4; ++i) bad[i] = static_cast<uint8_t>(word >> (8 * i));
        int32_t produced = -1;
        Decode(bad, 1000, &produced);
        EXPECT_EQ(produced, 0) << std::hex << word;
    }
    int32_t produced = -1;
    // Three bytes are too few for the header word and also give no output.
    Decode(Bytes(enc.begin(), enc.begin() + 3), 1000, &produced);
    EXPECT_EQ(produced, 0);
}

TEST(PpmCoder, DamagedStreamsNeverOverrunTheOutput) {
    const Bytes in = VariedText(20000, 5);
    const Bytes enc = Encode(in, 5, 25);
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        Bytes bad = enc;
        // Every fourth round truncates to between 4 and size-1 bytes, keeping the header. The
        // other rounds flip 1 to 5 bits, all after the header, so the decoder always reaches the
        // damaged coder bytes.
        if (round % 4 == 0) {
            bad.resize(4 + rng() % (bad.size() - 4));  // truncated: the coder reads ones past the end
        } else {
            for (int k = 0; k < 1 + round % 5; ++k) bad[4 + rng() % (bad.size() - 4)] ^= 1u << (rng() % 8);
        }
        // The result is not compared; only the guard area and the 0..expected length range are
        // checked.
        Decode(bad, static_cast<int32_t>(in.size()));  // checks the guard area and the length
    }
}

// The coded bytes are the format: a faster model or coder must produce exactly these streams. Each case pins
// the length and CRC of the encoder's output (taken from a known-good build), and the decoder must read it
// back. The cases reach binary contexts, halving, all escape rows, reserve cuts and restarts.
struct TGoldenCase {
    const char* Name;
    Bytes (*Make)();
    int Order;
    int MiB;
    // Expected coded length, and CRC-32 of the coded bytes as computed by ComputeCrc32.
    size_t Size;
    uint32_t Crc;
};

class PpmGoldenOutput : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(PpmGoldenOutput, EncoderOutputIsUnchanged) {
    const TGoldenCase& c = GetParam();
    const Bytes in = c.Make();
    const Bytes enc = Encode(in, c.Order, c.MiB);
    EXPECT_EQ(enc.size(), c.Size);
    EXPECT_EQ(ComputeCrc32(enc.data(), enc.size()), c.Crc)
        << std::hex << ComputeCrc32(enc.data(), enc.size());
    EXPECT_EQ(Decode(enc, static_cast<int32_t>(in.size())), in);
}

// 426,000 bytes: varied text followed by binary records, random bytes, English text and the long
// runs.
Bytes MixedCorpus() {
    Bytes in = VariedText(120000, 99);
    const Bytes bin = BinaryRecords(40000);
    const Bytes rnd = RandomBytes(8000, 4);
    const Bytes eng = EnglishText(60000);
    const Bytes runs = LongRuns();
    for (const Bytes* part : {&bin, &rnd, &eng, &runs}) in.insert(in.end(), part->begin(), part->end());
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpmGoldenOutput,
    ::testing::Values(TGoldenCase{"OneByteMode3", [] { return Bytes{'x'}; }, 5, 25, 9, 0x3FCDD940},
                      TGoldenCase{"MixedMode3", MixedCorpus, 5, 25, 49283, 0x96560325},
                      TGoldenCase{"MixedMode4", MixedCorpus, 13, 100, 49459, 0x16C38FAF},
                      TGoldenCase{"MixedMode6", MixedCorpus, 2, 10, 61273, 0xFBB94E3F},
                      TGoldenCase{"MixedOrder1", MixedCorpus, 1, 4, 96743, 0x622BDC6D},
                      TGoldenCase{"AllByteValuesMode3", AllByteValues, 5, 25, 591, 0xC613302D},
                      // Small memory: reserve cuts and many restarts.
                      TGoldenCase{"VariedTextOrder16Tight", [] { return VariedText(400000, 3); }, 16, 1,
                                  73275, 0xF49FC4D6},
                      TGoldenCase{"MixedOrder5Tight", MixedCorpus, 5, 1, 48529, 0x04020229}),
    [](const ::testing::TestParamInfo<TGoldenCase>& i) { return std::string(i.param.Name); });

TEST(PpmCoder, InvalidArgumentsFail) {
    const Bytes in{'a'};
    // PpmEncodeBlock takes no statistics argument and returns 0 for each bad argument set below.
    Bytes out(PpmOutputBound(1));
    // Orders 0 and 17, memory of 0 and 257 MiB, and a length of -1 are each refused with 0.
    EXPECT_EQ(PpmEncodeBlock(in.data(), 1, out.data(), 0, 25), 0);
    EXPECT_EQ(PpmEncodeBlock(in.data(), 1, out.data(), 17, 25), 0);
    EXPECT_EQ(PpmEncodeBlock(in.data(), 1, out.data(), 5, 0), 0);
    EXPECT_EQ(PpmEncodeBlock(in.data(), 1, out.data(), 5, 257), 0);
    EXPECT_EQ(PpmEncodeBlock(in.data(), -1, out.data(), 5, 25), 0);
}

}  // namespace
}  // namespace kvd

namespace kvd {
namespace {

TEST(PpmRangeCoder, EncoderStopsAtTheEndOfItsBuffer) {
    // Eight bytes of room followed by the guard.
    Bytes buf(8 + kCanarySize, kCanary);
    ppm::TPpmRangeEncoder enc(buf.data(), buf.data() + 8);
    for (int i = 0; i < 1000; ++i) {
        // Each event has width 1 out of 256 and costs about 8 bits, so 1,000 of them need far more
        // than 8 bytes.
        enc.Encode(static_cast<uint32_t>(i % 7), 1, 256);
        enc.Normalize();
    }
    enc.Flush();
    EXPECT_TRUE(enc.Failed());
    EXPECT_TRUE(enc.Overflowed());
    // On overflow the write position stays pinned at the buffer end, and no byte past it is
    // touched.
    EXPECT_EQ(enc.Position(), buf.data() + 8);
    for (size_t i = 8; i < buf.size(); ++i) EXPECT_EQ(buf[i], kCanary);
}

TEST(PpmRangeCoder, DecoderReproducesTheEncodedEvents) {
    const uint32_t totals[] = {3, 257, 1000, 16384};
    Bytes buf(4096);
    ppm::TPpmRangeEncoder enc(buf.data(), buf.data() + buf.size());
    std::mt19937 rng(5);
    std::vector<std::pair<uint32_t, uint32_t>> events;
    for (int i = 0; i < 500; ++i) {
        const uint32_t total = totals[i % 4];
        // start lies in [0, total) and size in [1, total - start], so every interval is non-empty
        // and inside the total.
        const uint32_t start = rng() % total;
        const uint32_t size = 1 + rng() % (total - start);
        events.emplace_back(start, size);
        enc.Encode(start, size, total);
        enc.Normalize();
    }
    enc.Flush();
    ASSERT_FALSE(enc.Failed());
    const uint8_t* end = enc.Position();
    // Reads back only the bytes the encoder wrote, up to Position after Flush.
    ppm::TPpmRangeDecoder dec(buf.data(), end);
    for (int i = 0; i < 500; ++i) {
        // Decoding mirrors encoding: GetCount with the same total, then Decode with the event's
        // interval, then Normalize. The count must fall inside that interval.
        const uint32_t count = dec.GetCount(totals[i % 4]);
        EXPECT_GE(count, events[i].first);
        EXPECT_LT(count, events[i].first + events[i].second);
        dec.Decode(events[i].first, events[i].second);
        dec.Normalize();
    }
    EXPECT_FALSE(dec.Failed());
}

}  // namespace
}  // namespace kvd
