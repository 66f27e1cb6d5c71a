// The preview of a print component's pages: page size from the pagination, what it can show and when, the
// margins rectangle at the paper's margins, and the one cached page picture.
#include <gtest/gtest.h>

#include "platform/MulDiv.h"
#include "platform/SystemMetrics.h"
#include "print/RVPrintPreview.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/print/PrintTestUtil.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

class RVPrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSystemMetrics(SM_CXHSCROLL, 17);
        SetSystemMetrics(SM_CYVSCROLL, 17);
        // With buffering off, PaintTo draws straight into the canvas it is given, so the tests can
        // read the page's texts from Out.
        Preview.PaintThroughBuffer = false;
        Preview.WindowCreated(&Peer);
    }
    // Pairs the WindowCreated call in SetUp, so every test leaves the preview without a window.
    void TearDown() override { Preview.WindowDestroying(); }
    // 25 one-line paragraphs: 3 pages of 10 lines.
    void Paginate() {
        Env.Lines(1, 25);
        // 25 lines at 10 lines per page give pages L1..L10, L11..L20 and L21..L25, so 3 pages.
        ASSERT_EQ(Env.Paginate(), 3);
    }

    // Env is declared before Preview, so it is destroyed after the preview that points at its
    // print component.
    test::TPrintEnv Env;
    test::TTestWindowPeer Peer{{600, 400}};
    TRVPrintPreview Preview;
    test::TRecordingCanvas Out;
};

TEST_F(RVPrintPreviewTest, ShowsNothingUntilThePrintComponentHasPaginated) {
    EXPECT_FALSE(Preview.CanShowPage());  // no print component
    Preview.SetRVPrint(&Env.Print);
    EXPECT_FALSE(Preview.CanShowPage());  // not paginated
    // Full-page zoom without pages falls back to 100% and a shown width of 0.
    Preview.SetZoomMode(rvzmFullPage);
    EXPECT_EQ(Preview.ZoomPercent(), 100);
    EXPECT_EQ(Preview.ShownPageWidth(), 0);

    Paginate();
    EXPECT_TRUE(Preview.CanShowPage());
    EXPECT_EQ(Preview.PageCount(), 3);
}

TEST_F(RVPrintPreviewTest, NoPrinterMeansNoPage) {
    Env.Lines(1, 5);
    // For this scope there is no printer, so pagination yields no pages while Ready stays true;
    // CanShowPage must therefore look at the pages, not at Ready alone.
    test::TPrinterScope none(nullptr);
    EXPECT_EQ(Env.Paginate(), 0);
    Preview.SetRVPrint(&Env.Print);
    EXPECT_TRUE(Env.Print.Ready());
    EXPECT_FALSE(Preview.CanShowPage());
}

TEST_F(RVPrintPreviewTest, PageImageIsThePrintableAreaInScreenPixels) {
    Env.Print.SetLeftMarginMM(10);
    Env.Print.SetRightMarginMM(10);
    Paginate();
    Preview.SetRVPrint(&Env.Print);
    const TRVPageGeometry& g = Env.Print.Geometry();
    const TRVScaleInfo& s = Env.Print.ScaleInfo();
    // The 10 mm margins lie inside the paper, so the area is still the whole 640-pixel width.
    EXPECT_EQ(g.AreaWidth(), 640);
    // The page image is scaled from device to screen pixels; at 600 dpi on both sides this is
    // MulDiv(640, 600, 600) = 640.
    EXPECT_EQ(Preview.PageImageWidth(), MulDiv(640, s.ScreenPPIX, s.DevicePPIX));
    EXPECT_EQ(Preview.PageImageHeight(), MulDiv(g.AreaHeight(), s.ScreenPPIY, s.DevicePPIY));
    // With a screen of 96 dpi against the 600-dpi printer the page shrinks by the ratio.
    RVPrintScreenPPIOverride() = 96;
    // The new screen resolution takes effect only with a new pagination.
    Env.Print.FormatPages();
    // 640 * 96 / 600 = 102.4, which MulDiv rounds to 102.
    EXPECT_EQ(Preview.PageImageWidth(), MulDiv(640, 96, 600));
}

TEST_F(RVPrintPreviewTest, TheMarginsRectangleSitsAtThePaperMarginsOfThePage) {
    Env.Print.SetLeftMarginMM(1);   // MulDiv(1, 3000, 127) = 24 printer pixels
    Env.Print.SetRightMarginMM(2);  // 47
    // With mirrored margins the even pages swap left and right, so page 2 starts 47 pixels in.
    Env.Print.SetMirrorMargins(true);
    Paginate();
    Preview.SetRVPrint(&Env.Print);
    Preview.MarginsPen.Style = psDot;
    const TRVPageGeometry& g = Env.Print.Geometry();
    ASSERT_EQ(g.LeftMargin, 24);
    ASSERT_EQ(g.MirrorLeftMargin, 47);
    // A target rectangle as large as the area makes the preview scale 1:1, so the margins come out
    // in printer pixels.
    const TRect r = Rect(0, 0, g.AreaWidth(), g.AreaHeight());  // 1:1 for easy numbers
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        Out.Clear();
        Preview.DrawMargins(Out, r, page);
        const std::vector<std::string> rects = Out.Log("Rectangle");
        ASSERT_EQ(rects.size(), 1u);
        // Page 1 uses the left margin (24); page 2, being mirrored, uses the right one (47).
        const int left = page == 2 ? 47 : 24;
        EXPECT_EQ(Out.Calls().back().Rect,
                  Rect(left, g.TopMargin, left + g.ClientWidth, g.TopMargin + g.ClientHeight));
        EXPECT_EQ(Out.Calls().back().Pen.Style, psDot);
        EXPECT_EQ(Out.Calls().back().Brush.Style, bsClear);
    }
}

TEST_F(RVPrintPreviewTest, FreeingThePrintComponentLeavesAnEmptyPreview) {
    auto print = std::make_unique<TRVPrint>();
    Preview.SetRVPrint(print.get());
    // The preview notices when its print component is destroyed and drops its pointer, so it never
    // paints freed pages.
    print.reset();
    EXPECT_EQ(Preview.RVPrint(), nullptr);
    EXPECT_FALSE(Preview.CanShowPage());
    Preview.PaintTo(Out);  // only the background
    EXPECT_TRUE(Out.Log("TextOut,ExtTextOut").empty());
}

TEST_F(RVPrintPreviewTest, PaintingDrawsTheShownPageText) {
    Paginate();
    Preview.SetRVPrint(&Env.Print);
    Preview.SetZoomMode(rvzmFullPage);
    Preview.SetPageNo(2);
    Preview.PaintTo(Out);
    const std::vector<std::string> texts = test::TPrintEnv::Texts(Out.Calls());
    ASSERT_FALSE(texts.empty());
    // Page 2 of the 10-line pages holds L11..L20.
    EXPECT_EQ(texts.front(), "L11");
    EXPECT_EQ(texts.back(), "L20");
}

// The preview control shows an attached header and footer around the page's text.
TEST_F(RVPrintPreviewTest, PaintingShowsTheHeaderAndFooter) {
    VAdudUrev header, footer;
    header.SetStyle(&Env.Style);
    footer.SetStyle(&Env.Style);
    header.RVData().AppendText("Head", 0, 0, TRVTag(), true);
    footer.RVData().AppendText("Foot", 0, 0, TRVTag(), true);
    // Header and footer are placed at 0 mm from the paper edges.
    Env.Print.HeaderYMM = Env.Print.FooterYMM = 0;
    Env.Print.SetHeader(&header.RVData());
    Env.Print.SetFooter(&footer.RVData());
    Env.Lines(1, 25);
    // Header and footer each take one of the 10 lines, leaving 8 for the body: 25 lines split 8 +
    // 8 + 8 + 1, so 4 pages.
    ASSERT_EQ(Env.Paginate(), 4);  // 8 lines between header and footer
    Preview.SetRVPrint(&Env.Print);
    Preview.SetZoomMode(rvzmFullPage);
    Preview.SetPageNo(2);
    Preview.PaintTo(Out);
    const std::vector<std::string> texts = test::TPrintEnv::Texts(Out.Calls());
    // Page 2 has body lines L9..L16, and the header and footer are drawn before them.
    EXPECT_EQ(texts, (std::vector<std::string>{"Head", "Foot", "L9", "L10", "L11", "L12", "L13", "L14", "L15",
                                               "L16"}));
}

// Records what is drawn into page pictures instead of drawing it.
class TPictureCanvases {
public:
    TPictureCanvases() {
        // Every canvas made for a page picture is counted and records its calls instead of
        // rasterising, so renders can be counted without painting.
        FSaved = SetImageCanvasFactory([this](TRasterImage&, int, int) -> std::unique_ptr<TCanvas> {
            ++Made;
            return std::make_unique<test::TRecordingCanvas>();
        });
    }
    // Restores the previous factory so later tests draw real pictures again.
    ~TPictureCanvases() { SetImageCanvasFactory(std::move(FSaved)); }
    int Made = 0;

private:
    TImageCanvasFactory FSaved;
};

TEST_F(RVPrintPreviewTest, TheCachedPictureIsRedrawnOnlyForAnotherPagePaginationOrSize) {
    TPictureCanvases pictures;
    Paginate();
    Preview.SetRVPrint(&Env.Print);
    Preview.CachePageImage = true;
    Preview.SetZoomMode(rvzmFullPage);
    auto paint = [&] {
        Out.Clear();
        Preview.PaintTo(Out);
    };
    paint();
    // A second paint of the same page at the same size reuses the cached picture.
    paint();
    EXPECT_EQ(Preview.PageImageRenders(), 1);
    // The cached picture reaches the screen as a single raster, so no text calls appear in Out.
    EXPECT_EQ(Out.Log("DrawRaster").size(), 1u);  // the picture, not the page's text
    EXPECT_TRUE(Out.Log("TextOut,ExtTextOut").empty());

    Preview.SetPageNo(2);
    paint();
    EXPECT_EQ(Preview.PageImageRenders(), 2);
    // A new pagination invalidates the picture even though the page number is unchanged.
    Env.Print.FormatPages();  // a new pagination
    paint();
    EXPECT_EQ(Preview.PageImageRenders(), 3);
    Preview.SetZoomMode(rvzmFixed);
    // Fixed zoom 10 points higher changes the picture's size and forces a render.
    Preview.SetZoomPercent(Preview.ZoomPercent() + 10);  // another size
    paint();
    EXPECT_EQ(Preview.PageImageRenders(), 4);
    paint();
    EXPECT_EQ(Preview.PageImageRenders(), 4);
    // Each render made exactly one picture canvas.
    EXPECT_EQ(pictures.Made, 4);
}

}  // namespace
}  // namespace kvd
