// Opening a generated 200,000-paragraph document (about 80 MB) in the main window the way a user does
// (File, Open, plain document), offscreen: the time until the document is formatted, the print preview is
// ready and the window has painted, and the process's peak memory against the file size.
// Run it as its own process: the peak is the whole process's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Unit1.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtCanvas.h"
#include "rvf/MainWindowSettings.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using namespace kvd;

// KVD_OPEN_PARAGRAPHS=N opens a smaller document (for profiling).
int Paragraphs() {
    const char* n = std::getenv("KVD_OPEN_PARAGRAPHS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 200000;
}

// One text record per paragraph, about 400 bytes each, in the main window's text and paragraph style 0.
void WriteDocument(const std::string& Name) {
    std::ofstream out(Name, std::ios::binary);
    const std::string words =
        "The quick brown fox jumps over the lazy dog while the viewer keeps reading, formatting and "
        "paginating every line of this long generated document; ";
    out << "-8 1 3\r\n";
    std::string line;
    for (int i = 0, n = Paragraphs(); i < n; ++i) {
        line = "Paragraph " + std::to_string(i) + ". ";
        while (line.size() < 380) line += words;
        line.resize(380);
        out << "0 1 0 0 0 0\r\n" << line << "\r\n";
    }
}

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}
double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

QApplication& App() {
    static int argc = 1;
    static char arg0[] = "kvd_bench";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static bool installed = [] {
        qt::InstallQtPlatform();
        RegisterDocumentClasses();
        return true;
    }();
    (void)installed;
    return app;
}

void BM_OpenInWindow(benchmark::State& State) {
    App();
    const std::string name =
        (std::filesystem::temp_directory_path() / ("kvd_bench_open_" + std::to_string(getpid()) + ".kvd"))
            .string();
    WriteDocument(name);
    const double fileMB = double(std::filesystem::file_size(name)) / (1 << 20);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    double wall = 0, cpu = 0;
    int pages = 0, items = 0;
    for (auto _ : State) {
        app::TForm1 form;
        form.show();
        QApplication::processEvents();
        test::TScriptedDialogsScope dialogs;
        dialogs->QueueOpen(name, 1);
        const double t0 = Now(), c0 = CpuNow();
        form.Open1->trigger();
        form.repaint();  // the first screen of the document, painted
        QApplication::processEvents();
        wall = Now() - t0;
        cpu = CpuNow() - c0;
        State.SetIterationTime(wall);
        pages = form.RVPrint1.PagesCount();
        items = form.ZovaVave1.ItemCount();
        struct mallinfo2 mi = mallinfo2();
        std::printf("heap arena %.1f MB, in use %.1f MB, free %.1f MB, mmapped %.1f MB\n", mi.arena / 1048576.0,
                    mi.uordblks / 1048576.0, mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0);
    }
    std::filesystem::remove(name);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (items != Paragraphs()) State.SkipWithError("the document did not open");
    State.counters["file_MB"] = fileMB;
    State.counters["pages"] = pages;
    State.counters["cpu_s"] = cpu;
    State.counters["peak_MB"] = double(after.ru_maxrss) / 1024.0;
    State.counters["peak_per_file_byte"] = double(after.ru_maxrss) / 1024.0 / fileMB;
    std::printf(
        "open %d paragraphs (%.1f MB): %.2f s wall, %.2f s CPU; peak %.0f MB = %.2fx the file "
        "(%.0f MB before opening)\n",
        items, fileMB, wall, cpu, double(after.ru_maxrss) / 1024.0, double(after.ru_maxrss) / 1024.0 / fileMB,
        double(before.ru_maxrss) / 1024.0);
}

BENCHMARK(BM_OpenInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
