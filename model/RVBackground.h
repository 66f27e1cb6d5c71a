#pragma once
// The background of a view, table or cell: a placement style and an optional picture. This unit holds the
// data the document file carries; painting builds on it.
#include <cstdint>
#include <memory>

#include "platform/Graphic.h"

namespace kvd {

// Stored in files by ordinal.
enum TBackgroundStyle : uint8_t {
    bsNoBitmap,
    bsStretched,
    bsTiled,
    bsTiledAndScrolled,
    bsCentered,
    bsTopLeft,
    bsTopRight,
    bsBottomLeft,
    bsBottomRight,
};

class TRVBackground {
public:
    TRVBackground() = default;
    // The view's background always has a bitmap object (possibly empty).
    explicit TRVBackground(bool CreateBitmap) {
        if (CreateBitmap) Image = CreateGraphic("TBitmap");
    }
    TBackgroundStyle Style = bsNoBitmap;
    std::unique_ptr<TGraphic> Image;
    std::unique_ptr<TGraphic> ImageCopy;  // palette-adjusted drawing copy, if any
};

}  // namespace kvd
