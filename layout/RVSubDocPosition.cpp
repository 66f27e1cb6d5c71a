/*
 * Finds the rectangle of the draw item that shows a position, in the root document's coordinates.
 * A position in a table cell is mapped through the cell's laid-out screen document. The table
 * item's rectangle in its parent is then found recursively and the cell's content origin added, so
 * nested tables resolve one level at a time. Any missing link returns false.
 */
#include "layout/RVSubDocPosition.h"

#include "layout/RVTableLayout.h"
#include "model/RVTable.h"

namespace kvd {

namespace {

// The draw item showing character Offs of item ItemNo, or -1.
int DrawItemOf(const TCustomRVData& Doc, const TRVDrawLines& D, int ItemNo, int Offs) {
    int k = 0;
    while (k < D.Count() && D[k].ItemNo != ItemNo) ++k;
    if (k == D.Count()) return -1;
    // A non-text item has a single draw item. A text item may span several pieces, and the search
    // moves on while Offs is at or past the current piece's end. With pieces at 1 (10 characters)
    // and at 11, offset 11 picks the second piece.
    if (Doc.GetItem(ItemNo)->StyleNo < 0) return k;
    while (k + 1 < D.Count() && D[k + 1].ItemNo == ItemNo && Offs >= D[k].Offs + D[k].Length) ++k;
    return k;
}

TRect RectOf(const TRVDrawLineInfo& D) { return Rect(D.Left, D.Top, D.Left + D.Width, D.Top + D.Height); }

}  // namespace

bool RVSubDocDrawItemRect(TCustomRVFormattedData& Root, TCustomRVData& Doc, int ItemNo, int Offs, TRect& R) {
    if (ItemNo < 0 || ItemNo >= Doc.ItemCount()) return false;
    if (&Doc == &Root) {
        const int k = DrawItemOf(Root, Root.DrawItems(), ItemNo, Offs);
        if (k < 0) return false;
        R = RectOf(Root.DrawItems()[k]);
        return true;
    }
    auto* cell = dynamic_cast<TRVTableCellData*>(&Doc);
    TRVTableItemInfo* table = cell ? cell->Table() : nullptr;
    TCustomRVData* parent = table ? table->ParentData() : nullptr;
    if (!parent) return false;
    int row = -1, col = -1;
    table->ForEachCell([&](TRVTableCellData& c, int r, int cl) {
        if (&c == cell) row = r, col = cl;
    });
    TRVTableCellFormattedData* laidOut = row >= 0 ? RVTableCellScreenDoc(*table, row, col) : nullptr;
    if (!laidOut) return false;
    const int k = DrawItemOf(*laidOut, laidOut->DrawItems(), ItemNo, Offs);
    if (k < 0) return false;
    int tableNo = 0;
    while (tableNo < parent->ItemCount() && parent->GetItem(tableNo) != table) ++tableNo;
    TRect tableRect;
    // The recursion finds the table's own rectangle, climbing further when the parent is itself a
    // cell.
    if (!RVSubDocDrawItemRect(Root, *parent, tableNo, 0, tableRect)) return false;
    const TPoint origin = RVTableCellContentOrigin(*table, RVTableLayoutData(*table).Screen, row, col);
    R = RectOf(laidOut->DrawItems()[k]).Offset(tableRect.Left + origin.X, tableRect.Top + origin.Y);
    return true;
}

}  // namespace kvd
