// Formatting a large document on the Qt canvas, against Qt's own QTextLayout breaking the same paragraphs
// at the same width with the same fonts; re-formatting after a width change; draw item memory.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTextLayout>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/BenchQtApp.h"
#include "layout/CRVFData.h"
#include "model/RVItem.h"
#include "platform/qt/QtCanvas.h"

namespace {

using namespace kvd;

using kvd::bench::App;

// kWidth is the text width the host reports; BM_FormatDocument also runs at kWidth - 100 = 500.
constexpr int kParagraphs = 20000;
constexpr int kWidth = 600;

// Fixed geometry: ClientWidth is the text width plus the two 5-pixel margins (610 at Width 600),
// and Min and Max text width both equal Width, so lines always break at exactly Width.
class THost : public TRVFormatHost {
public:
    TCanvas* Canvas = nullptr;
    int Width = kWidth;
    TCanvas* FormatCanvas() override { return Canvas; }
    int ClientWidth() const override { return Width + 10; }
    int ClientHeight() const override { return 600; }
    int LeftMargin() const override { return 5; }
    int RightMargin() const override { return 5; }
    int MinTextWidth() const override { return Width; }
    int MaxTextWidth() const override { return Width; }
};

// The document: paragraphs of 2 to 4 runs in three styles, about 400 characters each.
struct TDoc {
    // The 10x10 image only serves as the paint device the canvas measures on; App() comes first
    // because Qt fonts need the application object to exist.
    TDoc() : image(10, 10, QImage::Format_ARGB32_Premultiplied) {
        App();
        qt::InstallQtCanvasSupport();
        // 3780 dots per metre is about 96 dpi (3780 x 0.0254 = 96.01).
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        canvas = std::make_unique<qt::TQtCanvas>(&image);
        host.Canvas = canvas.get();
        // Cleared first so the three added styles take indices 0..2, matching faces and sizes;
        // only style 1 (Times New Roman 12) is bold.
        style.TextStyles().Clear();
        const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
        int sizes[] = {10, 12, 10};
        for (int i = 0; i < 3; ++i) {
            TFontInfo& f = style.TextStyles().Add();
            f.FontName = faces[i];
            f.Size = sizes[i];
            f.Style = i == 1 ? fsBold : 0;
        }
        settings.StyleSheet = &style;
        settings.SetFlags(rvflDefaultViewFlags);
        settings.SetOptions(rvoDefaultOptions | RVSet(rvoTagsArePChars));
        data.SetHost(&settings);
        data.SetFormatHost(&host);

        static const char* words[] = {"layout",  "of",     "the",      "document", "paragraph", "with",
                                      "several", "words",  "in",       "mixed",    "styles",    "measured",
                                      "by",      "canvas", "fonts",    "a",        "line",      "breaks",
                                      "at",      "spaces", "printing", "preview",  "page"};
        // A fixed seed makes every run build the same document.
        std::mt19937 rng(7);
        for (int p = 0; p < kParagraphs; ++p) {
            // 2 to 4 runs per paragraph and a target of 380 to 420 characters.
            int runs = 2 + static_cast<int>(rng() % 3);
            int target = 380 + static_cast<int>(rng() % 41);
            std::vector<std::pair<std::string, int>> parts;
            int total = 0;
            for (int r = 0; r < runs; ++r) {
                std::string s;
                // Each run adds whole words until it reaches want; with target 400 and 3 runs,
                // want is 133, and a run can overshoot by one word and its space.
                int want = target / runs;
                while (static_cast<int>(s.size()) < want) {
                    s += words[rng() % std::size(words)];
                    s += ' ';
                }
                int st = static_cast<int>(rng() % 3);
                data.AppendText(s, st, r == 0 ? 0 : -1, TRVTag(), true);
                total += static_cast<int>(s.size());
                // Each run's text and style are kept so BM_QTextLayout lays out the same
                // paragraphs.
                parts.emplace_back(std::move(s), st);
            }
            // Counts every run character, trailing spaces included; this is the divisor of
            // bytes_per_char.
            chars += total;
            paragraphs.push_back(std::move(parts));
        }
    }
    QImage image;
    std::unique_ptr<qt::TQtCanvas> canvas;
    TRVStyle style;
    TRVDataHostSettings settings;
    THost host;
    TCustomRVFormattedData data;
    std::vector<std::vector<std::pair<std::string, int>>> paragraphs;
    long chars = 0;
};

TDoc& Doc() {
    static TDoc doc;
    return doc;
}

// A full pass (draw items freed and made again) at the width given.
void BM_FormatDocument(benchmark::State& state) {
    TDoc& d = Doc();
    // The argument is the text width; it is reset below so later benchmarks start at kWidth.
    d.host.Width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        d.data.Format();
        benchmark::DoNotOptimize(d.data.DocumentHeight);
    }
    d.host.Width = kWidth;
    // The count reflects the last Format, done at the argument's width.
    const int n = d.data.DrawItems().Count();
    state.counters["draw_items"] = n;
    // Draw items are kept by value in the list's blocks.
    state.counters["bytes_per_char"] =
        static_cast<double>(n) * static_cast<double>(sizeof(TRVDrawLineInfo)) / static_cast<double>(d.chars);
    state.counters["chars"] = static_cast<double>(d.chars);
}
BENCHMARK(BM_FormatDocument)->Arg(kWidth)->Arg(kWidth - 100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the fit-count measurement switched on.
void BM_FormatDocumentFitCount(benchmark::State& state) {
    TDoc& d = Doc();
    d.host.Width = kWidth;
    // A global switch read through a reference; it is turned off again so the other benchmarks
    // measure without it.
    RVFitCountMeasurement() = true;
    for (auto _ : state) {
        d.data.Format();
        benchmark::DoNotOptimize(d.data.DocumentHeight);
    }
    RVFitCountMeasurement() = false;
    state.counters["draw_items"] = d.data.DrawItems().Count();
}
BENCHMARK(BM_FormatDocumentFitCount)->Unit(benchmark::kMillisecond)->Iterations(3);

// Width changes between the two widths above: every pass runs the item loop again; compare with the mean
// of the two full passes.
void BM_ReformatAfterWidthChange(benchmark::State& state) {
    TDoc& d = Doc();
    d.host.Width = kWidth;
    // A full Format first, so ResizeFormat starts from formatted data.
    d.data.Format();
    bool narrow = false;
    for (auto _ : state) {
        // Widths alternate 500, 600, 500, 600, so the 4 iterations visit each width twice.
        narrow = !narrow;
        d.host.Width = narrow ? kWidth - 100 : kWidth;
        d.data.ResizeFormat();
        benchmark::DoNotOptimize(d.data.DocumentHeight);
    }
    d.host.Width = kWidth;
}
BENCHMARK(BM_ReformatAfterWidthChange)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_QTextLayout(benchmark::State& state) {
    TDoc& d = Doc();
    // The same fonts as the style sheet applies them on the canvas.
    std::vector<QFont> fonts;
    for (int i = 0; i < 3; ++i) {
        // The style sheet sets the canvas font for style i, and that font is converted, so both
        // sides measure with the same fonts.
        d.style.ApplyFont(*d.canvas, i, rvbdUnspecified);
        fonts.push_back(qt::MakeQFont(d.canvas->Font()));
    }
    long lines = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the lines of a single pass.
        lines = 0;
        for (const auto& para : d.paragraphs) {
            QString text;
            QList<QTextLayout::FormatRange> formats;
            for (const auto& [s, st] : para) {
                QTextLayout::FormatRange r;
                // The offset is taken before the run is appended: runs of 130 and 140 characters
                // give ranges starting at 0 and at 130.
                r.start = text.size();
                r.length = static_cast<int>(s.size());
                r.format.setFont(fonts[static_cast<size_t>(st)]);
                formats.append(r);
                text += QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
            }
            // Using the same image as the paint device gives QTextLayout the canvas's resolution.
            QTextLayout layout(text, fonts[0], &d.image);
            layout.setFormats(formats);
            layout.setCacheEnabled(false);
            layout.beginLayout();
            qreal y = 0;
            for (;;) {
                QTextLine line = layout.createLine();
                // createLine returns an invalid line once all the text has been placed; each line
                // is given kWidth and stacked below the last.
                if (!line.isValid()) break;
                line.setLineWidth(kWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_QTextLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console output plus the CPU times per iteration, for the ratios printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // OO_None turns off the console's colour and tabular options.
    TRatioReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> Cpu;
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs) {
            // With repetitions the mean stands for the benchmark.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            std::string name = r.benchmark_name();
            // Drops the "/iterations:N" suffix that Iterations() adds, so
            // "BM_FormatDocument/600/iterations:3" becomes "BM_FormatDocument/600"; without the
            // suffix, find returns npos and the whole name is kept.
            name = name.substr(0, name.find("/iterations"));
            // CPU time per iteration, adjusted to the benchmark's unit (milliseconds here).
            Cpu[name] = r.GetAdjustedCPUTime();
        }
    }
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so the custom reporter collects CPU times for the ratios.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A name that did not run (filtered out, for example) yields 0, which the checks below skip.
    auto cpu = [&](const std::string& Name) {
        auto it = reporter.Cpu.find(Name);
        return it == reporter.Cpu.end() ? 0.0 : it->second;
    };
    const std::string first = "BM_FormatDocument/" + std::to_string(kWidth);
    const std::string narrow = "BM_FormatDocument/" + std::to_string(kWidth - 100);
    // Above 1 means the document's formatting takes more CPU than QTextLayout.
    if (cpu(first) > 0 && cpu("BM_QTextLayout") > 0)
        std::printf("formatting / QTextLayout (CPU): %.2f\n", cpu(first) / cpu("BM_QTextLayout"));
    // The divisor is the mean of the 600 and 500 full passes, because the re-format alternates
    // between those widths.
    if (cpu(first) > 0 && cpu(narrow) > 0 && cpu("BM_ReformatAfterWidthChange") > 0)
        std::printf("re-format after a width change / mean of the full passes at both widths (CPU): %.2f\n",
                    cpu("BM_ReformatAfterWidthChange") / ((cpu(first) + cpu(narrow)) / 2));
    return 0;
}
