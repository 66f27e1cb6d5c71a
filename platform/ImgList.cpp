/*
 * Holds a list's images as entries of a raster and an optional renderer. A rendered entry is drawn
 * once at the list's size when added, and can be rendered again at any target size. Drawing picks
 * the stored or re-rendered raster, optionally blends it with a colour, and copies it 1:1 when the
 * sizes match or stretches it otherwise.
 */
#include "platform/ImgList.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace kvd {

void TCustomImageList::SetSize(int Width, int Height) {
    // Negative sizes become zero.
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Width == FWidth && Height == FHeight) return;
    FWidth = Width;
    FHeight = Height;
    // All entries are dropped, since their rasters were made at the old size.
    FImages.clear();
}

// A negative count empties the list; new entries have an empty raster, so StretchDraw skips them.
void TCustomImageList::SetCount(int Count) { FImages.resize(static_cast<size_t>(std::max(0, Count))); }

int TCustomImageList::Add(const TRasterImage& Image) {
    FImages.push_back({Image, nullptr});
    return Count() - 1;
}

int TCustomImageList::AddRendered(TImageRenderer Renderer) {
    TEntry e;
    e.Image.SetSize(FWidth, FHeight);
    // The renderer runs only on a non-empty raster; it is kept so the entry can be rendered again
    // at other sizes.
    if (Renderer && !e.Image.Empty()) Renderer(e.Image);
    e.Renderer = std::move(Renderer);
    FImages.push_back(std::move(e));
    return Count() - 1;
}

const TRasterImage* TCustomImageList::Image(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return &FImages[static_cast<size_t>(Index)].Image;
}

TRasterImage TCustomImageList::ImageAt(int Index, int W, int H) const {
    const TEntry& e = FImages[static_cast<size_t>(Index)];
    // Entries without a renderer, or asked for at their stored size, return a copy of the stored
    // raster.
    if (!e.Renderer || (W == e.Image.Width() && H == e.Image.Height())) return e.Image;
    TRasterImage r(W, H);
    e.Renderer(r);
    return r;
}

void TCustomImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, TColor BlendColor) const {
    StretchDraw(Canvas, Rect(X, Y, X + FWidth, Y + FHeight), Index, BlendColor);
}

void TCustomImageList::StretchDraw(TCanvas& Canvas, const TRect& R, int Index, TColor BlendColor) const {
    if (Index < 0 || Index >= Count() || R.IsEmpty()) return;
    const TEntry& e = FImages[static_cast<size_t>(Index)];
    if (e.Image.Empty()) return;
    // Very large targets (a zoomed preview) are stretched rather than rendered pixel by pixel.
    const bool render = e.Renderer && int64_t(R.Width()) * R.Height() <= 1024 * 1024;
    TRasterImage image = render ? ImageAt(Index, R.Width(), R.Height()) : e.Image;
    if (BlendColor != clNone) image = BlendRaster(image, BlendColor);
    if (image.Width() == R.Width() && image.Height() == R.Height())
        Canvas.DrawRaster(R.Left, R.Top, image);
    else
        Canvas.StretchDrawRaster(R, image);
}

TRasterImage BlendRaster(const TRasterImage& Image, TColor Color) {
    TRasterImage out = Image;
    const uint32_t c = ColorToArgb(Color);
    const uint32_t cr = (c >> 16) & 0xFF, cg = (c >> 8) & 0xFF, cb = c & 0xFF;
    uint32_t* p = out.Bits();
    const size_t n = static_cast<size_t>(out.Width()) * out.Height();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        // Each channel is averaged with the colour and alpha is kept: red 200 with a colour red of
        // 100 gives 150.
        const uint32_t r = ((((v >> 16) & 0xFF) + cr) / 2), g = ((((v >> 8) & 0xFF) + cg) / 2),
                       b = (((v & 0xFF) + cb) / 2);
        p[i] = (v & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
    return out;
}

}  // namespace kvd
