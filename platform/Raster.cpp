/*
 * Holds a row-major buffer of 0xAARRGGBB pixels with bounds-checked access, and converts between
 * TColor values and such pixels. SetSize keeps both dimensions zero or both positive. FPixels
 * therefore always holds exactly Width times Height entries, and the index y*FWidth+x used by
 * Pixel and SetPixel stays inside it.
 */
#include "platform/Raster.h"

#include <algorithm>

namespace kvd {

TRasterImage::TRasterImage(int Width, int Height, uint32_t Fill) { SetSize(Width, Height, Fill); }

void TRasterImage::SetSize(int Width, int Height, uint32_t Fill) {
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    // A request such as 5 by 0 becomes 0 by 0, so Width and Height agree with Empty().
    if (FWidth == 0 || FHeight == 0) FWidth = FHeight = 0;
    FPixels.assign(static_cast<size_t>(FWidth) * FHeight, Fill);
}

uint32_t TRasterImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
    return FPixels[static_cast<size_t>(y) * FWidth + x];
}

void TRasterImage::SetPixel(int x, int y, uint32_t Argb) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    FPixels[static_cast<size_t>(y) * FWidth + x] = Argb;
}

void TRasterImage::Fill(uint32_t Argb) { std::fill(FPixels.begin(), FPixels.end(), Argb); }

bool TRasterImage::HasAlpha() const {
    return std::any_of(FPixels.begin(), FPixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

uint32_t ColorToArgb(TColor Color) {
    if (Color == clNone) return 0;
    TColor c = ColorToRGB(Color);
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

TColor ArgbToColor(uint32_t Argb) {
    return RGB(static_cast<uint8_t>(Argb >> 16), static_cast<uint8_t>(Argb >> 8), static_cast<uint8_t>(Argb));
}

}  // namespace kvd
