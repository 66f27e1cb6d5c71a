/*
 * Writes and reads a table as a component stream and hooks the table into RVF records. TRVTableSW
 * publishes the table and defines three extra values: the cell grid "C", per-row vertical
 * alignment and per-row page breaks. Each present cell goes out as a TD component. Writing can be
 * limited to a chosen list of rows, with row spans cut where that list has gaps. Reading rebuilds
 * the grid, applies merges in row-major order, reads the TD of every cell left present, and bounds
 * grid size and nesting depth against damaged input. RegisterTableRecords connects the stream
 * reader and a table record writer to the RVF reader and writer.
 */
#include "rvf/RVTableStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"
#include "rvf/ComponentStream.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"

namespace kvd {

namespace {

// Raised when the cell list ends before every present cell is read, or goes on past the last one.
[[noreturn]] void WrongEndOfCells() { throw EReadError("Wrong end of cells list"); }

// A damaged count must not make us build a grid far larger than the stream could describe: every present
// cell takes bytes of its own, and a grid with more slots than this is refused.
constexpr int64_t MaxSlotsPerStreamByte = 64;
// For example, with 1000 stream bytes left, the allowance is max(65536, 64000) = 65536, so a 300 x
// 300 grid (90000 slots) is refused.
constexpr int64_t MinSlotAllowance = 1 << 16;
// Tables inside cells of tables, deeper than any document needs.
constexpr int MaxTableNesting = 64;

std::vector<int> RowsToWrite(const TRVTableSW& SW) {
    // A partial write lists its rows explicitly; otherwise every row is written in order.
    if (!SW.AllRows) return SW.Rows;
    std::vector<int> rows(static_cast<size_t>(SW.Table().RowCount()));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    return rows;
}

void WriteCells(TWriter& W, const TRVTableSW& SW) {
    TRVTableItemInfo& t = SW.Table();
    const std::vector<int> rows = RowsToWrite(SW);
    // A table without columns is written as zero rows and nothing more, which the reader rebuilds
    // as an empty 0 x 0 table.
    const int R = t.ColCount() == 0 ? 0 : static_cast<int>(rows.size());
    W.WriteInteger(R);
    if (R == 0) return;
    W.WriteInteger(t.ColCount());
    W.WriteListBegin();
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = rows[k];
        for (int c = 0; c < t.ColCount(); ++c) {
            TRVTableCellData* cell = t.Cells(r, c);
            // Absent slots are skipped. The reader skips the slots that are absent after its own
            // merges, in the same row-major order.
            if (!cell) continue;
            // A span is cut where the written rows stop being consecutive.
            int span = 1;
            // For example, rows {0, 1, 4} and a cell in row 1 with RowSpan 3: the next written row
            // is 4, not 2, so span stays 1.
            while (span < cell->RowSpan && k + static_cast<size_t>(span) < rows.size() &&
                   rows[k + static_cast<size_t>(span)] == r + span)
                ++span;
            W.WriteInteger(cell->ColSpan);
            W.WriteInteger(span);
            TD td(cell);
            WriteObject(W, td);
        }
    }
    W.WriteListEnd();
}

void ReadTD(TReader& R, TRVTableCellData& Cell) {
    // The component is nested without a signature; a signature is accepted all the same.
    if (R.Stream().Size() - R.Stream().Position() >= 4) {
        char sig[4];
        const int64_t pos = R.Stream().Position();
        R.Stream().ReadBuffer(sig, 4);
        if (std::memcmp(sig, "TPF0", 4) != 0) R.Stream().SetPosition(pos);
    }
    // A byte whose high nibble is all ones is a prefix of flags. When bit 2 is set, an integer
    // follows it, which is read and dropped.
    if ((static_cast<uint8_t>(R.NextValue()) & 0xF0) == 0xF0) {
        const uint8_t flags = static_cast<uint8_t>(R.ReadValue());
        if (flags & 2) R.ReadInteger();
    }
    const std::string cls = R.ReadStr();
    // Only a TD component is accepted inside the cell list.
    if (cls != "TD") throw EReadError("Invalid stream format");
    R.ReadStr();  // the component's name
    TD td(&Cell);
    ReadProperties(R, td);
    R.ReadListEnd();  // no owned components
}

void ReadCells(TReader& R, TRVTableItemInfo& T) {
    const int64_t rows = R.ReadInteger();
    if (rows == 0) {
        T.Recreate(0, 0);
        return;
    }
    const int64_t cols = R.ReadInteger();
    const int64_t remaining = R.Stream().Size() - R.Stream().Position();
    // Negative rows and zero or negative columns are refused here, before any grid is built.
    if (rows < 0 || cols <= 0 || rows * cols > std::max(MinSlotAllowance, remaining * MaxSlotsPerStreamByte))
        throw EReadError("Invalid property value");
    T.Recreate(static_cast<int>(rows), static_cast<int>(cols));
    R.ReadListBegin();
    for (int r = 0; r < T.RowCount(); ++r)
        for (int c = 0; c < T.ColCount(); ++c) {
            TRVTableCellData* cell = T.Cells(r, c);
            if (!cell) continue;
            // Running out of entries before a present slot means the stream describes fewer cells
            // than the grid needs.
            if (R.EndOfList()) WrongEndOfCells();
            const int64_t colSpan = R.ReadInteger();
            const int64_t rowSpan = R.ReadInteger();
            // Spans must fit an int before the cast.
            if (colSpan < INT32_MIN || colSpan > INT32_MAX || rowSpan < INT32_MIN || rowSpan > INT32_MAX)
                throw EReadError("Invalid property value");
            // Merging before reading the cell's content makes the covered slots absent, so they
            // are skipped later in this loop.
            T.MergeCells(r, c, static_cast<int>(colSpan), static_cast<int>(rowSpan));
            ReadTD(R, *cell);
        }
    if (!R.EndOfList()) WrongEndOfCells();
    R.ReadListEnd();
}

template <class F>
void ReadPerRow(TReader& R, TRVTableItemInfo& T, F&& Apply) {
    R.ReadListBegin();
    int row = 0;
    // Values beyond the table's rows are skipped. Rows with no value keep what they had.
    while (!R.EndOfList()) {
        if (row < T.RowCount())
            Apply(T.Rows(row), R);
        else
            R.SkipValue();  // values for rows the table does not have
        ++row;
    }
    R.ReadListEnd();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Wrappers

const TPropertyTable* TRVTableSW::PropertyTable() const {
    // Built once on first use and shared by every wrapper.
    static const TPropertyTable table = TPropertyTable::Build<TRVTableSW>(
        [](auto& b) { b.Object("T", [](TRVTableSW& sw) -> TPersistent* { return &sw.Table(); }); });
    return &table;
}

void TRVTableSW::DefineProperties(TFiler& Filer) {
    TRVTableItemInfo& t = *FTable;
    const std::vector<int> rows = RowsToWrite(*this);
    // Each row value is written only when some written row differs from the default.
    bool anyVAlign = false, anyBreak = false;
    for (int r : rows) {
        anyVAlign |= t.Rows(r).VAlign != rvcTop;
        anyBreak |= t.Rows(r).PageBreakBefore;
    }
    Filer.DefineProperty(
        "C", [&t](TReader& R) { ReadCells(R, t); }, [this](TWriter& W) { WriteCells(W, *this); }, true);
    Filer.DefineProperty(
        "RowVAlign",
        [&t](TReader& R) {
            ReadPerRow(R, t, [](TRVTableRow& row, TReader& Rd) {
                const int64_t v = Rd.ReadInteger();
                // Out-of-range alignments read as top alignment.
                row.VAlign = v >= rvcTop && v <= rvcVDefault ? static_cast<TRVCellVAlign>(v) : rvcTop;
            });
        },
        [&t, rows](TWriter& W) {
            W.WriteListBegin();
            for (int r : rows) W.WriteInteger(t.Rows(r).VAlign);
            W.WriteListEnd();
        },
        anyVAlign);
    Filer.DefineProperty(
        "RowPageBreakBefore",
        [&t](TReader& R) {
            ReadPerRow(R, t, [](TRVTableRow& row, TReader& Rd) { row.PageBreakBefore = Rd.ReadBoolean(); });
        },
        [&t, rows](TWriter& W) {
            W.WriteListBegin();
            for (int r : rows) W.WriteBoolean(t.Rows(r).PageBreakBefore);
            W.WriteListEnd();
        },
        anyBreak);
}

const TPropertyTable* TD::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TD>(
        [](auto& b) { b.Object("C", [](TD& td) -> TPersistent* { return td.Cell(); }); });
    return &table;
}

// ---------------------------------------------------------------------------------------------------------
// Table stream

void WriteTableStream(TStream& Stream, TRVTableItemInfo& Table) {
    TRVTableSW sw(Table);
    WriteComponent(Stream, sw);
}

void WriteTableRowsStream(TStream& Stream, TRVTableItemInfo& Table, int First, int Count, bool WithHeadings) {
    TRVTableSW sw(Table);
    sw.AllRows = false;
    const int rows = Table.RowCount();
    if (WithHeadings)
        for (int r = 0; r < std::min({Table.HeadingRowCount, First, rows}); ++r) sw.Rows.push_back(r);
    // The range is clipped to the table, so a negative First or an overlong Count writes fewer
    // rows.
    for (int r = std::max(First, 0); r < std::min(First + Count, rows); ++r) sw.Rows.push_back(r);
    WriteComponent(Stream, sw);
}

void ReadTableStream(TStream& Stream, TRVTableItemInfo& Table) {
    // Every nesting level reads the next one recursively: a damaged or hostile file must not exhaust
    // the stack.
    static thread_local int depth = 0;
    if (depth >= MaxTableNesting) throw EReadError("Tables are nested too deeply");
    struct TDepth {
        TDepth() { ++depth; }
        ~TDepth() { --depth; }
    } guard;
    TRVTableSW sw(Table);
    TComponentReadOptions options;
    TComponentNameSet none;
    options.TopLevelNames = &none;
    ReadComponent(Stream, sw, options);
    // Run only after a successful read.
    Table.Changed();
}

// ---------------------------------------------------------------------------------------------------------
// Record

void RegisterTableRecords() {
    RegisterTableItemClass();
    SetRVFTableStreamReader([](TRVTableItemInfo& Table, TStream& Stream) { ReadTableStream(Stream, Table); });
    RegisterRVFItemRecordWriter(rvikTable, [](TRVFOutput& Out, TCustomRVData& RVData, int ItemNo,
                                              int ParaNo) {
        auto& table = static_cast<TRVTableItemInfo&>(*RVData.GetItem(ItemNo));
        std::vector<std::string> props;
        table.GetExtraPropertyLines(props);
        // There are 3 + e data lines: name, property lines, "1" and the table stream body.
        const std::string header = std::to_string(rvikTable) + " " + std::to_string(3 + props.size()) + " " +
                                   RVFStyleField(RVData, ParaNo, true) + " " +
                                   std::to_string(table.ItemOptions & rvifStoredMask) + " " +
                                   (Out.Binary() ? "2" : "0") + " " + RVFTagField(RVData, table.Tag) + " ";
        Out.Line(header);
        Out.Line(RVData.GetItemTextR(ItemNo));
        for (const std::string& p : props) Out.Line(p);
        Out.Line("1");
        Out.Body([&table](TStream& S) { WriteTableStream(S, table); });
    });
}

}  // namespace kvd
