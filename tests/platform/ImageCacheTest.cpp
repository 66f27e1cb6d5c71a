// The bounded cache of decoded pictures: the budget holds, the least recently drawn pictures go first and
// are decoded again when drawn again, copies of a graphic decode once, failures are not retried, and pixels
// a caller holds survive an eviction.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/ImageCache.h"
#include "tests/platform/GraphicsTestImages.h"

namespace kvd::test {
namespace {

class ImageCache : public ::testing::Test {
protected:
    // Room for two 100 x 100 images, not three.
    void SetUp() override { FOld = SetDecodedImageBudget(2 * 100 * 100 * 4 + 1000); }
    void TearDown() override { SetDecodedImageBudget(FOld); }
    static std::function<TRasterImage()> Decoder(int& Calls) {
        return [&Calls] {
            ++Calls;
            return TRasterImage(100, 100, 0xFF000000u | uint32_t(Calls));
        };
    }
    size_t FOld = 0;
};

TEST_F(ImageCache, LeastRecentlyUsedGoFirstAndComeBackDecodedAgain) {
    TDecodedImageSlot a, b, c;
    int ca = 0, cb = 0, cc = 0;
    a.Get(Decoder(ca));
    b.Get(Decoder(cb));
    a.Get(Decoder(ca));  // a is now the most recent
    c.Get(Decoder(cc));  // over the budget: b goes
    EXPECT_TRUE(a.Cached());
    EXPECT_FALSE(b.Cached());
    EXPECT_TRUE(c.Cached());
    EXPECT_LE(DecodedImageBytes(), DecodedImageBudget());
    EXPECT_EQ(ca, 1);
    b.Get(Decoder(cb));
    EXPECT_EQ(cb, 2);
    EXPECT_FALSE(a.Cached());  // a was the least recent now
}

TEST_F(ImageCache, PixelsHeldByADrawSurviveTheirEviction) {
    TDecodedImageSlot a, b, c;
    int ca = 0, cb = 0, cc = 0;
    std::shared_ptr<const TRasterImage> held = a.Get(Decoder(ca));
    b.Get(Decoder(cb));
    c.Get(Decoder(cc));
    EXPECT_FALSE(a.Cached());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Pixel(99, 99), 0xFF000001u);
}

TEST_F(ImageCache, FailuresAreRememberedAndGoneSlotsFreeTheirBytes) {
    int calls = 0;
    {
        TDecodedImageSlot bad;
        auto failing = [&]() -> TRasterImage {
            ++calls;
            throw EInvalidGraphic("broken");
        };
        EXPECT_EQ(bad.Get(failing), nullptr);
        EXPECT_EQ(bad.Get(failing), nullptr);
        EXPECT_EQ(calls, 1);
    }
    const size_t before = DecodedImageBytes();
    {
        TDecodedImageSlot s;
        int n = 0;
        s.Get(Decoder(n));
        EXPECT_GT(DecodedImageBytes(), before);
    }
    EXPECT_EQ(DecodedImageBytes(), before);
}

TEST_F(ImageCache, CopiesOfAGraphicShareTheirPixels) {
    TBitmap bmp;
    bmp.LoadFromBytes(MakeBmp(TRasterImage(50, 40, 0xFF112233u)));
    const auto copy = bmp.Clone();
    const TRasterImage* first = bmp.Raster();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<const TBitmap&>(*copy).Raster(), first);
    // New bytes: new pixels.
    bmp.LoadFromBytes(MakeBmp(TRasterImage(5, 4, 0xFF445566u)));
    ASSERT_NE(bmp.Raster(), nullptr);
    EXPECT_EQ(bmp.Raster()->Pixel(0, 0), 0xFF445566u);
    EXPECT_EQ(static_cast<const TBitmap&>(*copy).Raster()->Pixel(0, 0), 0xFF112233u);
}

}  // namespace
}  // namespace kvd::test
