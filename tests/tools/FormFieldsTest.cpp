// The form of a document: control items found in document order (cells included) and values checked and
// filled in per control class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "platform/CheckBox.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "rvf/MainWindowSettings.h"
#include "tools/kvdtool/FormFields.h"

using namespace kvd;
using kvdtool::FillFormField;
using kvdtool::TFormField;
using kvdtool::TFormValue;

namespace {

// Str, Lines and Int each build a value of one kind and set only the member that kind uses.
TFormValue Str(std::u16string Text) {
    TFormValue v;
    v.Kind = TFormValue::fvString;
    v.Text = std::move(Text);
    return v;
}
TFormValue Lines(std::vector<std::u16string> L) {
    TFormValue v;
    v.Kind = TFormValue::fvLines;
    v.Lines = std::move(L);
    return v;
}
TFormValue Int(int64_t N) {
    TFormValue v;
    v.Kind = TFormValue::fvInteger;
    v.Integer = N;
    return v;
}

// Fills Control with Value; the reason it was refused, or "".
std::string Fill(TControl& Control, const TFormValue& Value) {
    // Only the control is set; these tests need no item number or cell position.
    TFormField f;
    f.Control = &Control;
    return FillFormField(f, Value);
}

class FormFieldsTest : public testing::Test {
protected:
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    void SetUp() override {
        // The host is set up with the main window's document settings before it is attached to
        // Data.
        ApplyMainWindowDocumentSettings(Host, Style, nullptr);
        Data.SetHost(&Host);
    }
    template <class T>
    static std::unique_ptr<TRVControlItemInfo> ControlItem(TCustomRVData& D, const std::string& Name) {
        auto c = std::make_unique<T>();
        c->SetName(Name);
        return std::make_unique<TRVControlItemInfo>(&D, std::move(c), 0);
    }
};

TEST_F(FormFieldsTest, ControlsInsideNestedCellsAreListedWhereTheirTableStands) {
    Data.AppendItem("First", ControlItem<TEdit>(Data, "Edit1"));
    auto outer = std::make_unique<TRVTableItemInfo>(2, 2, &Data);
    TRVTableItemInfo* o = outer.get();
    Data.AppendItem("", std::move(outer));
    Data.AppendItem("Last", ControlItem<TcxCheckBox>(Data, "Check1"));
    // Cell (0,1): a text and a memo; cell (1,0): a nested table whose cell (0,1) holds a combo box.
    TRVTableCellData& c01 = *o->Cells(0, 1);
    c01.AppendText("label", 0, 0, TRVTag());
    c01.AppendItem("Notes", ControlItem<TMemo>(c01, "Memo1"));
    // The index is read back rather than assumed because the text "label" stands before the memo
    // in the same cell.
    const int memoNo = c01.ItemCount() - 1;
    TRVTableCellData& c10 = *o->Cells(1, 0);
    auto inner = std::make_unique<TRVTableItemInfo>(1, 2, &c10);
    TRVTableItemInfo* in = inner.get();
    c10.AppendText("before", 0, 0, TRVTag());
    c10.AppendItem("", std::move(inner));
    const int innerNo = c10.ItemCount() - 1;
    in->Cells(0, 1)->AppendItem("Choice", ControlItem<TComboBox>(*in->Cells(0, 1), "Combo1"));
    const int comboNo = in->Cells(0, 1)->ItemCount() - 1;

    // Top level: Edit1 is item 0, the outer table item 1 and Check1 item 2; the memo and the combo
    // box are both listed under item 1, between Edit1 and Check1.
    const std::vector<TFormField> f = kvdtool::CollectFormFields(Data);
    ASSERT_EQ(f.size(), 4u);
    std::vector<std::string> names;
    for (const TFormField& x : f) names.push_back(x.ItemName + "/" + x.ControlName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"First/Edit1", "Notes/Memo1", "Choice/Combo1", "Last/Check1"}));
    EXPECT_EQ(f[0].ItemNo, 0);
    EXPECT_TRUE(f[0].Cells.empty());
    EXPECT_EQ(f[1].ItemNo, 1);
    ASSERT_EQ(f[1].Cells.size(), 1u);
    EXPECT_EQ(f[1].Cells[0].Row, 0);
    EXPECT_EQ(f[1].Cells[0].Col, 1);
    EXPECT_EQ(f[1].CellItemNo, memoNo);
    // One cell entry per table level: first the outer cell (1,0), then the nested table's cell
    // (0,1).
    ASSERT_EQ(f[2].Cells.size(), 2u);
    EXPECT_EQ(f[2].ItemNo, 1);
    EXPECT_EQ(f[2].Cells[0].Row, 1);
    EXPECT_EQ(f[2].Cells[0].Col, 0);
    EXPECT_EQ(f[2].Cells[1].TableItemNo, innerNo);  // the nested table's index in its cell
    EXPECT_EQ(f[2].Cells[1].Col, 1);
    EXPECT_EQ(f[2].CellItemNo, comboNo);
    EXPECT_EQ(f[3].ItemNo, 2);
}

TEST(FormFieldFill, EditBox) {
    TEdit e;
    e.MaxLength = 5;
    // MaxLength is inclusive: five characters are taken, six refused.
    EXPECT_EQ(Fill(e, Str(u"abcde")), "");
    EXPECT_EQ(e.Text, u"abcde");
    EXPECT_NE(Fill(e, Str(u"abcdef")), "");
    EXPECT_EQ(e.Text, u"abcde") << "a refused value changes nothing";
    // Line feed, NUL and tab are all refused by an edit box, and the refusal for NUL names the
    // code point.
    EXPECT_NE(Fill(e, Str(u"a\nb")), "");
    EXPECT_NE(Fill(e, Str(std::u16string(u"a\0b", 3))).find("U+0000"), std::string::npos);
    EXPECT_NE(Fill(e, Str(u"a\tb")), "");
    // An edit box takes only a string value, never an integer or lines.
    EXPECT_NE(Fill(e, Int(3)), "");
    EXPECT_NE(Fill(e, Lines({u"a"})), "");
    // Lengths count UTF-16 units, as the window's edit box does: one supplementary character is two.
    e.MaxLength = 2;
    // The emoji alone is two units and fits MaxLength 2; with "a" before it there are three.
    EXPECT_EQ(Fill(e, Str(u"\U0001F600")), "");
    EXPECT_NE(Fill(e, Str(u"a\U0001F600")), "");

    // The case conversion comes first, and the length is that of the converted text.
    TEdit upper;
    upper.CharCase = ecUpperCase;
    EXPECT_EQ(Fill(upper, Str(u"stra\u00DFe")), "");
    EXPECT_EQ(upper.Text, u"STRASSE");
    upper.MaxLength = 6;
    EXPECT_NE(Fill(upper, Str(u"stra\u00DFe")), "");
    TEdit lower;
    lower.CharCase = ecLowerCase;
    EXPECT_EQ(Fill(lower, Str(u"\u00C9T\u00C9")), "");
    EXPECT_EQ(lower.Text, u"\u00E9t\u00E9");
}

TEST(FormFieldFill, ReadOnlyAndDisabledControlsRefuseEveryValue) {
    TEdit e;
    e.ReadOnly = true;
    e.Text = u"keep";
    // Each control is refused before its value is checked, and nothing about it changes.
    EXPECT_NE(Fill(e, Str(u"x")).find("read-only"), std::string::npos);
    EXPECT_EQ(e.Text, u"keep");
    TMemo m;
    m.ReadOnly = true;
    EXPECT_NE(Fill(m, Lines({u"x"})).find("read-only"), std::string::npos);
    TcxCheckBox x;
    // A check box's read-only flag is under Properties, not on the control itself.
    x.Properties.ReadOnly = true;
    EXPECT_NE(Fill(x, Str(u"checked")).find("read-only"), std::string::npos);
    EXPECT_EQ(x.State, cbsUnchecked);
    TComboBox c;
    c.Items.List.Add("a");
    c.SetEnabled(false);
    // The combo box has item 0 but is disabled, so index 0 is still refused and ItemIndex stays
    // -1.
    EXPECT_NE(Fill(c, Int(0)).find("disabled"), std::string::npos);
    EXPECT_EQ(c.ItemIndex, -1);
    TButton b;
    TOleContainer o;
    // Buttons and OLE containers refuse any value.
    EXPECT_NE(Fill(b, Str(u"Go")), "");
    EXPECT_NE(Fill(o, Str(u"x")), "");
}

TEST(FormFieldFill, MemoLines) {
    TMemo m;
    EXPECT_EQ(Fill(m, Lines({u"first", u"caf\u00E9 \u20AC5"})), "");
    // Each array element becomes one line.
    ASSERT_EQ(m.Lines.List.Count(), 2);
    // Stored as code page 1252 bytes, as the window stores typed lines.
    EXPECT_EQ(m.Lines.List[1],
              "caf\xE9 \x80"
              "5");
    // An empty array removes every line.
    EXPECT_EQ(Fill(m, Lines({})), "");
    EXPECT_EQ(m.Lines.List.Count(), 0);
    m.Lines.List.Add("old");
    // The second line's characters cannot be stored in the memo's lines; the message counts lines
    // from 1, and the earlier "old" line is not checked against.
    EXPECT_NE(Fill(m, Lines({u"ok", u"\u65E5\u672C"})).find("line 2"), std::string::npos);
    EXPECT_NE(Fill(m, Lines({u"a\r\nb"})), "");
    // A tab only where the memo takes the Tab key.
    EXPECT_NE(Fill(m, Lines({u"a\tb"})).find("U+0009"), std::string::npos);
    m.WantTabs = true;
    EXPECT_EQ(Fill(m, Lines({u"a\tb"})), "");
    m.WantTabs = false;
    m.Lines.List.Clear();
    m.Lines.List.Add("old");
    // A memo refuses a plain string and keeps its lines as they were.
    EXPECT_NE(Fill(m, Str(u"one line")), "");
    EXPECT_EQ(m.Lines.List[0], "old");
    // The line feed between two lines counts towards the maximum length.
    m.MaxLength = 5;
    // "ab", a line feed and "cd" make five units, within MaxLength 5; "cde" makes six.
    EXPECT_EQ(Fill(m, Lines({u"ab", u"cd"})), "");
    EXPECT_NE(Fill(m, Lines({u"ab", u"cde"})), "");
}

TEST(FormFieldFill, ComboBoxTextAndIndex) {
    TComboBox c;
    // The third item is stored as bytes; both the index case and the text case below must yield
    // the same text for it.
    for (const char* s : {"Austria", "Belgium", "Caf\xE9"}) c.Items.List.Add(s);
    struct {
        TFormValue Value;
        bool Ok;
        int Index;
        std::u16string Text;
    } cases[] = {
        {Int(1), true, 1, u"Belgium"},
        {Int(2), true, 2, u"Caf\u00E9"},
        {Int(3), false, 0, u""},
        {Int(-1), false, 0, u""},
        {Str(u"Caf\u00E9"), true, 2, u"Caf\u00E9"},
        {Str(u"Denmark"), true, -1, u"Denmark"},  // free text in a combo box that takes typing
        {Str(u"austria"), true, -1, u"austria"},  // items match exactly
        {Lines({u"x"}), false, 0, u""},
    };
    for (const auto& k : cases) {
        // Resetting before each case makes a refused value show as ItemIndex still 0.
        c.ItemIndex = 0;
        c.Text = u"";
        const std::string why = Fill(c, k.Value);
        EXPECT_EQ(why.empty(), k.Ok) << why;
        if (!k.Ok) {
            EXPECT_EQ(c.ItemIndex, 0);
            continue;
        }
        EXPECT_EQ(c.ItemIndex, k.Index);
        EXPECT_EQ(c.Text, k.Text);
    }
    c.MaxLength = 4;
    // MaxLength limits typed text: "Spain" is five characters, "Rome" four.
    EXPECT_NE(Fill(c, Str(u"Spain")), "");
    EXPECT_EQ(Fill(c, Str(u"Rome")), "");

    // A drop-down list takes only its own items; an empty list no index at all.
    TComboBox list;
    list.Style = csDropDownList;
    list.Items.List.Add("Express");
    // A drop-down list refuses text that matches none of its items.
    EXPECT_NE(Fill(list, Str(u"Drone")).find("no item"), std::string::npos);
    EXPECT_EQ(Fill(list, Str(u"Express")), "");
    EXPECT_EQ(list.ItemIndex, 0);
    TComboBox empty;
    // With no items, even index 0 is out of range.
    EXPECT_NE(Fill(empty, Int(0)), "");
}

TEST(FormFieldFill, CheckBoxStates) {
    TcxCheckBox x;
    EXPECT_EQ(Fill(x, Str(u"checked")), "");
    EXPECT_EQ(x.State, cbsChecked);
    // "grayed" is refused while AllowGrayed is off, and the state stays checked.
    EXPECT_NE(Fill(x, Str(u"grayed")).find("grayed"), std::string::npos);
    EXPECT_EQ(x.State, cbsChecked);
    EXPECT_EQ(Fill(x, Str(u"unchecked")), "");
    EXPECT_EQ(x.State, cbsUnchecked);
    // State words match exactly, case included, and an integer is never taken.
    for (const TFormValue& bad : {Str(u"Checked"), Str(u"yes"), Int(1)}) EXPECT_NE(Fill(x, bad), "");
    x.Properties.AllowGrayed = true;
    EXPECT_EQ(Fill(x, Str(u"grayed")), "");
    EXPECT_EQ(x.State, cbsGrayed);
}

}  // namespace
