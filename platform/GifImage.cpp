/*
 * Reads GIF data in two stages. Parse walks the block structure by hand, checking every length
 * against the data, and records the picture size, the frame count and whether any graphic control
 * block declares transparency; it decodes no pixels. DecodeFrames feeds the stored bytes to giflib
 * from memory and paints each frame onto a logical screen of ARGB pixels, taking a snapshot per
 * frame and then applying the frame's disposal. Frames caches the decoded frames in FFrames until
 * ResetInfo clears them, and Decode returns only the first frame.
 */
#include "platform/GifImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kvd {

namespace {

constexpr const char* kGifMessage = "GIF image is not valid";

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Fail() { throw EInvalidGraphic(kGifMessage); }

// Skips a chain of data sub-blocks ending with an empty one.
size_t SkipSubBlocks(const uint8_t* d, size_t n, size_t pos) {
    // Each sub-block is a size byte followed by that many bytes, and the position after the
    // terminating zero byte is returned. The size is compared with n - pos, so the test cannot
    // overflow.
    for (;;) {
        if (pos >= n) Fail();
        const size_t size = d[pos++];
        if (size == 0) return pos;
        if (size > n - pos) Fail();
        pos += size;
    }
}

struct TGifSource {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

int ReadFromMemory(GifFileType* Gif, GifByteType* Buffer, int Length) {
    auto* src = static_cast<TGifSource*>(Gif->UserData);
    // Copies at most the bytes left, so at the end giflib gets a short count instead of a read
    // past the data; a negative Length copies nothing.
    const size_t count = std::min<size_t>(Length < 0 ? 0 : Length, src->Size - src->Pos);
    std::memcpy(Buffer, src->Data + src->Pos, count);
    src->Pos += count;
    return static_cast<int>(count);
}

struct TGifCloser {
    void operator()(GifFileType* Gif) const {
        int error = 0;
        // The close status is ignored; the deleter only has to release the handle.
        DGifCloseFile(Gif, &error);
    }
};

}  // namespace

// Drops the cached frames along with the parsed facts, so the next Frames call decodes again.
void TGIFImage::ResetInfo() {
    FFrames.reset();
    FTransparent = false;
    FFrameCount = 0;
}

void TGIFImage::Parse(std::string_view Data) {
    const auto* d = reinterpret_cast<const uint8_t*>(Data.data());
    const size_t n = Data.size();
    // The 13-byte header holds the signature, the screen width and height at bytes 6 and 8, and
    // the flags at byte 10.
    if (n < 13 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0)) Fail();
    int width = Get16(d + 6), height = Get16(d + 8);
    size_t pos = 13;
    // When bit 7 is set, a global colour table of 2 << (flags & 7) three-byte entries follows:
    // flags & 7 = 7 gives 256 entries, 768 bytes.
    if (d[10] & 0x80) pos += 3 * (size_t(2) << (d[10] & 7));
    int frames = 0;
    bool transparent = false;
    for (bool trailer = false; !trailer;) {
        if (pos >= n) Fail();
        switch (d[pos++]) {
            case 0x3B:
                trailer = true;
                break;
            case 0x21: {
                if (pos >= n) Fail();
                const uint8_t label = d[pos++];
                // Graphic control extension: block size 4, then flags (bit 0: transparent index present).
                if (label == 0xF9 && pos + 1 < n && d[pos] >= 4) transparent |= (d[pos + 1] & 1) != 0;
                pos = SkipSubBlocks(d, n, pos);
                break;
            }
            case 0x2C: {
                // The 9-byte image descriptor and the code size byte after it must both fit.
                if (n - pos < 10) Fail();
                const int left = Get16(d + pos), top = Get16(d + pos + 2);
                const int w = Get16(d + pos + 4), h = Get16(d + pos + 6);
                const uint8_t flags = d[pos + 8];
                pos += 9;
                CheckPictureSize(w, h, kGifMessage);
                if (flags & 0x80) pos += 3 * (size_t(2) << (flags & 7));
                if (pos >= n) Fail();
                const int codeSize = d[pos++];
                // A code size outside 1..8 is refused before the image data is skipped.
                if (codeSize < 1 || codeSize > 8) Fail();
                pos = SkipSubBlocks(d, n, pos);
                // Only the first frame can supply a missing screen size: a frame at 10, 5 of 20 by
                // 30 gives 30 by 35.
                if (frames++ == 0 && (width == 0 || height == 0)) {
                    // No logical screen: the first frame gives the size.
                    width = left + w;
                    height = top + h;
                }
                break;
            }
            default:
                Fail();
        }
    }
    // Data without any image fails, and the final size is checked again even when it was taken
    // from a frame.
    if (frames == 0) Fail();
    CheckPictureSize(width, height, kGifMessage);
    FWidth = width;
    FHeight = height;
    FFrameCount = frames;
    FTransparent = transparent;
}

TRasterImage TGIFImage::Decode() const {
    std::vector<TFrame> frames = DecodeFrames(1);
    if (frames.empty()) Fail();
    // The first frame, painted on a transparent screen of the parsed size, is returned as a copy.
    return *frames.front().Image;
}

std::shared_ptr<const std::vector<TGIFImage::TFrame>> TGIFImage::Frames() const {
    if (FFrames) return FFrames;
    // One frame costs width * height * 4 bytes, computed in 64 bits; 100 by 100 gives 40000 bytes
    // a frame. All frames are decoded only when there is more than one and their total stays
    // within kMaxAnimationBytes; otherwise only the first frame is kept.
    const int64_t frameBytes = int64_t(FWidth) * FHeight * 4;
    const bool all = FFrameCount > 1 && frameBytes > 0 && frameBytes * FFrameCount <= kMaxAnimationBytes;
    std::vector<TFrame> frames;
    try {
        frames = DecodeFrames(all ? FFrameCount : 1);
    } catch (const std::exception&) {
        frames.clear();
    }
    FFrames = std::make_shared<const std::vector<TFrame>>(std::move(frames));
    return FFrames;
}

std::vector<TGIFImage::TFrame> TGIFImage::DecodeFrames(int MaxFrames) const {
    std::vector<TFrame> frames;
    if (Empty()) return frames;
    TGifSource source{reinterpret_cast<const uint8_t*>(FData.data()), FData.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&source, ReadFromMemory, &error));
    if (!gif) Fail();
    // The logical screen: transparent where no frame has drawn.
    TRasterImage screen(FWidth, FHeight, 0);
    // Graphic control values apply to the next image only and are reset after each frame.
    int transparentIndex = -1, delay = 0, disposal = 0;
    while (static_cast<int>(frames.size()) < MaxFrames) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) Fail();
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) Fail();
            // Graphic control: flags (disposal in bits 2-4, transparency in bit 0), delay, index.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                // The delay is in hundredths of a second, little-endian in ext[2] and ext[3]; a
                // delay of 5 becomes 50 ms.
                transparentIndex = (ext[1] & 1) ? ext[4] : -1;
                disposal = (ext[1] >> 2) & 7;
                delay = ext[2] | (ext[3] << 8);
            }
            // The rest of the extension's sub-blocks must be read before the next record.
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) Fail();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) Fail();
        const GifImageDesc& desc = gif->Image;
        // A local colour table takes precedence over the global one; with neither, indices are
        // painted as grey levels.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        const int w = desc.Width, h = desc.Height;
        if (w <= 0 || h <= 0) Fail();
        // Disposal 3 needs the screen as it was before this frame, so a copy is taken before
        // drawing.
        const TRasterImage before = disposal == 3 ? screen : TRasterImage();
        std::vector<GifPixelType> line(static_cast<size_t>(w));
        // Interlaced frames store rows in four passes.
        static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
            // Every row is read even when it falls below the screen, because giflib hands out
            // lines in order and skipping one would shift the rest.
            for (int row = start; row < h; row += step) {
                if (DGifGetLine(gif.get(), line.data(), w) != GIF_OK) Fail();
                const int y = desc.Top + row;
                if (y >= screen.Height()) continue;
                uint32_t* dst = screen.Scanline(y);
                for (int x = 0; x < w; ++x) {
                    const int px = desc.Left + x, index = line[x];
                    // Pixels right of the screen and the transparent index leave the screen
                    // unchanged, and so does an index past the colour table.
                    if (px >= screen.Width() || index == transparentIndex) continue;
                    if (map && index < map->ColorCount) {
                        const GifColorType& c = map->Colors[index];
                        dst[px] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
                    } else if (!map) {
                        dst[px] = 0xFF000000u | (index * 0x010101u);  // no colour table: grey levels
                    }
                }
            }
        }
        // Delays under 20 ms are shown at 100 ms, as viewers commonly do.
        frames.push_back({std::make_shared<const TRasterImage>(screen), delay < 2 ? 100 : delay * 10});
        // Disposal: 2 clears the frame's area, 3 restores what was there before it.
        if (disposal == 2) {
            // Clearing is clipped to the screen, so a frame that runs past it clears only the part
            // inside.
            for (int y = desc.Top; y < std::min(desc.Top + h, screen.Height()); ++y)
                for (int x = desc.Left; x < std::min(desc.Left + w, screen.Width()); ++x)
                    screen.SetPixel(x, y, 0);
        } else if (disposal == 3) {
            // Each pushed frame holds its own copy of the screen, so clearing or restoring here
            // does not change frames already taken.
            screen = before;
        }
        transparentIndex = -1;
        delay = 0;
        disposal = 0;
    }
    if (frames.empty()) Fail();
    return frames;
}

}  // namespace kvd
