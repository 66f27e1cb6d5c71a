// Printing a table: the print record that paginates the table in parts at row boundaries, the heading rows
// repeated at the top of every part, and the hooks the document model calls for tables.
#include <algorithm>

#include "layout/RVTableLayout.h"
#include "platform/Exceptions.h"

namespace kvd {

namespace {

// Rows that cells spanning rows tie together: a table is never cut inside such a group. The data lives in
// the printing run, made once per pagination (MakeRowGroups), so each cut costs only the rows it looks at.
struct TRowGroups {
    const std::vector<int>& Lowest;   // per row: the lowest row reached by a cell covering it
    const std::vector<int>& Highest;  // per row: the first row of a cell covering it
    explicit TRowGroups(const TRVTableLayoutRun& Run) : Lowest(Run.GroupLowest), Highest(Run.GroupHighest) {}
    int End(int r) const {
        int e = r;
        for (int k = r; k <= e; ++k) e = std::max(e, Lowest[static_cast<size_t>(k)]);
        return e;
    }
    int Start(int r) const {
        int s = r;
        for (int k = r; k >= s; --k) s = std::min(s, Highest[static_cast<size_t>(k)]);
        return s;
    }
};

void MakeRowGroups(const TRVTableItemInfo& T, TRVTableLayoutRun& Run) {
    const int rows = T.RowCount();
    const auto n = static_cast<size_t>(rows);
    Run.GroupLowest.resize(n);
    Run.GroupHighest.resize(n);
    for (int r = 0; r < rows; ++r)
        Run.GroupLowest[static_cast<size_t>(r)] = Run.GroupHighest[static_cast<size_t>(r)] = r;
    T.ForEachCell([&](TRVTableCellData& cell, int r0, int) {
        const int r1 = std::min(r0 + cell.RowSpan, rows) - 1;
        for (int r = r0; r <= r1; ++r) {
            Run.GroupLowest[static_cast<size_t>(r)] = std::max(Run.GroupLowest[static_cast<size_t>(r)], r1);
            Run.GroupHighest[static_cast<size_t>(r)] = std::min(Run.GroupHighest[static_cast<size_t>(r)], r0);
        }
    });
    // A page-break row that no cell continues past starts a page by force.
    const TRowGroups groups(Run);
    Run.NextForcedBreak.assign(n + 1, rows);
    for (int r = rows - 1; r >= 0; --r)
        Run.NextForcedBreak[static_cast<size_t>(r)] = T.Rows(r).PageBreakBefore && groups.End(r) == r
                                                          ? r
                                                          : Run.NextForcedBreak[static_cast<size_t>(r) + 1];
}

bool RowGroupsMade(const TRVTableItemInfo& T, const TRVTableLayoutRun& Run) {
    return Run.GroupLowest.size() == static_cast<size_t>(T.RowCount()) &&
           Run.NextForcedBreak.size() == static_cast<size_t>(T.RowCount()) + 1;
}

// Whether a forced page break starts one of the rows From..To.
bool ForcedBreakIn(const TRVTableLayoutRun& Run, int From, int To) {
    return From <= To && static_cast<size_t>(To) < Run.NextForcedBreak.size() &&
           Run.NextForcedBreak[static_cast<size_t>(From)] <= To;
}

int RowBottom(const TRVTableItemInfo& T, const TRVTableLayoutRun& Run, int r) {
    return Run.Fmt.RowTops[static_cast<size_t>(r)] + Run.Fmt.RowContentHeights[static_cast<size_t>(r)] +
           Run.Sc.ScaleY(2 * T.CellPadding);
}

int FirstBodyRow(const TRVTableItemInfo& T, const TRVTableLayoutRun& Run) {
    return Run.RepeatHeadings ? std::min(T.HeadingRowCount, T.RowCount()) : 0;
}

// A row with its page-break flag inside the part (after its first row) that no cell continues past.
bool HasForcedBreak(const TRVTablePrintPart& Part, const TRVTableLayoutRun& Run) {
    return ForcedBreakIn(Run, Part.PartStartRow + 1, Part.PartStartRow + Part.PartRowCount - 1);
}

// Decides whether headings repeat and whether the table splits at all, and makes the first part.
void StartSplitting(const TRVTableItemInfo& T, TRVTableLayoutRun& Run) {
    const int rows = T.RowCount();
    Run.Parts.clear();
    Run.RepeatHeadings = false;
    Run.Splittable = false;
    if (rows == 0 || T.ColCount() == 0 || Run.Fmt.RowTops.size() != static_cast<size_t>(rows)) return;
    MakeRowGroups(T, Run);
    const TRowGroups groups(Run);
    const int h = std::min(T.HeadingRowCount, rows);
    Run.RepeatHeadings = h > 0 && groups.End(h - 1) <= h - 1;
    bool breaks = false;
    for (int r = T.HeadingRowCount + 1; r < rows; ++r) breaks |= T.Rows(r).PageBreakBefore;
    if (!(RVHasTablePrintOption(T.PrintOptions, rvtoRowsSplit) || breaks)) return;
    if (Run.RepeatHeadings && h >= rows) return;
    Run.Splittable = true;
    const int first = FirstBodyRow(T, Run);
    Run.Parts.push_back({first, rows - first, Run.Fmt.TableHeight});
}

// The print record of a table: its parts are the table's printed parts.
class TRVTablePrintDrawItem : public TRVMultiDrawItemInfo {
public:
    TRVTablePrintDrawItem(const TRVTableItemInfo& T, TRVTableLayoutRun& Run) : FTable(T), FRun(Run) {
        Sync();
    }
    bool CanStartAt(int y) const override { return RVTableCanStartAt(FTable, FRun, y); }
    bool SplitAt(int y, TRVDrawLineInfo& Record) override {
        if (!RVTableSplitLastPart(FTable, FRun, y)) return false;
        Sync();
        if (!PartsList.empty()) Record.Height = PartsHeight();
        return true;
    }

private:
    // The record's parts follow the table's. A last part with a page-break row inside claims more than any
    // page, so that pagination cuts it there.
    void Sync() {
        PartsList.clear();
        int top = 0;
        for (const TRVTablePrintPart& p : FRun.Parts) {
            PartsList.push_back({top, p.PartHeight, p.PartHeight});
            top += p.PartHeight;
        }
        if (!PartsList.empty() && HasForcedBreak(FRun.Parts.back(), FRun)) PartsList.back().PrintHeight = 1 << 28;
    }
    // The record is as tall as its parts together.
    int PartsHeight() const {
        int total = 0;
        for (const TRVTablePrintPart& p : FRun.Parts) total += p.PartHeight;
        return total;
    }
    const TRVTableItemInfo& FTable;
    TRVTableLayoutRun& FRun;
};

void PaintTableHook(TRVTableItemInfo& Table, int Left, int /*Right*/, int Top, TCanvas& Canvas,
                    TRVItemDrawStates State, const TRVStyle& Style, bool Printing, const TRVDeviceRes*) {
    auto* data = dynamic_cast<TRVTableLayoutData*>(Table.LayoutState.get());
    if (!data) return;
    TRVTableLayoutRun* run = Printing ? data->Print.get() : &data->Screen;
    if (!run) return;
    TRVTablePaintParams p;
    p.Printing = Printing;
    p.Selected = !Printing && (State & rvidsSelected) != 0;
    p.Focused = (State & rvidsControlFocused) != 0;
    // A printed table takes the job's colour mode from the container it is printed in.
    if (Printing && run->Parent)
        if (auto* job = dynamic_cast<TCustomRVFormattedData*>(run->Parent->GetRootData()))
            p.ColorMode = job->PrintColorMode();
    RVPaintTable(Table, *run, Left, Top, Canvas, Style, p);
}

std::unique_ptr<TRVMultiDrawItemInfo> PrintingDrawItemHook(TRVTableItemInfo& Table, TCustomRVData*,
                                                      const TRVStyle*, const TRVDeviceRes&) {
    auto* data = dynamic_cast<TRVTableLayoutData*>(Table.LayoutState.get());
    if (!data || !data->Print) return nullptr;
    StartSplitting(Table, *data->Print);
    if (!data->Print->Splittable) return nullptr;
    return std::make_unique<TRVTablePrintDrawItem>(Table, *data->Print);
}

}  // namespace

bool RVTableCanStartAt(const TRVTableItemInfo& T, const TRVTableLayoutRun& Run, int Y) {
    if (Run.Parts.empty() || !RowGroupsMade(T, Run)) return false;
    const TRowGroups groups(Run);
    const int rows = T.RowCount();
    const int first = Run.Parts.front().PartStartRow;
    const int groupEnd = groups.End(first);
    return RowBottom(T, Run, groupEnd) <= Y + RowBottom(T, Run, rows - 1) - Run.Fmt.TableHeight;
}

bool RVTableSplitLastPart(const TRVTableItemInfo& T, TRVTableLayoutRun& Run, int H) {
    if (Run.Parts.empty()) throw EZovaVaveError("Internal printing error");
    TRVTablePrintPart& part = Run.Parts.back();
    if (part.PartRowCount <= 1) return false;
    if (!RowGroupsMade(T, Run)) MakeRowGroups(T, Run);
    const int s = part.PartStartRow, last = s + part.PartRowCount - 1;
    const TRowGroups groups(Run);
    auto forcedBreak = [&](int r) { return Run.NextForcedBreak[static_cast<size_t>(r)] == r; };
    if (part.PartHeight <= H && !ForcedBreakIn(Run, s + 1, last)) return false;
    const int firstBody = FirstBodyRow(T, Run);
    const int overhead = Run.Fmt.TableHeight + Run.Fmt.RowTops[static_cast<size_t>(firstBody)] -
                         RowBottom(T, Run, T.RowCount() - 1);
    const int limit = H + Run.Fmt.RowTops[static_cast<size_t>(s)] - overhead;
    int failing = -1;
    for (int r = s + 1; r <= last; ++r)
        if (RowBottom(T, Run, r) > limit || forcedBreak(r)) {
            failing = r;
            break;
        }
    if (failing < 0) throw EZovaVaveError("Internal printing error");
    int start = groups.Start(failing);
    if (failing <= s + 1 || start <= s) start = groups.End(s) + 1;
    if (start > last) return false;
    const TRVTablePrintPart next{
        start, last - start + 1,
        overhead + RowBottom(T, Run, last) - Run.Fmt.RowTops[static_cast<size_t>(start)]};
    part.PartRowCount = start - s;
    part.PartHeight = overhead + RowBottom(T, Run, start - 1) - Run.Fmt.RowTops[static_cast<size_t>(s)];
    Run.Parts.push_back(next);
    return true;
}

void RegisterTableLayout() {
    TRVTableLayoutHooks& hooks = RVTableLayoutHooks();
    hooks.PaintFullWidth = &PaintTableHook;
    hooks.CreatePrintingDrawItem = &PrintingDrawItemHook;
}

}  // namespace kvd
