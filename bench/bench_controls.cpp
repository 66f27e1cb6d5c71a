// Embedded controls cost about what pictures of the same size cost: a document of 20,000 paragraphs with
// 1,000 edit boxes, and the same document with 121 x 21 pictures in their places, each opened in a real
// view window (read, formatted, controls placed, first paint) and scrolled by one wheel notch at the end
// (controls moved, uncovered band painted). The control document should stay within 3x the picture one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "platform/Graphics.h"
#include "platform/Raster.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtScrollerWidget.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFWriter.h"

namespace {

using namespace kvd;

constexpr int kParagraphs = 20000;
constexpr int kEmbedded = 1000;

QApplication& App() {
    static int argc = 1;
    static char arg0[] = "bench_controls";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static bool installed = [] {
        qt::InstallQtCanvasSupport();
        qt::InstallQtControlPeers();
        RegisterDocumentClasses();
        RegisterRVFWriter();
        return true;
    }();
    (void)installed;
    return app;
}

// The document as RVF: every 20th paragraph ends with an edit box (or a picture of its size).
std::string MakeDocument(bool Controls) {
    App();  // the writer and the control classes are registered there
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    host.SetRVFOptions(MainWindowRVFOptions);
    TCustomRVData data;
    data.SetHost(&host);
    const int every = kParagraphs / kEmbedded;
    for (int i = 0; i < kParagraphs; ++i) {
        data.AppendText("Paragraph " + std::to_string(i) + " of the form, with a field at the end of some: ",
                        0, 0, TRVTag());
        if (i % every != every - 1) continue;
        std::unique_ptr<TRVRectItemInfo> item;
        if (Controls) {
            auto edit = std::make_unique<TEdit>();
            edit->SetName("Edit" + std::to_string(i));
            edit->Text = u"value";
            item = std::make_unique<TRVControlItemInfo>(nullptr, std::move(edit), 1);
        } else {
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->SetRaster(TRasterImage(121, 21, 0xFFFFFFFF));
            item = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(bitmap), 1);
        }
        item->ParaNo = -1;
        data.AppendItem("field", std::move(item));
    }
    TMemoryStream out;
    if (!data.SaveRVFToStream(out, false, nullptr, nullptr, clNone)) return {};
    return out.ToString();
}

struct TWindowFixture {
    TWindowFixture() {
        App();
        ApplyMainWindowStyleSheet(Style);
        View.SetOptions(MainWindowViewOptions);
        View.SetRVFOptions(MainWindowRVFOptions);
        View.SetStyle(&Style);
        Window = std::make_unique<qt::TQtScrollerWidget>(&View);
        Window->resize(800, 600);
        Window->show();
    }
    ~TWindowFixture() {
        View.Clear();
        Window.reset();
    }
    // False when the document did not read completely (a figure of a half-read document means nothing).
    bool Open(const std::string& Document) {
        View.Clear();
        TReadOnlyMemoryStream in(Document.data(), Document.size());
        const bool loaded = View.LoadDocumentStream(in);
        const bool read = loaded && View.ItemCount() == kParagraphs + kEmbedded;
        View.Format();
        Window->viewport()->repaint();
        return read;
    }
    TRVStyle Style;
    VAdudUrev View;
    std::unique_ptr<qt::TQtScrollerWidget> Window;
};

void BM_OpenToFirstPaint(benchmark::State& state) {
    const std::string doc = MakeDocument(state.range(0) != 0);
    TWindowFixture f;
    for (auto _ : state)
        if (!f.Open(doc)) {
            state.SkipWithError("the document did not read completely");
            break;
        }
    state.SetLabel(state.range(0) ? "1,000 edit boxes" : "1,000 pictures");
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WheelNotchAtEnd(benchmark::State& state) {
    const std::string doc = MakeDocument(state.range(0) != 0);
    TWindowFixture f;
    if (!f.Open(doc)) {
        state.SkipWithError("the document did not read completely");
        return;
    }
    f.View.SetVPos(f.View.AreaHeight(), false);
    f.Window->viewport()->repaint();
    int delta = 120;  // up from the end, then back down: every notch really scrolls
    for (auto _ : state) {
        f.View.MouseWheel(0, delta, {});
        f.Window->viewport()->repaint();
        delta = -delta;
    }
    state.SetLabel(state.range(0) ? "1,000 edit boxes" : "1,000 pictures");
}
BENCHMARK(BM_WheelNotchAtEnd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
