// Throughput of the protected container: the cipher alone, packing and unpacking 50 MB in modes 1, 3
// and 8 with and without a password, and the same data through zlib, the PPM coder and libbz2 directly.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "container/CompressedStream.h"
#include "container/ContainerCipher.h"
#include "container/PPM.h"

namespace {

using namespace kvd;

// 50 MiB, that is 50 × 2^20 = 52,428,800 bytes.
constexpr size_t kDataSize = 50u << 20;

// Document-like bytes: words, numbers and markup, compressible but not trivially.
const std::string& Data() {
    // Built once on the first call, with the fixed seed 1, so every run packs the same bytes.
    static const std::string data = [] {
        static const char* words[] = {"the ",    "table ", "cell ",   "of ",       "paragraph ",
                                      "style ",  "\r\n",   "-8 1 3 ", "font ",     "Arial ",
                                      "colour ", "and ",   "list ",   "marker ",   "picture ",
                                      "width ",  "{",      "}",       "document ", "page "};
        std::mt19937 rng(1);
        std::string s;
        // The loop can overshoot by at most one word plus a number (under 20 bytes). The extra 64
        // bytes cover that before the resize trims the text to exactly kDataSize.
        s.reserve(kDataSize + 64);
        while (s.size() < kDataSize) {
            // Picks one of the 20 words; about one word in seven is followed by a number below
            // 10000.
            s += words[rng() % 20];
            if (rng() % 7 == 0) s += std::to_string(rng() % 10000) + " ";
        }
        s.resize(kDataSize);
        return s;
    }();
    return data;
}

void BM_CipherEncrypt(benchmark::State& state) {
    // One MiB of a constant byte is transformed in place on each iteration. The cipher is built
    // inside the loop, so its key setup is part of the timed cost.
    std::vector<uint8_t> buf(1 << 20, 0x5A);
    for (auto _ : state) {
        TCipher_Rijndael c("password");
        // Argument 1 turns the CPU-instruction path on and 0 turns it off, so both paths are
        // timed.
        c.SetCpuInstructions(state.range(0) != 0);
        c.EncodeBuffer(buf.data(), buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_CipherEncrypt)->ArgName("cpu")->Arg(1)->Arg(0);

void BM_CipherDecrypt(benchmark::State& state) {
    std::vector<uint8_t> buf(1 << 20, 0x5A);
    for (auto _ : state) {
        TCipher_Rijndael c("password");
        c.SetCpuInstructions(state.range(0) != 0);
        c.DecodeBuffer(buf.data(), buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_CipherDecrypt)->ArgName("cpu")->Arg(1)->Arg(0);

// Writes all of Data() through a TECLStream in the given compression mode, over a memory stream,
// and returns the stored bytes.
std::string Pack(int mode, bool password) {
    TMemoryStream image;
    TECLStream s(&image, true, password ? "password" : "", TECLCompressionMode(mode), 0);
    TReadOnlyMemoryStream source(Data().data(), Data().size());
    s.LoadFromStream(source);
    return image.ToString();
}

void BM_ContainerPack(benchmark::State& state) {
    size_t stored = 0;
    for (auto _ : state) stored = Pack(int(state.range(0)), state.range(1) != 0).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
    // The ratio comes from the last pack; for example, 10,000,000 bytes stored of 52,428,800 gives
    // about 19%.
    state.counters["ratio%"] = 100.0 * double(stored) / double(kDataSize);
}

void BM_ContainerUnpack(benchmark::State& state) {
    // Packed images are cached per (mode, password) pair, so packing happens once per pair and is
    // never timed here.
    static std::map<std::pair<int64_t, int64_t>, std::string> images;
    auto key = std::make_pair(state.range(0), state.range(1));
    if (!images.count(key)) images[key] = Pack(int(state.range(0)), state.range(1) != 0);
    const std::string& image = images[key];
    for (auto _ : state) {
        TReadOnlyMemoryStream data(image.data(), image.size());
        // Uses the password that matches how this image was packed.
        TECLStream s(&data, false, state.range(1) ? "password" : "", ecmNone, 0);
        TMemoryStream out;
        s.SaveToStream(out);
        benchmark::DoNotOptimize(out.Memory());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void PackArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"mode", "password"});
    for (int mode : {1, 3, 8})
        for (int pw : {0, 1}) b->Args({mode, pw});
    // Iterations(1) times a single pass over all 50 MiB for each of the six mode and password
    // pairs.
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_ContainerPack)->Apply(PackArgs);
BENCHMARK(BM_ContainerUnpack)->Apply(PackArgs);

// The same data in 1 MiB blocks through each library alone.
constexpr size_t kBlock = 1 << 20;

void BM_ZlibAlone(benchmark::State& state) {
    // compressBound gives the largest output one block can need, so one buffer serves every block.
    std::vector<uint8_t> out(compressBound(kBlock));
    std::vector<std::vector<uint8_t>> packed;
    for (auto _ : state) {
        packed.clear();
        for (size_t off = 0; off < kDataSize; off += kBlock) {
            uLongf n = uLongf(out.size());
            // Level 1 is zlib's fastest level. Each block's output is copied out, so all 50 blocks
            // are kept as the container keeps its output.
            compress2(out.data(), &n, reinterpret_cast<const Bytef*>(Data().data() + off), kBlock, 1);
            packed.emplace_back(out.begin(), out.begin() + long(n));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InflateAlone(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> packed;
    std::vector<uint8_t> out(compressBound(kBlock)), back(kBlock);
    // Compression runs before the timing loop, so only uncompress is measured.
    for (size_t off = 0; off < kDataSize; off += kBlock) {
        uLongf n = uLongf(out.size());
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(Data().data() + off), kBlock, 1);
        packed.emplace_back(out.begin(), out.begin() + long(n));
    }
    for (auto _ : state)
        for (auto& p : packed) {
            uLongf n = kBlock;
            uncompress(back.data(), &n, p.data(), uLong(p.size()));
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_InflateAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PpmAlone(benchmark::State& state) {
    const bool decode = state.range(0) != 0;
    std::vector<std::vector<uint8_t>> packed;
    // PpmOutputBound sizes the buffer for one block's largest output, and `back` holds one decoded
    // block.
    std::vector<uint8_t> out(size_t(PpmOutputBound(kBlock))), back(kBlock);
    auto encodeAll = [&] {
        packed.clear();
        for (size_t off = 0; off < kDataSize; off += kBlock) {
            int32_t n = PpmEncodeBlock(reinterpret_cast<const uint8_t*>(Data().data() + off), kBlock,
                                       out.data(), 5, 25);
            packed.emplace_back(out.begin(), out.begin() + n);
        }
    };
    // For decoding, the blocks are encoded once before timing. For encoding, the timed loop runs
    // encodeAll and skips decoding.
    if (decode) encodeAll();
    for (auto _ : state) {
        if (!decode) {
            encodeAll();
            continue;
        }
        for (auto& p : packed) PpmDecodeBlock(p.data(), int32_t(p.size()), back.data(), kBlock);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_PpmAlone)->ArgName("decode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Bzip2Alone(benchmark::State& state) {
    const bool decode = state.range(0) != 0;
    std::vector<std::vector<char>> packed;
    // Leaves room for compressed output larger than the input block.
    std::vector<char> out(kBlock + kBlock / 10 + 1024), back(kBlock);
    auto encodeAll = [&] {
        packed.clear();
        for (size_t off = 0; off < kDataSize; off += kBlock) {
            unsigned n = unsigned(out.size());
            // Block size 6 (units of 100k), verbosity 0 and work factor 0, which is libbz2's
            // default.
            BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(Data().data() + off), kBlock, 6, 0, 0);
            packed.emplace_back(out.begin(), out.begin() + n);
        }
    };
    if (decode) encodeAll();
    for (auto _ : state) {
        if (!decode) {
            encodeAll();
            continue;
        }
        for (auto& p : packed) {
            unsigned n = kBlock;
            // The zero for `small` selects libbz2's faster decompression, which uses more memory.
            BZ2_bzBuffToBuffDecompress(back.data(), &n, p.data(), unsigned(p.size()), 0, 0);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_Bzip2Alone)->ArgName("decode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
