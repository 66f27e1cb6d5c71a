/*
 * Paints a background colour and picture for screen and printer. DrawBackground fills the colour
 * wherever the picture may leave gaps. It then places one copy of the picture, stretches it, or
 * tiles it, either on a fixed grid or on one that moves with the scroll offsets.
 * DrawBackgroundPrinted scales the picture from screen to device resolution. It first composes the
 * picture over the colour in a work bitmap the size of the picture and then puts that bitmap on
 * the page. A transparent picture over no colour is drawn directly instead, over the document
 * supplied by the Beneath callback when one is given. Both painters rely on DrawnImage, which
 * prefers the palette copy over the original picture.
 */
#include "model/RVBackground.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/MulDiv.h"
#include "platform/Raster.h"

namespace kvd {

namespace {

// Integer division rounding towards minus infinity (scroll offsets can make tile positions negative).
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Src drawn over Dst (same size), straight alpha.
void BlendOver(TRasterImage& Dst, const TRasterImage& Src) {
    // Pixels are 32-bit ARGB words with alpha in the top byte, and Src must have at least Dst's
    // pixel count.
    const size_t n = size_t(Dst.Width()) * Dst.Height();
    uint32_t* d = Dst.Bits();
    const uint32_t* s = Src.Bits();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = s[i] >> 24;
        // Shortcuts: an opaque source pixel, or any nonzero source over a fully transparent
        // destination, replaces the destination with its own alpha.
        if (a == 255 || (d[i] >> 24) == 0) {
            if (a) d[i] = s[i];
            continue;
        }
        // A fully transparent source pixel leaves the destination unchanged.
        if (a == 0) continue;
        auto mix = [&](int shift) {
            const uint32_t sc = (s[i] >> shift) & 0xFF, dc = (d[i] >> shift) & 0xFF;
            // Rounded weighted mean of each channel. Example: source 255 over destination 0 at
            // alpha 128 gives (255*128 + 127) / 255 = 128.
            return ((sc * a + dc * (255 - a) + 127) / 255) << shift;
        };
        // A blended pixel is always made fully opaque.
        d[i] = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
}

// Relies on the enum order: bsCentered through bsBottomRight are the styles that place one copy
// instead of covering the area.
bool PositionedStyle(TBackgroundStyle s) { return s >= bsCentered && s <= bsBottomRight; }

// JPEG images are opaque; bitmaps are transparent when their flag says so; every other class may be.
bool PictureTransparent(const TGraphic& G) {
    // An explicit transparency setting wins, and only a picture without one is judged by its class
    // name.
    if (G.HasTransparencySettings()) return G.Transparent();
    return G.ClassName() != "TJPEGImage";
}

// Copies of Picture (drawn at PW x PH) at (X0 + i * PW, Y0 + j * PH) for every copy meeting R.
void Tile(TCanvas& Canvas, const TGraphic& Picture, const TRect& R, int X0, int Y0, int PW, int PH) {
    // Does nothing for a zero or negative tile size or an empty rectangle.
    if (PW <= 0 || PH <= 0 || R.IsEmpty()) return;
    // A picture with a usable raster is tiled by the canvas in one call, and only other pictures
    // are drawn copy by copy.
    if (std::shared_ptr<const TRasterImage> raster = Picture.DrawingRaster(); raster && !raster->Empty()) {
        Canvas.TileRaster(R, *raster, TPoint{X0, Y0}, TSize{PW, PH});
        return;
    }
    // FloorDiv finds the first and last columns and rows meeting R even when the grid origin lies
    // right of or below R. Example: R.Left 0, R.Right 250, X0 50, PW 100 gives columns -1 to 1, at
    // x = -50, 50 and 150.
    const int i0 = FloorDiv(R.Left - X0, PW), i1 = FloorDiv(R.Right - 1 - X0, PW);
    const int j0 = FloorDiv(R.Top - Y0, PH), j1 = FloorDiv(R.Bottom - 1 - Y0, PH);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const int x = X0 + i * PW, y = Y0 + j * PH;
            Picture.Draw(Canvas, Rect(x, y, x + PW, y + PH));
        }
}

}  // namespace

bool TRVBackground::Empty() const { return Style == bsNoBitmap && !HasPicture(); }

// A picture counts only if its drawn form is non-empty. A positioned style counts even for an
// opaque picture, because one copy leaves the rest of the area uncovered.
bool TRVBackground::IsTransparentOrPositioned() const {
    return HasPicture() && (PictureTransparent(*DrawnImage()) || PositionedStyle(Style));
}

bool TRVBackground::ScrollRepaint() const {
    // bsTiledAndScrolled moves its grid with the scroll offsets, so its pixels can be shifted,
    // while every other picture style stays fixed to the area.
    return HasPicture() && Style != bsNoBitmap && Style != bsTiledAndScrolled;
}

void TRVBackground::SetPicture(const TGraphic* Graphic) {
    // Passing the current Image, or null when there is none, returns at once. This keeps the
    // picture from being destroyed before it is cloned.
    if (Graphic == Image.get()) return;
    // The palette copy belongs to the old picture, so it is dropped whatever happens next.
    ImageCopy.reset();
    Image = Graphic ? Graphic->Clone() : nullptr;
}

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

// Like SetItemBackStyle's inverse, but every positioned style maps to rvbsCentered and both tiled
// styles map to rvbsTiled.
TRVItemBackgroundStyle TRVBackground::ItemBackStyle() const {
    if (Style == bsNoBitmap) return rvbsColor;
    if (Style == bsStretched) return rvbsStretched;
    if (PositionedStyle(Style)) return rvbsCentered;
    return rvbsTiled;
}

// A call with an empty R paints nothing and leaves the clip untouched. Otherwise the SaveClip here
// is paired with the RestoreClip at the end whenever P.Clip is set.
void TRVBackground::DrawBackground(TCanvas& Canvas, const TRVBackgroundPaint& P) const {
    if (P.R.IsEmpty()) return;
    if (P.Clip) {
        Canvas.SaveClip();
        Canvas.IntersectClipRect(P.R);
    }
    const TGraphic* picture = HasPicture() ? DrawnImage() : nullptr;
    // The colour is filled wherever the picture may leave gaps: no picture, a transparent one,
    // style bsNoBitmap, or a positioned single copy. An opaque stretched or tiled picture covers
    // R, so no fill is done then.
    if (P.Color != clNone &&
        (!picture || PictureTransparent(*picture) || Style == bsNoBitmap || PositionedStyle(Style))) {
        Canvas.Brush().Color = P.Color;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(P.R);
    }
    if (picture && Style != bsNoBitmap) {
        // PictureW and PictureH override the picture's own size when positive.
        const int pw = P.PictureW > 0 ? P.PictureW : picture->Width();
        const int ph = P.PictureH > 0 ? P.PictureH : picture->Height();
        const int ox = P.AreaOrigin.X, oy = P.AreaOrigin.Y;
        auto one = [&](int x, int y) {
            picture->Draw(Canvas, Rect(ox + x, oy + y, ox + x + pw, oy + y + ph));
        };
        switch (Style) {
            // Stretching fills the whole W x H area from AreaOrigin, not just R, so the picture
            // does not change scale as R changes.
            case bsStretched:
                picture->Draw(Canvas, Rect(ox, oy, ox + P.W, oy + P.H));
                break;
            case bsTiled:
                Tile(Canvas, *picture, P.R, ox, oy, pw, ph);
                break;
            case bsTiledAndScrolled:
                // The grid origin moves up and left by the scroll offsets. Example: origin 0 with
                // ScrollY 30 starts the tiles at y = -30.
                Tile(Canvas, *picture, P.R, ox - P.ScrollX, oy - P.ScrollY, pw, ph);
                break;
            case bsCentered:
                // Example: W 300 and pw 100 put the copy at x 100. A picture larger than the area
                // gives a negative offset and is cut at both sides.
                one((P.W - pw) / 2, (P.H - ph) / 2);
                break;
            case bsTopLeft:
                one(0, 0);
                break;
            case bsTopRight:
                // Right and bottom placements also go negative when the picture is larger than the
                // area, and the overflow is cut on the left or top.
                one(P.W - pw, 0);
                break;
            case bsBottomLeft:
                one(0, P.H - ph);
                break;
            case bsBottomRight:
                one(P.W - pw, P.H - ph);
                break;
            default:
                break;
        }
    }
    if (P.Clip) Canvas.RestoreClip();
}

void TRVBackground::DrawBackgroundPrinted(TCanvas& Canvas, const TRect& P, const TRect& B, TColor Color,
                                          int ScreenPPI, int DevicePPI,
                                          const TBeneathPainter& Beneath) const {
    // An empty P returns before the clip is saved. From here on, SaveClip and the final
    // RestoreClip always pair.
    if (P.IsEmpty()) return;
    Canvas.SaveClip();
    Canvas.IntersectClipRect(P);
    const TGraphic* picture = HasPicture() ? DrawnImage() : nullptr;
    // A transparent picture does not by itself cause the fill here: its work bitmap carries the colour.
    if (Color != clNone && (!picture || Style == bsNoBitmap || ItemBackStyle() == rvbsCentered)) {
        Canvas.Brush().Color = Color;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(P);
    }
    if (picture && Style != bsNoBitmap) {
        const bool transparent = PictureTransparent(*picture);
        const int sw = picture->Width(), sh = picture->Height();
        // Device size of one copy, never below 1 pixel so the tiling divisions below stay defined.
        // Example: 48 screen pixels at 96 to 600 dpi gives 300.
        const int dw = std::max(1, MulDiv(sw, DevicePPI, ScreenPPI));
        const int dh = std::max(1, MulDiv(sh, DevicePPI, ScreenPPI));
        // The work bitmap: the picture over the colour, at the picture's own size.
        TRasterImage work(sw, sh, Color != clNone ? ColorToArgb(Color) : 0u);
        // A transparent picture over no colour never uses the work bitmap, so the picture is not
        // drawn into it then.
        if (!(transparent && Color == clNone)) {
            std::shared_ptr<const TRasterImage> raster = picture->DrawingRaster();
            // The picture's raster is blended pixel by pixel only when it matches the picture's
            // size. Otherwise the picture draws itself onto the work bitmap at screen resolution.
            if (raster && raster->Width() == sw && raster->Height() == sh) {
                BlendOver(work, *raster);
            } else {
                auto c = CreateImageCanvas(work, ScreenPPI, ScreenPPI);
                picture->Draw(*c, Rect(0, 0, sw, sh));
            }
        }
        // One copy at device rectangle D: over the document beneath when the picture lets it show.
        auto place = [&](const TRect& D) {
            // Each copy is composed in its own white bitmap: the document beneath that copy's
            // rectangle first, then the picture over it.
            if (transparent && Color == clNone && Beneath) {
                TRasterImage under(D.Width(), D.Height(), 0xFFFFFFFFu);
                {
                    auto c = CreateImageCanvas(under, DevicePPI, DevicePPI);
                    Beneath(*c, D);
                    picture->Draw(*c, Rect(0, 0, D.Width(), D.Height()));
                }
                Canvas.StretchDrawRaster(D, under);
            } else if (transparent && Color == clNone) {
                picture->Draw(Canvas, D);
            } else {
                Canvas.StretchDrawRaster(D, work);
            }
        };
        switch (ItemBackStyle()) {
            case rvbsStretched:
                // Stretched copies take B's size but start at P's top-left.
                place(Rect(P.Left, P.Top, P.Left + B.Width(), P.Top + B.Height()));
                break;
            case rvbsCentered: {
                // Centred in B's size but measured from P's top-left, using the device-scaled
                // size.
                const int x = P.Left + (B.Width() - dw) / 2, y = P.Top + (B.Height() - dh) / 2;
                place(Rect(x, y, x + dw, y + dh));
                break;
            }
            default:
                if (transparent && Color == clNone) {
                    // The inclusive bounds cover P completely. Example: P 250 high with dh 100
                    // gives rows 0 to 2, and the clip trims the last row.
                    for (int j = 0; j <= P.Height() / dh; ++j)
                        for (int i = 0; i <= P.Width() / dw; ++i) {
                            const int x = P.Left + i * dw, y = P.Top + j * dh;
                            place(Rect(x, y, x + dw, y + dh));
                        }
                } else {
                    // The opaque work bitmap is tiled by the canvas, scaled to dw x dh per tile
                    // from P's top-left.
                    Canvas.TileRaster(P, work, TPoint{P.Left, P.Top}, TSize{dw, dh});
                }
                break;
        }
    }
    Canvas.RestoreClip();
}

}  // namespace kvd
