#pragma once
// Table layout: column widths (free, pixel and percent requests, automatic mode), row heights, cell
// rectangles and the formatting of every cell's document; painting (backgrounds, rules, borders of every
// style, cells); and the print object that splits a table across pages with its heading rows repeated.
//
// A cell's document is formatted through a TRVTableCellFormattedData that shares the cell's items. The
// screen results live in the table (TRVTableItemInfo::Fmt, each cell's Left/Top/Width/Height) and in the
// layout state the table holds; a printing run keeps its own results, formatted copies and parts.
#include <memory>
#include <vector>

#include "layout/CRVFData.h"
#include "model/RVTable.h"

namespace kvd {

// A cell's document formatted for the cell's content width. Settings come from the container the table is
// formatted in; the items are the cell's own (never freed here). On screen the formatting writes draw item
// and jump numbers into the items; a printing copy leaves them alone.
class TRVTableCellFormattedData : public TCustomRVFormattedData, public TRVTableLayoutState {
public:
    TRVTableCellFormattedData(TRVTableCellData& Cell, TCustomRVFormattedData& Parent, bool Printing);
    ~TRVTableCellFormattedData() override;
    std::string ClassName() const override { return "TRVTableCellFormattedData"; }

    TRVTableCellData& Cell() const { return *FCell; }
    TCustomRVFormattedData& Parent() const { return *FParent; }
    bool SharesItems() const override { return FPrinting; }
    TCustomRVData* GetRootData() override { return FParent->GetRootData(); }
    TCustomRVData* GetAbsoluteRootData() override { return FParent->GetAbsoluteRootData(); }
    TCustomRVData* GetParentData() const override { return FParent; }
    TPersistent* GetParentOwner() const override { return FCell->Table(); }
    TRVStyle* GetRVStyle() const override { return FParent->GetRVStyle(); }
    uint32_t GetFlags() const override { return FParent->GetFlags(); }
    TRVOptions GetOptions() const override { return FParent->GetOptions(); }

    TCanvas* GetFormatCanvas() override { return FParent->GetFormatCanvas(); }
    int GetClientWidth() const override { return FWidth; }
    void GetScaleInfo(TRVScaleInfo& Info) const override;
    TPoint GetOrigin() const override { return FOrigin; }

    // Formats for a content width (device pixels).
    void FormatFor(int Width);
    // Minimal content width (device pixels), measured exactly.
    int MinContentWidth();
    int ContentHeight() const { return DocumentHeight; }
    // Where the content's top-left is in the view's document (set after each pass of the view, see
    // layout/RVCellDocuments.h).
    void SetOrigin(TPoint P) { FOrigin = P; }

    // The cell's jumps are numbered from 0 when it is formatted and its items keep those numbers. The
    // table reserves a block of the parent's numbers for them: RelativeJumpBase is the first of the block
    // in the parent's numbering, JumpBase the same number in the view's (root) numbering.
    int RelativeJumpBase = 0;
    int JumpBase = 0;

private:
    TRVTableCellData* FCell;
    TCustomRVFormattedData* FParent;
    bool FPrinting;
    int FWidth = 0;
    TPoint FOrigin;
};

// A printed part of a table: rows PartStartRow .. PartStartRow + PartRowCount - 1 and the height the part
// takes on paper (heading rows, borders and spacing included).
struct TRVTablePrintPart {
    int PartStartRow = 0;
    int PartRowCount = 0;
    int PartHeight = 0;
};

// One set of layout results: the screen's or a printing run's.
struct TRVTableLayoutRun {
    TRVScaleInfo Sc;
    bool Printing = false;
    TRVTableItemFormattingInfo Fmt;
    struct TBox {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    std::vector<TBox> Boxes;  // per slot, row-major
    // Formatted documents per slot (nullptr for covered slots).
    std::vector<std::unique_ptr<TRVTableCellFormattedData>> Docs;
    TCustomRVFormattedData* Parent = nullptr;
    int LastWidth = -1;
    // Printing: whether heading rows repeat, and the parts.
    bool RepeatHeadings = false;
    bool Splittable = false;
    std::vector<TRVTablePrintPart> Parts;
    // Printing, made when splitting starts: per row, the lowest and the first row of the cells covering
    // it, and the first row at or after it that a forced page break starts (the row count when none).
    std::vector<int> GroupLowest, GroupHighest, NextForcedBreak;
};

// What the layout keeps with a table.
struct TRVTableLayoutData : public TRVTableLayoutState {
    TRVTableLayoutRun Screen;
    std::unique_ptr<TRVTableLayoutRun> Print;
};

// The layout data of a table (created on first use).
TRVTableLayoutData& RVTableLayoutData(TRVTableItemInfo& Table);

// Minimal width of the table in the resolution of Sc (device pixels).
int RVTableMinWidth(TRVTableItemInfo& Table, TCustomRVFormattedData& Parent, const TRVScaleInfo& Sc);
// Formats the table for AvailWidth (device pixels of Parent's formatting) and returns its size. Printing
// containers (rvflPrintMeasuring) get a print run of their own.
TSize RVFormatTable(TRVTableItemInfo& Table, TCustomRVFormattedData& Parent, int AvailWidth, bool Force);

// The content origin of a cell relative to the table's top-left (padding and vertical alignment
// included), from a run's results; nullptr-safe for covered slots (returns {0,0}).
TPoint RVTableCellContentOrigin(const TRVTableItemInfo& Table, const TRVTableLayoutRun& Run, int Row,
                                int Col);

// The screen copy of a cell's document (its draw items place the cell's controls and jumps), or nullptr
// before the table was formatted or for a covered slot.
TRVTableCellFormattedData* RVTableCellScreenDoc(TRVTableItemInfo& Table, int Row, int Col);

// Painting of a whole table (screen) or of the printed parts (printing) at Left, Top.
struct TRVTablePaintParams {
    bool Printing = false;
    TRVColorMode ColorMode = rvcmColor;
    bool Preview = false;
    // On screen: the table is covered whole by the selection, and the view has the focus (which of the
    // sheet's selection colours applies).
    bool Selected = false;
    bool Focused = false;
};
void RVPaintTable(TRVTableItemInfo& Table, TRVTableLayoutRun& Run, int Left, int Top, TCanvas& Canvas,
                  const TRVStyle& Style, const TRVTablePaintParams& Params);

// Draws a border as the table draws its outer and cell borders (Row and Col -1 for the outer border).
struct TRVTableBorderParams {
    TRect R;
    TRVTableBorderStyle Style = rvtbRaised;
    int Width = 0;
    TColor Color = clNone, LightColor = clNone, BackColor = clNone;
    const TRVBooleanRect* Visible = nullptr;
    bool Printing = false;
    TRVColorMode ColorMode = rvcmColor;
    int Row = -1, Col = -1;
};
void RVDrawTableBorder(TRVTableItemInfo& Table, const TRVScaleInfo& Sc, TCanvas& Canvas,
                       const TRVTableBorderParams& P);

// Paints a formatted cell document with its top-left at X, Y.
void RVPaintCellDocument(TRVTableCellFormattedData& Doc, int X, int Y, TCanvas& Canvas, const TRVStyle& Style,
                         const TRVTablePaintParams& Params);

// Printing: splitting the last part at a page height (device pixels); false when the part cannot or need
// not be split. Raises EZovaVaveError "Internal printing error" when no row fails to fit.
bool RVTableSplitLastPart(const TRVTableItemInfo& Table, TRVTableLayoutRun& Run, int H);
// Whether the table may start with Y device pixels left on the page.
bool RVTableCanStartAt(const TRVTableItemInfo& Table, const TRVTableLayoutRun& Run, int Y);

// Installs the table hooks of the document model (painting, printing records, minimal width).
void RegisterTableLayout();

}  // namespace kvd
