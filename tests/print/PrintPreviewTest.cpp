// The print preview control on a test window: zoom arithmetic, the click toggle, cursors, scroll areas and
// what is painted where (straight onto a recording canvas).
#include <gtest/gtest.h>

#include "platform/SystemMetrics.h"
#include "print/RVPrintPreview.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

// A page source of a fixed size that paints white paper and frames the margins 10 pixels inside.
class TTestPagePreview : public TCustomRVPrintPreview {
public:
    using TCustomRVPrintPreview::TCustomRVPrintPreview;
    // Ready is returned by CanShowPage. Tests set it false for a preview that has no page to show.
    bool Ready = true;
    int ImageWidth = 800, ImageHeight = 1100;
    struct TMarginsCall {
        TRect R;
        int Page;
    };
    // These record each DrawPageImage rectangle, the canvas clip at that moment and each
    // DrawMargins call, so tests can check what the control asked for.
    std::vector<TRect> PageImages;
    std::vector<TRect> ClipWhileDrawing;
    std::vector<TMarginsCall> Margins;

    bool CanShowPage() const override { return Ready; }
    int PageImageWidth() const override { return ImageWidth; }
    int PageImageHeight() const override { return ImageHeight; }
    // Fixed at three pages, yet SetPageNo accepts 7 in a test below.
    int PageCount() const override { return 3; }
    void DrawPageImage(TCanvas& Canvas, const TRect& R) override {
        PageImages.push_back(R);
        ClipWhileDrawing.push_back(Canvas.ClipRect());
        Canvas.Brush().Color = clWhite;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(R);
    }
    // The base call sets the pen from MarginsPen and a clear brush. The rectangle drawn 10 pixels
    // inside then lets the tests see that pen on a real call: margins at (15,13,815,1113) yield
    // Rectangle(25,23,805,1103).
    void DrawMargins(TCanvas& Canvas, const TRect& R, int Page) override {
        TCustomRVPrintPreview::DrawMargins(Canvas, R, Page);
        Margins.push_back({R, Page});
        Canvas.Rectangle(R.Inflate(-10, -10));
    }
    using TCustomRVPrintPreview::Click;
};

// A window with a frame: the outer size includes it, the client does not.
class TFramedPeer : public test::TTestWindowPeer {
public:
    // The base peer gets the client size, the outer size minus the frame on both sides: 600 x 400
    // with a 2-pixel frame gives a 596 x 396 client.
    TFramedPeer(TSize Outer, int Frame) : TTestWindowPeer({Outer.cx - 2 * Frame, Outer.cy - 2 * Frame}) {
        this->Outer = Outer;
        this->Frame = Frame;
    }
    // The outer size feeds the full-page zoom, so the tests' arithmetic starts from 600 and 400,
    // not from the client.
    TSize WindowSize() const override { return Outer; }
    // Only the stored sizes change. The tests call WindowResized or SetZoomMode afterwards to make
    // the control react.
    void Resize(TSize NewOuter) {
        Outer = NewOuter;
        Client = {NewOuter.cx - 2 * Frame, NewOuter.cy - 2 * Frame};
    }
    TSize Outer;
    int Frame;
};

// The control: 600 x 400 outside, a 2-pixel frame, scroll arrows of 17 pixels, a page of 800 x 1100.
class PrintPreviewTest : public ::testing::Test {
protected:
    // The scroll arrow sizes are fixed at 17 so the zoom arithmetic in the tests holds, and the
    // old values are restored in TearDown. Painting goes straight to Out instead of a buffer. The
    // window is attached last, and it raises no zoom event of its own: the first SetZoomMode(0)
    // counts as one.
    void SetUp() override {
        SavedArrowX = GetSystemMetrics(SM_CXHSCROLL);
        SavedArrowY = GetSystemMetrics(SM_CYVSCROLL);
        SetSystemMetrics(SM_CXHSCROLL, 17);
        SetSystemMetrics(SM_CYVSCROLL, 17);
        P.PaintThroughBuffer = false;
        P.OnZoomChanged = [this](TObject*) { ++ZoomChanges; };
        P.WindowCreated(&Peer);
    }
    void TearDown() override {
        P.WindowDestroying();
        SetSystemMetrics(SM_CXHSCROLL, SavedArrowX);
        SetSystemMetrics(SM_CYVSCROLL, SavedArrowY);
    }
    // The press and release share one point inside the client, which is what makes a click.
    void LeftClick(int X = 100, int Y = 100) {
        P.MouseDown(mbLeft, ssLeft, X, Y);
        P.MouseUp(mbLeft, 0, X, Y);
    }
    // Clearing the log first leaves only the calls of this paint.
    void Paint() {
        Out.Clear();
        P.PaintTo(Out);
    }

    int SavedArrowX = 0, SavedArrowY = 0;
    // Peer is declared before P, so P is destroyed first and never outlives the window peer it was
    // attached to.
    TFramedPeer Peer{{600, 400}, 2};
    TTestPagePreview P;
    test::TRecordingCanvas Out;
    int ZoomChanges = 0;
};

TEST(PrintPreviewDefaults, ConstructionState) {
    TTestPagePreview p;
    EXPECT_EQ(p.PageNo(), 1);
    EXPECT_EQ(p.ZoomPercent(), 100);
    EXPECT_EQ(p.SavedZoom(), 50);
    EXPECT_EQ(p.ZoomMode(), 0);
    EXPECT_EQ(p.ShownPageWidth(), 0);
    EXPECT_EQ(p.ShownPageHeight(), 0);
    EXPECT_EQ(p.ClickMode(), rvcmSwitchZoom);
    // 102 and 103 are the values the two cursor properties hold after construction.
    EXPECT_EQ(p.ZoomInCursor(), 102);
    EXPECT_EQ(p.ZoomOutCursor(), 103);
    EXPECT_EQ(p.MarginsPen.Style, psClear);
    EXPECT_EQ(p.MarginsPen.Color, clSilver);
    EXPECT_EQ(p.PageBorderColor, clHighlight);
    EXPECT_EQ(p.PageBorderWidth, 2);
    EXPECT_EQ(p.ShadowColor, cl3DDkShadow);
    EXPECT_EQ(p.ShadowWidth, 4);
    EXPECT_EQ(p.BackgroundMargin, 20);
    EXPECT_EQ(p.Color, clBtnShadow);
    EXPECT_EQ(p.BorderStyle(), bsSingle);
    EXPECT_EQ(p.Width(), 100);
    EXPECT_EQ(p.Height(), 100);
    EXPECT_EQ(p.LineFactor(), 10);
    EXPECT_TRUE(p.KeyboardScroll);
    EXPECT_TRUE(p.Tracking);
    EXPECT_EQ(p.WheelStep, 2);
    // At 100 % with 50 saved a click reduces.
    EXPECT_EQ(p.Cursor, 103);
}

// The base class can always show a page, reports -1 for both image sizes and one page, and draws
// nothing. Its DrawMargins only copies MarginsPen into the canvas pen and clears the brush, making
// no drawing call.
TEST(PrintPreviewDefaults, TheBaseAnswersOfThePageSource) {
    TCustomRVPrintPreview p;
    EXPECT_TRUE(p.CanShowPage());
    EXPECT_EQ(p.PageImageWidth(), -1);
    EXPECT_EQ(p.PageImageHeight(), -1);
    EXPECT_EQ(p.PageCount(), 1);
    test::TRecordingCanvas c;
    p.DrawPageImage(c, Rect(0, 0, 10, 10));
    EXPECT_TRUE(c.Calls().empty());
    c.Pen().Style = psSolid;
    c.Brush().Style = bsSolid;
    p.MarginsPen.Style = psDot;
    p.MarginsPen.Color = clRed;
    p.DrawMargins(c, Rect(0, 0, 10, 10), 1);
    EXPECT_EQ(c.Pen(), static_cast<const TPen&>(p.MarginsPen));
    EXPECT_EQ(c.Brush().Style, bsClear);
    EXPECT_TRUE(c.Calls().empty());
}

TEST_F(PrintPreviewTest, TheWindowScrollsByPixels) {
    EXPECT_EQ(P.ScrollStep(), 1);
    EXPECT_TRUE(Peer.Border);
}

TEST_F(PrintPreviewTest, FullPageFitsTheSmallerOfTheTwoRatios) {
    // Width ratio (600 - 17 - 40) * 100 / 800 = 67.875 and height ratio 343 * 100 / 1100 = 31.18.
    // The smaller, 31, wins, giving a page of 800 * 31 / 100 = 248 by 1100 * 31 / 100 = 341.
    P.SetZoomMode(0);
    // Width: (600 - 17 - 40) * 100 / 800 = 68; height: (400 - 17 - 40) * 100 / 1100 = 31.
    EXPECT_EQ(P.ZoomPercent(), 31);
    EXPECT_EQ(P.ShownPageWidth(), 248);
    EXPECT_EQ(P.ShownPageHeight(), 341);
    // The whole page fits, so the scroll area stays at its 10 x 10 minimum and neither scroll bar
    // is shown.
    EXPECT_EQ(P.AreaWidth(), 10);
    EXPECT_EQ(P.AreaHeight(), 10);
    EXPECT_FALSE(Peer.BarShown(sbHorizontal));
    EXPECT_FALSE(Peer.BarShown(sbVertical));
    // Centred in the 596 x 396 client, halves truncated.
    EXPECT_EQ(P.PageRect(), Rect(174, 27, 422, 368));
    EXPECT_EQ(ZoomChanges, 1);
    // Below 100 % a click would enlarge, so the cursor is the zoom-in one.
    EXPECT_EQ(Peer.Shape, crRVZoomIn);
}

TEST_F(PrintPreviewTest, TheScrollArrowSizeComesFromTheSystemMetrics) {
    // SM_CYVSCROLL is subtracted from the height: (400 - 30 - 40) * 100 / 1100 = 30.
    SetSystemMetrics(SM_CYVSCROLL, 30);
    P.SetZoomMode(0);
    EXPECT_EQ(P.ZoomPercent(), 30);  // (400 - 30 - 40) * 100 / 1100
    SetSystemMetrics(SM_CYVSCROLL, 17);
    // With a 1400-pixel height the height ratio becomes (1400 - 17 - 40) * 100 / 1100 = 122, so
    // the width ratio, which uses SM_CXHSCROLL, decides. 62.875 rounds to 63.
    Peer.Resize({600, 1400});
    SetSystemMetrics(SM_CXHSCROLL, 57);
    P.SetZoomMode(0);
    EXPECT_EQ(P.ZoomPercent(), 63);  // (600 - 57 - 40) * 100 / 800 = 62.875, now the width decides
}

TEST_F(PrintPreviewTest, PageWidthFitsTheClientWidthAndScrollsVertically) {
    // Mode 1 uses the 596-pixel client width, without subtracting an arrow.
    P.SetZoomMode(1);
    // (596 - 40) * 100 / 800 = 69.5, rounded half away from zero.
    EXPECT_EQ(P.ZoomPercent(), 70);
    EXPECT_EQ(P.ShownPageWidth(), 560);
    EXPECT_EQ(P.ShownPageHeight(), 770);
    // The area is the shown page plus 20 pixels of BackgroundMargin on each side vertically: 770 +
    // 40 = 810. That exceeds the client height, so only the vertical bar appears.
    EXPECT_EQ(P.AreaWidth(), 10);
    EXPECT_EQ(P.AreaHeight(), 810);
    EXPECT_FALSE(Peer.BarShown(sbHorizontal));
    EXPECT_TRUE(Peer.BarShown(sbVertical));
    // Horizontally centred; vertically BackgroundMargin inside the area.
    EXPECT_EQ(P.PageRect(), Rect(18, 20, 578, 790));
    P.SetVPos(100, true);
    EXPECT_EQ(P.PageRect(), Rect(18, -80, 578, 690));
}

TEST_F(PrintPreviewTest, ClickTogglesBetweenTheFittedZoomAnd100) {
    P.SetZoomMode(0);
    ASSERT_EQ(P.ZoomPercent(), 31);
    // The click switches to the fixed mode 2 at 100 % and saves the fitted 31. The area becomes
    // 800 + 40 by 1100 + 40, so both bars appear, and the page sits BackgroundMargin from the
    // area's corner.
    LeftClick();
    EXPECT_EQ(P.ZoomMode(), 2);
    EXPECT_EQ(P.ZoomPercent(), 100);
    EXPECT_EQ(P.SavedZoom(), 31);
    EXPECT_EQ(Peer.Shape, crRVZoomOut);
    EXPECT_EQ(P.AreaWidth(), 840);
    EXPECT_EQ(P.AreaHeight(), 1140);
    EXPECT_TRUE(Peer.BarShown(sbHorizontal));
    EXPECT_TRUE(Peer.BarShown(sbVertical));
    EXPECT_EQ(P.PageRect(), Rect(20, 20, 820, 1120));

    // The second click restores the saved 31. SavedZoom stays 31, and the count of three zoom
    // events is the SetZoomMode plus the two clicks.
    LeftClick();
    EXPECT_EQ(P.ZoomPercent(), 31);
    EXPECT_EQ(P.SavedZoom(), 31);
    EXPECT_EQ(Peer.Shape, crRVZoomIn);
    EXPECT_EQ(ZoomChanges, 3);

    // The fixed zoom no longer follows the control's size.
    Peer.Resize({900, 700});
    P.WindowResized();
    EXPECT_EQ(P.ZoomPercent(), 31);
    // At the fixed 31 % the page is re-centred in the new 896 x 696 client: (896 - 248) / 2 = 324
    // and (696 - 341) / 2 = 177.5 truncated to 177.
    EXPECT_EQ(P.PageRect(), Rect(324, 177, 572, 518));
}

TEST_F(PrintPreviewTest, TheScrolledPageKeepsItsMarginAndPositionsStayInsideTheNewArea) {
    P.SetZoomMode(2);  // 100 %: the 840 x 1140 area
    P.SetHPos(30);
    P.SetVPos(50, true);
    // The page's 20-pixel margin minus the positions: 20 - 30 = -10 and 20 - 50 = -30.
    EXPECT_EQ(P.PageRect(), Rect(-10, -30, 790, 1070));
    // Back to full page: the area shrinks to 10 x 10 and the positions go back to 0.
    P.SetZoomMode(0);
    EXPECT_EQ(P.HPos(), 0);
    EXPECT_EQ(P.VPos(), 0);
}

TEST_F(PrintPreviewTest, RightAfterConstructionAClickShowsHalfSize) {
    // Right after construction the zoom is 100 with 50 saved, so the first click goes to 50 % in
    // mode 2. At 400 x 550 the cursor becomes zoom-in, and the saved 50 is unchanged.
    LeftClick();
    EXPECT_EQ(P.ZoomPercent(), 50);
    EXPECT_EQ(P.ZoomMode(), 2);
    EXPECT_EQ(P.ShownPageWidth(), 400);
    EXPECT_EQ(P.ShownPageHeight(), 550);
    EXPECT_EQ(Peer.Shape, crRVZoomIn);
    EXPECT_EQ(P.SavedZoom(), 50);
}

TEST_F(PrintPreviewTest, WithoutAPageZoomChangesOnlyStoreThePercentages) {
    // Without a showable page, SetZoomMode(0) cannot fit and leaves 100. A click still toggles the
    // stored percentage, but no size is computed and no zoom event is raised.
    P.Ready = false;
    P.SetZoomMode(0);
    EXPECT_EQ(P.ZoomPercent(), 100);
    LeftClick();
    EXPECT_EQ(P.ZoomPercent(), 50);
    EXPECT_EQ(P.ShownPageWidth(), 0);
    EXPECT_EQ(ZoomChanges, 0);
    // SavedZoom takes the previous percentage only when the zoom becomes 100 from something else.
    // Setting 100 while already at 100 keeps the 75.
    P.SetZoomPercent(75);
    EXPECT_EQ(P.SavedZoom(), 50);  // changes only when the zoom becomes 100
    P.SetZoomPercent(100);
    EXPECT_EQ(P.SavedZoom(), 75);
    P.SetZoomPercent(100);
    EXPECT_EQ(P.SavedZoom(), 75);
    // With no page the paint is the background fill of the whole client in Color, and no page
    // image is requested.
    Paint();
    EXPECT_EQ(Out.Log(), (std::vector<std::string>{"FillRect(0,0,596,396)"}));
    EXPECT_EQ(Out.Calls()[0].Brush.Color, clBtnShadow);
    EXPECT_TRUE(P.PageImages.empty());
}

TEST_F(PrintPreviewTest, TheSamePercentageAgainRaisesNoZoomEvent) {
    P.SetZoomMode(0);
    ASSERT_EQ(ZoomChanges, 1);
    const int invalidations = Peer.Invalidations;
    // Neither repeating the mode, resizing nor UpdateZoom changes 31, so no event fires, although
    // the sizes are recomputed and the window invalidated.
    P.SetZoomMode(0);
    P.WindowResized();
    P.UpdateZoom();
    EXPECT_EQ(ZoomChanges, 1);
    EXPECT_GT(Peer.Invalidations, invalidations);  // the sizes were recomputed all the same
    // Switching to the fixed mode 2 keeps the current 31 %, so still no event.
    P.SetZoomMode(2);
    EXPECT_EQ(ZoomChanges, 1);
}

TEST_F(PrintPreviewTest, ResizingRefitsInTheFittingModes) {
    P.SetZoomMode(0);
    // At 600 x 1200 the height ratio is (1200 - 17 - 40) * 100 / 1100 = 103.9, so the width's
    // 67.875 decides and rounds to 68.
    Peer.Resize({600, 1200});
    P.WindowResized();
    EXPECT_EQ(P.ZoomPercent(), 68);  // now the width decides
    P.SetZoomMode(1);
    EXPECT_EQ(P.ZoomPercent(), 70);
    // The client grows to 640 wide: (640 - 40) * 100 / 800 = 75.
    Peer.Resize({644, 1200});
    P.WindowResized();
    EXPECT_EQ(P.ZoomPercent(), 75);  // (640 - 40) * 100 / 800
}

TEST_F(PrintPreviewTest, LoadingFromAFormFitsThePage) {
    // Loaded fits the whole page exactly as SetZoomMode(0) does, giving the same 31.
    P.Loaded();
    EXPECT_EQ(P.ZoomPercent(), 31);
}

TEST_F(PrintPreviewTest, AControlSmallerThanItsMarginsShowsOnePercent) {
    // At 50 x 50 the available sizes go below zero, and the zoom is held at 1 %. The page then
    // shows as 800 / 100 = 8 by 1100 / 100 = 11.
    Peer.Resize({50, 50});
    P.SetZoomMode(0);
    EXPECT_EQ(P.ZoomPercent(), 1);
    EXPECT_EQ(P.ShownPageWidth(), 8);
    EXPECT_EQ(P.ShownPageHeight(), 11);
    P.SetZoomMode(1);
    EXPECT_EQ(P.ZoomPercent(), 1);
}

TEST_F(PrintPreviewTest, OnClickComesFirstAndReleasesElsewhereAreNoClicks) {
    P.SetZoomMode(0);
    int seen = -1;
    // OnClick runs before the zoom switches, so it sees the old 31.
    P.OnClick = [&](TObject*) { seen = P.ZoomPercent(); };
    LeftClick();
    EXPECT_EQ(seen, 31);
    EXPECT_EQ(P.ZoomPercent(), 100);
    // Released outside the client area.
    P.MouseDown(mbLeft, ssLeft, 10, 10);
    // x 700 lies beyond the 596-pixel client, so this release is not a click.
    P.MouseUp(mbLeft, 0, 700, 10);
    EXPECT_EQ(P.ZoomPercent(), 100);
    // The right button does not click.
    P.MouseDown(mbRight, ssRight, 10, 10);
    P.MouseUp(mbRight, 0, 10, 10);
    EXPECT_EQ(P.ZoomPercent(), 100);
    // A double click switches once: its second press starts no click.
    LeftClick();
    P.MouseDown(mbLeft, ssLeft | ssDouble, 10, 10);
    P.MouseUp(mbLeft, 0, 10, 10);
    EXPECT_EQ(P.ZoomPercent(), 31);
}

TEST_F(PrintPreviewTest, WithoutTheSwitchClicksOnlyReportAndTheCursorIsTheDefault) {
    P.SetZoomMode(0);
    int clicks = 0;
    P.OnClick = [&](TObject*) { ++clicks; };
    // With rvcmNone the cursor is the default and clicks still reach OnClick, but neither the zoom
    // nor the mode changes.
    P.SetClickMode(rvcmNone);
    EXPECT_EQ(Peer.Shape, crDefault);
    LeftClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(P.ZoomPercent(), 31);
    EXPECT_EQ(P.ZoomMode(), 0);
    P.SetClickMode(rvcmSwitchZoom);
    EXPECT_EQ(Peer.Shape, crRVZoomIn);
    // The current cursor is the zoom-in one, so changing that property shows at once.
    P.SetZoomInCursor(crCross);
    EXPECT_EQ(Peer.Shape, crCross);
    P.SetZoomOutCursor(crHandPoint);
    // Above 100 % a click would reduce, so the new zoom-out cursor is shown.
    P.SetZoomPercent(150);  // above 100 a click reduces
    EXPECT_EQ(Peer.Shape, crHandPoint);
}

TEST_F(PrintPreviewTest, AMousePressTakesTheFocus) {
    ASSERT_FALSE(Peer.HasFocus);
    // Any button press takes the focus, the right one here.
    P.MouseDown(mbRight, ssRight, 5, 5);
    EXPECT_TRUE(Peer.HasFocus);
}

TEST_F(PrintPreviewTest, PageNoIsStoredWithoutCheckOrZoomChange) {
    P.SetZoomMode(0);
    const int invalidations = Peer.Invalidations;
    // SetPageNo accepts 7 although PageCount is 3, leaves the zoom alone and only repaints. First
    // returns to page 1.
    P.SetPageNo(7);
    EXPECT_EQ(P.PageNo(), 7);
    EXPECT_EQ(P.ZoomPercent(), 31);
    EXPECT_GT(Peer.Invalidations, invalidations);
    P.First();
    EXPECT_EQ(P.PageNo(), 1);
}

TEST_F(PrintPreviewTest, KeysAndWheelScrollInPixels) {
    // At 100 % both bars exist, so each arrow key moves 10 pixels.
    P.SetZoomMode(2);  // 100 %
    P.KeyDown(VK_DOWN, 0);
    EXPECT_EQ(P.VPos(), 10);
    P.KeyDown(VK_RIGHT, 0);
    EXPECT_EQ(P.HPos(), 10);
    // One wheel notch of -120 scrolls down by 2 pixels, the same as the default WheelStep.
    P.MouseWheel(0, -120, {0, 0});
    EXPECT_EQ(P.VPos(), 12);
}

TEST_F(PrintPreviewTest, PaintingDrawsBackgroundShadowPageAndBorderInOrder) {
    P.SetZoomMode(0);
    Paint();
    // The order is: client background, then the shadow offset by ShadowWidth 4 (174 + 4, 27 + 4),
    // then the page image inside a clip saved and restored around it, then the border.
    EXPECT_EQ(Out.Log(), (std::vector<std::string>{
                             "FillRect(0,0,596,396)",
                             "FillRect(178,31,426,372)",
                             "SaveClip()",
                             "IntersectClipRect(174,27,422,368)",
                             "FillRect(174,27,422,368)",
                             "RestoreClip()",
                             "Rectangle(174,27,422,368)",
                         }));
    const auto& c = Out.Calls();
    EXPECT_EQ(c[0].Brush.Color, clBtnShadow);
    EXPECT_EQ(c[1].Brush.Color, cl3DDkShadow);
    EXPECT_EQ(c[6].Pen, (TPen{clHighlight, 2, psSolid}));
    EXPECT_EQ(c[6].Brush.Style, bsClear);
    ASSERT_EQ(P.PageImages.size(), 1u);
    // The page image sees exactly the page rectangle as its clip, and afterwards the canvas clip
    // is back to its full 1000 x 1000.
    EXPECT_EQ(P.ClipWhileDrawing[0], Rect(174, 27, 422, 368));
    EXPECT_EQ(Out.ClipRect(), Rect(0, 0, 1000, 1000));  // the clip is gone afterwards
    EXPECT_TRUE(P.Margins.empty());                     // psClear: no margins rectangle
}

TEST_F(PrintPreviewTest, ShadowBorderAndMarginsFollowTheirSettings) {
    // At 100 % the page sits at (20, 20), and the positions 5 and 7 move it to (15, 13).
    P.SetZoomMode(2);  // 100 %, page at (20, 20)
    P.SetHPos(5);
    P.SetVPos(7, true);
    P.ShadowWidth = 0;
    P.PageBorderWidth = 3;
    P.PageBorderColor = clRed;
    P.MarginsPen.Style = psDot;
    P.MarginsPen.Color = clGreen;
    P.SetPageNo(2);
    Paint();
    // ShadowWidth 0 removes the shadow fill, so the second fill is the page image's own white.
    // Border and margins follow it, in that order.
    EXPECT_EQ(Out.Log("FillRect,Rectangle"),
              (std::vector<std::string>{"FillRect(0,0,596,396)", "FillRect(15,13,815,1113)",
                                        "Rectangle(15,13,815,1113)", "Rectangle(25,23,805,1103)"}));
    const auto& c = Out.Calls();
    // The border is the second-to-last call and the margins rectangle the last, so margins are
    // drawn over the border.
    const test::TDrawCall& border = c[c.size() - 2];
    EXPECT_EQ(border.Pen, (TPen{clRed, 3, psSolid}));
    const test::TDrawCall& margins = c.back();
    EXPECT_EQ(margins.Pen, (TPen{clGreen, 1, psDot}));
    EXPECT_EQ(margins.Brush.Style, bsClear);
    ASSERT_EQ(P.Margins.size(), 1u);
    EXPECT_EQ(P.Margins[0].R, Rect(15, 13, 815, 1113));
    EXPECT_EQ(P.Margins[0].Page, 2);

    // A shadow width of 6 offsets the shadow fill by 6 from the page corner: (15 + 6, 13 + 6).
    P.ShadowWidth = 6;
    Paint();
    EXPECT_EQ(Out.Log("FillRect")[1], "FillRect(21,19,821,1119)");
}

// --- Zoom cursors ------------------------------------------------------------------------------------------

struct TCursorCase {
    // Number is the cursor id to look up, and Plus says whether the picture must carry the
    // vertical bar of a plus sign.
    TCursor Number;
    bool Plus;
};

class ZoomCursorTest : public ::testing::TestWithParam<TCursorCase> {};

TEST_P(ZoomCursorTest, AMagnifierWithItsSignAndTheHotSpotInTheLens) {
    // Whatever took the number before, a new preview registers its picture again.
    RegisterCursor(GetParam().Number, TCursorDescription{crCross, {}, 0, 0});
    TCustomRVPrintPreview p;
    // The magnifier is a 32 x 32 picture of rows, one character per pixel, with its hot spot at
    // (7, 7).
    const std::optional<TCursorDescription> d = FindCursor(GetParam().Number);
    ASSERT_TRUE(d.has_value());
    ASSERT_FALSE(d->IsSystem());
    EXPECT_EQ(d->Width(), 32);
    EXPECT_EQ(d->Height(), 32);
    for (const std::string& row : d->Rows) EXPECT_EQ(row.size(), 32u);
    EXPECT_EQ(d->HotX, 7);
    EXPECT_EQ(d->HotY, 7);
    auto at = [&](int x, int y) { return d->Rows[y][x]; };
    // Only black, white and transparent pixels.
    for (const std::string& row : d->Rows)
        for (char ch : row) EXPECT_TRUE(ch == 'X' || ch == '.' || ch == ' ');
    // The horizontal bar of the sign crosses the hot spot; the lens around it is white, the ring black.
    EXPECT_EQ(at(7, 7), 'X');
    EXPECT_EQ(at(5, 7), 'X');
    EXPECT_EQ(at(9, 7), 'X');
    EXPECT_EQ(at(4, 7), '.');
    EXPECT_EQ(at(5, 5), '.');
    EXPECT_EQ(at(7, 1), 'X');
    EXPECT_EQ(at(1, 7), 'X');
    EXPECT_EQ(at(7, 0), '.');  // outlined
    // The vertical bar only for the plus.
    EXPECT_EQ(at(7, 5), GetParam().Plus ? 'X' : '.');
    EXPECT_EQ(at(7, 9), GetParam().Plus ? 'X' : '.');
    // A handle down to the right, outlined in white, and nothing in the far corners.
    EXPECT_EQ(at(16, 16), 'X');
    EXPECT_EQ(at(20, 20), 'X');
    EXPECT_EQ(at(18, 15), '.');
    EXPECT_EQ(at(31, 31), ' ');
    EXPECT_EQ(at(31, 0), ' ');
    EXPECT_EQ(at(0, 31), ' ');
}

// Runs once for the zoom-in cursor, which has the plus, and once for the zoom-out cursor, which
// does not.
INSTANTIATE_TEST_SUITE_P(Cursors, ZoomCursorTest,
                         ::testing::Values(TCursorCase{crRVZoomIn, true}, TCursorCase{crRVZoomOut, false}));

}  // namespace
}  // namespace kvd
