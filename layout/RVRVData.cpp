#include "layout/RVRVData.h"

#include <algorithm>

#include "layout/ZovaVave.h"

namespace kvd {

VAdudUrevRVData::VAdudUrevRVData(TCustomZovaVave* View) : FView(View) {}

VAdudUrevRVData::~VAdudUrevRVData() = default;

int VAdudUrevRVData::ControlHPos() const { return FView->HPos(); }
int VAdudUrevRVData::ControlVPos() const { return FView->DocumentTop(); }

int VAdudUrevRVData::FindAnchorDrawItem(int Y) const {
    const TRVDrawLines& d = DrawItems();
    if (d.Count() == 0) return 0;
    // The first draw item whose Top is at or below Y.
    int lo = 0, hi = d.Count();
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

bool VAdudUrevRVData::IsItemHovered(int ItemNo) const {
    if (!HoverTracking || HoverJumpID < 0) return false;
    const TCustomRVItemInfo* item = GetItem(ItemNo);
    return item->IsJump(GetRVStyle()) && item->JumpID == HoverJumpID;
}

}  // namespace kvd
