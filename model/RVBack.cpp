/*
 * Converts between the placements an item offers and the background style stored in the document.
 */
#include "model/RVBack.h"

namespace kvd {

void TRVBackground::SetItemBackStyle(TRVItemBackgroundStyle Value) {
    switch (Value) {
        case rvbsColor:
            Style = bsNoBitmap;
            break;
        case rvbsStretched:
            Style = bsStretched;
            break;
        case rvbsCentered:
            Style = bsCentered;
            break;
        default:
            Style = bsTiled;
            break;
    }
}

// Both tiled styles read back as rvbsTiled, and every style past those cases reads back as
// rvbsCentered, so SetItemBackStyle(GetItemBackStyle()) can change Style, for example from
// bsTopLeft to bsCentered.
TRVItemBackgroundStyle TRVBackground::GetItemBackStyle() const {
    switch (Style) {
        case bsNoBitmap:
            return rvbsColor;
        case bsStretched:
            return rvbsStretched;
        case bsTiled:
        case bsTiledAndScrolled:
            return rvbsTiled;
        default:
            return rvbsCentered;
    }
}

}  // namespace kvd
