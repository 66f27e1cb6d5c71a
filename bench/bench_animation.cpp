// Animated pictures in a table of 500 and 5,000 rows x 5 columns (four animated GIFs, one of them in a
// nested table): a tick of the animation timer should cost the same for both sizes, because it visits
// only the animated pictures listed when animation started, not the cells. For comparison, what a tick
// would cost that looked through every cell for pictures; and the start, which does look through them once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <map>

#include "bench/BenchQtApp.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "model/RVTable.h"
#include "platform/GifImage.h"
#include "platform/qt/QtCanvas.h"
#include "tests/platform/GraphicsTestImages.h"

namespace {

using namespace kvd;

using kvd::bench::App;

std::unique_ptr<TRVGraphicItemInfo> Gif() {
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(test::MakeGif(16, 16, 4, false));
    auto item = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(gif), 0);
    item->ParaNo = 0;
    return item;
}

struct TDoc {
    explicit TDoc(int Rows) : image(10, 10, QImage::Format_ARGB32_Premultiplied) {
        App();
        qt::InstallQtCanvasSupport();
        canvas = std::make_unique<qt::TQtCanvas>(&image);
        style.TextStyles().Clear();
        TFontInfo& f = style.TextStyles().Add();
        f.FontName = "Arial";
        f.Size = 10;
        view.SetStyle(&style);
        view.SetFormatCanvas(canvas.get());
        view.SetBounds(0, 0, 700, 600);
        RegisterTableItemClass();
        auto t = std::make_unique<TRVTableItemInfo>(Rows, 5, &view.RVData());
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 5; ++c) {
                t->Cells(r, c)->Clear();
                t->Cells(r, c)->AppendText("cell " + std::to_string(r * 5 + c), 0, 0, TRVTag(), true);
            }
        for (int r : {0, Rows / 3, 2 * Rows / 3}) t->Cells(r, 4)->AppendItem("gif", Gif());
        auto inner = std::make_unique<TRVTableItemInfo>(1, 1, t->Cells(1, 3));
        inner->Cells(0, 0)->Clear();
        inner->Cells(0, 0)->AppendItem("gif", Gif());
        t->Cells(1, 3)->AppendItem("", std::move(inner));
        view.RVData().AppendItem("", std::move(t));
        view.Format();
    }
    QImage image;
    std::unique_ptr<qt::TQtCanvas> canvas;
    TRVStyle style;
    VAdudUrev view;
};

TDoc& Doc(int Rows) {
    static std::map<int, std::unique_ptr<TDoc>> docs;
    auto& d = docs[Rows];
    if (!d) d = std::make_unique<TDoc>(Rows);
    return *d;
}

void BM_AnimationTick(benchmark::State& state) {
    TDoc& d = Doc(static_cast<int>(state.range(0)));
    d.view.StartAnimation();
    if (!d.view.Animating()) state.SkipWithError("no animation started");
    for (auto _ : state) d.view.AdvanceAnimations(rvAnimationTimerInterval);
    d.view.StopAnimation();
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimationTick)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every item of every cell, at any depth, asked whether it is a picture.
int CountPictures(const TCustomRVData& Data) {
    int n = 0;
    std::vector<TCustomRVData*> cells;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        const TCustomRVItemInfo* item = Data.GetItem(i);
        if (dynamic_cast<const TRVGraphicItemInfo*>(item)) ++n;
        cells.clear();
        item->GetSubDocuments(cells);
        for (const TCustomRVData* cell : cells) n += CountPictures(*cell);
    }
    return n;
}

void BM_WalkEveryCell(benchmark::State& state) {
    TDoc& d = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CountPictures(d.view.RVData()));
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WalkEveryCell)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_AnimationStartStop(benchmark::State& state) {
    TDoc& d = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        d.view.StartAnimation();
        d.view.StopAnimation();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimationStartStop)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
