// Table formatting: minimal widths, the distribution of the available width over the columns, row
// heights, cell rectangles and the formatting of the cells' documents.
#include "layout/RVTableLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/MulDiv.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// Cell documents

TRVTableCellFormattedData::TRVTableCellFormattedData(TRVTableCellData& Cell, TCustomRVFormattedData& Parent,
                                                     bool Printing)
    : FCell(&Cell), FParent(&Parent), FPrinting(Printing) {
    // The cell document works on the cell's own items rather than on copies; the destructor must
    // stop this sharing again so that the cell keeps its items.
    ShareItemsFrom(Cell);
}

// The items belong to the cell; only the draw items go.
TRVTableCellFormattedData::~TRVTableCellFormattedData() {
    // Draw items are dropped while the items are still shared; only then is the sharing ended.
    ClearDrawItems();
    StopSharingItems();
}

void TRVTableCellFormattedData::GetScaleInfo(TRVScaleInfo& Info) const {
    FParent->GetScaleInfo(Info);
    // Content coordinates of a cell start at its content box, so the parent's left margin must not
    // shift them.
    Info.LeftMarginDev = 0;
}

void TRVTableCellFormattedData::FormatFor(int Width) {
    // A box narrower than its paddings gives a negative width, which is clamped to 0 here.
    FWidth = std::max(Width, 0);
    // Every call reformats the whole document, whatever the previous width was.
    FormatDocument({.Force = true, .FullFlag = true}, nullptr, 1);
}

int TRVTableCellFormattedData::MinContentWidth() {
    // With no client width the shortcut for short words does not apply: every word is measured.
    const int saved = FWidth;
    FWidth = 0;
    const int w = CalculateMinContentWidth();
    // The previous width is restored so that the client width seen by later calls is the one
    // FormatFor set.
    FWidth = saved;
    return w;
}

// ---------------------------------------------------------------------------------------------------------
// Layout data

TRVTableLayoutData& RVTableLayoutData(TRVTableItemInfo& Table) {
    // Layout state of any other type is replaced by a fresh, empty TRVTableLayoutData, so results
    // of that kind are lost.
    auto* d = dynamic_cast<TRVTableLayoutData*>(Table.LayoutState.get());
    if (!d) {
        Table.LayoutState = std::make_unique<TRVTableLayoutData>();
        d = static_cast<TRVTableLayoutData*>(Table.LayoutState.get());
    }
    return *d;
}

namespace {

// The order matters: SpreadSpanWidth widens every column whose class is at or below a level, so
// free columns are tried first, then pixel, then percent.
enum TColClass { ccFree = 0, ccPixel = 1, ccPercent = 2 };

// Rounding to nearest, ties to even.
int RoundEven(int Num, int Den) {
    // A zero denominator yields 0 instead of dividing; in the default rounding mode 5/2 gives 2
    // and 7/2 gives 4.
    if (Den == 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(Num) / Den));
}

// The state of one formatting pass.
class TTableFormatter {
public:
    // Rows and Cols are read once here, so the table must keep its shape while a formatter is
    // alive; MinCache holds one entry per slot, row-major.
    TTableFormatter(TRVTableItemInfo& T, TRVTableLayoutRun& Run, TCustomRVFormattedData& Parent)
        : T(T),
          Run(Run),
          Sc(Run.Sc),
          Parent(Parent),
          Rows(T.RowCount()),
          Cols(T.ColCount()),
          MinCache(static_cast<size_t>(Rows) * static_cast<size_t>(Cols), -1) {}

    int MinTableWidth();
    TSize Format(int AvailWidth, bool Force);

private:
    TRVTableCellFormattedData& Doc(int r, int c);
    int Slot(int r, int c) const { return r * Cols + c; }
    int MinCellWidth(int r, int c);
    int MeasureMinCellWidth(int r, int c);
    int PixelWidth(int c);  // scaled; 0 when a one-column cell of the column has a percent width
    bool IgnoreWidth() const { return RVHasTableOption(T.Options, rvtoIgnoreContentWidth); }
    bool IgnoreHeight() const { return RVHasTableOption(T.Options, rvtoIgnoreContentHeight); }
    // Worked example at scale 1 with 3 columns, CellHSpacing 2, BorderWidth 1, BorderHSpacing 2,
    // CellBorderWidth 1: 2*2 + 3*2 + 3*2 = 16; cell paddings are not counted.
    int OverheadX() const {
        return Sc.ScaleX((Cols - 1) * T.CellHSpacing + (T.BorderWidth + T.BorderHSpacing) * 2 +
                         Cols * T.CellBorderWidth * 2);
    }
    bool AutomaticMode();
    void SpreadSpanWidth(int c0, int Span, int R, bool Minimal, int MaxClass, int Depth, std::vector<int>& W,
                         int* Sum);
    void DistributeWidths(int Base, int Available, bool Automatic, int& Sum);
    void PlaceColumns();
    void FormatCells();
    void RowHeights();
    int CellContentHeight(int r, int c);

    TRVTableItemInfo& T;
    TRVTableLayoutRun& Run;
    const TRVScaleInfo& Sc;
    TCustomRVFormattedData& Parent;
    const int Rows, Cols;
    std::vector<int> MinCache;  // per slot, -1 until measured
    // Per column, one TColClass value; reset to ccFree at the start of each Format.
    std::vector<int> Classes;
    // Width still to hand out in DistributeWidths; SpreadSpanWidth draws from it when it is
    // neither minimal nor in automatic mode.
    int Extra = 0;
    // Result of AutomaticMode for this pass; in automatic mode SpreadSpanWidth is not limited by
    // Extra.
    bool Auto = false;
};

TRVTableCellFormattedData& TTableFormatter::Doc(int r, int c) {
    auto& d = Run.Docs[static_cast<size_t>(Slot(r, c))];
    // A cached document is reused only while it still belongs to the same cell object and the same
    // parent; otherwise a new one is built. Run.Docs must already hold Rows * Cols slots.
    if (!d || &d->Cell() != T.Cells(r, c) || &d->Parent() != &Parent)
        d = std::make_unique<TRVTableCellFormattedData>(*T.Cells(r, c), Parent, Run.Printing);
    return *d;
}

int TTableFormatter::MinCellWidth(int r, int c) {
    int& cached = MinCache[static_cast<size_t>(Slot(r, c))];
    // Measured widths are never negative, so -1 marks a slot not measured yet and each cell is
    // measured at most once per formatter.
    if (cached < 0) cached = MeasureMinCellWidth(r, c);
    return cached;
}

int TTableFormatter::MeasureMinCellWidth(int r, int c) {
    TRVTableCellData* cell = T.Cells(r, c);
    if (cell->ItemCount() == 0) return 0;
    // A cell with a single empty text item needs no formatting: its minimum is just the
    // paragraph's indents.
    if (cell->ItemCount() == 1 && cell->GetItem(0)->StyleNo >= 0 && cell->GetItemTextR(0).empty()) {
        const TRVStyle* st = Parent.GetRVStyle();
        if (!st) return 0;
        const TParaInfo& p = st->ParaStyles()[cell->GetItem(0)->ParaNo];
        return Sc.ScaleX(p.LeftIndent + p.RightIndent + p.FirstIndent);
    }
    const int w = Doc(r, c).MinContentWidth();
    // A cell with content never gets a zero minimum: a measured 0 becomes 10.
    return w == 0 ? 10 : w;
}

int TTableFormatter::PixelWidth(int c) {
    int best = 0;
    // Takes the largest pixel request among the one-column cells; covered slots and spanning cells
    // are skipped. Example: BestWidth 50, 0 and 80 give ScaleX(80), while any percent request
    // gives 0.
    for (int r = 0; r < Rows; ++r) {
        TRVTableCellData* cell = T.Cells(r, c);
        if (!cell || cell->ColSpan != 1) continue;
        if (cell->BestWidth < 0) return 0;
        best = std::max(best, cell->BestWidth);
    }
    return Sc.ScaleX(best);
}

bool TTableFormatter::AutomaticMode() {
    // Automatic mode needs a table with no width of its own, no percent cell, and each column
    // being both the first column of some cell and the last column of a cell with a pixel width.
    if (T.BestWidth != 0) return false;
    std::vector<char> starts(static_cast<size_t>(Cols), 0), ends(static_cast<size_t>(Cols), 0);
    bool percent = false;
    T.ForEachCell([&](TRVTableCellData& cell, int, int c) {
        starts[static_cast<size_t>(c)] = 1;
        if (cell.BestWidth < 0) percent = true;
        // A spanning cell marks only its last column. Example: one row, one cell spanning both of
        // two columns with BestWidth 100: starts[1] stays 0, so the mode is not automatic.
        if (cell.BestWidth > 0) ends[static_cast<size_t>(std::min(c + cell.ColSpan, Cols) - 1)] = 1;
    });
    if (percent) return false;
    for (int c = 0; c < Cols; ++c)
        if (!starts[static_cast<size_t>(c)] || !ends[static_cast<size_t>(c)]) return false;
    return true;
}

// Widens the columns c0 .. c0 + Span - 1 so that a cell spanning them gets content width R.
void TTableFormatter::SpreadSpanWidth(int c0, int Span, int R, bool Minimal, int MaxClass, int Depth,
                                      std::vector<int>& W, int* Sum) {
    if (R == 0) return;
    const int pad = Sc.ScaleX(2 * T.CellPadding);
    // gap is what lies between the content of two neighbouring columns: spacing plus both paddings
    // and both cell borders.
    const int gap = Sc.ScaleX(T.CellHSpacing + 2 * T.CellPadding + 2 * T.CellBorderWidth);
    const int target = R + pad;
    const int c1 = std::min(c0 + Span, Cols);
    // current ends as the span's content widths plus its paddings and inner gaps, comparable with
    // target, which is R plus the cell's own paddings. Example at scale 1, widths 30 and 40,
    // padding 2, spacing 2, border 1: -4 + 38 + 48 = 82.
    int current = -Sc.ScaleX(T.CellHSpacing + 2 * T.CellBorderWidth);
    for (int c = c0; c < c1; ++c) current += W[static_cast<size_t>(c)] + gap;
    std::vector<int> adj;
    if (Minimal) {
        for (int c = c0; c < c1; ++c) adj.push_back(c);
    } else {
        // When not minimal, only the lowest class level that has any column in the span is
        // widened: free columns if any, else free and pixel, up to MaxClass.
        for (int cls = ccFree; cls <= MaxClass && adj.empty(); ++cls)
            for (int c = c0; c < c1; ++c)
                if (Classes[static_cast<size_t>(c)] <= cls) adj.push_back(c);
    }
    int n = static_cast<int>(adj.size());
    if (current >= target || n == 0) return;
    int deficit = target - current;
    if (!Minimal && !Auto) {
        // Outside automatic mode the growth is capped by the width still unassigned and taken out
        // of it.
        deficit = std::min(deficit, Extra);
        Extra -= deficit;
        if (deficit <= 0) return;
    }
    // Proportional spread: each column grows in proportion to its width plus paddings (at least
    // 1); total and sigma shrink as columns are done, so the last column absorbs rounding and the
    // new widths add up to sigma + deficit. Example: 40 and 80 with deficit 30 become 50 and 100.
    if (!Minimal || Depth > 30) {
        int sigma = 0;
        for (int c : adj) sigma += std::max(W[static_cast<size_t>(c)] + pad, 1);
        int total = sigma + deficit;
        for (int c : adj) {
            int& w = W[static_cast<size_t>(c)];
            const int old = std::max(w + pad, 1);
            const int nw = MulDiv(old, total, sigma);
            w = nw - pad;
            total -= nw;
            sigma -= old;
            // Sum follows the growth only for the minimal pass that fell back here after too deep
            // an equalising recursion.
            if (Minimal && Sum) *Sum += nw - old;
        }
        return;
    }
    // Equalising: the narrow columns are raised towards an equal share first.
    int sigma = 0;
    for (int c : adj) sigma += W[static_cast<size_t>(c)] + pad;
    int total = sigma + deficit;
    std::vector<char> kept(adj.size(), 0);
    for (size_t k = 0; k < adj.size() && n > 0 && total > 0; ++k) {
        const int w = W[static_cast<size_t>(adj[k])] + pad;
        // A column already at or above the equal share of what remains keeps its width and leaves
        // the share to the others.
        if (w >= RoundEven(total, n)) {
            kept[k] = 1;
            --n;
            total -= w;
        }
    }
    for (size_t k = 0; k < adj.size() && n > 0 && total > 0; ++k) {
        if (kept[k]) continue;
        int& w = W[static_cast<size_t>(adj[k])];
        const int q = RoundEven(total, n);
        if (w + pad < q) {
            if (Sum) *Sum += q - pad - w;
            w = q - pad;
            total -= q;
        } else {
            total -= w + pad;
        }
        --n;
    }
    // The raised widths may still fall short of target after rounding, so the step repeats; the
    // check at the top ends it, and past depth 30 the proportional spread finishes the job.
    SpreadSpanWidth(c0, Span, R, Minimal, MaxClass, Depth + 1, W, Sum);
}

int TTableFormatter::MinTableWidth() {
    // An empty table is only its outer border and border spacing on both sides.
    if (Rows == 0 || Cols == 0) return Sc.ScaleX((T.BorderWidth + T.BorderHSpacing) * 2);
    std::vector<int> w(static_cast<size_t>(Cols), 0);
    for (int c = 0; c < Cols; ++c) {
        int m = 0;
        if (!IgnoreWidth())
            for (int r = 0; r < Rows; ++r)
                if (TRVTableCellData* cell = T.Cells(r, c); cell && cell->ColSpan == 1)
                    m = std::max(m, MinCellWidth(r, c));
        // Without a table width, the columns' pixel requests count as minimums too.
        if (T.BestWidth == 0) m = std::max(m, PixelWidth(c));
        w[static_cast<size_t>(c)] = m;
    }
    int sum = 0;
    for (int v : w) sum += v;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            TRVTableCellData* cell = T.Cells(r, c);
            if (!cell || cell->ColSpan < 2) continue;
            int m = IgnoreWidth() ? 0 : MinCellWidth(r, c);
            if (T.BestWidth == 0) m = std::max(m, Sc.ScaleX(cell->BestWidth));
            // Spanning cells widen their columns by equalising and add the growth to sum.
            SpreadSpanWidth(c, cell->ColSpan, m, true, ccPercent, 0, w, &sum);
        }
    const int result = Sc.ScaleX(Cols * T.CellPadding * 2) + OverheadX() + sum;
    // A positive table width raises the minimum to that width.
    return std::max(result, Sc.ScaleX(T.BestWidth));
}

void TTableFormatter::DistributeWidths(int Base, int Available, bool Automatic, int& Sum) {
    std::vector<int>& W = Run.Fmt.ColumnContentWidths;
    const int pad2 = Sc.ScaleX(2 * T.CellPadding);
    // Outside automatic mode Extra starts as the room beyond the minimal content widths in Sum.
    Extra = Automatic ? 0 : Available - Sum;
    std::vector<int> P(static_cast<size_t>(Cols), 0);
    if (!Automatic) {
        // a. Percent columns.
        for (int c = 0; c < Cols; ++c)
            for (int r = 0; r < Rows; ++r)
                if (TRVTableCellData* cell = T.Cells(r, c); cell && cell->ColSpan == 1 && cell->BestWidth < 0)
                    P[static_cast<size_t>(c)] = std::max(P[static_cast<size_t>(c)],
                                                         std::max(Base * -cell->BestWidth / 100 - pad2, 0));
        int M = 0, D = 0;
        for (int c = 0; c < Cols; ++c)
            if (P[static_cast<size_t>(c)] > W[static_cast<size_t>(c)]) {
                // Columns wanting more than they have put their current widths back into the pool;
                // M keeps their total and D their requests.
                Extra += W[static_cast<size_t>(c)];
                M += W[static_cast<size_t>(c)];
                D += P[static_cast<size_t>(c)];
            }
        if (D != 0) {
            // With more room than requested, D is raised to Extra so each column gets exactly its
            // request; with less, the requests are scaled down.
            if (D < Extra) D = Extra;
            for (int c = 0; c < Cols; ++c) {
                const int p = P[static_cast<size_t>(c)];
                if (p <= 0) continue;
                int& w = W[static_cast<size_t>(c)];
                if (p <= w) {
                    Classes[static_cast<size_t>(c)] = ccPercent;
                    continue;
                }
                // Example: Extra 200, widths 50 and 50, only column 0 asking 150: Extra becomes
                // 250, D 250, column 0 gets 150 and 100 is left for later steps.
                int share = MulDiv(p, Extra, D);
                if (share > 0) Classes[static_cast<size_t>(c)] = ccPercent;
                // The cap leaves enough in Extra to give the wanting columns still to come at
                // least their current widths; a column never shrinks.
                share = std::min(share, w + Extra - M);
                const int old = w, nw = std::max(w, share);
                // When this column takes all that is left, the loop stops.
                const bool last = Extra == nw && M == old;
                Extra -= nw;
                M -= old;
                D -= p;
                w = nw;
                if (last) break;
            }
        }
        // b. Spanning percent cells.
        if (Extra > 0)
            T.ForEachCell([&](TRVTableCellData& cell, int, int c) {
                if (cell.ColSpan < 2 || cell.BestWidth >= 0) return;
                // A spanning percent cell is widened only from the remaining Extra, over free,
                // pixel or percent columns, and its free columns then count as percent.
                SpreadSpanWidth(c, cell.ColSpan, MulDiv(Base, -cell.BestWidth, 100) - pad2, false, ccPercent,
                                0, W, nullptr);
                for (int k = c; k < std::min(c + cell.ColSpan, Cols); ++k)
                    if (Classes[static_cast<size_t>(k)] == ccFree)
                        Classes[static_cast<size_t>(k)] = ccPercent;
            });
    }
    std::vector<int> R(static_cast<size_t>(Cols), 0);
    for (int c = 0; c < Cols; ++c) R[static_cast<size_t>(c)] = PixelWidth(c);
    if (Automatic) {
        // c. Pixel columns take their requested widths.
        for (int c = 0; c < Cols; ++c)
            if (Classes[static_cast<size_t>(c)] == ccFree && R[static_cast<size_t>(c)] > 0) {
                Classes[static_cast<size_t>(c)] = ccPixel;
                // In automatic mode pixel requests are met in full, not limited by any room.
                W[static_cast<size_t>(c)] = std::max(W[static_cast<size_t>(c)], R[static_cast<size_t>(c)]);
            }
    } else if (Extra > 0) {
        // d. Pixel columns share what is left in proportion to their requests.
        int D2 = 0;
        std::vector<char> wants(static_cast<size_t>(Cols), 0);
        for (int c = 0; c < Cols; ++c) {
            if (Classes[static_cast<size_t>(c)] != ccFree || R[static_cast<size_t>(c)] <= 0) continue;
            // Pixel columns are classed even when already wide enough; only those wanting more
            // pool their widths and join the proportional share.
            Classes[static_cast<size_t>(c)] = ccPixel;
            if (R[static_cast<size_t>(c)] > W[static_cast<size_t>(c)]) {
                wants[static_cast<size_t>(c)] = 1;
                Extra += W[static_cast<size_t>(c)];
                D2 += R[static_cast<size_t>(c)];
            }
        }
        // N is what can be handed out, at most the summed requests, so a column is never given
        // more than its request.
        int N = std::min(Extra, D2);
        for (int c = 0; c < Cols; ++c) {
            if (!wants[static_cast<size_t>(c)] || D2 <= 0) continue;
            int& w = W[static_cast<size_t>(c)];
            const int share = std::min(MulDiv(R[static_cast<size_t>(c)], N, D2), Extra);
            // A share smaller than the current width leaves the column as it was.
            w = std::max(share, w);
            Extra -= w;
            D2 -= R[static_cast<size_t>(c)];
            N -= w;
        }
    }
    // e. Spanning pixel cells.
    if (Automatic || Extra > 0)
        T.ForEachCell([&](TRVTableCellData& cell, int, int c) {
            if (cell.ColSpan < 2 || cell.BestWidth <= 0) return;
            // MaxClass ccPixel keeps spanning pixel cells from widening percent columns.
            SpreadSpanWidth(c, cell.ColSpan, Sc.ScaleX(cell.BestWidth), false, ccPixel, 0, W, nullptr);
            for (int k = c; k < std::min(c + cell.ColSpan, Cols); ++k)
                if (Classes[static_cast<size_t>(k)] == ccFree) Classes[static_cast<size_t>(k)] = ccPixel;
        });
    if (Automatic) {
        int sum = 0;
        for (int v : W) sum += v;
        // In automatic mode the table is exactly as wide as its columns need; no room is left to
        // share.
        Run.Fmt.TableWidth = OverheadX() + Sc.ScaleX(Cols * 2 * T.CellPadding) + sum;
        return;
    }
    if (Extra <= 0) return;
    // g. The rest: free columns equally; else percent columns by their requests; else the others by
    // their pixel requests.
    int freeCount = 0;
    bool anyPixel = false;
    for (int c = 0; c < Cols; ++c) {
        freeCount += Classes[static_cast<size_t>(c)] == ccFree;
        anyPixel |= Classes[static_cast<size_t>(c)] == ccPixel;
    }
    if (freeCount > 0) {
        for (int c = 0; c < Cols && Extra >= 1; ++c) {
            if (Classes[static_cast<size_t>(c)] != ccFree) continue;
            // Equal shares with the remainder going to later columns. Example: 10 over three free
            // columns gives 3, 3 and 4.
            const int share = Extra / freeCount--;
            W[static_cast<size_t>(c)] += share;
            Extra -= share;
        }
        return;
    }
    std::vector<int> weight(static_cast<size_t>(Cols), 0);
    if (!anyPixel) {
        for (int c = 0; c < Cols; ++c)
            if (P[static_cast<size_t>(c)] > 0)
                weight[static_cast<size_t>(c)] = std::max(P[static_cast<size_t>(c)], 1);
        // A spanning percent cell weighs on the last column of its span.
        T.ForEachCell([&](TRVTableCellData& cell, int, int c) {
            if (cell.ColSpan < 2 || cell.BestWidth >= 0) return;
            const int last = std::min(c + cell.ColSpan, Cols) - 1;
            weight[static_cast<size_t>(last)] =
                std::max(weight[static_cast<size_t>(last)], std::max(Base * -cell.BestWidth / 100 - pad2, 1));
        });
    } else {
        // With pixel columns present, every column that is not percent shares in proportion to its
        // pixel request, at least 1.
        for (int c = 0; c < Cols; ++c)
            if (Classes[static_cast<size_t>(c)] != ccPercent)
                weight[static_cast<size_t>(c)] = std::max(R[static_cast<size_t>(c)], 1);
    }
    int remaining = 0;
    for (int v : weight) remaining += v;
    // remaining shrinks with each weighted column, so the last one takes what rounding left of
    // Extra.
    for (int c = 0; c < Cols && Extra >= 1 && remaining > 0; ++c) {
        const int wt = weight[static_cast<size_t>(c)];
        if (wt == 0) continue;
        const int share = std::min(MulDiv(Extra, wt, remaining), Extra);
        W[static_cast<size_t>(c)] += share;
        Extra -= share;
        remaining -= wt;
    }
}

void TTableFormatter::PlaceColumns() {
    TRVTableItemFormattingInfo& f = Run.Fmt;
    f.ColumnLefts.assign(static_cast<size_t>(Cols), 0);
    int x = Sc.ScaleX(T.BorderWidth + T.BorderHSpacing + T.CellBorderWidth);
    // t is the per-column overhead of all columns; each step takes t / (Cols - c), so rounding is
    // spread evenly. Example: t 10 over three columns gives 3, 3 and 4.
    int t = Sc.ScaleX(Cols * ((T.CellPadding + T.CellBorderWidth) * 2 + T.CellHSpacing));
    const int t0 = t;
    for (int c = 0; c < Cols; ++c) {
        // A column's left is the left of the cells' padding box in that column.
        f.ColumnLefts[static_cast<size_t>(c)] = x;
        const int s = t / (Cols - c);
        t -= s;
        x += s + f.ColumnContentWidths[static_cast<size_t>(c)];
    }
    const int pad2 = Sc.ScaleX(2 * T.CellPadding);
    T.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
        TRVTableLayoutRun::TBox& b = Run.Boxes[static_cast<size_t>(Slot(r, c))];
        b.Left = f.ColumnLefts[static_cast<size_t>(c)];
        int w = 0;
        for (int k = c; k < std::min(c + cell.ColSpan, Cols); ++k)
            w += f.ColumnContentWidths[static_cast<size_t>(k)];
        // A spanning cell also covers the overhead between its columns, taken as an even share of
        // t0. Example: t0 30, 3 columns, span 2 adds 10.
        b.Width = w + pad2 + MulDiv(t0, cell.ColSpan - 1, Cols);
    });
}

void TTableFormatter::FormatCells() {
    const int pad2 = Sc.ScaleX(2 * T.CellPadding);
    T.ForEachCell([&](TRVTableCellData&, int r, int c) {
        // FormatCells needs the box widths from PlaceColumns; the content width excludes both
        // paddings.
        Doc(r, c).FormatFor(Run.Boxes[static_cast<size_t>(Slot(r, c))].Width - pad2);
    });
}

int TTableFormatter::CellContentHeight(int r, int c) { return Doc(r, c).ContentHeight(); }

void TTableFormatter::RowHeights() {
    TRVTableItemFormattingInfo& f = Run.Fmt;
    f.RowContentHeights.assign(static_cast<size_t>(Rows), 0);
    f.RowTops.assign(static_cast<size_t>(Rows), 0);
    std::vector<int>& h = f.RowContentHeights;
    // TableHeight starts with all the fixed vertical overhead; the row heights are added below.
    f.TableHeight = Sc.ScaleY((T.CellPadding * Rows + T.BorderWidth + T.BorderVSpacing) * 2 +
                              T.CellVSpacing * (Rows - 1) + Rows * T.CellBorderWidth * 2);
    // The height a cell asks for (device pixels, paddings excluded).
    auto wanted = [&](TRVTableCellData& cell, int r, int c) {
        // With rvtoIgnoreContentHeight a cell that has a height takes only that height; otherwise
        // the larger of it and its content.
        const bool ignore = IgnoreHeight() && cell.BestHeight != 0;
        const int best = Sc.ScaleY(cell.BestHeight);
        return ignore ? best : std::max(best, CellContentHeight(r, c));
    };
    T.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
        if (cell.RowSpan == 1)
            h[static_cast<size_t>(r)] = std::max(h[static_cast<size_t>(r)], wanted(cell, r, c));
    });
    for (int r = 0; r < Rows; ++r) {
        // A row with no height from its one-row cells is given 10.
        if (h[static_cast<size_t>(r)] == 0) h[static_cast<size_t>(r)] = Sc.ScaleY(10);
        f.TableHeight += h[static_cast<size_t>(r)];
    }
    // Cells spanning rows widen their rows.
    const int rowGap = Sc.ScaleY(T.CellVSpacing + 2 * T.CellPadding + 2 * T.CellBorderWidth);
    T.ForEachCell([&](TRVTableCellData& cell, int r0, int c) {
        if (cell.RowSpan < 2) return;
        const int r1 = std::min(r0 + cell.RowSpan, Rows);
        const int needed = wanted(cell, r0, c) + Sc.ScaleY(2 * T.CellPadding);
        // As for columns, current is the spanned rows' heights plus paddings and inner gaps.
        int current = -Sc.ScaleY(T.CellVSpacing + 2 * T.CellBorderWidth);
        for (int r = r0; r < r1; ++r) current += h[static_cast<size_t>(r)] + rowGap;
        if (current >= needed) return;
        int diff = needed - current;
        // The table grows by the whole difference, whichever rows take it.
        f.TableHeight += diff;
        // Rows where no cell starts that ends inside the spanning cell's rows take the difference.
        std::vector<int> takers;
        for (int r = r0; r < r1; ++r) {
            bool endsInside = false;
            for (int k = 0; k < Cols && !endsInside; ++k)
                if (TRVTableCellData* other = T.Cells(r, k)) endsInside = r + other->RowSpan <= r1;
            if (!endsInside) takers.push_back(r);
        }
        if (takers.empty())
            for (int r = r0; r < r1; ++r) takers.push_back(r);
        int total = 0;
        for (int r : takers) total += h[static_cast<size_t>(r)];
        for (int r : takers) {
            const int old = h[static_cast<size_t>(r)];
            // Shares follow the current heights; when all are 0 they are equal. Whatever rounding
            // leaves goes to the last taker below.
            const int share = total > 0 ? MulDiv(diff, old, total) : diff / static_cast<int>(takers.size());
            h[static_cast<size_t>(r)] += share;
            diff -= share;
            total -= old;
        }
        if (diff > 0) h[static_cast<size_t>(takers.back())] += diff;
    });
    int y = Sc.ScaleY(T.BorderWidth + T.BorderVSpacing + T.CellBorderWidth);
    int v = Sc.ScaleY(Rows * ((T.CellPadding + T.CellBorderWidth) * 2 + T.CellVSpacing));
    const int v0 = v;
    std::vector<int> rowY(static_cast<size_t>(Rows));
    for (int r = 0; r < Rows; ++r) {
        f.RowTops[static_cast<size_t>(r)] = y;
        // Row tops spread the vertical overhead in the same way as the column lefts.
        const int s = v / (Rows - r);
        v -= s;
        y += h[static_cast<size_t>(r)] + s;
    }
    const int pad2 = Sc.ScaleY(2 * T.CellPadding);
    T.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
        TRVTableLayoutRun::TBox& b = Run.Boxes[static_cast<size_t>(Slot(r, c))];
        b.Top = f.RowTops[static_cast<size_t>(r)];
        int sum = 0;
        for (int k = r; k < std::min(r + cell.RowSpan, Rows); ++k) sum += h[static_cast<size_t>(k)];
        // Box height counts the spanned rows, both paddings and an even share of the gaps between
        // them.
        b.Height = sum + pad2 + MulDiv(v0, cell.RowSpan - 1, Rows);
    });
}

TSize TTableFormatter::Format(int AvailWidth, bool Force) {
    TRVTableItemFormattingInfo& f = Run.Fmt;
    if (Rows == 0 || Cols == 0) {
        f.Clear();
        f.TableWidth = Sc.ScaleX((T.BorderWidth + T.BorderHSpacing) * 2);
        f.TableHeight = Sc.ScaleY((T.BorderWidth + T.BorderVSpacing) * 2);
        Run.Docs.clear();
        Run.Boxes.clear();
        return {f.TableWidth, f.TableHeight};
    }
    Auto = AutomaticMode();
    int W;
    // Example: BestWidth -50 with AvailWidth 600 gives 300; in automatic mode W is 0 and the width
    // comes out of DistributeWidths.
    if (T.BestWidth > 0)
        W = Sc.ScaleX(T.BestWidth);
    else if (T.BestWidth < 0)
        W = AvailWidth * -T.BestWidth / 100;
    else
        W = Auto ? 0 : std::max(MinTableWidth(), AvailWidth);
    const size_t slots = static_cast<size_t>(Rows) * static_cast<size_t>(Cols);
    // Unchanged width, no force, all slots present and an unchanged table: the previous results
    // are kept. W 0 never takes this path.
    if (W != 0 && W == Run.LastWidth && !Force && Run.Docs.size() == slots && !T.IsChanged())
        return {f.TableWidth, f.TableHeight};
    // resize keeps existing documents for reuse by Doc, while the boxes are reset; covered slots
    // lose their documents.
    Run.Docs.resize(slots);
    Run.Boxes.assign(slots, {});
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            if (!T.Cells(r, c)) Run.Docs[static_cast<size_t>(Slot(r, c))].reset();
    f.TableWidth = W;
    Run.LastWidth = W;
    // base is the width without borders and spacings; available also removes every column's
    // paddings.
    const int base = Auto ? 0 : W - OverheadX();
    const int available = Auto ? 0 : base - Sc.ScaleX(Cols * T.CellPadding * 2);
    f.ColumnContentWidths.assign(static_cast<size_t>(Cols), 0);
    Classes.assign(static_cast<size_t>(Cols), ccFree);
    int sum = 0;
    if (!IgnoreWidth())
        T.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
            if (cell.ColSpan == 1)
                f.ColumnContentWidths[static_cast<size_t>(c)] =
                    std::max(f.ColumnContentWidths[static_cast<size_t>(c)], MinCellWidth(r, c));
        });
    for (int v : f.ColumnContentWidths) sum += v;
    if (!IgnoreWidth())
        T.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
            if (cell.ColSpan > 1)
                SpreadSpanWidth(c, cell.ColSpan, MinCellWidth(r, c), true, ccPercent, 0,
                                f.ColumnContentWidths, &sum);
        });
    // When the minimums do not fit, the columns keep them and the table grows by the overflow.
    // Example: available 200, sum 260 gives W + 60.
    if (!Auto && sum >= available)
        f.TableWidth += sum - available;
    else
        DistributeWidths(base, available, Auto, sum);
    // The order is required: boxes need the column widths, the cells are formatted to the box
    // widths, and row heights need the formatted content heights.
    PlaceColumns();
    FormatCells();
    RowHeights();
    return {f.TableWidth, f.TableHeight};
}

// Jump numbers continue through the cells in document order: each cell's jumps are renumbered after the
// jumps of the container before it.
// Reserves the parent's jump numbers for the cells' jumps. The items keep their cell-local numbers, so a
// table whose cells were not formatted again in this pass (its width did not change) is numbered the same.
void NumberCellJumps(TRVTableLayoutRun& Run, TCustomRVFormattedData& Parent) {
    if (Run.Printing) return;
    for (auto& d : Run.Docs) {
        if (!d) continue;
        // Example: parent NextJumpNo 5 with docs holding 2 and 3 jumps gives bases 5 and 7 and
        // leaves the parent at 10, in row-major slot order.
        d->RelativeJumpBase = Parent.NextJumpNo;
        Parent.NextJumpNo += d->NextJumpNo;
    }
}

TRVTableLayoutRun& RunFor(TRVTableItemInfo& Table, TCustomRVFormattedData& Parent, bool& Printing) {
    TRVTableLayoutData& data = RVTableLayoutData(Table);
    // Screen formatting shares one run; printing gets a separate run, made anew when the printing
    // container changes.
    Printing = (Parent.GetFlags() & rvflPrintMeasuring) != 0;
    if (!Printing) return data.Screen;
    if (!data.Print || data.Print->Parent != &Parent) {
        data.Print = std::make_unique<TRVTableLayoutRun>();
        data.Print->Printing = true;
    }
    return *data.Print;
}

}  // namespace

int RVTableMinWidth(TRVTableItemInfo& Table, TCustomRVFormattedData& Parent, const TRVScaleInfo& Sc) {
    bool printing = false;
    TRVTableLayoutRun& run = RunFor(Table, Parent, printing);
    // Sc and Parent are set before the formatter is built, since it keeps a reference to Run.Sc
    // and Doc compares documents with this parent; the slots must exist before Doc indexes them.
    run.Sc = Sc;
    run.Parent = &Parent;
    run.Docs.resize(static_cast<size_t>(Table.RowCount()) * static_cast<size_t>(Table.ColCount()));
    TTableFormatter f(Table, run, Parent);
    return f.MinTableWidth();
}

TSize RVFormatTable(TRVTableItemInfo& Table, TCustomRVFormattedData& Parent, int AvailWidth, bool Force) {
    RegisterTableLayout();
    bool printing = false;
    TRVTableLayoutRun& run = RunFor(Table, Parent, printing);
    TRVScaleInfo sc;
    Parent.GetScaleInfo(sc);
    sc.LeftMarginDev = 0;
    // A changed resolution or container makes the cached results useless, so the pass is forced.
    if (run.Sc.ScreenPPIX != sc.ScreenPPIX || run.Sc.DevicePPIX != sc.DevicePPIX ||
        run.Sc.ScreenPPIY != sc.ScreenPPIY || run.Sc.DevicePPIY != sc.DevicePPIY || run.Parent != &Parent)
        Force = true;
    run.Sc = sc;
    run.Parent = &Parent;
    run.Docs.resize(static_cast<size_t>(Table.RowCount()) * static_cast<size_t>(Table.ColCount()));
    TTableFormatter f(Table, run, Parent);
    const TSize size = f.Format(AvailWidth, Force || Table.IsChanged());
    if (!printing) {
        // Only screen results are copied into the table and its cells; the slot index matches the
        // formatter's row-major Slot.
        Table.Fmt = run.Fmt;
        Table.ForEachCell([&](TRVTableCellData& cell, int r, int c) {
            const auto& b = run.Boxes[static_cast<size_t>(r * Table.ColCount() + c)];
            cell.Left = b.Left;
            cell.Top = b.Top;
            cell.Width = b.Width;
            cell.Height = b.Height;
        });
        Table.ClearChanged();
        // Numbering runs even when Format kept the previous results, so the cells' jumps always
        // follow the parent's current count.
        NumberCellJumps(run, Parent);
    } else {
        // Printing: the parts start over for each pagination.
        run.Parts.clear();
    }
    return size;
}

TRVTableCellFormattedData* RVTableCellScreenDoc(TRVTableItemInfo& Table, int Row, int Col) {
    auto* data = dynamic_cast<TRVTableLayoutData*>(Table.LayoutState.get());
    // nullptr when the table has no layout data of this kind, for an index out of range, or when
    // the slots were not yet resized to the table's shape.
    if (!data || Row < 0 || Col < 0 || Row >= Table.RowCount() || Col >= Table.ColCount()) return nullptr;
    const size_t slot = static_cast<size_t>(Row * Table.ColCount() + Col);
    return slot < data->Screen.Docs.size() ? data->Screen.Docs[slot].get() : nullptr;
}

TPoint RVTableCellContentOrigin(const TRVTableItemInfo& Table, const TRVTableLayoutRun& Run, int Row,
                                int Col) {
    const size_t slot = static_cast<size_t>(Row * Table.ColCount() + Col);
    if (slot >= Run.Docs.size() || !Run.Docs[slot]) return {0, 0};
    const TRVTableCellData* cell = Table.Cells(Row, Col);
    const TRVTableLayoutRun::TBox& b = Run.Boxes[slot];
    const int padX = Run.Sc.ScaleX(Table.CellPadding), padY = Run.Sc.ScaleY(Table.CellPadding);
    TRVCellVAlign a = cell->VAlign;
    // The alignment falls back from the cell to its row and then to middle.
    if (a == rvcVDefault) a = Table.Rows(Row).VAlign;
    if (a == rvcVDefault) a = rvcMiddle;
    const int content = Run.Docs[slot]->ContentHeight();
    const int inner = b.Height - 2 * padY;
    int offset = 0;
    if (a == rvcMiddle)
        offset = (inner - content) / 2;
    else if (a == rvcBottom)
        offset = inner - content;
    return {b.Left + padX, b.Top + padY + offset};
}

}  // namespace kvd
