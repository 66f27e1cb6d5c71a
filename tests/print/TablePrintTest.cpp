// Printing tables: cut between rows, heading rows repeated at the top of every part, page-break rows, a
// table kept whole when it may not be cut, and what follows a cut table placed after its last part.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "PrintTestUtil.h"
#include "model/RVTable.h"
#include "platform/Canvas.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/QtTestApp.h"

using namespace kvd;
using namespace kvd::test;

namespace {

// A table of one column: row 0 "Head", then "R1".."R<n>".
TRVTableItemInfo& AddTable(TPrintEnv& E, int BodyRows, int Headings = 1) {
    // The table item class has to be registered before a table is built or printed.
    RegisterTableItemClass();
    E.Para(0);
    // BodyRows + 1 rows in one column, owned by the source document's data.
    auto t = std::make_unique<TRVTableItemInfo>(BodyRows + 1, 1, &E.Source.RVData());
    t->HeadingRowCount = Headings;
    // No fill of its own, so only the colour-mode test, which sets a colour, sees a table fill.
    t->Color = clNone;
    for (int r = 0; r <= BodyRows; ++r) {
        // Each cell is cleared before its text is added, so the printed texts are exactly "Head"
        // and "R1".."R<n>".
        t->Cells(r, 0)->Clear();
        t->Cells(r, 0)->AppendText(r == 0 ? "Head" : "R" + std::to_string(r), 0, 0, TRVTag(), true);
    }
    // The reference is taken before ownership moves to the document; it stays valid as long as the
    // source view holds the table.
    TRVTableItemInfo& raw = *t;
    E.Source.RVData().AppendItem("", std::move(t));
    return raw;
}

std::vector<std::vector<std::string>> PrintedSheets(TPrintEnv& E) {
    // Prints every page, then takes the texts of each sheet of the last job the test printer
    // recorded.
    E.Print.PrintPages(1, E.Print.PagesCount(), "t", 1, false);
    std::vector<std::vector<std::string>> r;
    for (const auto& sheet : E.Prn->Jobs().back().Sheets) r.push_back(TPrintEnv::Texts(sheet));
    return r;
}

// Body rows printed, in order over all sheets.
std::vector<int> BodyRows(const std::vector<std::vector<std::string>>& Sheets) {
    std::vector<int> rows;
    for (const auto& s : Sheets)
        for (const std::string& t : s)
            if (t.size() > 1 && t[0] == 'R' && std::isdigit(static_cast<unsigned char>(t[1])))
                rows.push_back(std::stoi(t.substr(1)));
    return rows;
}

}  // namespace

TEST(TablePrint, HeadingRowStartsEveryPageAndEveryRowPrintsOnce) {
    TPrintEnv e;
    AddTable(e, 30);
    // 30 body rows plus a heading row on every part cannot fit in 10 lines per page, so there are
    // at least 3 pages.
    ASSERT_GE(e.Paginate(), 3);
    const auto sheets = PrintedSheets(e);
    for (const auto& s : sheets) {
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front(), "Head");
        // The heading row appears once per sheet, at the top, not twice on a sheet where the table
        // continues.
        EXPECT_EQ(std::count(s.begin(), s.end(), "Head"), 1);
    }
    std::vector<int> expected(30);
    for (int i = 0; i < 30; ++i) expected[static_cast<size_t>(i)] = i + 1;
    // Every body row is printed exactly once and in order across the sheets, so the cut neither
    // drops nor repeats a row.
    EXPECT_EQ(BodyRows(sheets), expected);
}

TEST(TablePrint, RowsOfAPageStayInsideThePage) {
    TPrintEnv e;
    AddTable(e, 30);
    e.Paginate();
    e.Print.PrintPages(1, e.Print.PagesCount(), "t", 1, false);
    for (const auto& sheet : e.Prn->Jobs().back().Sheets) {
        // Text drawn on a sheet lies within the clip of the page (130 pixels high).
        for (const TDrawCall& c : sheet)
            if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && !c.Text.empty()) {
                EXPECT_GE(c.Rect.Top, 0);
                // A text line is 13 pixels high, so its top may be at most 130 - 13 = 117.
                EXPECT_LE(c.Rect.Top + 13, 130);
            }
    }
}

TEST(TablePrint, WithoutRowSplittingTheTableStaysWhole) {
    // The 223-pixel table does not fit below the first line but fits on a page of its own.
    TPrintEnv e(640, 230);
    e.Line("before");
    TRVTableItemInfo& t = AddTable(e, 12);
    // Clearing the rvtoRowsSplit bit forbids cutting the table between rows.
    t.PrintOptions &= static_cast<TRVTablePrintOptions>(~(1 << rvtoRowsSplit));
    e.Paginate();
    const auto sheets = PrintedSheets(e);
    // The table moved to a page of its own instead of being cut.
    int pagesWithRows = 0;
    // Counts the sheets holding at least one body row; a table kept whole gives 1.
    for (const auto& s : sheets) pagesWithRows += !BodyRows({s}).empty();
    EXPECT_EQ(pagesWithRows, 1);
    EXPECT_EQ(BodyRows(sheets).size(), 12u);
}

TEST(TablePrint, PageBreakRowStartsANewPartEvenWhenItWouldFit) {
    // A 2000-pixel page fits the whole table, so only the page-break row can split it.
    TPrintEnv e(640, 2000);
    TRVTableItemInfo& t = AddTable(e, 6);
    // Row 0 is "Head", so row 4 is R4: rows 1..3 go on the first part and R4..R6 on the second.
    t.Rows(4).PageBreakBefore = true;
    ASSERT_EQ(e.Paginate(), 2);
    const auto sheets = PrintedSheets(e);
    EXPECT_EQ(BodyRows({sheets[0]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(BodyRows({sheets[1]}), (std::vector<int>{4, 5, 6}));
    // The second part repeats the heading row at its top.
    EXPECT_EQ(sheets[1].front(), "Head");
}

TEST(TablePrint, TextAfterACutTableFollowsItsLastPart) {
    TPrintEnv e;
    AddTable(e, 25);
    e.Line("After");
    e.Paginate();
    e.Print.PrintPages(1, e.Print.PagesCount(), "t", 1, false);
    const auto& sheets = e.Prn->Jobs().back().Sheets;
    int afterY = -1, lastRowY = -1, afterSheet = -1, lastRowSheet = -1;
    for (size_t p = 0; p < sheets.size(); ++p)
        for (const TDrawCall& c : sheets[p]) {
            const std::string text = Utf16ToUtf8(c.Text);
            if (text == "After") afterY = c.Rect.Top, afterSheet = static_cast<int>(p);
            if (text == "R25") lastRowY = c.Rect.Top, lastRowSheet = static_cast<int>(p);
        }
    ASSERT_GE(afterSheet, 0);
    ASSERT_GE(lastRowSheet, 0);
    // "After" is on a later sheet than R25, or on the same sheet below R25's 13-pixel line.
    EXPECT_TRUE(afterSheet > lastRowSheet || (afterSheet == lastRowSheet && afterY > lastRowY + 13));
}

TEST(TablePrint, NestedTablesThreeDeepPrint) {
    TPrintEnv e;
    // An outer table with one body row and no heading row.
    TRVTableItemInfo& outer = AddTable(e, 1, 0);
    // Row 1 is the "R1" row; the nested tables are appended after its text.
    TRVTableCellData* cell = outer.Cells(1, 0);
    // Two nested tables, so with the outer one there are three levels.
    for (int depth = 0; depth < 2; ++depth) {
        auto t = std::make_unique<TRVTableItemInfo>(1, 1, cell);
        TRVTableItemInfo* raw = t.get();
        cell->AppendItem("", std::move(t));
        // Each loop step descends into the cell of the table it just added.
        cell = raw->Cells(0, 0);
    }
    // The innermost cell holds only "deep".
    cell->Clear();
    cell->AppendText("deep", 0, 0, TRVTag(), true);
    e.Paginate();
    const auto sheets = PrintedSheets(e);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NE(std::find(sheets[0].begin(), sheets[0].end(), "deep"), sheets[0].end());
    EXPECT_NE(std::find(sheets[0].begin(), sheets[0].end(), "R1"), sheets[0].end());
}

namespace {
// A bare windowed control for the cell; only its class name is overridden.
class TCellControl : public TWinControl {
public:
    std::string ClassName() const override { return "TCellControl"; }
};
}  // namespace

TEST(TablePrint, AControlInACellPrintsAsItsImageInsideTheCell) {
    TPrintEnv e;
    TRVTableItemInfo& t = AddTable(e, 2);
    auto control = std::make_unique<TCellControl>();
    control->SetBounds(0, 0, 40, 12);
    TCellControl* raw = control.get();
    TRVTableCellData* cell = t.Cells(2, 0);
    auto item = std::make_unique<TRVControlItemInfo>(cell, std::move(control), 0);
    item->ParaNo = 0;
    cell->AppendItem("", std::move(item));
    e.Paginate();
    std::vector<TControl*> asked;
    // Set after pagination and before drawing: the handler gives a 40 x 12 green bitmap as the
    // control's printed image.
    e.Print.OnPrintComponent = [&](TCustomRVPrint*, TControl* C, std::unique_ptr<TBitmap>& Image,
                                   TCustomRVData*) {
        asked.push_back(C);
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetRaster(TRasterImage(40, 12, 0xFF00FF00));
        Image = std::move(bmp);
    };
    TRecordingCanvas c;
    e.Print.DrawPage(1, c, false, false);
    // The handler is called once, for the control in the cell.
    EXPECT_EQ(asked, (std::vector<TControl*>{raw}));
    // The image stands below the text of its row ("R2"), in the table's column.
    const std::vector<TDrawCall>& calls = c.Calls();
    auto image = std::find_if(calls.begin(), calls.end(),
                              [](const TDrawCall& d) { return d.Op == "StretchDrawRaster"; });
    auto r2 = std::find_if(calls.begin(), calls.end(), [](const TDrawCall& d) { return d.Text == u"R2"; });
    ASSERT_NE(image, calls.end());
    ASSERT_NE(r2, calls.end());
    EXPECT_GT(image->Rect.Top, r2->Rect.Top);
    // The image keeps the control's 12-pixel height and ends before the 640-pixel right edge.
    EXPECT_EQ(image->Rect.Bottom - image->Rect.Top, 12);
    EXPECT_LT(image->Rect.Right, 640);
}

TEST(TablePrint, TheTableTakesTheJobsColourMode) {
    TPrintEnv e;
    TRVTableItemInfo& t = AddTable(e, 2);
    t.Color = 0x00336699;
    e.Paginate();
    // Draws page 1 in the given colour mode and collects the brush colour of each FillRect.
    auto tableFill = [&](TRVColorMode Mode) {
        e.Print.ColorMode = Mode;
        TRecordingCanvas c;
        e.Print.DrawPage(1, c, false, false);
        std::vector<TColor> fills;
        for (const TDrawCall& d : c.Calls())
            if (d.Op == "FillRect") fills.push_back(d.Brush.Color);
        return fills;
    };
    const std::vector<TColor> colour = tableFill(rvcmColor);
    ASSERT_NE(std::find(colour.begin(), colour.end(), TColor(0x00336699)), colour.end());
    const std::vector<TColor> gray = tableFill(rvcmGrayScale);
    // In grayscale and black-and-white modes the table's colour is converted, so the exact colour
    // does not appear.
    EXPECT_EQ(std::find(gray.begin(), gray.end(), TColor(0x00336699)), gray.end());
    const std::vector<TColor> bw = tableFill(rvcmBlackAndWhite);
    EXPECT_EQ(std::find(bw.begin(), bw.end(), TColor(0x00336699)), bw.end());
}

TEST(TablePrint, AnAnimatedPictureInANestedCellPrintsItsFirstFrame) {
    QtTestApp();
    TPrintEnv e;
    RegisterTableItemClass();
    e.Para(0);
    // A table whose cell holds a table whose cell holds a 3-frame GIF (6 x 6, pixel (x, y) of frame f has
    // colour (x + y + f) % 4: red, green, blue, white).
    auto outer = std::make_unique<TRVTableItemInfo>(1, 1, &e.Source.RVData());
    // The inner table belongs to the outer table's only cell.
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1, outer->Cells(0, 0));
    outer->Cells(0, 0)->Clear();
    inner->Cells(0, 0)->Clear();
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(MakeGif(6, 6, 3, false));
    auto pic = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(gif), 0);
    pic->ParaNo = 0;
    TRVGraphicItemInfo* picture = pic.get();
    inner->Cells(0, 0)->AppendItem("gif", std::move(pic));
    outer->Cells(0, 0)->AppendItem("", std::move(inner));
    e.Source.RVData().AppendItem("", std::move(outer));
    e.Source.Format();
    e.Source.StartAnimation();
    // After 100 ms the animation has moved to frame 1, which the screen now shows.
    e.Source.AdvanceAnimations(100);  // the screen shows frame 1 now
    ASSERT_NE(picture->Animator, nullptr);
    // The first pixel in reading order that has a colour of the picture is its top-left one.
    auto topLeft = [](const TRasterImage& Img) {
        for (int y = 0; y < Img.Height(); ++y)
            for (int x = 0; x < Img.Width(); ++x)
                if (const uint32_t p = Img.Pixel(x, y);
                    p == 0xFFFF0000u || p == 0xFF00FF00u || p == 0xFF0000FFu)
                    return p;
        return 0u;
    };
    TRasterImage screen(640, 130, 0xFFFFFFFFu);
    {
        auto canvas = CreateImageCanvas(screen, 600, 600);
        // The painted frame is taken from the screen canvas at 600 dpi, matching the printer's
        // resolution.
        e.Source.PaintTo(*canvas, Rect(0, 0, 640, 130));
    }
    // The screen shows frame 1, so its top-left pixel is green.
    EXPECT_EQ(topLeft(screen), 0xFF00FF00u);
    e.Paginate();
    TRasterImage page(640, 130, 0xFFFFFFFFu);
    {
        auto canvas = CreateImageCanvas(page, 600, 600);
        e.Print.DrawPage(1, *canvas, false, false);
    }
    // The printed page shows frame 0 (red), whichever frame the screen is at.
    EXPECT_EQ(topLeft(page), 0xFFFF0000u);
    // Stops the animation started above.
    e.Source.StopAnimation();
}
