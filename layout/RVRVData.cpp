/*
 * Backs the view's main container with state and queries that read the owning view: controls
 * follow its scroll position, and the anchor search and selection work on this container's draw
 * items and items. The selection queries chain downward: GetSelectionRange asks
 * GetSelectionRangeOf for this container, which goes through GetSelectionIn to GetSelection, where
 * RVNormalizeRange orders anchor and focus in the selection's container.
 */
#include "layout/RVRVData.h"

#include <algorithm>

#include "layout/ZovaVave.h"

namespace kvd {

VAdudUrevRVData::VAdudUrevRVData(TCustomZovaVave* View) : FView(View) {}

VAdudUrevRVData::~VAdudUrevRVData() = default;

int VAdudUrevRVData::ControlHPos() const { return FView->HPos(); }
int VAdudUrevRVData::ControlVPos() const { return FView->DocumentTop(); }

// Example: lines start at draw items 0, 3 and 6, and draw item 7 is the first whose Top is at or
// below Y. Its line start is 6, one back is 5, that line's start is 3, and the result is 2. With
// no draw items the answer is 0.
int VAdudUrevRVData::FindAnchorDrawItem(int Y) const {
    const TRVDrawLines& d = DrawItems();
    if (d.Count() == 0) return 0;
    // The first draw item whose Top is at or below Y.
    int lo = 0, hi = d.Count();
    // Lower-bound search: lo ends at the first Top at or below Y, or at Count when every Top is
    // above it, which the next step clamps.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (d[mid].Top < Y)
            lo = mid + 1;
        else
            hi = mid;
    }
    int i = std::min(lo, d.Count() - 1);
    auto lineStart = [&](int k) {
        while (k > 0 && !d[k].FromNewLine) --k;
        return k;
    };
    i = lineStart(i);
    i = std::max(0, i - 1);
    i = lineStart(i);
    return std::max(0, i - 1);
}

void VAdudUrevRVData::ResetHoverState() {
    HoverRVData = nullptr;
    HoverJumpID = -1;
    HoverTracking = false;
    PressedJumpID = -1;
    LastDrawItem = -1;
    PressDrawItem = -1;
}

bool VAdudUrevRVData::GetSelection(TRVSelPos& Start, TRVSelPos& End) const {
    return RVNormalizeRange(SelContainer(), SelAnchor, SelFocus, Start, End);
}

bool VAdudUrevRVData::GetSelectionIn(const TCustomRVData& Container, TRVSelPos& Start, TRVSelPos& End) const {
    if (&SelContainer() != &Container) {
        Start = End = {};
        return false;
    }
    return GetSelection(Start, End);
}

bool VAdudUrevRVData::GetSelectionRange(int& StartItemNo, int& StartOffs, int& EndItemNo,
                                        int& EndOffs) const {
    return GetSelectionRangeOf(*this, StartItemNo, StartOffs, EndItemNo, EndOffs);
}

bool VAdudUrevRVData::GetSelectionRangeOf(const TCustomRVData& Container, int& StartItemNo, int& StartOffs,
                                          int& EndItemNo, int& EndOffs) const {
    TRVSelPos s, e;
    if (!GetSelectionIn(Container, s, e)) return false;
    StartItemNo = s.ItemNo;
    StartOffs = s.Offs;
    EndItemNo = e.ItemNo;
    EndOffs = e.Offs;
    return true;
}

bool VAdudUrevRVData::IsItemHovered(int ItemNo) const {
    if (!HoverTracking || HoverJumpID < 0) return false;
    const TCustomRVItemInfo* item = GetItem(ItemNo);
    return item->IsJump(GetRVStyle()) && item->JumpID == HoverJumpID;
}

}  // namespace kvd
