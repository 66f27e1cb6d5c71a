#pragma once
// TCustomRVPrintPreview: a scroller that shows one page at a zoom, centred on a coloured background with a
// drop shadow, a page border and an optional margins rectangle, and that switches between two zooms on a
// click. It knows nothing of documents: the page comes from the page-source operations, which a subclass
// answers from its print component.
#include <memory>

#include "layout/RVScroll.h"
#include "platform/Canvas.h"
#include "platform/Raster.h"

namespace kvd {

class TCustomRVPrint;

enum TRVClickMode { rvcmNone, rvcmSwitchZoom };

// The screen cursors the preview registers: a magnifying glass with a plus (a click enlarges) or a minus
// (a click reduces) in its lens, hot spot at the lens centre.
constexpr TCursor crRVZoomIn = 102;
constexpr TCursor crRVZoomOut = 103;
TCursorDescription ZoomInCursorDescription();
TCursorDescription ZoomOutCursorDescription();

// The pen of the margins rectangle: hidden (psClear) and silver until set otherwise.
struct TRVMarginsPen : TPen {
    TRVMarginsPen() {
        Style = psClear;
        Color = clSilver;
    }
};

// Zoom modes.
constexpr uint8_t rvzmFullPage = 0;
constexpr uint8_t rvzmPageWidth = 1;
constexpr uint8_t rvzmFixed = 2;

class TCustomRVPrintPreview : public TRVScroller {
public:
    explicit TCustomRVPrintPreview(TComponent* Owner = nullptr);
    std::string ClassName() const override { return "TCustomRVPrintPreview"; }

    // Virtual operations of the preview, in slot order.
    // Sets the pen to MarginsPen and a clear brush; a subclass then draws the margins of page PageNo in R.
    virtual void DrawMargins(TCanvas& Canvas, const TRect& R, int PageNo);
    // Stores the page number (no range check, no zoom change) and invalidates.
    virtual void SetPageNo(int Value);
    // The page source: whether a page can be shown at all, the page drawn into R (drawing is clipped to R),
    // the page's size in screen pixels at 100 %, and the number of pages.
    virtual bool CanShowPage() const { return true; }
    virtual void DrawPageImage(TCanvas&, const TRect&) {}
    virtual int PageImageWidth() const { return -1; }
    virtual int PageImageHeight() const { return -1; }
    virtual int PageCount() const { return 1; }
    // One scroll step is one pixel.
    int DefaultScrollStep() const override { return 1; }

    int PageNo() const { return FPageNo; }
    // Shows page 1.
    void First() { SetPageNo(1); }

    int ZoomPercent() const { return FZoomPercent; }
    // Stores the zoom (keeping the previous one in SavedZoom when it becomes 100), then, when a page can be
    // shown, sizes the page, sets the scroll area for the zoom mode, updates the cursor and raises
    // OnZoomChanged when the percentage changed.
    void SetZoomPercent(int Value);
    // The zoom a click returns to from 100 %.
    int SavedZoom() const { return FSavedZoom; }
    uint8_t ZoomMode() const { return FZoomMode; }
    // Stores the mode and runs UpdateZoom, also when the mode is unchanged.
    void SetZoomMode(uint8_t Value);
    // Fits the page to the control (full page, page width) or re-applies the fixed zoom; only while a page
    // can be shown.
    void UpdateZoom();

    int ShownPageWidth() const { return FShownPageWidth; }
    int ShownPageHeight() const { return FShownPageHeight; }

    TRVClickMode ClickMode() const { return FClickMode; }
    void SetClickMode(TRVClickMode Value);
    TCursor ZoomInCursor() const { return FZoomInCursor; }
    void SetZoomInCursor(TCursor Value);
    TCursor ZoomOutCursor() const { return FZoomOutCursor; }
    void SetZoomOutCursor(TCursor Value);

    TRVMarginsPen MarginsPen;
    TColor PageBorderColor = clHighlight;
    int PageBorderWidth = 2;
    TColor ShadowColor = cl3DDkShadow;
    // Offset of the drop shadow; 0: no shadow.
    int ShadowWidth = 4;
    // Free space around the page, pixels.
    int BackgroundMargin = 20;

    TNotifyEvent OnZoomChanged;
    TNotifyEvent OnClick;

    // The page position at the current zoom and scroll position (client coordinates).
    TRect PageRect() const;

    // Draws the client area onto Canvas the way the window paints: through an off-screen image of the
    // client's size, or straight onto Canvas without PaintThroughBuffer (or without image canvases).
    bool PaintThroughBuffer = true;
    void PaintTo(TCanvas& Canvas);

    // After the form's settings were read.
    void Loaded() override { UpdateZoom(); }

    // Window events.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void CreateWnd() override;
    void Paint(TCanvas& Canvas, const TRect& R) override;
    void Resize() override { UpdateZoom(); }
    // A left button pressed and released over the control: OnClick, then the zoom switch.
    virtual void Click();
    // Shows what the next click does.
    void UpdateCursor();
    // Draws the background, shadow, page, border and margins onto Canvas (client coordinates).
    void PaintPreview(TCanvas& Canvas);

private:
    // The control's outer size: the window's, border and scroll bars included.
    TSize OuterSize() const;

    int FPageNo = 1;
    int FZoomPercent = 100;
    int FSavedZoom = 50;
    uint8_t FZoomMode = rvzmFullPage;
    int FShownPageWidth = 0, FShownPageHeight = 0;
    TRVClickMode FClickMode = rvcmSwitchZoom;
    TCursor FZoomInCursor = crRVZoomIn;
    TCursor FZoomOutCursor = crRVZoomOut;
    bool FClicked = false;  // a left button press that may end in a click
};

// The preview of a print component's pages: the page comes from RVPrint, at the printable area's size in
// screen pixels for 100 %. It never paginates: its owner sets ZoomMode and PageNo (or calls First) after
// every FormatPages.
class TRVPrintPreview : public TCustomRVPrintPreview {
public:
    explicit TRVPrintPreview(TComponent* Owner = nullptr);
    ~TRVPrintPreview() override;
    std::string ClassName() const override { return "TRVPrintPreview"; }

    TCustomRVPrint* RVPrint() const { return FRVPrint; }
    // Takes the print component's palette mode and fits the zoom again. Cleared when that component goes.
    void SetRVPrint(TCustomRVPrint* Value);

    // Keeps one picture of the drawn page, reused while the page, the pagination and the size stay.
    bool CachePageImage = false;

    bool CanShowPage() const override;
    void DrawPageImage(TCanvas& Canvas, const TRect& R) override;
    int PageImageWidth() const override;
    int PageImageHeight() const override;
    int PageCount() const override;
    void SetPageNo(int Value) override;
    void DrawMargins(TCanvas& Canvas, const TRect& R, int PageNo) override;

    // How many times the cached page picture was drawn anew (for the cache's tests and benchmarks).
    int PageImageRenders() const { return FPageImageRenders; }

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    // Brings the cached picture up to date for a target of Width x Height; false without a print component.
    bool UpdatePageImage(int Width, int Height, int PPIX, int PPIY);

    TCustomRVPrint* FRVPrint = nullptr;
    // The cached page picture and its key: page, the pagination's FormatCounter, size.
    std::unique_ptr<TRasterImage> FPageImage;
    int FImagePageNo = 0, FImageFormatCounter = -1, FImageWidth = 0, FImageHeight = 0;
    int FPageImageRenders = 0;
};

}  // namespace kvd
