// The view's animated pictures: animators made for the main document's animated pictures, moved on by the
// animation timer; only the pictures whose frame changed are repainted.
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVAnimator.h"
#include "model/RVItem.h"
#include "platform/Window.h"

namespace kvd {

void TCustomZovaVave::StartAnimation() {
    if (AnimationMode == rvaniDisabled) return;
    VAdudUrevRVData& data = *FRVData;
    bool any = false;
    for (int i = 0; i < data.ItemCount(); ++i) {
        auto* picture = dynamic_cast<TRVGraphicItemInfo*>(data.GetItem(i));
        if (!picture || !picture->Image) continue;
        if (!picture->Animator) picture->Animator = CreatePictureAnimator(*picture->Image);
        any |= picture->Animator != nullptr;
    }
    if (!any) return;
    FAnimating = true;
    if (Peer()) Peer()->StartTimer(rvAnimationTimerId, rvAnimationTimerInterval);
}

void TCustomZovaVave::StopAnimation() {
    if (!FAnimating) return;
    FAnimating = false;
    if (Peer()) Peer()->StopTimer(rvAnimationTimerId);
    VAdudUrevRVData& data = *FRVData;
    for (int i = 0; i < data.ItemCount(); ++i)
        if (auto* picture = dynamic_cast<TRVGraphicItemInfo*>(data.GetItem(i))) picture->Animator.reset();
}

void TCustomZovaVave::AdvanceAnimations(int ElapsedMs) {
    if (!FAnimating) return;
    VAdudUrevRVData& data = *FRVData;
    const TRVDrawLines& d = data.DrawItems();
    const int top = DocumentTop();
    for (int i = 0; i < data.ItemCount(); ++i) {
        auto* picture = dynamic_cast<TRVGraphicItemInfo*>(data.GetItem(i));
        if (!picture || !picture->Animator || !picture->Animator->Advance(ElapsedMs)) continue;
        const int n = picture->DrawItemNo;
        if (!Peer() || n < 0 || n >= d.Count()) continue;
        const TRVDrawLineInfo& di = d[n];
        const TRect r =
            Rect(di.Left - FHPos, di.Top - top, di.Left - FHPos + di.Width, di.Top - top + di.Height);
        if (r.Bottom > 0 && r.Top < ClientHeight() && r.Right > 0 && r.Left < ClientWidth())
            Peer()->InvalidateRect(r);
    }
}

}  // namespace kvd
