// Bullets and hotspots drawn from their image list, in pixels: inside the spacing, transparent, the hovered
// image of a hovered hotspot, half blended with the selection colour when selected, scaled on paper.
#include <gtest/gtest.h>

#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Canvas.h"
#include "platform/ImgList.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

class BulletPaint : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        List.SetSize(4, 4);
        // Image 0 blue, image 1 green; each transparent in its top-left pixel.
        for (uint32_t c : {0xFF0000FFu, 0xFF00FF00u}) {
            TRasterImage img(4, 4, c);
            img.SetPixel(0, 0, 0);
            List.Add(img);
        }
        Style.SelColor = clRed;
        Style.InactiveSelColor = clNone;
    }
    template <class F>
    TRasterImage Paint(F Fn) {
        TRasterImage target(20, 20, 0xFFFFFFFFu);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            Fn(*canvas);
        }
        return target;
    }
    TCustomImageList List;
    TRVStyle Style;
};

TEST_F(BulletPaint, ImageInsideTheSpacingAndTransparent) {
    TRVBulletItemInfo b;
    b.ImageList = &List;
    b.Spacing = 2;
    const TRasterImage r = Paint([&](TCanvas& c) { b.Paint(5, 5, c, 0, Style); });
    EXPECT_EQ(r.Pixel(7, 7), 0xFFFFFFFFu);  // the transparent pixel
    EXPECT_EQ(r.Pixel(8, 7), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(11, 11), 0xFFFFFFFFu);
    EXPECT_EQ(r.Pixel(6, 8), 0xFFFFFFFFu);
}

TEST_F(BulletPaint, HoveredHotspotShowsItsHotImage) {
    TRVHotspotItemInfo h;
    h.ImageList = &List;
    h.ImageIndex = 0;
    h.HotImageIndex = 1;
    h.Spacing = 0;
    EXPECT_EQ(Paint([&](TCanvas& c) { h.Paint(0, 0, c, 0, Style); }).Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(Paint([&](TCanvas& c) { h.Paint(0, 0, c, rvidsHover, Style); }).Pixel(2, 2), 0xFF00FF00u);
    // A plain bullet has no hovered image.
    TRVBulletItemInfo b;
    b.ImageList = &List;
    b.Spacing = 0;
    EXPECT_EQ(Paint([&](TCanvas& c) { b.Paint(0, 0, c, rvidsHover, Style); }).Pixel(2, 2), 0xFF0000FFu);
}

TEST_F(BulletPaint, SelectedImageIsHalfBlendedWithTheSelectionColourOfTheFocusState) {
    TRVBulletItemInfo b;
    b.ImageList = &List;
    b.Spacing = 1;
    // Focused: SelColor (red) over blue gives (127, 0, 127); the frame is drawn in red around the box.
    const TRasterImage focused =
        Paint([&](TCanvas& c) { b.Paint(0, 0, c, rvidsSelected | rvidsControlFocused, Style); });
    EXPECT_EQ(focused.Pixel(2, 2), 0xFF7F007Fu);
    EXPECT_EQ(focused.Pixel(0, 3), 0xFFFF0000u);
    // Not focused with an inactive colour of clNone: neither blend nor frame.
    const TRasterImage unfocused = Paint([&](TCanvas& c) { b.Paint(0, 0, c, rvidsSelected, Style); });
    EXPECT_EQ(unfocused.Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(unfocused.Pixel(0, 3), 0xFFFFFFFFu);
}

TEST_F(BulletPaint, PrintedAtTheDeviceSize) {
    TRVBulletItemInfo b;
    b.ImageList = &List;
    b.Spacing = 1;
    const TRVDeviceRes device{96, 288};  // three device pixels per screen pixel
    const TRasterImage r =
        Paint([&](TCanvas& c) { b.Print(c, 0, 0, 20, false, nullptr, device, rvcmColor); });
    // Spacing 3, the image 12 x 12 device pixels.
    EXPECT_EQ(r.Pixel(2, 8), 0xFFFFFFFFu);
    EXPECT_EQ(r.Pixel(8, 8), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(14, 14), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(15, 15), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kvd::test
