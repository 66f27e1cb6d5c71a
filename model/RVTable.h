#pragma once
// Tables: the table item (item kind -60), its rows and its cells, each cell a document of its own.
// This unit holds the table's place in the document model (rows, cells, spans, main-cell lookup);
// layout, painting and the table's file record build on it.
#include <memory>
#include <vector>

#include "model/CRVData.h"
#include "model/RVItem.h"

namespace kvd {

class TRVTableItemInfo;

enum TRVCellVAlign { rvcTop, rvcMiddle, rvcBottom, rvcVDefault };

// A table cell: a nested document whose settings and style sheet are those of the table's document.
class TRVTableCellData : public TCustomRVData {
public:
    explicit TRVTableCellData(TRVTableItemInfo* Table);
    std::string ClassName() const override { return "TRVTableCellData"; }
    TCustomRVData* GetRootData() override;
    TCustomRVData* GetAbsoluteRootData() override;
    TCustomRVData* GetParentData() const override;
    TPersistent* GetParentOwner() const override;
    bool PageBreaksAllowed() const override { return false; }
    // Gives an empty cell its single empty text item (text style 0, paragraph style 0).
    void AssignDefaultContent();
    TRVTableItemInfo* Table() const { return FTable; }

    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    int BestWidth = 0;
    int BestHeight = 0;
    TRVCellVAlign VAlign = rvcVDefault;
    std::string BackgroundImageFileName;
    std::string Hint;
    int RowSpan = 1;
    int ColSpan = 1;

private:
    TRVTableItemInfo* FTable;
};

class TRVTableRow {
public:
    TRVTableRow(TRVTableItemInfo* Table, int ColCount);
    int Count() const { return static_cast<int>(FCells.size()); }
    // The cell of a slot, or nullptr for a slot covered by a spanning cell.
    TRVTableCellData* Cell(int Col) const { return FCells.at(static_cast<size_t>(Col)).get(); }
    void FreeCell(int Col) { FCells.at(static_cast<size_t>(Col)).reset(); }
    TRVCellVAlign VAlign = rvcTop;
    bool PageBreakBefore = false;

private:
    std::vector<std::unique_ptr<TRVTableCellData>> FCells;
};

class TRVTableItemInfo : public TRVFullLineItemInfo {
public:
    explicit TRVTableItemInfo(TCustomRVData* RVData = nullptr);
    TRVTableItemInfo(int RowCount, int ColCount, TCustomRVData* RVData);
    ~TRVTableItemInfo() override;
    std::string ClassName() const override { return "TRVTableItemInfo"; }

    int RowCount() const { return static_cast<int>(FRows.size()); }
    int ColCount() const { return FRows.empty() ? 0 : FRows[0]->Count(); }
    TRVTableRow& Rows(int Row) { return *FRows.at(static_cast<size_t>(Row)); }
    const TRVTableRow& Rows(int Row) const { return *FRows.at(static_cast<size_t>(Row)); }
    // The cell at a slot, or nullptr for a covered slot; out-of-range slots raise std::out_of_range.
    TRVTableCellData* Cells(int Row, int Col) const { return FRows.at(static_cast<size_t>(Row))->Cell(Col); }
    // The main cell covering a slot, with its row and column; nullptr when none covers it.
    TRVTableCellData* GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const;
    // Replaces the grid by RowCount x ColCount new cells.
    void Recreate(int RowCount, int ColCount);
    // Merges the rectangle into its top-left cell (the reader restores spans with this). Raises
    // EZovaVaveError "Parameters for cell merging are not correct" for a count below 1.
    bool MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan);

    // The container the table is in (cells reach their root through it).
    TCustomRVData* ParentData() const { return FParentData; }
    void SetParentData(TCustomRVData* RVData) { FParentData = RVData; }

    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void Inserted(TCustomRVData* RVData, int ItemNo) override;
    void GetSubDocuments(std::vector<TCustomRVData*>& Docs) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    bool SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) override;
    bool GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const override;

    std::string BackgroundImageFileName;

private:
    TCustomRVData* FParentData;
    std::vector<std::unique_ptr<TRVTableRow>> FRows;
};

// Registers the table item class under rvikTable (done once, when the item registry is first used).
void RegisterTableItemClass();

}  // namespace kvd
