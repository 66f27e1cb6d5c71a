// The table record and the table stream: every table and cell property survives a write and a read, the
// cell list has the shape readers expect, and damaged cell lists fail the read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "rvf/ComponentStream.h"
#include "rvf/ComponentText.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVTableStream.h"
#include "tests/platform/GraphicsTestImages.h"

using namespace kvd;

namespace {

// Host is declared before Data, so it is built first and destroyed after Data, which keeps a
// pointer to it from SetHost; Style and Host are filled by the main window settings before Data is
// attached.
struct TDocument {
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    // Every option the main window settings chose is kept; only rvfoSaveBinary is set or cleared,
    // so the default false always saves the text form even if those settings turned binary on.
    explicit TDocument(bool Binary = false) {
        ApplyMainWindowDocumentSettings(Host, Style, nullptr);
        TRVFOptions o = Host.RVFOptions();
        Host.SetRVFOptions(Binary ? (o | RVSet(rvfoSaveBinary)) : (o & ~RVSet(rvfoSaveBinary)));
        Data.SetHost(&Host);
    }
    // The raw pointer is taken before ownership moves into Data, so callers keep a handle to the
    // table that the document now holds.
    TRVTableItemInfo* AddTable(int Rows, int Cols) {
        auto t = std::make_unique<TRVTableItemInfo>(Rows, Cols, &Data);
        TRVTableItemInfo* raw = t.get();
        Data.AppendItem("", std::move(t));
        return raw;
    }
    // EXPECT_TRUE only records a failed save; the bytes written so far are still returned, and the
    // calling test goes on comparing or loading them.
    std::string Save() {
        TMemoryStream s;
        EXPECT_TRUE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
        return s.ToString();
    }
    // The background colour filled in by the load goes into a local and is dropped; callers see
    // only whether the load succeeded.
    bool Load(const std::string& Bytes) {
        TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
        TColor c = clNone;
        return Data.LoadRVFFromStream(s, c, nullptr, nullptr);
    }
    // dynamic_cast gives null when the item at ItemNo is not a table, which the tests check before
    // using the result.
    TRVTableItemInfo* Table(int ItemNo = 0) { return dynamic_cast<TRVTableItemInfo*>(Data.GetItem(ItemNo)); }
};

// What a table stream holds: the property names in order, and the cell list of "C".
struct TStreamView {
    std::vector<std::string> Names;          // the wrapper's properties, "C" included
    std::vector<int64_t> Counts;             // R (and K) of "C"
    std::vector<std::pair<int, int>> Spans;  // (ColSpan, RowSpan) per listed cell
    std::vector<std::string> CellNames;      // properties of every TD, in order
};

// Writes T alone, rewinds and walks the stream: signature, class name, a second string that is
// skipped, then name and value pairs until the list ends. Values other than "C" are skipped whole;
// "C" is the row count, then the column count and the cell list, each entry being ColSpan, RowSpan
// and a "TD" object whose property names are collected.
TStreamView ViewStream(TRVTableItemInfo& T) {
    TMemoryStream s;
    WriteTableStream(s, T);
    // Writing leaves the position at the end; without the rewind the reader would start past the
    // data.
    s.SetPosition(0);
    TReader r(s);
    TStreamView v;
    r.ReadSignature();
    EXPECT_EQ(r.ReadStr(), "TRVTableSW");
    // The string after the class name is read and ignored; TwoRowStream writes an empty one there.
    r.ReadStr();
    while (!r.EndOfList()) {
        const std::string name = r.ReadStr();
        v.Names.push_back(name);
        if (name != "C") {
            r.SkipValue();
            continue;
        }
        v.Counts.push_back(r.ReadInteger());
        // A zero row count ends the "C" value: no column count and no cell list follow, which is
        // why an empty table gives Counts of exactly {0}.
        if (v.Counts.back() == 0) continue;
        v.Counts.push_back(r.ReadInteger());
        r.ReadListBegin();
        while (!r.EndOfList()) {
            const int cs = static_cast<int>(r.ReadInteger());
            const int rs = static_cast<int>(r.ReadInteger());
            v.Spans.emplace_back(cs, rs);
            EXPECT_EQ(r.ReadStr(), "TD");
            r.ReadStr();
            while (!r.EndOfList()) {
                v.CellNames.push_back(r.ReadStr());
                r.SkipValue();
            }
            // The cell object ends with two list-end markers; both are consumed here before the
            // next span pair or the end of the cell list.
            r.ReadListEnd();
            r.ReadListEnd();
        }
        r.ReadListEnd();
    }
    return v;
}

bool Contains(const std::vector<std::string>& V, const std::string& S) {
    return std::find(V.begin(), V.end(), S) != V.end();
}

// A real bitmap loaded from a generated BMP test card, so background images go through the writer
// with actual image data.
std::unique_ptr<TGraphic> SmallBitmap() {
    std::unique_ptr<TGraphic> g = CreateGraphic("TBitmap");
    const std::string bytes = test::MakeBmp(test::TestCard(false));
    TReadOnlyMemoryStream s(bytes.data(), bytes.size());
    g->LoadFromStream(s);
    return g;
}

// Moves every table property off its default and sets one row alignment, one page break and the
// properties of one cell, so any property lost by the writer or the reader shows as a mismatch.
// The table needs at least 3 rows and 2 columns for Rows(2) and Cells(1, 1).
void SetEveryProperty(TRVTableItemInfo& t) {
    t.Options = RVTableDefaultOptions | (1 << rvtoHideGridLines) | (1 << rvtoIgnoreContentHeight);
    t.PrintOptions = 1 << rvtoWhiteBackground;
    t.BestWidth = -75;
    t.Color = 0x00C0FFEE;
    t.SetBackgroundStyle(rvbsTiled);
    t.SetBackgroundImage(SmallBitmap());
    t.HeadingRowCount = 1;
    t.TextRowSeparator = ";";
    t.TextColSeparator = ",";
    t.BorderWidth = 3;
    t.BorderColor = 0x112233;
    t.BorderLightColor = 0x445566;
    t.BorderStyle = rvtbLoweredColor;
    t.BorderVSpacing = 5;
    t.BorderHSpacing = 6;
    t.VisibleBorders.Bottom = false;
    t.VisibleBorders.Left = false;
    t.CellBorderWidth = 2;
    t.CellBorderColor = clRed;
    t.CellBorderLightColor = clYellow;
    t.CellPadding = 4;
    t.CellBorderStyle = rvtbColor;
    t.VRuleWidth = 1;
    t.VRuleColor = clBlue;
    t.HRuleWidth = 2;
    t.HRuleColor = clGreen;
    t.CellVSpacing = 7;
    t.CellHSpacing = 8;
    t.VOutermostRule = true;
    t.HOutermostRule = true;
    t.BackgroundImageFileName = "back.bmp";
    t.Rows(1).VAlign = rvcBottom;
    t.Rows(2).PageBreakBefore = true;
    TRVTableCellData& c = *t.Cells(1, 1);
    c.Color = clAqua;
    c.BorderColor = clMaroon;
    c.BorderLightColor = clOlive;
    c.BestWidth = -30;
    c.BestHeight = 44;
    c.VisibleBorders.Top = false;
    c.VAlign = rvcMiddle;
    c.SetBackgroundStyle(rvbsCentered);
    c.SetBackgroundImage(SmallBitmap());
    c.BackgroundImageFileName = "cell.bmp";
    c.Hint = "a hint";
}

// Images are compared only for presence, not pixels, and cell content item by item by style number
// and text. An ASSERT here returns from this helper only, not from the calling test.
void ExpectSameProperties(TRVTableItemInfo& a, TRVTableItemInfo& b) {
    EXPECT_EQ(a.Options, b.Options);
    EXPECT_EQ(a.PrintOptions, b.PrintOptions);
    EXPECT_EQ(a.BestWidth, b.BestWidth);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.BackgroundStyle(), b.BackgroundStyle());
    EXPECT_EQ(a.BackgroundImage() != nullptr, b.BackgroundImage() != nullptr);
    EXPECT_EQ(a.HeadingRowCount, b.HeadingRowCount);
    EXPECT_EQ(a.TextRowSeparator, b.TextRowSeparator);
    EXPECT_EQ(a.TextColSeparator, b.TextColSeparator);
    EXPECT_EQ(a.BorderWidth, b.BorderWidth);
    EXPECT_EQ(a.BorderColor, b.BorderColor);
    EXPECT_EQ(a.BorderLightColor, b.BorderLightColor);
    EXPECT_EQ(a.BorderStyle, b.BorderStyle);
    EXPECT_EQ(a.BorderVSpacing, b.BorderVSpacing);
    EXPECT_EQ(a.BorderHSpacing, b.BorderHSpacing);
    EXPECT_TRUE(a.VisibleBorders == b.VisibleBorders);
    EXPECT_EQ(a.CellBorderWidth, b.CellBorderWidth);
    EXPECT_EQ(a.CellBorderColor, b.CellBorderColor);
    EXPECT_EQ(a.CellBorderLightColor, b.CellBorderLightColor);
    EXPECT_EQ(a.CellPadding, b.CellPadding);
    EXPECT_EQ(a.CellBorderStyle, b.CellBorderStyle);
    EXPECT_EQ(a.VRuleWidth, b.VRuleWidth);
    EXPECT_EQ(a.VRuleColor, b.VRuleColor);
    EXPECT_EQ(a.HRuleWidth, b.HRuleWidth);
    EXPECT_EQ(a.HRuleColor, b.HRuleColor);
    EXPECT_EQ(a.CellVSpacing, b.CellVSpacing);
    EXPECT_EQ(a.CellHSpacing, b.CellHSpacing);
    EXPECT_EQ(a.VOutermostRule, b.VOutermostRule);
    EXPECT_EQ(a.HOutermostRule, b.HOutermostRule);
    EXPECT_EQ(a.BackgroundImageFileName, b.BackgroundImageFileName);
    // Both sizes are asserted first because the loops below index b with a's row and column
    // counts.
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.ColCount(), b.ColCount());
    for (int r = 0; r < a.RowCount(); ++r) {
        EXPECT_EQ(a.Rows(r).VAlign, b.Rows(r).VAlign) << r;
        EXPECT_EQ(a.Rows(r).PageBreakBefore, b.Rows(r).PageBreakBefore) << r;
        for (int c = 0; c < a.ColCount(); ++c) {
            TRVTableCellData* x = a.Cells(r, c);
            TRVTableCellData* y = b.Cells(r, c);
            // A null cell is a slot covered by a merge; both tables must have the same covered
            // slots before any cell property is compared.
            ASSERT_EQ(x == nullptr, y == nullptr) << r << "," << c;
            if (!x) continue;
            EXPECT_EQ(x->RowSpan, y->RowSpan);
            EXPECT_EQ(x->ColSpan, y->ColSpan);
            EXPECT_EQ(x->Color, y->Color);
            EXPECT_EQ(x->BorderColor, y->BorderColor);
            EXPECT_EQ(x->BorderLightColor, y->BorderLightColor);
            EXPECT_EQ(x->BestWidth, y->BestWidth);
            EXPECT_EQ(x->BestHeight, y->BestHeight);
            EXPECT_TRUE(x->VisibleBorders == y->VisibleBorders);
            EXPECT_EQ(x->VAlign, y->VAlign);
            EXPECT_EQ(x->BackgroundStyle(), y->BackgroundStyle());
            EXPECT_EQ(x->BackgroundImage() != nullptr, y->BackgroundImage() != nullptr);
            EXPECT_EQ(x->BackgroundImageFileName, y->BackgroundImageFileName);
            EXPECT_EQ(x->Hint, y->Hint);
            ASSERT_EQ(x->ItemCount(), y->ItemCount());
            for (int i = 0; i < x->ItemCount(); ++i) {
                EXPECT_EQ(x->GetItem(i)->StyleNo, y->GetItem(i)->StyleNo);
                EXPECT_EQ(x->GetItemTextR(i), y->GetItemTextR(i));
            }
        }
    }
}

// The parameter is the binary flag; the suite is instantiated with Bool, so each test runs once in
// text form and once in binary form.
class TableRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

// Text, table, text: the table is item 1, and the "after" item checks that reading the table
// record stops exactly at the next item.
TEST_P(TableRecord, EveryPropertySurvivesWriteAndRead) {
    const bool binary = GetParam();
    TDocument doc(binary);
    doc.Data.AppendText("before", 0, 0, TRVTag());
    TRVTableItemInfo& t = *doc.AddTable(3, 3);
    SetEveryProperty(t);
    // The merge makes cell (0, 0) span two columns in row 0, so slot (0, 1) is covered and must
    // read back as null.
    ASSERT_TRUE(t.MergeCells(0, 0, 2, 1));
    // Clearing first makes the appended text item 0 of the cell, the index read back after the
    // load.
    t.Cells(1, 0)->Clear();
    t.Cells(1, 0)->AppendText("cell text", 0, 0, TRVTag::FromString("#target"));
    // A checkpoint still pending at the end of the cell must be written with the cell and come
    // back under the same name.
    t.Cells(1, 0)->SetPendingCheckpoint("inside", false, TRVTag());
    // A nested table inside a cell.
    auto nested = std::make_unique<TRVTableItemInfo>(2, 2, t.Cells(2, 2));
    nested->Cells(1, 1)->Clear();
    nested->Cells(1, 1)->AppendText("deep", 0, 0, TRVTag());
    nested->BorderWidth = 1;
    // Cell (2, 2) is not cleared, so the nested table becomes item 1 of that cell, the index
    // looked up after the load.
    t.Cells(2, 2)->AppendItem("", std::move(nested));
    doc.Data.AppendText("after", 0, 0, TRVTag());

    // The second save of the loaded document must match these bytes exactly, so the reader has to
    // restore everything the writer emits.
    const std::string first = doc.Save();
    TDocument back(binary);
    ASSERT_TRUE(back.Load(first));
    // Three items: "before", the table and "after".
    ASSERT_EQ(back.Data.ItemCount(), 3);
    TRVTableItemInfo* t2 = back.Table(1);
    ASSERT_NE(t2, nullptr);
    ExpectSameProperties(t, *t2);
    EXPECT_EQ(t2->Cells(0, 1), nullptr);
    EXPECT_EQ(t2->Cells(1, 0)->GetItemTextR(0), "cell text");
    EXPECT_EQ(t2->Cells(1, 0)->GetItem(0)->Tag.AsString(), "#target");
    ASSERT_NE(t2->Cells(1, 0)->PendingCheckpoint(), nullptr);
    EXPECT_EQ(t2->Cells(1, 0)->PendingCheckpoint()->Name, "inside");
    auto* n2 = dynamic_cast<TRVTableItemInfo*>(t2->Cells(2, 2)->GetItem(1));
    ASSERT_NE(n2, nullptr);
    EXPECT_EQ(n2->BorderWidth, 1);
    EXPECT_EQ(n2->Cells(1, 1)->GetItemTextR(0), "deep");
    EXPECT_EQ(n2->ParentData(), t2->Cells(2, 2));
    EXPECT_EQ(back.Data.GetItemTextR(2), "after");
    // A second write gives the same bytes.
    EXPECT_EQ(back.Save(), first);
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, TableRecord, ::testing::Bool());

TEST(TableStream, HeaderAndFramingOfTheRecord) {
    TDocument doc;
    doc.AddTable(1, 1);
    const std::string s = doc.Save();
    // Kind, line count, paragraph, options, save type 0 in text form, no tag, an empty tail.
    EXPECT_NE(s.find("\r\n-60 3 0 0 0 0 \r\n\r\n1\r\n"), std::string::npos) << s;
    // The same one-cell table in binary form: the save type field becomes 2 instead of 0.
    TDocument bin(true);
    bin.AddTable(1, 1);
    const std::string b = bin.Save();
    // The previous record ends with a binary body, without a line end.
    EXPECT_NE(b.find("-60 3 0 0 2 0 \r\n\r\n1\r\n"), std::string::npos);
}

TEST(TableStream, CellListSkipsCoveredSlotsAndDefaultContent) {
    RegisterDocumentClasses();  // cell documents are written with the RVF writer
    // A table with no parent data can still be streamed on its own.
    TRVTableItemInfo t(2, 2, nullptr);
    ASSERT_TRUE(t.MergeCells(0, 0, 2, 1));
    const TStreamView v = ViewStream(t);
    // Three cells, the covered slot skipped; default cells write neither Data nor any property.
    EXPECT_EQ(v.Names, (std::vector<std::string>{"T.TextRowSeparator", "T.TextColSeparator", "C"}));
    // Row count, then column count.
    EXPECT_EQ(v.Counts, (std::vector<int64_t>{2, 2}));
    // Cells are listed row by row: (0, 0) with ColSpan 2 and RowSpan 1, then (1, 0) and (1, 1);
    // the covered slot (0, 1) gets no entry.
    EXPECT_EQ(v.Spans, (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}, {1, 1}}));
    EXPECT_TRUE(v.CellNames.empty());
    // Content, a row alignment and a page break appear where they are set.
    t.Cells(1, 1)->Clear();
    t.Cells(1, 1)->AppendText("x", 0, 0, TRVTag());
    t.Rows(1).VAlign = rvcBottom;
    t.Rows(1).PageBreakBefore = true;
    const TStreamView w = ViewStream(t);
    // Only the cell given content writes "C.Data"; the other cells still write no property at all.
    EXPECT_EQ(w.CellNames, (std::vector<std::string>{"C.Data"}));
    // Row properties are written after the cell list, under their own names.
    EXPECT_EQ(w.Names, (std::vector<std::string>{"T.TextRowSeparator", "T.TextColSeparator", "C", "RowVAlign",
                                                 "RowPageBreakBefore"}));
}

TEST(TableStream, OnlyTheHiddenSideOfTheBordersIsWritten) {
    TRVTableItemInfo t(1, 1, nullptr);
    t.VisibleBorders.Bottom = false;
    t.Cells(0, 0)->VisibleBorders.Left = false;
    // Only the sides set to false appear: the table's bottom and the cell's left; visible sides
    // write no name.
    const TStreamView v = ViewStream(t);
    EXPECT_TRUE(Contains(v.Names, "T.VisibleBorders.Bottom"));
    EXPECT_FALSE(Contains(v.Names, "T.VisibleBorders.Top"));
    EXPECT_FALSE(Contains(v.Names, "T.VisibleBorders.Left"));
    EXPECT_EQ(v.CellNames, (std::vector<std::string>{"C.VisibleBorders.Left"}));
}

TEST(TableStream, EmptyTableWritesZeroRowsAndReadsBackEmpty) {
    TDocument doc;
    // A 0 x 0 table writes a row count of 0 and still loads back as a table item with no rows and
    // no columns.
    TRVTableItemInfo& t = *doc.AddTable(0, 0);
    EXPECT_EQ(ViewStream(t).Counts, (std::vector<int64_t>{0}));
    TDocument back;
    ASSERT_TRUE(back.Load(doc.Save()));
    ASSERT_NE(back.Table(), nullptr);
    EXPECT_EQ(back.Table()->RowCount(), 0);
    EXPECT_EQ(back.Table()->ColCount(), 0);
}

namespace {

// A table stream of a 2 x 1 table whose cell list holds Cells cells.
std::string TwoRowStream(int Cells, bool ExtraValue = false) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WriteStr("TRVTableSW");
    w.WriteStr("");
    w.WriteStr("C");
    w.WriteInteger(2);
    w.WriteInteger(1);
    w.WriteListBegin();
    // The scratch table lends its default cell to every TD, so each listed cell is written with
    // default properties and spans 1, 1.
    TRVTableItemInfo scratch(1, 1, nullptr);
    for (int i = 0; i < Cells; ++i) {
        w.WriteInteger(1);
        w.WriteInteger(1);
        TD td(scratch.Cells(0, 0));
        WriteObject(w, td);
    }
    if (ExtraValue) w.WriteInteger(7);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    return s.ToString();
}

// Returns the exception message, or an empty string when the read succeeds; the 1 x 1 target takes
// the grid that the stream describes.
std::string ReadError(const std::string& Bytes) {
    TRVTableItemInfo t(1, 1, nullptr);
    TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
    try {
        ReadTableStream(s, t);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Two cells match the 2 x 1 grid; one cell too few and a stray value after two cells both fail
// with the same message.
TEST(TableStream, CellListOfTheWrongLengthIsRefused) {
    EXPECT_EQ(ReadError(TwoRowStream(2)), "");
    EXPECT_EQ(ReadError(TwoRowStream(1)), "Wrong end of cells list");
    EXPECT_EQ(ReadError(TwoRowStream(2, true)), "Wrong end of cells list");
}

// The document reader reports a damaged table by returning false, not by letting the exception
// out.
TEST(TableStream, ADamagedTableFailsTheDocumentRead) {
    TDocument doc;
    doc.AddTable(2, 1);
    std::string bytes = doc.Save();
    TDocument back;
    // The table stream line is the last line: cut it short.
    const size_t end = bytes.rfind("\r\n");
    ASSERT_NE(end, std::string::npos);
    // Everything up to 10 bytes before the last line end is kept and the line end added back, so
    // the table stream line is truncated but still ends like a line.
    std::string damaged = bytes.substr(0, end - 10) + "\r\n";
    EXPECT_FALSE(back.Load(damaged));
}

// A 1000000 x 1000000 grid with an empty cell list fails with "Invalid property value" rather than
// the cell-count error, so the grid size is refused before the cells are counted.
TEST(TableStream, AGridLargerThanTheStreamCouldDescribeIsRefused) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WriteStr("TRVTableSW");
    w.WriteStr("");
    w.WriteStr("C");
    w.WriteInteger(1000000);
    w.WriteInteger(1000000);
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    EXPECT_EQ(ReadError(s.ToString()), "Invalid property value");
}

TEST(TableStream, RowRangeWritesTheHeadingRowsAndThePartRows) {
    RegisterDocumentClasses();
    TRVTableItemInfo t(5, 1, nullptr);
    t.HeadingRowCount = 1;
    for (int r = 0; r < 5; ++r) {
        t.Cells(r, 0)->Clear();
        // Each cell holds "row0" to "row4", so the read-back text tells which source row each row
        // came from.
        t.Cells(r, 0)->AppendText(std::string("row") + char('0' + r), 0, 0, TRVTag());
    }
    t.Rows(3).VAlign = rvcBottom;
    TMemoryStream s;
    // With heading rows included, rows 3 and 4 of a table with one heading row give 3 rows: row 0,
    // row 3 and row 4.
    WriteTableRowsStream(s, t, 3, 2, true);
    s.SetPosition(0);
    TDocument doc;
    // The target starts as 1 x 1 inside a document; the read replaces its grid with the 3 rows in
    // the stream.
    TRVTableItemInfo& back = *doc.AddTable(1, 1);
    ReadTableStream(s, back);
    ASSERT_EQ(back.RowCount(), 3);
    EXPECT_EQ(back.Cells(0, 0)->GetItemTextR(0), "row0");
    EXPECT_EQ(back.Cells(1, 0)->GetItemTextR(0), "row3");
    EXPECT_EQ(back.Cells(2, 0)->GetItemTextR(0), "row4");
    // Row 3's alignment follows it to position 1, while the heading row keeps rvcTop.
    EXPECT_EQ(back.Rows(1).VAlign, rvcBottom);
    EXPECT_EQ(back.Rows(0).VAlign, rvcTop);
}

TEST(TableStream, NestingDeeperThanAnyDocumentNeedsIsRefused) {
    // Binary form: in text form every level doubles the size of the levels inside it.
    auto build = [](int Levels) {
        TDocument doc(true);
        TCustomRVData* data = &doc.Data;
        // Each level appends a 1 x 1 table to the current data and goes down into its only cell,
        // so Levels tables are nested one inside another.
        for (int i = 0; i < Levels; ++i) {
            auto t = std::make_unique<TRVTableItemInfo>(1, 1, data);
            // The cell pointer is taken before t is moved into the data, since t is empty after
            // the move.
            TRVTableCellData* cell = t->Cells(0, 0);
            data->AppendItem("", std::move(t));
            data = cell;
        }
        return doc.Save();
    };
    TDocument ok(true), deep(true);
    // Ten levels load and eighty fail, so the depth limit lies between the two.
    EXPECT_TRUE(ok.Load(build(10)));
    EXPECT_FALSE(deep.Load(build(80)));
}
