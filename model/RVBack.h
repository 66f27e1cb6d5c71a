#pragma once
// A background: a picture and how it is placed behind a document, table or cell. This unit holds what the
// document file stores (the placement style and the picture); painting builds on it in the layout layer.
#include <cstdint>
#include <memory>

#include "platform/Graphic.h"

namespace kvd {

// Ordinal values are stored in documents.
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

enum TRVItemBackgroundStyle { rvbsColor, rvbsStretched, rvbsTiled, rvbsCentered };

class TRVBackground {
public:
    TRVBackground() = default;
    // Takes ownership of Image (the view's background always holds a bitmap object, possibly empty).
    explicit TRVBackground(std::unique_ptr<TGraphic> Image) : Image(std::move(Image)) {}

    // No placement and no picture (or an empty one).
    bool Empty() const { return Style == bsNoBitmap && (!Image || Image->Empty()); }
    bool HasPicture() const { return Image && !Image->Empty(); }
    void SetItemBackStyle(TRVItemBackgroundStyle Value);
    TRVItemBackgroundStyle GetItemBackStyle() const;

    std::unique_ptr<TGraphic> Image;
    std::unique_ptr<TGraphic> ImageCopy;  // palette-adjusted drawing copy; never made by this program
    TBackgroundStyle Style = bsNoBitmap;
};

}  // namespace kvd
