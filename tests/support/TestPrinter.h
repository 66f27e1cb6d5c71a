#pragma once
// A printer for pagination and printing tests: geometry and capabilities as set, every job recorded (its
// title, the copies and collation handed to the device, and the draw calls of each sheet).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Printer.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {

struct TPrintedJob {
    std::string Title;
    int Copies = 1;  // the copies the device was asked to make
    bool Collate = false;
    bool Ended = false;  // EndDoc (false: aborted or still open)
    bool Aborted = false;
    std::vector<std::vector<TDrawCall>> Sheets;  // draw calls per page, in output order
};

class TTestPrinter : public TPrinter {
public:
    // A 600-dpi A4-like sheet without unprintable border; pages are measured with CharWidth-wide characters.
    TTestPrinter();

    // Geometry; the printable size defaults to the paper less the offset on both sides.
    int PPIX = 600, PPIY = 600;
    TPoint Offset{0, 0};
    TSize Paper{4961, 7016};
    std::optional<TSize> Printable;
    TPrinterCapabilities Caps = 0;
    int CharWidth = 8, Ascent = 10, Descent = 3;
    // Raised by the next NewPage (tests of failures while printing).
    bool FailNewPage = false;

    std::string PrinterName() const override { return "Test printer"; }
    int PixelsPerInchX() const override { return PPIX; }
    int PixelsPerInchY() const override { return PPIY; }
    TPoint PhysicalOffset() const override { return Offset; }
    TSize PhysicalSize() const override { return Paper; }
    TSize PageSize() const override;
    TPrinterCapabilities Capabilities() const override { return Caps; }
    std::unique_ptr<TCanvas> CreateInfoCanvas() const override;

    const std::vector<TPrintedJob>& Jobs() const { return FJobs; }

protected:
    std::unique_ptr<TCanvas> DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    // A job's canvas hands its last sheet over when the job ends and the canvas is destroyed.
    class TSheetCanvas : public TRecordingCanvas {
    public:
        using TRecordingCanvas::TRecordingCanvas;
        ~TSheetCanvas() override {
            if (OnEnd) OnEnd(Calls());
        }
        std::function<void(const std::vector<TDrawCall>&)> OnEnd;
    };
    std::unique_ptr<TSheetCanvas> MakeCanvas() const;
    TSheetCanvas* FCurrent = nullptr;
    std::vector<TPrintedJob> FJobs;
};

// Installs a printer (or none) for the scope and puts the previous one back afterwards.
class TPrinterScope {
public:
    explicit TPrinterScope(std::unique_ptr<TPrinter> Printer) : FPrevious(SetPrinter(std::move(Printer))) {}
    ~TPrinterScope() { SetPrinter(std::move(FPrevious)); }
    TPrinterScope(const TPrinterScope&) = delete;
    TPrinterScope& operator=(const TPrinterScope&) = delete;

private:
    std::unique_ptr<TPrinter> FPrevious;
};

}  // namespace kvd::test
