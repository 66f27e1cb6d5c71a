/*
 * Scrolls a document area inside a window peer. The vertical position and range are counted in
 * scroll steps of FScrollStep pixels each, and the horizontal ones in pixels. Bar messages, keys
 * and wheel notches all end in SetVPos or SetHPos, which limit the position, push it to the peer's
 * bar, shift the child controls and then repaint or scroll the client. UpdateScrollBars sets the
 * area size and re-clamps both positions. Nothing scrolls until WindowCreated has stored a peer
 * and CreateWnd has run, and WindowDestroying drops the peer again.
 */
#include "layout/RVScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"

namespace kvd {

namespace {
constexpr int kWheelDelta = 120;  // one notch

// A scroll bar given range 0..1 and a page of 2 is hidden.
constexpr TScrollBarInfo kHiddenBar{0, 1, 2, 0, false};
}  // namespace

TRVScroller::TRVScroller(TComponent* Owner) : TWinControl(Owner) { TabStop = true; }

TRVScroller::~TRVScroller() {
    // A window that outlives its control must not call it any more.
    if (FPeer) FPeer->DetachClient();
}

int TRVScroller::ClientWidth() const { return FPeer ? FPeer->ClientSize().cx : Width(); }
int TRVScroller::ClientHeight() const { return FPeer ? FPeer->ClientSize().cy : Height(); }

// Only whole steps count: a 305-pixel client with a 10-pixel step gives a page of 30. A zero step
// gives 0 instead of dividing by zero.
int TRVScroller::VPage() const { return FScrollStep > 0 ? ClientHeight() / FScrollStep : 0; }

TScrollBarInfo TRVScroller::VInfo(int Pos) const { return {0, FVMax, VPage(), Pos, false}; }
TScrollBarInfo TRVScroller::HInfo(int Pos) const { return {0, FHMax, ClientWidth(), Pos, false}; }

void TRVScroller::WindowCreated(TWindowPeer* Peer) {
    // The peer is stored first because CreateWnd and the bar update it makes need it. The children
    // get their windows only after the scroller's own is set up.
    FPeer = Peer;
    CreateWnd();
    for (TControl* c : Controls()) c->UpdatePeer();
}

void TRVScroller::WindowDestroying() {
    if (!FPeer) return;
    // The children's windows live inside this one and go first.
    for (TControl* c : Controls()) c->DestroyPeer();
    DestroyWnd();
    FPeer = nullptr;
    FBarsInitialised = false;
}

void TRVScroller::CreateWnd() {
    FScrollStep = DefaultScrollStep();
    CreateThemeData();
    FPeer->SetBorder(FBorderStyle == bsSingle);
    // The first area is exactly one client wide and one page high, so both positions clamp to 0
    // and there is nothing to scroll yet. FBarsInitialised is still false here, so this first
    // vertical bar is set without DisableNoScroll.
    UpdateScrollBars(ClientWidth(), VPage(), true, true);
    FBarsInitialised = true;
}

void TRVScroller::DestroyWnd() { FreeThemeData(); }

void TRVScroller::UpdateScrollBars(int XS, int YS, bool DisableNoScroll, bool UpdateH) {
    // A call made while the bars are already being set returns at once. The guard clears the flag
    // on every exit path, and WindowResized reads the same flag to hold off Resize.
    if (FUpdatingScrollBars || !FPeer) return;
    FUpdatingScrollBars = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FUpdatingScrollBars};
    const int oldH = FHPos, oldV = FVPos;
    if (UpdateH) {
        FAreaWidth = XS;
        // The bar range 0..XS-1 spans XS pixels. The position is kept between 0 and XS less the
        // client width, so a 1000-pixel area in a 400-pixel client allows 0..600.
        FHMax = XS - 1;
        if (FHScrollVisible) {
            FHPos = std::max(0, std::min(FHPos, XS - ClientWidth()));
            FPeer->SetScrollBar(sbHorizontal, HInfo(FHPos));
        } else {
            FHPos = 0;
            FPeer->SetScrollBar(sbHorizontal, kHiddenBar);
        }
    }
    FAreaHeight = YS;
    FVMax = YS - 1;
    // The same clamp in steps, applied even when the bar is hidden: 100 steps high with a 30-step
    // page allows 0..70, so a position of 90 drops to 70.
    FVPos = std::max(0, std::min(FVPos, YS - VPage()));
    if (FVScrollVisible) {
        TScrollBarInfo info = VInfo(FVPos);
        info.DisableNoScroll = DisableNoScroll && FBarsInitialised;
        FPeer->SetScrollBar(sbVertical, info);
    } else {
        FPeer->SetScrollBar(sbVertical, kHiddenBar);
    }
    // A shrunk area that pulled the position back shows other content: the moved pixels are stale.
    if (oldH != FHPos || oldV != FVPos) {
        // Children move by the change in position, with steps turned into pixels: going from 90 to
        // 70 with a 10-pixel step moves them 200 pixels down.
        MoveChildControls(oldH - FHPos, (oldV - FVPos) * FScrollStep);
        FPeer->Invalidate();
    }
    if (OnResize) OnResize(this);
}

void TRVScroller::SetVPos(int Pos, bool Redraw) {
    if (!FPeer) return;
    const int old = FVPos;
    FVPos = VInfo(Pos).Limit(Pos);
    if (FVScrollVisible) FPeer->SetScrollBar(sbVertical, VInfo(FVPos));
    const int d = FVPos - old;
    if (d == 0) return;
    // Content moves opposite to the position: going from step 5 to step 8 with 10-pixel steps
    // shifts the children and the pixels by -30.
    const int dy = -d * FScrollStep;
    if (Redraw) {
        MoveChildControls(0, dy);
        if (FFullRedraw) {
            FPeer->Invalidate();
        } else {
            FPeer->ScrollClient(0, dy);
            FPeer->Update();
        }
    } else {
        MoveChildControls(0, dy);
    }
    // VScrolled is called even when Redraw is false, but not when the limited position did not
    // change.
    VScrolled();
}

void TRVScroller::SetHPos(int Pos) {
    if (!FPeer) return;
    const int old = FHPos;
    FHPos = HInfo(Pos).Limit(Pos);
    if (FHScrollVisible) FPeer->SetScrollBar(sbHorizontal, HInfo(FHPos));
    const int d = FHPos - old;
    if (d == 0) return;
    MoveChildControls(-d, 0);
    if (FFullRedraw) {
        FPeer->Invalidate();
    } else {
        FPeer->ScrollClient(-d, 0);
        FPeer->Update();
    }
    HScrolled();
}

void TRVScroller::VScrolled() {
    if (OnVScrolled) OnVScrolled(this);
}

void TRVScroller::HScrolled() {
    if (OnHScrolled) OnHScrolled(this);
}

void TRVScroller::MoveChildControls(int DX, int DY) {
    if (DX == 0 && DY == 0) return;
    // Every control moves at once; only the windows of controls that can be seen before or after the move
    // are told (the others catch up when they come into view or the window is resized), which keeps a
    // wheel notch over a long form cheap.
    const int zoom = ChildZoomPercent(), h = ClientHeight();
    // The shift before the move is kept so that controls in sight either before or after it are
    // told.
    const intptr_t before = ChildShiftY();
    ShiftChildren(DX, DY);
    auto tell = [](TControl& C) {
        if (TControlPeer* peer = C.ControlPeer()) peer->BoundsChanged();
    };
    // With a valid cache for this zoom and height, only the controls in the before/after band and
    // the loose ones are told.
    if (FScrolledControls.Usable(zoom, h)) {
        FScrolledControls.ForEachSeen(before, ChildShiftY(), h, tell);
        return;
    }
    // Otherwise every child is told, and the cache is rebuilt against the new shift so that later
    // scrolls take the fast path again.
    for (TControl* c : Controls()) tell(*c);
    FScrolledControls.Rebuild(Controls(), ChildShiftY(), zoom);
}

// Any change to a child's Tag or bounds makes the sorted cache stale. The next move then takes the
// slow path and rebuilds it.
void TRVScroller::ChildBoundsChanged(TControl&) { FScrolledControls.Invalidate(); }

void TRVScroller::VScroll(TScrollCode Code, int Pos) {
    switch (Code) {
        case scLineUp:
            SetVPos(FVPos - FLineFactor, true);
            break;
        case scLineDown:
            SetVPos(FVPos + FLineFactor, true);
            break;
        case scPageUp:
            SetVPos(FVPos - VPage(), true);
            break;
        case scPageDown:
            SetVPos(FVPos + VPage(), true);
            break;
        case scPosition:
            SetVPos(Pos, true);
            break;
        case scTrack:
            if (Tracking) SetVPos(Pos, true);
            break;
        case scTop:
            SetVPos(0, true);
            break;
        case scBottom:
            SetVPos(FAreaHeight, true);
            break;
        case scEndScroll:
            break;
    }
}

void TRVScroller::HScroll(TScrollCode Code, int Pos) {
    switch (Code) {
        case scLineUp:
            // A horizontal line is FScrollStep*FLineFactor pixels, the same distance as one
            // vertical line. A horizontal page is one client width.
            SetHPos(FHPos - FScrollStep * FLineFactor);
            break;
        case scLineDown:
            SetHPos(FHPos + FScrollStep * FLineFactor);
            break;
        case scPageUp:
            SetHPos(FHPos - ClientWidth());
            break;
        case scPageDown:
            SetHPos(FHPos + ClientWidth());
            break;
        case scPosition:
            SetHPos(Pos);
            break;
        case scTrack:
            if (Tracking) SetHPos(Pos);
            break;
        case scTop:
            SetHPos(0);
            break;
        case scBottom:
            SetHPos(FAreaWidth);
            break;
        case scEndScroll:
            break;
    }
}

void TRVScroller::ScrollBarAction(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    if (Kind == sbVertical)
        VScroll(Code, Pos);
    else
        HScroll(Code, Pos);
}

bool TRVScroller::KeyDown(int Key, TShiftState Shift) {
    if (!KeyboardScroll) return false;
    switch (Key) {
        case VK_PRIOR:
            VScroll(scPageUp, 0);
            return true;
        case VK_NEXT:
            VScroll(scPageDown, 0);
            return true;
        case VK_END:
            VScroll(scBottom, 0);
            return true;
        case VK_HOME:
            VScroll(scTop, 0);
            return true;
        case VK_UP:
            VScroll(scLineUp, 0);
            return true;
        case VK_DOWN:
            VScroll(scLineDown, 0);
            return true;
        case VK_LEFT:
            HScroll(scLineUp, 0);
            return true;
        case VK_RIGHT:
            HScroll(scLineDown, 0);
            return true;
        default:
            return false;
    }
}

bool TRVScroller::WantsKey(int Key, TShiftState) {
    return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
}

// WheelStep scales the lines-per-notch setting against a base of 3 lines. WheelStep 2 with 3 lines
// gives 2 steps, and with 1 line gives 0.67, which rounds to 1. WheelStep 1 with 1 line rounds to
// 0.
int TRVScroller::WheelNotchSteps(int WheelStep, int WheelLines, int PageSteps) {
    if (WheelStep == 0) return 0;
    if (WheelLines < 0) return PageSteps;
    // Rounded to nearest, ties to even (the default floating-point rounding).
    return static_cast<int>(std::nearbyint(static_cast<double>(WheelStep) * WheelLines / 3.0));
}

bool TRVScroller::MouseWheel(TShiftState, int WheelDelta, TPoint) {
    if (WheelStep == 0) return false;
    if (!FPeer) return true;
    FWheelRest += WheelDelta;
    // Integer division truncates toward zero, so a partial delta of either sign stays in
    // FWheelRest. Two deltas of 60 make one notch, while -100 waits for more.
    const int notches = FWheelRest / kWheelDelta;
    FWheelRest -= notches * kWheelDelta;
    if (notches != 0) {
        const int steps = WheelNotchSteps(WheelStep, FPeer->WheelScrollLines(), VPage());
        // A notch away from the user scrolls up.
        SetVPos(FVPos - notches * steps, true);
    }
    return true;
}

void TRVScroller::WindowResized() {
    // Child windows that were left out of sight may be in sight now.
    for (TControl* c : Controls())
        if (TControlPeer* peer = c->ControlPeer()) peer->BoundsChanged();
    // Children are told even during a bar update, but Resize waits, so a client change caused by
    // the bars themselves is not reported.
    if (FUpdatingScrollBars) return;
    Resize();
}

void TRVScroller::Paint(TCanvas& Canvas, const TRect& R) {
    Canvas.Brush().Color = Color;
    Canvas.Brush().Style = bsSolid;
    Canvas.FillRect(R);
}

void TRVScroller::SetVScrollVisible(bool Value) {
    if (FVScrollVisible == Value) return;
    FVScrollVisible = Value;
    UpdateScrollBars(FAreaWidth, FAreaHeight, true, false);
}

void TRVScroller::SetHScrollVisible(bool Value) {
    if (FHScrollVisible == Value) return;
    FHScrollVisible = Value;
    // The horizontal part is redone with the current area width, which resets the position to 0
    // when the bar is hidden.
    UpdateScrollBars(FAreaWidth, FAreaHeight, true, true);
}

void TRVScroller::SetBorderStyle(TFormBorderStyle Value) {
    FBorderStyle = Value;
    if (FPeer) FPeer->SetBorder(Value == bsSingle);
}

void TRVScroller::Invalidate() {
    if (FPeer) FPeer->Invalidate();
}

void TRVScroller::Update() {
    if (FPeer) FPeer->Update();
}

}  // namespace kvd
