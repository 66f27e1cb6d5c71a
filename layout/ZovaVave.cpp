/*
 * Implements a scrolling document view that owns its formatted data object and gives it a format
 * host, an adapter that reads the view's margins, widths, zoom and scroll position while the data
 * formats, and passes the resulting area back to the scroll bars. Formatting is refused until the
 * window sets a nonzero scroll step, and at design time. Painting goes from PaintTo, which picks a
 * buffer or a mapped target and draws the background, to PaintDocument, which walks the visible
 * draw items in document coordinates and shifts them by the scroll position. Scrolling replays the
 * pointer and updates the checkpoint events; clearing, replacing and destroying the data first
 * stop the timers and drop hover, selection and animation state.
 */
#include "layout/ZovaVave.h"

#include <algorithm>

#include "layout/RVRVData.h"
#include "layout/RVSelectionPaint.h"
#include "layout/RVTableLayout.h"
#include "layout/RVZoomedPaint.h"
#include "layout/TabLeader.h"
#include "platform/Canvas.h"
#include "platform/CodePages.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"

namespace kvd {

// Default of Delimiters, assigned in the constructor.
const char* const RVDefaultDelimiters = " .;,:(){}\"/\\<>!?[]\x91\x92\x93\x94-+*=\xA0";

// What the main container asks of the view while it formats.
class TRVViewFormatHost : public TRVFormatHost {
public:
    // The view holds this host in FFormatHost and resets its data in the destructor body, before
    // the host goes, so V stays valid for every call the data makes.
    explicit TRVViewFormatHost(TCustomZovaVave& View) : V(View) {}
    TCanvas* FormatCanvas() override { return V.FormatCanvas(); }
    int ClientWidth() const override { return V.ClientWidth(); }
    int ClientHeight() const override { return V.ClientHeight(); }
    int LeftMargin() const override { return V.LeftMargin; }
    int RightMargin() const override { return V.RightMargin; }
    int TopMargin() const override { return V.TopMargin; }
    int BottomMargin() const override { return V.BottomMargin; }
    int MinTextWidth() const override { return V.MinTextWidth; }
    int MaxTextWidth() const override { return V.MaxTextWidth; }
    int ZoomPercent() const override { return V.ZoomPercent(); }
    // The position in pixels: bar position 5 at a scroll step of 10 reports 50.
    int VScrollPos() const override { return V.VPos() * V.ScrollStep(); }
    void SetDocumentAreaSize(int Width, int Height, bool) override { V.SetDocumentArea(Width, Height); }
    void ScrollTo(int Y) override { V.ScrollTo(Y); }
    void AfterFormat(bool, bool OnlyTail) override {
        // When only the appended tail was formatted and rvoScrollToEnd is set, asks for bar
        // position AreaHeight() to bring the end into view.
        if (OnlyTail && RVHas(V.Options(), rvoScrollToEnd)) V.SetVPos(V.AreaHeight(), true);
    }

private:
    TCustomZovaVave& V;
};

TCustomZovaVave::TCustomZovaVave(TComponent* Owner) : TRVScroller(Owner) {
    // Keeps the position and gives a default size of 100 by 40.
    SetBounds(Left(), Top(), 100, 40);
    // clNone makes ViewColor fall back to the style's colour, then to clWindow.
    Color = clNone;
    Cursor = crDefault;
    Delimiters = RVDefaultDelimiters;
    // The host is made before the data, so SetFormatHost gets a live pointer.
    FFormatHost = std::make_unique<TRVViewFormatHost>(*this);
    FRVData = CreateRVData();
    FRVData->SetHost(this);
    FRVData->SetFormatHost(FFormatHost.get());
}

TCustomZovaVave::~TCustomZovaVave() {
    // Timers are stopped first, so no tick reaches a view whose data is being torn down.
    StopAutoScroll();
    StopAnimation();
    // The items may still ask the view (control actions) while they go.
    FRVData->Clear();
    // Reset in the body, so the data goes while the view and its host are still whole.
    FRVData.reset();
}

void TCustomZovaVave::ReplaceRVData(std::unique_ptr<VAdudUrevRVData> Data) {
    // The animation list refers to the old items, so it is stopped before they are cleared.
    StopAnimation();
    FRVData->Clear();
    // The new data gets the same host links the constructor set; the old object is released by the
    // move.
    FRVData = std::move(Data);
    FRVData->SetHost(this);
    FRVData->SetFormatHost(FFormatHost.get());
}

std::unique_ptr<VAdudUrevRVData> TCustomZovaVave::CreateRVData() {
    return std::make_unique<VAdudUrevRVData>(this);
}

void TCustomZovaVave::ClearTemporal() {
    StopAutoScroll();
    FRVData->ClearDrawItems();
    FRVData->FocusedItem = {};
    FRVData->SelectedItem = {};
    FRVData->CellDocuments.Clear();
    FLastReportedCP = nullptr;
    // Hover, press and selection refer to items that are going.
    FRVData->ResetHoverState();
    FRVData->ClearSelection();
    FSelecting = false;
}

void TCustomZovaVave::Clear() {
    // Temporal state goes first because it points into the items that the final Clear removes.
    ClearTemporal();
    StopAnimation();
    FRVData->Clear();
}

void TCustomZovaVave::Format() {
    // FScrollStep stays 0 until CreateWnd sets it to 10, so nothing is formatted before the window
    // exists.
    if (FScrollStep == 0 || Designing) return;
    FRVData->Format();
    if (RVHas(FOptions, rvoFormatInvalidate)) Invalidate();
    // Only a full Format starts the rvaniOnFormat animation; Reformat and Resize leave it alone.
    if (AnimationMode == rvaniOnFormat) StartAnimation();
}

void TCustomZovaVave::Reformat() {
    if (FScrollStep == 0 || Designing) return;
    FRVData->Reformat();
    if (RVHas(FOptions, rvoFormatInvalidate)) Invalidate();
}

// Formats again for a new width through ResizeFormat, under the same guard as Format.
void TCustomZovaVave::Resize() {
    if (FScrollStep == 0 || Designing) return;
    FRVData->ResizeFormat();
}

void TCustomZovaVave::SetDocumentArea(int Width, int Height) {
    // Bar positions are 32000 steps at most: a long document scrolls by larger steps.
    const int docHeight = FRVData->DocumentHeight;
    // Example: a document 500000 pixels high at step 10 needs 50000 positions. 500000 / 32000
    // gives step 15, which still needs 33333, so the step becomes 16, giving 31250 positions.
    if (VScrollVisible() && FScrollStep > 0 && docHeight / FScrollStep > 32000) {
        int step = docHeight / 32000;
        if (docHeight / step > 32000) ++step;
        SetScrollStep(step);
    } else if (FScrollStep > 10 && docHeight / 10 <= 32000) {
        SetScrollStep(10);
    }
    // Guards the division while the step is still 0; a height of 95 at step 10 gives 10 steps.
    const int step = std::max(1, FScrollStep);
    // Steps rounded up, so that scrolling to the end shows the document's last pixel rows.
    UpdateScrollBars(Width, (Height + step - 1) / step, false, true);
}

int TCustomZovaVave::ItemCount() const { return FRVData->ItemCount(); }

void TCustomZovaVave::ScrollTo(int Y) {
    if (FScrollStep <= 0) return;
    // Integer division rounds toward zero; a y between two steps stops at the step above it.
    int p = Y / FScrollStep;
    // Example: Y = -15 at step 10 gives -1, then -2, which is the floor of -1.5.
    if (Y < 0 && Y % FScrollStep != 0) --p;
    SetVPos(p, true);
}

int TCustomZovaVave::GetCheckpointY(const TRVCPInfo* CheckpointData) const {
    return FRVData->GetCheckpointY(CheckpointData);
}

// Outside, jump ids are the stored ids plus FirstJumpNo: with FirstJumpNo 100, id 103 looks for
// JumpID 3. A jump without RVData belongs to the root data. If nothing matches, or the draw item
// index lies outside that data's draw items, RVData stays null and ItemNo stays -1.
void TCustomZovaVave::GetJumpItem(int id, TCustomRVFormattedData*& RVData, int& ItemNo) const {
    RVData = nullptr;
    ItemNo = -1;
    const int stored = id - FRVData->FirstJumpNo;
    for (const TRVJumpInfo& j : FRVData->Jumps()) {
        if (j.JumpID != stored) continue;
        TCustomRVFormattedData* data = j.RVData ? j.RVData : FRVData.get();
        if (j.DrawItemNo < 0 || j.DrawItemNo >= data->DrawItems().Count()) return;
        RVData = data;
        ItemNo = data->DrawItems()[j.DrawItemNo].ItemNo;
        return;
    }
}

int TCustomZovaVave::FirstJumpNo() const { return FRVData->FirstJumpNo; }
void TCustomZovaVave::SetFirstJumpNo(int Value) { FRVData->FirstJumpNo = Value; }

int TCustomZovaVave::VAlignOffset() const {
    // Free space under the document: a client of 400 and a document of 300 give 50 for tlCenter
    // and 100 for the other alignments; a taller document gives 0.
    if (VAlign == tlTop) return 0;
    const int free = ClientHeight() - FRVData->DocumentHeight;
    const int r = VAlign == tlCenter ? free / 2 : free;
    return std::max(0, r);
}

// The document y shown at the window's top: position 3 at step 10 with an offset of 50 gives -20,
// so the document is drawn 20 pixels down.
int TCustomZovaVave::DocumentTop() const { return FVPos * FScrollStep - VAlignOffset(); }

TColor TCustomZovaVave::ViewColor() const {
    // The view's own colour wins, then the style's, then clWindow.
    if (Color != clNone) return Color;
    if (FStyle && FStyle->Color != clNone) return FStyle->Color;
    return clWindow;
}

TCanvas* TCustomZovaVave::FormatCanvas() {
    // An assigned FFormatCanvas is used as it is; otherwise the view's own 1 by 1 image canvas is
    // made on first use and kept.
    if (FFormatCanvas) return FFormatCanvas;
    if (!FOwnFormatCanvas) {
        try {
            // Example: 96 pixels per inch at 150 % makes fonts for 144.
            FFormatImage.SetSize(1, 1);
            // Fonts are made for the zoomed resolution, so text is measured as it will be drawn.
            FOwnFormatCanvas =
                CreateImageCanvas(FFormatImage, MulDiv(ScreenPixelsPerInchX(), FZoomPercent, 100),
                                  MulDiv(ScreenPixelsPerInchY(), FZoomPercent, 100));
        } catch (const Exception&) {
            // FOwnFormatCanvas stays empty, so the next call tries again.
            return nullptr;  // no window system: nothing to measure with
        }
    }
    return FOwnFormatCanvas.get();
}

// --- Settings ----------------------------------------------------------------------------------------------

void TCustomZovaVave::SetStyle(TRVStyle* Value) {
    FStyle = Value;
    // Nothing is reformatted; a repaint is requested only at design time or with
    // rvoFormatInvalidate.
    if (Designing || RVHas(FOptions, rvoFormatInvalidate)) Invalidate();
}

void TCustomZovaVave::SetBiDiMode(TRVBiDiMode Value) {
    if (FBiDiMode == Value) return;
    FBiDiMode = Value;
    // The window is made again with the vertical bar on the other side.
    if (Peer()) Peer()->SetVerticalBarOnLeft(Value == rvbdRightToLeft);
    // ApplyLayout sets FApplyingLayout around this call, which skips the format.
    if (!FApplyingLayout) Format();
}

// --- Requests of the container -----------------------------------------------------------------------------

std::unique_ptr<TGraphic> TCustomZovaVave::RVFPictureNeeded(const std::string& Name, const TRVTag& Tag) {
    // Each of these requests returns null when no handler is assigned or when the handler leaves
    // its output empty.
    std::unique_ptr<TGraphic> gr;
    if (OnRVFPictureNeeded) OnRVFPictureNeeded(this, Name, Tag, gr);
    return gr;
}

std::unique_ptr<TControl> TCustomZovaVave::RVFControlNeeded(const std::string& Name, const TRVTag& Tag) {
    std::unique_ptr<TControl> ctrl;
    if (OnRVFControlNeeded) OnRVFControlNeeded(this, Name, Tag, ctrl);
    return ctrl;
}

TCustomImageList* TCustomZovaVave::RVFImageListNeeded(int ImageListTag) {
    TCustomImageList* il = nullptr;
    if (OnRVFImageListNeeded) OnRVFImageListNeeded(this, ImageListTag, il);
    return il;
}

void TCustomZovaVave::ControlAction(TCustomRVData* RVData, TRVControlAction Action, int ItemNo,
                                    TControl*& Control) {
    if (!OnControlAction) return;
    // A control inside an item's own document (a table cell) is reported with the index of that item.
    if (RVData && RVData != FRVData.get()) ItemNo = FRVData->RootItemNoOf(RVData);
    OnControlAction(this, Action, ItemNo, Control);
}

void TCustomZovaVave::ItemAction(TRVItemAction Action, TCustomRVItemInfo* Item, std::string& Text,
                                 TCustomRVData* RVData) {
    // A picture going while animation runs (a cell's included) must leave the list the timer walks.
    if (Action == rviaDestroying && FAnimating) FAnimated.Forget(Item);
    if (OnItemAction) OnItemAction(this, Action, Item, Text, RVData);
}

// --- Loading and saving ------------------------------------------------------------------------------------

namespace {

// Copies the unscaled settings and the direction that go into a saved document; it is the
// counterpart of ApplyLayout.
void FillLayout(const TCustomZovaVave& V, TRVLayoutInfo& L) {
    L.LeftMargin = V.LeftMargin;
    L.RightMargin = V.RightMargin;
    L.TopMargin = V.TopMargin;
    L.BottomMargin = V.BottomMargin;
    L.MinTextWidth = V.MinTextWidth;
    L.MaxTextWidth = V.MaxTextWidth;
    L.BiDiMode = V.BiDiMode();
}

}  // namespace

void TCustomZovaVave::ApplyLayout(const TRVLayoutInfo& Layout) {
    // Applied only when the loader found a layout and rvfoLoadLayout is set; otherwise the view
    // keeps its settings.
    if (!Layout.Loaded || !RVHas(FRVFOptions, rvfoLoadLayout)) return;
    LeftMargin = Layout.LeftMargin;
    RightMargin = Layout.RightMargin;
    TopMargin = Layout.TopMargin;
    BottomMargin = Layout.BottomMargin;
    MinTextWidth = Layout.MinTextWidth;
    MaxTextWidth = Layout.MaxTextWidth;
    // The document is formatted by whoever loaded it, not by the direction change.
    FApplyingLayout = true;
    SetBiDiMode(Layout.BiDiMode);
    FApplyingLayout = false;
}

bool TCustomZovaVave::LoadDocumentFile(const std::string& FileName) {
    TRVLayoutInfo layout;
    // Color goes in and out, starting from the current value. The layout and background are
    // applied even when loading fails, and nothing is formatted here.
    TColor color = Color;
    const bool ok = FRVData->LoadRVFFromFile(FileName, color, &layout, &FBackground);
    ApplyLayout(layout);
    Color = color;
    BackgroundChanged();
    return ok;
}

bool TCustomZovaVave::LoadDocumentStream(TStream& Stream) {
    TRVLayoutInfo layout;
    TColor color = Color;
    // Same steps as LoadDocumentFile, reading from Stream.
    const bool ok = FRVData->LoadRVFFromStream(Stream, color, &layout, &FBackground);
    ApplyLayout(layout);
    Color = color;
    BackgroundChanged();
    return ok;
}

bool TCustomZovaVave::SaveDocumentFile(const std::string& FileName, bool SelectionOnly) {
    TRVLayoutInfo layout;
    // Saves the view's current unscaled settings together with its background and Color.
    FillLayout(*this, layout);
    return FRVData->SaveRVFToFile(FileName, SelectionOnly, &layout, &FBackground, Color);
}

bool TCustomZovaVave::SaveDocumentStream(TStream& Stream, bool SelectionOnly) {
    TRVLayoutInfo layout;
    FillLayout(*this, layout);
    return FRVData->SaveRVFToStream(Stream, SelectionOnly, &layout, &FBackground, Color);
}

// --- Background ------------------------------------------------------------------------------------------

void TCustomZovaVave::SetBackgroundBitmap(const TGraphic* Value) {
    // Setting the same picture again changes nothing.
    if (Value == FBackground.Image.get()) return;
    if (Value && Value->ClassName() != "TBitmap") {
        // The view's background is a bitmap: other pictures are converted to one.
        auto bmp = CreateGraphic("TBitmap");
        bmp->Assign(*Value);
        FBackground.Image = std::move(bmp);
    } else {
        // Null gives a new empty bitmap; any other bitmap is cloned.
        FBackground.Image = Value ? Value->Clone() : CreateGraphic("TBitmap");
    }
    FBackground.ImageCopy.reset();
    BackgroundChanged();
}

void TCustomZovaVave::SetBackgroundStyle(TBackgroundStyle Value) {
    if (Value == FBackground.Style) return;
    FBackground.Style = Value;
    BackgroundChanged();
}

void TCustomZovaVave::BackgroundChanged() {
    // Recomputed on every change of picture or style, from the background's own answer.
    FFullRedraw = FBackground.ScrollRepaint();
    if (RVHas(FOptions, rvoFormatInvalidate)) Invalidate();
}

// --- Window ------------------------------------------------------------------------------------------------

void TCustomZovaVave::CreateWnd() {
    // This step also lets Format, Reformat and Resize run, since they refuse a step of 0.
    FScrollStep = 10;
    CreateThemeData();
    Peer()->SetBorder(BorderStyle() == bsSingle);
    Peer()->SetVerticalBarOnLeft(FBiDiMode == rvbdRightToLeft);
    if (FRVData->ItemCount() > 0) {
        // A loaded document is laid out for the new client size; an empty one only gets bars for
        // one page and positions 0.
        FRVData->ResizeFormat();
    } else {
        UpdateScrollBars(ClientWidth(), VPage(), true, true);
        FVPos = 0;
        FHPos = 0;
    }
    FBarsInitialised = true;
    // A timer belongs to the window, so a running animation is restarted on the new one.
    if (FAnimating) Peer()->StartTimer(rvAnimationTimerId, rvAnimationTimerInterval);
}

void TCustomZovaVave::DestroyWnd() {
    // Both timers are tied to the window being destroyed; FAnimating stays set so that CreateWnd
    // restarts the animation.
    StopAutoScroll();
    if (FAnimating) Peer()->StopTimer(rvAnimationTimerId);
    TRVScroller::DestroyWnd();
}

// --- Mouse, auto-scroll, focus -----------------------------------------------------------------------------

void TCustomZovaVave::StartAutoScroll() {
    // Without a window nothing starts and the flag stays false, so StopAutoScroll does nothing.
    if (!Peer()) return;
    Peer()->StartTimer(rvAutoScrollTimerId, rvAutoScrollInterval);
    FAutoScrollTimer = true;
}

void TCustomZovaVave::StopAutoScroll() {
    if (!FAutoScrollTimer) return;
    if (Peer()) Peer()->StopTimer(rvAutoScrollTimerId);
    FAutoScrollTimer = false;
}

void TCustomZovaVave::FocusIn(bool) {
    // Repaints only when the focused and unfocused selection colours differ.
    if (FStyle && FStyle->SelColor != FStyle->InactiveSelColor) Invalidate();
}

void TCustomZovaVave::FocusOut() {
    if (FStyle && FStyle->SelColor != FStyle->InactiveSelColor) Invalidate();
}

// --- Checkpoint events -------------------------------------------------------------------------------------

void TCustomZovaVave::VScrolled() {
    TRVScroller::VScrolled();
    // The document moved under a resting pointer: it is now over something else.
    if (Peer()) {
        // Replays a mouse move at the pointer, with the current key state, when the pointer lies
        // inside the client area.
        const TPoint p = Peer()->CursorPos();
        if (p.X >= 0 && p.Y >= 0 && p.X < ClientWidth() && p.Y < ClientHeight())
            MouseMove(Peer()->KeyState(), p.X, p.Y);
    }
    UpdateCheckpointVisibility();
}

void TCustomZovaVave::ReportCheckpoint(TRVCPInfo* CP) {
    // Recorded before the handler runs, so a handler that scrolls already sees this report as the
    // last.
    FLastReportedCP = CP;
    OnCheckpointVisible(this, CP);
}

void TCustomZovaVave::UpdateCheckpointVisibility() {
    // Nothing happens without a handler, with cpeNone, or before the data is formatted.
    if (!OnCheckpointVisible || CPEventKind == cpeNone || !FRVData->Formatted()) return;
    const int top = DocumentTop();
    const int bottom = top + ClientHeight();
    auto yOf = [&](const TRVCPInfo* cp) -> int {
        try {
            return FRVData->GetCheckpointY(cp);
        } catch (const Exception&) {
            // A failed lookup gives -1, which lies above any window top of 0 or more.
            return -1;
        }
    };
    // The pending checkpoint belongs to the document's end and stands at DocumentHeight.
    TRVCPInfo* end = FRVData->PendingCheckpoint();
    const bool endFlagged = end && end->RaiseEvent;
    // cpeWhenVisible: the first flagged checkpoint at or below the top decides. Inside the window
    // it is reported once; below the window, any earlier report is cleared with null.
    if (CPEventKind == cpeWhenVisible) {
        for (TRVCPInfo* cp = FRVData->FirstCP(); cp; cp = cp->Next) {
            if (!cp->RaiseEvent) continue;
            const int y = yOf(cp);
            if (y < top) continue;
            if (y < bottom) {
                if (cp != FLastReportedCP) ReportCheckpoint(cp);
            } else if (FLastReportedCP) {
                ReportCheckpoint(nullptr);
            }
            return;
        }
        // No flagged checkpoint lies at or below the top: the end's checkpoint counts when the
        // document's end is inside the window.
        const int h = FRVData->DocumentHeight;
        if (endFlagged && h >= top && h < bottom) {
            if (end != FLastReportedCP) ReportCheckpoint(end);
        } else if (FLastReportedCP) {
            ReportCheckpoint(nullptr);
        }
        return;
    }
    // cpeAsSectionStart: the last flagged checkpoint at or above the window's top opens the part shown.
    TRVCPInfo* section = nullptr;
    // Example: flagged checkpoints at 0, 300 and 900 with the top at 400 give the one at 300; with
    // the top at 0, only the first one.
    for (TRVCPInfo* cp = FRVData->FirstCP(); cp; cp = cp->Next) {
        if (!cp->RaiseEvent) continue;
        if (yOf(cp) > top) break;
        section = cp;
    }
    // Once the window's top is at or past the document's end, the end's checkpoint opens the
    // section.
    if (endFlagged && FRVData->DocumentHeight <= top) section = end;
    // Null is reported too when no flagged checkpoint lies at or above the top.
    if (section != FLastReportedCP) ReportCheckpoint(section);
}

// --- Painting ----------------------------------------------------------------------------------------------

void TCustomZovaVave::Paint(TCanvas& Canvas, const TRect& R) { PaintTo(Canvas, R); }

// Fills R with the view colour and word-wraps a message asking for a style across the client
// width, one line per TextFit result.
void TCustomZovaVave::PaintInstructionText(TCanvas& Canvas, const TRect& R) {
    const TRect client{0, 0, ClientWidth(), ClientHeight()};
    Canvas.Brush().Color = ViewColor();
    Canvas.Brush().Style = bsSolid;
    Canvas.FillRect(R);
    Canvas.Pen().Color = Ctl3D ? clWindow : clWindowText;
    TCanvasFont f;
    f.Name = "MS Sans Serif";
    f.PixelsPerInch = Canvas.PixelsPerInchY();
    f.SetSize(8);
    f.Style = 0;
    f.Color = clWindowText;
    Canvas.SetFont(f);
    Canvas.Brush().Style = bsClear;
    const std::string text =
        "Style is not defined\rCreate a TRVStyle object and assign it to " + Name() + ".Style";
    // Word-wrapped inside the client rectangle; the carriage return starts a new line.
    const int lineHeight = Canvas.TextHeight(u"Wg");
    int y = client.Top;
    size_t start = 0;
    while (start <= text.size()) {
        size_t cr = text.find('\r', start);
        if (cr == std::string::npos) cr = text.size();
        std::u16string para = AnsiToUnicode(1252, text.substr(start, cr - start));
        while (!para.empty()) {
            int fit = Canvas.TextFit(para, client.Width());
            // At least one character goes on each line, so a narrow client still makes progress.
            if (fit <= 0) fit = 1;
            if (fit < static_cast<int>(para.size())) {
                const size_t sp = para.rfind(u' ', static_cast<size_t>(fit));
                // Breaks after the last space at or before the fit: a fit of 12 with a space at
                // index 7 draws 8 characters, the space included.
                if (sp != std::u16string::npos && sp > 0) fit = static_cast<int>(sp) + 1;
            }
            Canvas.TextOut(client.Left, y, para.substr(0, static_cast<size_t>(fit)));
            y += lineHeight;
            para.erase(0, static_cast<size_t>(fit));
        }
        // The text after the last carriage return is the last paragraph.
        if (cr == text.size()) break;
        start = cr + 1;
    }
    if (!Ctl3D) {
        Canvas.Brush().Color = clWindowText;
        Canvas.Brush().Style = bsSolid;
        // Without Ctl3D the client gets a one-pixel frame drawn with the brush.
        Canvas.FrameRect(client);
    }
}

void TCustomZovaVave::PaintTo(TCanvas& Canvas, const TRect& R) {
    // At design time only the class name and component name are shown.
    if (Designing) {
        Canvas.Brush().Color = ViewColor();
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(R);
        Canvas.Brush().Style = bsClear;
        Canvas.TextOut(0, 0, AnsiToUnicode(1252, ClassName() + " " + Name()));
        return;
    }
    if (!FStyle) {
        PaintInstructionText(Canvas, R);
        return;
    }
    if (R.IsEmpty()) return;
    std::string error;
    bool haveError = false;
    // The buffer covers R only; without buffering it is made empty.
    TRasterImage buffer(PaintThroughBuffer ? R.Width() : 0, PaintThroughBuffer ? R.Height() : 0);
    std::unique_ptr<TCanvas> off;
    if (PaintThroughBuffer) try {
            // Buffer fonts are made for the zoomed resolution, as the format canvas's are.
            off = CreateImageCanvas(buffer, MulDiv(Canvas.PixelsPerInchX(), FZoomPercent, 100),
                                    MulDiv(Canvas.PixelsPerInchY(), FZoomPercent, 100));
        } catch (const Exception&) {
            off.reset();  // no window system: draw straight onto the target
        }
    TCanvas& target = off ? *off : Canvas;
    // Drawn straight onto the target, fonts are still made for the zoomed resolution.
    const int savedFontPPI = Canvas.Font().PixelsPerInch;
    if (!off) Canvas.Font().PixelsPerInch = MulDiv(Canvas.PixelsPerInchY(), FZoomPercent, 100);
    const TMapping savedMapping = Canvas.Mapping();
    // Either way, drawing uses coordinates relative to R's top-left: the buffer through its own
    // origin, the direct canvas through a viewport moved by R.
    if (!off && (R.Left != 0 || R.Top != 0)) {
        TMapping m = savedMapping;
        m.ViewportOrg = {savedMapping.ViewportOrg.X + R.Left, savedMapping.ViewportOrg.Y + R.Top};
        Canvas.SetMapping(m);
    }
    // The background for R: the area is the client, the tiles of a scrolled style move with the document.
    TRVBackgroundPaint back;
    back.R = Rect(0, 0, R.Width(), R.Height());
    back.Color = ViewColor();
    // With R.Left 30, the client's x 30 is x 0 of the target.
    back.AreaOrigin = TPoint{-R.Left, -R.Top};
    back.W = ClientWidth();
    back.H = ClientHeight();
    back.ScrollX = FHPos;
    // DocumentTop lets the tiles of a scrolling background follow the vertical offset, including
    // the alignment offset.
    back.ScrollY = DocumentTop();
    // The picture is part of the document's look: it grows and shrinks with the zoom like the text (the
    // stretched one fills the window at any zoom). At 100 % it is drawn at its own size.
    if (FZoomPercent != 100 && FBackground.HasPicture()) {
        const TGraphic* picture = FBackground.DrawnImage();
        // Example: a picture 200 pixels wide at 150 % is drawn 300 wide; a size never drops below
        // 1.
        back.PictureW = std::max(1, MulDiv(picture->Width(), FZoomPercent, 100));
        back.PictureH = std::max(1, MulDiv(picture->Height(), FZoomPercent, 100));
    }
    // Drawn outside the try, so a failure here propagates; only a failure in PaintDocument is
    // shown on the view.
    FBackground.DrawBackground(target, back);
    try {
        PaintDocument(target, R);
    } catch (const std::exception& e) {
        haveError = true;
        error = e.what();
    }
    if (off) {
        off.reset();  // the buffer receives the drawing
        Canvas.DrawRaster(R.Left, R.Top, buffer);
    } else {
        // On the direct path, the mapping and font resolution are restored before the error text
        // and OnPaint draw in plain coordinates.
        Canvas.SetMapping(savedMapping);
        Canvas.Font().PixelsPerInch = savedFontPPI;
    }
    if (haveError) {
        TCanvasFont f;
        f.Name = "Arial";
        f.PixelsPerInch = Canvas.PixelsPerInchY();
        f.SetSize(10);
        f.Color = clRed;
        Canvas.SetFont(f);
        Canvas.Brush().Color = clWhite;
        Canvas.Brush().Style = bsSolid;
        // The message goes to the top-left of the real canvas after the buffer is copied, so it
        // stays on top.
        Canvas.TextOut(0, 0, AnsiToUnicode(1252, "Error:" + error));
    }
    // OnPaint runs last, after an error as well.
    if (OnPaint) OnPaint(this, Canvas, false);
}

void TCustomZovaVave::PaintDocument(TCanvas& Canvas, const TRect& R) {
    // Draws in canvas coordinates relative to R. D is R in document coordinates, and dx and dy
    // remove both the scroll and R's origin: with no horizontal scroll, a document top of 200 and
    // R.Top 50, document y 250 is drawn at y 0.
    VAdudUrevRVData& data = *FRVData;
    const TRVDrawLines& d = data.DrawItems();
    if (d.Count() == 0) return;
    TRVStyle& style = *FStyle;
    const int vpos = DocumentTop();
    const TRect D = R.Offset(FHPos, vpos);
    const int dx = FHPos + R.Left, dy = vpos + R.Top;
    Canvas.Brush().Style = bsClear;
    int curStyle = -1;

    auto firstOfItem = [&](int i) { return i == 0 || d[i - 1].ItemNo != d[i].ItemNo; };
    auto paraStartAt = [&](int i) { return data.IsParagraphStart(d[i].ItemNo) && firstOfItem(i); };

    // Starts at the anchor for D.Top, moved back to its paragraph's first piece, so a paragraph's
    // background and border are drawn whole.
    int first = data.FindAnchorDrawItem(D.Top);
    while (first > 0 && !paraStartAt(first)) --first;
    int last = d.Count() - 1;
    // The first line-starting piece below D.Bottom ends the range; every piece before it is drawn,
    // including those of a partly visible line.
    for (int i = first + 1; i < d.Count(); ++i)
        if (d[i].FromNewLine && d[i].Top > D.Bottom) {
            last = i - 1;
            break;
        }

    const TRVOptions opts = FOptions;
    const int clientW = ClientWidth();
    // The settings' and styles' lengths at the scale the document is laid out at (the zoom).
    const TRVScaleInfo sc = ZoomScale();
    const TRVResolution res = sc.Resolution();
    const TRVResolution* zoomRes = sc.Identity() ? nullptr : &res;
    // These locals shadow the members for the rest of the method, so every margin below is in
    // zoomed pixels.
    const int LeftMargin = sc.ScaleX(this->LeftMargin), RightMargin = sc.ScaleX(this->RightMargin);
    const int MaxTextWidth = this->MaxTextWidth > 0 ? sc.ScaleX(this->MaxTextWidth) : this->MaxTextWidth;
    // Right edge of the text area for full-line items and paragraph rectangles.
    int textRight;
    if (RVHas(opts, rvoClientTextWidth)) {
        textRight = clientW;
    } else {
        textRight = data.DocumentWidth + LeftMargin + RightMargin;
        // Example: a document width of 500, margins of 10 and 10 and MaxTextWidth 300 give
        // min(520, 320) = 320, which is 310 after the right margin.
        if (MaxTextWidth > 0) textRight = std::min(textRight, MaxTextWidth + LeftMargin + RightMargin);
    }
    textRight -= RightMargin;

    // Paragraph backgrounds and borders.
    for (int i = first; i <= last; ++i) {
        // Breaks draw nothing here, and neither do paragraphs with no border, no background and no
        // OnDrawParaBack handler.
        if (!paraStartAt(i)) continue;
        const int itemNo = d[i].ItemNo;
        if (data.GetItem(itemNo)->StyleNo == rvikBreak) continue;
        const int paraNo = data.GetItemParaNo(itemNo);
        const TParaInfo& p = style.ParaStyles()[paraNo];
        if (p.Border.Style == rvbNone && p.Background.Color == clNone && !style.OnDrawParaBack) continue;
        TRect pr;
        // A negative first indent hangs left of the left indent, so the box starts there.
        pr.Left = LeftMargin + sc.ScaleX(p.LeftIndent + std::min(0, p.FirstIndent));
        if (RVHas(opts, rvoClientTextWidth))
            pr.Right = clientW - RightMargin - sc.ScaleX(p.RightIndent);
        else if (MaxTextWidth < 1)
            pr.Right = data.DocumentWidth + LeftMargin - sc.ScaleX(p.RightIndent);
        else
            pr.Right = LeftMargin + MaxTextWidth - sc.ScaleX(p.RightIndent);
        pr.Top = d[i].Top;
        pr.Bottom = d[i].Top + d[i].Height + d[i].SpacingBelow();
        // The box grows over every piece up to the next paragraph start, including pieces that
        // stick out past the indents.
        for (int k = i; k < d.Count() && (k == i || !paraStartAt(k)); ++k) {
            pr.Left = std::min(pr.Left, d[k].Left);
            pr.Right = std::max(pr.Right, d[k].Left + d[k].Width);
            pr.Top = std::min(pr.Top, d[k].Top);
            pr.Bottom = std::max(pr.Bottom, d[k].Top + d[k].Height + d[k].SpacingBelow());
        }
        const TRect cr = pr.Offset(-dx, -dy);
        // Background first, then border, both scaled by zoomRes, which is null at an identity
        // scale.
        style.DrawParagraphBackground(Canvas, paraNo, cr, rvcmColor, zoomRes);
        style.DrawParagraphBorder(paraNo, cr, Canvas, rvcmColor, zoomRes);
    }

    const bool focused = Peer() && Peer()->Focused();
    TRVSelPos selStart, selEnd;
    const bool anySel = data.GetSelectionIn(data, selStart, selEnd);
    const TColor bandColor = focused ? style.SelColor : style.InactiveSelColor;
    // With rvssLines a selected drawing first fills its band of the line.
    auto fillSelBand = [&](int X, int W, const TRVDrawLineInfo& di) {
        // Draws nothing for other selection styles, for empty widths or for a clNone colour; the
        // band reaches one pixel past each side.
        if (style.SelectionStyle != rvssLines || W <= 0 || bandColor == clNone) return;
        Canvas.Brush().Color = bandColor;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(Rect(X - 1, di.Top - dy, X + W + 1, di.Top + di.Height - dy));
        Canvas.Brush().Style = bsClear;
    };
    const TRVTextDrawStates baseState = (focused ? rvtsControlFocused : 0) |
                                        (RVHas(opts, rvoShowSpecialCharacters) ? rvtsSpecialCharacters : 0);

    if (style.OnDrawTextBack)
        for (int i = first; i <= last; ++i) {
            // Only text items, with StyleNo 0 or more, get OnDrawTextBack.
            const int s = data.GetItem(d[i].ItemNo)->StyleNo;
            if (s < 0) continue;
            style.DrawTextBack(Canvas, data.GetItemStyleNo(d[i].ItemNo), d[i].Left - dx, d[i].Top - dy,
                               d[i].Width, d[i].Height,
                               baseState | (data.IsItemHovered(d[i].ItemNo) ? rvtsHover : 0));
        }

    // The mark after the last piece of an item that ends a line: a pilcrow before a paragraph start or at
    // the end, a return arrow before a line break inside the paragraph.
    const bool showParaMarks =
        RVHas(opts, rvoShowSpecialCharacters) && (RVVisibleSpecialCharacters() & rvscParagraph) != 0;
    auto paintLineEndMark = [&](int i) {
        if (!showParaMarks) return;
        const TRVDrawLineInfo& di = d[i];
        // The mark goes only after an item's last piece; an item followed on the same line by one
        // with GetSameAsPrev gets no mark.
        const bool lastOfItem = i + 1 >= d.Count() || d[i + 1].ItemNo != di.ItemNo;
        if (!lastOfItem) return;
        const int next = di.ItemNo + 1;
        if (next < data.ItemCount() && data.GetItem(next)->GetSameAsPrev()) return;
        const bool newLine = next < data.ItemCount() && data.GetItem(next)->GetBR();
        const TCanvasFont saved = Canvas.Font();
        TCanvasFont f = saved;
        // Symbol fonts are swapped for a text font so that the marks show as ordinary characters.
        if (SameText(f.Name, "Symbol") || SameText(f.Name, "Wingdings")) {
            f.Name = "Arial";
            f.Charset = 1;
        }
        // The return arrow is the Unicode character of the symbol font's arrow, so no symbol font is needed.
        const std::u16string mark = newLine ? u"\u21B5" : u"\u00B6";
        Canvas.SetFont(f);
        const TSize sz = Canvas.TextExtent(mark);
        const int paraNo = data.GetItemParaNo(di.ItemNo);
        const TRVBiDiMode dir = style.ParaStyles()[paraNo].BiDiMode != rvbdUnspecified
                                    ? style.ParaStyles()[paraNo].BiDiMode
                                    : FBiDiMode;
        // In a right-to-left paragraph the mark goes left of the piece, otherwise right of it; its
        // bottom meets the line's bottom.
        const int x = dir == rvbdRightToLeft ? di.Left - sz.cx : di.Left + di.Width;
        Canvas.Brush().Style = bsClear;
        Canvas.TextOut(x - dx, di.Top + di.Height - sz.cy - dy, mark);
        // The saved font is put back, so curStyle stays valid.
        Canvas.SetFont(saved);
    };
    // The display text and stored text are read once per item and reused for each of its pieces on
    // later lines.
    int cachedItem = -1;
    std::u16string displayText, storedText;
    for (int i = first; i <= last; ++i) {
        const TRVDrawLineInfo& di = d[i];
        const int itemNo = di.ItemNo;
        TCustomRVItemInfo* item = data.GetItem(itemNo);
        // The item's own flag: the text after a list marker reports the marker's flag (one mark, above
        // the marker).
        if (RVHas(opts, rvoShowPageBreaks) && firstOfItem(i) && item->GetPageBreakBefore()) {
            // The mark is placed one pixel above the highest piece on the whole line that holds
            // this piece.
            int lineTop = di.Top;
            int k = i;
            while (k > 0 && !d[k].FromNewLine) --k;
            for (int m = k; m < d.Count() && (m == k || !d[m].FromNewLine); ++m)
                lineTop = std::min(lineTop, d[m].Top);
            style.DrawPageBreakMark(Canvas, lineTop - 1 - dy, R.Left, rvpbPageBreak, this, clientW);
            // The mark may leave another font on the canvas; -1 forces ApplyFont on the next text
            // piece.
            curStyle = -1;
        }
        if (RVHas(opts, rvoShowCheckpoints) && firstOfItem(i) && item->Checkpoint) {
            style.DrawCheckpointMark(Canvas, di.Left - dx, di.Top - dy, itemNo, dx,
                                     item->Checkpoint->RaiseEvent, this);
            curStyle = -1;
        }
        if (item->StyleNo < 0) {
            TRVItemDrawStates ps = focused ? rvidsControlFocused : 0;
            if (data.IsItemHovered(itemNo)) ps |= rvidsHover;
            // Full-width items and list markers get no band; they show selection through their
            // state only.
            if (RVItemSelected(itemNo, anySel, selStart, selEnd)) {
                ps |= rvidsSelected;
                if (!item->GetBoolValue(rvbpFullWidth) && item->StyleNo != rvikListMarker)
                    fillSelBand(di.Left - dx, di.Width, di);
            }
            // The selected control item also draws as selected when it lies outside a range
            // selection.
            if (data.SelectedItem.Data == &data && data.SelectedItem.ItemNo == itemNo) ps |= rvidsSelected;
            RVPaintNonTextItem(*item, data, di.Left - dx, textRight - dx, di.Top - dy, Canvas, ps, style, sc);
            if (auto* tab = dynamic_cast<TRVTabItemInfo*>(item)) {
                // The leader's x is passed in document coordinates with -dx as the shift, so its
                // repetitions line up on document x 0 from one line to the next.
                DrawTabLeader(style, Canvas, *tab, tab->Leader, item->ParaNo, di.Left, di.Width, -dx,
                              di.Top - dy, di.Height, (ps & rvidsHover) ? rvtsHover : 0, false, rvcmColor,
                              FBiDiMode);
                // DrawTabLeader leaves its own font on the canvas.
                curStyle = -1;
            }
            if (item->GetBoolValue(rvbpDrawingChangesFont)) curStyle = -1;
            paintLineEndMark(i);
            continue;
        }
        const int styleNo = data.GetItemStyleNo(itemNo);
        // The font is applied only when the style differs from the previous piece's.
        if (styleNo != curStyle) {
            style.ApplyFont(Canvas, styleNo, FBiDiMode, (FViewFlags & rvflCanUseCustomPPI) != 0);
            curStyle = styleNo;
        }
        if (cachedItem != itemNo) {
            displayText = data.GetItemDisplayText(itemNo);
            storedText = data.GetItemTextW(itemNo);
            cachedItem = itemNo;
        }
        const std::u16string text = DrawItemText(displayText, storedText, di.Offs, di.Length);
        // The style holds which item is being drawn only while this piece draws; the fields are
        // cleared afterwards.
        style.DrawingRVData = &data;
        style.DrawingItemNo = itemNo;
        style.DrawingDrawItem = &di;
        int selA, selB;
        // selA and selB receive the selected part of this piece.
        RVPieceSelection(di, static_cast<int>(text.size()), anySel, selStart, selEnd, selA, selB);
        TRVPieceSelectionLook look;
        look.BaseState = baseState | (data.IsItemHovered(itemNo) ? rvtsHover : 0);
        look.BandColor = bandColor;
        look.BiDiMode = FBiDiMode;
        RVDrawTextPiece(style, Canvas, text, styleNo, di, static_cast<int>(storedText.size()), di.Left - dx,
                        di.Top - dy, selA, selB, look);
        style.DrawingRVData = nullptr;
        style.DrawingItemNo = -1;
        style.DrawingDrawItem = nullptr;
        paintLineEndMark(i);
    }
    // The pending end checkpoint is marked at the document's end, at the left margin, with item
    // number -1.
    if (RVHas(opts, rvoShowCheckpoints) && data.PendingCheckpoint())
        style.DrawCheckpointMark(Canvas, LeftMargin - dx, data.DocumentHeight - dy, -1, dx,
                                 data.PendingCheckpoint()->RaiseEvent, this);
    // The focus frame around the control item that got the focus by Tab, one pixel outside its box; a
    // control in a table cell is framed where the cell's document stands.
    const TRVControlItemRef& f = data.FocusedItem;
    // A control in a cell is found through CellDocuments; data that it does not know gives null,
    // and no frame is drawn.
    TCustomRVFormattedData* frameDoc =
        f.Data == &data ? static_cast<TCustomRVFormattedData*>(&data) : data.CellDocuments.Find(f.Data);
    if (frameDoc && f.ItemNo < frameDoc->ItemCount()) {
        auto* ci = dynamic_cast<TRVControlItemInfo*>(frameDoc->GetItem(f.ItemNo));
        if (ci && ci->Control() && ci->Control()->Focused()) {
            TCanvasFont font = Canvas.Font();
            font.Color = clBlack;
            Canvas.SetFont(font);
            Canvas.Brush().Style = bsSolid;
            const TPoint o = frameDoc->GetOrigin();
            const TRVDrawLines& fd = frameDoc->DrawItems();
            const bool root = frameDoc == &data;  // only the visible lines of the view's own items
            // For the root, only the visible range is searched for the control's pieces; a cell
            // document's pieces are all searched and shifted by its origin.
            for (int i = root ? first : 0; i <= (root ? last : fd.Count() - 1); ++i)
                if (fd[i].ItemNo == f.ItemNo)
                    Canvas.DrawFocusRect(Rect(o.X + fd[i].Left - 1 - dx, o.Y + fd[i].Top - 1 - dy,
                                              o.X + fd[i].Left + fd[i].Width + 1 - dx,
                                              o.Y + fd[i].Top + fd[i].Height + 1 - dy));
        }
    }
}

// Passes Owner to the base class and adds nothing.
VAdudUrev::VAdudUrev(TComponent* Owner) : TCustomZovaVave(Owner) {}

}  // namespace kvd
