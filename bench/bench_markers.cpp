// Renumbering a numbered list when a marker is added at its start and removed again: both changes are
// followed by the counting of the whole list, which is linear in the document's size.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"

using namespace kvd;

namespace {

struct TNumberedList {
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    explicit TNumberedList(int Count) {
        Style.TextStyles().Add();
        Style.ParaStyles().Add();
        TRVListInfo& list = Style.ListStyles().Add();
        for (int i = 0; i < 3; ++i) {
            TRVListLevel& lv = list.Levels.Add();
            lv.ListType = i == 1 ? rvlstLowerAlpha : rvlstDecimal;
            lv.FormatString = "%0:s.%1:s.%2:s";
        }
        Host.StyleSheet = &Style;
        Data.SetHost(&Host);
        for (int i = 0; i < Count; ++i) {
            // Mostly level 0, with runs of deeper levels.
            const int level = i % 10 < 7 ? 0 : (i % 10 < 9 ? 1 : 2);
            Data.AppendItem("", std::make_unique<TRVMarkerItemInfo>(&Data, 0, level, 1, false));
            Data.AppendText("list item", 0, -1, TRVTag());
        }
        Data.MarkerList();
    }
};

void BM_AddAndRemoveMarkerAtTheStart(benchmark::State& state) {
    TNumberedList doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto* marker = new TRVMarkerItemInfo(&doc.Data, 0, 0, 1, false);
        doc.Data.Items().Insert(0, "", marker);
        marker->Inserted(&doc.Data, 0);
        benchmark::DoNotOptimize(doc.Data.MarkerList()->Count());
        doc.Data.DeleteItems(0, 1);
        benchmark::DoNotOptimize(doc.Data.MarkerList()->Count());
    }
    const TRVMarkerList& list = *doc.Data.MarkerList();
    state.counters["last_counter"] = list[list.Count() - 1]->Counter;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddAndRemoveMarkerAtTheStart)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
