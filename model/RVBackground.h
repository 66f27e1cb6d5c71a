#pragma once
// The background of a view, table or cell: a colour plus an optional picture placed in one of several ways,
// painted on the screen (DrawBackground) and on a printer (DrawBackgroundPrinted).
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/Graphic.h"

namespace kvd {

class TCanvas;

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

// The placements items (tables, cells) offer.
enum TRVItemBackgroundStyle { rvbsColor, rvbsStretched, rvbsTiled, rvbsCentered };

// What DrawBackground paints: the rectangle R (canvas coordinates), the area the picture is placed in (its
// top-left AreaOrigin in canvas coordinates, its size W x H) and, for bsTiledAndScrolled, how far the
// document is scrolled (the tile grid moves up and left by ScrollX/ScrollY).
struct TRVBackgroundPaint {
    TRect R;
    bool Clip = false;  // drawing is clipped to R
    TColor Color = clNone;
    TPoint AreaOrigin;
    int W = 0, H = 0;
    int ScrollX = 0, ScrollY = 0;
    // The size one copy of the picture is drawn at (0: the picture's own size); printing scales it to
    // the device's resolution.
    int PictureW = 0, PictureH = 0;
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

    // The picture drawn: the palette copy when there is one.
    const TGraphic* DrawnImage() const { return ImageCopy ? ImageCopy.get() : Image.get(); }
    bool HasPicture() const { return DrawnImage() && !DrawnImage()->Empty(); }
    // Style bsNoBitmap and no picture or an empty one.
    bool Empty() const;
    // A picture that does not cover the area, or lets what is beneath show through.
    bool IsTransparentOrPositioned() const;
    // Scrolling must repaint the whole area instead of moving its pixels: a picture placed by the area
    // (any style but bsNoBitmap and bsTiledAndScrolled).
    bool ScrollRepaint() const;

    // Copies Graphic into the background (a new graphic of its class), or empties it for nullptr.
    void SetPicture(const TGraphic* Graphic);
    void SetItemBackStyle(TRVItemBackgroundStyle Value);
    TRVItemBackgroundStyle ItemBackStyle() const;

    // Paints the colour and the picture as the style places it.
    void DrawBackground(TCanvas& Canvas, const TRVBackgroundPaint& P) const;

    // Paints a table's or cell's background on a printer: P is the device rectangle to paint, B the full
    // background rectangle, both in device units; the picture is scaled by DevicePPI / ScreenPPI. Only the
    // item placements (stretched, tiled, centred) are used. A transparent picture over no colour shows the
    // printed document under each copy: Beneath (when given) draws the document's area R (device units,
    // page coordinates) onto a canvas whose origin is R's top-left.
    using TBeneathPainter = std::function<void(TCanvas& Canvas, const TRect& R)>;
    void DrawBackgroundPrinted(TCanvas& Canvas, const TRect& P, const TRect& B, TColor Color, int ScreenPPI,
                               int DevicePPI, const TBeneathPainter& Beneath = nullptr) const;
};

}  // namespace kvd
