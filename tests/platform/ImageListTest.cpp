// Image lists: the program's built-in bullet images, transparent drawing, the half blend of selected
// images, and images rendered afresh at a printer's size.
#include <gtest/gtest.h>

#include <set>

#include "platform/BuiltinImages.h"
#include "platform/Canvas.h"
#include "platform/ImgList.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

int Alpha(uint32_t Argb) { return int(Argb >> 24); }

TEST(BuiltinImages, SixteenDistinctShapesWithDistinctHoveredVariants) {
    TCustomImageList list;
    list.SetSize(23, 23);
    AddBuiltinImages(list);
    ASSERT_EQ(list.Count(), 2 * kBuiltinImageCount);
    ASSERT_GE(kBuiltinImageCount, 16);
    std::set<std::vector<uint32_t>> seen;
    for (int i = 0; i < list.Count(); ++i) {
        const TRasterImage* img = list.Image(i);
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->Width(), 23);
        ASSERT_EQ(img->Height(), 23);
        // Transparent around the shape, something opaque inside it.
        EXPECT_EQ(Alpha(img->Pixel(0, 0)), 0) << BuiltinImageName(i);
        EXPECT_EQ(Alpha(img->Pixel(22, 22)), 0) << BuiltinImageName(i);
        int opaque = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x) opaque += Alpha(img->Pixel(x, y)) == 255;
        EXPECT_GT(opaque, 10) << BuiltinImageName(i);
        EXPECT_FALSE(BuiltinImageName(i).empty());
        seen.insert(std::vector<uint32_t>(img->Bits(), img->Bits() + 23 * 23));
    }
    EXPECT_EQ(seen.size(), size_t(list.Count()));
    EXPECT_EQ(BuiltinImageName(2 * kBuiltinImageCount), "");
}

TEST(BuiltinImages, ShapesLandWhereTheirNamesSay) {
    TRasterImage disc(20, 20), ring(20, 20), dash(20, 20);
    RenderBuiltinImage(0, disc);
    RenderBuiltinImage(1, ring);
    RenderBuiltinImage(11, dash);
    EXPECT_EQ(disc.Pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(Alpha(ring.Pixel(10, 10)), 0);  // the ring's hole
    EXPECT_EQ(Alpha(ring.Pixel(10, 6)), 255);
    EXPECT_EQ(Alpha(dash.Pixel(10, 10)), 255);
    EXPECT_EQ(Alpha(dash.Pixel(10, 4)), 0);
}

class ImageListDraw : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
    }
    // Draws with Fn on a white image of W x H and returns it.
    template <class F>
    TRasterImage Paint(int W, int H, F Fn) {
        TRasterImage target(W, H, 0xFFFFFFFFu);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            Fn(*canvas);
        }
        return target;
    }
};

TEST_F(ImageListDraw, TransparentWhereTheImageIsAndHalfBlendedWhenAsked) {
    TCustomImageList list;
    list.SetSize(4, 4);
    TRasterImage img(4, 4);  // transparent but for a black 2 x 2 square in the middle
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) img.SetPixel(x, y, 0xFF000000u);
    ASSERT_EQ(list.Add(img), 0);
    const TRasterImage plain = Paint(10, 10, [&](TCanvas& c) { list.Draw(c, 3, 3, 0); });
    EXPECT_EQ(plain.Pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(plain.Pixel(3, 3), 0xFFFFFFFFu);  // the image's transparent corner shows the white beneath
    const TRasterImage blended = Paint(10, 10, [&](TCanvas& c) { list.Draw(c, 3, 3, 0, clRed); });
    EXPECT_EQ(blended.Pixel(4, 4), 0xFF7F0000u);
    EXPECT_EQ(blended.Pixel(3, 3), 0xFFFFFFFFu);
    // An index outside the list draws nothing.
    const TRasterImage none = Paint(10, 10, [&](TCanvas& c) {
        list.Draw(c, 0, 0, 1);
        list.Draw(c, 0, 0, -1);
    });
    EXPECT_EQ(none, TRasterImage(10, 10, 0xFFFFFFFFu));
}

TEST_F(ImageListDraw, RenderedImagesAreDrawnAfreshAtTheTargetSize) {
    TCustomImageList list;
    list.SetSize(23, 23);
    AddBuiltinImages(list);
    // The ring at six times its size, as on a printer: its edge is as sharp as at 23 pixels (no stretched
    // pixels), so a pixel just inside the hole is fully clear and one inside the ring fully opaque.
    const TRasterImage big =
        Paint(138, 138, [&](TCanvas& c) { list.StretchDraw(c, Rect(0, 0, 138, 138), 1); });
    TRasterImage expected(138, 138);
    RenderBuiltinImage(1, expected);
    for (int y = 0; y < 138; y += 7)
        for (int x = 0; x < 138; x += 7)
            if (Alpha(expected.Pixel(x, y)) == 255)
                EXPECT_EQ(big.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
            else if (Alpha(expected.Pixel(x, y)) == 0)
                EXPECT_EQ(big.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST(ImageList, NewSizeEmptiesTheListAndCountMakesEmptySlots) {
    TCustomImageList list;
    list.SetSize(23, 23);
    AddBuiltinImages(list);
    list.SetSize(16, 16);
    EXPECT_EQ(list.Count(), 0);
    list.SetCount(3);
    EXPECT_EQ(list.Count(), 3);
    ASSERT_NE(list.Image(2), nullptr);
    EXPECT_TRUE(list.Image(2)->Empty());
    EXPECT_EQ(list.Image(3), nullptr);
}

}  // namespace
}  // namespace kvd::test
