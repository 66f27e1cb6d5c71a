// Reading a generated 20 MB text-heavy document, in text form (ANSI lines) and binary form (raw UTF-16
// lines), through the RVF reader. Reports MB/s and the memory the read took relative to the file size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <string>

#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"
#include "rvf/RVFReader.h"

namespace {

using namespace kvd;

constexpr size_t kTargetSize = 20u << 20;

std::string MakeDocument(bool Binary) {
    std::string doc = "-8 1 3\r\n";
    const std::string line = "The quick brown fox jumps over the lazy dog, while the document keeps on reading";
    const std::string unicodeLine = Utf16ToBytes(Utf8ToUtf16(line));
    int n = 0;
    while (doc.size() < kTargetSize) {
        if (Binary) {
            doc += "1 4 " + std::string(n % 3 == 0 ? "-1" : "0") + " 8 0 0\r\n";
            for (int i = 0; i < 4; ++i) doc += unicodeLine + "\x29\x20";
        } else {
            doc += "0 4 " + std::string(n % 3 == 0 ? "-1" : "0") + " 0 0 0\r\n";
            for (int i = 0; i < 4; ++i) doc += line + "\r\n";
        }
        if (n % 50 == 0) doc += "-1 0 0 0 0 0\r\n-2 1 0 0 0 0\r\ncp\r\n";
        ++n;
    }
    return doc;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void ReadDocument(benchmark::State& State, bool Binary) {
    const std::string doc = MakeDocument(Binary);
    TRVStyle style;
    style.TextStyles().Clear();
    style.TextStyles().Add();
    style.TextStyles().Add().Unicode = true;
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    RegisterRVFReader();
    double heapRatio = 0;
    for (auto _ : State) {
        TCustomRVData data;
        data.SetHost(&host);
        const size_t before = HeapInUse();
        TReadOnlyMemoryStream in(doc.data(), doc.size());
        TRVFReadParams params;
        if (!RVFReadDocument(data, in, params)) State.SkipWithError("read failed");
        heapRatio = double(HeapInUse() - before) / double(doc.size());
        benchmark::DoNotOptimize(data.ItemCount());
        State.PauseTiming();
        data.Clear();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(doc.size()));
    // The read holds a copy of the stream while it runs, so the peak is about this plus 1.
    State.counters["doc_heap_per_file_byte"] = heapRatio;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    State.counters["process_peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_ReadTextForm(benchmark::State& State) { ReadDocument(State, false); }
void BM_ReadBinaryForm(benchmark::State& State) { ReadDocument(State, true); }

BENCHMARK(BM_ReadTextForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
