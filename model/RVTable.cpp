#include "model/RVTable.h"

#include "platform/Exceptions.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// Cells

TRVTableCellData::TRVTableCellData(TRVTableItemInfo* Table) : FTable(Table) { AssignDefaultContent(); }

void TRVTableCellData::AssignDefaultContent() {
    if (ItemCount() == 0) AppendText("", 0, 0, TRVTag(), false, true);
}

TCustomRVData* TRVTableCellData::GetParentData() const { return FTable ? FTable->ParentData() : nullptr; }

TCustomRVData* TRVTableCellData::GetRootData() {
    TCustomRVData* parent = GetParentData();
    return parent ? parent->GetRootData() : this;
}

TCustomRVData* TRVTableCellData::GetAbsoluteRootData() {
    TCustomRVData* parent = GetParentData();
    return parent ? parent->GetAbsoluteRootData() : this;
}

TPersistent* TRVTableCellData::GetParentOwner() const { return FTable; }

// ---------------------------------------------------------------------------------------------------------
// Rows

TRVTableRow::TRVTableRow(TRVTableItemInfo* Table, int ColCount) {
    FCells.reserve(static_cast<size_t>(ColCount));
    for (int i = 0; i < ColCount; ++i) FCells.push_back(std::make_unique<TRVTableCellData>(Table));
}

// ---------------------------------------------------------------------------------------------------------
// Table

TRVTableItemInfo::TRVTableItemInfo(TCustomRVData* RVData) : TRVTableItemInfo(1, 1, RVData) {}

TRVTableItemInfo::TRVTableItemInfo(int RowCount, int ColCount, TCustomRVData* RVData)
    : TRVFullLineItemInfo(RVData), FParentData(RVData) {
    StyleNo = rvikTable;
    Recreate(RowCount, ColCount);
}

TRVTableItemInfo::~TRVTableItemInfo() {
    // Cells free their items before the rows go, while the table they ask for settings still exists.
    for (auto& row : FRows)
        for (int c = 0; c < row->Count(); ++c)
            if (row->Cell(c)) row->Cell(c)->Clear();
}

void TRVTableItemInfo::Recreate(int RowCount, int ColCount) {
    FRows.clear();
    if (RowCount <= 0 || ColCount <= 0) return;
    FRows.reserve(static_cast<size_t>(RowCount));
    for (int r = 0; r < RowCount; ++r) FRows.push_back(std::make_unique<TRVTableRow>(this, ColCount));
}

TRVTableCellData* TRVTableItemInfo::GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const {
    MainRow = MainCol = -1;
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount()) return nullptr;
    for (int r = Row; r >= 0; --r) {
        for (int c = Col; c >= 0; --c) {
            TRVTableCellData* cell = Cells(r, c);
            if (!cell) continue;
            if (r == Row && c == Col) {
                MainRow = r;
                MainCol = c;
                return cell;
            }
            if (Col - c < cell->ColSpan && Row - r < cell->RowSpan) {
                MainRow = r;
                MainCol = c;
                return cell;
            }
            break;  // the nearest present cell to the left does not cover the slot: one row up
        }
    }
    return nullptr;
}

bool TRVTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan) {
    if (TopRow < 0 || LeftCol < 0 || TopRow >= RowCount() || LeftCol >= ColCount()) return false;
    if (LeftCol + ColSpan > ColCount()) ColSpan = ColCount() - LeftCol;
    if (TopRow + RowSpan > RowCount()) RowSpan = RowCount() - TopRow;
    TRVTableCellData* main = Cells(TopRow, LeftCol);
    if ((ColSpan <= 1 && RowSpan <= 1) || !main || (main->ColSpan >= ColSpan && main->RowSpan >= RowSpan))
        return false;
    if (ColSpan < 1 || RowSpan < 1) throw EZovaVaveError("Parameters for cell merging are not correct");
    // Every cell inside must stay inside.
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c)
            if (TRVTableCellData* cell = Cells(r, c))
                if (c + cell->ColSpan > LeftCol + ColSpan || r + cell->RowSpan > TopRow + RowSpan)
                    return false;
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c)
            if (r != TopRow || c != LeftCol) FRows[static_cast<size_t>(r)]->FreeCell(c);
    main->ColSpan = ColSpan;
    main->RowSpan = RowSpan;
    return true;
}

bool TRVTableItemInfo::GetBoolValue(int Prop) const {
    if (Prop == rvbpDrawingChangesFont) return true;
    return TRVFullLineItemInfo::GetBoolValue(Prop);
}

bool TRVTableItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    if (Prop == rvbpPrintToBMP) return false;
    return TRVFullLineItemInfo::GetBoolValueEx(Prop, Style);
}

void TRVTableItemInfo::Inserted(TCustomRVData* RVData, int ItemNo) {
    FParentData = RVData;
    for (auto& row : FRows)
        for (int c = 0; c < row->Count(); ++c)
            if (TRVTableCellData* cell = row->Cell(c)) cell->AssignDefaultContent();
    TRVFullLineItemInfo::Inserted(RVData, ItemNo);
}

void TRVTableItemInfo::GetSubDocuments(std::vector<TCustomRVData*>& Docs) const {
    for (auto& row : FRows)
        for (int c = 0; c < row->Count(); ++c)
            if (TRVTableCellData* cell = row->Cell(c)) Docs.push_back(cell);
}

void TRVTableItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVFullLineItemInfo::GetExtraPropertyLines(Lines);
    if (!BackgroundImageFileName.empty()) Lines.push_back("filename=" + BackgroundImageFileName);
}

bool TRVTableItemInfo::SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) {
    if (Prop != rvespImageFileName) return TRVFullLineItemInfo::SetExtraStrProperty(Prop, Value);
    BackgroundImageFileName = Value;
    return true;
}

bool TRVTableItemInfo::GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const {
    if (Prop != rvespImageFileName) return TRVFullLineItemInfo::GetExtraStrProperty(Prop, Value);
    Value = BackgroundImageFileName;
    return true;
}

void RegisterTableItemClass() { RegisterRVItemClass<TRVTableItemInfo>(rvikTable); }

}  // namespace kvd
