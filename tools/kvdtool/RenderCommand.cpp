// kvdtool render FILE OUT.png [--width W] [--password P] [--secure]: lays the document out for a view of
// client width W (default 600) and draws the whole formatted document into a PNG through the view's own
// painting, for checking by eye and in tests.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/Canvas.h"
#include "platform/qt/QtCanvas.h"
#include "rvf/MainWindowSettings.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/ContainerCommands.h"

namespace kvdtool {
namespace {

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && kvd::SameText(s.substr(s.size() - suffix.size()), suffix);
}

// The settings of the main window's document view.
void SetUpMainWindowView(kvd::VAdudUrev& View) {
    View.SetName("ZovaVave1");
    View.SetOptions(kvd::MainWindowViewOptions);
    View.SetRVFOptions(kvd::MainWindowRVFOptions);
    View.DoInPaletteMode = kvd::rvpaDoNothing;
}

int Render(const std::vector<std::string>& Args) {
    std::string in, out, password;
    bool secure = false;
    int width = 600;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--width" || a == "--password") {
            if (i + 1 >= Args.size()) {
                std::fprintf(stderr, "kvdtool render: missing value after %s\n", a.c_str());
                return 2;
            }
            const std::string v = Args[++i];
            if (a == "--password") {
                password = v;
                continue;
            }
            try {
                size_t used = 0;
                width = std::stoi(v, &used);
                if (used != v.size() || width < 1 || width > 20000) throw std::invalid_argument(v);
            } catch (const std::exception&) {
                std::fprintf(stderr, "kvdtool render: invalid width \"%s\"\n", v.c_str());
                return 2;
            }
        } else if (a == "--secure") {
            secure = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "kvdtool render: unknown option %s\n", a.c_str());
            return 2;
        } else if (in.empty()) {
            in = a;
        } else if (out.empty()) {
            out = a;
        } else {
            std::fprintf(stderr, "kvdtool render: too many arguments\n");
            return 2;
        }
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "Usage: kvdtool render FILE OUT.png [--width W] [--password P] [--secure]\n");
        return 2;
    }
    if (!EndsWithNoCase(out, ".png")) {
        std::fprintf(stderr, "kvdtool render: only PNG output is drawn by the view (got %s)\n", out.c_str());
        return 2;
    }
    if (secure) password += password;

    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kvdtool";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    kvd::qt::InstallQtCanvasSupport();

    kvd::RegisterDocumentClasses();
    kvd::TRVStyle style;
    kvd::ApplyMainWindowStyleSheet(style);
    kvd::VAdudUrev view;
    SetUpMainWindowView(view);
    view.SetStyle(&style);
    try {
        std::unique_ptr<kvd::TMemoryStream> content = ReadDocumentContent(in, password);
        if (!view.LoadDocumentStream(*content)) {
            std::fprintf(stderr, "kvdtool render: Error Loading File\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvdtool render: %s\n", e.what());
        return 1;
    }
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
    QImage q = kvd::qt::ToQImage(image);
    if (!q.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "kvdtool render: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

const TCommandRegistration kRender("render", Render);

}  // namespace
}  // namespace kvdtool
