#pragma once
// Font cache of a formatting pass: per text style, the font as the style sheet applies it and its metrics,
// so that switching styles inside a pass does not re-run ApplyFont (fast variant) or at least does not
// re-measure (low-resource variant).
#include <memory>
#include <optional>
#include <vector>

#include "model/RVStyle.h"
#include "platform/Canvas.h"

namespace kvd {

struct TRVFontInfoCacheItem {
    bool Valid = false;
    uint8_t StateFlag = 0;         // the flag the font was applied with
    TCanvasFont Font;               // the canvas font after ApplyFont
    int CharExtra = 0;              // character extra spacing after ApplyFont
    bool RtlReading = false;
    TTextMetric Metrics;
    const TFontInfo* TextStyle = nullptr;
    int VerticalOffset = 0;  // MulDiv(tmHeight, VShift, 100)
    int EmptyHeight = 0;     // height of "-": the height of an empty text
    int HyphenWidth = 0;     // width of "-": a visible soft hyphen
};

class TRVFontInfoCache {
public:
    TRVFontInfoCache(TRVStyle& Style, TCanvas& Canvas, TRVBiDiMode DefBiDiMode, bool StateFlag);
    virtual ~TRVFontInfoCache() = default;
    // Selects the style's font on the reference canvas and returns its entry.
    virtual const TRVFontInfoCacheItem& Select(int StyleNo) = 0;
    TCanvas& Canvas() const { return FCanvas; }
    TRVStyle& Style() const { return FStyle; }
    int LastStyleNo() const { return FLastStyleNo; }
    // Forget the font last applied (something else changed the canvas font).
    void Invalidate() { FLastStyleNo = -1; }

protected:
    TRVFontInfoCacheItem& Entry(int StyleNo);
    void Fill(TRVFontInfoCacheItem& Item, int StyleNo);
    void Restore(const TRVFontInfoCacheItem& Item);
    TRVStyle& FStyle;
    TCanvas& FCanvas;
    TRVBiDiMode FDefBiDiMode;
    uint8_t FStateFlag;
    int FLastStyleNo = -1;
    std::vector<TRVFontInfoCacheItem> FItems;
    TRVFontInfoCacheItem FOutOfRange;  // out-of-range style numbers share the fallback style's entry
};

// The font of every style is applied once; switching restores the remembered font on the canvas.
class TRVFontInfoCacheFast : public TRVFontInfoCache {
public:
    using TRVFontInfoCache::TRVFontInfoCache;
    const TRVFontInfoCacheItem& Select(int StyleNo) override;
};

// The style's font is applied again whenever another style was applied last; metrics are taken once.
class TRVFontInfoCacheLowResource : public TRVFontInfoCache {
public:
    using TRVFontInfoCache::TRVFontInfoCache;
    const TRVFontInfoCacheItem& Select(int StyleNo) override;
};

}  // namespace kvd
