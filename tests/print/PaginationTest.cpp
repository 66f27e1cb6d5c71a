// Page geometry, the page-breaking rules and the formatting events of the print component.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/print/PrintTestUtil.h"

namespace kvd::test {
namespace {

using S = TRVPrintingStep;

// An empty document gives no pages yet still counts as ready. Only the starting event fires.
TEST(Pagination, EmptyDocumentHasNoPagesAndOnlyTheStartingEvent) {
    TPrintEnv e;
    EXPECT_EQ(e.Paginate(), 0);
    EXPECT_EQ(e.Print.PagesCount(), 0);
    EXPECT_TRUE(e.Print.Ready());
    EXPECT_TRUE(e.Print.PrinterFound());
    EXPECT_EQ(e.Formatting, (std::vector<TPrintEvent>{{0, rvpsStarting}}));
}

TEST(Pagination, WithoutAPrinterThereAreNoPages) {
    TPrintEnv e;
    e.Lines(0, 5);
    // With no printer, pagination still reports its start and then stops with zero pages.
    SetPrinter(nullptr);
    EXPECT_EQ(e.Paginate(), 0);
    EXPECT_FALSE(e.Print.PrinterFound());
    EXPECT_EQ(e.Formatting, (std::vector<TPrintEvent>{{0, rvpsStarting}}));
}

TEST(Pagination, LinesFillPagesAndEventsCountThem) {
    TPrintEnv e;
    e.Lines(0, 25);
    // In this environment a line is 13 pixels and a page holds 130, so 25 lines fill pages of 10,
    // 10 and 5. Each page's StartY is a multiple of 130, and the last page ends at 5 * 13.
    ASSERT_EQ(e.Paginate(), 3);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(e.Page(2).StartY, 130);
    EXPECT_EQ(e.Page(3).StartY, 260);
    EXPECT_EQ(e.Print.LastPageEnd(), 5 * 13);
    // One proceeding event is reported for each number from 0 up to the page count, between a
    // starting event for 0 and a finished event for the count.
    EXPECT_EQ(e.Formatting, (std::vector<TPrintEvent>{{0, rvpsStarting},
                                                      {0, rvpsProceeding},
                                                      {1, rvpsProceeding},
                                                      {2, rvpsProceeding},
                                                      {3, rvpsProceeding},
                                                      {3, rvpsFinished}}));
}

TEST(Pagination, FirstPageOffsetShortensPageOneAndCountsInTheLastPageEnd) {
    TPrintEnv e;
    e.Lines(0, 5);
    // An offset of 30 leaves 100 pixels on page one, which hold 7 lines (91 pixels). The offset is
    // added to LastPageEnd, giving 65 + 30.
    e.Print.FirstPageOffset = 30;
    ASSERT_EQ(e.Paginate(), 1);
    EXPECT_EQ(e.Print.LastPageEnd(), 5 * 13 + 30);
    e.Source.Clear();
    e.Lines(0, 10);
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 7}));  // 100 pixels hold 7 lines
}

TEST(Pagination, KeepLinesTogetherMovesTheWholeParagraph) {
    for (bool keep : {false, true}) {
        TPrintEnv e;
        e.Lines(0, 8);
        // Items 0 to 7 reach 104 pixels, and the paragraph P1 to P4 adds four more lines. Without
        // the option, two of them fill the page to 130 and page 2 starts at item 10. With it, the
        // whole paragraph moves and page 2 starts at item 8, StartY 104.
        e.Para(1).Options = keep ? rvpaoKeepLinesTogether : 0;
        e.Line("P1", 1);
        for (int i = 2; i <= 4; ++i) e.NewLine("P" + std::to_string(i));
        ASSERT_EQ(e.Paginate(), 2);
        EXPECT_EQ(e.Starts(), (std::vector<int>{0, keep ? 8 : 10})) << keep;
        if (keep) { EXPECT_EQ(e.Page(2).StartY, 8 * 13); }
    }
}

// The 15-line kept paragraph (195 pixels) cannot fit on any page. It still starts a new page at
// item 2 and is then split by lines: items 2 to 11 go on page 2 and item 12 starts page 3.
TEST(Pagination, KeptParagraphLongerThanAPageStartsANewPageAndSplitsByLines) {
    TPrintEnv e;
    e.Lines(0, 2);
    e.Para(1).Options = rvpaoKeepLinesTogether;
    e.Line("P0", 1);
    for (int i = 1; i < 15; ++i) e.NewLine("P" + std::to_string(i));
    ASSERT_EQ(e.Paginate(), 3);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 2, 12}));
}

// Nine lines plus the heading fill page 1, and B0 would open page 2. The heading goes with B0, so
// page 2 starts at item 9.
TEST(Pagination, KeepWithNextHeadingMovesWithTheFirstLineOfTheNextParagraph) {
    TPrintEnv e;
    e.Lines(0, 9);
    e.Para(1).Options = rvpaoKeepWithNext;
    e.Line("Heading", 1);
    e.Line("B0");
    e.NewLine("B1");
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 9}));
}

// H1 and H2 both carry the option, so they move together with B0 and page 2 starts at item 8.
TEST(Pagination, KeepWithNextChainMovesTogether) {
    TPrintEnv e;
    e.Lines(0, 8);
    e.Para(1).Options = rvpaoKeepWithNext;
    e.Line("H1", 1);
    e.Line("H2", 1);
    e.Line("B0");
    e.NewLine("B1");
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 8}));
}

TEST(Pagination, KeepWithNextChainAtThePageTopBreaksBeforeTheLastParagraph) {
    // The chain reaches back to the page's own start: the break falls before the paragraph that overflows.
    TPrintEnv e;
    // The 8-line chain starts at the top of page 1, and together with the 3 kept lines of B it
    // would need 11 lines. Moving the chain would leave page 1 empty, so the break falls at item 8
    // instead.
    e.Para(1).Options = rvpaoKeepWithNext | rvpaoKeepLinesTogether;
    e.Line("H0", 1);
    for (int i = 1; i < 8; ++i) e.NewLine("H" + std::to_string(i));
    e.Para(2).Options = rvpaoKeepLinesTogether;
    e.Line("B0", 2);
    e.NewLine("B1");
    e.NewLine("B2");
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 8}));
}

TEST(Pagination, PageBreakBeforeStartsANewPageButNeverAnEmptyOne) {
    TPrintEnv e;
    // Item 10 would start page 2 anyway, so its break adds no blank page. Item 13 then forces page
    // 3 after items 10 to 12.
    e.Lines(0, 10);  // page 1 exactly full
    e.Line("Broken");
    e.Source.RVData().GetItem(10)->SetPageBreakBefore(true);
    e.Lines(11, 2);
    e.Line("Mid");
    e.Source.RVData().GetItem(13)->SetPageBreakBefore(true);
    ASSERT_EQ(e.Paginate(), 3);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 10, 13}));
}

TEST(Pagination, PageBreakOnTheFirstItemMakesNoEmptyFirstPage) {
    TPrintEnv e;
    e.Lines(0, 3);
    // A break before the very first item is ignored, so the three lines make a single page.
    e.Source.RVData().GetItem(0)->SetPageBreakBefore(true);
    EXPECT_EQ(e.Paginate(), 1);
}

// Each parameter pair gives SpaceAfter and the expected page count.
class PaginationSpaceAfter : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(PaginationSpaceAfter, TheLastLineMustFitWithItsSpaceAfter) {
    TPrintEnv e;
    e.Lines(0, 9);
    e.Para(1).SpaceAfter = GetParam().first;
    // The ninth line ends at 117 and "Last" ends exactly at 130. Any space after it pushes the
    // line to a second page.
    e.Line("Last", 1);  // bottom at 130, the page's end
    EXPECT_EQ(e.Paginate(), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Cases, PaginationSpaceAfter, ::testing::Values(std::pair{0, 1}, std::pair{1, 2}));

TEST(Pagination, SpaceAfterCountsForEveryLineOfTheParagraph) {
    // The second line of a paragraph with SpaceAfter 10 ends at 130, the page's end: with the space after
    // it does not fit, although it is not the paragraph's last line.
    TPrintEnv e;
    e.Lines(0, 8);
    // The lines end at 104, then A ends at 117 and B at 130. Adding 10 gives 140, so B moves and
    // page 2 starts at item 9.
    e.Para(1).SpaceAfter = 10;
    e.Line("A", 1);
    e.NewLine("B");
    e.NewLine("C");
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 9}));
}

TEST(Pagination, ALineTallerThanThePageStaysAlone) {
    // A 10-pixel page is shorter than a 13-pixel line, so each line still gets exactly one page of
    // its own.
    TPrintEnv e(640, 10);  // shorter than one line
    e.Lines(0, 3);
    ASSERT_EQ(e.Paginate(), 3);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 1, 2}));
}

TEST(Pagination, MarginsFromMillimetresAndTheUnprintableOffset) {
    TPrintEnv e;
    e.Prn->Paper = {4961, 7016};
    e.Prn->Offset = {100, 100};
    // With the override at 0, ScreenPPIX follows ScreenPixelsPerInchX, as the last check shows.
    RVPrintScreenPPIOverride() = 0;
    e.Print.SetLeftMarginMM(20);
    e.Print.SetRightMarginMM(20);
    e.Print.SetTopMarginMM(20);
    e.Print.SetBottomMarginMM(20);
    e.Lines(0, 1);
    e.Paginate();
    const TRVPageGeometry& g = e.Print.Geometry();
    EXPECT_EQ(g.LeftMargin, 372);  // MulDiv(20, 3000, 127) - 100
    EXPECT_EQ(g.TopMargin, 372);
    EXPECT_EQ(g.RightMargin, 372);  // 472 + 100 + 4761 - 4961
    EXPECT_EQ(g.BottomMargin, 372);
    // Both margins, 2 * 372 = 744, come off the printable width of 4761 and the printable height
    // of 6816.
    EXPECT_EQ(g.ClientWidth, 4761 - 744);
    EXPECT_EQ(g.ClientHeight, 6816 - 744);
    EXPECT_EQ(e.Print.ScaleInfo().DevicePPIX, 600);
    EXPECT_EQ(e.Print.ScaleInfo().ScreenPPIX, ScreenPixelsPerInchX());
}

TEST(Pagination, MarginsBelowZeroBecomeZero) {
    TPrintEnv e;
    e.Prn->Offset = {100, 100};
    e.Prn->Paper = {1000, 1000};
    // A margin that comes out negative is clamped to 0. For the right margin, 1 mm gives 24 + 100
    // + 800 - 1000 = -76, which is also clamped.
    e.Print.SetLeftMarginMM(1);  // 24 - 100
    e.Lines(0, 1);
    e.Paginate();
    EXPECT_EQ(e.Print.Geometry().LeftMargin, 0);
    EXPECT_EQ(e.Print.Geometry().RightMargin, 0);  // 0 + 100 + 800 - 1000
}

TEST(Pagination, MirrorMarginsExchangeTheMarginsOnEvenPagesOnly) {
    TPrintEnv e(2000, 2000);
    e.Print.SetLeftMarginMM(20);   // 472
    e.Print.SetRightMarginMM(10);  // 236
    // On even pages the right margin serves as the left one.
    e.Print.SetMirrorMargins(true);
    e.Lines(0, 1);
    e.Paginate();
    EXPECT_EQ(e.Print.PageLeftMargin(1), 472);
    EXPECT_EQ(e.Print.PageLeftMargin(2), 236);
    EXPECT_EQ(e.Print.PageLeftMargin(3), 472);
    // Turning mirroring off changes PageLeftMargin at once, with no new pagination.
    e.Print.SetMirrorMargins(false);
    EXPECT_EQ(e.Print.PageLeftMargin(2), 472);
}

TEST(Pagination, SourceItemsKeepTheirLayoutData) {
    TPrintEnv e;
    // Characters 8 pixels wide on a 40-pixel view give 5 characters a line, so the screen layout
    // wraps differently from the printer's.
    TFixedMetricsCanvas screen(8, 10, 3);
    e.Source.SetFormatCanvas(&screen);
    e.Source.SetBounds(0, 0, 40, 100);  // 5 characters a line: the screen layout differs from the printer's
    const int jumpStyle = e.Style.TextStyles().Count();
    e.Style.TextStyles().Add().Jump = true;
    e.Lines(0, 3);
    e.Source.RVData().AppendText("a jump text", jumpStyle, 0, TRVTag(), true);
    e.Source.Format();
    std::vector<int> drawNo, jumpId;
    for (int i = 0; i < e.Source.ItemCount(); ++i) {
        drawNo.push_back(e.Source.RVData().GetItem(i)->DrawItemNo);
        jumpId.push_back(e.Source.RVData().GetItem(i)->JumpID);
        // Setting JumpID to 77 after the source is formatted shows whether pagination overwrites
        // it.
        e.Source.RVData().GetItem(i)->JumpID = 77;
    }
    e.Paginate();
    for (int i = 0; i < e.Source.ItemCount(); ++i) {
        EXPECT_EQ(e.Source.RVData().GetItem(i)->DrawItemNo, drawNo[static_cast<size_t>(i)]);
        EXPECT_EQ(e.Source.RVData().GetItem(i)->JumpID, 77);
    }
    // The printable copy holds no jumps and the source's draw items are untouched.
    EXPECT_TRUE(e.Print.rv().RVData().Jumps().empty());
    // The source has more draw items because its 5-character lines wrap more often.
    EXPECT_GT(e.Source.RVData().DrawItems().Count(), e.Print.rv().RVData().DrawItems().Count());
}

TEST(Pagination, FreeingTheComponentLeavesTheSharedItems) {
    TPrintEnv e;
    e.Lines(0, 3);
    {
        // The second component is destroyed at the end of this block. The source must still hold
        // all three items afterwards.
        TRVPrint other;
        other.AssignSource(e.Source);
        other.FormatPages();
    }
    ASSERT_EQ(e.Source.ItemCount(), 3);
    EXPECT_EQ(e.Source.RVData().GetItemText(2), "L2");
}

TEST(Pagination, FormatCounterWrapsFrom9999To0) {
    TPrintEnv e;
    e.Print.AssignSource(e.Source);
    // With no handler, the 10000 paginations record no events.
    e.Print.OnFormatting = nullptr;
    for (int i = 0; i < 9999; ++i) e.Print.FormatPages();
    EXPECT_EQ(e.Print.FormatCounter(), 9999);
    e.Print.FormatPages();
    EXPECT_EQ(e.Print.FormatCounter(), 0);
}

TEST(Pagination, HiddenViewFlags) {
    TRVPrint p;
    // A freshly built component: the hidden view's flags, preview correction, printer colour mode
    // and a 20 mm left margin. It is not ready before any pagination.
    EXPECT_EQ(p.rv().Flags(), 258u | rvflNoControlPlacement | rvflItemDrawItems | rvflPrintMeasuring);
    EXPECT_TRUE(p.PreviewCorrection);
    EXPECT_EQ(p.ColorMode, rvcmPrinterColor);
    EXPECT_EQ(p.LeftMarginMM(), 20);
    EXPECT_FALSE(p.Ready());
}

}  // namespace
}  // namespace kvd::test
