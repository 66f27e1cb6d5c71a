#pragma once
// The table's record in a document: the item record framing (name line, property lines, "1", the table
// stream) and the table stream, a component stream of one TRVTableSW whose property T is the table. It
// carries the table's properties (T.*, T.BackgroundImg), then the defined values "C" (row count, column
// count and a list of (ColSpan, RowSpan, TD component) per present cell, each TD holding one cell as C.*,
// C.Data and C.BackgroundImg), "RowVAlign" and "RowPageBreakBefore".
#include <vector>

#include "model/RVTable.h"
#include "platform/Controls.h"
#include "platform/Streams.h"

namespace kvd {

// The stream wrapper of a table: one published property T.
class TRVTableSW : public TComponent {
public:
    explicit TRVTableSW(TRVTableItemInfo& Table) : FTable(&Table) {}
    std::string ClassName() const override { return "TRVTableSW"; }
    const TPropertyTable* PropertyTable() const override;
    void DefineProperties(TFiler& Filer) override;
    TRVTableItemInfo& Table() const { return *FTable; }
    // The rows written (row indexes in order) unless AllRows.
    bool AllRows = true;
    std::vector<int> Rows;

private:
    TRVTableItemInfo* FTable;
};

// The stream wrapper of one cell: one published property C.
class TD : public TComponent {
public:
    explicit TD(TRVTableCellData* Cell = nullptr) : FCell(Cell) {}
    std::string ClassName() const override { return "TD"; }
    const TPropertyTable* PropertyTable() const override;
    TRVTableCellData* Cell() const { return FCell; }

private:
    TRVTableCellData* FCell;
};

// Writes the table stream (the whole table).
void WriteTableStream(TStream& Stream, TRVTableItemInfo& Table);
// Writes the table stream for rows First .. First + Count - 1, preceded by the heading rows when
// WithHeadings is set (a printed part of the table).
void WriteTableRowsStream(TStream& Stream, TRVTableItemInfo& Table, int First, int Count, bool WithHeadings);
// Reads a table stream into Table (its cells recreated); raises EReadError and friends on bad data.
void ReadTableStream(TStream& Stream, TRVTableItemInfo& Table);

// Installs the table record writer and the table stream reader in the RVF writer and reader.
void RegisterTableRecords();

}  // namespace kvd
