// kvdtool render FILE OUT.pdf [--from A --to B --copies N --collate]: paginates for the PDF printer (A4,
// 600 dpi, whatever the system's printer is) with the page margins of the document's properties and prints
// pages A..B (all by default) through the print component into OUT.pdf.
// kvdtool render FILE OUT.png --page N [--dpi D]: draws page N of that pagination into a PNG at D dots per
// inch (96 by default), as the print preview draws it.
// kvdtool render FILE OUT.png [--width W]: lays the document out for a view of client width W (default
// 600) and draws the whole formatted document into a PNG through the view's own painting.
// Every form takes [--password P] [--secure] for protected documents; the printed forms also take
// [--header TEXT] [--footer TEXT], a line centred on every page in the document's first text style, where
// {page}, {pages} and {file} stand for the page number, the page count and the input's file name.
#include <malloc.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "container/DocumentContainers.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/Canvas.h"
#include "platform/CodePages.h"
#include "platform/MulDiv.h"
#include "platform/Printer.h"
#include "platform/StringList.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "print/PtblRV.h"
#include "rvf/MainWindowSettings.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/ContainerCommands.h"
#include "tools/kvdtool/PageText.h"

namespace kvdtool {
namespace {

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && kvd::SameText(s.substr(s.size() - suffix.size()), suffix);
}

// The settings of the main window's document view.
void SetUpMainWindowView(kvd::VAdudUrev& View, kvd::TCustomImageList& ImageList1) {
    kvd::SetUpMainWindowImageList(ImageList1);
    View.OnRVFImageListNeeded = [&ImageList1](kvd::TObject*, int, kvd::TCustomImageList*& il) {
        il = &ImageList1;
    };
    View.SetName("ZovaVave1");
    View.SetOptions(kvd::MainWindowViewOptions);
    View.SetRVFOptions(kvd::MainWindowRVFOptions);
    View.DoInPaletteMode = kvd::rvpaDoNothing;
}

struct TRenderOptions {
    std::string In, Out, Password, Header, Footer;
    bool Secure = false, Collate = false;
    int Width = 600, From = 0, To = 0, Copies = 1, Page = 0, Dpi = 96;
    bool HasWidth = false, HasRange = false, HasPage = false, HasDpi = false, HasCopies = false;
};

bool ParseInt(const std::string& Text, int Min, int Max, int& Value) {
    try {
        size_t used = 0;
        const int v = std::stoi(Text, &used);
        if (used != Text.size() || v < Min || v > Max) return false;
        Value = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// 0 on success, else the exit status (the message is printed).
int ParseArgs(const std::vector<std::string>& Args, TRenderOptions& O) {
    struct TIntOption {
        const char* Name;
        int* Value;
        bool* Seen;
        int Min, Max;
    };
    const TIntOption ints[] = {
        {"--width", &O.Width, &O.HasWidth, 1, 20000}, {"--from", &O.From, &O.HasRange, 1, 1000000},
        {"--to", &O.To, &O.HasRange, 1, 1000000},     {"--copies", &O.Copies, &O.HasCopies, 1, 999},
        {"--page", &O.Page, &O.HasPage, 1, 1000000},  {"--dpi", &O.Dpi, &O.HasDpi, 10, 1200}};
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        const TIntOption* opt = nullptr;
        for (const TIntOption& o : ints)
            if (a == o.Name) opt = &o;
        std::string* text = a == "--password" ? &O.Password
                            : a == "--header" ? &O.Header
                            : a == "--footer" ? &O.Footer
                                              : nullptr;
        if (opt || text) {
            if (i + 1 >= Args.size()) {
                std::fprintf(stderr, "kvdtool render: missing value after %s\n", a.c_str());
                return 2;
            }
            const std::string v = Args[++i];
            if (!opt) {
                *text = v;
                continue;
            }
            if (!ParseInt(v, opt->Min, opt->Max, *opt->Value)) {
                std::fprintf(stderr, "kvdtool render: invalid value \"%s\" for %s\n", v.c_str(), a.c_str());
                return 2;
            }
            *opt->Seen = true;
        } else if (a == "--secure") {
            O.Secure = true;
        } else if (a == "--collate") {
            O.Collate = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "kvdtool render: unknown option %s\n", a.c_str());
            return 2;
        } else if (O.In.empty()) {
            O.In = a;
        } else if (O.Out.empty()) {
            O.Out = a;
        } else {
            std::fprintf(stderr, "kvdtool render: too many arguments\n");
            return 2;
        }
    }
    if (O.In.empty() || O.Out.empty()) {
        std::fprintf(stderr,
                     "Usage: kvdtool render FILE OUT.pdf [--from A --to B --copies N --collate]\n"
                     "       kvdtool render FILE OUT.png --page N [--dpi D]\n"
                     "       kvdtool render FILE OUT.png [--width W]\n"
                     "       (each with [--password P] [--secure]; the first two with [--header TEXT]\n"
                     "       [--footer TEXT], where {page}, {pages} and {file} are filled in)\n");
        return 2;
    }
    const bool pdf = EndsWithNoCase(O.Out, ".pdf");
    if (!pdf && !EndsWithNoCase(O.Out, ".png")) {
        std::fprintf(stderr, "kvdtool render: the output must be a .pdf or .png file (got %s)\n",
                     O.Out.c_str());
        return 2;
    }
    if (pdf && (O.HasPage || O.HasDpi || O.HasWidth)) {
        std::fprintf(stderr, "kvdtool render: --page, --dpi and --width are for PNG output\n");
        return 2;
    }
    if (!pdf && (O.HasRange || O.HasCopies || O.Collate)) {
        std::fprintf(stderr, "kvdtool render: --from, --to, --copies and --collate are for PDF output\n");
        return 2;
    }
    if (!pdf && O.HasDpi && !O.HasPage) {
        std::fprintf(stderr, "kvdtool render: --dpi needs --page\n");
        return 2;
    }
    if (!pdf && !O.HasPage && (!O.Header.empty() || !O.Footer.empty())) {
        std::fprintf(stderr, "kvdtool render: --header and --footer are for printed pages (PDF or --page)\n");
        return 2;
    }
    if (O.HasPage && O.HasWidth) {
        std::fprintf(stderr, "kvdtool render: --width draws the whole document, not a page\n");
        return 2;
    }
    return 0;
}

// The page margins of the document's properties, converted as the main window's page setup does at the
// offscreen resolution of 96 dpi; absent values keep the main window's initial margins (20, 20, 25, 20 mm).
// A value that is not a decimal integer raises the conversion error the window shows.
void ApplyPageMargins(kvd::VAdudUrev& View, kvd::TRVPrint& Print) {
    kvd::TDocumentPageSetup setup;
    if (const kvd::TStringList* props = View.DocProperties()) setup = kvd::DocumentPageSetup(*props, 96);
    Print.SetLeftMarginMM(setup.LeftMarginMM.value_or(20));
    Print.SetRightMarginMM(setup.RightMarginMM.value_or(20));
    Print.SetTopMarginMM(setup.TopMarginMM.value_or(25));
    Print.SetBottomMarginMM(setup.BottomMarginMM.value_or(20));
}

// A header or footer given on the command line: a view of its own on the document's style sheet, holding
// the text with its placeholders filled in, one centred paragraph per line, in text style 0.
class TPageTextView {
public:
    TPageTextView(kvd::TRVStyle& Style, std::string Template, std::string File)
        : FStyle(Style), FTemplate(std::move(Template)), FFile(std::move(File)) {
        FView.SetStyle(&Style);
    }
    bool Empty() const { return FTemplate.empty(); }
    kvd::TCustomRVData& Data() { return FView.RVData(); }
    // The page number and count as text.
    void Fill(const std::string& Page, const std::string& Pages) {
        FView.Clear();
        if (FStyle.TextStyles().Count() == 0) return;
        const std::string text = ExpandPageText(FTemplate, Page, Pages, FFile);
        const kvd::TFontInfo& font = FStyle.TextStyles()[0];
        const int para = CentredParagraph();
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            std::u16string line = kvd::Utf8ToUtf16(std::string_view(text).substr(start, end - start));
            // Control characters (a carriage return, a tab) would show as boxes.
            for (char16_t& c : line)
                if (c < 0x20 || c == 0x7f) c = u' ';
            if (font.Unicode)
                FView.RVData().AppendText(kvd::Utf16ToBytes(line), 0, para, kvd::TRVTag(), false);
            else if (std::string ansi; FitsCodePage(line, ansi))
                FView.RVData().AppendText(ansi, 0, para, kvd::TRVTag(), true);
            else  // characters the style's code page lacks (a file name in another script)
                FView.RVData().AppendText(kvd::Utf16ToBytes(line), UnicodeTextStyle(), para, kvd::TRVTag(),
                                          false);
            start = end + 1;
        }
    }

private:
    // A centred paragraph style, added to the sheet once (the document's own styles keep their numbers).
    int CentredParagraph() {
        if (FCentredPara < 0) {
            FStyle.ParaStyles().Add().Alignment = kvd::rvaCenter;
            FCentredPara = FStyle.ParaStyles().Count() - 1;
        }
        return FCentredPara;
    }
    // Whether Line survives the code page of text style 0 (Ansi: the encoded text).
    bool FitsCodePage(const std::u16string& Line, std::string& Ansi) const {
        const int codePage = FView.RVData().GetStyleCodePage(0);
        std::u16string back;
        return kvd::TryUnicodeToAnsi(codePage, Line, Ansi) && kvd::TryAnsiToUnicode(codePage, Ansi, back) &&
               back == Line;
    }
    // Text style 0 holding Unicode text, added to the sheet once.
    int UnicodeTextStyle() {
        if (FUnicodeStyle < 0) {
            kvd::TFontInfo& copy = FStyle.TextStyles().Add();
            copy.Assign(FStyle.TextStyles()[0]);
            copy.Unicode = true;
            FUnicodeStyle = FStyle.TextStyles().Count() - 1;
        }
        return FUnicodeStyle;
    }
    kvd::TRVStyle& FStyle;
    std::string FTemplate, FFile;
    kvd::VAdudUrev FView;
    int FCentredPara = -1, FUnicodeStyle = -1;
};

bool SavePng(const QImage& Image, const std::string& Out) {
    // Written beside the target and renamed over it: a failure leaves no half-written file.
    QSaveFile file(QFile::decodeName(Out.c_str()));
    if (!file.open(QIODevice::WriteOnly) || !Image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Qt warns on standard error when the session has no runtime directory (a plain shell, a service); a
// private one for this process keeps normal use quiet. Removed again at exit.
std::string& PrivateRuntimeDir() {
    static std::string dir;
    return dir;
}

void EnsureRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !PrivateRuntimeDir().empty()) return;
    std::string pattern = QDir::tempPath().toStdString() + "/kvdtool-runtime-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;  // Qt then picks its own and says so
    PrivateRuntimeDir() = pattern;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(pattern));
    std::atexit([] { ::rmdir(PrivateRuntimeDir().c_str()); });
}

// Each printed page's content buffer and the state of its compressor take a few hundred KB. Above the C
// library's first threshold for mapping memory of its own, they would be mapped and unmapped for every
// page, and the kernel would clear the same memory anew each time (a tenth of the printing time); kept in
// the heap, the next page reuses them. The process ends after one job, so nothing is held for long.
void ReuseLargeBlocks() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

int Render(const std::vector<std::string>& Args) {
    TRenderOptions o;
    if (int status = ParseArgs(Args, o)) return status;
    const bool pdf = EndsWithNoCase(o.Out, ".pdf");
    const std::string password = o.Secure ? kvd::SecureMessagePassword(o.Password) : o.Password;

    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureRuntimeDirectory();
        static int argc = 1;
        static char name[] = "kvdtool";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    kvd::qt::InstallQtCanvasSupport();

    kvd::RegisterDocumentClasses();
    kvd::TRVStyle style;
    kvd::ApplyMainWindowStyleSheet(style);
    kvd::TCustomImageList imageList1;
    kvd::VAdudUrev view;
    SetUpMainWindowView(view, imageList1);
    view.SetStyle(&style);
    try {
        std::unique_ptr<kvd::TMemoryStream> content = ReadDocumentContent(o.In, password);
        if (!view.LoadDocumentStream(*content)) {
            std::fprintf(stderr, "kvdtool render: Error Loading File\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvdtool render: %s\n", e.what());
        return 1;
    }

    if (pdf || o.HasPage) {
        if (pdf) ReuseLargeBlocks();
        // The PDF printer, whatever the system's printer is; the previous one comes back afterwards.
        auto pdfPrinter = std::make_unique<kvd::qt::TQtPdfPrinter>();
        kvd::TPrinter* printer = pdfPrinter.get();
        std::unique_ptr<kvd::TPrinter> previous = kvd::SetPrinter(std::move(pdfPrinter));
        struct TRestore {
            std::unique_ptr<kvd::TPrinter>& Previous;
            ~TRestore() { kvd::SetPrinter(std::move(Previous)); }
        } restore{previous};
        // Declared before the print component, which shares their items until it goes.
        const std::string fileName = std::filesystem::path(o.In).filename().string();
        TPageTextView header(style, o.Header, fileName), footer(style, o.Footer, fileName);
        kvd::TRVPrint print;
        try {
            ApplyPageMargins(view, print);
            print.AssignSource(view);
            // Laid out for pagination with wide stand-ins for the numbers (the room they get), then filled
            // in for each page as it is drawn.
            for (TPageTextView* part : {&header, &footer}) {
                if (part->Empty()) continue;
                part->Fill("00000", "00000");
                (part == &header ? print.SetHeader(&part->Data()) : print.SetFooter(&part->Data()));
            }
            const int pages = print.FormatPages();
            print.OnPagePrepaint = [&](kvd::TCustomRVPrint*, int PageNo, kvd::TCanvas&, bool,
                                       const kvd::TRect&, const kvd::TRect&) {
                for (TPageTextView* part : {&header, &footer})
                    if (!part->Empty()) part->Fill(std::to_string(PageNo), std::to_string(pages));
            };
            if (pdf) {
                const int first = o.HasRange && o.From > 0 ? o.From : 1;
                const int last = o.HasRange && o.To > 0 ? o.To : pages;
                if (pages == 0 || first < 1 || last > pages || last < first) {
                    std::fprintf(stderr, "kvdtool render: pages %d to %d are not in 1..%d\n", first, last,
                                 pages);
                    return 1;
                }
                printer->SetOutputFileName(o.Out);
                print.PrintPages(first, last, o.In, o.Copies, o.Collate);
                return 0;
            }
            if (o.Page > pages) {
                std::fprintf(stderr, "kvdtool render: page %d is not in 1..%d\n", o.Page, pages);
                return 1;
            }
            const kvd::TRVPageGeometry& g = print.Geometry();
            const int w = std::max(1, kvd::MulDiv(g.AreaWidth(), o.Dpi, g.PPIX));
            const int h = std::max(1, kvd::MulDiv(g.AreaHeight(), o.Dpi, g.PPIY));
            kvd::TRasterImage image(w, h);
            {
                auto canvas = kvd::CreateImageCanvas(image, o.Dpi, o.Dpi);
                print.DrawPreview(o.Page, *canvas, kvd::Rect(0, 0, w, h));
            }
            if (!SavePng(kvd::qt::ToQImage(image), o.Out)) {
                std::fprintf(stderr, "kvdtool render: cannot write %s\n", o.Out.c_str());
                return 1;
            }
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kvdtool render: %s\n", e.what());
            return 1;
        }
    }

    const int width = o.Width;
    // Without a window the view's client area is its size: format for the width, then grow to the height.
    view.SetBounds(0, 0, width, 100);
    view.Format();
    const int docWidth = std::max(
        width, view.AreaWidth() > 0 ? view.AreaWidth()
                                    : view.RVData().DocumentWidth + view.LeftMargin + view.RightMargin);
    const int docHeight = std::max(1, view.RVData().DocumentHeight);
    if (static_cast<int64_t>(docWidth) * docHeight > 400'000'000) {
        std::fprintf(stderr, "kvdtool render: the document is too large to draw into one image\n");
        return 1;
    }
    view.SetBounds(0, 0, docWidth, docHeight);
    kvd::TRasterImage image(docWidth, docHeight);
    {
        auto canvas = kvd::CreateImageCanvas(image);
        view.PaintTo(*canvas, kvd::Rect(0, 0, docWidth, docHeight));
    }
    if (!SavePng(kvd::qt::ToQImage(image), o.Out)) {
        std::fprintf(stderr, "kvdtool render: cannot write %s\n", o.Out.c_str());
        return 1;
    }
    return 0;
}

const TCommandRegistration kRender("render", Render);

}  // namespace
}  // namespace kvdtool
