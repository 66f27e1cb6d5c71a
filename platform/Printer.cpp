#include "platform/Printer.h"

#include "platform/Exceptions.h"

namespace kvd {

namespace {
std::unique_ptr<TPrinter>& CurrentPrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
}  // namespace

TPrinter::~TPrinter() = default;

void TPrinter::BeginDoc() {
    if (FPrinting) throw EPrinter("Printing in progress");
    FAborted = false;
    FCanvas = DoBeginDoc();
    FPrinting = true;
    FPageNumber = 1;
}

void TPrinter::NewPage() {
    if (!FPrinting) throw EPrinter("Printer is not currently printing");
    DoNewPage();
    ++FPageNumber;
}

void TPrinter::EndDoc() {
    if (!FPrinting) throw EPrinter("Printer is not currently printing");
    // The job is over whatever the device says; a failure is reported after the state is clean.
    FCanvas.reset();
    FPrinting = false;
    FPageNumber = 0;
    DoEndDoc();
}

void TPrinter::Abort() {
    if (!FPrinting) return;
    FPrinting = false;
    FAborted = true;
    FPageNumber = 0;
    // The device is told first (a spooled job must be cancelled before its drawing ends); a device that
    // cannot abort cleanly still loses the job.
    try {
        DoAbort();
    } catch (...) {
    }
    FCanvas.reset();
}

TCanvas& TPrinter::Canvas() {
    if (!FPrinting || !FCanvas) throw EPrinter("Printer is not currently printing");
    return *FCanvas;
}

TPrinter* Printer() { return CurrentPrinter().get(); }

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Printer) {
    std::unique_ptr<TPrinter> previous = std::move(CurrentPrinter());
    CurrentPrinter() = std::move(Printer);
    return previous;
}

}  // namespace kvd
