// Printing a 20,000-paragraph document to PDF, side by side: `kvdtool render DOC OUT.pdf` against Qt's own
// rich-text printing of the same text (QTextDocument::print on a QPrinter in PDF format) with the same page
// (A4, 600 dpi), margins (20, 25, 20, 20 mm: kvdtool's defaults) and font (Arial 10 pt, the main window's
// text style 0); Qt's side also numbers its pages. Each side runs as its own process, started afresh for
// every repetition, the two sides in turns so that both meet the same load from other work on the machine;
// the figures are the best of the repetitions, in CPU time (user + system, less exposed to that load) and
// wall time, and their ratio (ours / Qt's: below 1 is faster).
//
// bench_pdf [--paragraphs N] [--repeat R] [--kvdtool PATH]   (PATH: another build's kvdtool, to compare
// builds)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Paragraph I of the generated text (about 380 characters, the same as bench_open's documents).
std::string ParagraphText(int I) {
    const std::string words =
        "The quick brown fox jumps over the lazy dog while the viewer keeps reading, formatting and "
        "paginating every line of this long generated document; ";
    std::string line = "Paragraph " + std::to_string(I) + ". ";
    while (line.size() < 380) line += words;
    line.resize(380);
    return line;
}

// The document: one text record per paragraph in text style 0 and paragraph style 0.
void WriteDocument(const std::string& Name, int Paragraphs) {
    std::ofstream out(Name, std::ios::binary);
    out << "-8 1 3\r\n";
    for (int i = 0; i < Paragraphs; ++i) out << "0 1 0 0 0 0\r\n" << ParagraphText(i) << "\r\n";
}

// Qt's side: the same paragraphs as blocks of a QTextDocument, printed to a PDF file.
int QtPrint(int Paragraphs, const char* Out) {
    int argc = 1;
    char arg0[] = "bench_pdf";
    char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(Out));
    printer.setResolution(600);
    // A document without a page size of its own is printed with 2 cm margins inside the printer's page
    // (and a page number in the bottom one): these printer margins make the text area kvdtool's.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 5, 0, 0),
                                      QPageLayout::Millimeter));
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    doc.setDocumentMargin(0);
    QTextCursor cursor(&doc);
    for (int i = 0; i < Paragraphs; ++i) {
        if (i > 0) cursor.insertBlock();
        cursor.insertText(QString::fromLatin1(ParagraphText(i)));
    }
    doc.print(&printer);
    return 0;
}

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct TRun {
    double Wall = 0, Cpu = 0;
    bool Ok = false;
};

// Runs Args as a child process; its wall time and CPU time (user + system).
TRun RunChild(const std::vector<std::string>& Args) {
    std::vector<char*> argv;
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TRun run;
    const double t0 = Now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.Wall = Now() - t0;
    run.Cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
              usage.ru_stime.tv_usec * 1e-6;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// One more run of Args (writing Pdf) into Best; false when it failed.
bool RunInto(TRun& Best, const std::vector<std::string>& Args, const std::string& Pdf) {
    std::filesystem::remove(Pdf);
    const TRun run = RunChild(Args);
    if (!run.Ok || !std::filesystem::exists(Pdf)) {
        std::fprintf(stderr, "bench_pdf: %s failed\n", Args[0].c_str());
        return false;
    }
    if (!Best.Ok || run.Cpu < Best.Cpu) Best.Cpu = run.Cpu;
    if (!Best.Ok || run.Wall < Best.Wall) Best.Wall = run.Wall;
    Best.Ok = true;
    return true;
}

int PdfPages(const std::string& Pdf) {
    const std::string cmd = "pdfinfo '" + Pdf + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[512];
    int pages = -1;
    while (std::fgets(line, sizeof line, p))
        if (std::strncmp(line, "Pages:", 6) == 0) pages = std::atoi(line + 6);
    pclose(p);
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    int paragraphs = 20000, repeat = 3;
    std::string tool = KVD_TOOL_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--qt-print" && i + 2 < argc) return QtPrint(std::atoi(argv[i + 1]), argv[i + 2]);
        if (a == "--paragraphs" && i + 1 < argc)
            paragraphs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--kvdtool" && i + 1 < argc)
            tool = argv[++i];
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvd_bench_pdf_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string doc = (dir / "doc.kvd").string(), ours = (dir / "ours.pdf").string(),
                      theirs = (dir / "qt.pdf").string();
    WriteDocument(doc, paragraphs);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    TRun k, q;
    for (int r = 0; r < repeat; ++r)
        if (!RunInto(k, {tool, "render", doc, ours}, ours) ||
            !RunInto(q, {self, "--qt-print", std::to_string(paragraphs), theirs}, theirs)) {
            k.Ok = q.Ok = false;
            break;
        }
    const int kPages = k.Ok ? PdfPages(ours) : -1, qPages = q.Ok ? PdfPages(theirs) : -1;
    std::filesystem::remove_all(dir);
    if (!k.Ok || !q.Ok) return 1;
    std::printf("%d paragraphs to PDF, best of %d in turns:\n", paragraphs, repeat);
    std::printf("  kvdtool render:       %.2f s CPU, %.2f s wall, %d pages\n", k.Cpu, k.Wall, kPages);
    std::printf("  QTextDocument::print: %.2f s CPU, %.2f s wall, %d pages\n", q.Cpu, q.Wall, qPages);
    std::printf("  ours / Qt's: %.2fx CPU, %.2fx wall\n", k.Cpu / q.Cpu, k.Wall / q.Wall);
    return 0;
}
