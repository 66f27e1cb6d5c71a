/*
 * Validates and decodes PNG data held in memory. Parse runs CheckPng, which walks the chunk list
 * and checks each length, type, CRC and the chunk order without inflating anything, then records
 * the size and whether the picture can be transparent. Decode later passes the stored bytes to
 * DecodePng. DecodePng drives libpng through DecodeRows with an in-memory read callback and turns
 * libpng's longjmp errors into EInvalidGraphic.
 */
#include "platform/PngImage.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace kvd {

namespace {

constexpr const char* kPngMessage = "PNG image is not valid";

// Reads a big-endian 32-bit value, the byte order PNG uses for lengths and CRCs; for example,
// bytes 00 00 01 00 give 256.
uint32_t GetBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Bit depths allowed for each PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6
// RGBA); any other colour type is refused.
bool ValidDepth(int ColorType, int Depth) {
    switch (ColorType) {
        case 0:
            return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8 || Depth == 16;
        case 3:
            return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8;
        case 2:
        case 4:
        case 6:
            return Depth == 8 || Depth == 16;
        default:
            return false;
    }
}

struct TPngSource {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

// Comparing with Size - Pos cannot overflow, because Pos never passes Size; a short read calls
// png_error, which does not return.
void ReadFromMemory(png_structp Png, png_bytep Out, png_size_t Length) {
    auto* src = static_cast<TPngSource*>(png_get_io_ptr(Png));
    if (Length > src->Size - src->Pos) png_error(Png, "unexpected end of data");
    std::memcpy(Out, src->Data + src->Pos, Length);
    src->Pos += Length;
}

// libpng reports errors by longjmp back to DecodeRows; messages are not printed.
void OnPngError(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: a libpng error longjmps out of it. Out and Buffer belong to the
// caller.
bool DecodeRows(TPngSource* Source, TRasterImage* Out, std::vector<uint8_t>* Buffer,
                std::vector<png_bytep>* Rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // setjmp returns nonzero when OnPngError longjmps back here; both structs are then freed and
    // the failure is reported as false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, Source, ReadFromMemory);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Refused through png_error, so the setjmp branch above frees the structs.
    if (w == 0 || h == 0 || int64_t(w) * h > kMaxPicturePixels) png_error(png, "picture too large");
    // These transforms make every row 8-bit RGBA: palettes and low depths are expanded, 16-bit
    // samples are stripped, grey is widened to RGB and an opaque alpha is added where none exists.
    // The row-size check below confirms 4 bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row format");
    Buffer->resize(size_t(w) * 4 * h);
    Rows->resize(h);
    // Each row pointer addresses its own slice of the single buffer, so png_read_image fills the
    // buffer row by row, interlaced passes included.
    for (png_uint_32 y = 0; y < h; ++y) (*Rows)[y] = Buffer->data() + size_t(w) * 4 * y;
    png_read_image(png, Rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    Out->SetSize(static_cast<int>(w), static_cast<int>(h));
    // Repacks each RGBA pixel as 0xAARRGGBB; for example, bytes 10 20 30 FF become 0xFF102030.
    for (png_uint_32 y = 0; y < h; ++y) {
        const uint8_t* s = (*Rows)[y];
        uint32_t* d = Out->Scanline(static_cast<int>(y));
        for (png_uint_32 x = 0; x < w; ++x, s += 4)
            d[x] = (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    }
    return true;
}

}  // namespace

TPngInfo CheckPng(std::string_view Data, const char* Message) {
    const auto* d = reinterpret_cast<const uint8_t*>(Data.data());
    const size_t n = Data.size();
    // The fixed 8-byte PNG signature must open the data.
    if (n < 8 || std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) != 0) throw EInvalidGraphic(Message);
    TPngInfo info;
    int colorType = -1;
    bool palette = false, imageData = false, end = false;
    size_t pos = 8;
    while (!end) {
        // Each chunk needs 12 bytes of framing (length, type, CRC) besides its body.
        if (n - pos < 12) throw EInvalidGraphic(Message);
        const uint32_t length = GetBE32(d + pos);
        // The length is capped at 2^31-1 and must fit what remains; for example, with n = 100 and
        // pos = 8, a chunk body can hold at most 80 bytes.
        if (length > 0x7FFFFFFFu || length > n - pos - 12) throw EInvalidGraphic(Message);
        const uint8_t* type = d + pos + 4;
        const uint8_t* body = type + 4;
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                throw EInvalidGraphic(Message);
        // The CRC covers the type and body (length + 4 bytes) and is stored right after the body.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != GetBE32(body + length))
            throw EInvalidGraphic(Message);
        const bool first = pos == 8;
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // IHDR must be the first chunk and must appear nowhere else.
        if (first != isHeader) throw EInvalidGraphic(Message);
        if (isHeader) {
            if (length != 13) throw EInvalidGraphic(Message);
            const int64_t w = GetBE32(body), h = GetBE32(body + 4);
            CheckPictureSize(w, h, Message);
            colorType = body[9];
            if (!ValidDepth(colorType, body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1)
                throw EInvalidGraphic(Message);
            info.Width = static_cast<int>(w);
            info.Height = static_cast<int>(h);
            info.Transparent = colorType == 4 || colorType == 6;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // A palette holds 1 to 256 three-byte entries and must come before any image data.
            if (length == 0 || length % 3 != 0 || length > 768 || imageData) throw EInvalidGraphic(Message);
            palette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            info.Transparent = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (colorType == 3 && !palette) throw EInvalidGraphic(Message);
            imageData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (!(type[0] & 0x20)) {
            throw EInvalidGraphic(Message);  // an unknown critical chunk: the picture cannot be shown
        }
        pos += 12 + length;
    }
    if (!imageData) throw EInvalidGraphic(Message);
    return info;
}

TRasterImage DecodePng(std::string_view Data) {
    TPngSource source{reinterpret_cast<const uint8_t*>(Data.data()), Data.size(), 0};
    TRasterImage image;
    std::vector<uint8_t> buffer;
    std::vector<png_bytep> rows;
    // A false result from DecodeRows covers both a failed libpng setup and any error libpng raised
    // while reading.
    if (!DecodeRows(&source, &image, &buffer, &rows)) throw EInvalidGraphic(kPngMessage);
    return image;
}

void TPNGObject::Parse(std::string_view Data) {
    const TPngInfo info = CheckPng(Data, kPngMessage);
    FWidth = info.Width;
    FHeight = info.Height;
    FTransparent = info.Transparent;
}

TRasterImage TPNGObject::Decode() const { return DecodePng(FData); }

}  // namespace kvd
