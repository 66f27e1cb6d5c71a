#pragma once
// A plain raster image: 32-bit pixels 0xAARRGGBB (straight alpha), rows top to bottom. Picture decoders
// hand their images to canvases in this form; canvases on images draw into it.
#include <cstdint>
#include <vector>

#include "platform/Colors.h"

namespace kvd {

class TRasterImage {
public:
    TRasterImage() = default;
    // Fully transparent pixels; negative sizes count as 0.
    TRasterImage(int Width, int Height, uint32_t Fill = 0);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    void SetSize(int Width, int Height, uint32_t Fill = 0);

    uint32_t* Scanline(int y) { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
    const uint32_t* Scanline(int y) const { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
    uint32_t* Bits() { return FPixels.data(); }
    const uint32_t* Bits() const { return FPixels.data(); }

    // Out-of-range positions read as 0 and are ignored when written.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t Argb);
    void Fill(uint32_t Argb);
    bool HasAlpha() const;  // some pixel is not fully opaque

    friend bool operator==(const TRasterImage&, const TRasterImage&) = default;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint32_t> FPixels;
};

// Opaque ARGB of a colour (system colours resolved); clNone gives a transparent pixel.
uint32_t ColorToArgb(TColor Color);
// The colour (0x00BBGGRR) of a pixel, alpha dropped.
TColor ArgbToColor(uint32_t Argb);

}  // namespace kvd
