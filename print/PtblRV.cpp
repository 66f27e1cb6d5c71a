// The print component and its hidden printable view: source assignment, pagination, print jobs with
// copies and collation, and the preview's drawing.
#include "print/PtblRV.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"
#include "platform/Printer.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// TCustomPrintableRV

void SetUpHiddenPrintView(TCustomZovaVave& View) {
    // The page supplies the top and bottom margins, so the hidden view has none of its own; the
    // source's margins are kept apart in SourceTopMargin and SourceBottomMargin.
    View.SetVisible(false);
    View.SetBorderStyle(bsNone);
    View.TopMargin = 0;
    View.BottomMargin = 0;
    View.SetFlags(PrintableViewFlags());
}

TCustomPrintableRV::TCustomPrintableRV(TCustomRVPrint* RVPrint)
    : TCustomZovaVave(nullptr), FRVPrint(RVPrint) {
    // Inside the constructor this call resolves to TCustomPrintableRV::CreateRVData, even for a
    // TPrintableRV, so the view always holds a TPrintableRVData.
    ReplaceRVData(CreateRVData());
    SetUpHiddenPrintView(*this);
}

TCustomPrintableRV::~TCustomPrintableRV() = default;

std::unique_ptr<VAdudUrevRVData> TCustomPrintableRV::CreateRVData() {
    auto data = std::make_unique<TPrintableRVData>(this);
    // FRVPrint is set in the member initialiser list before the body runs, so the new container
    // already knows its print component here.
    data->RVPrint = FRVPrint;
    return data;
}

TCustomMainPtblRVData& TCustomPrintableRV::PrintableData() const {
    // The cast holds only because the constructor installed the container made by CreateRVData,
    // which derives from TCustomMainPtblRVData.
    return static_cast<TCustomMainPtblRVData&>(RVData());
}

// ---------------------------------------------------------------------------------------------------------
// TCustomRVPrint

TCustomRVPrint::TCustomRVPrint(TComponent* Owner) : TComponent(Owner), FHeader(this), FFooter(this) {
    // The hidden view is made after FHeader and FFooter, and it gets this component as its
    // RVPrint.
    FRV = std::make_unique<TPrintableRV>(this);
}

TCustomRVPrint::~TCustomRVPrint() = default;

void TCustomRVPrint::AssignSource(TCustomZovaVave& Source) {
    TCustomPrintableRV& rv = *FRV;
    TCustomMainPtblRVData& data = rv.PrintableData();
    // Registration changes only when a different view comes in, so assigning the same view again
    // keeps exactly one free notification.
    if (FSourceView != &Source) {
        if (FSourceView) RemoveFreeNotification(FSourceView);
        FSourceView = &Source;
        FreeNotification(FSourceView);
    }
    // ShareItems clears the container's own items before it takes Source's list.
    data.ShareItems(&Source.RVData());
    // The pages described the previous layout.
    data.Pages.Clear();
    // -1 marks the shared list as not yet paginated; the next FormatPages sets the real count.
    data.FormattedItemCount = -1;
    data.LastPageEnd = 0;
    rv.LeftMargin = Source.LeftMargin;
    rv.RightMargin = Source.RightMargin;
    // The hidden view keeps zero top and bottom margins, and the source's values are stored for
    // the page offsets.
    rv.TopMargin = 0;
    rv.BottomMargin = 0;
    rv.SourceTopMargin = Source.TopMargin;
    rv.SourceBottomMargin = Source.BottomMargin;
    rv.SetStyle(Source.Style());
    rv.DoInPaletteMode = Source.DoInPaletteMode;
    rv.Color = Source.Color;
    rv.SetBackgroundBitmap(Source.BackgroundBitmap());
    rv.SetBackgroundStyle(Source.BackgroundStyle());
    // Without formatting: the direction is taken as a plain setting.
    if (rv.BiDiMode() != Source.BiDiMode()) {
        // The saved scroll step is put back right after the direction changes, so the hidden
        // view's setting stays as it was.
        const int saved = rv.ScrollStep();
        rv.SetScrollStep(0);
        rv.SetBiDiMode(Source.BiDiMode());
        rv.SetScrollStep(saved);
    }
    // The component stays not Ready until the next FormatPages.
    FReady = false;
}

void TCustomRVPrint::Notification(TComponent* Component, TOperation Operation) {
    TComponent::Notification(Component, Operation);
    // Only the removal of the current source view matters here; every other notification goes to
    // the base class alone.
    if (Operation != opRemove || Component != FSourceView) return;
    FSourceView = nullptr;
    TCustomMainPtblRVData& data = FRV->PrintableData();
    // Sharing stops before the view's items go away, so no page can point into freed items.
    data.ShareItems(nullptr);
    data.Pages.Clear();
    data.FormattedItemCount = -1;
    data.LastPageEnd = 0;
    FReady = false;
}

int TCustomRVPrint::FormatPages(const TCancelFlag* Cancel) {
    return FRV->PrintableData().FormatPages(Cancel);
}

int TCustomRVPrint::PagesCount() const { return FRV->PrintableData().Pages.Count(); }

bool TCustomRVPrint::PrinterFound() const { return FRV->PrintableData().PrinterFound; }

int TCustomRVPrint::LastPageEnd() const { return FRV->PrintableData().LastPageEnd; }

const TRVPageGeometry& TCustomRVPrint::Geometry() const { return FRV->PrintableData().Geometry; }

const TRVScaleInfo& TCustomRVPrint::ScaleInfo() const { return FRV->PrintableData().PrnSaD; }

int TCustomRVPrint::PageLeftMargin(int PageNo) const {
    // For example, with MirrorMargins set, page 2 uses MirrorLeftMargin and page 1 uses
    // LeftMargin.
    return Geometry().LeftMarginOf(PageNo, FRV->MirrorMargins);
}

void TCustomRVPrint::SetHeader(TCustomRVData* Source) {
    FHeader.Attach(Source);
    // Clearing the flag makes DrawHeaderFooter draw nothing until LayOutHeaderFooter runs in the
    // next pagination.
    FHeaderFooterLaidOut = false;
}

void TCustomRVPrint::SetFooter(TCustomRVData* Source) {
    FFooter.Attach(Source);
    FHeaderFooterLaidOut = false;
}

TRVPageHeaderFooter::TBodyLayout TCustomRVPrint::BodyLayout(const TRVPageGeometry& Geometry,
                                                            const TRVScaleInfo& Scale) const {
    TRVPageHeaderFooter::TBodyLayout body;
    // The header and footer use the body's style sheet, direction, margins and client width, so
    // they span the same text width as the pages.
    body.Style = FRV->Style();
    body.BiDiMode = FRV->BiDiMode();
    body.Scale = Scale;
    body.ClientWidth = Geometry.ClientWidth;
    body.LeftMargin = FRV->LeftMargin;
    body.RightMargin = FRV->RightMargin;
    body.MaxTextWidth = FRV->MaxTextWidth;
    return body;
}

void TCustomRVPrint::LayOutHeaderFooter(TRVPageGeometry& Geometry, const TRVScaleInfo& Scale,
                                        TCanvas& Measure) {
    TRVPageGeometry& g = Geometry;
    // All four values return to 0 first, so a detached header or footer leaves no room; with
    // neither attached, the flag stays false.
    g.HeaderTop = g.HeaderHeight = g.FooterBottom = g.FooterHeight = 0;
    FHeaderFooterLaidOut = false;
    if (!FHeader.Source() && !FFooter.Source()) return;
    const TRVPageHeaderFooter::TBodyLayout body = BodyLayout(g, Scale);
    // mm * 5 * PPIY / 127 equals mm * PPIY / 25.4; for example, 10 mm at 600 ppi gives MulDiv(10,
    // 3000, 127) = 236 pixels.
    auto mmY = [&](int mm) { return MulDiv(mm, 5 * g.PPIY, 127); };
    // Positions on the paper, converted to the printable area's coordinates.
    if (FHeader.Source()) {
        // The distance from the paper's top is shifted by the unprintable offset and clamped at 0;
        // for example, 236 - 100 gives 136.
        g.HeaderTop = std::max(0, mmY(HeaderYMM) - g.Offset.Y);
        g.HeaderHeight = FHeader.Layout(Measure, body);
        // The top margin only grows; for example, a header from 136 to 336 under a 472-pixel
        // margin leaves the margin at 472.
        if (g.HeaderHeight > 0) g.TopMargin = std::max(g.TopMargin, g.HeaderTop + g.HeaderHeight);
    }
    if (FFooter.Source()) {
        // Footer bottom measured up from the paper's bottom edge, converted to printable-area y
        // and clamped to the printable area's height.
        g.FooterBottom = std::min(g.PageSize.cy, g.PhysicalSize.cy - g.Offset.Y - mmY(FooterYMM));
        g.FooterHeight = FFooter.Layout(Measure, body);
        // The bottom margin grows to cover the span from the footer's top edge down to the bottom
        // of the printable area.
        if (g.FooterHeight > 0)
            g.BottomMargin = std::max(g.BottomMargin, g.PageSize.cy - (g.FooterBottom - g.FooterHeight));
    }
    // The height is clamped to at least 1, so pagination keeps a positive page height even when
    // the margins fill the page.
    g.ClientHeight = std::max(1, g.PageSize.cy - g.TopMargin - g.BottomMargin);
    FHeaderFooterLaidOut = true;
}

void TCustomRVPrint::DrawHeaderFooter(TCanvas& Canvas, int X, bool PreviewCorrection, bool Preview) {
    // Nothing is drawn unless the last pagination laid the parts out and left a measuring canvas.
    if (!FHeaderFooterLaidOut || !FHeaderFooterMeasure) return;
    const TRVPageGeometry& g = Geometry();
    const TRVPageHeaderFooter::TBodyLayout body = BodyLayout(g, ScaleInfo());
    // Each in the room made for it at pagination (across the paper): what the page's content needs beyond
    // it is cut off rather than drawn over the text.
    auto drawIn = [&](TRVPageHeaderFooter& Part, int Top, int BandTop, int BandBottom) {
        Canvas.SaveClip();
        // The band spans the whole paper width (from -Offset.X in printable-area coordinates) and
        // only the vertical room reserved at pagination.
        Canvas.IntersectClipRect(Rect(-g.Offset.X, BandTop, g.PhysicalSize.cx - g.Offset.X, BandBottom));
        try {
            Part.Draw(Canvas, X, Top, PreviewCorrection, Preview);
        } catch (...) {
            Canvas.RestoreClip();
            throw;
        }
        Canvas.RestoreClip();
    };
    // The header is laid out again with its current content, and a zero height skips it; its band
    // runs from HeaderTop down to the top margin.
    if (FHeader.Source() && FHeader.Layout(*FHeaderFooterMeasure, body) > 0)
        drawIn(FHeader, g.HeaderTop, g.HeaderTop, g.TopMargin);
    if (FFooter.Source() && FFooter.Layout(*FHeaderFooterMeasure, body) > 0) {
        // The footer is drawn up from FooterBottom by its current height, so a footer grown since
        // pagination reaches above bandTop and is cut off there.
        const int bandTop = g.PageSize.cy - g.BottomMargin;
        drawIn(FFooter, g.FooterBottom - FFooter.Height(), bandTop, g.FooterBottom);
    }
}

void TCustomRVPrint::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
    FRV->PrintableData().DrawPage(PageNo, Canvas, PreviewCorrection, Preview);
}

bool TCustomRVPrint::PrintAll(const std::string& Title, int Copies, bool Collate, const TCancelFlag* Cancel) {
    // With no pages, Last < First, so true is returned and no job starts.
    return PrintPages(1, PagesCount(), Title, Copies, Collate, Cancel);
}

namespace {
// Unwinds a print job that its owner stopped; never leaves PrintPages.
struct TPrintCancelled {};
}  // namespace

bool TCustomRVPrint::PrintPages(int First, int Last, const std::string& Title, int Copies, bool Collate,
                                const TCancelFlag* Cancel) {
    // An empty range returns before the printer, the events or FirstPageOffset are touched.
    if (Last < First) return true;
    TPrinter* prn = Printer();
    if (!prn) throw EPrinter("There is no default printer currently selected");
    FirstPageOffset = 0;
    if (OnSendingToPrinter) OnSendingToPrinter(FRV.get(), 0, rvpsStarting);
    prn->SetTitle(Title);
    const int savedCopies = prn->Copies();
    const bool savedCollate = prn->Collate();
    // The driver makes the copies only when it can also collate them; otherwise the pages are repeated.
    const bool driverCopies = prn->HasCapability(pcCopies) && prn->HasCapability(pcCollation);
    // A copy count below 1 is treated as 1.
    int n = Copies < 1 ? 1 : Copies;
    if (driverCopies) {
        prn->SetCopies(n);
        prn->SetCollate(Collate);
        // The driver repeats the job, so the loops print each page once.
        n = 1;
    } else {
        prn->SetCopies(1);
    }
    bool begun = false;
    try {
        prn->BeginDoc();
        // begun tells the handler whether BeginDoc succeeded, so Abort is only called on a job
        // this call started.
        begun = true;
        auto sheet = [&](int Page, bool LastSheet) {
            DrawPage(Page, prn->Canvas(), false, false);
            if (OnSendingToPrinter) OnSendingToPrinter(FRV.get(), Page, rvpsProceeding);
            // Cancel is not checked after the last sheet, and NewPage is only called between
            // sheets, so no blank page follows the last one. For example, 3 copies of pages 1..2
            // give 1,2,1,2,1,2 collated and 1,1,1,2,2,2 uncollated.
            if (!LastSheet && IsCancelled(Cancel)) throw TPrintCancelled{};
            if (!LastSheet) prn->NewPage();
        };
        if (Collate) {
            for (int c = 1; c <= n; ++c)
                for (int p = First; p <= Last; ++p) sheet(p, p == Last && c == n);
        } else {
            for (int p = First; p <= Last; ++p)
                for (int c = 1; c <= n; ++c) sheet(p, p == Last && c == n);
        }
        prn->EndDoc();
    } catch (const TPrintCancelled&) {
        // A stopped job is thrown away like a failed one.
        prn->Abort();
        // Every exit restores the printer's copies and collation; a cancelled job sends no
        // rvpsFinished.
        prn->SetCopies(savedCopies);
        prn->SetCollate(savedCollate);
        return false;
    } catch (...) {
        // A failed job leaves nothing half-written behind (a job of someone else is left alone).
        if (begun) prn->Abort();
        prn->SetCopies(savedCopies);
        prn->SetCollate(savedCollate);
        throw;
    }
    prn->SetCopies(savedCopies);
    prn->SetCollate(savedCollate);
    if (OnSendingToPrinter) OnSendingToPrinter(FRV.get(), 0, rvpsFinished);
    return true;
}

void TCustomRVPrint::DrawPreview(int PageNo, TCanvas& Canvas, const TRect& R) {
    const TRVPageGeometry& g = Geometry();
    const TMapping saved = Canvas.Mapping();
    Canvas.ResetMapping();
    // R is filled white before any mapping, so even a page that draws nothing shows as blank
    // paper.
    Canvas.Brush() = TBrush{clWhite, bsSolid};
    Canvas.Pen() = TPen{clWhite, 1, psSolid};
    Canvas.FillRect(R);
    // A zero geometry, as before the first FormatPages, or an empty R leaves only the white fill,
    // and the mapping is put back.
    if (g.AreaWidth() <= 0 || g.AreaHeight() <= 0 || R.Width() <= 0 || R.Height() <= 0) {
        Canvas.SetMapping(saved);
        return;
    }
    // The printable area is scaled into R; for example, a 4800×6600 area into a 480×660 rectangle
    // shrinks everything by 10.
    TMapping m;
    m.WindowOrg = {0, 0};
    m.WindowExt = {g.AreaWidth(), g.AreaHeight()};
    m.ViewportOrg = {R.Left, R.Top};
    m.ViewportExt = {R.Width(), R.Height()};
    Canvas.SetMapping(m);
    const TCanvasFont savedFont = Canvas.Font();
    // Fonts are sized at the printer's vertical resolution, so text matches the printer-pixel
    // coordinates the mapping scales.
    Canvas.Font().PixelsPerInch = ScaleInfo().DevicePPIY;
    try {
        DrawPage(PageNo, Canvas, PreviewCorrection, true);
    } catch (...) {
        // On failure the font is restored and the mapping reset before rethrowing, the same as on
        // the normal path.
        Canvas.SetFont(savedFont);
        Canvas.ResetMapping();
        throw;
    }
    Canvas.SetFont(savedFont);
    Canvas.ResetMapping();
}

void TCustomRVPrint::DrawMarginsRect(TCanvas& Canvas, const TRect& R, int PageNo) {
    const TRVPageGeometry& g = Geometry();
    const int W = g.AreaWidth(), H = g.AreaHeight();
    if (W <= 0 || H <= 0) return;
    // The margin depends on the page number because of mirroring.
    const int M = PageLeftMargin(PageNo), T = g.TopMargin;
    const int rw = R.Width(), rh = R.Height();
    // Each margin edge is scaled from printable-area pixels into R; for example, M = 472, W = 4960
    // and rw = 496 put the left edge 47 pixels right of R.Left.
    Canvas.Rectangle(Rect(R.Left + MulDiv(M, rw, W), R.Top + MulDiv(T, rh, H),
                          R.Left + MulDiv(M + g.ClientWidth, rw, W),
                          R.Top + MulDiv(T + g.ClientHeight, rh, H)));
}

}  // namespace kvd
