// Tables of 500 and 5,000 rows x 5 columns: screen formatting and pagination should grow linearly with
// the rows (ten times the rows, at most about twelve times the time), and drawing a page of the table
// for the preview should cost at most about twice a page of plain text.
#include <benchmark/benchmark.h>

#include <QImage>
#include <map>

#include "bench/BenchQtApp.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "model/RVTable.h"
#include "platform/Printer.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "print/PtblRV.h"

namespace {

using namespace kvd;

using kvd::bench::App;

constexpr int kTextWidth = 652;

// A document holding one table of Rows x 5 cells with a heading row (Table true), or Rows x 5 short
// paragraphs of the same texts (Table false), on the PDF printer (A4, 600 dpi).
struct TDoc {
    TDoc(int Rows, bool Table) : image(10, 10, QImage::Format_ARGB32_Premultiplied) {
        App();
        qt::InstallQtCanvasSupport();
        if (!Printer()) SetPrinter(std::make_unique<qt::TQtPdfPrinter>());
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        canvas = std::make_unique<qt::TQtCanvas>(&image);
        style.TextStyles().Clear();
        TFontInfo& f = style.TextStyles().Add();
        f.FontName = "Arial";
        f.Size = 10;
        view.SetStyle(&style);
        view.SetFormatCanvas(canvas.get());
        view.MinTextWidth = view.MaxTextWidth = kTextWidth;
        view.SetBounds(0, 0, kTextWidth + 10, 600);
        RegisterTableItemClass();
        auto text = [](int r, int c) {
            return c == 0 ? "Row " + std::to_string(r) : "cell " + std::to_string(r * 5 + c) + " value";
        };
        if (Table) {
            auto t = std::make_unique<TRVTableItemInfo>(Rows, 5, &view.RVData());
            t->HeadingRowCount = 1;
            t->BorderWidth = 1;
            t->CellBorderWidth = 1;
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < 5; ++c) {
                    t->Cells(r, c)->Clear();
                    t->Cells(r, c)->AppendText(text(r, c), 0, 0, TRVTag(), true);
                }
            view.RVData().AppendItem("", std::move(t));
        } else {
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < 5; ++c)
                    view.RVData().AppendText(text(r, c), 0, c == 0 ? 0 : -1, TRVTag(), true);
        }
        print.AssignSource(view);
    }
    QImage image;
    std::unique_ptr<qt::TQtCanvas> canvas;
    TRVStyle style;
    VAdudUrev view;
    TRVPrint print;
};

TDoc& Doc(int Rows, bool Table) {
    static std::map<std::pair<int, bool>, std::unique_ptr<TDoc>> docs;
    auto& d = docs[{Rows, Table}];
    if (!d) d = std::make_unique<TDoc>(Rows, Table);
    return *d;
}

void BM_TableScreenFormat(benchmark::State& state) {
    TDoc& d = Doc(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        d.view.Format();
        benchmark::DoNotOptimize(d.view.RVData().DocumentHeight);
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TableScreenFormat)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TablePaginate(benchmark::State& state) {
    TDoc& d = Doc(static_cast<int>(state.range(0)), true);
    int pages = 0;
    for (auto _ : state) {
        pages = d.print.FormatPages();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TablePaginate)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page in the middle of the 5,000-row table, against a page of the same texts as paragraphs.
void DrawMiddlePage(benchmark::State& state, bool Table) {
    TDoc& d = Doc(5000, Table);
    if (d.print.PagesCount() == 0) d.print.FormatPages();
    const int page = std::max(1, d.print.PagesCount() / 2);
    QImage target(794, 1123, QImage::Format_ARGB32_Premultiplied);
    target.setDotsPerMeterX(3780);
    target.setDotsPerMeterY(3780);
    for (auto _ : state) {
        qt::TQtCanvas c(&target);
        d.print.DrawPreview(page, c, Rect(0, 0, 794, 1123));
    }
    state.counters["page"] = page;
}
void BM_DrawTablePage(benchmark::State& state) { DrawMiddlePage(state, true); }
void BM_DrawTextPage(benchmark::State& state) { DrawMiddlePage(state, false); }
BENCHMARK(BM_DrawTablePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
