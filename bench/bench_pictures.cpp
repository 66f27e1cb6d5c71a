// Documents with many pictures: opening one with 500 pictures of mixed formats (BMP, PNG, JPEG, GIF, each
// 160 x 120, all different), and scrolling it from top to bottom one wheel notch at a time (scroll plus the
// paint of the uncovered band), against a text-only document of about the same height. The decoded
// pictures stay in the bounded cache (platform/ImageCache.h): counters report what it holds after the
// scroll, with the default budget and with a budget of 8 MiB.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "bench/BenchQtApp.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/GifImage.h"
#include "platform/ImageCache.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "platform/qt/QtCanvas.h"
#include "rvf/MainWindowSettings.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/platform/GraphicsTestImages.h"

namespace {

using namespace kvd;

constexpr int kPictures = 500;
constexpr int kW = 160, kH = 120;

QGuiApplication& App() {
    QGuiApplication& app = kvd::bench::App();
    static bool installed = [] {
        qt::InstallQtCanvasSupport();
        RegisterDocumentClasses();
        return true;
    }();
    (void)installed;
    return app;
}

// A picture of its own for number I (a gradient with I in it), in format I % 4.
std::unique_ptr<TGraphic> Picture(int I) {
    TRasterImage img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.SetPixel(x, y,
                         0xFF000000u | uint32_t((x + I) & 0xFF) << 16 | uint32_t((y * 2 + I) & 0xFF) << 8 |
                             uint32_t((x ^ y ^ I) & 0xFF));
    std::unique_ptr<TStoredGraphic> g;
    switch (I % 4) {
        case 0:
            g = std::make_unique<TBitmap>();
            g->LoadFromBytes(test::MakeBmp(img));
            break;
        case 1:
            g = std::make_unique<TPNGObject>();
            g->LoadFromBytes(test::MakePng(img));
            break;
        case 2:
            g = std::make_unique<TJPEGImage>();
            g->LoadFromBytes(test::MakeJpeg(kW, kH, uint8_t(I), uint8_t(255 - I), 128));
            break;
        default:
            g = std::make_unique<TGIFImage>();
            g->LoadFromBytes(test::MakeGif(kW, kH, 1, false));
            break;
    }
    return g;
}

// The document saved as the window saves it: pictures with a caption line each, or the same number of
// text lines making about the same height.
std::string MakeDocument(bool Pictures) {
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    VAdudUrev view;
    view.SetStyle(&style);
    view.SetRVFOptions(MainWindowRVFOptions);
    for (int i = 0; i < kPictures; ++i) {
        if (Pictures) {
            auto item = std::make_unique<TRVGraphicItemInfo>(nullptr, Picture(i), 0);
            item->ParaNo = 0;
            view.RVData().AppendItem("picture", std::move(item));
            view.RVData().AppendText("Caption of picture " + std::to_string(i), 0, 0, TRVTag());
        } else {
            for (int k = 0; k < 9; ++k)
                view.RVData().AppendText("Line " + std::to_string(k) + " of block " + std::to_string(i) +
                                             ", about as long as a caption.",
                                         0, 0, TRVTag());
        }
    }
    TMemoryStream out;
    view.SaveDocumentStream(out, false);
    return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
}

const std::string& Document(bool Pictures) {
    static const std::string pictures = MakeDocument(true), text = MakeDocument(false);
    return Pictures ? pictures : text;
}

struct TOpened {
    explicit TOpened(bool Pictures) : Peer({800, 600}), Image(800, 600, QImage::Format_ARGB32_Premultiplied) {
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        View.SetOptions(MainWindowViewOptions);
        View.SetRVFOptions(MainWindowRVFOptions);
        View.WindowCreated(&Peer);
        const std::string& doc = Document(Pictures);
        TMemoryStream s;
        s.WriteBuffer(doc.data(), int32_t(doc.size()));
        s.SetPosition(0);
        View.LoadDocumentStream(s);
        View.Format();
    }
    ~TOpened() { View.WindowDestroying(); }
    // One notch down: the scroll, then the band it uncovers at the bottom; back to the top at the end.
    void Notch() {
        if (View.VPos() >= View.AreaHeight() - View.VPage()) View.SetVPos(0, false);
        const int before = View.VPos();
        View.MouseWheel(0, -120, {});
        const int band = std::min(600, (View.VPos() - before) * View.ScrollStep());
        qt::TQtCanvas canvas(&Image);
        View.PaintTo(canvas, Rect(0, 600 - std::max(band, 1), 800, 600));
    }
    test::TTestWindowPeer Peer;
    QImage Image;
    TRVStyle Style;
    VAdudUrev View;
};

void BM_OpenDocument(benchmark::State& state) {
    App();
    const bool pictures = state.range(0) != 0;
    Document(pictures);
    for (auto _ : state) {
        TOpened opened(pictures);
        benchmark::DoNotOptimize(opened.View.AreaHeight());
    }
    state.SetLabel(pictures ? "500 pictures" : "text only");
}
BENCHMARK(BM_OpenDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: text only; 1: pictures with the default budget; 2: pictures with an 8 MiB budget, so the cache
// evicts as the scroll goes (a picture seen again is decoded again).
void BM_WheelNotchTopToBottom(benchmark::State& state) {
    App();
    const bool pictures = state.range(0) != 0;
    const size_t oldBudget =
        SetDecodedImageBudget(state.range(0) == 2 ? size_t(8) << 20 : kDefaultDecodedImageBudget);
    TOpened opened(pictures);
    // One pass first: every picture decoded once (what a reader scrolling through pays).
    opened.View.SetVPos(0, false);
    do opened.Notch();
    while (opened.View.VPos() != 0 && opened.View.VPos() < opened.View.AreaHeight() - opened.View.VPage());
    for (auto _ : state) opened.Notch();
    state.counters["cacheMiB"] = double(DecodedImageBytes()) / (1 << 20);
    state.counters["cachedImages"] = double(DecodedImageCount());
    state.SetLabel(state.range(0) == 0 ? "text only" : state.range(0) == 1 ? "pictures" : "pictures, 8 MiB");
    SetDecodedImageBudget(oldBudget);
}
BENCHMARK(BM_WheelNotchTopToBottom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
