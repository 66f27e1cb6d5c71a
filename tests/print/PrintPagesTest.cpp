// Print jobs (copies, collation, events, failures), the drawing of a page and the preview's drawing.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/print/PrintTestUtil.h"

namespace kvd::test {
namespace {

// Three pages whose first lines are "A", "B" and "C".
void ThreePages(TPrintEnv& e) {
    // Each first letter opens ten lines (for example "A", then "A1" to "A9"). The assertion
    // requires them to paginate to exactly three pages. Because it sits in a helper, a failed
    // ASSERT returns only from ThreePages, not from the calling test. Sending is cleared so the
    // tests' event expectations start empty.
    for (const char* first : {"A", "B", "C"}) {
        e.Line(first);
        for (int i = 1; i < 10; ++i) e.Line(std::string(first) + std::to_string(i));
    }
    ASSERT_EQ(e.Paginate(), 3);
    e.Sending.clear();
}

// The first text of each sheet of the last job.
std::vector<std::string> SheetOrder(const TTestPrinter& Prn) {
    // Requires at least one recorded job, since it reads Jobs().back(). A sheet with no text
    // yields "", which is how a blank sheet shows up in the expected vectors.
    std::vector<std::string> r;
    for (const auto& sheet : Prn.Jobs().back().Sheets) {
        auto texts = TPrintEnv::Texts(sheet);
        r.push_back(texts.empty() ? "" : texts.front());
    }
    return r;
}

// Collate is passed to PrintPages. Sheets lists the expected first text of each sheet in order,
// and Events lists the page numbers expected in the rvpsProceeding events, one per sheet.
struct OrderCase {
    bool Collate;
    std::vector<std::string> Sheets;
    std::vector<int> Events;
};
class PrintOrder : public ::testing::TestWithParam<OrderCase> {};
TEST_P(PrintOrder, TwoCopiesOfPagesTwoAndThree) {
    TPrintEnv e;
    ThreePages(e);
    // Pages 2 to 3, two copies. No capabilities are set on the printer here, so the job records
    // one copy and both copies appear as sheets in that single job: collated gives B C B C,
    // uncollated B B C C.
    e.Print.PrintPages(2, 3, "doc.kvd", 2, GetParam().Collate);
    ASSERT_EQ(e.Prn->Jobs().size(), 1u);
    const TPrintedJob& job = e.Prn->Jobs()[0];
    EXPECT_EQ(job.Title, "doc.kvd");
    EXPECT_EQ(job.Copies, 1);
    EXPECT_TRUE(job.Ended);
    // A new page between sheets, none after the last.
    EXPECT_EQ(SheetOrder(*e.Prn), GetParam().Sheets);
    // The expected events are one rvpsStarting with 0, then one rvpsProceeding per sheet carrying
    // its page number, then one rvpsFinished with 0.
    std::vector<TPrintEvent> events{{0, rvpsStarting}};
    for (int p : GetParam().Events) events.push_back({p, rvpsProceeding});
    events.push_back({0, rvpsFinished});
    EXPECT_EQ(e.Sending, events);
}
INSTANTIATE_TEST_SUITE_P(Cases, PrintOrder,
                         ::testing::Values(OrderCase{true, {"B", "C", "B", "C"}, {2, 3, 2, 3}},
                                           OrderCase{false, {"B", "B", "C", "C"}, {2, 2, 3, 3}}));

// With both copy and collation capabilities the copy count and collation go to the job (Copies 2,
// Collate true), so only one set of sheets, B and C, is sent.
TEST(PrintPages, DriverMakesTheCopiesWhenItCanCollate) {
    TPrintEnv e;
    e.Prn->Caps = pcCopies | pcCollation;
    e.Prn->SetCopies(5);
    ThreePages(e);
    e.Print.PrintPages(2, 3, "t", 2, true);
    EXPECT_EQ(e.Prn->Jobs()[0].Copies, 2);
    EXPECT_TRUE(e.Prn->Jobs()[0].Collate);
    EXPECT_EQ(SheetOrder(*e.Prn), (std::vector<std::string>{"B", "C"}));
    // After the job the printer reads back the 5 copies set before it and no collation, not the
    // job's 2 copies and collation.
    EXPECT_EQ(e.Prn->Copies(), 5);
    EXPECT_FALSE(e.Prn->Collate());
}

// Copy capability alone, uncollated: the job records one copy and the three copies of page 3 are
// three separate sheets.
TEST(PrintPages, CopiesWithoutCollationSupportAreRepeatedPages) {
    TPrintEnv e;
    e.Prn->Caps = pcCopies;
    ThreePages(e);
    e.Print.PrintPages(3, 3, "t", 3, false);
    EXPECT_EQ(e.Prn->Jobs()[0].Copies, 1);
    EXPECT_EQ(SheetOrder(*e.Prn), (std::vector<std::string>{"C", "C", "C"}));
}

// A last page below the first starts no job, sends no event and leaves FirstPageOffset at its 40.
TEST(PrintPages, LastBeforeFirstDoesNothing) {
    TPrintEnv e;
    ThreePages(e);
    e.Print.FirstPageOffset = 40;
    e.Print.PrintPages(3, 2, "t", 1, false);
    EXPECT_TRUE(e.Prn->Jobs().empty());
    EXPECT_TRUE(e.Sending.empty());
    EXPECT_EQ(e.Print.FirstPageOffset, 40);
}

// PrintAll sends pages 1 to 3 in order, and afterwards FirstPageOffset is 0 rather than the 40 set
// before.
TEST(PrintPages, PrintAllSendsEveryPageAndResetsTheFirstPageOffset) {
    TPrintEnv e;
    ThreePages(e);
    e.Print.FirstPageOffset = 40;
    e.Print.PrintAll("t", 1, false);
    EXPECT_EQ(SheetOrder(*e.Prn), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(e.Print.FirstPageOffset, 0);
}

// Page 4 does not exist among the three pages. It still produces a sheet, but one with no text,
// hence "".
TEST(PrintPages, APageOutsideTheRangeGivesABlankSheet) {
    TPrintEnv e;
    ThreePages(e);
    e.Print.PrintPages(3, 4, "t", 1, false);
    EXPECT_EQ(SheetOrder(*e.Prn), (std::vector<std::string>{"C", ""}));
}

// FailNewPage makes the printer throw when a new page is started. The EPrinter escapes PrintPages,
// the job is marked aborted, the printer is no longer printing and its copy count is back at 3.
TEST(PrintPages, APrinterFailureAbortsTheJobAndReachesTheCaller) {
    TPrintEnv e;
    e.Prn->Caps = pcCopies | pcCollation;
    e.Prn->SetCopies(3);
    ThreePages(e);
    e.Prn->FailNewPage = true;
    EXPECT_THROW(e.Print.PrintPages(1, 3, "t", 2, true), EPrinter);
    EXPECT_TRUE(e.Prn->Jobs()[0].Aborted);
    EXPECT_FALSE(e.Prn->Printing());
    EXPECT_EQ(e.Prn->Copies(), 3);
    // No finished event for a failed job.
    EXPECT_NE(e.Sending.back().Step, rvpsFinished);
}

// The test opens a document itself first, so PrintPages throws EPrinter. The outer document stays
// open and can still be ended normally, and Jobs()[0] is that document.
TEST(PrintPages, AJobAlreadyRunningIsNotAborted) {
    TPrintEnv e;
    ThreePages(e);
    e.Prn->BeginDoc();
    EXPECT_THROW(e.Print.PrintPages(1, 1, "t", 1, false), EPrinter);
    EXPECT_TRUE(e.Prn->Printing());
    e.Prn->EndDoc();
    EXPECT_TRUE(e.Prn->Jobs()[0].Ended);
}

TEST(PrintPages, WithoutAStyleSheetDrawingFailsAndTheJobIsAborted) {
    TPrintEnv e;
    ThreePages(e);
    // Removing the style sheet makes DrawPage throw EZovaVaveError with the exact message checked
    // below. FAIL() is reached only if nothing is thrown.
    e.Print.rv().SetStyle(nullptr);
    TRecordingCanvas c;
    try {
        e.Print.DrawPage(1, c, false, false);
        FAIL();
    } catch (const EZovaVaveError& x) {
        EXPECT_STREQ(x.what(), "Style of printable kvd component is not assigned");
    }
    // Inside PrintPages the same error type reaches the caller after the job it began has been
    // aborted.
    EXPECT_THROW(e.Print.PrintPages(1, 1, "t", 1, false), EZovaVaveError);
    EXPECT_TRUE(e.Prn->Jobs()[0].Aborted);
}

TEST(DrawPage, AssigningAnotherSourceDropsThePages) {
    TPrintEnv e;
    ThreePages(e);
    VAdudUrev other;
    other.SetStyle(&e.Style);
    // Assigning a different document discards the pagination: no pages, not ready, and DrawPage
    // makes no canvas calls at all.
    e.Print.AssignSource(other);
    EXPECT_EQ(e.Print.PagesCount(), 0);
    EXPECT_FALSE(e.Print.Ready());
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    EXPECT_TRUE(c.Calls().empty());
}

TEST(DrawPage, ASourceChangedSincePaginationDrawsNothing) {
    TPrintEnv e;
    ThreePages(e);
    // The source is cleared and refilled after pagination, so page 1 no longer matches the stored
    // pagination and nothing is drawn.
    e.Source.Clear();
    e.Lines(0, 2);
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    EXPECT_TRUE(c.Calls().empty());
}

TEST(DrawPage, TextOfPageNAtTheMarginsAndItsOwnOffset) {
    TPrintEnv e(2000, 600);
    e.Print.SetLeftMarginMM(10);  // 236
    e.Print.SetTopMarginMM(10);   // 236
    e.Print.SetRightMarginMM(10);
    e.Print.SetBottomMarginMM(10);  // page height 600 - 472 = 128: 9 lines
    e.Source.LeftMargin = 4;
    e.Source.TopMargin = 7;  // the top offset
    e.Print.TransparentBackground = true;
    e.Lines(0, 12);
    ASSERT_EQ(e.Paginate(), 2);
    // 128 - 7 - 0 = 121 pixels: 9 lines on page 1.
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 9}));
    TRecordingCanvas c;
    // Page 2 holds L9, L10 and L11. L9 is drawn at y 243 and L11 at 269, 26 pixels lower for two
    // lines, so each line is 13 pixels high. That height is also why 9 lines (117) fit in 121
    // pixels and 10 (130) do not.
    e.Print.DrawPage(2, c, false, false);
    std::vector<std::string> log = c.Log("TextOut,ExtTextOut");
    ASSERT_EQ(log.size(), 3u);
    // x = 236 + 4; y = 236 + 7 + (Top - StartY).
    EXPECT_EQ(log[0], "TextOut(240,243,\"L9\")");
    EXPECT_EQ(log[2], "TextOut(240,269,\"L11\")");
}

// The default environment's page is 640 x 130. With its margins both the page and the area
// rectangle handed to the paint events cover the whole page.
TEST(DrawPage, BackgroundByColourModeAndPaintEvents) {
    TPrintEnv e;
    e.Source.Color = 0x00336699;
    e.Lines(0, 2);
    e.Paginate();
    std::vector<std::string> order;
    e.Print.OnPagePrepaint = [&](TCustomRVPrint*, int PageNo, TCanvas&, bool Preview, const TRect& Page,
                                 const TRect& Area) {
        order.push_back("pre" + std::to_string(PageNo) + (Preview ? "p" : ""));
        EXPECT_EQ(Page, Rect(0, 0, 640, 130));
        EXPECT_EQ(Area, Rect(0, 0, 640, 130));
    };
    e.Print.OnPagePostpaint = [&](TCustomRVPrint*, int PageNo, TCanvas&, bool, const TRect&, const TRect&) {
        order.push_back("post" + std::to_string(PageNo));
    };
    // In each mode the first canvas call is the background fill: the source colour unchanged for
    // rvcmColor, white for black and white, and GrayOf of it for gray scale.
    for (auto [mode, color] :
         {std::pair{rvcmColor, TColor(0x00336699)}, std::pair{rvcmBlackAndWhite, clWhite},
          std::pair{rvcmGrayScale, GrayOf(0x00336699)}}) {
        e.Print.ColorMode = mode;
        TRecordingCanvas c;
        e.Print.DrawPage(1, c, false, false);
        ASSERT_EQ(c.Calls()[0].Op, "FillRect");
        EXPECT_EQ(c.Calls()[0].Brush.Color, color);
    }
    // Each DrawPage raises exactly one prepaint and one postpaint for page 1, with no preview
    // flag.
    EXPECT_EQ(order, (std::vector<std::string>{"pre1", "post1", "pre1", "post1", "pre1", "post1"}));
    // A transparent background removes the background fill entirely.
    e.Print.TransparentBackground = true;
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    EXPECT_TRUE(c.Log("FillRect").empty());
}

TEST(DrawPage, ClipMarginsClipsToThePrintArea) {
    TPrintEnv e(2000, 2000);
    e.Print.SetLeftMarginMM(10);
    e.Print.ClipMargins = true;
    e.Lines(0, 1);
    e.Paginate();
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    // Only the left margin is set, so the clip starts 236 pixels in and keeps the full 2000 x 2000
    // page on the other sides.
    EXPECT_EQ(c.Log("IntersectClipRect").at(0), "IntersectClipRect(236,0,2000,2000)");
}

TEST(DrawPage, TextUsesThePrintingColours) {
    TPrintEnv e;
    e.Style.TextStyles()[0].Color = clWindowText;
    e.Lines(0, 1);
    e.Paginate();
    TRecordingCanvas c;
    e.Print.ColorMode = rvcmPrinterColor;
    // In rvcmPrinterColor mode the system colour clWindowText reaches the text calls as its RGB
    // value from ColorToRGB.
    e.Print.DrawPage(1, c, false, false);
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "TextOut") { EXPECT_EQ(call.Font.Color, ColorToRGB(clWindowText)); }
}

TEST(DrawPreview, MapsThePrintableAreaOntoTheRectangle) {
    TPrintEnv e(640, 130);
    e.Lines(0, 2);
    e.Paginate();
    TRecordingCanvas c;
    // The 640 x 130 printable area is mapped onto a 64 x 13 rectangle at (10, 20), a scale of one
    // tenth.
    e.Print.DrawPreview(1, c, Rect(10, 20, 74, 33));
    const std::vector<std::string> fills = c.Log("FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0], "FillRect(10,20,74,33)");  // the paper, before the page's own background
    // The first fill is the white paper, drawn with an identity mapping, before the page mapping
    // is set.
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "FillRect") {
            EXPECT_EQ(call.Brush.Color, clWhite);
            EXPECT_TRUE(call.Mapping.IsIdentity());
            break;
        }
    const TDrawCall* text = nullptr;
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "ExtTextOut" || call.Op == "TextOut") {
            text = &call;
            break;
        }
    // Text is drawn through the page mapping: window extent of the page, viewport extent and
    // origin of the target rectangle. The font keeps 600 pixels per inch, and the canvas mapping
    // is identity again after the call.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Mapping.WindowExt, (TSize{640, 130}));
    EXPECT_EQ(text->Mapping.ViewportExt, (TSize{64, 13}));
    EXPECT_EQ(text->Mapping.ViewportOrg, (TPoint{10, 20}));
    EXPECT_EQ(text->Font.PixelsPerInch, 600);
    EXPECT_TRUE(c.Mapping().IsIdentity());
}

TEST(DrawPreview, PreviewCorrectionStretchesEachPieceToItsPrinterWidth) {
    TPrintEnv e;
    e.Line("abcd");
    e.Paginate();
    TRecordingCanvas c(5, 10, 3);  // the screen measures narrower than the printer
    e.Print.DrawPreview(1, c, Rect(0, 0, 640, 130));
    bool found = false;
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "ExtTextOut" && Utf16ToUtf8(call.Text) == "abcd") {
            found = true;
            // Each of the four characters of "abcd" gets an advance of 8 in the Dx array, rather
            // than the canvas's own narrower measurement.
            EXPECT_EQ(call.Dx, (std::vector<int>{8, 8, 8, 8}));
        }
    EXPECT_TRUE(found);
}

TEST(DrawMarginsRect, RectangleOfThePagesMarginsInsideR) {
    TPrintEnv e(1000, 2000);
    e.Print.SetLeftMarginMM(20);   // 472
    e.Print.SetRightMarginMM(10);  // 236
    e.Print.SetTopMarginMM(10);    // 236
    e.Print.SetMirrorMargins(true);
    e.Lines(0, 1);
    e.Paginate();
    TRecordingCanvas c;
    // The 100 x 200 rectangle is a tenth of the 1000 x 2000 page, and edges are rounded to
    // nearest. On page 1 the left margin is 472, giving 47, the right edge 764 gives 76 and the
    // top 236 gives 24. On page 2 the mirrored margins swap: left 236 gives 24 and right 528 gives
    // 53. With no bottom margin the bottom stays at 200.
    e.Print.DrawMarginsRect(c, Rect(0, 0, 100, 200), 1);
    e.Print.DrawMarginsRect(c, Rect(0, 0, 100, 200), 2);
    // Client 1000 - 708 = 292 wide; 2000 - 236 = 1764 high.
    EXPECT_EQ(c.Log(), (std::vector<std::string>{"Rectangle(47,24,76,200)", "Rectangle(24,24,53,200)"}));
}

}  // namespace
}  // namespace kvd::test
