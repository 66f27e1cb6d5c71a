// Table layout: table and column widths for every kind of width request, row heights, spans, cell content
// placement, nesting, and the painting of borders and cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FormatTestUtil.h"
#include "layout/RVTableLayout.h"
#include "model/RVTable.h"
#include "platform/Graphics.h"
#include "tests/platform/GraphicsTestImages.h"

using namespace kvd;
using namespace kvd::test;

namespace {

struct TTableEnv : TFormatEnv {
    TTableEnv() {
        Style.TextStyles().Clear();
        Style.TextStyles().Add().StyleName = "Normal";
        Para(0);
        RegisterTableItemClass();
    }
    TRVTableItemInfo& AddTable(int Rows, int Cols) {
        auto t = std::make_unique<TRVTableItemInfo>(Rows, Cols, Data.get());
        TRVTableItemInfo& raw = *t;
        Data->AppendItem("", std::move(t));
        return raw;
    }
    static void SetText(TRVTableCellData& Cell, const std::string& Text) {
        Cell.Clear();
        Cell.AppendText(Text, 0, 0, TRVTag(), true);
    }
    void FormatAt(int Width) {
        Host.Width = Width;
        Format();
    }
    int TableDrawItem() {
        for (int i = 0; i < Count(); ++i)
            if (D().GetItem(DI(i).ItemNo)->StyleNo == rvikTable) return i;
        return -1;
    }
};

}  // namespace

TEST(TableLayout, DefaultTableTakesTheAvailableWidth) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 1);
    e.FormatAt(500);
    EXPECT_EQ(t.Fmt.TableWidth, 500);
    const int d = e.TableDrawItem();
    ASSERT_GE(d, 0);
    EXPECT_EQ(e.DI(d).Width, 500);
    EXPECT_EQ(e.DI(d).Height, t.Fmt.TableHeight);
    // The one cell fills the table less border spacing; its content width is the rest less padding.
    EXPECT_EQ(t.Cells(0, 0)->Left, 2);
    EXPECT_EQ(t.Cells(0, 0)->Width, 496);
    EXPECT_EQ(t.Fmt.ColumnContentWidths[0], 494);
}

TEST(TableLayout, PercentTableWidthGrowsByTheContentThatDoesNotFit) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 1);
    t.BestWidth = -50;
    e.FormatAt(600);
    EXPECT_EQ(t.Fmt.TableWidth, 300);
    // A 50-character word (400 pixels) cannot fit into 300 - 4 - 2: the table grows by the difference.
    TTableEnv w;
    TRVTableItemInfo& wide = w.AddTable(1, 1);
    wide.BestWidth = -50;
    TTableEnv::SetText(*wide.Cells(0, 0), std::string(50, 'x'));
    w.FormatAt(600);
    EXPECT_EQ(wide.Fmt.TableWidth, 300 + 400 - 294);
}

TEST(TableLayout, AutomaticModeSumsThePixelColumns) {
    for (int avail : {300, 900}) {
        TTableEnv e;
        TRVTableItemInfo& t = e.AddTable(2, 2);
        t.Cells(0, 0)->BestWidth = 100;
        t.Cells(1, 1)->BestWidth = 100;
        e.FormatAt(avail);
        // Overhead: one spacing of 2 and border spacing 2 on both sides; padding 1 on both sides per column.
        EXPECT_EQ(t.Fmt.TableWidth, (2 + 4) + 4 + 200) << avail;
        EXPECT_EQ(t.Fmt.ColumnContentWidths, (std::vector<int>{100, 100}));
    }
}

TEST(TableLayout, FreeColumnsShareTheRestInOrder) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 3);
    // Available = 24 - overhead 8 - paddings 6 = 10.
    t.BestWidth = 24;
    e.FormatAt(500);
    EXPECT_EQ(t.Fmt.ColumnContentWidths, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(t.Fmt.TableWidth, 24);
}

namespace {

struct TWidthCase {
    const char* Name;
    int Best0, Best1;  // BestWidth of the one-column cells of columns 0 and 1
    std::vector<int> Widths;
};

class ColumnWidths : public ::testing::TestWithParam<TWidthCase> {};

}  // namespace

// A 406-pixel table of two columns: 400 to share after the overhead, 396 after the paddings.
TEST_P(ColumnWidths, PercentAndPixelRequests) {
    const TWidthCase& c = GetParam();
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 2);
    t.BestWidth = 406;
    t.Cells(0, 0)->BestWidth = c.Best0;
    t.Cells(0, 1)->BestWidth = c.Best1;
    e.FormatAt(800);
    EXPECT_EQ(t.Fmt.ColumnContentWidths, c.Widths);
    EXPECT_EQ(t.Fmt.TableWidth, 406);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnWidths,
    ::testing::Values(TWidthCase{"FreeOnly", 0, 0, {198, 198}},
                      // 25 % of 400 less the padding; the free column takes the rest.
                      TWidthCase{"PercentAndFree", -25, 0, {98, 298}},
                      TWidthCase{"PixelAndFree", 120, 0, {120, 276}},
                      // Two pixel columns take their requests, the rest in proportion to them.
                      TWidthCase{"TwoPixel", 100, 50, {264, 132}},
                      // Requests above 100 % are scaled down to what there is.
                      TWidthCase{"PercentOverflow", -60, -60, {198, 198}},
                      // A percent column and a pixel column: the pixel column gets the rest.
                      TWidthCase{"PercentAndPixel", -25, 50, {98, 298}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TableLayout, SpanningCellWidensItsColumnsNarrowestFirst) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(2, 2);
    t.BestWidth = 1;                                 // as narrow as the content allows
    TTableEnv::SetText(*t.Cells(1, 0), "ab");        // 16 pixels
    TTableEnv::SetText(*t.Cells(1, 1), "abcdefgh");  // 64 pixels
    ASSERT_TRUE(t.MergeCells(0, 0, 2, 1));
    TTableEnv::SetText(*t.Cells(0, 0), std::string(20, 'w'));  // 160 pixels over both columns
    e.FormatAt(800);
    const std::vector<int>& w = t.Fmt.ColumnContentWidths;
    // The columns plus the gap between them (spacing 2, paddings 2) hold the spanning cell exactly; the
    // narrow column grew to meet the wide one.
    EXPECT_EQ(w[0] + w[1] + 2 + 2, 160);
    EXPECT_GE(w[0], 16);
    EXPECT_GE(w[1], 64);
    EXPECT_LE(std::abs(w[0] - w[1]), 1);
}

TEST(TableLayout, RowHeights) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(3, 1);
    TTableEnv::SetText(*t.Cells(1, 0), "text");
    t.Cells(2, 0)->BestHeight = 40;
    e.FormatAt(300);
    t.Cells(0, 0)->Clear();  // no items at all
    t.Changed();
    e.Format();
    // An empty cell's row is 10 pixels; a line of text 13; a requested height wins over its content.
    EXPECT_EQ(t.Fmt.RowContentHeights, (std::vector<int>{10, 13, 40}));
    // Border spacing 2, cell spacing 2, paddings 1.
    EXPECT_EQ(t.Fmt.RowTops, (std::vector<int>{2, 2 + 10 + 2 + 2, 2 + 10 + 4 + 13 + 4}));
    EXPECT_EQ(t.Fmt.TableHeight, (3 * 1 + 2) * 2 + 2 * 2 + 10 + 13 + 40);
}

TEST(TableLayout, IgnoredContentHeightKeepsTheRequestedHeight) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 1);
    t.Options |= 1 << rvtoIgnoreContentHeight;
    TTableEnv::SetText(*t.Cells(0, 0), "one two three four five six seven eight nine ten");
    t.Cells(0, 0)->BestHeight = 20;
    e.FormatAt(80);
    EXPECT_EQ(t.Fmt.RowContentHeights[0], 20);
}

TEST(TableLayout, RowSpanningCellRaisesItsRows) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(2, 2);
    ASSERT_TRUE(t.MergeCells(0, 0, 1, 2));
    t.Cells(0, 0)->BestHeight = 100;
    e.FormatAt(300);
    const auto& f = t.Fmt;
    // The two rows with the spacing between them hold the 100-pixel cell and its padding.
    EXPECT_EQ(f.RowContentHeights[0] + f.RowContentHeights[1] + 2 + 2 + 2, 102);
    EXPECT_EQ(t.Cells(0, 0)->Height, 102);
}

TEST(TableLayout, VerticalAlignmentPlacesTheContent) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 3);
    for (int c = 0; c < 3; ++c) {
        TTableEnv::SetText(*t.Cells(0, c), "x");
        t.Cells(0, c)->BestHeight = 53;
    }
    t.Cells(0, 0)->VAlign = rvcTop;
    t.Cells(0, 1)->VAlign = rvcVDefault;
    t.Rows(0).VAlign = rvcMiddle;
    t.Cells(0, 2)->VAlign = rvcBottom;
    e.FormatAt(300);
    TRVTableLayoutRun& run = RVTableLayoutData(t).Screen;
    EXPECT_EQ(RVTableCellContentOrigin(t, run, 0, 0).Y, 2 + 1);
    EXPECT_EQ(RVTableCellContentOrigin(t, run, 0, 1).Y, 2 + 1 + 20);
    EXPECT_EQ(RVTableCellContentOrigin(t, run, 0, 2).Y, 2 + 1 + 40);
}

TEST(TableLayout, NestedTablesThreeDeep) {
    TTableEnv e;
    TRVTableItemInfo& outer = e.AddTable(1, 2);
    TRVTableCellData* cell = outer.Cells(0, 1);
    TRVTableItemInfo* inner = nullptr;
    for (int depth = 0; depth < 2; ++depth) {
        auto t = std::make_unique<TRVTableItemInfo>(1, 1, cell);
        inner = t.get();
        cell->AppendItem("", std::move(t));
        cell = inner->Cells(0, 0);
    }
    TTableEnv::SetText(*cell, "deep");
    e.FormatAt(400);
    EXPECT_EQ(outer.Fmt.TableWidth, 400);
    EXPECT_GT(inner->Fmt.TableWidth, 32);
    EXPECT_LE(inner->Fmt.TableWidth, outer.Cells(0, 1)->Width);
    // The innermost text is on the outer table's row: its height includes all three tables.
    EXPECT_GT(outer.Fmt.TableHeight, inner->Fmt.TableHeight + 13);
}

TEST(TableLayout, UnchangedWidthKeepsTheResults) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(2, 2);
    e.FormatAt(300);
    const int before = t.Fmt.TableHeight;
    TTableEnv::SetText(*t.Cells(0, 0), "one two three four five six");
    e.D().ResizeFormat();  // same width, not forced: the table keeps its results
    EXPECT_EQ(t.Fmt.TableHeight, before);
    t.Changed();
    e.Format();
    EXPECT_GT(t.Fmt.TableHeight, before);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

namespace {

std::vector<std::string> PaintTableLog(TRVTableItemInfo& T, TTableEnv& E) {
    TRecordingCanvas cv(8, 10, 3);
    TRVTablePaintParams p;
    RVPaintTable(T, RVTableLayoutData(T).Screen, 0, 0, cv, E.Style, p);
    return cv.Log();
}

bool Has(const std::vector<std::string>& Log, const std::string& Prefix) {
    return std::any_of(Log.begin(), Log.end(), [&](const std::string& s) { return s.rfind(Prefix, 0) == 0; });
}

}  // namespace

TEST(TablePaint, ColorBorderWithAHiddenSideIsDrawnAsLines) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 1);
    t.BorderStyle = rvtbColor;
    t.BorderWidth = 1;
    t.BorderColor = clRed;
    e.FormatAt(100);
    EXPECT_TRUE(Has(PaintTableLog(t, e), "Rectangle(0,0,100,"));
    t.VisibleBorders.Bottom = false;
    const auto log = PaintTableLog(t, e);
    EXPECT_FALSE(Has(log, "Rectangle(0,0,100,"));
    EXPECT_TRUE(Has(log, "LineTo(0,0-100,0)"));                                         // top
    EXPECT_FALSE(Has(log, "LineTo(0," + std::to_string(t.Fmt.TableHeight - 1) + "-"));  // no bottom
}

// On a white view the light side of a raised border is the button face, so that it shows.
TEST(TablePaint, RaisedBorderIsNestedOutlinesInTwoColours) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 1);
    t.BorderWidth = 2;  // rvtbRaised
    e.FormatAt(100);
    TRecordingCanvas cv(8, 10, 3);
    RVPaintTable(t, RVTableLayoutData(t).Screen, 0, 0, cv, e.Style, {});
    int light = 0, shadow = 0;
    for (const TDrawCall& c : cv.Calls()) {
        if (c.Op != "LineTo") continue;
        light += c.Pen.Color == clBtnFace;
        shadow += c.Pen.Color == clBtnShadow;
    }
    EXPECT_EQ(light, 4);  // top and left, two lines each
    EXPECT_EQ(shadow, 4);
}

TEST(TablePaint, CellsFillTheirBackgroundAndShowTheirText) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(1, 2);
    t.Cells(0, 1)->Color = clYellow;
    TTableEnv::SetText(*t.Cells(0, 1), "hi");
    e.FormatAt(200);
    const auto log = PaintTableLog(t, e);
    const TRVTableCellData& c = *t.Cells(0, 1);
    EXPECT_TRUE(Has(log, "FillRect(" + std::to_string(c.Left) + "," + std::to_string(c.Top)));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& s) { return s.find("\"hi\"") != std::string::npos; }));
}

TEST(TablePaint, RowsAboveTheClipAreNotVisited) {
    TTableEnv e;
    TRVTableItemInfo& t = e.AddTable(200, 1);
    for (int r = 0; r < 200; ++r) TTableEnv::SetText(*t.Cells(r, 0), "r" + std::to_string(r));
    e.FormatAt(200);
    TRecordingCanvas cv(8, 10, 3);
    cv.SetDeviceSize({200, 100000});
    const int y = t.Fmt.RowTops[150];
    cv.IntersectClipRect(Rect(0, y, 200, y + 30));
    RVPaintTable(t, RVTableLayoutData(t).Screen, 0, 0, cv, e.Style, {});
    int texts = 0;
    for (const TDrawCall& call : cv.Calls())
        if (call.Op == "TextOut" || call.Op == "ExtTextOut") ++texts;
    EXPECT_GE(texts, 1);
    EXPECT_LE(texts, 3);
}

// A table's background picture keeps its size against the table's text: drawn at the table's scale (a
// zoomed view, a printer) — centred in the middle, tiled from the table's corner at the scaled size.
TEST(TablePaint, BackgroundPictureIsDrawnAtTheTableScale) {
    struct TCase {
        TRVItemBackgroundStyle Style;
        int Dpi;           // the device resolution the table is painted for (screen: 96)
        int Size;          // the picture's drawn size (a 4 x 4 bitmap)
    };
    for (const TCase& c : {TCase{rvbsCentered, 96, 4}, TCase{rvbsCentered, 192, 8}, TCase{rvbsTiled, 96, 4},
                           TCase{rvbsTiled, 288, 12}}) {
        SCOPED_TRACE(testing::Message() << c.Style << " at " << c.Dpi);
        TTableEnv e;
        TRVTableItemInfo& t = e.AddTable(1, 1);
        t.BorderWidth = 0;
        auto picture = std::make_unique<TBitmap>();
        picture->LoadFromBytes(MakeBmp(TRasterImage(4, 4, 0xFF0000FFu)));
        t.SetBackgroundImage(std::move(picture));
        t.SetBackgroundStyle(c.Style);
        e.FormatAt(100);
        TRVTableLayoutRun& run = RVTableLayoutData(t).Screen;
        run.Sc.DevicePPIX = run.Sc.DevicePPIY = c.Dpi;
        TRecordingCanvas cv(8, 10, 3);
        cv.SetDeviceSize({1000, 1000});
        RVPaintTable(t, run, 0, 0, cv, e.Style, {});
        std::vector<TRect> drawn;
        for (const TDrawCall& call : cv.Calls())
            if (call.Op == "StretchDrawRaster" || call.Op == "DrawRaster") drawn.push_back(call.Rect);
        ASSERT_FALSE(drawn.empty());
        for (const TRect& r : drawn) {
            EXPECT_EQ(r.Width(), c.Size);
            EXPECT_EQ(r.Height(), c.Size);
        }
        const int width = t.Fmt.TableWidth, height = t.Fmt.TableHeight;
        if (c.Style == rvbsCentered) {
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].Left, (width - c.Size) / 2);
            EXPECT_EQ(drawn[0].Top, (height - c.Size) / 2);
        } else {
            EXPECT_EQ(drawn[0].Left, 0);
            EXPECT_EQ(drawn[1].Left, c.Size);  // the next tile, one scaled width on
            const size_t across = static_cast<size_t>((width + c.Size - 1) / c.Size);
            const size_t down = static_cast<size_t>((height + c.Size - 1) / c.Size);
            EXPECT_EQ(drawn.size(), across * down);
        }
    }
}
