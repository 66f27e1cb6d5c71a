// The print commands of the main window: page setup from the document's properties, pagination and the
// preview tab, Print with the print dialog, the page scroll bar and the progress texts.
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

#include "app/BusyCursor.h"
#include "app/LongJob.h"
#include "app/Unit1.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "rvf/MainWindowSettings.h"

namespace kvd::app {

namespace {
// Status texts for panel 1 when a long job is stopped through its flag. PreparePreview shows the
// first and Button2Click the second.
constexpr const char* kFormattingCancelled = "Formatting cancelled";
constexpr const char* kPrintingCancelled = "Printing cancelled";
}  // namespace

// Each margin is set only when the document's properties supply one; a missing value leaves
// RVPrint1's current margin as it is. The setup is computed at the screen's horizontal pixels per
// inch.
void TForm1::ApplyPageSetup() {
    const TDocumentPageSetup setup = DocumentPageSetup(*ZovaVave1.DocProperties(), ScreenPixelsPerInchX());
    if (setup.LeftMarginMM) RVPrint1.SetLeftMarginMM(*setup.LeftMarginMM);
    if (setup.RightMarginMM) RVPrint1.SetRightMarginMM(*setup.RightMarginMM);
    if (setup.TopMarginMM) RVPrint1.SetTopMarginMM(*setup.TopMarginMM);
    if (setup.BottomMarginMM) RVPrint1.SetBottomMarginMM(*setup.BottomMarginMM);
    // The text wraps at the page's text width.
    if (setup.TextWidth) {
        // Equal maximum and minimum pin the text width, so it no longer follows the window's
        // width.
        ZovaVave1.MaxTextWidth = *setup.TextWidth;
        ZovaVave1.MinTextWidth = *setup.TextWidth;
    }
}

// Paginates the document into RVPrint1 and resets the preview to page 1 at full-page zoom. Callers
// set FPreviewReady to true before calling, and a cancelled pagination clears it again; that is
// how they learn of the cancel.
void TForm1::PreparePreview() {
    {
        // The busy cursor and the job end with this block, before the tab is shown and the
        // commands are updated.
        TBusyCursor busy;
        RVPrint1.AssignSource(ZovaVave1);
        // The job's flag lets FormatPages be stopped, and Cancelled() reports afterwards whether
        // it was.
        TLongJob job(&FRunningJob);
        RVPrint1.FormatPages(job.Flag());
        if (job.Cancelled()) {
            // Paginated again by the next preview or Print.
            FPreviewReady = false;
            SetStatusPanelText(1, kFormattingCancelled);
        }
        // Without pages (an empty document, no printer) the bar still needs a range it can hold.
        const QSignalBlocker quiet(ScrollBar1);
        ScrollBar1->setMinimum(1);
        // With 0 pages the range is 1..1; with 5 pages it is 1..5.
        ScrollBar1->setMaximum(std::max(1, RVPrint1.PagesCount()));
        ScrollBar1->setValue(1);
        RVPrintPreview1.SetZoomMode(rvzmFullPage);
        RVPrintPreview1.First();
    }
    SetPreviewTabVisible(true);
    UpdateDocumentCommands();
}

// Print first paginates if no preview is ready yet. It fills the dialog from the page count, with
// a default output name of the open file with a .pdf extension. After the dialog it paginates
// again, so the printed pages follow the choices made there.
void TForm1::Button2Click() {
    if (!FPreviewReady) {
        FPreviewReady = true;
        PreparePreview();
        if (!FPreviewReady) return;  // pagination stopped with Esc
    }
    // An empty document has nothing to print. This check comes after the preview, so the preview
    // tab is still shown.
    if (ZovaVave1.ItemCount() == 0) return;
    PrintDialog1.MinPage = 1;
    // With 7 pages, for example, the dialog offers and preselects pages 1 to 7.
    PrintDialog1.MaxPage = RVPrint1.PagesCount();
    PrintDialog1.FromPage = 1;
    PrintDialog1.ToPage = RVPrint1.PagesCount();
    PrintDialog1.PrintFileName = ChangeFileExt(OpenDialog1.FileName, ".pdf");
    if (!PrintDialog1.Execute()) return;
    PreparePreview();
    if (!FPreviewReady) return;
    if (PrintDialog1.PrintRange == prSelection) return;  // a document view has no selection to print
    // A false result means the save dialog was cancelled, and nothing is printed.
    if (!ChoosePrintFile()) return;
    const std::string title = ExtractFileName(OpenDialog1.FileName);
    TBusyCursor busy;
    TLongJob job(&FRunningJob);
    // Prints either all pages or the From..To range. A false result from either call is reported
    // as a cancelled print.
    const bool printed = PrintDialog1.PrintRange == prAllPages
                             ? RVPrint1.PrintAll(title, PrintDialog1.Copies, PrintDialog1.Collate, job.Flag())
                             : RVPrint1.PrintPages(PrintDialog1.FromPage, PrintDialog1.ToPage, title,
                                                   PrintDialog1.Copies, PrintDialog1.Collate, job.Flag());
    if (!printed) SetStatusPanelText(1, kPrintingCancelled);
}

// Returns false only when the save dialog is cancelled. With no printer, or a printer that does
// not print to a file, there is nothing to choose. A file already chosen in the print dialog is
// used as it is; otherwise that dialog's suggested name seeds the save dialog.
bool TForm1::ChoosePrintFile() {
    TPrinter* printer = Printer();
    if (!printer || !printer->PrintsToFile()) return true;
    if (PrintDialog1.PrintFileChosen) {
        printer->SetOutputFileName(PrintDialog1.PrintFileName);
        return true;
    }
    TSaveDialog dialog;
    dialog.Title = "Print to PDF File";
    dialog.Filter = "PDF Files (*.pdf)|*.pdf";
    dialog.DefaultExt = "pdf";
    dialog.Options = ofOverwritePrompt | ofHideReadOnly;
    dialog.FileName = PrintDialog1.PrintFileName;
    if (!dialog.Execute()) return false;
    printer->SetOutputFileName(dialog.FileName);
    return true;
}

// Tab 1 is the preview, which is paginated on the first visit. FPreviewReady stays true after
// that, so later visits reuse the pages unless a cancelled pagination has cleared the flag.
void TForm1::PageControl1Change() {
    if (PageControl1->currentIndex() == 1 && !FPreviewReady) {
        FPreviewReady = true;
        PreparePreview();
    }
    // Any tab other than 0 shows the position, for example "Page 3 of 10"; tab 0 clears the text.
    if (PageControl1->currentIndex() != 0)
        SetStatusPanelText(1, QString::fromStdString(
                                  Format("Page %d of %d", RVPrintPreview1.PageNo(), RVPrint1.PagesCount())));
    else
        SetStatusPanelText(1, "");
    RVPrintPreview1.SetZoomMode(rvzmFullPage);
}

// The bar's value is the 1-based page number, and values below 1 are ignored.
void TForm1::ScrollBar1Change() {
    const int p = ScrollBar1->value();
    if (p < 1) return;
    RVPrintPreview1.SetPageNo(p);
    SetStatusPanelText(
        1, QString::fromStdString(Format("Page %d of %d", RVPrintPreview1.PageNo(), RVPrint1.PagesCount())));
}

// Pagination progress: Starting and Finished set and clear panel 1, and Proceeding shows the count
// of finished pages. ShowProgress gets false only for the proceeding steps.
void TForm1::RVPrint1Formatting(TCustomZovaVave*, int PageCompleted, TRVPrintingStep Step) {
    switch (Step) {
        case rvpsStarting:
            SetStatusPanelText(1, "Formatting...");
            break;
        case rvpsProceeding:
            SetProgressText(QString::fromStdString(Format("Formatting (%d)", PageCompleted)));
            break;
        case rvpsFinished:
            SetStatusPanelText(1, "");
            break;
    }
    ShowProgress(Step != rvpsProceeding);
}

// Follows the same pattern as RVPrint1Formatting for pages sent to the printer, with "Printing
// (n)" as the progress text.
void TForm1::RVPrint1SendingToPrinter(TCustomZovaVave*, int PageCompleted, TRVPrintingStep Step) {
    switch (Step) {
        case rvpsStarting:
            SetStatusPanelText(1, "Starting...");
            break;
        case rvpsProceeding:
            SetProgressText(QString::fromStdString(Format("Printing (%d)", PageCompleted)));
            break;
        case rvpsFinished:
            SetStatusPanelText(1, "");
            break;
    }
    ShowProgress(Step != rvpsProceeding);
}

}  // namespace kvd::app
