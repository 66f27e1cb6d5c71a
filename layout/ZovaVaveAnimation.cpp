// The view's animated pictures (its own and those inside table cells at any depth): animators made when
// animation starts, moved on by the animation timer; only the pictures whose frame changed are repainted.
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/Window.h"

namespace kvd {

void TCustomZovaVave::StartAnimation() {
    if (AnimationMode == rvaniDisabled) return;
    if (!FAnimated.Start(*FRVData)) return;
    FAnimating = true;
    if (Peer()) Peer()->StartTimer(rvAnimationTimerId, rvAnimationTimerInterval);
}

void TCustomZovaVave::StopAnimation() {
    if (!FAnimating) return;
    FAnimating = false;
    if (Peer()) Peer()->StopTimer(rvAnimationTimerId);
    FAnimated.Stop();
}

void TCustomZovaVave::AdvanceAnimations(int ElapsedMs) {
    if (!FAnimating) return;
    const int top = DocumentTop();
    FAnimated.Advance(ElapsedMs, *FRVData, [&](const TRect& Box) {
        if (!Peer()) return;
        const TRect r = Rect(Box.Left - FHPos, Box.Top - top, Box.Right - FHPos, Box.Bottom - top);
        if (r.Bottom > 0 && r.Top < ClientHeight() && r.Right > 0 && r.Left < ClientWidth())
            Peer()->InvalidateRect(r);
    });
}

}  // namespace kvd
