// Numbered lists on paper: a page break before a list paragraph, and the markers printed with their numbers.
#include <gtest/gtest.h>

#include "model/RVMarker.h"
#include "tests/print/PrintTestUtil.h"

namespace kvd::test {
namespace {

void NumberedList(TPrintEnv& e, int Count) {
    TRVListLevel& lv = e.Style.ListStyles().Add().Levels.Add();
    lv.ListType = rvlstDecimal;
    lv.FormatString = "%0:s.";
    lv.LeftIndent = 40;
    lv.FirstIndent = 0;
    e.Para(0);
    TCustomRVData& d = e.Source.RVData();
    for (int i = 0; i < Count; ++i) {
        d.AppendItem("", std::make_unique<TRVMarkerItemInfo>(&d, 0, 0, 1, false));
        d.AppendText("L" + std::to_string(i), 0, -1, TRVTag(), true);
    }
}

TEST(PrintLists, APageBreakBeforeAMarkerStartsThePageWithTheWholeParagraph) {
    TPrintEnv e;
    NumberedList(e, 8);
    e.Source.RVData().GetItem(6)->SetPageBreakBefore(true);  // the fourth marker
    // The text after the marker reports the marker's flag.
    EXPECT_TRUE(e.Source.RVData().GetPageBreakBefore(7));
    ASSERT_EQ(e.Paginate(), 2);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 6}));
    TRecordingCanvas c;
    e.Print.DrawPage(2, c, false, false);
    EXPECT_EQ(TPrintEnv::Texts(c.Calls()),
              (std::vector<std::string>{"4.", "L3", "5.", "L4", "6.", "L5", "7.", "L6", "8.", "L7"}));
    // The marker stands at the paragraph's left, its text at the level's left indent.
    for (const TDrawCall& call : c.Calls())
        if (call.Op == "TextOut" && call.Text == u"4.") { EXPECT_EQ(call.Rect.Left, 0); }
}

TEST(PrintLists, MarkersOfTheSourceAreNumberedWhenThePrintCopyIsLaidOut) {
    TPrintEnv e;
    NumberedList(e, 3);
    // Removing the first paragraph renumbers the others before the pages are made.
    e.Source.RVData().DeleteItems(0, 2);
    ASSERT_EQ(e.Paginate(), 1);
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    EXPECT_EQ(TPrintEnv::Texts(c.Calls()), (std::vector<std::string>{"1.", "L1", "2.", "L2"}));
}

}  // namespace
}  // namespace kvd::test
