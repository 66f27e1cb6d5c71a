/*
 * Builds a zoomable page preview and the two magnifier cursors it uses. The base control keeps the
 * page number, zoom percentage, zoom mode and saved zoom. It fits the zoom to the control, sizes
 * the scroll area and paints the background, shadow, page, border and margins, asking its virtual
 * page-source operations for the page's size and picture. TRVPrintPreview answers those operations
 * from a print component: it scales the printable area from device to screen pixels and can cache
 * the drawn page in a raster image keyed by page, FormatCounter and size. Zoom changes run
 * UpdateZoom, then SetZoomPercent, then the scroll bars and the cursor; a left click toggles
 * between 100 % and the saved zoom.
 */
#include "print/RVPrintPreview.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Exceptions.h"
#include "print/PtblRV.h"
#include "platform/MulDiv.h"
#include "platform/SystemMetrics.h"

namespace kvd {

// --- Zoom cursors ------------------------------------------------------------------------------------------

namespace {

// Side of the square grid: the cursor is this many strings, each this many characters long, with '
// ' transparent, '.' white and 'X' black.
constexpr int kCursorSize = 32;
// Lens centre and hot spot. The ring reaches at most 6 pixels from it along an axis (49 is not
// below 46), so every shape stays inside the grid.
constexpr int kLensCentre = 7;

// A magnifying glass on a 32 x 32 grid: a black ring around a white lens centred on (7, 7), a thick
// handle going down to the right, and a white outline around everything black outside the lens so that
// the cursor shows on dark backgrounds too. Plus or minus in the lens.
TCursorDescription MagnifierCursor(bool Plus) {
    // Every pixel starts transparent; only the shapes below overwrite it.
    std::vector<std::string> rows(kCursorSize, std::string(kCursorSize, ' '));
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x) {
            // Squared distance from the lens centre. For example, (9, 7) gives 4 and is lens, (12,
            // 7) gives 25 and is ring, and (14, 7) gives 49 and is outside both.
            const int dx = x - kLensCentre, dy = y - kLensCentre;
            const int d2 = dx * dx + dy * dy;
            // The tests run in order lens, ring, handle, so the handle's diagonal band never
            // overwrites the lens or the ring; dx + dy > 0 keeps the band on the lower-right side.
            if (d2 < 20)
                rows[y][x] = '.';  // the lens
            else if (d2 < 46)
                rows[y][x] = 'X';  // the ring
            // The handle: three pixels across along the diagonal, from the ring to about (21, 21).
            else if (std::abs(dx - dy) <= 1 && dx + dy <= 28 && dx + dy > 0)
                rows[y][x] = 'X';
        }
    // The sign in the lens: a bar of five pixels, crossed by a second one for the plus.
    for (int i = -2; i <= 2; ++i) {
        // The minus is row 7, columns 5 to 9; rows are indexed [y][x].
        rows[kLensCentre][kLensCentre + i] = 'X';
        // The plus adds column 7, rows 5 to 9.
        if (Plus) rows[kLensCentre + i][kLensCentre] = 'X';
    }
    // The outline: transparent pixels next to a black one turn white.
    std::vector<std::string> out = rows;
    // Each transparent pixel checks its eight neighbours, bounds-checked at the grid edges, in the
    // unchanged rows, and only the copy is written.
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x) {
            // Lens, sign and black pixels keep their colour; only transparent pixels can become
            // outline.
            if (rows[y][x] != ' ') continue;
            bool nearBlack = false;
            // The outer loop's !nearBlack and the inner break stop the scan at the first black
            // neighbour.
            for (int ny = y - 1; ny <= y + 1 && !nearBlack; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    if (ny >= 0 && nx >= 0 && ny < kCursorSize && nx < kCursorSize && rows[ny][nx] == 'X') {
                        nearBlack = true;
                        break;
                    }
            if (nearBlack) out[y][x] = '.';
        }
    TCursorDescription d;
    d.Rows = std::move(out);
    // The hot spot is the lens centre, so the point clicked is the one under the lens rather than
    // the grid's top-left corner.
    d.HotX = kLensCentre;
    d.HotY = kLensCentre;
    return d;
}

}  // namespace

TCursorDescription ZoomInCursorDescription() { return MagnifierCursor(true); }
TCursorDescription ZoomOutCursorDescription() { return MagnifierCursor(false); }

// --- The control -------------------------------------------------------------------------------------------

TCustomRVPrintPreview::TCustomRVPrintPreview(TComponent* Owner) : TRVScroller(Owner) {
    // Registered on every construction: whatever took the numbers since shows the magnifiers again.
    RegisterCursor(crRVZoomIn, ZoomInCursorDescription());
    RegisterCursor(crRVZoomOut, ZoomOutCursorDescription());
    // Keeps the current position and gives a 100 x 100 default size.
    SetBounds(Left(), Top(), 100, 100);
    SetBorderStyle(bsSingle);
    // The colour shown around the page; PaintPreview fills the client area with it.
    Color = clBtnShadow;
    FLineFactor = 10;
    FFullRedraw = false;
    KeyboardScroll = true;
    // The defaults are zoom 100 and saved zoom 50, so the next click goes to 50; because 100 < 50
    // is false, the zoom-out cursor is chosen. There is no window yet, so only Cursor is set.
    UpdateCursor();
}

TSize TCustomRVPrintPreview::OuterSize() const {
    // Without a window the control's own Width and Height stand in for the outer size.
    return Peer() ? Peer()->WindowSize() : TSize{Width(), Height()};
}

void TCustomRVPrintPreview::CreateWnd() {
    TRVScroller::CreateWnd();
    // UpdateCursor may have run before the window existed; this pushes the stored shape to the new
    // window.
    Peer()->SetCursorShape(Cursor);
}

// --- Page and zoom -----------------------------------------------------------------------------------------

void TCustomRVPrintPreview::DrawMargins(TCanvas& Canvas, const TRect&, int) {
    Canvas.Pen() = MarginsPen;
    // The clear brush lets a subclass draw a margins rectangle without filling over the page.
    Canvas.Brush().Style = bsClear;
}

void TCustomRVPrintPreview::SetPageNo(int Value) {
    FPageNo = Value;
    // Zoom and cached picture are left alone; the cache key includes the page number, so the next
    // paint renders the new page.
    Invalidate();
}

void TCustomRVPrintPreview::SetZoomMode(uint8_t Value) {
    FZoomMode = Value;
    UpdateZoom();
}

void TCustomRVPrintPreview::UpdateZoom() {
    // Without a page the zoom, shown size and scroll area stay as they are.
    if (!CanShowPage()) return;
    // In fixed mode the stored percentage is re-applied, so the shown size follows a new page
    // size.
    int z = FZoomPercent;
    switch (FZoomMode) {
        case rvzmFullPage: {
            const TSize outer = OuterSize();
            // Subtracts a scroll bar's size from the outer size, since this mode hides the bars.
            // For example, outer 600 x 800, bars 17, margin 20 and page 794 x 1123 give z1 =
            // 543*100/794 = 68 and z2 = 743*100/1123 = 66, so z = 66.
            const int z1 = MulDiv(outer.cx - GetSystemMetrics(SM_CXHSCROLL) - 2 * BackgroundMargin, 100,
                                  PageImageWidth());
            const int z2 = MulDiv(outer.cy - GetSystemMetrics(SM_CYVSCROLL) - 2 * BackgroundMargin, 100,
                                  PageImageHeight());
            z = std::min(z1, z2);
            break;
        }
        case rvzmPageWidth:
            // Uses the client width because this mode keeps a vertical scroll area as tall as the
            // page.
            z = MulDiv(ClientWidth() - 2 * BackgroundMargin, 100, PageImageWidth());
            break;
        default:
            break;
    }
    // A control smaller than its margins would give no page, or a mirrored one: show it at 1 % instead.
    if (FZoomMode == rvzmFullPage || FZoomMode == rvzmPageWidth) z = std::max(z, 1);
    // Called even when z is unchanged, so the shown size and scroll bars are recomputed, for
    // example after a resize.
    SetZoomPercent(z);
}

void TCustomRVPrintPreview::SetZoomPercent(int Value) {
    const int old = FZoomPercent;
    // Only a move onto 100 from another value saves the old zoom. Going from 66 to 100 saves 66;
    // setting 100 again keeps it.
    if (Value == 100 && old != 100) FSavedZoom = old;
    FZoomPercent = Value;
    // The percentage is stored even without a page; the shown size and scroll area wait for a
    // later call.
    if (!CanShowPage()) return;
    // For example, a page 794 wide at 66 % is shown 524 wide.
    FShownPageWidth = MulDiv(PageImageWidth(), Value, 100);
    FShownPageHeight = MulDiv(PageImageHeight(), Value, 100);
    Invalidate();
    // The scroll area is the shown page plus the margin on both sides.
    const int w = 2 * BackgroundMargin + FShownPageWidth;
    const int h = 2 * BackgroundMargin + FShownPageHeight;
    switch (FZoomMode) {
        case rvzmFullPage:
            UpdateScrollBars(10, 10, false, true);  // nothing to scroll: the bars hide
            break;
        case rvzmPageWidth:
            // The 10-pixel width gives no horizontal scrolling, while the height covers the whole
            // page.
            UpdateScrollBars(10, h, false, true);
            break;
        default:
            // In fixed mode both directions scroll over the page plus its margins.
            UpdateScrollBars(w, h, false, true);
            break;
    }
    UpdateCursor();
    // Raised only on a real change, and never without a page, because of the early return above.
    if (Value != old && OnZoomChanged) OnZoomChanged(this);
}

// --- Cursor and click --------------------------------------------------------------------------------------

void TCustomRVPrintPreview::UpdateCursor() {
    TCursor c = crDefault;
    if (FClickMode == rvcmSwitchZoom) {
        // The cursor tells what a click would do: go to 100 %, or from 100 % back to the saved zoom.
        const int next = FZoomPercent == 100 ? FSavedZoom : 100;
        c = FZoomPercent < next ? FZoomInCursor : FZoomOutCursor;
    }
    Cursor = c;
    // Without a window only the property is set; CreateWnd applies it later.
    if (Peer()) Peer()->SetCursorShape(c);
}

void TCustomRVPrintPreview::SetClickMode(TRVClickMode Value) {
    FClickMode = Value;
    UpdateCursor();
}

void TCustomRVPrintPreview::SetZoomInCursor(TCursor Value) {
    FZoomInCursor = Value;
    UpdateCursor();
}

void TCustomRVPrintPreview::SetZoomOutCursor(TCursor Value) {
    FZoomOutCursor = Value;
    UpdateCursor();
}

void TCustomRVPrintPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TRVScroller::MouseDown(Button, Shift, X, Y);
    // The second press of a double click starts no click of its own.
    if (Button == mbLeft) FClicked = !(Shift & ssDouble);
    // Focusing on press lets the keyboard scrolling enabled in the constructor reach this control.
    if (Peer() && !Peer()->Focused()) Peer()->SetFocus();
}

void TCustomRVPrintPreview::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TRVScroller::MouseUp(Button, Shift, X, Y);
    // Only a left release after a press that armed a click counts; clearing the flag makes one
    // press give at most one click.
    if (Button != mbLeft || !FClicked) return;
    FClicked = false;
    // Released outside the control: no click.
    if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) Click();
}

void TCustomRVPrintPreview::Click() {
    if (OnClick) OnClick(this);
    if (FClickMode != rvcmSwitchZoom) return;
    // Switching to fixed mode stops a later Resize, through UpdateZoom, from refitting the page
    // and undoing the toggle.
    FZoomMode = rvzmFixed;
    // Going from 66 to 100 first saves 66 in SetZoomPercent, so the next click returns to 66.
    SetZoomPercent(FZoomPercent == 100 ? FSavedZoom : 100);
}

// --- Painting ----------------------------------------------------------------------------------------------

TRect TCustomRVPrintPreview::PageRect() const {
    // Takes the larger of client and scroll area. With client 600 and page 1048, the area is 1088
    // and left = 20, the margin; with page 524 the area is 564 and left = (600 - 524)/2 = 38,
    // which centres the page.
    const int e = std::max(ClientWidth(), AreaWidth());
    const int g = std::max(ClientHeight(), AreaHeight());
    // Centred while smaller than the client; BackgroundMargin inside the scroll area otherwise.
    const int left = (e - FShownPageWidth) / 2;
    const int top = (g - FShownPageHeight) / 2;
    // Subtracting the scroll position turns scroll-area coordinates into client coordinates.
    return Rect(left, top, left + FShownPageWidth, top + FShownPageHeight).Offset(-HPos(), -VPos());
}

void TCustomRVPrintPreview::PaintPreview(TCanvas& Canvas) {
    Canvas.Brush().Color = Color;
    Canvas.Brush().Style = bsSolid;
    Canvas.Pen().Color = Color;
    Canvas.Pen().Style = psSolid;
    // Pen and brush both take the background colour before the whole client area is filled.
    Canvas.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    // Without a page only the background is painted.
    if (!CanShowPage()) return;
    const TRect p = PageRect();
    if (ShadowWidth > 0) {
        Canvas.Brush().Color = ShadowColor;
        Canvas.Brush().Style = bsSolid;
        // The shadow is drawn first and offset down-right; the page then covers all of it except
        // the right and bottom strips.
        Canvas.FillRect(p.Offset(ShadowWidth, ShadowWidth));
    }
    Canvas.SaveClip();
    Canvas.IntersectClipRect(p);
    try {
        DrawPageImage(Canvas, p);
    } catch (...) {
        // The clip is restored before rethrowing, so a failed page drawing does not leave the
        // canvas clipped to the page.
        Canvas.RestoreClip();
        throw;
    }
    Canvas.RestoreClip();
    Canvas.Pen().Style = psSolid;
    // The border is drawn after the page, so the page picture cannot cover it.
    Canvas.Pen().Width = PageBorderWidth;
    Canvas.Pen().Color = PageBorderColor;
    // The clear brush keeps Rectangle from filling over the page.
    Canvas.Brush().Style = bsClear;
    Canvas.Rectangle(p);
    // MarginsPen starts as psClear, so margins appear only after a visible style is set.
    if (MarginsPen.Style != psClear) DrawMargins(Canvas, p, FPageNo);
}

void TCustomRVPrintPreview::PaintTo(TCanvas& Canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    // An empty client paints nothing and creates no zero-size image.
    if (w <= 0 || h <= 0) return;
    // Without buffering the image is 0 x 0 and is never used.
    TRasterImage buffer(PaintThroughBuffer ? w : 0, PaintThroughBuffer ? h : 0);
    std::unique_ptr<TCanvas> off;
    if (PaintThroughBuffer) try {
            // The off-screen canvas takes the target's pixels per inch, so drawing scales the same
            // as directly on Canvas.
            off = CreateImageCanvas(buffer, Canvas.PixelsPerInchX(), Canvas.PixelsPerInchY());
        } catch (const Exception&) {
            off.reset();  // no window system: draw straight onto the target
        }
    if (!off) {
        PaintPreview(Canvas);
        return;
    }
    PaintPreview(*off);
    off.reset();  // the buffer receives the drawing
    // The finished picture reaches the target in one copy.
    Canvas.DrawRaster(0, 0, buffer);
}

// The update rectangle is ignored; the whole client area is repainted.
void TCustomRVPrintPreview::Paint(TCanvas& Canvas, const TRect&) { PaintTo(Canvas); }

TRVPrintPreview::TRVPrintPreview(TComponent* Owner) : TCustomRVPrintPreview(Owner) {}

TRVPrintPreview::~TRVPrintPreview() = default;

void TRVPrintPreview::SetRVPrint(TCustomRVPrint* Value) {
    // Detaches from the old component so its removal no longer notifies this control.
    if (FRVPrint) FRVPrint->RemoveFreeNotification(this);
    FRVPrint = Value;
    // A picture of the old component's page must not be shown for the new one.
    FPageImage.reset();
    if (FRVPrint) {
        FRVPrint->FreeNotification(this);
        // Takes the component's palette mode; SetPageNo takes it again on every page change.
        DoInPaletteMode = FRVPrint->rv().DoInPaletteMode;
    }
    // Refits the zoom, which does nothing until the component can show a page.
    UpdateZoom();
}

void TRVPrintPreview::Notification(TComponent* Component, TOperation Operation) {
    TCustomRVPrintPreview::Notification(Component, Operation);
    if (Operation == opRemove && Component == FRVPrint) {
        // Dropping the pointer and the cached picture on removal makes CanShowPage false and
        // empties the page on repaint.
        FRVPrint = nullptr;
        FPageImage.reset();
        Invalidate();
    }
}

bool TRVPrintPreview::CanShowPage() const {
    // A page needs a component that is ready and has found a printer; UpdateZoom and painting
    // check this before asking for sizes.
    return FRVPrint && FRVPrint->Ready() && FRVPrint->PrinterFound();
}

int TRVPrintPreview::PageImageWidth() const {
    // Returns -1 without a component; callers reach the sizes only after CanShowPage.
    if (!FRVPrint) return -1;
    const TRVPageGeometry& g = FRVPrint->Geometry();
    const TRVScaleInfo& s = FRVPrint->ScaleInfo();
    // Scales device pixels to screen pixels. For example, an area 4961 pixels wide at 600 device
    // and 96 screen pixels per inch gives 794.
    return MulDiv(g.AreaWidth(), s.ScreenPPIX, s.DevicePPIX);
}

int TRVPrintPreview::PageImageHeight() const {
    if (!FRVPrint) return -1;
    const TRVPageGeometry& g = FRVPrint->Geometry();
    const TRVScaleInfo& s = FRVPrint->ScaleInfo();
    return MulDiv(g.AreaHeight(), s.ScreenPPIY, s.DevicePPIY);
}

int TRVPrintPreview::PageCount() const { return FRVPrint ? FRVPrint->PagesCount() : 0; }

void TRVPrintPreview::SetPageNo(int Value) {
    // Refreshes the palette mode from the component before the page changes.
    if (FRVPrint) DoInPaletteMode = FRVPrint->rv().DoInPaletteMode;
    TCustomRVPrintPreview::SetPageNo(Value);
}

void TRVPrintPreview::DrawMargins(TCanvas& Canvas, const TRect& R, int Page) {
    TCustomRVPrintPreview::DrawMargins(Canvas, R, Page);
    // The base sets the margins pen and a clear brush first; the component then draws the
    // rectangle for the page.
    if (FRVPrint) FRVPrint->DrawMarginsRect(Canvas, R, Page);
}

bool TRVPrintPreview::UpdatePageImage(int Width, int Height, int PPIX, int PPIY) {
    // Reuses the picture only when page, size and FormatCounter all match; a new pagination
    // changes the counter, which forces a redraw.
    if (FPageImage && FImagePageNo == PageNo() && FImageWidth == Width && FImageHeight == Height &&
        FImageFormatCounter == (FRVPrint ? FRVPrint->FormatCounter() : -1))
        return true;
    // The old picture is dropped first, so a failed render leaves no stale page.
    FPageImage.reset();
    if (!FRVPrint) return false;
    auto image = std::make_unique<TRasterImage>(Width, Height);
    {
        // The canvas lives in this block; the image gets the drawing when the block ends, before
        // it is stored.
        std::unique_ptr<TCanvas> canvas = CreateImageCanvas(*image, PPIX, PPIY);
        FRVPrint->DrawPreview(PageNo(), *canvas, Rect(0, 0, Width, Height));
    }  // the image receives the drawing when its canvas goes
    FPageImage = std::move(image);
    FImagePageNo = PageNo();
    FImageFormatCounter = FRVPrint->FormatCounter();
    FImageWidth = Width;
    FImageHeight = Height;
    // Counts renders only, not cache hits.
    ++FPageImageRenders;
    return true;
}

void TRVPrintPreview::DrawPageImage(TCanvas& Canvas, const TRect& R) {
    if (!FRVPrint) return;
    if (!CachePageImage) {
        // Without caching the component draws the page straight onto Canvas on every paint.
        FRVPrint->DrawPreview(PageNo(), Canvas, R);
        return;
    }
    try {
        // R's size is part of the key, so a zoom change renders anew. False, meaning no component,
        // draws nothing.
        if (!UpdatePageImage(R.Width(), R.Height(), Canvas.PixelsPerInchX(), Canvas.PixelsPerInchY())) return;
    } catch (const EInvalidOperation&) {
        // No image canvases without a window system: the page is drawn directly.
        FRVPrint->DrawPreview(PageNo(), Canvas, R);
        return;
    }
    // Copies the cached picture to the page's top-left corner.
    Canvas.DrawRaster(R.Left, R.Top, *FPageImage);
}

}  // namespace kvd
