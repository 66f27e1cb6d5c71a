#pragma once
// The print component and its hidden printable view.
//
// TCustomRVPrint / TRVPrint print the document of a view: AssignSource(view) shares the view's items with
// a hidden TPrintableRV, FormatPages() lays them out again at the printer's resolution (Printer()) and
// cuts them into pages, DrawPage() draws one page on any canvas, PrintPages()/PrintAll() send a range to
// the printer as one job, DrawPreview()/DrawMarginsRect() serve the print preview.
//
// What the preview reads (all valid after FormatPages; page numbers are 1-based):
//   Ready(), PrinterFound() (the last FormatPages found a printer), PagesCount(), FormatCounter(),
//   Geometry() (margins, printable view client size and printable area in printer pixels; the left margin
//   of a page is Geometry().LeftMarginOf(PageNo, MirrorMargins) or PageLeftMargin(PageNo)),
//   ScaleInfo() (ScreenPPIX/Y, DevicePPIX/Y), rv().DoInPaletteMode.
#include <functional>
#include <memory>
#include <string>

#include "layout/ZovaVave.h"
#include "model/RVStyleRender.h"
#include "platform/Cancellation.h"
#include "platform/Controls.h"
#include "print/PtHeaderFooter.h"
#include "print/PtRVData.h"

namespace kvd {

class TBitmap;
class TCanvas;
class TCustomRVPrint;

enum TRVPrintingStep { rvpsStarting, rvpsProceeding, rvpsFinished };

// Sender is the hidden printable view. PageCompleted: pages made so far while formatting; the page just
// sent while printing.
using TRVPrintingEvent =
    std::function<void(TCustomZovaVave* Sender, int PageCompleted, TRVPrintingStep Step)>;
// PageRect = (0, 0, paper width, paper height), PrintAreaRect = the area inside the margins (page pixels,
// whose origin is the printable area's top-left).
using TRVPagePrepaintEvent =
    std::function<void(TCustomRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview,
                       const TRect& PageRect, const TRect& PrintAreaRect)>;
// Asked for the image of a visible control while a page is drawn; a nil answer gives the default image.
// The component frees the bitmap.
using TRVPrintComponentEvent = std::function<void(
    TCustomRVPrint* Sender, TControl* PrintMe, std::unique_ptr<TBitmap>& ComponentImage, TCustomRVData* RV)>;

// What every hidden view that lays a document out for the printer has: no window, no border, no top and
// bottom margins (the page has them), the printing view flags.
void SetUpHiddenPrintView(TCustomZovaVave& View);

// The hidden view that holds the printable container.
class TCustomPrintableRV : public TCustomZovaVave {
public:
    explicit TCustomPrintableRV(TCustomRVPrint* RVPrint);
    ~TCustomPrintableRV() override;
    std::string ClassName() const override { return "TCustomPrintableRV"; }
    std::unique_ptr<VAdudUrevRVData> CreateRVData() override;

    TCustomMainPtblRVData& PrintableData() const;
    TCustomRVPrint* RVPrint() const { return FRVPrint; }

    // The source view's top and bottom margins (screen pixels), kept for the page offsets.
    int SourceTopMargin = 0, SourceBottomMargin = 0;
    // Margins in millimetres and mirroring, held for the component.
    int LeftMarginMM = 20, RightMarginMM = 20, TopMarginMM = 20, BottomMarginMM = 20;
    bool MirrorMargins = false;

private:
    TCustomRVPrint* FRVPrint;
};

class TPrintableRV : public TCustomPrintableRV {
public:
    using TCustomPrintableRV::TCustomPrintableRV;
    std::string ClassName() const override { return "TPrintableRV"; }
};

class TCustomRVPrint : public TComponent {
public:
    explicit TCustomRVPrint(TComponent* Owner = nullptr);
    ~TCustomRVPrint() override;
    std::string ClassName() const override { return "TCustomRVPrint"; }

    // The source view's items are shared (never copied, freed or written to), with its margins, style
    // sheet, palette mode, colour and direction. The view must outlive the pages (or AssignSource again).
    void AssignSource(TCustomZovaVave& Source);
    // Lays the document out for the current printer and cuts it into pages; returns the page count.
    // Cancel (optional) is looked at between pages: once raised, pagination stops with no pages and the
    // component not Ready (no finishing event).
    int FormatPages(const TCancelFlag* Cancel = nullptr);
    int PagesCount() const;
    // Draws page PageNo (1-based; nothing outside 1..PagesCount) onto Canvas, whose origin is the
    // printable area's top-left in printer pixels. Raises EZovaVaveError "Style of printable kvd
    // component is not assigned" without a style sheet.
    void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview);
    // One print job of pages First..Last with copies and collation; nothing when Last < First. If drawing
    // or the printer fails, the job is aborted (no half-written output) and the error propagates.
    // Cancel (optional) is looked at after every sheet: once raised, the job is aborted the same way (no
    // finishing event) and false is returned.
    bool PrintPages(int First, int Last, const std::string& Title, int Copies, bool Collate,
                    const TCancelFlag* Cancel = nullptr);
    bool PrintAll(const std::string& Title, int Copies, bool Collate, const TCancelFlag* Cancel = nullptr);
    // The page scaled into R (paper filled white, fonts at the printer's resolution).
    void DrawPreview(int PageNo, TCanvas& Canvas, const TRect& R);
    // The rectangle of page PageNo's margins inside R (R shows the printable area), drawn with the
    // canvas's current pen and brush.
    void DrawMarginsRect(TCanvas& Canvas, const TRect& R, int PageNo);

    bool Ready() const { return FReady; }
    int FormatCounter() const { return FFormatCounter; }
    // Whether the last FormatPages found a printer (false before the first).
    bool PrinterFound() const;
    int LastPageEnd() const;
    const TRVPageGeometry& Geometry() const;
    const TRVScaleInfo& ScaleInfo() const;
    // Left margin of a page in printer pixels (mirrored on even pages with MirrorMargins).
    int PageLeftMargin(int PageNo) const;
    // The hidden printable view.
    TCustomPrintableRV& rv() const { return *FRV; }

    // Header and footer: another container whose items (styled by the printed document's style sheet)
    // are laid out across the text width with their top HeaderYMM below the paper's top edge, or their
    // bottom FooterYMM above its bottom edge, and drawn on every page after OnPagePrepaint. The top or
    // bottom margin grows so that the text never overlaps them. Content may change from page to page (in
    // OnPagePrepaint): each page lays it out again and shows what fits into the room made when the pages
    // were formatted. Attaching takes effect at the next FormatPages; nullptr detaches. The container must
    // outlive the pages.
    void SetHeader(TCustomRVData* Source);
    void SetFooter(TCustomRVData* Source);
    TCustomRVData* Header() const { return FHeader.Source(); }
    TCustomRVData* Footer() const { return FFooter.Source(); }

    // Settings.
    bool PreviewCorrection = true;
    bool TransparentBackground = false;
    TRVColorMode ColorMode = rvcmPrinterColor;
    int FirstPageOffset = 0;
    bool ClipMargins = false;
    int HeaderYMM = 10, FooterYMM = 10;
    int LeftMarginMM() const { return FRV->LeftMarginMM; }
    void SetLeftMarginMM(int Value) { FRV->LeftMarginMM = Value; }
    int RightMarginMM() const { return FRV->RightMarginMM; }
    void SetRightMarginMM(int Value) { FRV->RightMarginMM = Value; }
    int TopMarginMM() const { return FRV->TopMarginMM; }
    void SetTopMarginMM(int Value) { FRV->TopMarginMM = Value; }
    int BottomMarginMM() const { return FRV->BottomMarginMM; }
    void SetBottomMarginMM(int Value) { FRV->BottomMarginMM = Value; }
    bool MirrorMargins() const { return FRV->MirrorMargins; }
    void SetMirrorMargins(bool Value) { FRV->MirrorMargins = Value; }

    // Events.
    TRVPrintComponentEvent OnPrintComponent;
    TRVPrintingEvent OnFormatting;
    TRVPrintingEvent OnSendingToPrinter;
    TRVPagePrepaintEvent OnPagePrepaint;
    TRVPagePrepaintEvent OnPagePostpaint;

protected:
    // A source view that goes takes its items with it: the pages are dropped.
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    friend class TCustomMainPtblRVData;
    // Lays out the attached header and footer for the geometry just computed and grows its margins.
    void LayOutHeaderFooter(TRVPageGeometry& Geometry, const TRVScaleInfo& Scale, TCanvas& Measure);
    TRVPageHeaderFooter::TBodyLayout BodyLayout(const TRVPageGeometry& Geometry,
                                                const TRVScaleInfo& Scale) const;
    // Lays them out again (their content may have changed for this page) and draws them; X is the page's
    // left margin.
    void DrawHeaderFooter(TCanvas& Canvas, int X, bool PreviewCorrection, bool Preview);
    std::unique_ptr<TCustomPrintableRV> FRV;
    TRVPageHeaderFooter FHeader, FFooter;
    // A canvas that measures like the printer of the last pagination (kept while a header or footer is
    // attached, for their layout per page), and whether they were laid out there.
    std::unique_ptr<TCanvas> FHeaderFooterMeasure;
    bool FHeaderFooterLaidOut = false;
    TCustomZovaVave* FSourceView = nullptr;
    bool FReady = false;
    int FFormatCounter = 0;
};

class TRVPrint : public TCustomRVPrint {
public:
    using TCustomRVPrint::TCustomRVPrint;
    std::string ClassName() const override { return "TRVPrint"; }
};

}  // namespace kvd
