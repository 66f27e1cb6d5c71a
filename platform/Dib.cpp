/*
 * Reads and writes device-independent bitmaps. The caller parses the header with ParseHeader,
 * which checks dimensions, depth and compression and records where the masks, palette and pixels
 * begin. It then checks the pixel bytes with CheckBits and turns them into a TRasterImage with
 * DecodeBits, which reads the palette from the header's own bytes. One RLE walker serves both for
 * checking and for drawing, and bit-field pixels are unpacked channel by channel through their
 * masks. EncodeBmp goes the other way and writes a whole file; every read failure raises
 * EInvalidGraphic with the caller's message.
 */
#include "platform/Dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

namespace kvd::dib {

namespace {

[[noreturn]] void Fail(const char* Message) { throw EInvalidGraphic(Message); }

bool IsRle(uint32_t Compression) { return Compression == biRLE8 || Compression == biRLE4; }

// Walks RLE8/RLE4 codes, calling Put(x, y, index) for the pixels inside the image (y counts from the bottom
// row). True when the codes end with end-of-bitmap, or run out exactly after all rows are complete.
template <class F>
bool WalkRle(const TDibHeader& H, const uint8_t* P, size_t N, F&& Put) {
    const bool rle4 = H.Compression == biRLE4;
    size_t i = 0;
    int x = 0, y = 0;
    for (;;) {
        // Codes come in byte pairs. Running out of data counts as success only when it ends
        // exactly on a pair boundary and every row has been passed.
        if (i + 2 > N) return i == N && y >= H.Height;
        const uint8_t a = P[i], b = P[i + 1];
        i += 2;
        if (a > 0) {
            for (int k = 0; k < a && x < H.Width; ++k, ++x) {
                // In RLE4 a run alternates the high and low nibble of b, starting with the high
                // one: a=3, b=0x12 gives indices 1, 2, 1.
                const int idx = rle4 ? ((k & 1) ? (b & 15) : (b >> 4)) : b;
                // Pixels past the right edge or the last row are dropped, but their codes are
                // still consumed.
                if (y < H.Height) Put(x, y, idx);
            }
        } else if (b == 0) {
            x = 0;
            // End of line. Clamping y at Height makes Height the "all rows complete" state that is
            // tested when the data runs out.
            y = std::min(y + 1, H.Height);
        } else if (b == 1) {
            return true;
        } else if (b == 2) {
            if (i + 2 > N) return false;
            // Delta: the next two bytes move right and up, each clamped to the image.
            x = std::min(x + P[i], H.Width);
            y = std::min(y + P[i + 1], H.Height);
            i += 2;
        } else {
            // An absolute run of b literal pixels; RLE4 packs two per byte, so b=5 takes 3 bytes.
            const size_t bytes = rle4 ? (b + 1u) / 2 : b;
            if (i + bytes > N) return false;
            for (int k = 0; k < b && x < H.Width; ++k, ++x) {
                const uint8_t v = P[i + (rle4 ? k / 2 : k)];
                const int idx = rle4 ? ((k & 1) ? (v & 15) : (v >> 4)) : v;
                if (y < H.Height) Put(x, y, idx);
            }
            // Literal bytes are padded to an even count, so 3 bytes advance i by 4.
            i = std::min(N, i + ((bytes + 1) & ~size_t(1)));
        }
    }
}

struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    explicit TChannel(uint32_t M) : Mask(M) {
        if (M) {
            // Shift is the position of the lowest set bit and Bits the width counted from there.
            // For example, mask 0x03E0 gives Shift 5 and Bits 5.
            Shift = std::countr_zero(M);
            Bits = std::popcount(M >> Shift);
        }
    }
    uint32_t Extract(uint32_t V) const {
        if (!Mask) return 0;
        uint32_t x = (V & Mask) >> Shift;
        // A channel of 8 bits or more keeps its top 8 bits.
        if (Bits >= 8) return std::min<uint32_t>(x >> (Bits - 8), 255);
        const uint32_t max = (1u << Bits) - 1;
        // A narrower channel is scaled to 0..255 with rounding: for 5 bits, 16 gives
        // (16*255+15)/31 = 132 and 31 gives 255.
        return std::min<uint32_t>((x * 255 + max / 2) / max, 255);
    }
};

// Little-endian, the order in which BMP fields are stored.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

size_t RowBytes(int Width, int BitCount) {
    // Each row is rounded up to a multiple of 32 bits: 5 pixels at 24 bits are 120 bits, stored in
    // 16 bytes.
    return (static_cast<size_t>(Width) * static_cast<size_t>(BitCount) + 31) / 32 * 4;
}

TDibHeader ParseHeader(const uint8_t* D, size_t Size, int RowsScale, const char* Message) {
    TDibHeader h;
    // 12 bytes cover the whole core header and the size field of every other header.
    if (Size < 12) Fail(Message);
    h.HeaderSize = Get32(D);
    int64_t width, height;
    uint32_t clrUsed = 0;
    if (h.HeaderSize == 12) {
        // Core headers store unsigned 16-bit dimensions, so they are never top-down; their palette
        // entries are 3 bytes.
        width = Get16(D + 4);
        height = Get16(D + 6);
        h.BitCount = Get16(D + 10);
        h.PaletteEntrySize = 3;
        if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 24) Fail(Message);
    } else {
        // 40-byte header and its later versions (52, 56, 64, 108, 124 bytes) share the first 40 bytes.
        if (h.HeaderSize < 40 || h.HeaderSize > 4096 || h.HeaderSize > Size) Fail(Message);
        // Later headers store signed 32-bit dimensions, and a negative height marks rows stored
        // from the top.
        width = static_cast<int32_t>(Get32(D + 4));
        height = static_cast<int32_t>(Get32(D + 8));
        h.BitCount = Get16(D + 14);
        h.Compression = Get32(D + 16);
        clrUsed = Get32(D + 32);
    }
    if (height < 0) {
        // RLE codes always run from the bottom row, so a top-down RLE image is rejected.
        if (IsRle(h.Compression)) Fail(Message);
        h.TopDown = true;
        height = -height;
    }
    // Applied to the absolute height: an icon storing 64 rows with RowsScale 2 yields 32.
    height /= RowsScale;
    if (width <= 0 || height <= 0) Fail(Message);
    CheckPictureSize(width, height, Message);
    h.Width = static_cast<int>(width);
    h.Height = static_cast<int>(height);

    const int bpp = h.BitCount;
    switch (h.Compression) {
        case biRGB:
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Fail(Message);
            break;
        case biRLE8:
            if (bpp != 8) Fail(Message);
            break;
        case biRLE4:
            if (bpp != 4) Fail(Message);
            break;
        case biBitFields:
        case biAlphaBitFields:
            // Compression 3 in the 64-byte OS/2 header is Huffman coding, which we do not read.
            if ((bpp != 16 && bpp != 32) || h.HeaderSize == 64) Fail(Message);
            break;
        default:
            Fail(Message);  // embedded JPEG/PNG and unknown compressions
    }

    size_t offset = h.HeaderSize;
    if (h.Compression == biBitFields || h.Compression == biAlphaBitFields) {
        const int count = h.Compression == biAlphaBitFields ? 4 : 3;
        if (h.HeaderSize == 40) {
            // The masks follow a 40-byte header; later headers hold them.
            if (Size < 40 + 4u * count) Fail(Message);
            for (int i = 0; i < count; ++i) h.Masks[i] = Get32(D + 40 + 4 * i);
            // Each mask adds 4 bytes before the palette: 12 for bit fields, 16 with alpha.
            offset += 4u * count;
        } else {
            if (h.HeaderSize < 52) Fail(Message);
            // Later headers hold the colour masks at byte 40 and, from 56 bytes up, the alpha mask
            // at byte 52, inside the header itself.
            for (int i = 0; i < 3; ++i) h.Masks[i] = Get32(D + 40 + 4 * i);
            if (h.HeaderSize >= 56) h.Masks[3] = Get32(D + 52);
        }
    } else if (bpp == 16) {
        // Plain 16-bit pixels are 5-5-5 with the top bit unused; plain 24- and 32-bit pixels are
        // 8-8-8 with no alpha mask.
        h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    } else if (bpp == 24 || bpp == 32) {
        h.Masks[0] = 0xFF0000, h.Masks[1] = 0xFF00, h.Masks[2] = 0xFF;
    }

    h.PaletteOffset = offset;
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        // A colour count of 0, or one larger than the depth allows, means the full palette. For
        // example, 8 bits with 16 colours used reads 16 entries, and 8 bits with 0 reads 256.
        h.PaletteCount = static_cast<int>(clrUsed == 0 || clrUsed > full ? full : clrUsed);
        const size_t paletteBytes = static_cast<size_t>(h.PaletteCount) * h.PaletteEntrySize;
        // The palette must lie wholly within the given bytes, since DecodeBits reads it from
        // there.
        if (offset + paletteBytes > Size) Fail(Message);
        offset += paletteBytes;
    } else {
        // A palette of a deep image only helps palette devices; it is skipped.
        offset += std::min<uint32_t>(clrUsed, 256) * 4u;
    }
    // The earliest place the pixels can start; deep images add up to 256 skipped 4-byte entries.
    h.MinBitsOffset = offset;
    return h;
}

void CheckBits(const TDibHeader& H, const uint8_t* Bits, size_t Size, const char* Message) {
    if (IsRle(H.Compression)) {
        // The no-op callback turns the walk into a pure check of the codes' bounds and ending.
        if (!WalkRle(H, Bits, Size, [](int, int, int) {})) Fail(Message);
        return;
    }
    // Uncompressed data must hold every padded row; extra trailing bytes are allowed.
    if (RowBytes(H.Width, H.BitCount) * static_cast<size_t>(H.Height) > Size) Fail(Message);
}

TRasterImage DecodeBits(const TDibHeader& H, const uint8_t* HeaderStart, const uint8_t* Bits, size_t Size,
                        bool UseAlpha) {
    uint32_t pal[256];
    // Entries past PaletteCount stay opaque black, so any index from 0 to 255 can be looked up.
    std::fill(std::begin(pal), std::end(pal), 0xFF000000u);
    for (int i = 0; i < H.PaletteCount; ++i) {
        const uint8_t* e = HeaderStart + H.PaletteOffset + static_cast<size_t>(i) * H.PaletteEntrySize;
        // Entries are stored blue, green, red; each becomes an opaque 0xAARRGGBB value.
        pal[i] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    // Filled with entry 0, so pixels that the RLE codes skip (end of line, delta, early end) show
    // that colour.
    TRasterImage img(H.Width, H.Height, pal[0]);
    if (IsRle(H.Compression)) {
        // RLE y counts from the bottom row, while image scanlines count from the top.
        WalkRle(H, Bits, Size, [&](int x, int y, int idx) { img.Scanline(H.Height - 1 - y)[x] = pal[idx]; });
        return img;
    }
    CheckBits(H, Bits, Size, "Bitmap image is not valid");
    uint32_t alphaMask = H.Masks[3];
    // Plain 32-bit pixels have no alpha mask; with UseAlpha, their top byte is taken as alpha.
    if (UseAlpha && H.BitCount == 32 && H.Compression == biRGB) alphaMask = 0xFF000000u;
    const TChannel r(H.Masks[0]), g(H.Masks[1]), b(H.Masks[2]), a(alphaMask);
    const size_t stride = RowBytes(H.Width, H.BitCount);
    bool anyAlpha = false;
    for (int row = 0; row < H.Height; ++row) {
        const uint8_t* src = Bits + stride * row;
        // Rows are stored bottom-up unless the header's negative height said otherwise.
        uint32_t* dst = img.Scanline(H.TopDown ? row : H.Height - 1 - row);
        for (int x = 0; x < H.Width; ++x) {
            switch (H.BitCount) {
                case 1:
                    // The leftmost pixel is the most significant bit; 4-bit pixels likewise take
                    // the high nibble first.
                    dst[x] = pal[(src[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    dst[x] = pal[(x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4)];
                    break;
                case 8:
                    dst[x] = pal[src[x]];
                    break;
                case 24: {
                    const uint8_t* p = src + 3 * x;
                    dst[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                    break;
                }
                default: {
                    // Both plain and bit-field 16- and 32-bit pixels come here, unpacked through
                    // the channel masks.
                    const uint32_t v = H.BitCount == 16 ? Get16(src + 2 * x) : Get32(src + 4 * x);
                    const uint32_t alpha = alphaMask ? a.Extract(v) : 255;
                    // Records whether any pixel has a non-zero alpha, for the all-clear test
                    // below.
                    anyAlpha |= alpha != 0;
                    dst[x] = (alpha << 24) | (r.Extract(v) << 16) | (g.Extract(v) << 8) | b.Extract(v);
                }
            }
        }
    }
    // Many writers leave the alpha of opaque pictures 0: an image with nothing but clear pixels is opaque.
    if (alphaMask && !anyAlpha) {
        // Runs only for images with an alpha mask, and sets every pixel's alpha to 255.
        for (int y = 0; y < H.Height; ++y)
            for (uint32_t* p = img.Scanline(y); p != img.Scanline(y) + H.Width; ++p) *p |= 0xFF000000u;
    }
    return img;
}

std::string EncodeBmp(const TRasterImage& Image) {
    const bool alpha = Image.HasAlpha();
    const int bpp = alpha ? 32 : 24;
    // 108 bytes is the V4 header, which holds the four masks and colour-space fields that alpha
    // needs; otherwise the 40-byte header is used.
    const uint32_t infoSize = alpha ? 108 : 40;
    const size_t stride = RowBytes(Image.Width(), bpp);
    const uint32_t imageSize = static_cast<uint32_t>(stride * Image.Height());
    // The 14-byte file header comes before the info header.
    const uint32_t offBits = 14 + infoSize;
    std::string s;
    s.reserve(offBits + imageSize);
    s += "BM";
    Put32(s, offBits + imageSize);
    Put32(s, 0);
    Put32(s, offBits);
    Put32(s, infoSize);
    Put32(s, static_cast<uint32_t>(Image.Width()));
    // A positive height declares bottom-up rows, matching the loop below that writes the last
    // scanline first.
    Put32(s, static_cast<uint32_t>(Image.Height()));
    Put16(s, 1);
    Put16(s, bpp);
    Put32(s, alpha ? biBitFields : biRGB);
    Put32(s, imageSize);
    Put32(s, 3780);  // 96 pixels per inch
    Put32(s, 3780);
    Put32(s, 0);
    Put32(s, 0);
    if (alpha) {
        Put32(s, 0x00FF0000u);
        Put32(s, 0x0000FF00u);
        Put32(s, 0x000000FFu);
        Put32(s, 0xFF000000u);
        Put32(s, 0x73524742u);    // 'sRGB'
        s.append(36 + 12, '\0');  // endpoints and gamma, unused with sRGB
    }
    for (int y = Image.Height() - 1; y >= 0; --y) {
        const uint32_t* p = Image.Scanline(y);
        const size_t start = s.size();
        for (int x = 0; x < Image.Width(); ++x) {
            s.push_back(static_cast<char>(p[x] & 0xFF));
            s.push_back(static_cast<char>((p[x] >> 8) & 0xFF));
            s.push_back(static_cast<char>((p[x] >> 16) & 0xFF));
            if (alpha) s.push_back(static_cast<char>(p[x] >> 24));
        }
        // Each row is padded with zeros up to the stride: 3 pixels at 24 bits write 9 bytes plus 3
        // of padding.
        s.append(stride - (s.size() - start), '\0');
    }
    return s;
}

}  // namespace kvd::dib
