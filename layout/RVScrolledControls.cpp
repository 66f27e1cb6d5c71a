/*
 * Builds and checks the sorted child cache that TRVScroller consults when scrolling. Usable fails
 * after Invalidate until Rebuild has run again.
 */
#include "layout/RVScrolledControls.h"

#include "platform/Controls.h"
#include "platform/MulDiv.h"

namespace kvd {

namespace {
// Parked controls stand at +-10000 (LimitControlTop).
constexpr int kParked = 10000;
}  // namespace

bool TScrolledControls::Usable(int Zoom, int ClientHeight) const {
    // Past these limits the searched band could reach controls parked at ±10000, so the caller
    // takes the slow path instead.
    return FValid && Zoom == FZoom && ClientHeight <= kParked && FExtent <= kParked;
}

void TScrolledControls::Rebuild(const std::vector<TControl*>& Controls, intptr_t Shift, int Zoom) {
    FEntries.clear();
    FLoose.clear();
    FExtent = 0;
    FZoom = Zoom;
    for (TControl* c : Controls) {
        const intptr_t tag = c->Tag();
        if (c->Top() != LimitControlTop(tag)) FLoose.push_back(c);
        FEntries.push_back({tag - Shift, c});
        // FExtent widens the band so that a tall control starting above the window is still found:
        // height 50 at zoom 150 gives 76.
        FExtent = std::max(FExtent, MulDiv(c->Height(), Zoom, 100) + 1);
    }
    std::sort(FEntries.begin(), FEntries.end(),
              [](const TEntry& A, const TEntry& B) { return A.Place < B.Place; });
    FValid = true;
}

}  // namespace kvd
