// Writing a 20 MB text-heavy document in text form (ANSI lines, Unicode in hexadecimal) and binary form
// (raw UTF-16 lines) through the RVF writer. Reports MB/s of output.
#include <benchmark/benchmark.h>

#include <string>

#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"
#include "rvf/RVFWriter.h"

namespace {

using namespace kvd;

constexpr size_t kTargetSize = 20u << 20;

// A stream that only counts: the benchmark measures the writer, not memory growth of an output buffer.
class TCountingStream : public TStream {
public:
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void*, int32_t Count) override {
        FPosition += Count;
        if (FPosition > FSize) FSize = FPosition;
        return Count;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        FPosition = Origin == TSeekOrigin::soBeginning ? Offset
                    : Origin == TSeekOrigin::soCurrent ? FPosition + Offset
                                                       : FSize + Offset;
        return FPosition;
    }
    int64_t GetSize() override { return FSize; }
    void SetSize(int64_t NewSize) override { FSize = NewSize; }

private:
    int64_t FPosition = 0, FSize = 0;
};

// Paragraphs of ANSI text (style 0) and of Unicode text (style 1), with a checkpoint now and then.
void Build(TCustomRVData& Data) {
    const std::string line =
        "The quick brown fox jumps over the lazy dog, while the document keeps on writing";
    const std::string unicodeLine = Utf16ToBytes(Utf8ToUtf16(line));
    size_t bytes = 0;
    for (int n = 0; bytes < kTargetSize / 2; ++n) {
        if (n % 50 == 0) Data.SetPendingCheckpoint("cp" + std::to_string(n), false, TRVTag());
        Data.AppendText(line, 0, n % 3, TRVTag());
        Data.AppendText(unicodeLine, 1, -1, TRVTag());
        bytes += line.size() + unicodeLine.size();
    }
}

void WriteDocument(benchmark::State& State, bool Binary) {
    TRVStyle style;
    style.TextStyles().Clear();
    style.TextStyles().Add();
    style.TextStyles().Add().Unicode = true;
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    host.SetRVFOptions(Binary ? RVSet(rvfoSaveBinary) : 0u);
    RegisterRVFWriter();
    TCustomRVData data;
    data.SetHost(&host);
    Build(data);
    int64_t written = 0;
    for (auto _ : State) {
        TCountingStream out;
        if (!data.SaveRVFToStream(out, false, nullptr, nullptr, clNone)) State.SkipWithError("write failed");
        written = out.Size();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * written);
    State.counters["file_MB"] = double(written) / (1 << 20);
}

void BM_WriteTextForm(benchmark::State& State) { WriteDocument(State, false); }
void BM_WriteBinaryForm(benchmark::State& State) { WriteDocument(State, true); }

BENCHMARK(BM_WriteTextForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinaryForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
