// Backgrounds: where each style puts the picture (recording canvas), the colour under transparent or
// positioned pictures, the printed placements at device size, and the view's background: read and saved
// with the document, painted behind it, repainting everything on scroll when it does not move with it.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVBackground.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "platform/Streams.h"
#include "rvf/MainWindowSettings.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

std::unique_ptr<TBitmap> SolidBitmap(int W, int H, uint32_t Argb = 0xFF102030u) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetRaster(TRasterImage(W, H, Argb));
    return bmp;
}

// The positions of the picture copies drawn (raster draws), in drawing order.
std::vector<TPoint> Copies(const TRecordingCanvas& C) {
    std::vector<TPoint> r;
    for (const TDrawCall& c : C.Calls())
        if (c.Op == "DrawRaster" || c.Op == "StretchDrawRaster") r.push_back({c.Rect.Left, c.Rect.Top});
    return r;
}

class BackgroundPaint : public ::testing::Test {
protected:
    TRecordingCanvas Canvas{6, 10, 3};
    TRVBackground Back;
    TRVBackgroundPaint P;
    void SetUp() override {
        Back.Image = SolidBitmap(10, 10);
        P.Color = clWhite;
        P.W = 100;
        P.H = 100;
    }
};

TEST_F(BackgroundPaint, TiledCopiesCoverTheRectangleOnTheAreaGrid) {
    Back.Style = bsTiled;
    P.R = Rect(15, 15, 35, 25);
    Back.DrawBackground(Canvas, P);
    const std::vector<TPoint> expected = {{10, 10}, {20, 10}, {30, 10}, {10, 20}, {20, 20}, {30, 20}};
    EXPECT_EQ(Copies(Canvas), expected);
    // An opaque picture that covers the area needs no colour under it.
    EXPECT_TRUE(Canvas.Log("FillRect").empty());
}

TEST_F(BackgroundPaint, ScrolledTilesMoveWithTheDocumentAndFixedOnesDoNot) {
    P.R = Rect(15, 15, 35, 25);
    P.ScrollX = 3;
    P.ScrollY = 3;
    Back.Style = bsTiledAndScrolled;
    Back.DrawBackground(Canvas, P);
    std::vector<TPoint> expected = {{7, 7}, {17, 7}, {27, 7}, {7, 17}, {17, 17}, {27, 17}};
    EXPECT_EQ(Copies(Canvas), expected);
    Canvas.Clear();
    Back.Style = bsTiled;
    Back.DrawBackground(Canvas, P);
    expected = {{10, 10}, {20, 10}, {30, 10}, {10, 20}, {20, 20}, {30, 20}};
    EXPECT_EQ(Copies(Canvas), expected);
    // Scrolling repaints everything for a fixed tiling, moves pixels for a scrolled one.
    EXPECT_TRUE(Back.ScrollRepaint());
    Back.Style = bsTiledAndScrolled;
    EXPECT_FALSE(Back.ScrollRepaint());
}

TEST_F(BackgroundPaint, OneCopyPlacedByStyleOverTheColour) {
    Back.Image = SolidBitmap(11, 11);
    P.R = Rect(0, 0, 100, 100);
    P.AreaOrigin = {5, 7};  // the area's top-left on the canvas
    struct {
        TBackgroundStyle Style;
        TPoint At;
    } cases[] = {{bsCentered, {44, 44}},
                 {bsTopLeft, {0, 0}},
                 {bsTopRight, {89, 0}},
                 {bsBottomLeft, {0, 89}},
                 {bsBottomRight, {89, 89}}};
    for (const auto& c : cases) {
        Canvas.Clear();
        Back.Style = c.Style;
        Back.DrawBackground(Canvas, P);
        const auto calls = Canvas.Calls();
        ASSERT_EQ(calls.size(), 2u) << int(c.Style);
        EXPECT_EQ(calls[0].Op, "FillRect");
        EXPECT_EQ(calls[0].Brush.Color, clWhite);
        EXPECT_EQ(calls[1].Rect, Bounds(c.At.X + 5, c.At.Y + 7, 11, 11)) << int(c.Style);
    }
    Canvas.Clear();
    Back.Style = bsStretched;
    Back.DrawBackground(Canvas, P);
    EXPECT_EQ(Canvas.Calls().back().Rect, Rect(5, 7, 105, 107));
}

TEST_F(BackgroundPaint, TransparentPictureGetsTheColourFirstAndEmptyOnesOnlyTheColour) {
    Back.Style = bsStretched;
    Back.Image->SetTransparent(true);
    P.R = Rect(0, 0, 100, 100);
    Back.DrawBackground(Canvas, P);
    ASSERT_EQ(Canvas.Calls().size(), 2u);
    EXPECT_EQ(Canvas.Calls()[0].Op, "FillRect");
    EXPECT_EQ(Canvas.Calls()[1].Op, "StretchDrawRaster");
    // An empty picture is never drawn.
    Canvas.Clear();
    Back.Image = std::make_unique<TBitmap>();
    Back.DrawBackground(Canvas, P);
    EXPECT_EQ(Canvas.Log(), std::vector<std::string>{"FillRect(0,0,100,100)"});
    // No colour and no picture: nothing at all.
    Canvas.Clear();
    P.Color = clNone;
    Back.DrawBackground(Canvas, P);
    EXPECT_TRUE(Canvas.Calls().empty());
}

TEST(Background, ItemStylesMapBothWaysAndQueries) {
    TRVBackground b;
    const struct {
        TRVItemBackgroundStyle In;
        TBackgroundStyle Stored;
    } set[] = {{rvbsColor, bsNoBitmap},
               {rvbsStretched, bsStretched},
               {rvbsTiled, bsTiled},
               {rvbsCentered, bsCentered},
               {TRVItemBackgroundStyle(9), bsTiled}};
    for (const auto& c : set) {
        b.SetItemBackStyle(c.In);
        EXPECT_EQ(b.Style, c.Stored);
    }
    const struct {
        TBackgroundStyle Stored;
        TRVItemBackgroundStyle Out;
    } get[] = {{bsNoBitmap, rvbsColor},         {bsStretched, rvbsStretched}, {bsTiled, rvbsTiled},
               {bsTiledAndScrolled, rvbsTiled}, {bsCentered, rvbsCentered},   {bsBottomRight, rvbsCentered}};
    for (const auto& c : get) {
        b.Style = c.Stored;
        EXPECT_EQ(b.ItemBackStyle(), c.Out);
    }
    // Empty, transparent-or-positioned.
    b.Style = bsNoBitmap;
    EXPECT_TRUE(b.Empty());
    b.Image = SolidBitmap(2, 2);
    EXPECT_FALSE(b.Empty());
    b.Style = bsTiled;
    EXPECT_FALSE(b.IsTransparentOrPositioned());
    b.Style = bsTopRight;
    EXPECT_TRUE(b.IsTransparentOrPositioned());
    b.Style = bsTiled;
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(MakeJpeg(4, 4, 10, 20, 30));
    b.SetPicture(&jpeg);
    EXPECT_FALSE(b.IsTransparentOrPositioned());  // JPEG images are opaque
    TPNGObject png;
    png.LoadFromBytes(MakePng(TestCard(true)));
    b.SetPicture(&png);
    EXPECT_TRUE(b.IsTransparentOrPositioned());
}

TEST(BackgroundPrinted, CopiesAtTheDeviceSizeFromThePrintedRectangle) {
    TRVBackground b;
    b.Image = SolidBitmap(10, 10);
    b.SetItemBackStyle(rvbsTiled);
    TRecordingCanvas c{6, 10, 3};
    // Three device pixels per screen pixel: 30 x 30 copies from P's top-left (those that meet P).
    b.DrawBackgroundPrinted(c, Rect(100, 200, 160, 245), Rect(100, 200, 160, 245), clNone, 96, 288);
    std::vector<TPoint> expected = {{100, 200}, {130, 200}, {100, 230}, {130, 230}};
    EXPECT_EQ(Copies(c), expected);
    EXPECT_TRUE(c.Log("FillRect").empty());
    // Centred in B, over the colour.
    c.Clear();
    b.SetItemBackStyle(rvbsCentered);
    b.DrawBackgroundPrinted(c, Rect(100, 200, 200, 300), Rect(100, 200, 200, 300), clRed, 96, 288);
    ASSERT_EQ(c.Log("FillRect").size(), 1u);
    expected = {{135, 235}};
    EXPECT_EQ(Copies(c), expected);
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "StretchDrawRaster") { EXPECT_EQ(call.Rect, Rect(135, 235, 165, 265)); }
}

TEST(BackgroundPrinted, TransparentPictureOverNoColourShowsTheDocumentBeneath) {
    QtTestApp();  // canvases on images: the copies over the document beneath are composed on one
    TRVBackground b;
    b.Image = SolidBitmap(10, 10, 0xFF0000FFu);
    b.Image->SetTransparent(true);  // automatic: the bottom-left colour, so the whole picture is clear
    b.SetItemBackStyle(rvbsStretched);
    TRecordingCanvas c{6, 10, 3};
    std::vector<TRect> asked;
    b.DrawBackgroundPrinted(c, Rect(0, 0, 40, 20), Rect(0, 0, 40, 20), clNone, 96, 96,
                            [&](TCanvas&, const TRect& R) { asked.push_back(R); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Rect(0, 0, 40, 20));
}

// --- The view's background -----------------------------------------------------------------------------

class ViewBackground : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDocumentClasses();
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        View.SetOptions(MainWindowViewOptions);
        View.SetRVFOptions(MainWindowRVFOptions);
        View.SetFormatCanvas(&Measure);
        View.PaintThroughBuffer = false;
        View.WindowCreated(&Peer);
    }
    void TearDown() override { View.WindowDestroying(); }
    bool Load(const std::string& Rvf) {
        TMemoryStream s;
        s.WriteBuffer(Rvf.data(), int32_t(Rvf.size()));
        s.SetPosition(0);
        const bool ok = View.LoadDocumentStream(s);
        View.Format();
        return ok;
    }
    static std::string Hex(const std::string& Bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (unsigned char ch : Bytes) out += {digits[ch >> 4], digits[ch & 15]};
        return out;
    }
    TRVStyle Style;
    TFixedMetricsCanvas Measure{6, 10, 3};
    TRecordingCanvas Out{6, 10, 3};
    TTestWindowPeer Peer{{300, 200}};
    VAdudUrev View;
};

TEST_F(ViewBackground, ReadPaintedScrolledAndSavedAgain) {
    const std::string bmp = MakeBmp(TRasterImage(40, 30, 0xFF336699u));
    std::string doc = "-8 1 3\r\n-7 2 0 0 0 0 2 255\r\nTBitmap\r\n" + Hex(bmp) + "\r\n";
    for (int i = 0; i < 60; ++i) doc += "0 1 0 0 0 0\r\nLine " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(Load(doc));
    ASSERT_NE(View.BackgroundBitmap(), nullptr);
    EXPECT_EQ(View.BackgroundBitmap()->Width(), 40);
    EXPECT_EQ(View.BackgroundStyle(), bsTiled);
    EXPECT_EQ(View.Color, 255);

    // Painted behind the text: the first copy at the client's top-left.
    View.PaintTo(Out, Rect(0, 0, 300, 200));
    const std::vector<TPoint> copies = Copies(Out);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.front(), TPoint(0, 0));
    EXPECT_EQ(copies.size(), 8u * 7u);  // 300 / 40 -> 8 columns, 200 / 30 -> 7 rows

    // A fixed tiling: scrolling repaints instead of moving pixels.
    Peer.Scrolls.clear();
    View.SetVPos(3, true);
    EXPECT_TRUE(Peer.Scrolls.empty());
    View.SetBackgroundStyle(bsTiledAndScrolled);
    View.SetVPos(5, true);
    EXPECT_EQ(Peer.Scrolls.size(), 1u);

    // Saved back: the record carries the style, the colour and the same picture.
    TMemoryStream saved;
    ASSERT_TRUE(View.SaveDocumentStream(saved, false));
    VAdudUrev again;
    again.SetStyle(&Style);
    again.SetRVFOptions(MainWindowRVFOptions);
    saved.SetPosition(0);
    ASSERT_TRUE(again.LoadDocumentStream(saved));
    EXPECT_EQ(again.BackgroundStyle(), bsTiledAndScrolled);
    auto* back = dynamic_cast<const TBitmap*>(again.BackgroundBitmap());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Bytes(), bmp);
}

}  // namespace
}  // namespace kvd::test
