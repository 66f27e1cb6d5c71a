#pragma once
// TRVScroller: a custom window control with both scroll bars that scrolls a document area of AreaWidth
// pixels by AreaHeight scroll steps (ScrollStep pixels each). The view and the print preview build on it.
// Without a window (no peer) every scroll request is ignored.
#include <functional>

#include "layout/RVScrolledControls.h"
#include "model/RVItem.h"
#include "platform/Controls.h"
#include "platform/StdCtrls.h"
#include "platform/Window.h"

namespace kvd {

class TCanvas;

// A scroller's border: bsSingle (a sunken client edge) or bsNone; the same values as the controls' border
// style, so that the view and the controls it holds can be named in one place.
using TFormBorderStyle = TBorderStyle;

class TRVScroller : public TWinControl, public TWindowPeerClient {
public:
    explicit TRVScroller(TComponent* Owner = nullptr);
    ~TRVScroller() override;
    std::string ClassName() const override { return "TRVScroller"; }

    // The window, when one exists.
    TWindowPeer* Peer() const { return FPeer; }
    bool HandleAllocated() const override { return FPeer != nullptr; }
    void* NativeWindow() const override { return FPeer ? FPeer->NativeWindow() : nullptr; }

    // The client area: the window's, or the control's bounds while it has no window.
    int ClientWidth() const;
    int ClientHeight() const;

    // Virtual operations of the scroller, in slot order.
    virtual void CreateThemeData() {}
    virtual void FreeThemeData() {}
    virtual void SetVPos(int Pos, bool Redraw);
    virtual void SetHPos(int Pos);
    virtual void VScrolled();
    virtual void HScrolled();
    virtual void SetScrollStep(int Value) { FScrollStep = Value; }
    // The scroll step (pixels) the window starts with.
    virtual int DefaultScrollStep() const { return 10; }

    int HPos() const { return FHPos; }
    int VPos() const { return FVPos; }
    int ScrollStep() const { return FScrollStep; }
    int AreaWidth() const { return FAreaWidth; }
    int AreaHeight() const { return FAreaHeight; }
    // Steps of one vertical page (client height / ScrollStep).
    int VPage() const;
    int LineFactor() const { return FLineFactor; }

    // Sets the document area: W pixels wide (when UpdateH), H steps high; limits the positions and updates
    // the bars. Skipped while running already or without a window.
    void UpdateScrollBars(int XS, int YS, bool DisableNoScroll, bool UpdateH);
    bool UpdatingScrollBars() const { return FUpdatingScrollBars; }

    // Scroll-bar messages (also what the keys do).
    void VScroll(TScrollCode Code, int Pos);
    void HScroll(TScrollCode Code, int Pos);

    // Published settings.
    bool VScrollVisible() const { return FVScrollVisible; }
    void SetVScrollVisible(bool Value);
    bool HScrollVisible() const { return FHScrollVisible; }
    void SetHScrollVisible(bool Value);
    bool Tracking = true;
    int WheelStep = 2;
    bool UseXPThemes = true;
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TRVPaletteAction DoInPaletteMode = rvpaCreateCopies;
    // Whether the cursor keys scroll.
    bool KeyboardScroll = true;

    TNotifyEvent OnVScrolled;
    TNotifyEvent OnHScrolled;
    TNotifyEvent OnResize;

    // Window events.
    void WindowCreated(TWindowPeer* Peer) override;
    void WindowDestroying() override;
    void PaintWindow(TCanvas& Canvas, const TRect& R) override { Paint(Canvas, R); }
    void WindowResized() override;
    void ScrollBarAction(TScrollBarKind Kind, TScrollCode Code, int Pos) override;
    bool KeyDown(int Key, TShiftState Shift) override;
    bool WantsKey(int Key, TShiftState Shift) override;
    bool MouseWheel(TShiftState Shift, int WheelDelta, TPoint Pos) override;
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}
    void FocusIn(bool) override {}
    void FocusOut() override {}
    void TimerTick(int) override {}

    void Invalidate();
    void Update();

    // Steps one wheel notch scrolls (down positive) for the given lines-per-notch setting; 0 when the wheel
    // is not used (WheelStep 0).
    static int WheelNotchSteps(int WheelStep, int WheelLines, int PageSteps);

protected:
    // The window exists: the default scroll step, theme data, bars for the current content.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual void Paint(TCanvas& Canvas, const TRect& R);
    // The client size changed (not while the bars are being updated).
    virtual void Resize() {}
    // Moves the child windows (embedded controls) with the scrolled content: Tag (the control's y in the
    // window) by DY with Top following it within -10000..10000, Left by DX.
    void MoveChildControls(int DX, int DY);
    void ChildBoundsChanged(TControl& Child) override;
    // The background does not scroll with the document: scrolling repaints instead of moving pixels.
    bool FFullRedraw = false;
    int FLineFactor = 1;
    int FHPos = 0, FVPos = 0;
    int FScrollStep = 1;
    int FAreaWidth = 0, FAreaHeight = 0;
    int FHMax = 0, FVMax = 0;
    bool FBarsInitialised = false;

private:
    TScrollBarInfo VInfo(int Pos) const;
    TScrollBarInfo HInfo(int Pos) const;
    TWindowPeer* FPeer = nullptr;
    bool FUpdatingScrollBars = false;
    bool FVScrollVisible = true, FHScrollVisible = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    int FWheelRest = 0;                   // wheel delta of less than a notch carried to the next event
    TScrolledControls FScrolledControls;  // the children by their place in the content
};

}  // namespace kvd
