// Stopping pagination and printing with the cancel flag passed into them.
#include <gtest/gtest.h>

#include "platform/Cancellation.h"
#include "tests/print/PrintTestUtil.h"

namespace kvd::test {
namespace {

// Five pages of ten lines.
void FivePages(TPrintEnv& e) {
    for (int i = 0; i < 50; ++i) e.Line("Line " + std::to_string(i));
}

TEST(Cancel, PaginationStopsBetweenPagesAndLeavesNoPages) {
    TPrintEnv e;
    FivePages(e);
    ASSERT_EQ(e.Paginate(), 5);
    TCancelFlag cancel;
    e.Formatting.clear();
    // Raised while the second page is reported, as a progress handler that saw Esc would.
    e.Print.OnFormatting = [&](TCustomZovaVave*, int Page, TRVPrintingStep Step) {
        e.Formatting.push_back({Page, Step});
        if (Step == rvpsProceeding && Page == 2) cancel.Cancel();
    };
    EXPECT_EQ(e.Print.FormatPages(&cancel), 0);
    EXPECT_EQ(e.Print.PagesCount(), 0);
    EXPECT_FALSE(e.Print.Ready());
    // No page reported after the one that raised it, and no finishing event.
    EXPECT_EQ(e.Formatting.back(), (TPrintEvent{2, rvpsProceeding}));
    // The next pagination without the flag is complete again.
    cancel.Reset();
    e.Print.OnFormatting = nullptr;
    EXPECT_EQ(e.Print.FormatPages(&cancel), 5);
    EXPECT_TRUE(e.Print.Ready());
}

TEST(Cancel, FlagRaisedBeforePaginationGivesNoPages) {
    TPrintEnv e;
    FivePages(e);
    TCancelFlag cancel;
    cancel.Cancel();
    e.Print.AssignSource(e.Source);
    EXPECT_EQ(e.Print.FormatPages(&cancel), 0);
    EXPECT_FALSE(e.Print.Ready());
}

TEST(Cancel, PrintingStopsAfterTheSheetAndAbortsTheJob) {
    TPrintEnv e;
    FivePages(e);
    ASSERT_EQ(e.Paginate(), 5);
    e.Prn->SetCopies(3);
    TCancelFlag cancel;
    e.Print.OnSendingToPrinter = [&](TCustomZovaVave*, int Page, TRVPrintingStep Step) {
        e.Sending.push_back({Page, Step});
        if (Step == rvpsProceeding && Page == 2) cancel.Cancel();
    };
    EXPECT_FALSE(e.Print.PrintAll("doc", 2, true, &cancel));
    ASSERT_EQ(e.Prn->Jobs().size(), 1u);
    EXPECT_TRUE(e.Prn->Jobs()[0].Aborted);
    EXPECT_FALSE(e.Prn->Jobs()[0].Ended);
    EXPECT_EQ(e.Sending,
              (std::vector<TPrintEvent>{{0, rvpsStarting}, {1, rvpsProceeding}, {2, rvpsProceeding}}));
    EXPECT_EQ(e.Prn->Copies(), 3);
}

// A flag raised with the last sheet comes too late to lose anything: the job is complete.
TEST(Cancel, FlagRaisedAtTheLastSheetLetsTheJobEnd) {
    TPrintEnv e;
    FivePages(e);
    ASSERT_EQ(e.Paginate(), 5);
    TCancelFlag cancel;
    e.Print.OnSendingToPrinter = [&](TCustomZovaVave*, int Page, TRVPrintingStep Step) {
        if (Step == rvpsProceeding && Page == 3) cancel.Cancel();
    };
    EXPECT_TRUE(e.Print.PrintPages(2, 3, "doc", 1, false, &cancel));
    EXPECT_TRUE(e.Prn->Jobs()[0].Ended);
    EXPECT_EQ(e.Prn->Jobs()[0].Sheets.size(), 2u);
}

}  // namespace
}  // namespace kvd::test
