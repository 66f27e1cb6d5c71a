/*
 * Builds tiny test pictures as byte strings, one per graphic format: BMP, PNG, JPEG, GIF, ICO,
 * placeable WMF and EMF. PNG, JPEG and GIF are encoded through libpng, libjpeg and giflib, each
 * writing through a callback or memory destination into a std::string. BMP comes from
 * dib::EncodeBmp, and the icon and metafiles are assembled field by field with Put16 and Put32.
 * TestCard supplies a small TRasterImage whose ARGB pixels feed MakeBmp and MakePng.
 */
#pragma once
// Tiny valid pictures of every graphic class, made with the codec libraries themselves or byte by byte.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/Raster.h"

namespace kvd::test {

// Appends the low 16 bits of v in little-endian order, so Put16(s, 0x1234) appends 0x34 then 0x12;
// higher bits are dropped.
inline void Put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
// Writes the low half first, so Put32(s, 0x12345678) appends 78 56 34 12, the little-endian order
// every format below expects.
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A 4x3 test card: red, green, blue, white / black, grey, yellow, half-transparent cyan / ...
inline TRasterImage TestCard(bool Alpha) {
    TRasterImage img(4, 3);
    // Pixels are ARGB and listed row by row: entry i lands at column i % 4, row i / 4, so the
    // fourth entry ends the first row.
    const uint32_t px[12] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080,
                             0xFFFFFF00, 0xFF00FFFF, 0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (int i = 0; i < 12; ++i) img.SetPixel(i % 4, i / 4, px[i]);
    // Overwrites entry 7, the cyan at column 3, row 1, with the same colour at alpha 0x80.
    if (Alpha) img.SetPixel(3, 1, 0x8000FFFF);
    return img;
}

inline std::string MakeBmp(const TRasterImage& Image) { return dib::EncodeBmp(Image); }

inline std::string MakePng(const TRasterImage& Image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands each encoded chunk to this callback, and png_get_io_ptr returns the &out given
    // here, so the whole file accumulates in out.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, Image.Width(), Image.Height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(Image.Width() * 4);
    for (int y = 0; y < Image.Height(); ++y) {
        for (int x = 0; x < Image.Width(); ++x) {
            const uint32_t p = Image.Pixel(x, y);
            // Reorders ARGB into PNG's RGBA bytes, each assignment keeping the low 8 bits:
            // 0x8000FFFF becomes 00 FF FF 80.
            row[4 * x] = p >> 16, row[4 * x + 1] = p >> 8, row[4 * x + 2] = p, row[4 * x + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    // Frees both libpng structures; out already holds every byte written through the callback.
    png_destroy_write_struct(&png, &info);
    return out;
}

// A solid-colour JPEG (quality 95), in colour or grey.
inline std::string MakeJpeg(int Width, int Height, uint8_t R, uint8_t G, uint8_t B, bool Gray = false) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and reports its address and length through mem
    // and size once compression finishes.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = Width;
    c.image_height = Height;
    c.input_components = Gray ? 1 : 3;
    c.in_color_space = Gray ? JCS_GRAYSCALE : JCS_RGB;
    // The size, component count and colour space are set first because jpeg_set_defaults chooses
    // its settings from in_color_space.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // Sized for three components either way; in grey only the first Width bytes are filled, each
    // with R, and G and B are ignored.
    std::vector<uint8_t> row(Width * 3);
    for (int x = 0; x < Width; ++x) {
        if (Gray)
            row[x] = R;
        else
            row[3 * x] = R, row[3 * x + 1] = G, row[3 * x + 2] = B;
    }
    // The same row is written for every scanline, which is what makes the picture one solid
    // colour.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The data is copied out before the compressor is destroyed; the buffer from jpeg_mem_dest is
    // then released with free.
    std::string out(reinterpret_cast<const char*>(mem), size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// A GIF89a with a 4-colour table; Frames frames of Width x Height, pixel (x, y) = (x + y) % 4, colour 3
// transparent when Transparent.
inline std::string MakeGif(int Width, int Height, int Frames, bool Transparent, bool Interlace = false) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* d, int n) {
            static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(d), n);
            return n;
        },
        &error);
    // Marks the stream as GIF89a, the version that carries the graphic control extensions written
    // per frame.
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Installs the four colours as the global table, with background index 0; every frame below
    // has no local table.
    EGifPutScreenDesc(gif, Width, Height, 2, 0, map);
    for (int f = 0; f < Frames; ++f) {
        if (Transparent) {
            // These four bytes form the graphic control extension that makes colour 3 transparent,
            // as the function comment says; one is written ahead of each frame.
            const GifByteType gce[4] = {1, 10, 0, 3};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        }
        EGifPutImageDesc(gif, 0, 0, Width, Height, Interlace, nullptr);
        std::vector<GifPixelType> line(Width);
        // Interlaced frames are written in pass order.
        std::vector<int> rows;
        if (Interlace) {
            // GIF interlace passes: every eighth row from 0, every eighth from 4, every fourth
            // from 2, then every second from 1. For a height of 5 the rows go out as 0, 4, 2, 1,
            // 3.
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < Height; y += step[p]) rows.push_back(y);
        } else {
            for (int y = 0; y < Height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            // The frame index is added, so each frame is the previous one shifted by one colour;
            // frame 0 is (x + y) % 4.
            for (int x = 0; x < Width; ++x) line[x] = GifPixelType((x + y + f) % 4);
            EGifPutLine(gif, line.data(), Width);
        }
    }
    // Closing flushes the trailer through the callback; the colour map is released only after
    // that.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// An icon with one 24-bit image whose AND mask makes the top-left pixel transparent.
inline std::string MakeIco(int Width, int Height) {
    // Both strides come from dib::RowBytes: one for 24-bit colour rows, one for the 1-bit AND
    // mask.
    const size_t xorStride = dib::RowBytes(Width, 24), andStride = dib::RowBytes(Width, 1);
    std::string dibBytes;
    Put32(dibBytes, 40);
    Put32(dibBytes, Width);
    // An icon's DIB height counts the colour rows and the mask rows together, hence twice the
    // image height.
    Put32(dibBytes, Height * 2);
    Put16(dibBytes, 1);
    Put16(dibBytes, 24);
    // Six zero dwords fill out the 40-byte header: 4 + 4 + 4 + 2 + 2 + 6 * 4 = 40.
    for (int i = 0; i < 6; ++i) Put32(dibBytes, 0);
    for (int row = 0; row < Height; ++row) {  // bottom-up: row 0 is the bottom
        const size_t start = dibBytes.size();
        for (int x = 0; x < Width; ++x) dibBytes += std::string("\x00\x00\xFF", 3);  // red
        // Pixels are stored blue, green, red, so 00 00 FF is red; zero bytes pad each row to the
        // stride.
        dibBytes.append(xorStride - (dibBytes.size() - start), '\0');
    }
    for (int row = 0; row < Height; ++row) {
        std::string mask(andStride, '\0');
        // Rows are stored bottom-up, so the last mask row is the top of the picture, and bit 0x80
        // is its leftmost pixel.
        if (row == Height - 1) mask[0] = char(0x80);  // top row, first pixel
        dibBytes += mask;
    }
    std::string s;
    // Icon directory: reserved 0, type 1, one image.
    Put16(s, 0);
    Put16(s, 1);
    Put16(s, 1);
    // Width and height go in single bytes, so only their low 8 bits are kept.
    s.push_back(char(Width));
    s.push_back(char(Height));
    s.push_back(0);
    s.push_back(0);
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, static_cast<uint32_t>(dibBytes.size()));
    // The image data starts right after the 6-byte directory and its one 16-byte entry: 6 + 16 =
    // 22.
    Put32(s, 22);
    return s + dibBytes;
}

// A placeable Windows metafile: bounding box 0,0-Wide,High, the given units per inch, one record
// (SetBkMode) and the end record.
inline std::string MakePlaceableWmf(int Wide, int High, int Inch) {
    std::string s;
    Put32(s, 0x9AC6CDD7u);
    Put16(s, 0);
    Put16(s, 0), Put16(s, 0), Put16(s, Wide), Put16(s, High);
    Put16(s, Inch);
    Put32(s, 0);
    uint16_t sum = 0;
    // The checksum is the XOR of the first ten 16-bit words: key (2), handle (1), bounding box
    // (4), units per inch (1) and reserved (2).
    for (int i = 0; i < 10; ++i) sum ^= dib::Get16(reinterpret_cast<const uint8_t*>(s.data()) + 2 * i);
    Put16(s, sum);
    // File size in 16-bit words: the 9-word header, the 4-word SetBkMode record and the 3-word end
    // record.
    const uint32_t words = 9 + 4 + 3;
    // Standard metafile header: type, header size in words, then the version word.
    Put16(s, 1), Put16(s, 9), Put16(s, 0x300);
    Put32(s, words);
    Put16(s, 0);
    // The largest record is 4 words; no objects are created, so the counts on either side are 0.
    Put32(s, 4);
    Put16(s, 0);
    Put32(s, 4), Put16(s, 0x0102), Put16(s, 1);  // SetBkMode(TRANSPARENT)
    Put32(s, 3), Put16(s, 0);                    // end
    return s;
}

// An enhanced metafile whose frame is Wide x High hundredths of a millimetre: header and end record.
inline std::string MakeEmf(int Wide, int High) {
    std::string s;
    // Header record: type 1, 88 bytes long.
    Put32(s, 1);
    Put32(s, 88);
    for (int v : {0, 0, 99, 99}) Put32(s, v);      // bounds
    for (int v : {0, 0, Wide, High}) Put32(s, v);  // frame
    Put32(s, 0x464D4520u);
    Put32(s, 0x10000);
    // The file size is the 88-byte header plus the 20-byte end record.
    Put32(s, 88 + 20);  // bytes
    Put32(s, 2);        // records
    // One handle, then a zero reserved word; the next three zeros leave out a description and a
    // palette.
    Put16(s, 1), Put16(s, 0);
    Put32(s, 0), Put32(s, 0), Put32(s, 0);
    // Reference device size, first in pixels, then in millimetres.
    Put32(s, 1024), Put32(s, 768), Put32(s, 320), Put32(s, 240);
    Put32(s, 14), Put32(s, 20), Put32(s, 0), Put32(s, 16), Put32(s, 20);  // EMR_EOF
    return s;
}

}  // namespace kvd::test
