// PPM block coder against the external archiver (7zz) with its PPM codec, bzip2 -6 and zlib level 5 on a text
// corpus of >= 20 MB made of the documentation installed on the machine (files concatenated in sorted path
// order). Speeds are MB per second of CPU time (user + system, the child's for the external archiver), so
// that other load on a shared machine does not decide the comparison.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "container/PPM.h"
#include "container/PpmModel.h"

namespace fs = std::filesystem;

namespace {

// BuildCorpus stops adding files once the corpus reaches this size. The last file goes in whole,
// so the corpus can end above it; if the documentation trees hold less text, it ends below it.
constexpr size_t kCorpusMinBytes = 20u * 1000 * 1000;
// Key into Results(); main looks up the whole-corpus PPM row by this exact string for the
// side-by-side table, so registration and lookup must both use this constant.
constexpr const char* kOursName = "mode 3 (o5 25MiB) one stream";
constexpr const char* kExternalName = "7zz PPMd o=5 mem=25m";

std::vector<uint8_t> BuildCorpus() {
    std::vector<std::string> files;
    for (const char* root : {"/usr/share/common-licenses", "/usr/share/doc"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // is_regular_file follows symbolic links, so without the symlink test a link to a file
            // could add the same bytes twice.
            if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
            std::string ext = it->path().extension().string();
            if (ext == ".gz" || ext == ".bz2" || ext == ".xz" || ext == ".zip" || ext == ".png" ||
                ext == ".gif" || ext == ".jpg")
                continue;
            files.push_back(it->path().string());
        }
    }
    // Sorted paths make the corpus the same bytes from run to run on the same machine, whatever
    // order the directory walk returns.
    std::sort(files.begin(), files.end());
    std::vector<uint8_t> corpus;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Any zero byte marks the file as binary, and it is left out entirely.
        if (std::find(data.begin(), data.end(), 0) != data.end()) continue;  // text only
        corpus.insert(corpus.end(), data.begin(), data.end());
        // Example: at 19.9 MB, a 0.5 MB text file still goes in whole, so the corpus ends at 20.4
        // MB.
        if (corpus.size() >= kCorpusMinBytes) break;
    }
    return corpus;
}

// Built once, on the first call; main calls it before any benchmark runs, so building the corpus
// is never inside a timed region.
const std::vector<uint8_t>& Corpus() {
    static const std::vector<uint8_t> corpus = BuildCorpus();
    return corpus;
}

// Size is the stored bytes; both speeds are in MB (1e6 bytes) of plain corpus per CPU second.
struct TResult {
    size_t Size = 0;
    double CompressMBs = 0, DecompressMBs = 0;
    std::string Note;
};
// A later Report under the same name overwrites the earlier entry, and main prints the rows in
// name order.
std::map<std::string, TResult>& Results() {
    static std::map<std::string, TResult> r;
    return r;
}

// CPU time of the calling thread.
struct TCpuClock {
    using time_point = double;
    // Counts only the calling thread's CPU time, so a child process's time does not appear here;
    // Run takes that from wait4 instead.
    static double now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    }
};

double Seconds(double a, double b) { return b - a; }

// A duration of zero or less gives 0 instead of dividing. Example: 20,000,000 bytes in 0.5 s give
// 40 MB/s.
double MBs(size_t bytes, double seconds) { return seconds > 0 ? bytes / 1e6 / seconds : 0; }

// Speeds are always based on the plain corpus size n, never on the stored size. Example: ratio%
// for 5,000,000 stored bytes of a 20,000,000-byte corpus is 25. The counters are set before any
// skip, so a failed round trip still shows its numbers.
void Report(benchmark::State& state, const std::string& name, size_t size, double cs, double ds, bool ok,
            const std::string& note = {}) {
    const size_t n = Corpus().size();
    TResult r{size, MBs(n, cs), MBs(n, ds), note};
    Results()[name] = r;
    state.counters["size"] = static_cast<double>(size);
    state.counters["ratio%"] = 100.0 * size / n;
    state.counters["comp_MB/s"] = r.CompressMBs;
    state.counters["decomp_MB/s"] = r.DecompressMBs;
    if (!ok) state.SkipWithError("round trip failed");
}

// The whole corpus through one PPM block per BlockSize bytes (0: a single block).
// Speeds are the best of Reps runs, which filters out other load on the machine.
void BM_Ppm(benchmark::State& state, int order, int mib, int32_t blockSize, int reps, std::string name) {
    const std::vector<uint8_t>& in = Corpus();
    const int32_t n = static_cast<int32_t>(in.size());
    // Block size 0 means one block covering the whole corpus, and then n must fit in int32_t.
    const int32_t block = blockSize > 0 ? blockSize : n;
    std::vector<std::vector<uint8_t>> packed;
    std::vector<int32_t> plain;
    size_t total = 0;
    uint32_t restarts = 0;
    // Both start huge so the first rep's times replace them through std::min.
    double cs = 1e30, ds = 1e30;
    bool ok = true;
    for (auto _ : state) {
        // Registered with Iterations(1), so the outer loop runs once and reps sets how many timed
        // runs there are.
        for (int rep = 0; rep < reps; ++rep) {
            packed.clear();
            plain.clear();
            total = 0;
            restarts = 0;
            auto t0 = TCpuClock::now();
            // The last block takes what is left. Example: with n 20,500,000 and 1,048,576-byte
            // blocks, 19 blocks are full and the 20th holds 577,056 bytes.
            for (int32_t pos = 0; pos < n; pos += block) {
                const int32_t len = std::min(block, n - pos);
                std::vector<uint8_t> out(kvd::PpmOutputBound(len));
                kvd::ppm::TPpmStatistics stats;
                const int32_t m = kvd::ppm::EncodeBlock(in.data() + pos, len, out.data(), order, mib, &stats);
                // A failed block is kept with zero bytes, so it adds nothing to total and its
                // decode below cannot return the expected length.
                if (m <= 0) ok = false;
                out.resize(std::max(m, 0));
                total += out.size();
                restarts += stats.Restarts;
                packed.push_back(std::move(out));
                plain.push_back(len);
            }
            auto t1 = TCpuClock::now();
            // t1 is taken before this allocation, so decode time includes allocating and zeroing
            // the n-byte output.
            std::vector<uint8_t> back(n);
            int32_t pos = 0;
            for (size_t i = 0; i < packed.size(); ++i) {
                // Blocks are decoded in order, each into its own offset, with plain[i] giving the
                // length the decoder must produce.
                const int32_t m = kvd::PpmDecodeBlock(
                    packed[i].data(), static_cast<int32_t>(packed[i].size()), back.data() + pos, plain[i]);
                if (m != plain[i]) ok = false;
                pos += plain[i];
            }
            auto t2 = TCpuClock::now();
            // ok is never set back to true, so one failing rep fails the whole result.
            ok = ok && back == in;
            // Each direction keeps its own minimum, so the best compress time and the best
            // decompress time may come from different reps.
            cs = std::min(cs, Seconds(t0, t1));
            ds = std::min(ds, Seconds(t1, t2));
        }
        // With manual time, the reported time is the best compress plus the best decompress, not
        // wall time.
        state.SetIterationTime(cs + ds);
    }
    // restarts and total are those of the last rep.
    state.counters["restarts"] = restarts;
    Report(state, name, total, cs, ds, ok, "restarts " + std::to_string(restarts));
}

void BM_Zlib5(benchmark::State& state) {
    const std::vector<uint8_t>& in = Corpus();
    double cs = 0, ds = 0;
    uLongf size = 0;
    bool ok = true;
    for (auto _ : state) {
        // compressBound is zlib's worst case, so compress2 cannot run out of room. size is the
        // capacity going in and the number of bytes written coming out.
        std::vector<uint8_t> out(compressBound(in.size()));
        size = out.size();
        auto t0 = TCpuClock::now();
        ok = compress2(out.data(), &size, in.data(), in.size(), 5) == Z_OK;
        auto t1 = TCpuClock::now();
        std::vector<uint8_t> back(in.size());
        uLongf backSize = back.size();
        ok = ok && uncompress(back.data(), &backSize, out.data(), size) == Z_OK && back == in;
        auto t2 = TCpuClock::now();
        cs = Seconds(t0, t1);
        ds = Seconds(t1, t2);
        state.SetIterationTime(cs + ds);
    }
    Report(state, "zlib level 5", size, cs, ds, ok);
}

void BM_Bzip2_6(benchmark::State& state) {
    const std::vector<uint8_t>& in = Corpus();
    double cs = 0, ds = 0;
    unsigned size = 0;
    bool ok = true;
    for (auto _ : state) {
        // Capacity is the plain size plus 1% plus 600 bytes, the bound bzip2 gives for
        // buffer-to-buffer compression.
        std::vector<char> out(in.size() + in.size() / 100 + 600);
        size = static_cast<unsigned>(out.size());
        // The bzip2 calls take non-const char pointers, so the corpus is copied here, outside the
        // timed region.
        std::vector<char> src(in.begin(), in.end());
        auto t0 = TCpuClock::now();
        // Block size 6 (hundreds of kB), verbosity 0, and work factor 0 for the library default.
        ok = BZ2_bzBuffToBuffCompress(out.data(), &size, src.data(), static_cast<unsigned>(src.size()), 6, 0,
                                      0) == BZ_OK;
        auto t1 = TCpuClock::now();
        std::vector<char> back(in.size());
        unsigned backSize = static_cast<unsigned>(back.size());
        ok = ok && BZ2_bzBuffToBuffDecompress(back.data(), &backSize, out.data(), size, 0, 0) == BZ_OK &&
             std::equal(back.begin(), back.end(), src.begin());
        auto t2 = TCpuClock::now();
        cs = Seconds(t0, t1);
        ds = Seconds(t1, t2);
        state.SetIterationTime(cs + ds);
    }
    Report(state, "bzip2 -6", size, cs, ds, ok);
}

// Runs a command without a shell; true when it exits with 0. CpuSeconds receives the child's CPU time.
bool Run(const std::vector<std::string>& args, double& CpuSeconds) {
    // A failed fork returns false and leaves CpuSeconds unchanged. In the child, argv points into
    // args, which the child holds its own copy of.
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // If /dev/null cannot be opened, the child's output goes to this process's streams.
        if (FILE* devnull = std::fopen("/dev/null", "w")) {
            dup2(fileno(devnull), 1);
            dup2(fileno(devnull), 2);
        }
        execvp(argv[0], argv.data());
        // _exit runs no atexit handlers and does not flush the stdio buffers copied from the
        // parent; 127 marks a failed exec.
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    // User plus system CPU time of the child alone, as reported by wait4.
    CpuSeconds =
        ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
    // A non-zero exit or death by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The external archiver (7zz) with its PPM codec at the same order and memory, single-threaded, on the same
// bytes.
void BM_External(benchmark::State& state, int reps) {
    const std::vector<uint8_t>& in = Corpus();
    // The process id in the name keeps simultaneous runs from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("kvd_bench_ppm_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path src = dir / "corpus.txt", arc = dir / "corpus.7z", outDir = dir / "out";
    {
        // Written once and outside timing; every rep archives this file.
        std::ofstream f(src, std::ios::binary);
        f.write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
    }
    double cs = 1e30, ds = 1e30;
    size_t size = 0;
    bool ok = true;
    for (auto _ : state) {
        // Stops at the first failed rep.
        for (int rep = 0; rep < reps && ok; ++rep) {
            // Each rep starts with no archive and an empty extraction directory, so its run does
            // not work on the files of the one before.
            fs::remove(arc);
            fs::remove_all(outDir);
            double c = 0, d = 0;
            ok = Run({"7zz", "a", "-bd", "-mmt=1", "-m0=PPMd:o=5:mem=25m", arc.string(), src.string()}, c);
            ok = ok && Run({"7zz", "x", "-bd", "-mmt=1", "-o" + outDir.string(), arc.string()}, d);
            cs = std::min(cs, c);
            ds = std::min(ds, d);
            std::error_code ec;
            // The whole archive file, headers included, so its size is not directly comparable to
            // bare PPM blocks.
            size = ok ? static_cast<size_t>(fs::file_size(arc, ec)) : 0;
            // The round trip is checked only by the extracted file's size, not its bytes.
            ok = ok && fs::file_size(outDir / "corpus.txt", ec) == in.size();
        }
        state.SetIterationTime(cs + ds);
    }
    // The temporary directory is removed on both success and failure.
    fs::remove_all(dir);
    // A failed run adds no Results entry, so main skips the side-by-side table.
    if (!ok) {
        state.SkipWithError("7zz not available or failed");
        return;
    }
    Report(state, kExternalName, size, cs, ds, ok, "archive size incl. headers");
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("corpus: %zu bytes\n", Corpus().size());
    // name is captured as a pointer, so it must outlive the benchmark; every caller passes a
    // string literal or constant.
    auto ppm = [](const char* name, int order, int mib, int32_t block, int reps) {
        benchmark::RegisterBenchmark(name,
                                     [=](benchmark::State& s) { BM_Ppm(s, order, mib, block, reps, name); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    // One block over the whole corpus: the same model size and order as the external archiver.
    ppm(kOursName, 5, 25, 0, 5);
    // Same order and model size with 1 MiB blocks, then two other order and size pairs; fewer reps
    // for the slower settings.
    ppm("mode 3 (o5 25MiB) 1 MiB blocks", 5, 25, 1048576, 3);
    ppm("mode 4 (o13 100MiB) 1.5 MiB blocks", 13, 100, 1572864, 1);
    ppm("mode 6 (o2 10MiB) 512 KiB blocks", 2, 10, 524288, 1);
    benchmark::RegisterBenchmark(kExternalName, [](benchmark::State& s) { BM_External(s, 5); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bzip2 -6", BM_Bzip2_6)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("zlib level 5", BM_Zlib5)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Registration comes before Initialize, so a command-line filter can still drop runs; Results
    // then holds only the ones that ran.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Printed after every benchmark, from Results, in name order.
    std::printf("\n%-38s %12s %8s %12s %12s\n", "coder", "size", "ratio%", "comp MB/s", "decomp MB/s");
    for (const auto& [name, r] : Results())
        std::printf("%-38s %12zu %8.2f %12.2f %12.2f  %s\n", name.c_str(), r.Size,
                    100.0 * r.Size / Corpus().size(), r.CompressMBs, r.DecompressMBs, r.Note.c_str());

    // Side by side on the same bytes: our mode 3 as one stream against the external archiver (7zz) at order 5
    // and 25 MiB, both ways (compressing and decompressing). Above 1.0: ours is faster. The archiver's times
    // are whole processes (start, file reading and writing), ours the coder alone.
    const auto ours = Results().find(kOursName);
    const auto theirs = Results().find(kExternalName);
    // Needs both rows and external speeds above zero, so the ratios below never divide by zero.
    if (ours != Results().end() && theirs != Results().end() && theirs->second.CompressMBs > 0 &&
        theirs->second.DecompressMBs > 0) {
        const TResult& a = ours->second;
        const TResult& b = theirs->second;
        std::printf("\nside by side on the same %zu bytes, one thread, CPU time:\n", Corpus().size());
        std::printf("%-12s %14s %26s %14s\n", "", "mode 3", "external archiver (7zz)", "ours / theirs");
        std::printf("%-12s %9.2f MB/s %21.2f MB/s %13.2fx\n", "compress", a.CompressMBs, b.CompressMBs,
                    a.CompressMBs / b.CompressMBs);
        std::printf("%-12s %9.2f MB/s %21.2f MB/s %13.2fx\n", "decompress", a.DecompressMBs, b.DecompressMBs,
                    a.DecompressMBs / b.DecompressMBs);
        // Above 1 here means the PPM blocks are larger. Example: 5,200,000 against 5,000,000 bytes
        // prints 1.040x.
        std::printf("%-12s %14zu %26zu %13.3fx\n", "size", a.Size, b.Size,
                    static_cast<double>(a.Size) / static_cast<double>(b.Size));
        std::printf("mode 3 speed / 7zz PPMd o=5 speed: compress %.2fx, decompress %.2fx\n",
                    a.CompressMBs / b.CompressMBs, a.DecompressMBs / b.DecompressMBs);
    }
    return 0;
}
