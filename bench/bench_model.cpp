// Appending and deleting many short text items: time, and heap bytes per item (the item record, its list
// entry and the list's spare capacity; the texts here are short enough to live inside their entries).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "model/CRVData.h"

using namespace kvd;

namespace {

// Large blocks (the item list's array) come from mmap and are counted apart.
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_AppendAndDeleteTextItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TRVStyle style;
    style.TextStyles().Add();
    style.ParaStyles().Add();
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    double bytesPerItem = 0;
    for (auto _ : state) {
        TCustomRVData data;
        data.SetHost(&host);
        size_t before = HeapInUse();
        for (int i = 0; i < count; ++i)
            data.AppendText("word " + std::to_string(i % 1000), 0, i % 7 == 0 ? 0 : -1, TRVTag());
        size_t after = HeapInUse();
        bytesPerItem = static_cast<double>(after - before) / count;
        benchmark::DoNotOptimize(data.ItemCount());
        data.DeleteItems(0, data.ItemCount());
    }
    state.counters["bytes_per_item"] = bytesPerItem;
    state.counters["item_object_bytes"] = sizeof(TRVTextItemInfo);
    state.counters["list_entry_bytes"] = sizeof(TRVItemEntry);
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_AppendAndDeleteTextItems)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
