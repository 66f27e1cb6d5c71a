// Text measurement on the Qt canvas: the costs formatting pays per line (whole-text extent, cumulative
// extents, a fit) and the cost of switching fonts between styles.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/BenchQtApp.h"
#include "platform/qt/QtCanvas.h"

namespace {

using kvd::bench::App;

// The single line that every measurement uses; items processed count its UTF-16 code units.
const std::u16string kLine = u"The quick brown fox jumps over the lazy dog, then naps in the sun.";

struct Fixture {
    Fixture() : image(10, 10, QImage::Format_ARGB32_Premultiplied) {
        App();
        // 3780 dots per metre is about 96 dots per inch (3780 × 0.0254 ≈ 96), so the canvas
        // measures at a fixed resolution.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        canvas = std::make_unique<kvd::qt::TQtCanvas>(&image);
    }
    QImage image;
    std::unique_ptr<kvd::qt::TQtCanvas> canvas;
};

void BM_TextExtent(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.canvas->TextExtent(kLine));
    // Items are characters, which makes this figure comparable per character with BM_CharExtents.
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(BM_TextExtent);

void BM_CharExtents(benchmark::State& state) {
    Fixture f;
    std::vector<int> ext;
    for (auto _ : state) {
        f.canvas->CharExtents(kLine, ext);
        benchmark::DoNotOptimize(ext.data());
    }
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(BM_CharExtents);

void BM_TextFit(benchmark::State& state) {
    Fixture f;
    // Measures how much of the line fits within a width of 200.
    for (auto _ : state) benchmark::DoNotOptimize(f.canvas->TextFit(kLine, 200));
}
BENCHMARK(BM_TextFit);

void BM_FontSwitchAndMeasure(benchmark::State& state) {
    Fixture f;
    bool bold = false;
    for (auto _ : state) {
        // Alternating bold 12 and plain 10 on each iteration forces a font change before every
        // measurement.
        f.canvas->Font().Style = bold ? kvd::cfsBold : 0;
        f.canvas->Font().SetSize(bold ? 12 : 10);
        bold = !bold;
        benchmark::DoNotOptimize(f.canvas->TextExtent(u"word"));
    }
}
BENCHMARK(BM_FontSwitchAndMeasure);

}  // namespace

BENCHMARK_MAIN();
