// Tab leaders on paper: the leader of the stop the printer layout reached, drawn also when the source view
// was never formatted (kvdtool prints without showing the document).
#include <gtest/gtest.h>

#include "tests/print/PrintTestUtil.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

TEST(PrintTabLeaders, DashesFillTheTabOnTheLeadersGrid) {
    TPrintEnv e;
    e.Para(0).Tabs.Add(200, rvtaRight, "-");
    TCustomRVData& d = e.Source.RVData();
    d.AppendText("Chapter", 0, 0, TRVTag(), true);
    auto tab = std::make_unique<TRVTabItemInfo>();
    tab->TextStyleNo = 0;
    tab->ParaNo = -1;
    d.AppendItem("", std::move(tab));
    d.AppendText("7", 0, -1, TRVTag(), true);
    ASSERT_EQ(e.Paginate(), 1);
    EXPECT_TRUE(static_cast<TRVTabItemInfo*>(d.GetItem(1))->Leader.empty())
        << "the shared item is not written";
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    std::vector<int> dashes;
    int right = 0;
    for (const TDrawCall& call : c.Calls()) {
        if (call.Op != "TextOut") continue;
        if (call.Text == u"-") dashes.push_back(call.Rect.Left);
        if (call.Text == u"7") right = call.Rect.Left;
    }
    ASSERT_FALSE(dashes.empty());
    const int step = c.TextWidth(u"-");
    for (size_t i = 0; i < dashes.size(); ++i) {
        EXPECT_EQ(dashes[i] % step, 0);
        if (i) { EXPECT_EQ(dashes[i] - dashes[i - 1], step); }
    }
    EXPECT_GE(dashes.front(), c.TextWidth(u"Chapter"));
    EXPECT_LE(dashes.back() + step, right);
    EXPECT_GT(dashes.back() + 2 * step, right) << "the last whole dash before the page number is drawn";
}

}  // namespace
}  // namespace kvd::test
