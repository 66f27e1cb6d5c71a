#include "platform/JpegImage.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kvd {

namespace {

constexpr const char* kJpegMessage = "JPEG image is not valid";

struct TJpegError {
    jpeg_error_mgr Pub;
    jmp_buf Jump;
};

// libjpeg reports fatal errors by longjmp back to the function that set up the decoder; warnings (corrupt
// entropy data and the like) are ignored so that a slightly damaged picture still shows what it can.
void OnJpegError(j_common_ptr Info) { longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1); }
void OnJpegMessage(j_common_ptr, int) {}
void OnJpegOutput(j_common_ptr) {}

struct TJpegHeader {
    int Width = 0;
    int Height = 0;
    int Components = 0;
};

// These two functions hold no objects with destructors: a libjpeg error longjmps out of them.
bool ReadHeader(const uint8_t* Data, size_t Size, TJpegHeader* Header) {
    jpeg_decompress_struct info;
    TJpegError err;
    info.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = OnJpegError;
    err.Pub.emit_message = OnJpegMessage;
    err.Pub.output_message = OnJpegOutput;
    jpeg_create_decompress(&info);
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, Data, static_cast<unsigned long>(Size));
    const int result = jpeg_read_header(&info, TRUE);
    Header->Width = static_cast<int>(info.image_width);
    Header->Height = static_cast<int>(info.image_height);
    Header->Components = info.num_components;
    jpeg_destroy_decompress(&info);
    return result == JPEG_HEADER_OK;
}

bool DecodePixels(const uint8_t* Data, size_t Size, TRasterImage* Out, std::vector<uint8_t>* Row) {
    jpeg_decompress_struct info;
    TJpegError err;
    info.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = OnJpegError;
    err.Pub.emit_message = OnJpegMessage;
    err.Pub.output_message = OnJpegOutput;
    jpeg_create_decompress(&info);
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, Data, static_cast<unsigned long>(Size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(kMaxPictureSide) ||
        info.image_height > unsigned(kMaxPictureSide) ||
        int64_t(info.image_width) * info.image_height > kMaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPicturePixels || info.output_components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Adobe writes CMYK inverted (0 = full ink); that is what CMYK JPEGs in the wild carry.
    const bool inverted = info.saw_Adobe_marker;
    Out->SetSize(w, h);
    Row->resize(static_cast<size_t>(w) * info.output_components);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = Row->data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        uint32_t* d = Out->Scanline(y);
        const uint8_t* s = Row->data();
        for (int x = 0; x < w; ++x) {
            if (cmyk) {
                uint32_t c = s[4 * x], m = s[4 * x + 1], yy = s[4 * x + 2], k = s[4 * x + 3];
                if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                d[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (yy * k / 255);
            } else {
                d[x] =
                    0xFF000000u | (uint32_t(s[3 * x]) << 16) | (uint32_t(s[3 * x + 1]) << 8) | s[3 * x + 2];
            }
        }
    }
    jpeg_abort_decompress(&info);  // a cut scan has been shown as far as it goes
    jpeg_destroy_decompress(&info);
    return true;
}

// Checks the marker structure: start of image, a frame header and length-prefixed segments up to the first
// scan, and an end-of-image marker after it (inside entropy-coded data 0xFF is always followed by 0 or a
// restart marker, so FF D9 there is the real end).
bool CheckMarkers(const uint8_t* d, size_t n) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t pos = 2;
    bool frame = false;
    for (;;) {
        // Stray bytes before a marker are skipped, as libjpeg does (it only warns about them).
        while (pos < n && d[pos] != 0xFF) ++pos;
        while (pos < n && d[pos] == 0xFF) ++pos;
        if (pos >= n) return false;
        const uint8_t marker = d[pos++];
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return false;
        if (pos + 2 > n) return false;
        const size_t length = (size_t(d[pos]) << 8) | d[pos + 1];
        if (length < 2 || length > n - pos) return false;
        if ((marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC))
            frame = true;
        pos += length;
        if (marker == 0xDA) break;
    }
    if (!frame) return false;
    for (; pos + 1 < n; ++pos)
        if (d[pos] == 0xFF && d[pos + 1] == 0xD9) return true;
    return false;
}

}  // namespace

void TJPEGImage::Parse(std::string_view Data) {
    const auto* d = reinterpret_cast<const uint8_t*>(Data.data());
    TJpegHeader header;
    if (!CheckMarkers(d, Data.size()) || !ReadHeader(d, Data.size(), &header))
        throw EInvalidGraphic(kJpegMessage);
    CheckPictureSize(header.Width, header.Height, kJpegMessage);
    FWidth = header.Width;
    FHeight = header.Height;
    FGrayscale = header.Components == 1;
}

TRasterImage TJPEGImage::Decode() const {
    TRasterImage image;
    std::vector<uint8_t> row;
    if (!DecodePixels(reinterpret_cast<const uint8_t*>(FData.data()), FData.size(), &image, &row))
        throw EInvalidGraphic(kJpegMessage);
    return image;
}

}  // namespace kvd
