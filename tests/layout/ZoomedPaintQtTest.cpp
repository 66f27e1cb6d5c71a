// Non-text items of a zoomed layout fill their scaled boxes on a real canvas, also through the offset
// mapping the view paints with when it draws without a buffer; breaks draw their line scaled.
#include <gtest/gtest.h>

#include "layout/RVZoomedPaint.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlue = 0xFF0000FFu;

class ZoomedPaint : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    // The item painted at (10, 10) of a white 100 x 60 image at Zoom percent, the canvas mapped by Offset.
    TRasterImage Paint(TCustomRVItemInfo& Item, int Zoom, TPoint Offset = {}) {
        TRasterImage target(100, 60, kWhite);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            TMapping m;
            m.ViewportOrg = Offset;
            canvas->SetMapping(m);
            TRVScaleInfo sc;
            sc.DevicePPIX = sc.DevicePPIY = 96 * Zoom / 100;
            RVPaintNonTextItem(Item, Data, 10, 90, 10, *canvas, 0, Style, sc);
        }
        return target;
    }
    TRVStyle Style;
    TCustomRVData Data;
};

TEST_F(ZoomedPaint, APictureFillsItsScaledBoxInsideTheScaledSpacing) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromBytes(MakeBmp(TRasterImage(4, 4, kBlue)));
    TRVGraphicItemInfo item(nullptr, std::move(bitmap), 0);
    item.Spacing = 1;
    struct Case {
        int Zoom;
        TPoint Offset;
        int First, Last;  // the picture's first and last pixel on both axes
    };
    for (const Case& c :
         {Case{100, {}, 11, 14}, Case{200, {}, 12, 19}, Case{300, {}, 13, 24}, Case{200, {5, 5}, 17, 24}}) {
        SCOPED_TRACE(testing::Message() << c.Zoom << "% offset " << c.Offset.X);
        const TRasterImage r = Paint(item, c.Zoom, c.Offset);
        EXPECT_EQ(r.Pixel(c.First - 1, c.First - 1), kWhite);
        EXPECT_EQ(r.Pixel(c.First, c.First), kBlue);
        EXPECT_EQ(r.Pixel(c.Last, c.Last), kBlue);
        EXPECT_EQ(r.Pixel(c.Last + 1, c.Last), kWhite);
        EXPECT_EQ(r.Pixel(c.Last, c.Last + 1), kWhite);
    }
}

TEST_F(ZoomedPaint, ABreakDrawsItsLineScaled) {
    TRVBreakItemInfo item;
    item.Color = clBlue;
    item.LineWidth = 2;
    auto rows = [](const TRasterImage& r) {
        int n = 0;
        for (int y = 0; y < r.Height(); ++y) n += r.Pixel(50, y) != kWhite;
        return n;
    };
    EXPECT_EQ(rows(Paint(item, 100)), 2);
    EXPECT_EQ(rows(Paint(item, 200)), 4);
}

}  // namespace
}  // namespace kvd::test
