/*
 * Gathers every control item of a document, descending into table cells at any depth, into
 * TFormField records holding the control, its item and control names as UTF-8 and the cell path
 * down to it. FillFormField then picks a filler by the control's class after refusing buttons,
 * embedded objects, other classes, disabled controls and read-only edits and memos. Each filler
 * checks the whole value first and only then stores it and calls Changed, so a refusal (returned
 * as a reason string) leaves the control as it was. The fields keep raw pointers into Data's
 * items, so they are usable only while those items live.
 */
#include "tools/kvdtool/FormFields.h"

#include <unicode/ustring.h>

#include <cstdio>

#include "model/RVTable.h"
#include "platform/CheckBox.h"
#include "platform/CodePages.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"

namespace kvdtool {

namespace {

using namespace kvd;

// Item and component names are bytes of the system code page unless they already are UTF-8.
std::string NameToUtf8(const std::string& s) {
    // A name whose UTF-8 decoding shows no U+FFFD is kept as it is; any U+FFFD in it sends the
    // original bytes through the CP_ACP conversion instead.
    if (s.empty() || Utf8ToUtf16(s).find(u'\uFFFD') == std::u16string::npos) return s;
    return Utf16ToUtf8(AnsiToUnicode(CP_ACP, s));
}

// Cells is the path from the outermost table to the cell being walked: a step is pushed before
// each cell's recursion and popped after it, so every field gets a copy of the path at its own
// depth.
void Collect(TCustomRVData& Data, int OuterItemNo, std::vector<TFormCellStep>& Cells,
             std::vector<TFormField>& Out) {
    for (int i = 0; i < Data.ItemCount(); ++i) {
        TCustomRVItemInfo* item = Data.GetItem(i);
        // Example: a control at item 3 of cell (1,2) of a table at main-document item 7 gets
        // ItemNo 7, Cells {{7,1,2}} and CellItemNo 3; OuterItemNo is passed down unchanged through
        // nested tables.
        const int itemNo = Cells.empty() ? i : OuterItemNo;
        if (auto* ci = dynamic_cast<TRVControlItemInfo*>(item)) {
            // Control items without a control are skipped, which is what lets TFormField::Control
            // never be null.
            if (!ci->Control()) continue;
            TFormField f;
            f.Item = ci;
            f.Control = ci->Control();
            f.ItemName = NameToUtf8(Data.GetItemTextR(i));
            f.ControlName = NameToUtf8(ci->Control()->Name());
            f.ItemNo = itemNo;
            f.Cells = Cells;
            f.CellItemNo = Cells.empty() ? -1 : i;
            Out.push_back(std::move(f));
        } else if (auto* table = dynamic_cast<TRVTableItemInfo*>(item)) {
            table->ForEachCell([&](TRVTableCellData& Cell, int Row, int Col) {
                // Here i is the table's index within Data, which may itself be a cell, so it is
                // recorded as that step's TableItemNo.
                Cells.push_back({i, Row, Col});
                Collect(Cell, itemNo, Cells, Out);
                Cells.pop_back();
            });
        }
    }
}

bool HasLineBreak(const std::u16string& s) { return s.find_first_of(u"\r\n") != std::u16string::npos; }

// Why a text holds a character nobody can type into the control (a control character other than a line
// break, and a tab where the control does not take one), or "".
std::string UntypableCharacter(const std::u16string& s, bool TabAllowed) {
    // CR and LF pass here because every caller refuses line breaks first with its own message.
    for (char16_t c : s) {
        if (c == u'\r' || c == u'\n' || (c == u'\t' && TabAllowed)) continue;
        if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("the text holds the control character ") + code;
        }
    }
    return std::string();
}

// Count(1, "item") gives "1 item", Count(0, "item") "0 items" and Count(3, "item") "3 items".
std::string Count(size_t N, const char* What) { return std::to_string(N) + " " + What + (N == 1 ? "" : "s"); }

// The text as code page 1252 bytes, when every character has a place there.
bool ToSystemCodePage(const std::u16string& Text, std::string& Out) {
    // Round trip: a character the code page lacks does not come back as itself, so the comparison
    // fails; Out is set either way.
    Out = UnicodeToAnsi(SystemAnsiCodePage, Text);
    return AnsiToUnicode(SystemAnsiCodePage, Out) == Text;
}

std::u16string FromSystemCodePage(const std::string& Bytes) {
    return AnsiToUnicode(SystemAnsiCodePage, Bytes);
}

// An edit box upper- or lower-cases what it is given, as it does with typed text (full case mapping,
// independent of any locale).
std::u16string ApplyCharCase(const std::u16string& Text, TEditCharCase CharCase) {
    if (CharCase == ecNormal || Text.empty()) return Text;
    const auto map = CharCase == ecUpperCase ? u_strToUpper : u_strToLower;
    std::u16string out(Text.size() * 3, u'\0');  // a mapping grows a character to at most three
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n =
        map(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
            reinterpret_cast<const UChar*>(Text.data()), static_cast<int32_t>(Text.size()), "", &error);
    // When mapping fails, for instance on an overflow of the buffer, the text is kept unmapped
    // rather than refused.
    if (U_FAILURE(error)) return Text;
    // n is the mapped length, which can differ from the input's, so lengths are checked on the
    // result.
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string FillEdit(TEdit& E, const TFormValue& V) {
    if (V.Kind != TFormValue::fvString) return "an edit box takes a string";
    if (HasLineBreak(V.Text)) return "an edit box holds a single line; the text has a line break";
    if (std::string why = UntypableCharacter(V.Text, false); !why.empty()) return why;
    const std::u16string text = ApplyCharCase(V.Text, E.CharCase);
    // MaxLength counts UTF-16 units after case mapping: "ß" in an upper-case edit becomes "SS" (2
    // units) and is refused when MaxLength is 1.
    if (E.MaxLength > 0 && text.size() > static_cast<size_t>(E.MaxLength))
        return "the text has " + Count(text.size(), "character") + "; the edit box takes at most " +
               std::to_string(E.MaxLength);
    E.Text = text;
    E.Changed();
    return std::string();
}

std::string FillMemo(TMemo& M, const TFormValue& V) {
    if (V.Kind != TFormValue::fvLines) return "a memo takes an array of strings, one per line";
    std::vector<std::string> lines;
    size_t length = 0;
    // Every line is validated and converted before the memo is touched, so a refusal at any line
    // changes nothing.
    for (size_t i = 0; i < V.Lines.size(); ++i) {
        const std::u16string& line = V.Lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        if (HasLineBreak(line)) return where + " has a line break; give each line as its own string";
        if (std::string why = UntypableCharacter(line, M.WantTabs); !why.empty()) return where + ": " + why;
        std::string bytes;
        if (!ToSystemCodePage(line, bytes))
            return where + " has characters a memo cannot store (it keeps Western European text only)";
        lines.push_back(std::move(bytes));
        // Example: lines "ab" and "cde" count 2 + 3 + 1 = 6; an empty array counts 0 and empties
        // the memo.
        length += line.size() + (i > 0 ? 1 : 0);  // the line feed between lines counts, as in the window
    }
    if (M.MaxLength > 0 && length > static_cast<size_t>(M.MaxLength))
        return "the text has " + Count(length, "character") + "; the memo takes at most " +
               std::to_string(M.MaxLength);
    M.Lines.List.Clear();
    for (std::string& l : lines) M.Lines.List.Add(std::move(l));
    M.Changed();
    return std::string();
}

std::string FillComboBox(TComboBox& C, const TFormValue& V) {
    const std::vector<std::string>& items = C.Items.List.Items();
    if (V.Kind == TFormValue::fvInteger) {
        // Checked first because items.size() - 1 in the range message would wrap around for an
        // empty list.
        if (items.empty()) return "the combo box has no items to choose from";
        // With 3 items only 0 to 2 are accepted; 3 gives "item index 3 is out of range; the combo
        // box has 3 items (0 to 2)".
        if (V.Integer < 0 || V.Integer >= static_cast<int64_t>(items.size()))
            return "item index " + std::to_string(V.Integer) + " is out of range; the combo box has " +
                   Count(items.size(), "item") + " (0 to " + std::to_string(items.size() - 1) + ")";
        C.ItemIndex = static_cast<int>(V.Integer);
        C.Text = FromSystemCodePage(items[static_cast<size_t>(V.Integer)]);
        C.Changed();
        return std::string();
    }
    if (V.Kind != TFormValue::fvString)
        return "a combo box takes a string (its text) or an integer (an item index)";
    // The first item with exactly this text is the chosen one, as when the text is typed in the window.
    int index = -1;
    // The loop stops at the first match, so among duplicate items the lowest index is chosen.
    for (size_t i = 0; i < items.size() && index < 0; ++i)
        if (FromSystemCodePage(items[i]) == V.Text) index = static_cast<int>(i);
    if (C.Style == csDropDownList) {
        if (index < 0) return "the drop-down list has no item with this text";
    } else {
        if (HasLineBreak(V.Text)) return "a combo box holds a single line; the text has a line break";
        if (std::string why = UntypableCharacter(V.Text, false); !why.empty()) return why;
        // Unlike the edit box, no case mapping is applied here, so the given text's UTF-16 length
        // is compared.
        if (C.MaxLength > 0 && V.Text.size() > static_cast<size_t>(C.MaxLength))
            return "the text has " + Count(V.Text.size(), "character") + "; the combo box takes at most " +
                   std::to_string(C.MaxLength);
    }
    C.Text = V.Text;
    // For an editable combo box whose text matches no item, ItemIndex becomes -1.
    C.ItemIndex = index;
    C.Changed();
    return std::string();
}

std::string FillCheckBox(TcxCheckBox& X, const TFormValue& V) {
    const std::u16string& s = V.Text;
    if (V.Kind != TFormValue::fvString || (s != u"checked" && s != u"unchecked" && s != u"grayed"))
        return "a check box takes \"checked\", \"unchecked\" or \"grayed\"";
    // Checked after the value's format, so a malformed value gets the format message even on a
    // read-only check box.
    if (X.Properties.ReadOnly) return "the check box is read-only";
    if (s == u"grayed" && !X.Properties.AllowGrayed) return "the check box does not allow the grayed state";
    X.State = s == u"checked" ? cbsChecked : s == u"grayed" ? cbsGrayed : cbsUnchecked;
    X.Changed();
    return std::string();
}

}  // namespace

std::vector<TFormField> CollectFormFields(TCustomRVData& Data) {
    std::vector<TFormField> fields;
    std::vector<TFormCellStep> cells;
    // The path starts empty and OuterItemNo at -1, which is never used because top-level items
    // take their own index.
    Collect(Data, -1, cells, fields);
    return fields;
}

// Any value other than cbsChecked or cbsGrayed is named "unchecked", so the names match the three
// strings FillCheckBox accepts.
const char* CheckStateName(int State) {
    switch (State) {
        case cbsChecked:
            return "checked";
        case cbsGrayed:
            return "grayed";
        default:
            return "unchecked";
    }
}

std::string FillFormField(TFormField& Field, const TFormValue& Value) {
    TControl& c = *Field.Control;
    // Buttons and embedded objects are tested before the generic class test so they get their own
    // messages.
    if (dynamic_cast<TButton*>(&c)) return "a button has no value to fill in";
    if (dynamic_cast<TOleContainer*>(&c)) return "an embedded object has no value to fill in";
    auto* edit = dynamic_cast<TEdit*>(&c);
    auto* memo = dynamic_cast<TMemo*>(&c);
    auto* combo = dynamic_cast<TComboBox*>(&c);
    auto* check = dynamic_cast<TcxCheckBox*>(&c);
    if (!edit && !memo && !combo && !check) return "a " + c.ClassName() + " has no value to fill in";
    // What the user cannot change in the window is not changed here either.
    if (!c.Enabled()) return "the control is disabled";
    // Only edits and memos are checked for ReadOnly here; the check box checks its own flag, and
    // combo boxes have no such check.
    if (edit && edit->ReadOnly) return "the edit box is read-only";
    if (memo && memo->ReadOnly) return "the memo is read-only";
    if (edit) return FillEdit(*edit, Value);
    if (memo) return FillMemo(*memo, Value);
    if (combo) return FillComboBox(*combo, Value);
    // Reaching here means the check box cast succeeded, since all four casts failing returned
    // above.
    return FillCheckBox(*check, Value);
}

}  // namespace kvdtool
