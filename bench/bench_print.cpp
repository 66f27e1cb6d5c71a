// Pagination of a document of about 1,000 printed pages (layout at the printer's resolution plus page
// cutting) against a screen formatting of the same document, and drawing one page for the preview near
// the start and near the end of the document.
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>

#include "bench/BenchQtApp.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "platform/Printer.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "print/PtblRV.h"

namespace {

using namespace kvd;

using kvd::bench::App;

constexpr int kParagraphs = 12000;
constexpr int kTextWidth = 652;  // A4 less 20 mm on each side at 96 dpi, as the main window sets it

// Paragraphs of 2 to 4 runs in three styles, about 400 characters each, on the PDF printer (A4, 600 dpi).
struct TDoc {
    TDoc() : image(10, 10, QImage::Format_ARGB32_Premultiplied) {
        App();
        qt::InstallQtCanvasSupport();
        SetPrinter(std::make_unique<qt::TQtPdfPrinter>());
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        canvas = std::make_unique<qt::TQtCanvas>(&image);
        style.TextStyles().Clear();
        const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
        int sizes[] = {10, 12, 10};
        for (int i = 0; i < 3; ++i) {
            TFontInfo& f = style.TextStyles().Add();
            f.FontName = faces[i];
            f.Size = sizes[i];
            f.Style = i == 1 ? fsBold : 0;
        }
        view.SetStyle(&style);
        view.SetFormatCanvas(canvas.get());
        view.MinTextWidth = view.MaxTextWidth = kTextWidth;
        view.SetBounds(0, 0, kTextWidth + 10, 600);
        static const char* words[] = {"layout",  "of",     "the",      "document", "paragraph", "with",
                                      "several", "words",  "in",       "mixed",    "styles",    "measured",
                                      "by",      "canvas", "fonts",    "a",        "line",      "breaks",
                                      "at",      "spaces", "printing", "preview",  "page"};
        std::mt19937 rng(7);
        for (int p = 0; p < kParagraphs; ++p) {
            const int runs = 2 + static_cast<int>(rng() % 3);
            const int target = 380 + static_cast<int>(rng() % 41);
            for (int r = 0; r < runs; ++r) {
                std::string s;
                while (static_cast<int>(s.size()) < target / runs) {
                    s += words[rng() % std::size(words)];
                    s += ' ';
                }
                view.RVData().AppendText(s, static_cast<int>(rng() % 3), r == 0 ? 0 : -1, TRVTag(), true);
            }
        }
        print.AssignSource(view);
    }
    QImage image;
    std::unique_ptr<qt::TQtCanvas> canvas;
    TRVStyle style;
    VAdudUrev view;
    TRVPrint print;
};

TDoc& Doc() {
    static TDoc doc;
    return doc;
}

void BM_ScreenFormat(benchmark::State& state) {
    TDoc& d = Doc();
    for (auto _ : state) {
        d.view.Format();
        benchmark::DoNotOptimize(d.view.RVData().DocumentHeight);
    }
    state.counters["draw_items"] = d.view.RVData().DrawItems().Count();
}
BENCHMARK(BM_ScreenFormat)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paginate(benchmark::State& state) {
    TDoc& d = Doc();
    int pages = 0;
    for (auto _ : state) {
        pages = d.print.FormatPages();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["draw_items"] = d.print.rv().RVData().DrawItems().Count();
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Drawing page N for the preview at the screen's resolution (A4 at 96 dpi): the page's own draw items
// only, wherever the page lies. Arg 0 = the last page.
void BM_DrawPreviewPage(benchmark::State& state) {
    TDoc& d = Doc();
    if (d.print.PagesCount() == 0) d.print.FormatPages();
    const int page = state.range(0) > 0 ? static_cast<int>(state.range(0)) : d.print.PagesCount();
    QImage target(794, 1123, QImage::Format_ARGB32_Premultiplied);
    target.setDotsPerMeterX(3780);
    target.setDotsPerMeterY(3780);
    for (auto _ : state) {
        qt::TQtCanvas c(&target);
        d.print.DrawPreview(page, c, Rect(0, 0, 794, 1123));
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_DrawPreviewPage)->Arg(1)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
