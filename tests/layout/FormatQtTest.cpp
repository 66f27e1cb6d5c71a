// Formatting and style rendering with real fonts (Liberation faces behind the document font names) on the
// Qt canvas: the measurement path the application uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/qt/QtCanvas.h"
#include "tests/layout/FormatTestUtil.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

class FormatQt : public ::testing::Test {
protected:
    // QtTestApp runs before the image and canvas are made; the canvas then draws into the 400 x
    // 200 image.
    void SetUp() override {
        QtTestApp();
        image = QImage(400, 200, QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per metre is about 96 dots per inch (3780 / 39.37 ≈ 96).
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        canvas = std::make_unique<qt::TQtCanvas>(&image);
        // Replaces the fixed-metrics canvas that TFormatEnv installed, so formatting measures with
        // real fonts.
        e.Host.Canvas = canvas.get();
        e.Host.Width = 300;
        // Equal minimum and maximum pin the text width at 200 of the 300 client pixels; the tests
        // check line ends against 200.
        e.Host.MinText = e.Host.MaxText = 200;
        e.Style.TextStyles()[0].FontName = "Times New Roman";
        e.Style.TextStyles()[0].Size = 12;
    }
    // The canvas is dropped here, while the image it was built on is still alive.
    void TearDown() override { canvas.reset(); }
    QImage image;
    std::unique_ptr<qt::TQtCanvas> canvas;
    TFormatEnv e;
};

const char* Sample =
    "Formatting turns the item list of a document into placed pieces of text for one width, the same way for "
    "the screen and for the printer.";

TEST_F(FormatQt, LinesStayWithinTheTextWidthAndPiecesMeasureAsPlaced) {
    e.Text(Sample);
    e.Format();
    ASSERT_GT(e.Count(), 2);
    // Style 0's font must be on the canvas so TextWidth measures each piece as formatting did.
    e.Style.ApplyFont(*canvas, 0, rvbdUnspecified);
    for (int i = 0; i < e.Count(); ++i) {
        const TRVDrawLineInfo& d = e.DI(i);
        EXPECT_LE(d.Left + d.Width, 200) << i;
        EXPECT_EQ(d.Width, canvas->TextWidth(e.D().GetDrawItemText(i))) << i;
        if (i + 1 < e.Count()) {
            // The next line's first word would not have fitted.
            std::u16string next = e.D().GetDrawItemText(i + 1);
            std::u16string word = next.substr(0, next.find(u' '));
            // Greedy wrapping: a space plus the next line's first word added to this line would
            // pass 200.
            EXPECT_GT(d.Width + canvas->TextWidth(u" " + word), 200) << i;
        }
    }
    // No paragraph spacing is set, so the second line starts right under the first.
    EXPECT_EQ(e.DI(1).Top, e.DI(0).Top + e.DI(0).Height);
}

TEST_F(FormatQt, JustifiedLinesEndAtTheTextWidth) {
    e.Para(0).Alignment = rvaJustify;
    e.Text(Sample);
    e.Format();
    int lines = 0;
    for (int i = 0; i < e.Count(); ++i) {
        // A piece ends its line when the next piece starts a new line or there is no next piece.
        bool lastOfLine = i + 1 == e.Count() || e.DI(i + 1).FromNewLine;
        // The paragraph's final piece is skipped; only the earlier line ends must reach 200.
        if (lastOfLine && i + 1 < e.Count()) {
            EXPECT_EQ(e.DI(i).Left + e.DI(i).Width, 200) << i;
            ++lines;
        }
    }
    EXPECT_GE(lines, 2);
}

TEST_F(FormatQt, CharScaleHalvesTheAverageWidth) {
    e.Style.ApplyFont(*canvas, 0, rvbdUnspecified);
    int full = canvas->TextMetrics().tmAveCharWidth;
    e.Style.TextStyles()[0].CharScale = 50;
    e.Style.ApplyFont(*canvas, 0, rvbdUnspecified);
    // The requested width is half the full average by integer division; the measured average may
    // differ by one from rounding, e.g. a full width of 7 gives 3.
    EXPECT_EQ(canvas->Font().Width, full / 2);
    EXPECT_NEAR(canvas->TextMetrics().tmAveCharWidth, full / 2, 1);
}

TEST_F(FormatQt, BothFontCachesGiveTheSameLayout) {
    TFontInfo& big = e.Style.TextStyles().Add();
    big.Size = 18;
    // The added style is the last one, so its index is Count() - 1.
    const int bigNo = e.Style.TextStyles().Count() - 1;
    e.Text("Mixed styles");
    // ParaNo -1 keeps all three pieces in one paragraph, so the 18-point text shares lines with
    // style 0.
    e.Text(" in one line and more words to wrap around", bigNo, -1);
    e.Text(" and back again to the first style", 0, -1);
    e.Format();
    std::vector<std::tuple<int, int, int, int>> fast;
    for (int i = 0; i < e.Count(); ++i)
        fast.emplace_back(e.DI(i).Left, e.DI(i).Top, e.DI(i).Width, e.DI(i).Height);
    // The same text formatted again with the other font cache must give identical pieces.
    e.D().LowResourceFontCache = true;
    e.Format();
    ASSERT_EQ(e.Count(), static_cast<int>(fast.size()));
    for (int i = 0; i < e.Count(); ++i)
        EXPECT_EQ(fast[i], std::make_tuple(e.DI(i).Left, e.DI(i).Top, e.DI(i).Width, e.DI(i).Height));
    // The larger font raised the line: the first piece moved down to the common baseline.
    EXPECT_GT(e.DI(0).Top, 0);
}

}  // namespace
}  // namespace kvd::test
