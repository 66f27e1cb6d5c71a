// The print component and the view it prints: the view's items are shared, and a view that goes takes
// its items (and so the pages) with it.
#include <gtest/gtest.h>

#include "tests/print/PrintTestUtil.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

TEST(PrintSource, AViewFreedBeforeThePrintComponentDropsThePages) {
    test::TPrintEnv env;
    auto view = std::make_unique<VAdudUrev>();
    view->SetStyle(&env.Style);
    env.Para(0);
    for (int i = 0; i < 25; ++i) view->RVData().AppendText("L" + std::to_string(i), 0, 0, TRVTag(), true);
    env.Print.AssignSource(*view);
    ASSERT_EQ(env.Print.FormatPages(), 3);

    view.reset();
    EXPECT_FALSE(env.Print.Ready());
    EXPECT_EQ(env.Print.PagesCount(), 0);
    test::TRecordingCanvas canvas;
    env.Print.DrawPage(1, canvas, false, false);  // nothing to draw, nothing freed touched
    EXPECT_TRUE(test::TPrintEnv::Texts(canvas.Calls()).empty());
    EXPECT_EQ(env.Print.FormatPages(), 0);

    // Another view can be printed afterwards.
    env.Lines(1, 5);
    EXPECT_EQ(env.Paginate(), 1);
}

}  // namespace
}  // namespace kvd
