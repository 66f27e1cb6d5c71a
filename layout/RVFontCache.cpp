/*
 * Caches, per text style, the canvas font state and metrics that applying the style produces, so
 * layout can switch styles without measuring again. Entry maps a style number to its slot, Fill
 * reads the canvas after ApplyFont, and Restore puts a cached font back. The fast variant restores
 * cached fonts when the style changes, while the low-resource variant applies the style again. In
 * both, an entry filled under the other state flag is filled again.
 */
#include "layout/RVFontCache.h"

#include "platform/MulDiv.h"

namespace kvd {

TRVFontInfoCache::TRVFontInfoCache(TRVStyle& Style, TCanvas& Canvas, TRVBiDiMode DefBiDiMode, bool StateFlag)
    : FStyle(Style), FCanvas(Canvas), FDefBiDiMode(DefBiDiMode), FStateFlag(StateFlag ? 1 : 0) {
    FItems.resize(static_cast<size_t>(Style.TextStyles().Count()));
}

TRVFontInfoCacheItem& TRVFontInfoCache::Entry(int StyleNo) {
    if (StyleNo >= 0 && StyleNo < static_cast<int>(FItems.size())) return FItems[static_cast<size_t>(StyleNo)];
    // Style numbers outside the table all share one spare entry.
    return FOutOfRange;
}

void TRVFontInfoCache::Fill(TRVFontInfoCacheItem& Item, int StyleNo) {
    Item.Valid = true;
    Item.StateFlag = FStateFlag;
    Item.Font = FCanvas.Font();
    Item.CharExtra = FCanvas.TextCharacterExtra();
    Item.RtlReading = FCanvas.RightToLeftReading();
    Item.Metrics = FCanvas.TextMetrics();
    Item.TextStyle = &FStyle.TextStyles()[StyleNo];
    // VShift is a percentage of the font height: a height of 20 and a VShift of 30 give an offset
    // of 6.
    Item.VerticalOffset = MulDiv(Item.Metrics.tmHeight, Item.TextStyle->VShift, 100);
    TSize dash = FCanvas.TextExtent(u"-");
    Item.EmptyHeight = dash.cy;
    Item.HyphenWidth = dash.cx;
}

void TRVFontInfoCache::Restore(const TRVFontInfoCacheItem& Item) {
    FCanvas.SetFont(Item.Font);
    FCanvas.SetTextCharacterExtra(Item.CharExtra);
    FCanvas.SetRightToLeftReading(Item.RtlReading);
}

const TRVFontInfoCacheItem& TRVFontInfoCacheFast::Select(int StyleNo) {
    TRVFontInfoCacheItem& e = Entry(StyleNo);
    // An entry that was never filled, or was filled under the other state flag, is filled again; a
    // current one is restored, and nothing is done when it was also the last style selected.
    if (!e.Valid || e.StateFlag != FStateFlag) {
        FStyle.ApplyFont(FCanvas, StyleNo, FDefBiDiMode, FStateFlag != 0);
        Fill(e, StyleNo);
    } else if (FLastStyleNo != StyleNo) {
        Restore(e);
    }
    FLastStyleNo = StyleNo;
    return e;
}

const TRVFontInfoCacheItem& TRVFontInfoCacheLowResource::Select(int StyleNo) {
    TRVFontInfoCacheItem& e = Entry(StyleNo);
    if (FLastStyleNo != StyleNo || !e.Valid || e.StateFlag != FStateFlag) {
        FStyle.ApplyFont(FCanvas, StyleNo, FDefBiDiMode, FStateFlag != 0);
        // On every style change the font is applied from the style again; the entry is refilled
        // only when it is stale.
        if (!e.Valid || e.StateFlag != FStateFlag) Fill(e, StyleNo);
    }
    FLastStyleNo = StyleNo;
    return e;
}

}  // namespace kvd
