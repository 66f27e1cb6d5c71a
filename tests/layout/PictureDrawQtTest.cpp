// Pictures of every class drawn by their items on a real canvas, checked pixel by pixel: each format at its
// place inside the spacing, transparency, stretching to the item's size, metafiles played as vectors, the
// substitute for a damaged body, and a GIF animation that moves on the view's timer.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Canvas.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "platform/Streams.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

// A placeable Windows metafile of 100 x 50 units at 1440 units per inch (67 x 33 pixels), filled with a
// red rectangle without outline.
std::string RedRectangleWmf() {
    std::string s;
    Put32(s, 0x9AC6CDD7u);
    Put16(s, 0);
    Put16(s, 0), Put16(s, 0), Put16(s, 100), Put16(s, 50);
    Put16(s, 1440);
    Put32(s, 0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= dib::Get16(reinterpret_cast<const uint8_t*>(s.data()) + 2 * i);
    Put16(s, sum);
    std::string records;
    auto record = [&](uint16_t Function, std::initializer_list<uint16_t> Params) {
        Put32(records, uint32_t(3 + Params.size()));
        Put16(records, Function);
        for (uint16_t p : Params) Put16(records, p);
    };
    record(0x020B, {0, 0});                  // SetWindowOrg(0, 0)
    record(0x020C, {50, 100});               // SetWindowExt(100, 50)
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // CreateBrushIndirect(solid, red)
    record(0x012D, {0});                     // SelectObject(brush)
    record(0x02FA, {5, 0, 0, 0, 0});         // CreatePenIndirect(null pen)
    record(0x012D, {1});                     // SelectObject(pen)
    record(0x041B, {50, 100, 0, 0});         // Rectangle(0, 0, 100, 50)
    record(0x0000, {});                      // end
    const uint32_t words = 9 + uint32_t(records.size() / 2);
    Put16(s, 1), Put16(s, 9), Put16(s, 0x300);
    Put32(s, words);
    Put16(s, 2);
    Put32(s, 8);
    Put16(s, 0);
    return s + records;
}

// An enhanced metafile: a 100 x 50 device-pixel red rectangle without outline; the frame (0.01 mm) is that
// at 0.3125 mm a pixel.
std::string RedRectangleEmf() {
    std::string records;
    auto record = [&](uint32_t Type, std::initializer_list<uint32_t> Params) {
        Put32(records, Type);
        Put32(records, uint32_t(8 + 4 * Params.size()));
        for (uint32_t p : Params) Put32(records, p);
    };
    record(39, {1, 0, 0x000000FF, 0});  // EMR_CREATEBRUSHINDIRECT: solid red
    record(37, {1});                    // EMR_SELECTOBJECT
    record(37, {0x80000008u});          // EMR_SELECTOBJECT(NULL_PEN)
    record(43, {0, 0, 100, 50});        // EMR_RECTANGLE
    record(14, {0, 16, 20});            // EMR_EOF
    std::string s;
    Put32(s, 1);
    Put32(s, 88);
    for (int v : {0, 0, 99, 49}) Put32(s, v);      // bounds
    for (int v : {0, 0, 3125, 1562}) Put32(s, v);  // frame
    Put32(s, 0x464D4520u);
    Put32(s, 0x10000);
    Put32(s, uint32_t(88 + records.size()));
    Put32(s, 6);
    Put16(s, 2), Put16(s, 0);
    Put32(s, 0), Put32(s, 0), Put32(s, 0);
    Put32(s, 1024), Put32(s, 768), Put32(s, 320), Put32(s, 240);
    return s + records;
}

template <class T>
std::unique_ptr<TGraphic> Load(const std::string& Bytes) {
    auto g = std::make_unique<T>();
    g->LoadFromBytes(Bytes);
    return g;
}

class PictureDraw : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    // The item painted at (10, 10) on a white 200 x 120 image.
    TRasterImage PaintItem(TRVGraphicItemInfo& Item) {
        TRasterImage target(200, 120, 0xFFFFFFFFu);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            Item.Paint(10, 10, *canvas, 0, Style);
        }
        return target;
    }
    TRVStyle Style;
};

bool Reddish(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; }

TEST_F(PictureDraw, EveryRasterFormatLandsInsideTheSpacing) {
    const TRasterImage card = TestCard(false);  // 4 x 3: red, green, blue, white / ...
    struct {
        const char* Name;
        std::unique_ptr<TGraphic> Picture;
        uint32_t TopLeft;  // the colour at the picture's first pixel
    } cases[] = {
        {"bmp", Load<TBitmap>(MakeBmp(card)), card.Pixel(0, 0)},
        {"png", Load<TPNGObject>(MakePng(card)), card.Pixel(0, 0)},
        {"jpeg", Load<TJPEGImage>(MakeJpeg(4, 3, 255, 0, 0)), 0xFFFE0000u},
        {"ico", Load<TIcon>(MakeIco(4, 3)), 0xFFFFFFFFu},  // the masked pixel shows the white beneath
        {"gif", Load<TGIFImage>(MakeGif(4, 3, 1, false)), 0xFFFF0000u},
    };
    for (auto& c : cases) {
        TRVGraphicItemInfo item(nullptr, std::move(c.Picture), 0);
        item.Spacing = 3;
        const TRasterImage r = PaintItem(item);
        EXPECT_EQ(r.Pixel(12, 12), 0xFFFFFFFFu) << c.Name;  // the spacing
        const uint32_t p = r.Pixel(13, 13);
        // JPEG colours are near, not exact.
        if (std::string(c.Name) == "jpeg")
            EXPECT_TRUE(Reddish(p)) << std::hex << p;
        else
            EXPECT_EQ(p, c.TopLeft) << c.Name << " " << std::hex << p;
        EXPECT_EQ(r.Pixel(17, 13), 0xFFFFFFFFu) << c.Name;  // right of the 4-pixel picture
    }
}

TEST_F(PictureDraw, TransparentBitmapAndAlphaPngShowWhatIsBeneath) {
    TRasterImage img(4, 4, 0xFF00FF00u);
    img.SetPixel(0, 3, 0xFFFF00FFu);  // bottom-left: the automatic transparent colour
    img.SetPixel(2, 0, 0xFFFF00FFu);
    auto bmp = Load<TBitmap>(MakeBmp(img));
    bmp->SetTransparent(true);
    TRVGraphicItemInfo b(nullptr, std::move(bmp), 0);
    b.Spacing = 0;
    TRasterImage r = PaintItem(b);
    EXPECT_EQ(r.Pixel(12, 10), 0xFFFFFFFFu);
    EXPECT_EQ(r.Pixel(11, 10), 0xFF00FF00u);
    TRasterImage half(2, 2, 0x80000000u);
    TRVGraphicItemInfo p(nullptr, Load<TPNGObject>(MakePng(half)), 0);
    p.Spacing = 0;
    r = PaintItem(p);
    const uint32_t mixed = r.Pixel(10, 10);
    EXPECT_NEAR(int(mixed & 0xFF), 127, 2) << std::hex << mixed;
}

TEST_F(PictureDraw, WidthAndHeightStretchThePicture) {
    TRVGraphicItemInfo item(nullptr, Load<TBitmap>(MakeBmp(TRasterImage(2, 2, 0xFF0000FFu))), 0);
    item.Spacing = 0;
    item.ImageWidth = 40;
    item.ImageHeight = 20;
    const TRasterImage r = PaintItem(item);
    EXPECT_EQ(r.Pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(49, 29), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(50, 29), 0xFFFFFFFFu);
    EXPECT_EQ(r.Pixel(49, 30), 0xFFFFFFFFu);
}

TEST_F(PictureDraw, MetafilesArePlayedNotPlaceholders) {
    struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {{"wmf", RedRectangleWmf()}, {"emf", RedRectangleEmf()}};
    for (const auto& c : cases) {
        auto mf = std::make_unique<TMetafile>();
        mf->LoadFromBytes(c.Bytes);
        ASSERT_NE(mf->Svg(), nullptr) << c.Name;
        TRVGraphicItemInfo item(nullptr, std::move(mf), 0);
        item.Spacing = 0;
        // Drawn at 120 x 60: a vector picture fills any size.
        item.ImageWidth = 120;
        item.ImageHeight = 60;
        const TRasterImage r = PaintItem(item);
        for (TPoint p : {TPoint{15, 15}, TPoint{70, 40}, TPoint{125, 65}})
            EXPECT_TRUE(Reddish(r.Pixel(p.X, p.Y)))
                << c.Name << " " << p.X << "," << p.Y << " " << std::hex << r.Pixel(p.X, p.Y);
        EXPECT_EQ(r.Pixel(135, 40), 0xFFFFFFFFu) << c.Name;
        EXPECT_EQ(r.Pixel(70, 75), 0xFFFFFFFFu) << c.Name;
    }
}

TEST_F(PictureDraw, DamagedMetafileDrawsAPlaceholderNotNothing) {
    // Valid structure (it loads), but records the libraries cannot play: the frame still shows.
    auto mf = std::make_unique<TMetafile>();
    mf->LoadFromBytes(MakePlaceableWmf(100, 50, 0));
    TRVGraphicItemInfo item(nullptr, std::move(mf), 0);
    item.Spacing = 0;
    const TRasterImage r = PaintItem(item);
    int dark = 0;
    for (int y = 10; y < 10 + item.GetImageHeight(&Style); ++y)
        for (int x = 10; x < 10 + item.GetImageWidth(&Style); ++x) dark += r.Pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(dark, 0);
}

TEST_F(PictureDraw, DamagedBodyShowsTheSubstitutePicture) {
    RegisterDocumentClasses();
    TRVStyle style;
    TRVDataHostSettings host;
    ApplyMainWindowDocumentSettings(host, style, nullptr);
    TCustomRVData data;
    data.SetHost(&host);
    std::string bmp = MakeBmp(TRasterImage(8, 8, 0xFF0000FFu));
    bmp.resize(bmp.size() / 2);  // cut short
    std::string hex;
    for (unsigned char ch : bmp) hex += {"0123456789ABCDEF"[ch >> 4], "0123456789ABCDEF"[ch & 15]};
    const std::string doc = "-8 1 3\r\n-3 3 0 0 0 0 0\r\npic\r\nTBitmap\r\n" + hex + "\r\n";
    TMemoryStream s;
    s.WriteBuffer(doc.data(), int32_t(doc.size()));
    s.SetPosition(0);
    TRVFReadParams params;
    ASSERT_TRUE(RVFReadDocument(data, s, params));
    auto* item = dynamic_cast<TRVGraphicItemInfo*>(data.GetItem(0));
    ASSERT_NE(item, nullptr);
    const TRasterImage drawn = PaintItem(*item);
    // What the substitute itself draws.
    TRasterImage expected(200, 120, 0xFFFFFFFFu);
    {
        auto canvas = CreateImageCanvas(expected, 96, 96);
        const TGraphic* sub = style.InvalidPicture();
        canvas->Draw(10 + item->Spacing, 10 + item->Spacing, *sub);
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(drawn, TRasterImage(200, 120, 0xFFFFFFFFu));
}

// --- Animation ----------------------------------------------------------------------------------------

TEST_F(PictureDraw, AnimatedGifMovesOnTheViewsTimerOnlyWhenStarted) {
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    TTestWindowPeer peer{{200, 100}};
    VAdudUrev view;
    view.SetStyle(&style);
    view.WindowCreated(&peer);
    // Three frames with the default delay (the test GIF has none: 100 ms each).
    auto gif = Load<TGIFImage>(MakeGif(6, 6, 3, false));
    auto item = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(gif), 0);
    item->ParaNo = 0;
    view.RVData().AppendItem("anim", std::move(item));
    view.Format();
    auto frame = [&] {
        TRasterImage target(200, 100, 0xFFFFFFFFu);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            view.PaintTo(*canvas, Rect(0, 0, 200, 100));
        }
        const TRVDrawLineInfo& di = view.RVData().DrawItems()[0];
        return target.Pixel(di.Left + 1, di.Top + 1);  // inside the 1-pixel spacing
    };
    const uint32_t first = frame();
    // Manual start (the default): the timer does not run until asked.
    EXPECT_EQ(peer.Timers.count(rvAnimationTimerId), 0u);
    view.TimerTick(rvAnimationTimerId);
    EXPECT_EQ(frame(), first);
    view.StartAnimation();
    ASSERT_EQ(peer.Timers.count(rvAnimationTimerId), 1u);
    const int ticksPerFrame = 100 / peer.Timers[rvAnimationTimerId];
    std::vector<uint32_t> seen{first};
    for (int f = 0; f < 3; ++f) {
        const int before = peer.Invalidations;
        for (int t = 0; t < ticksPerFrame; ++t) view.TimerTick(rvAnimationTimerId);
        EXPECT_GT(peer.Invalidations, before);  // the picture's rectangle was repainted
        seen.push_back(frame());
    }
    // The picture's pixel (0, 0) of frame f has colour f % 4: red, green, blue, then red again.
    EXPECT_EQ(seen[0], 0xFFFF0000u);
    EXPECT_EQ(seen[1], 0xFF00FF00u);
    EXPECT_EQ(seen[2], 0xFF0000FFu);
    EXPECT_EQ(seen[3], 0xFFFF0000u);
    view.Clear();
    EXPECT_EQ(peer.Timers.count(rvAnimationTimerId), 0u);
    EXPECT_FALSE(view.Animating());
    view.WindowDestroying();
}

TEST_F(PictureDraw, OnFormatStartsAndDisabledNeverDoes) {
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    for (TRVAnimationMode mode : {rvaniOnFormat, rvaniDisabled}) {
        TTestWindowPeer peer{{200, 100}};
        VAdudUrev view;
        view.SetStyle(&style);
        view.AnimationMode = mode;
        view.WindowCreated(&peer);
        auto item =
            std::make_unique<TRVGraphicItemInfo>(nullptr, Load<TGIFImage>(MakeGif(6, 6, 2, false)), 0);
        item->ParaNo = 0;
        view.RVData().AppendItem("anim", std::move(item));
        view.Format();
        if (mode == rvaniDisabled) view.StartAnimation();
        EXPECT_EQ(view.Animating(), mode == rvaniOnFormat);
        EXPECT_EQ(peer.Timers.count(rvAnimationTimerId), mode == rvaniOnFormat ? 1u : 0u);
        view.WindowDestroying();
    }
}

}  // namespace
}  // namespace kvd::test
