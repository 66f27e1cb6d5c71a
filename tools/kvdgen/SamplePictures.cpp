// Pictures of the samples, drawn here pixel by pixel and stored as bitmaps, and a small animated GIF.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/RVItem.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "tools/kvdgen/Samples.h"

namespace kvd::samples {

namespace {

// The viewer's logo: a blue badge holding a page with a folded corner and lines of text.
TRasterImage MakeLogo() {
    constexpr int w = 96, h = 64;
    TRasterImage img(w, h);
    auto inRoundRect = [](int x, int y, int l, int t, int r, int b, int rad) {
        const int cx = std::clamp(x, l + rad, r - rad), cy = std::clamp(y, t + rad, b - rad);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad && x >= l && x <= r && y >= t && y <= b;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inRoundRect(x, y, 0, 0, w - 1, h - 1, 12)) continue;
            // The badge: blue, lighter towards the top.
            const uint32_t shade = uint32_t(40 + 60 * (h - y) / h);
            uint32_t c = 0xFF000000u | (shade / 3) << 16 | (shade + 40) << 8 | 0xD0;
            // The page: white, its top-right corner folded.
            const bool page = x >= 30 && x <= 66 && y >= 8 && y <= 56 && !(x > 56 && y < 8 + (x - 56));
            const bool fold = x > 56 && x <= 66 && y >= 8 && y <= 18 && y >= 8 + (x - 56);
            if (page) c = 0xFFFFFFFFu;
            if (fold) c = 0xFFC8D2E6u;
            // Lines of text on the page.
            if (page && x >= 35 && x <= 61 && y >= 22 && y <= 50 && (y - 22) % 6 < 2 && !(y >= 46 && x > 50))
                c = 0xFF3C4E78u;
            img.SetPixel(x, y, c);
        }
    return img;
}

}  // namespace

void AppendLogo(TCustomRVData& Data) {
    auto logo = std::make_unique<TBitmap>();
    logo->SetRaster(MakeLogo());
    auto picture = std::make_unique<TRVGraphicItemInfo>(&Data, std::move(logo), 0);
    picture->ParaNo = psCentered;
    Data.AppendItem("logo", std::move(picture));
}

std::unique_ptr<TGraphic> MakeSpinnerGif() {
    // Eight dots on a circle; the dark one moves on a place each frame (100 ms), leaving a fading trail.
    constexpr int n = 24, dots = 8;
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* g, const GifByteType* d, int len) {
            static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(d), len);
            return len;
        },
        &error);
    if (!gif) throw std::runtime_error("cannot write a GIF picture");
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{255, 255, 255}, {200, 208, 228}, {110, 130, 180}, {20, 40, 110}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, n, n, 2, 0, map);
    for (int f = 0; f < dots; ++f) {
        const GifByteType control[4] = {0, 10, 0, 0};  // no transparency, 10/100 s
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        EGifPutImageDesc(gif, 0, 0, n, n, false, nullptr);
        std::vector<GifPixelType> line(n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                GifPixelType c = 0;
                for (int d = 0; d < dots; ++d) {
                    const double a = 2 * M_PI * d / dots;
                    const double cx = n / 2.0 - 0.5 + 8 * std::cos(a), cy = n / 2.0 - 0.5 + 8 * std::sin(a);
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 6.5) continue;
                    const int age = (f - d + dots) % dots;  // 0: the dark dot of this frame
                    c = GifPixelType(age == 0 ? 3 : age <= 2 ? 2 : 1);
                }
                line[x] = c;
            }
            EGifPutLine(gif, line.data(), n);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    auto picture = std::make_unique<TGIFImage>();
    picture->LoadFromBytes(bytes);
    return picture;
}

std::unique_ptr<TGraphic> MakePaperBackground() {
    // A pale paper tone with a faint diagonal grain.
    constexpr int n = 32;
    TRasterImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) img.SetPixel(x, y, (x + y) % 8 == 0 ? 0xFFF4EFE2u : 0xFFFBF8F0u);
    auto tile = std::make_unique<TBitmap>();
    tile->SetRaster(img);
    return tile;
}

}  // namespace kvd::samples
