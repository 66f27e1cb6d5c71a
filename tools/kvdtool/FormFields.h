#pragma once
// A document's form: every control item in document order (table cells included), what each control
// holds, and filling in new values the way a user filling in the form in the window could.
#include <cstdint>
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "platform/Controls.h"

namespace kvdtool {

// One table cell on the way from the document down to a control: the table's item index in the
// document (or cell) holding it, and the cell's row and column.
struct TFormCellStep {
    int TableItemNo = -1;
    int Row = -1;
    int Col = -1;
};

struct TFormField {
    kvd::TRVControlItemInfo* Item = nullptr;
    kvd::TControl* Control = nullptr;  // never nullptr
    std::string ItemName;              // UTF-8
    std::string ControlName;           // UTF-8
    // The item index in the main document: the control item's own, or for a control inside a table cell,
    // the table's.
    int ItemNo = -1;
    // The cells from the outermost table inwards (empty in the main document) and the control item's
    // index in the innermost cell.
    std::vector<TFormCellStep> Cells;
    int CellItemNo = -1;
};

// Every control item of Data in document order: items of the main document, and the items of each table's
// present cells in row-major order where the table stands.
std::vector<TFormField> CollectFormFields(kvd::TCustomRVData& Data);

// A value to fill in, as DATA gives it.
struct TFormValue {
    enum TKind { fvString, fvLines, fvInteger, fvOther };
    TKind Kind = fvOther;
    std::u16string Text;                // fvString
    std::vector<std::u16string> Lines;  // fvLines
    int64_t Integer = 0;                // fvInteger
    std::string TypeName;               // fvOther: what was given instead ("a number with a fraction" ...)
};

// Checks Value against the field's control and, when it fits, stores it in the control as the window
// stores what the user types or chooses. Returns why the value does not fit (no change made then), or an
// empty string:
// - edit box: a string of one line without control characters, no longer than MaxLength UTF-16 units (when
// set); CharCase is applied;
// - memo: an array of strings, each one line of characters of code page 1252, the text (lines joined by
//   line feeds) no longer than MaxLength, tabs only when the memo takes the Tab key;
// - combo box: a string (for a drop-down list, one of its items; otherwise no longer than MaxLength), the
//   item index following the text, or an integer index into Items, the text following the index;
// - check box: "checked", "unchecked", or "grayed" when the check box allows it;
// read-only and disabled controls, buttons, OLE objects and controls of other classes refuse every value.
std::string FillFormField(TFormField& Field, const TFormValue& Value);

// The check box state names used in form data.
const char* CheckStateName(int State);

}  // namespace kvdtool
