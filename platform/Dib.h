#pragma once
// Device-independent bitmaps as BMP files and icons store them: an info header (core, 40-byte or a later
// version), optional colour masks, a palette, and the pixel rows (uncompressed, bit fields, RLE8 or RLE4).
// Every size is checked against the bytes at hand before anything is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Raster.h"

namespace kvd::dib {

enum : uint32_t { biRGB = 0, biRLE8 = 1, biRLE4 = 2, biBitFields = 3, biAlphaBitFields = 6 };

struct TDibHeader {
    uint32_t HeaderSize = 0;
    int Width = 0;
    int Height = 0;  // rows of pixels (always positive)
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = biRGB;
    uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (bit-field and 16/32-bit images)
    size_t PaletteOffset = 0;          // from the start of the header
    int PaletteCount = 0;              // entries read (at most 256)
    int PaletteEntrySize = 4;          // 3 for core headers
    size_t MinBitsOffset = 0;          // header + masks + palette, from the start of the header
};

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Parses the header at Data (Size bytes from there to the end of the data). RowsScale divides the stored
// height (icons store twice the height: colour rows and mask rows). Raises EInvalidGraphic(Message).
TDibHeader ParseHeader(const uint8_t* Data, size_t Size, int RowsScale, const char* Message);
// Bytes of one uncompressed row (rows are padded to 32 bits).
size_t RowBytes(int Width, int BitCount);
// Checks that Bits (Size bytes) holds the pixels: the rows of an uncompressed image, or RLE codes that
// reach the end of the bitmap (or all rows). Raises EInvalidGraphic(Message).
void CheckBits(const TDibHeader& Header, const uint8_t* Bits, size_t Size, const char* Message);
// Decodes checked pixels; Palette points at the header's palette. 32-bit BI_RGB pixels are opaque unless
// UseAlpha (icons); bit-field images with an alpha mask keep their alpha unless every pixel is clear.
TRasterImage DecodeBits(const TDibHeader& Header, const uint8_t* HeaderStart, const uint8_t* Bits,
                        size_t Size, bool UseAlpha);
// A BMP file of the image: 24-bit BI_RGB, or 32-bit bit fields with an alpha mask (V4 header) when the
// image has alpha.
std::string EncodeBmp(const TRasterImage& Image);

}  // namespace kvd::dib
