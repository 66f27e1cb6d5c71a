// examples/tables.kvd and the table section of examples/form.kvd: a heading row repeated on every printed
// page, cells spanning rows and columns, a nested table, an edit box in a cell, rules and coloured borders.
#include <memory>
#include <string>

#include "model/RVItem.h"
#include "model/RVTable.h"
#include "platform/StdCtrls.h"
#include "tools/kvdgen/Samples.h"

namespace kvd::samples {

namespace {

// Only appends whole paragraphs. The one control in this file is built and placed directly in
// AddOrderTable.
struct TBuilder {
    TCustomRVData& Data;
    void Para(int ParaNo, int StyleNo, const std::string& Text) {
        Data.AppendText(Text, StyleNo, ParaNo, TRVTag());
    }
};

// Replaces whatever the cell holds with one paragraph of Text, left-aligned unless ParaNo says
// otherwise.
void CellText(TRVTableCellData& Cell, int StyleNo, const std::string& Text, int ParaNo = psLeft) {
    Cell.Clear();
    Cell.AppendText(Text, StyleNo, ParaNo, TRVTag());
}

}  // namespace

void AddOrderTable(TCustomRVData& Data) {
    TBuilder b{Data};
    b.Para(psLeft, tsNormal,
           "Every cell of a table is a document of its own. The order below has a heading row, a cell that "
           "spans two columns, one that spans two rows, a nested table and an edit box inside a cell.");

    // 5 rows and 4 columns: a heading row, two article rows, a delivery row and a total row.
    auto order = std::make_unique<TRVTableItemInfo>(5, 4, &Data);
    TRVTableItemInfo& t = *order;
    t.HeadingRowCount = 1;
    t.BorderWidth = 1;
    t.BorderStyle = rvtbColor;
    t.BorderColor = 0x606060;
    t.CellBorderWidth = 1;
    t.CellBorderStyle = rvtbColor;
    t.CellBorderColor = 0xA0A0A0;
    t.CellPadding = 4;
    t.BestWidth = -100;
    const char* headings[] = {"Item", "Quantity", "Price", "Notes"};
    for (int c = 0; c < 4; ++c) {
        CellText(*t.Cells(0, c), tsStrong, headings[c], psCentered);
        t.Cells(0, c)->Color = 0xF0E0D0;
    }
    CellText(*t.Cells(1, 0), tsNormal, "Reading lamp");
    CellText(*t.Cells(1, 1), tsNormal, "2", psRight);
    CellText(*t.Cells(1, 2), tsNormal, "48.00", psRight);
    CellText(*t.Cells(2, 0), tsNormal, "Desk");
    CellText(*t.Cells(2, 1), tsNormal, "1", psRight);
    CellText(*t.Cells(2, 2), tsNormal, "310.00", psRight);
    // Notes span the two article rows.
    t.MergeCells(1, 3, 1, 2);
    // A merged cell is reached through its top-left position.
    CellText(*t.Cells(1, 3), tsEmphasis, "Delivered together, in one parcel.");
    t.Cells(1, 3)->VAlign = rvcMiddle;
    // The delivery address: a nested table of two rows.
    t.MergeCells(3, 0, 3, 1);
    // The nested table's owner is the cell, not Data.
    TRVTableCellData& addressCell = *t.Cells(3, 0);
    CellText(addressCell, tsSubheading, "Delivery");
    auto address = std::make_unique<TRVTableItemInfo>(2, 2, &addressCell);
    address->BorderWidth = 0;
    address->Color = clNone;
    CellText(*address->Cells(0, 0), tsStrong, "Street");
    CellText(*address->Cells(0, 1), tsNormal, "12 Garden Lane");
    CellText(*address->Cells(1, 0), tsStrong, "Town");
    CellText(*address->Cells(1, 1), tsNormal, "Northbridge");
    // The nested table goes after the cell's "Delivery" paragraph, so the cell shows that heading
    // above the table.
    addressCell.AppendItem("", std::move(address));
    // An edit box for a remark.
    CellText(*t.Cells(3, 3), tsNormal, "Remark: ");
    auto edit = std::make_unique<TEdit>();
    edit->SetName("RemarkEdit");
    edit->ParentFont = false;
    edit->Font.Name = "Arial";
    edit->Font.SetSize(9);
    edit->SetBounds(0, 0, 120, 21);
    t.Cells(3, 3)->AppendItem("RemarkEdit",
                              std::make_unique<TRVControlItemInfo>(t.Cells(3, 3), std::move(edit), 0));
    // Item 1 is the edit box and item 0 the "Remark: " text. This marks the box to continue that
    // paragraph, so both sit on one line.
    t.Cells(3, 3)->GetItem(1)->SetSameAsPrev(true);
    // Columns 0 to 2 of the last row become the "Total" cell, which leaves column 3 under the
    // prices.
    t.MergeCells(4, 0, 3, 1);
    CellText(*t.Cells(4, 0), tsStrong, "Total", psRight);
    // The total is fixed text: 2 × 48.00 + 1 × 310.00 = 406.00. It must be changed by hand if a
    // price or quantity changes.
    CellText(*t.Cells(4, 3), tsStrong, "406.00", psRight);
    // The table moves into Data only after all its cells are filled. The reference t is used only
    // up to this point.
    Data.AppendItem("", std::move(order));
}

void BuildTablesSample(TCustomRVData& Data) {
    TBuilder b{Data};
    b.Para(psCentered, tsHeading, "Tables");
    AddOrderTable(Data);

    // An animated picture in the cell of a table nested in a cell: it moves in the window, prints still.
    b.Para(psLeft, tsSubheading, "A picture that moves");
    // One row, two cells: the explaining text on the left, the cell holding the nested spinner
    // table on the right.
    auto frame = std::make_unique<TRVTableItemInfo>(1, 2, &Data);
    frame->BorderWidth = 1;
    frame->BorderStyle = rvtbColor;
    frame->BorderColor = 0x606060;
    frame->CellPadding = 4;
    CellText(
        *frame->Cells(0, 0), tsNormal,
        "The spinner on the right is an animated GIF inside a table nested in this table's cell. It turns "
        "in the window; printed, it shows its first frame.");
    TRVTableCellData& holder = *frame->Cells(0, 1);
    // The holder is emptied so the inner table becomes its item 0, which is centred after it is
    // appended.
    holder.Clear();
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1, &holder);
    inner->BorderWidth = 1;
    inner->BorderStyle = rvtbColor;
    inner->BorderColor = 0xA0A0A0;
    inner->CellPadding = 6;
    TRVTableCellData& spinnerCell = *inner->Cells(0, 0);
    spinnerCell.Clear();
    // MakeSpinnerGif returns the 24 × 24 animated GIF drawn in SamplePictures.cpp.
    auto spinner = std::make_unique<TRVGraphicItemInfo>(&spinnerCell, MakeSpinnerGif(), 0);
    spinner->ParaNo = psCentered;
    spinnerCell.AppendItem("spinner", std::move(spinner));
    holder.AppendItem("", std::move(inner));
    holder.GetItem(0)->ParaNo = psCentered;
    Data.AppendItem("", std::move(frame));

    b.Para(psLeft, tsSubheading, "A long table");
    b.Para(psLeft, tsNormal,
           "Printed, the table below is cut between rows and its heading row is repeated at the top of every "
           "page. It has vertical and horizontal rules instead of cell borders.");
    // 81 rows: the heading row and 80 days. Enough rows to run over several printed pages.
    auto log = std::make_unique<TRVTableItemInfo>(81, 3, &Data);
    log->HeadingRowCount = 1;
    log->BestWidth = -100;
    log->BorderWidth = 2;
    log->BorderStyle = rvtbRaised;
    log->VRuleWidth = 1;
    log->HRuleWidth = 1;
    log->VRuleColor = 0xC0C0C0;
    log->HRuleColor = 0xC0C0C0;
    log->Cells(0, 0)->BestWidth = -15;
    CellText(*log->Cells(0, 0), tsStrong, "Day");
    CellText(*log->Cells(0, 1), tsStrong, "Reading");
    CellText(*log->Cells(0, 2), tsStrong, "Remark");
    for (int c = 0; c < 3; ++c) log->Cells(0, c)->Color = 0xE0F0E0;
    for (int r = 1; r < 81; ++r) {
        CellText(*log->Cells(r, 0), tsNormal, std::to_string(r));
        // % binds before +, so the reading is 1000 + (r × 37 mod 500). For example, r = 1 gives
        // 1037 and r = 14 gives 518 mod 500 + 1000 = 1018, so readings stay between 1000 and 1499.
        CellText(*log->Cells(r, 1), tsCode, std::to_string(1000 + r * 37 % 500), psRight);
        // Days 7, 14, … 77 get the weekly remark: 11 rows. Every other row gets "-".
        CellText(*log->Cells(r, 2), tsNormal, r % 7 == 0 ? "Weekly check: the meter was read twice." : "-");
    }
    Data.AppendItem("", std::move(log));
    b.Para(psCentered, tsEmphasis, "End of the tables sample.");
}

}  // namespace kvd::samples
