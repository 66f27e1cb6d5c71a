// List markers drawing themselves: text kinds in the level's font, pictures and image-list images at the
// device's size when printed, and nothing without a list level.
#include <gtest/gtest.h>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVStyle.h"
#include "platform/Graphic.h"
#include "platform/ImgList.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

// The same 20 x 10 box, used as a list picture; its FillRect log shows the size it was drawn at.
class TBoxGraphic : public TGraphic {
public:
    std::string ClassName() const override { return "TBoxGraphic"; }
    int Width() const override { return 20; }
    int Height() const override { return 10; }
    bool Empty() const override { return false; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBoxGraphic>(*this); }
    void Draw(TCanvas& Canvas, const TRect& R) const override { Canvas.FillRect(R); }
};

// An image list that draws image n as a frame and records the index.
class TFramesImageList : public TCustomImageList {
public:
    // Records which image was asked for and frames the destination, so the log shows the drawn
    // size.
    void Draw(TCanvas& Canvas, const TRect& Dest, int Index) const override {
        Drawn.push_back(Index);
        Canvas.FrameRect(Dest);
    }
    // Mutable because Draw is const.
    mutable std::vector<int> Drawn;
};

class MarkerPaint : public ::testing::Test {
protected:
    MarkerPaint() {
        // Level points into the style sheet's only list, at level 0, which the marker refers to.
        Level = &Style.ListStyles().Add().Levels.Add();
        Level->ListType = rvlstDecimal;
        Level->FormatString = "%0:s.";
        Level->Font().Color = 0x0000FF;
        Level->Font().Name = "Courier New";
        Images.SetSize(16, 16);
        // Three 16 x 16 images, so the valid indexes are 0 to 2.
        Images.SetCount(3);
    }
    TRecordingCanvas Canvas;
    TRVStyle Style;
    TRVListLevel* Level;
    TFramesImageList Images;
    TRVMarkerItemInfo Marker{nullptr, 0, 0, 1, false};
};

TEST_F(MarkerPaint, TextInTheLevelsFontOnAClearBackground) {
    Marker.MarkerText = "12.";
    // The marker text is the only call, drawn at the given point in the level's font name, colour
    // and height.
    Marker.Paint(10, 20, Canvas, 0, Style);
    ASSERT_EQ(Canvas.Log(), (std::vector<std::string>{"TextOut(10,20,\"12.\")"}));
    const TDrawCall& call = Canvas.Calls()[0];
    EXPECT_EQ(call.Font.Name, "Courier New");
    EXPECT_EQ(call.Font.Color, 0x0000FF);
    EXPECT_EQ(call.Font.Height, -11);
    // A clear brush leaves the background under the text unpainted, and no extra character spacing
    // is added.
    EXPECT_EQ(call.Brush.Style, bsClear);
    EXPECT_EQ(call.CharExtra, 0);
}

TEST_F(MarkerPaint, PrintedTextTakesTheDeviceFontSizeAndTheColourMode) {
    TCanvasFont device = Canvas.Font();
    device.PixelsPerInch = 600;
    // The canvas font reports 600 pixels per inch, as a printer canvas would.
    Canvas.SetFont(device);
    Marker.MarkerText = "3.";
    // Print without a document draws nothing.
    Marker.Print(Canvas, 5, 6, 100, false, nullptr, TRVDeviceRes{96, 600}, rvcmBlackAndWhite);
    EXPECT_TRUE(Canvas.Calls().empty());  // without a document there is no style sheet to draw with
    TRVDataHostSettings host;
    host.StyleSheet = &Style;
    TCustomRVData data;
    data.SetHost(&host);
    // With a document whose host has the style sheet, the marker finds its level and prints.
    Marker.Print(Canvas, 5, 6, 100, false, &data, TRVDeviceRes{96, 600}, rvcmBlackAndWhite);
    ASSERT_EQ(Canvas.Log(), (std::vector<std::string>{"TextOut(5,6,\"3.\")"}));
    EXPECT_EQ(Canvas.Calls()[0].Font.Height, -69);  // 8 points at 600 dpi
    // rvcmBlackAndWhite turns the level's colour 0x0000FF into black.
    EXPECT_EQ(Canvas.Calls()[0].Font.Color, clBlack);
}

TEST_F(MarkerPaint, PicturesAndImagesAreScaledWhenPrinted) {
    TRVDataHostSettings host;
    host.StyleSheet = &Style;
    TCustomRVData data;
    data.SetHost(&host);
    Level->ListType = rvlstPicture;
    Level->SetPicture(std::make_unique<TBoxGraphic>());
    // Painted, the picture keeps its 20 x 10 size at (1, 2), filling (1, 2)-(21, 12).
    Marker.Paint(1, 2, Canvas, 0, Style);
    // Printed at 192 over 96 dpi the picture doubles to 40 x 20, filling (1, 2)-(41, 22).
    Marker.Print(Canvas, 1, 2, 100, false, &data, TRVDeviceRes{96, 192}, rvcmColor);
    EXPECT_EQ(Canvas.Log("FillRect"),
              (std::vector<std::string>{"FillRect(1,2,21,12)", "FillRect(1,2,41,22)"}));

    Canvas.Clear();
    Level->ListType = rvlstImageListCounter;
    Level->ImageList = &Images;
    Level->ImageIndex = 1;
    Marker.Counter = 2;  // image 1 + 2 - 1
    // Image 1 + 2 - 1 = 2 is drawn at twice 16 pixels, giving the 32 x 32 frame.
    Marker.Print(Canvas, 0, 0, 100, false, &data, TRVDeviceRes{96, 192}, rvcmColor);
    Marker.Counter = 3;  // image 3: beyond the list
    // Index 1 + 3 - 1 = 3 is past the three images, so nothing is drawn and Drawn keeps only 2.
    Marker.Paint(0, 0, Canvas, 0, Style);
    EXPECT_EQ(Images.Drawn, (std::vector<int>{2}));
    EXPECT_EQ(Canvas.Log("FrameRect"), (std::vector<std::string>{"FrameRect(0,0,32,32)"}));
}

TEST_F(MarkerPaint, NothingWithoutAListLevel) {
    Marker.MarkerText = "1.";
    // List -1, level -1 and list 4 of a sheet with one list each name no existing level.
    for (auto [list, level] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}}) {
        Marker.ListNo = list;
        Marker.Level = level;
        Marker.Paint(0, 0, Canvas, 0, Style);
    }
    // With the levels cleared, list 0 exists but level 0 does not.
    Style.ListStyles()[0].Levels.Clear();
    Marker.ListNo = 0;
    Marker.Level = 0;
    Marker.Paint(0, 0, Canvas, 0, Style);
    EXPECT_TRUE(Canvas.Calls().empty());
}

}  // namespace
}  // namespace kvd::test
