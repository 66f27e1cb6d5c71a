// kvdtool form-data: what a document's controls hold, as one JSON object, in document order.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/CheckBox.h"
#include "platform/CodePages.h"
#include "platform/StdCtrls.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/FormDocument.h"
#include "tools/kvdtool/FormFields.h"
#include "tools/kvdtool/Json.h"

namespace kvdtool {

namespace {

using namespace kvd;

// Memo lines and combo items are held as bytes in the system ANSI code page, so they are turned
// into Unicode and then UTF-8; edit, combo and caption text is UTF-16 and goes straight through
// Utf16ToUtf8, keeping the whole output UTF-8.
void AnsiString(TJsonWriter& J, const std::string& Bytes) {
    J.String(Utf16ToUtf8(AnsiToUnicode(SystemAnsiCodePage, Bytes)));
}

// A field outside any table gets only "item". Inside a table, Cells[0] is the outermost cell,
// giving "row" and "col". Each later entry is a table nested inside it and goes into "nested".
// CellItemNo goes last as "cellItem".
void Position(TJsonWriter& J, const TFormField& F) {
    J.Key("item");
    J.Int(F.ItemNo);
    if (F.Cells.empty()) return;
    J.Key("row");
    J.Int(F.Cells[0].Row);
    J.Key("col");
    J.Int(F.Cells[0].Col);
    if (F.Cells.size() > 1) {
        // Tables inside the cell, outside in: their item index in the cell above and the cell's place.
        J.Key("nested");
        J.BeginArray();
        for (size_t i = 1; i < F.Cells.size(); ++i) {
            J.BeginObject();
            J.Key("item");
            J.Int(F.Cells[i].TableItemNo);
            J.Key("row");
            J.Int(F.Cells[i].Row);
            J.Key("col");
            J.Int(F.Cells[i].Col);
            J.EndObject();
        }
        J.EndArray();
    }
    J.Key("cellItem");
    J.Int(F.CellItemNo);
}

// The dynamic_cast checks run in order and the first match wins, so a class derived from an
// earlier one takes that earlier branch. An edit is "masked" whenever PasswordChar is nonzero. A
// combo box writes its text, ItemIndex and item list. A check box writes its state name as "value"
// and its text as "caption".
void Value(TJsonWriter& J, const TControl& C) {
    if (auto* e = dynamic_cast<const TEdit*>(&C)) {
        J.Key("value");
        J.String(Utf16ToUtf8(e->Text));
        J.Key("maxLength");
        J.Int(e->MaxLength);
        J.Key("readOnly");
        J.Bool(e->ReadOnly);
        J.Key("masked");
        J.Bool(e->PasswordChar != 0);
    } else if (auto* m = dynamic_cast<const TMemo*>(&C)) {
        J.Key("value");
        J.BeginArray();
        for (const std::string& line : m->Lines.List.Items()) AnsiString(J, line);
        J.EndArray();
        J.Key("maxLength");
        J.Int(m->MaxLength);
        J.Key("readOnly");
        J.Bool(m->ReadOnly);
    } else if (auto* c = dynamic_cast<const TComboBox*>(&C)) {
        J.Key("value");
        J.String(Utf16ToUtf8(c->Text));
        J.Key("itemIndex");
        J.Int(c->ItemIndex);
        J.Key("items");
        J.BeginArray();
        for (const std::string& item : c->Items.List.Items()) AnsiString(J, item);
        J.EndArray();
        J.Key("dropDownList");
        J.Bool(c->Style == csDropDownList);
        J.Key("maxLength");
        J.Int(c->MaxLength);
    } else if (auto* x = dynamic_cast<const TcxCheckBox*>(&C)) {
        J.Key("value");
        J.String(CheckStateName(x->State));
        J.Key("caption");
        J.String(Utf16ToUtf8(x->Text));
        J.Key("allowGrayed");
        J.Bool(x->Properties.AllowGrayed);
        J.Key("readOnly");
        J.Bool(x->Properties.ReadOnly);
    } else if (auto* b = dynamic_cast<const TButton*>(&C)) {
        J.Key("value");
        J.String(Utf16ToUtf8(b->Text));
    }
    // Embedded objects and other classes: no value.
}

// Builds {"controls":[...]} with one object per field, in the order CollectFormFields returns
// them. Each object holds the position keys, then name, class, control and enabled, then the
// class's value keys. A document with no controls gives {"controls":[]}.
std::string FormDataJson(TCustomRVData& Data) {
    TJsonWriter J;
    J.BeginObject();
    J.Key("controls");
    J.BeginArray();
    for (const TFormField& f : CollectFormFields(Data)) {
        J.BeginObject();
        Position(J, f);
        J.Key("name");
        J.String(f.ItemName);
        J.Key("class");
        J.String(f.Control->ClassName());
        J.Key("control");
        J.String(f.ControlName);
        J.Key("enabled");
        J.Bool(f.Control->Enabled());
        Value(J, *f.Control);
        J.EndObject();
    }
    J.EndArray();
    J.EndObject();
    return J.Text();
}

// Exit status is 2 with the usage line for bad arguments, and 1 when the document cannot be opened
// or read. Otherwise it is 0 after the JSON and a newline go to stdout. The JSON is built whole
// before anything is written, so a failure prints no partial object.
int FormDataCommand(const std::vector<std::string>& Args) {
    TFormArgs args;
    std::string error;
    // AllowOutPassword is false here, so --out-password is reported as an unknown option.
    if (!ParseFormArgs(Args, false, args, error) || args.Files.size() != 1) {
        std::fprintf(stderr, "kvdtool form-data: %s\n",
                     error.empty() ? "expected one document file" : error.c_str());
        std::fputs("usage: kvdtool form-data FILE [--password P] [--secure]\n", stderr);
        return 2;
    }
    std::string json;
    try {
        TFormDocument doc(args.Files[0], args.Password, args.Secure);
        json = FormDataJson(doc.Data());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvdtool form-data: %s\n", e.what());
        return 1;
    }
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const TCommandRegistration formDataRegistration("form-data", FormDataCommand);

}  // namespace

}  // namespace kvdtool
