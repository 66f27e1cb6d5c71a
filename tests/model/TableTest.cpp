#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "ModelTestUtil.h"
#include "model/RVTable.h"

using namespace kvd;
using namespace kvd::test;

TEST(Table, NewCellsHoldOneEmptyTextItem) {
    TModelFixture f;
    TRVTableItemInfo t(2, 3, &f.Data);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ColCount(), 3);
    EXPECT_EQ(t.StyleNo, rvikTable);
    TRVTableCellData* c = t.Cells(1, 2);
    ASSERT_EQ(c->ItemCount(), 1);
    EXPECT_EQ(c->GetItem(0)->StyleNo, 0);
    EXPECT_EQ(c->GetItemParaNo(0), 0);
    EXPECT_EQ(c->GetItemTextR(0), "");
    EXPECT_TRUE(c->IsParagraphStart(0));
}

TEST(Table, MainCellOfACoveredSlot) {
    TRVTableItemInfo t(4, 4, nullptr);
    ASSERT_TRUE(t.MergeCells(0, 1, 3, 2));  // 2 rows x 3 columns from (0, 1)
    EXPECT_EQ(t.Cells(1, 2), nullptr);
    int r = -1, c = -1;
    // (1, 2): the nearest cell to its left in row 1 is (1, 0), which does not reach; one row up finds (0, 1).
    EXPECT_EQ(t.GetMainCell(1, 2, r, c), t.Cells(0, 1));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(t.GetMainCell(2, 2, r, c), t.Cells(2, 2));
    EXPECT_EQ(t.GetMainCell(1, 0, r, c), t.Cells(1, 0));
    EXPECT_EQ(t.GetMainCell(9, 0, r, c), nullptr);
}

TEST(Table, MergeClipsToTheTable) {
    TRVTableItemInfo wide(2, 3, nullptr);
    EXPECT_TRUE(wide.MergeCells(0, 1, 5, 1));  // reaches past the last column
    EXPECT_EQ(wide.Cells(0, 1)->ColSpan, 2);
    EXPECT_EQ(wide.Cells(0, 2), nullptr);
    EXPECT_FALSE(wide.MergeCells(1, 2, 4, 1));  // clipped to 1 x 1: nothing happens

    TRVTableItemInfo t(2, 2, nullptr);
    EXPECT_TRUE(t.MergeCells(0, 0, 9, 9));
    EXPECT_EQ(t.Cells(0, 0)->ColSpan, 2);
    EXPECT_EQ(t.Cells(0, 0)->RowSpan, 2);
    EXPECT_EQ(t.Cells(1, 1), nullptr);
    EXPECT_FALSE(t.MergeCells(0, 0, 2, 2));  // already spans it
}

TEST(Table, MergeRefusals) {
    TRVTableItemInfo t(3, 3, nullptr);
    try {
        t.MergeCells(0, 0, 0, 2);
        FAIL();
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), "Parameters for cell merging are not correct");
    }
    ASSERT_TRUE(t.MergeCells(1, 1, 2, 2));
    EXPECT_FALSE(t.MergeCells(0, 0, 2, 2));  // (1, 1) would stick out of the rectangle
    EXPECT_NE(t.Cells(0, 1), nullptr);
    EXPECT_FALSE(t.MergeCells(1, 2, 1, 1));  // nothing to merge
}

TEST(Table, SubDocumentsAreThePresentCellsInRowOrder) {
    TRVTableItemInfo t(2, 2, nullptr);
    t.MergeCells(0, 0, 2, 1);
    std::vector<TCustomRVData*> docs;
    t.GetSubDocuments(docs);
    EXPECT_EQ(docs, (std::vector<TCustomRVData*>{t.Cells(0, 0), t.Cells(1, 0), t.Cells(1, 1)}));
}

TEST(Table, MergeRefusesSlotsCoveredFromOutside) {
    TRVTableItemInfo t(3, 3, nullptr);
    ASSERT_TRUE(t.MergeCells(0, 1, 1, 2));  // (0, 1) covers (1, 1)
    // (1, 0) over two columns would take (1, 1), which belongs to the cell above.
    EXPECT_FALSE(t.MergeCells(1, 0, 2, 1));
    EXPECT_EQ(t.Cells(1, 0)->ColSpan, 1);
    int r, c;
    EXPECT_EQ(t.GetMainCell(1, 1, r, c), t.Cells(0, 1));
}

TEST(Table, DefaultsAndTheBackgroundObjectLifetime) {
    TRVTableItemInfo t(1, 1, nullptr);
    EXPECT_EQ(t.Options, RVTableDefaultOptions);
    EXPECT_EQ(t.PrintOptions, (1 << rvtoHalftoneBorders) | (1 << rvtoRowsSplit));
    EXPECT_EQ(t.Color, clWindow);
    EXPECT_EQ(t.BorderLightColor, static_cast<TColor>(0xFF000014));
    EXPECT_EQ(t.BorderStyle, rvtbRaised);
    EXPECT_EQ(t.CellBorderStyle, rvtbLowered);
    EXPECT_EQ(t.CellPadding, 1);
    EXPECT_EQ(t.TextRowSeparator, "\r\n");
    TRVTableCellData& cell = *t.Cells(0, 0);
    EXPECT_EQ(cell.VAlign, rvcVDefault);
    EXPECT_EQ(cell.Color, clNone);
    EXPECT_FALSE(cell.HasBackgroundObject());
    cell.SetBackgroundStyle(rvbsTiled);
    EXPECT_TRUE(cell.HasBackgroundObject());
    cell.SetBackgroundStyle(rvbsColor);  // no picture and the colour style: the object goes
    EXPECT_FALSE(cell.HasBackgroundObject());
}

TEST(Table, DefaultContentIsTheSingleEmptyItem) {
    TModelFixture f;
    TRVTableItemInfo t(1, 1, &f.Data);
    TRVTableCellData& cell = *t.Cells(0, 0);
    EXPECT_TRUE(cell.HasDefaultContent());
    cell.GetItem(0)->Tag = TRVTag::FromString("keep");  // a tag is content worth writing
    EXPECT_FALSE(cell.HasDefaultContent());
    cell.Clear();
    EXPECT_TRUE(cell.HasDefaultContent());
    cell.AppendText("x", 0, 0, TRVTag());
    EXPECT_FALSE(cell.HasDefaultContent());
}

TEST(TableCursors, EveryTableRegistersTheRowAndColumnSelectionCursorsPointingAtTheirTips) {
    TCursorDescription other;
    other.SystemShape = crHelp;
    RegisterCursor(crRVSelectRow, other);  // taken by something else meanwhile
    TRVTableItemInfo table(2, 2, nullptr);
    for (const auto& [cursor, dx, dy] : {std::tuple{crRVSelectRow, 1, 0}, std::tuple{crRVSelectCol, 0, 1}}) {
        SCOPED_TRACE(cursor);
        const std::optional<TCursorDescription> d = FindCursor(cursor);
        ASSERT_TRUE(d.has_value());
        ASSERT_FALSE(d->IsSystem());
        // The hot spot is the arrow's black tip; one step further in its direction there is no black.
        EXPECT_EQ(d->Rows[static_cast<size_t>(d->HotY)][static_cast<size_t>(d->HotX)], 'X');
        EXPECT_NE(d->Rows[static_cast<size_t>(d->HotY + dy)][static_cast<size_t>(d->HotX + dx)], 'X');
        // Behind the tip, against the direction, the arrow goes on.
        EXPECT_EQ(d->Rows[static_cast<size_t>(d->HotY - dy)][static_cast<size_t>(d->HotX - dx)], 'X');
    }
}
