// The view's painting costs what is visible: one 800 x 600 viewport at the end of a 100-paragraph and of a
// 100,000-paragraph document (the ratio of the two should stay under 2), and one wheel notch in the big
// document (scroll plus repaint of the uncovered band).
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "bench/BenchQtApp.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/qt/QtCanvas.h"
#include "tests/layout/ViewTestPeer.h"

namespace {

using namespace kvd;

QGuiApplication& App() {
    QGuiApplication& app = kvd::bench::App();
    static bool installed = [] {
        qt::InstallQtCanvasSupport();
        return true;
    }();
    (void)installed;
    return app;
}

struct TViewFixture {
    explicit TViewFixture(int Paragraphs)
        : Peer({800, 600}), Image(800, 600, QImage::Format_ARGB32_Premultiplied) {
        App();
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        View.WindowCreated(&Peer);
        for (int i = 0; i < Paragraphs; ++i)
            View.RVData().AppendText("Paragraph " + std::to_string(i) +
                                         " of the benchmark document, long enough to fill most of a line.",
                                     0, 0, TRVTag());
        View.Format();
        View.SetVPos(View.AreaHeight(), false);
    }
    ~TViewFixture() { View.WindowDestroying(); }
    void Paint(const TRect& R) {
        qt::TQtCanvas canvas(&Image);
        View.PaintTo(canvas, R);
    }
    test::TTestWindowPeer Peer;
    QImage Image;
    TRVStyle Style;
    VAdudUrev View;
};

void BM_PaintViewportAtEnd(benchmark::State& state) {
    static std::unique_ptr<TViewFixture> f;
    static int made = -1;
    if (made != state.range(0)) {
        f.reset();
        f = std::make_unique<TViewFixture>(static_cast<int>(state.range(0)));
        made = static_cast<int>(state.range(0));
    }
    for (auto _ : state) f->Paint(Rect(0, 0, 800, 600));
}
BENCHMARK(BM_PaintViewportAtEnd)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

// One notch up from the end: the scroll moves pixels, and the band it uncovers (2 steps) is painted.
void BM_WheelNotchInBigDocument(benchmark::State& state) {
    static TViewFixture f(100000);
    for (auto _ : state) {
        f.View.SetVPos(f.View.AreaHeight(), false);
        f.View.MouseWheel(0, 120, {});
        const int band = 2 * f.View.ScrollStep();
        f.Paint(Rect(0, 0, 800, band));
    }
}
BENCHMARK(BM_WheelNotchInBigDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
