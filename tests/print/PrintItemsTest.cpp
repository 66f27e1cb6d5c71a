// Pictures split across pages and controls printed as images.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "tests/print/PrintTestUtil.h"

namespace kvd::test {
namespace {

// Five lines, then a picture of 10 x Height pixels in a paragraph of its own, then a line.
void LinesPictureLine(TPrintEnv& e, int Height, int MinHeightOnPage) {
    // Items 0 to 4 are the lines, item 5 is the picture and item 6 is "After".
    e.Lines(0, 5);
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetRaster(TRasterImage(10, Height, 0xFF000000));
    // The picture item takes ownership of the bitmap. MinHeightOnPage is the smallest part of the
    // picture that may be left on a page, and 0 keeps the picture whole.
    auto pic = std::make_unique<TRVGraphicItemInfo>(&e.Source.RVData(), std::move(bmp), 0);
    pic->MinHeightOnPage = MinHeightOnPage;
    pic->ParaNo = 0;
    e.Source.RVData().AppendItem("", std::move(pic));
    e.Line("After");
}

TEST(PrintSplitPicture, PartsContinueOnTheFollowingPages) {
    TPrintEnv e;
    LinesPictureLine(e, 300, 20);
    const int pages = e.Paginate();
    const TRVDrawLines& d = e.Print.rv().RVData().DrawItems();
    // There are seven draw items: five lines, the picture and "After". A non-null Parts(5) shows
    // that the 300-pixel picture was split.
    ASSERT_EQ(d.Count(), 7);
    ASSERT_NE(d.Parts(5), nullptr);
    ASSERT_EQ(pages, 3);
    // Pages 2 and 3 both start inside draw item 5. Parts are numbered from 1, with part 1 on page
    // 1.
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 5, 5}));
    EXPECT_EQ(e.Page(2).StartPart, 2);
    EXPECT_EQ(e.Page(3).StartPart, 3);
    // The parts follow each other without a gap or an overlap: every page continues where the last ended.
    EXPECT_EQ(e.Page(2).StartY, 130);
    EXPECT_EQ(e.Page(3).StartY, 260);
    // The room left on page 1 below the picture is the height shown there. Page 2 resumes at that
    // depth into the picture, and page 3 one full page (130) further on.
    const int firstPart = 130 - (d[5].Top + 1);
    EXPECT_EQ(e.Page(2).PartOffset, firstPart);
    EXPECT_EQ(e.Page(3).PartOffset, firstPart + 130);
    // Page 2 shows the picture clipped to the page's band.
    TRecordingCanvas c;
    e.Print.DrawPage(2, c, false, false);
    bool clipped = false;
    // Looks for a clip whose top is 0 and whose bottom is 130, the band of page 2.
    for (const std::string& s : c.Log("IntersectClipRect"))
        if (s.find(",0,") != std::string::npos && s.find(",130)") != std::string::npos) clipped = true;
    EXPECT_TRUE(clipped) << ::testing::PrintToString(c.Log("IntersectClipRect"));
}

TEST(PrintSplitPicture, WithoutAMinimumHeightThePictureMovesWhole) {
    TPrintEnv e;
    // With no minimum, the 100-pixel picture does not fit below 65 pixels of lines. It moves whole
    // to page 2 and starts there as part 0.
    LinesPictureLine(e, 100, 0);
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 5}));
    EXPECT_EQ(e.Page(2).StartPart, 0);
}

TEST(PrintSplitPicture, AFirstPartBelowTheMinimumStartsOnTheNextPage) {
    TPrintEnv e;
    // The room on page 1 is below the 100-pixel minimum, so page 1 gets no part and page 2 begins
    // with part 1.
    LinesPictureLine(e, 300, 100);  // 64 pixels remain on page 1
    ASSERT_GE(e.Paginate(), 3);
    EXPECT_EQ(e.Page(2).StartDrawItemNo, 5);
    EXPECT_EQ(e.Page(2).StartPart, 1);
    EXPECT_EQ(e.Page(3).StartPart, 2);
}

// Any windowed control (the standard controls' header clashes with the view's border style names).
class TTestControl : public TWinControl {
public:
    std::string ClassName() const override { return "TTestControl"; }
};

class PrintControls : public ::testing::Test {
protected:
    // The document holds the text line as item 0 and the control as item 1. Button and Item stay
    // as raw pointers after ownership moves into the document. The handler is set after
    // pagination, so it is asked only when a page is drawn, and it answers with an 80 x 20 green
    // image.
    void SetUp() override {
        auto button = std::make_unique<TTestControl>();
        button->SetBounds(0, 0, 80, 20);
        Button = button.get();
        auto item = std::make_unique<TRVControlItemInfo>(&E.Source.RVData(), std::move(button), 0);
        Item = item.get();
        item->ParaNo = 0;
        E.Line("Text");
        E.Source.RVData().AppendItem("", std::move(item));
        E.Paginate();
        E.Print.OnPrintComponent = [this](TCustomRVPrint*, TControl* C, std::unique_ptr<TBitmap>& Image,
                                          TCustomRVData*) {
            Asked.push_back(C);
            auto bmp = std::make_unique<TBitmap>();
            bmp->SetRaster(TRasterImage(80, 20, 0xFF00FF00));
            Image = std::move(bmp);
        };
    }
    TPrintEnv E;
    TTestControl* Button = nullptr;
    TRVControlItemInfo* Item = nullptr;
    std::vector<TControl*> Asked;
};

TEST_F(PrintControls, TheHandlerIsAskedAndTheImageDrawnAtTheItemPlusSpacing) {
    TRecordingCanvas c;
    E.Print.DrawPage(1, c, false, false);
    EXPECT_EQ(Asked, (std::vector<TControl*>{Button}));
    const TRVDrawLineInfo& d = E.Print.rv().RVData().DrawItems()[1];
    const std::vector<std::string> images = c.Log("StretchDrawRaster");
    ASSERT_EQ(images.size(), 1u);
    // The image is drawn one pixel inside the item's left and top and keeps the control's 80 x 20
    // size, so right = Left + 81 and bottom = Top + 21. Only the prefix is compared, because the
    // log entry may carry more after the rectangle.
    const std::string expected = "StretchDrawRaster(" + std::to_string(d.Left + 1) + "," +
                                 std::to_string(d.Top + 1) + "," + std::to_string(d.Left + 81) + "," +
                                 std::to_string(d.Top + 21) + ")";
    EXPECT_EQ(images[0].substr(0, expected.size()), expected);
}

TEST_F(PrintControls, AnInvisibleControlPrintsNothing) {
    // A hidden item neither asks the handler for an image nor draws one.
    Item->SetVisible(false);
    TRecordingCanvas c;
    E.Print.DrawPage(1, c, false, false);
    EXPECT_TRUE(Asked.empty());
    EXPECT_TRUE(c.Log("StretchDrawRaster").empty());
}

}  // namespace
}  // namespace kvd::test
