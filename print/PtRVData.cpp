// The printable containers: page geometry, layout at the printer's resolution, page breaking and the
// drawing of one page.
#include "print/PtRVData.h"

#include <algorithm>
#include <climits>

#include "layout/TabLeader.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/MulDiv.h"
#include "platform/Printer.h"
#include "print/CtrlImg.h"
#include "print/PtblRV.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// TCustomPrintableRVData

TCustomPrintableRVData::TCustomPrintableRVData(TCustomZovaVave* View) : VAdudUrevRVData(View) {}

TCustomPrintableRVData::~TCustomPrintableRVData() = default;

void TCustomPrintableRVData::ShareItems(TCustomRVData* Source) {
    ClearDrawItems();
    if (Source)
        ShareItemsFrom(*Source);
    else
        StopSharingItems();
    FSource = Source;
}

void TCustomPrintableRVData::GetScaleInfo(TRVScaleInfo& Info) const { Info = PrnSaD; }

// ---------------------------------------------------------------------------------------------------------
// TCustomMainPtblRVData: pagination

TCustomMainPtblRVData::TCustomMainPtblRVData(TCustomZovaVave* View) : TCustomPrintableRVData(View) {}

TCustomMainPtblRVData::~TCustomMainPtblRVData() = default;

TCustomPrintableRV& TCustomMainPtblRVData::PrintableRV() const {
    return *static_cast<TCustomPrintableRV*>(View());
}

void TCustomMainPtblRVData::ComputeGeometry() {
    const TPrinter& prn = *Printer();
    const TCustomPrintableRV& rv = PrintableRV();
    TRVPageGeometry g;
    g.PPIX = prn.PixelsPerInchX();
    g.PPIY = prn.PixelsPerInchY();
    g.Offset = prn.PhysicalOffset();
    g.PhysicalSize = prn.PhysicalSize();
    g.PageSize = prn.PageSize();
    // 5/127 converts millimetres to inches.
    auto mmX = [&](int mm) { return MulDiv(mm, 5 * g.PPIX, 127); };
    auto mmY = [&](int mm) { return MulDiv(mm, 5 * g.PPIY, 127); };
    g.LeftMargin = std::max(0, mmX(rv.LeftMarginMM) - g.Offset.X);
    g.TopMargin = std::max(0, mmY(rv.TopMarginMM) - g.Offset.Y);
    g.RightMargin = std::max(0, mmX(rv.RightMarginMM) + g.Offset.X + g.PageSize.cx - g.PhysicalSize.cx);
    g.BottomMargin = std::max(0, mmY(rv.BottomMarginMM) + g.Offset.Y + g.PageSize.cy - g.PhysicalSize.cy);
    g.MirrorLeftMargin = std::max(0, mmX(rv.RightMarginMM) - g.Offset.X);
    // Margins wider than the paper leave a one-pixel text area rather than a negative one.
    g.ClientWidth = std::max(1, g.PageSize.cx - g.LeftMargin - g.RightMargin);
    g.ClientHeight = std::max(1, g.PageSize.cy - g.TopMargin - g.BottomMargin);

    PrnSaD = TRVScaleInfo{};
    PrnSaD.ScreenPPIX = RVPrintScreenPPIOverride() > 0 ? RVPrintScreenPPIOverride() : ScreenPixelsPerInchX();
    PrnSaD.ScreenPPIY = RVPrintScreenPPIOverride() > 0 ? RVPrintScreenPPIOverride() : ScreenPixelsPerInchY();
    PrnSaD.DevicePPIX = g.PPIX > 0 ? g.PPIX : PrnSaD.ScreenPPIX;
    PrnSaD.DevicePPIY = g.PPIY > 0 ? g.PPIY : PrnSaD.ScreenPPIY;
    g.TopOffset = PrnSaD.ScaleY(rv.SourceTopMargin);
    g.BottomOffset = PrnSaD.ScaleY(rv.SourceBottomMargin);
    PrnSaD.LeftMarginDev = PrnSaD.ScaleX(rv.LeftMargin);
    Geometry = g;
}

int TCustomMainPtblRVData::FormatPages(const TCancelFlag* Cancel) {
    TCustomPrintableRV& rv = PrintableRV();
    TCustomRVPrint& print = *rv.RVPrint();
    print.FFormatCounter = print.FFormatCounter >= 9999 ? 0 : print.FFormatCounter + 1;
    Pages.Clear();
    LastPageEnd = 0;
    // The markers of the shared items are counted by the document that owns them.
    if (TCustomRVData* source = Source()) source->MarkerList();
    if (print.OnFormatting) print.OnFormatting(&rv, 0, rvpsStarting);

    std::unique_ptr<TCanvas> canvas;
    if (Printer()) {
        try {
            canvas = Printer()->CreateInfoCanvas();
        } catch (const Exception&) {
            canvas.reset();  // the device cannot be opened: treated as no printer
        }
    }
    print.FReady = true;
    if (!canvas) {
        PrinterFound = false;
        ClearDrawItems();
        FormattedItemCount = -1;
        return 0;
    }
    PrinterFound = true;
    ComputeGeometry();
    // The body's text width is known: the header and footer are laid out on it and the top and bottom
    // margins grow to clear them.
    rv.MaxTextWidth =
        MulDiv(Geometry.ClientWidth, PrnSaD.ScreenPPIX, PrnSaD.DevicePPIX) - rv.LeftMargin - rv.RightMargin;
    print.FHeaderFooterMeasure.reset();
    print.LayOutHeaderFooter(Geometry, PrnSaD, *canvas);
    // The view's own layout is not run by these changes: it has no window.
    rv.SetBounds(0, 0, Geometry.ClientWidth, Geometry.ClientHeight);
    rv.SetFormatCanvas(canvas.get());
    TabLeaders.clear();
    try {
        FormatDocument({.Force = true, .FullFlag = true}, canvas.get());
    } catch (...) {
        rv.SetFormatCanvas(nullptr);
        ClearDrawItems();
        FormattedItemCount = -1;
        throw;
    }
    rv.SetFormatCanvas(nullptr);
    // Kept for laying out the header and footer of each page as it is drawn.
    if (print.Header() || print.Footer())
        print.FHeaderFooterMeasure = std::move(canvas);
    else
        canvas.reset();
    FormattedItemCount = ItemCount();

    if (DrawItems().Count() == 0) return 0;
    if (print.OnFormatting) print.OnFormatting(&rv, 0, rvpsProceeding);
    if (IsCancelled(Cancel) || !MakePages(Cancel)) {
        // Stopped: no pages rather than some of them; the component is not ready to show or print.
        Pages.Clear();
        LastPageEnd = 0;
        print.FReady = false;
        return 0;
    }
    if (print.OnFormatting) print.OnFormatting(&rv, Pages.Count(), rvpsFinished);
    return Pages.Count();
}

int TCustomMainPtblRVData::ParaSpaceAfterDev(int DrawItemNo) const {
    const int paraNo = GetItemParaNo(DrawItems()[DrawItemNo].ItemNo);
    return PrnSaD.ScaleY(GetRVStyle()->ParaStyles()[paraNo].SpaceAfter);
}

int TCustomMainPtblRVData::ParaSpaceBeforeDev(int DrawItemNo) const {
    const int paraNo = GetItemParaNo(DrawItems()[DrawItemNo].ItemNo);
    return PrnSaD.ScaleY(GetRVStyle()->ParaStyles()[paraNo].SpaceBefore);
}

int TCustomMainPtblRVData::LineStartOf(int DrawItemNo) const {
    const TRVDrawLines& d = DrawItems();
    while (DrawItemNo > 0 && !d[DrawItemNo].FromNewLine) --DrawItemNo;
    return DrawItemNo;
}

bool TCustomPrintableRVData::IsParaStartDrawItem(int DrawItemNo) const {
    const TRVDrawLines& d = DrawItems();
    const int itemNo = d[DrawItemNo].ItemNo;
    return IsParagraphStart(itemNo) && (DrawItemNo == 0 || d[DrawItemNo - 1].ItemNo != itemNo);
}

int TCustomMainPtblRVData::ParaStartOf(int DrawItemNo) const {
    while (DrawItemNo > 0 && !IsParaStartDrawItem(DrawItemNo)) --DrawItemNo;
    return DrawItemNo;
}

int TCustomMainPtblRVData::LineTop(int LineStart) const {
    const TRVDrawLines& d = DrawItems();
    int top = d[LineStart].Top;
    for (int k = LineStart + 1; k < d.Count() && !d[k].FromNewLine; ++k) top = std::min(top, d[k].Top);
    return top;
}

// Where the page that D does not fit on (or that must end before D) ends: the keep rules move the break
// back to a line or paragraph start, never to the page's own start; the page keeps at least one line.
int TCustomMainPtblRVData::ChooseBreak(int D, int PageFirst) {
    const TRVDrawLines& d = DrawItems();
    const TRVStyle& st = *GetRVStyle();
    auto options = [&](int k) { return st.ParaStyles()[GetItemParaNo(d[k].ItemNo)].Options; };
    const int ownLine = LineStartOf(D);
    int candidate = (options(D) & rvpaoKeepLinesTogether) ? ParaStartOf(D) : ownLine;
    int remembered = -1;
    while (candidate > 0 && IsParaStartDrawItem(candidate)) {
        if (remembered < 0) remembered = candidate;
        const int prevLast = candidate - 1;
        if (!(options(prevLast) & rvpaoKeepWithNext)) break;
        // The paragraph before goes with this one, under its own options.
        const int next =
            (options(prevLast) & rvpaoKeepLinesTogether) ? ParaStartOf(prevLast) : LineStartOf(prevLast);
        if (next >= candidate) break;
        candidate = next;
    }
    if (candidate <= PageFirst) candidate = remembered > PageFirst ? remembered : ownLine;
    if (candidate <= PageFirst) {
        // Nothing would remain on the page: it keeps its first line.
        int k = PageFirst + 1;
        while (k < d.Count() && !d[k].FromNewLine) ++k;
        candidate = k;
    }
    return candidate;
}

void TCustomMainPtblRVData::StartPage(int DrawItemNo, int StartY, int StartPart, int PartOffset) {
    TRVPageInfo& p = Pages.Add();
    p.StartDrawItemNo = DrawItemNo;
    p.StartY = StartY;
    p.StartPart = StartPart;
    p.PartOffset = PartOffset;
}

namespace {

int PartTop(const TRVMultiDrawItemInfo& M, size_t Part) {
    int top = 0;
    for (size_t k = 0; k < Part && k < M.PartsList.size(); ++k) top += M.PartsList[k].PrintHeight;
    return top;
}

}  // namespace

bool TCustomMainPtblRVData::MakePages(const TCancelFlag* Cancel) {
    TCustomPrintableRV& rv = PrintableRV();
    TCustomRVPrint& print = *rv.RVPrint();
    TRVDrawLines& d = DrawItems();
    const int n = d.Count();
    const int H = std::max(1, Geometry.ClientHeight - Geometry.TopOffset - Geometry.BottomOffset);
    int usable = H - print.FirstPageOffset;
    StartPage(0, 0, 0, 0);
    int pageFirst = 0;
    int forcedItem = -1;  // the item whose page break was made: the page already starts for it
    auto newPage = [&](int DrawItemNo, int StartY, int StartPart, int PartOffset) {
        StartPage(DrawItemNo, StartY, StartPart, PartOffset);
        pageFirst = DrawItemNo;
        usable = H;
        if (print.OnFormatting) print.OnFormatting(&rv, Pages.Count() - 1, rvpsProceeding);
    };
    // A page that starts at a line begins at the line's top less its paragraph's space before.
    auto breakAt = [&](int B) { newPage(B, LineTop(B) - ParaSpaceBeforeDev(B), 0, 0); };

    int i = 0;
    while (i < n) {
        // Looked at once per page made.
        if (pageFirst == i && Pages.Count() > 1 && IsCancelled(Cancel)) return false;
        const TRVDrawLineInfo& D = d[i];
        const int pageBottom = Pages[Pages.Count() - 1].StartY + usable;
        const bool firstOfItem = i == 0 || d[i - 1].ItemNo != D.ItemNo;
        // The item's own flag: the text after a list marker reports the marker's flag, and the break
        // belongs before the marker only.
        const bool forced = i != pageFirst && firstOfItem && D.ItemNo != forcedItem &&
                            GetItem(D.ItemNo)->GetPageBreakBefore();
        if (forced) {
            forcedItem = D.ItemNo;
            breakAt(ChooseBreak(i, pageFirst));
            i = pageFirst;
            continue;
        }
        TRVMultiDrawItemInfo* multi = d.Parts(i);
        const int spaceAfter = ParaSpaceAfterDev(i);
        if (!multi) {
            if (D.Top + D.Height + spaceAfter <= pageBottom) {
                ++i;
                continue;
            }
            const int b = ChooseBreak(i, pageFirst);
            if (b >= n) break;
            breakAt(b);
            i = b;
            continue;
        }
        // A record in parts: the parts go page by page, each page offered what remains of its height.
        const int spacing = PrnSaD.ScaleY(GetItem(D.ItemNo)->GetBorderHeight());
        const size_t k = multi->PartsList.size() - 1;
        const int partY = D.Top + spacing + PartTop(*multi, k);
        if (partY + multi->PartsList[k].PrintHeight + spacing + spaceAfter <= pageBottom) {
            ++i;
            continue;
        }
        const bool pageStartsHere = pageFirst == i;
        const int avail = pageBottom - partY;
        if (pageStartsHere || (k == 0 && multi->CanStartAt(avail))) {
            const int heightBefore = D.Height;
            if (avail > 0 && multi->SplitAt(avail, d[i])) {
                // A record may grow when it splits (a table repeats its heading rows on every part): what
                // follows it moves down by the growth.
                if (D.Height > heightBefore)
                    for (int j = i + 1; j < n; ++j) d[j].Top += D.Height - heightBefore;
                const int offset = PartTop(*multi, k + 1);
                newPage(i, D.Top + spacing + offset, static_cast<int>(k) + 2, offset);
                continue;
            }
            if (pageStartsHere) {
                ++i;  // cannot be split: it has the page to itself and is clipped by the paper
                continue;
            }
        }
        const int b = ChooseBreak(i, pageFirst);
        if (b >= n) break;
        if (b == i)
            newPage(i, LineTop(i) - ParaSpaceBeforeDev(i), 1, 0);
        else
            breakAt(b);
        i = b;
    }

    // The used height of the last page.
    const TRVPageInfo& last = Pages[Pages.Count() - 1];
    const int lastLine = LineStartOf(n - 1);
    int bottom = INT_MIN;
    for (int k = lastLine; k < n; ++k) bottom = std::max(bottom, d[k].Top + d[k].Height);
    LastPageEnd = bottom + ParaSpaceAfterDev(n - 1) - last.StartY;
    if (Pages.Count() == 1) LastPageEnd += print.FirstPageOffset;
    if (print.OnFormatting) print.OnFormatting(&rv, Pages.Count(), rvpsProceeding);
    return !IsCancelled(Cancel);
}

void TCustomMainPtblRVData::GetPageRange(int PageNo, int& First, int& Last) const {
    First = 0;
    Last = -1;
    if (PageNo < 1 || PageNo > Pages.Count()) return;
    First = Pages[PageNo - 1].StartDrawItemNo;
    if (PageNo < Pages.Count()) {
        const TRVPageInfo& next = Pages[PageNo];
        Last = next.StartPart > 0 ? next.StartDrawItemNo : next.StartDrawItemNo - 1;
    } else {
        Last = DrawItems().Count() - 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Drawing one page

int& RVPrintScreenPPIOverride() {
    static int value = 0;
    return value;
}

void TCustomMainPtblRVData::DrawBackground(TCanvas& Canvas, const TRect& PrintArea) {
    const TCustomPrintableRV& rv = PrintableRV();
    const TCustomRVPrint& print = *rv.RVPrint();
    TColor color = rv.Color != clNone ? rv.Color : GetRVStyle()->Color;
    if (print.TransparentBackground) color = clNone;
    if (color != clNone)
        color = print.ColorMode == rvcmColor ? color : RVConvertColorForBack(color, print.ColorMode);
    const TRVBackground& back = rv.Background();
    if (back.HasPicture() && back.Style != bsNoBitmap) {
        // The picture placed on the print area as on the client area, each copy at its device size, so
        // tiles, corners and the centre land where the screen shows them, scaled to the printer. A document
        // on paper does not scroll: a scrolled tiling is printed as a fixed one.
        TRVBackground pageBack;
        pageBack.Style = back.Style == bsTiledAndScrolled ? bsTiled : back.Style;
        pageBack.Image = back.DrawnImage()->Clone();
        const TRVScaleInfo& sc = PrnSaD;
        TRVBackgroundPaint p;
        p.R = PrintArea;
        p.Clip = true;
        p.Color = color;
        p.AreaOrigin = TPoint{PrintArea.Left, PrintArea.Top};
        p.W = PrintArea.Width();
        p.H = PrintArea.Height();
        p.PictureW = std::max(1, sc.ScaleX(pageBack.Image->Width()));
        p.PictureH = std::max(1, sc.ScaleY(pageBack.Image->Height()));
        pageBack.DrawBackground(Canvas, p);
        return;
    }
    if (color == clNone) return;
    Canvas.Brush().Color = color;
    Canvas.Brush().Style = bsSolid;
    Canvas.FillRect(PrintArea);
}

void TCustomMainPtblRVData::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
    TRVStyle* style = GetRVStyle();
    if (!style) throw EZovaVaveError("Style of printable kvd component is not assigned");
    if (PageNo < 1 || PageNo > Pages.Count()) return;
    // The shared list changed since pagination: its draw items no longer describe it.
    if (FormattedItemCount != ItemCount()) return;
    TCustomPrintableRV& rv = PrintableRV();
    TCustomRVPrint& print = *rv.RVPrint();
    const TRVPageInfo& page = Pages[PageNo - 1];

    int dy = page.StartY - Geometry.TopMargin - Geometry.TopOffset;
    if (PageNo == 1) dy -= print.FirstPageOffset;
    const int dx = Geometry.LeftMarginOf(PageNo, rv.MirrorMargins);
    const TRect printArea =
        Rect(dx, Geometry.TopMargin, dx + Geometry.ClientWidth, Geometry.TopMargin + Geometry.ClientHeight);
    const TRect pageRect = Rect(0, 0, Geometry.PhysicalSize.cx, Geometry.PhysicalSize.cy);

    DrawBackground(Canvas, printArea);
    if (print.OnPagePrepaint) print.OnPagePrepaint(&print, PageNo, Canvas, Preview, pageRect, printArea);
    print.DrawHeaderFooter(Canvas, dx, PreviewCorrection, Preview);
    Canvas.SaveClip();
    if (print.ClipMargins) Canvas.IntersectClipRect(printArea);

    TDrawRange range;
    GetPageRange(PageNo, range.First, range.Last);
    range.DX = dx;
    range.DY = dy;
    // A record in parts shows only the parts of this page.
    if (page.StartPart > 0) range.FirstPartTop = page.StartY - dy;
    if (PageNo < Pages.Count() && Pages[PageNo].StartPart > 0)
        range.LastPartBottom = Pages[PageNo].StartY - dy;
    try {
        DrawRange(Canvas, range, PreviewCorrection, Preview);
    } catch (...) {
        Canvas.RestoreClip();
        throw;
    }
    Canvas.RestoreClip();
    if (print.OnPagePostpaint) print.OnPagePostpaint(&print, PageNo, Canvas, Preview, pageRect, printArea);
}

void TCustomPrintableRVData::DrawRange(TCanvas& Canvas, const TDrawRange& Range, bool PreviewCorrection,
                                       bool Preview) {
    TRVStyle* style = GetRVStyle();
    if (!style) throw EZovaVaveError("Style of printable kvd component is not assigned");
    const TRVDrawLines& d = DrawItems();
    const int first = Range.First;
    const int last = std::min(Range.Last, d.Count() - 1);
    const int dx = Range.DX, dy = Range.DY;
    const TRVScaleInfo& sc = PrnSaD;
    const TRVResolution res = sc.Resolution();
    const TRVDeviceRes devX{sc.ScreenPPIX, sc.DevicePPIX};
    const TRVColorMode mode = RVPrint ? RVPrint->ColorMode : rvcmPrinterColor;
    const TRVBiDiMode viewDir = GetBiDiMode();
    const TRVOptions opts = GetOptions();
    // The right edge of the text area (full-line items, paragraph rectangles), document coordinates.
    const int textLeft = sc.LeftMarginDev;
    const int textRight = textLeft + TextWidth;
    auto firstOfItem = [&](int k) { return k == 0 || d[k - 1].ItemNo != d[k].ItemNo; };

    // Paragraph backgrounds and borders; a paragraph continued from the previous page gets its part.
    for (int i = first; i <= last; ++i) {
        if (!(IsParaStartDrawItem(i) || i == first)) continue;
        const int itemNo = d[i].ItemNo;
        if (GetItem(itemNo)->StyleNo == rvikBreak) continue;
        const int paraNo = GetItemParaNo(itemNo);
        const TParaInfo& p = style->ParaStyles()[paraNo];
        if (p.Border.Style == rvbNone && p.Background.Color == clNone && !style->OnDrawParaBack) continue;
        TRect pr;
        pr.Left = textLeft + sc.ScaleX(p.LeftIndent + std::min(0, p.FirstIndent));
        pr.Right = textRight - sc.ScaleX(p.RightIndent);
        pr.Top = d[i].Top;
        pr.Bottom = d[i].Top + d[i].Height + d[i].SpacingBelow();
        for (int k = i; k <= last && (k == i || !IsParaStartDrawItem(k)); ++k) {
            pr.Left = std::min(pr.Left, d[k].Left);
            pr.Right = std::max(pr.Right, d[k].Left + d[k].Width);
            pr.Top = std::min(pr.Top, d[k].Top);
            pr.Bottom = std::max(pr.Bottom, d[k].Top + d[k].Height + d[k].SpacingBelow());
        }
        const TRect cr = pr.Offset(dx, -dy);
        style->DrawParagraphBackground(Canvas, paraNo, cr, mode, &res);
        style->DrawParagraphBorder(paraNo, cr, Canvas, mode, &res);
    }

    int cachedItem = -1;
    std::u16string displayText, storedText;
    for (int i = first; i <= last; ++i) {
        const TRVDrawLineInfo& di = d[i];
        const int itemNo = di.ItemNo;
        TCustomRVItemInfo* item = GetItem(itemNo);
        const int x = di.Left + dx, y = di.Top - dy;
        if (RVHas(opts, rvoShowCheckpoints) && firstOfItem(i) && item->Checkpoint)
            style->DrawCheckpointMark(Canvas, x, y, itemNo, 0, item->Checkpoint->RaiseEvent, View());
        if (item->StyleNo < 0) {
            const bool inParts = d.Parts(i) != nullptr;
            const bool clipTop = inParts && i == first && Range.FirstPartTop;
            const bool clipBottom = inParts && i == last && Range.LastPartBottom;
            if (clipTop || clipBottom) {
                Canvas.SaveClip();
                Canvas.IntersectClipRect(Rect(INT_MIN / 2, clipTop ? *Range.FirstPartTop : INT_MIN / 2,
                                              INT_MAX / 2, clipBottom ? *Range.LastPartBottom : INT_MAX / 2));
            }
            auto* control = dynamic_cast<TRVControlItemInfo*>(item);
            if (control && control->GetBoolValueEx(rvbpPrintToBMP, style)) {
                PrintControlItem(Canvas, *control, x, y);
            } else if (item->GetBoolValue(rvbpFullWidth)) {
                item->PaintFullWidth(x, textRight + dx, y, Canvas, 0, *style, true, &devX);
            } else if (TGraphic* picture = item->AsImage(); picture && !picture->Empty()) {
                // The picture stretched into the device rectangle of its content, clipped to it.
                const int sp = item->GetBorderWidth();
                const TRect r =
                    Rect(x + sc.ScaleX(sp), y + sc.ScaleY(sp), x + sc.ScaleX(sp + item->GetImageWidth(style)),
                         y + sc.ScaleY(sp + item->GetImageHeight(style)));
                Canvas.SaveClip();
                Canvas.IntersectClipRect(r);
                picture->Draw(Canvas, r);
                Canvas.RestoreClip();
            } else {
                item->Print(Canvas, x, y, textRight + dx, Preview, this, devX, mode);
                if (auto* tab = dynamic_cast<TRVTabItemInfo*>(item); tab && TabLeaders.count(i))
                    DrawTabLeader(*style, Canvas, *tab, TabLeaders[i], item->ParaNo, di.Left, di.Width, dx, y,
                                  di.Height, 0, true, mode, viewDir);
            }
            if (clipTop || clipBottom) Canvas.RestoreClip();
            continue;
        }
        const int styleNo = GetItemStyleNo(itemNo);
        const TFontInfo& fs = style->TextStyles()[styleNo];
        style->ApplyFont(Canvas, styleNo, viewDir, false);
        if (cachedItem != itemNo) {
            displayText = GetItemDisplayText(itemNo);
            storedText = GetItemTextW(itemNo);
            cachedItem = itemNo;
        }
        const std::u16string text = DrawItemText(displayText, storedText, di.Offs, di.Length);
        const TRVBiDiMode dir = fs.BiDiMode != rvbdUnspecified ? fs.BiDiMode : viewDir;
        Canvas.SetTextCharacterExtra(dir == rvbdUnspecified ? sc.ScaleX(fs.CharSpacing) : 0);
        style->DrawingRVData = this;
        style->DrawingItemNo = itemNo;
        style->DrawingDrawItem = &di;
        try {
            style->ApplyColors(Canvas, styleNo, 0, true, mode);
            style->DrawTextBack(Canvas, styleNo, x, y, di.Width, di.Height, 0);
            style->DrawStyledText(text, Canvas, styleNo, di.JustifyExtra(), x, y, di.Width, di.Height, 0, true,
                                  Preview && PreviewCorrection, mode, viewDir);
        } catch (...) {
            style->DrawingRVData = nullptr;
            style->DrawingItemNo = -1;
            style->DrawingDrawItem = nullptr;
            Canvas.SetTextCharacterExtra(0);
            throw;
        }
        style->DrawingRVData = nullptr;
        style->DrawingItemNo = -1;
        style->DrawingDrawItem = nullptr;
    }
    Canvas.SetTextCharacterExtra(0);
}

TRVColorMode TCustomPrintableRVData::PrintColorMode() const {
    return RVPrint ? RVPrint->ColorMode : rvcmPrinterColor;
}

void TCustomPrintableRVData::PrintControlItem(TCanvas& Canvas, TRVControlItemInfo& Item, int X, int Y) {
    TRVControlItemInfo* item = &Item;
    TControl* control = item->Control();
    if (!item->Visible() || !control) return;
    const TCustomZovaVave& rv = *View();
    const TRVStyle& style = *GetRVStyle();
    const TRVScaleInfo& sc = PrnSaD;
    // The image is made at screen resolution and scaled to the device.
    const int w = item->GetImageWidth(&style), h = item->GetImageHeight(&style);
    if (w <= 0 || h <= 0) return;
    // The background under the item.
    TColor back = style.ParaStyles()[item->ParaNo].Background.Color;
    if (back == clNone) back = rv.Color != clNone ? rv.Color : style.Color;
    if (back == clNone) back = clWhite;
    std::unique_ptr<TBitmap> image;
    if (RVPrint && RVPrint->OnPrintComponent) RVPrint->OnPrintComponent(RVPrint, control, image, this);
    TRasterImage bitmap =
        MakeControlImage(*control, image.get(), w, h, ColorToRGB(back), item->MinHeightOnPage > 0);
    if (bitmap.Empty()) return;
    const int sp = item->GetSpacing();
    const int x = X + sc.ScaleX(sp), y = Y + sc.ScaleY(sp);
    Canvas.StretchDrawRaster(Rect(x, y, x + sc.ScaleX(bitmap.Width()), y + sc.ScaleY(bitmap.Height())),
                             bitmap);
}

}  // namespace kvd
