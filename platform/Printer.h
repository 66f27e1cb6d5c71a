#pragma once
// The printer the print component, the preview and the print command work with. The current printer is
// installed by the window system layer at start (the system's default printer, or a PDF printer when the
// system has none); no printer at all is Printer() == nullptr, for which pagination yields 0 pages.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace kvd {

// Capabilities a printer reports (bits of TPrinterCapabilities).
enum TPrinterCapability : unsigned { pcCopies = 1, pcOrientation = 2, pcCollation = 4 };
using TPrinterCapabilities = unsigned;

class TPrinter {
public:
    virtual ~TPrinter();

    // --- The device. Lengths are device pixels; the page (printable area) is what a job's canvas covers,
    // its origin lying PhysicalOffset() pixels from the paper's top-left corner.
    virtual std::string PrinterName() const = 0;
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    virtual TPoint PhysicalOffset() const = 0;
    virtual TSize PhysicalSize() const = 0;  // the paper
    virtual TSize PageSize() const = 0;      // the printable area
    int PageWidth() const { return PageSize().cx; }
    int PageHeight() const { return PageSize().cy; }
    virtual TPrinterCapabilities Capabilities() const = 0;
    bool HasCapability(TPrinterCapability C) const { return (Capabilities() & C) != 0; }

    // A printer that writes a file (the PDF printer) needs its file name before BeginDoc.
    virtual bool PrintsToFile() const { return false; }
    const std::string& OutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(std::string FileName) { FOutputFileName = std::move(FileName); }

    // A canvas that measures exactly like a job's canvas (same resolution and fonts) without starting a
    // job: pagination lays the document out on it.
    virtual std::unique_ptr<TCanvas> CreateInfoCanvas() const = 0;

    // --- Job settings, taken over by BeginDoc. The device makes the copies only when it reports
    // pcCopies; otherwise it prints each page once and the caller repeats pages.
    int Copies() const { return FCopies; }
    void SetCopies(int Copies) { FCopies = Copies < 1 ? 1 : Copies; }
    bool Collate() const { return FCollate; }
    void SetCollate(bool Collate) { FCollate = Collate; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string Title) { FTitle = std::move(Title); }

    // --- The job. BeginDoc starts a job on page 1; NewPage ends the page and starts the next; EndDoc
    // finishes the job; Abort discards it (a file printer leaves no file). Errors raise EPrinter; a job
    // whose BeginDoc failed is not printing. After a failed NewPage the job is still open: call Abort.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }
    // The canvas of the current page; raises EPrinter when no job is open.
    TCanvas& Canvas();

protected:
    // The canvas for the job's first page.
    virtual std::unique_ptr<TCanvas> DoBeginDoc() = 0;
    virtual void DoNewPage() = 0;
    // Ends the job; the canvas was already destroyed.
    virtual void DoEndDoc() = 0;
    // Discards the job; the canvas still exists (release it before destroying what it draws on).
    virtual void DoAbort() = 0;
    // Ends the canvas's drawing early (DoAbort), or in a destructor of a printer that is printing.
    void ReleaseCanvas() { FCanvas.reset(); }

private:
    std::string FOutputFileName;
    std::string FTitle;
    int FCopies = 1;
    bool FCollate = false;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
    std::unique_ptr<TCanvas> FCanvas;
};

// The current printer, or nullptr when there is none.
TPrinter* Printer();
// Installs Printer as the current printer and returns the previous one (nullptr: no printer).
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Printer);

}  // namespace kvd
