#pragma once
// Tables: the table item (item kind -60), its rows and its cells, each cell a document of its own.
// This unit holds the table's place in the document model: its published properties with their defaults,
// rows, cells, spans, main-cell lookup and merging. The file record (rvf/RVTableStream.h), the layout,
// painting and printing (layout/RVTableLayout.h) build on it; the layout layer keeps its results with the
// table through TRVTableLayoutState and paints through the hooks of TRVTableLayoutHooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "platform/Colors.h"
#include "platform/Cursors.h"
#include "platform/Filer.h"
#include "platform/Graphic.h"
#include "platform/Properties.h"

namespace kvd {

class TRVTableItemInfo;

enum TRVCellVAlign { rvcTop, rvcMiddle, rvcBottom, rvcVDefault };
enum TRVTableBorderStyle { rvtbRaised, rvtbLowered, rvtbColor, rvtbRaisedColor, rvtbLoweredColor };

// Table options (a 16-bit set; bit n is member n).
using TRVTableOptions = uint16_t;
enum TRVTableOption {
    rvtoEditing,
    rvtoRowSizing,
    rvtoColSizing,
    rvtoRowSelect,
    rvtoColSelect,
    rvtoNoCellSelect,
    rvtoRTFSaveCellPixelBestWidth,
    rvtoRTFAllowAutofit,
    rvtoHideGridLines,
    rvtoOverlappingCorners,
    rvtoCellBelowBorders,
    rvtoIgnoreContentWidth,
    rvtoIgnoreContentHeight,
};
using TRVTablePrintOptions = uint8_t;
enum TRVTablePrintOption { rvtoHalftoneBorders, rvtoRowsSplit, rvtoWhiteBackground };

// The cursors editors show over a row's left edge (select the row) and a column's top edge (select the
// column); every table registers them when it is made.
constexpr TCursor crRVSelectRow = 104;
constexpr TCursor crRVSelectCol = 105;
TCursorDescription SelectRowCursorDescription();
TCursorDescription SelectColCursorDescription();

constexpr TRVTableOptions RVTableDefaultOptions = 0x1F;         // editing, row/col sizing, row/col select
constexpr TRVTablePrintOptions RVTableDefaultPrintOptions = 3;  // halftone borders, rows split

inline bool RVHasTableOption(TRVTableOptions Set, TRVTableOption O) { return (Set >> O) & 1; }
inline bool RVHasTablePrintOption(TRVTablePrintOptions Set, TRVTablePrintOption O) { return (Set >> O) & 1; }

const TEnumNames& RVTableOptionNames();
const TEnumNames& RVTablePrintOptionNames();
const TEnumNames& RVTableBorderStyleNames();
const TEnumNames& RVCellVAlignNames();
const TEnumNames& RVItemBackgroundStyleNames();

// A background picture with its placement; exists only while there is a picture or a placement other
// than rvbsColor.
struct TRVItemBackground {
    TRVItemBackgroundStyle Style = rvbsColor;
    std::unique_ptr<TGraphic> Image;
};

// What the layout layer keeps with a table or a cell (its results and formatted copies).
class TRVTableLayoutState {
public:
    virtual ~TRVTableLayoutState() = default;
};

// A table cell: a nested document whose settings and style sheet are those of the table's document.
class TRVTableCellData : public TCustomRVData {
public:
    explicit TRVTableCellData(TRVTableItemInfo* Table);
    ~TRVTableCellData() override;
    std::string ClassName() const override { return "TRVTableCellData"; }
    const TPropertyTable* PropertyTable() const override;
    // "Data" (the cell's document, embedded RVF) and "BackgroundImg".
    void DefineProperties(TFiler& Filer) override;
    TCustomRVData* GetRootData() override;
    TCustomRVData* GetAbsoluteRootData() override;
    TCustomRVData* GetParentData() const override;
    TPersistent* GetParentOwner() const override;
    // A selection inside the cell is kept by the document the table stands in (a view's document).
    bool GetSelectionRange(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs) const override;
    bool PageBreaksAllowed() const override { return false; }
    // Gives an empty cell its single empty text item (text style 0, paragraph style 0).
    void AssignDefaultContent();
    // No items, or only the single empty text item of text style 0 in paragraph style 0.
    bool HasDefaultContent() const;
    TRVTableItemInfo* Table() const { return FTable; }

    // Background picture and placement (the background object exists only while needed).
    TGraphic* BackgroundImage() const { return FBackground ? FBackground->Image.get() : nullptr; }
    void SetBackgroundImage(std::unique_ptr<TGraphic> Image);
    TRVItemBackgroundStyle BackgroundStyle() const { return FBackground ? FBackground->Style : rvbsColor; }
    void SetBackgroundStyle(TRVItemBackgroundStyle Style);
    bool HasBackgroundObject() const { return FBackground != nullptr; }

    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    int BestWidth = 0;
    int BestHeight = 0;
    TRVBooleanRect VisibleBorders;
    TRVCellVAlign VAlign = rvcVDefault;
    std::string BackgroundImageFileName;
    std::string Hint;
    int RowSpan = 1;
    int ColSpan = 1;
    // Screen layout results, relative to the table's top-left.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // The layout layer's formatted copy of this cell.
    std::unique_ptr<TRVTableLayoutState> LayoutState;

private:
    void FreeBackgroundIfUnused();
    TRVTableItemInfo* FTable;
    std::unique_ptr<TRVItemBackground> FBackground;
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

// Layout results of a table (screen, or one printing run).
struct TRVTableItemFormattingInfo {
    std::vector<int> ColumnContentWidths, ColumnLefts;
    std::vector<int> RowContentHeights, RowTops;
    int TableWidth = 0, TableHeight = 0;
    void Clear() { *this = TRVTableItemFormattingInfo(); }
};

// Painting and printing of tables live in the layout layer, which installs these once.
struct TRVTableLayoutHooks {
    void (*PaintFullWidth)(TRVTableItemInfo& Table, int Left, int Right, int Top, TCanvas& Canvas,
                           TRVItemDrawStates State, const TRVStyle& Style, bool Printing,
                           const TRVDeviceRes* Device) = nullptr;
    std::unique_ptr<TRVMultiDrawItemInfo> (*CreatePrintingDrawItem)(TRVTableItemInfo& Table, TCustomRVData* RVData,
                                                               const TRVStyle* Style,
                                                               const TRVDeviceRes& Device) = nullptr;
};
TRVTableLayoutHooks& RVTableLayoutHooks();

class TRVTableItemInfo : public TRVFullLineItemInfo {
public:
    explicit TRVTableItemInfo(TCustomRVData* RVData = nullptr);
    TRVTableItemInfo(int RowCount, int ColCount, TCustomRVData* RVData);
    ~TRVTableItemInfo() override;
    std::string ClassName() const override { return "TRVTableItemInfo"; }
    const TPropertyTable* PropertyTable() const override;
    // "BackgroundImg" (T.BackgroundImg in the table stream).
    void DefineProperties(TFiler& Filer) override;

    int RowCount() const { return static_cast<int>(FRows.size()); }
    int ColCount() const { return FRows.empty() ? 0 : FRows[0]->Count(); }
    TRVTableRow& Rows(int Row) { return *FRows.at(static_cast<size_t>(Row)); }
    const TRVTableRow& Rows(int Row) const { return *FRows.at(static_cast<size_t>(Row)); }
    // The cell at a slot, or nullptr for a covered slot; out-of-range slots raise std::out_of_range.
    TRVTableCellData* Cells(int Row, int Col) const { return FRows.at(static_cast<size_t>(Row))->Cell(Col); }
    // The main cell covering a slot, with its row and column; nullptr when none covers it.
    TRVTableCellData* GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const;
    // Replaces the grid by RowCount x ColCount new cells (none when either is 0 or less).
    void Recreate(int RowCount, int ColCount);
    // Merges the rectangle into its top-left cell (the reader restores spans with this). Raises
    // EZovaVaveError "Parameters for cell merging are not correct" for a count below 1.
    bool MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan);
    // Calls Proc for every present cell in row-major order with its row and column.
    template <class F>
    void ForEachCell(F&& Proc) const {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < FRows[static_cast<size_t>(r)]->Count(); ++c)
                if (TRVTableCellData* cell = FRows[static_cast<size_t>(r)]->Cell(c)) Proc(*cell, r, c);
    }

    // The container the table is in (cells reach their root through it).
    TCustomRVData* ParentData() const { return FParentData; }
    void SetParentData(TCustomRVData* RVData) { FParentData = RVData; }

    TGraphic* BackgroundImage() const { return FBackground ? FBackground->Image.get() : nullptr; }
    void SetBackgroundImage(std::unique_ptr<TGraphic> Image);
    TRVItemBackgroundStyle BackgroundStyle() const { return FBackground ? FBackground->Style : rvbsColor; }
    void SetBackgroundStyle(TRVItemBackgroundStyle Style);

    // Marks the layout out of date (any change to the table).
    void Changed() { FChanged = true; }
    bool IsChanged() const { return FChanged; }
    void ClearChanged() { FChanged = false; }

    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void Inserted(TCustomRVData* RVData, int ItemNo) override;
    void AfterLoading() override;
    void GetSubDocuments(std::vector<TCustomRVData*>& Docs) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    bool SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) override;
    bool GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const override;
    bool OwnsControl(const TControl* Control) const override;
    void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TRVItemDrawStates State,
                        const TRVStyle& Style, bool Printing, const TRVDeviceRes* Device) override;
    std::unique_ptr<TRVMultiDrawItemInfo> CreatePrintingDrawItem(TCustomRVData* RVData, const TRVStyle* Style,
                                                            const TRVDeviceRes& Device) override;

    // Published properties.
    TRVTableOptions Options = RVTableDefaultOptions;
    TRVTablePrintOptions PrintOptions = RVTableDefaultPrintOptions;
    int BestWidth = 0;
    TColor Color = clWindow;
    int HeadingRowCount = 0;
    std::string TextRowSeparator = "\r\n";
    std::string TextColSeparator = "\r\n";
    int BorderWidth = 0;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    TRVTableBorderStyle BorderStyle = rvtbRaised;
    int BorderVSpacing = 2;
    int BorderHSpacing = 2;
    TRVBooleanRect VisibleBorders;
    int CellBorderWidth = 0;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    int CellPadding = 1;
    TRVTableBorderStyle CellBorderStyle = rvtbLowered;
    int VRuleWidth = 0;
    TColor VRuleColor = clWindowText;
    int HRuleWidth = 0;
    TColor HRuleColor = clWindowText;
    int CellVSpacing = 2;
    int CellHSpacing = 2;
    bool VOutermostRule = false;
    bool HOutermostRule = false;

    // The border-drawing hook: may draw a border instead of the default (DoDefault = false). Row and Col
    // are -1 for the outer border.
    std::function<void(TRVTableItemInfo* Sender, TCanvas& Canvas, int Left, int Top, int Right, int Bottom,
                       int Width, TColor LightColor, TColor Color, TColor BackgroundColor,
                       TRVTableBorderStyle Style, bool Printing, const TRVBooleanRect& VisibleBorders,
                       int Row, int Col, bool& DoDefault)>
        OnDrawBorder;

    std::string BackgroundImageFileName;
    // Screen layout results.
    TRVTableItemFormattingInfo Fmt;
    // The layout layer's own state (formatting inputs of the last pass, the print object).
    std::unique_ptr<TRVTableLayoutState> LayoutState;

private:
    TCustomRVData* FParentData;
    std::vector<std::unique_ptr<TRVTableRow>> FRows;
    std::unique_ptr<TRVItemBackground> FBackground;
    bool FChanged = true;
};

// Writes a graphic as a "BackgroundImg" value: a 32-bit length and the class name, then a 32-bit length
// and the graphic's data. ReadBackgroundImage reads it back (nullptr for an unknown class; raises
// EReadError for a damaged value).
void WriteBackgroundImage(TStream& Stream, const TGraphic& Image);
std::unique_ptr<TGraphic> ReadBackgroundImage(TStream& Stream);

// Registers the table item class under rvikTable (done once, when the item registry is first used).
void RegisterTableItemClass();

}  // namespace kvd
