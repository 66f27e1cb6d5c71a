/*
 * Records each print job as sheets of draw calls. DoBeginDoc appends a job and returns a recording
 * canvas that FCurrent tracks. DoNewPage moves that canvas's calls into a new sheet and clears it.
 * When the canvas is destroyed, OnEnd hands its last sheet to the newest job; DoAbort prevents
 * this by dropping OnEnd. DoNewPage, DoEndDoc and DoAbort all work on FJobs.back() and need
 * DoBeginDoc first.
 */
#include "tests/support/TestPrinter.h"

#include "platform/Exceptions.h"

namespace kvd::test {

TTestPrinter::TTestPrinter() = default;

TSize TTestPrinter::PageSize() const {
    if (Printable) return *Printable;
    // E.g. a 4961 x 7016 sheet with Offset (100, 50) gives a 4761 x 6916 page.
    return {Paper.cx - 2 * Offset.X, Paper.cy - 2 * Offset.Y};
}

std::unique_ptr<TTestPrinter::TSheetCanvas> TTestPrinter::MakeCanvas() const {
    auto canvas = std::make_unique<TSheetCanvas>(CharWidth, Ascent, Descent, PPIX, PPIY);
    canvas->SetDeviceSize(PageSize());
    canvas->Font().PixelsPerInch = PPIY;
    return canvas;
}

std::unique_ptr<TCanvas> TTestPrinter::CreateInfoCanvas() const { return MakeCanvas(); }

std::unique_ptr<TCanvas> TTestPrinter::DoBeginDoc() {
    TPrintedJob job;
    job.Title = Title();
    // Without the pcCopies capability, the job records one copy.
    job.Copies = HasCapability(pcCopies) ? Copies() : 1;
    job.Collate = Collate();
    FJobs.push_back(std::move(job));
    auto canvas = MakeCanvas();
    // The lambda writes into whichever job is last when the canvas is destroyed.
    canvas->OnEnd = [this](const std::vector<TDrawCall>& Calls) { FJobs.back().Sheets.push_back(Calls); };
    FCurrent = canvas.get();
    return canvas;
}

void TTestPrinter::DoNewPage() {
    if (FailNewPage) {
        // Cleared before throwing, so only the next NewPage fails.
        FailNewPage = false;
        throw EPrinter("Cannot start a new page on Test printer");
    }
    FJobs.back().Sheets.push_back(FCurrent->Calls());
    FCurrent->Clear();
}

void TTestPrinter::DoEndDoc() {
    // The canvas is gone: it handed its last sheet over.
    FCurrent = nullptr;
    FJobs.back().Ended = true;
}

void TTestPrinter::DoAbort() {
    FCurrent->OnEnd = nullptr;  // a discarded job keeps no partial sheet
    FCurrent = nullptr;
    FJobs.back().Aborted = true;
}

}  // namespace kvd::test
