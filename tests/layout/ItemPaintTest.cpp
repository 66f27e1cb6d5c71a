// Items painting themselves: breaks of the three styles, pictures, and the current-item and selection frames.
#include <gtest/gtest.h>

#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Graphic.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

// A 20 x 10 picture that fills its destination rectangle, so the logged FillRect shows where and
// at what size the item drew it.
class TFramedGraphic : public TGraphic {
public:
    std::string ClassName() const override { return "TFramedGraphic"; }
    int Width() const override { return 20; }
    int Height() const override { return 10; }
    bool Empty() const override { return false; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TFramedGraphic>(*this); }
    void Draw(TCanvas& Canvas, const TRect& R) const override { Canvas.FillRect(R); }
};

class ItemPaint : public ::testing::Test {
protected:
    TRecordingCanvas Canvas;
    TRVStyle Style;
};

TEST_F(ItemPaint, BreakLineInTheFirstTextStyleColourWhenItHasNone) {
    TRVBreakItemInfo br;
    br.LineWidth = 3;
    // The break has no colour of its own, so its line takes text style 0's colour.
    Style.TextStyles()[0].Color = 0x123456;
    // Left 10, right 210, top 40: the line is inset 5 on each side and drawn 5 below the top,
    // giving 15 to 205 at y 45.
    br.PaintFullWidth(10, 210, 40, Canvas, 0, Style, false, nullptr);
    const auto lines = Canvas.Log("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "LineTo(15,45-205,45)");
    EXPECT_EQ(Canvas.Calls()[0].Pen.Width, 3);
    EXPECT_EQ(Canvas.Calls()[0].Pen.Color, 0x123456);
    EXPECT_EQ(Canvas.Calls()[0].Pen.Style, psInsideFrame);
}

TEST_F(ItemPaint, BreakRectangleIsCentredOnTheLine) {
    TRVBreakItemInfo br;
    // Style 1 draws a rectangle: x inset 5 from 0 and 100, and 4 pixels high centred on y 5, so
    // from 3 to 7.
    br.Style = 1;
    br.LineWidth = 4;
    br.Color = clRed;
    br.PaintFullWidth(0, 100, 0, Canvas, 0, Style, false, nullptr);
    EXPECT_EQ(Canvas.Log("Rectangle,LineTo"), std::vector<std::string>{"Rectangle(5,3,95,7)"});
    EXPECT_EQ(Canvas.Calls()[0].Pen.Color, clRed);
}

TEST_F(ItemPaint, SunkenBarHasShadowAboveAndFaceBelow) {
    TRVBreakItemInfo br;
    // Style 2 draws a sunken bar, in the shadow colour first and the face colour last.
    br.Style = 2;
    br.LineWidth = 2;
    br.PaintFullWidth(0, 100, 0, Canvas, 0, Style, false, nullptr);
    const auto& calls = Canvas.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().Pen.Color, clBtnShadow);
    EXPECT_EQ(calls.back().Pen.Color, clBtnFace);
    // Two pixels high: one outline, then nothing is left inside.
    EXPECT_EQ(Canvas.Log("LineTo").size(), 4u);
}

TEST_F(ItemPaint, SelectedBreakIsOverdrawnInTheSelectionColourForTheFocusState) {
    TRVBreakItemInfo br;
    Style.SelColor = 0x0000AA;
    // Without control focus the inactive selection colour applies, and clNone there adds no
    // overdraw.
    Style.InactiveSelColor = clNone;
    br.PaintFullWidth(0, 100, 0, Canvas, rvidsSelected, Style, false, nullptr);
    EXPECT_EQ(Canvas.Log("LineTo").size(), 1u);  // inactive selection colour is clNone: nothing more
    Canvas.Clear();
    // With rvidsControlFocused a second line is drawn in SelColor.
    br.PaintFullWidth(0, 100, 0, Canvas, rvidsSelected | rvidsControlFocused, Style, false, nullptr);
    ASSERT_EQ(Canvas.Log("LineTo").size(), 2u);
    EXPECT_EQ(Canvas.Calls().back().Pen.Color, 0x0000AA);
}

TEST_F(ItemPaint, PrintedBreakScalesOffsetAndWidth) {
    TRVBreakItemInfo br;
    br.LineWidth = 2;
    TRVDeviceRes device{96, 600};
    // Device 600 over screen 96 is 6.25: the 5-pixel inset becomes 31 (31.25 rounded), so the line
    // runs 31 to 969 at y 31, and width 2 becomes 13 (12.5).
    br.PaintFullWidth(0, 1000, 0, Canvas, 0, Style, true, &device);
    EXPECT_EQ(Canvas.Log("LineTo"), std::vector<std::string>{"LineTo(31,31-969,31)"});
    EXPECT_EQ(Canvas.Calls()[0].Pen.Width, 13);
}

TEST_F(ItemPaint, PictureDrawsInsideItsSpacingWithFrames) {
    TRVGraphicItemInfo pic(nullptr, std::make_unique<TFramedGraphic>(), 0);
    pic.Spacing = 2;
    Style.CurrentItemColor = 0x00FF00;
    Style.InactiveSelColor = 0x0000FF;
    // At (100, 50) with spacing 2 the 20 x 10 picture fills (102, 52)-(122, 62) inside a 24 x 14
    // item box; the current and selected states add frames on that box and one pixel outside it.
    pic.Paint(100, 50, Canvas, rvidsCurrent | rvidsSelected, Style);
    EXPECT_EQ(Canvas.Log("FillRect,Rectangle"),
              (std::vector<std::string>{"FillRect(102,52,122,62)", "Rectangle(99,49,125,65)",
                                        "Rectangle(100,50,124,64)"}));
    // No frames without the states, or when the current-item colour is clNone.
    Canvas.Clear();
    // With this colour set to clNone, rvidsCurrent alone draws no frame.
    Style.CurrentItemColor = clNone;
    pic.Paint(0, 0, Canvas, rvidsCurrent, Style);
    EXPECT_EQ(Canvas.Log("Rectangle").size(), 0u);
}

TEST_F(ItemPaint, ExplicitSizeStretchesThePicture) {
    TRVGraphicItemInfo pic(nullptr, std::make_unique<TFramedGraphic>(), 0);
    pic.Spacing = 0;
    // ImageWidth and ImageHeight replace the graphic's 20 x 10, and with no spacing the fill
    // covers exactly (0, 0)-(40, 30).
    pic.ImageWidth = 40;
    pic.ImageHeight = 30;
    pic.Paint(0, 0, Canvas, 0, Style);
    EXPECT_EQ(Canvas.Log("FillRect"), std::vector<std::string>{"FillRect(0,0,40,30)"});
}

}  // namespace
}  // namespace kvd::test
