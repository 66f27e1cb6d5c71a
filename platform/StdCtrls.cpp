/*
 * Gives each embedded control class its constructor defaults and a property table of the names a
 * component stream carries for it. Each PropertyTable builds its table once, on first call, into a
 * function-local static and returns its address. PublishControlProperties receives the ordered
 * name list, name/value pairs, and a callback that publishes the class's own names and returns
 * false for any other. TEdit and TMemo share PublishEditProperty, and
 * RegisterDocumentControlClasses passes classes with their names to RegisterClass.
 */
#include "platform/StdCtrls.h"

#include "platform/CheckBox.h"
#include "platform/ControlProperties.h"
#include "platform/OleContainer.h"

namespace kvd {

namespace {
// Listed in the order of TEditCharCase's values, so a name's position equals its value: ecNormal
// is 0 and ecLowerCase is 2.
const TEnumNames& CharCaseNames() {
    static const TEnumNames names{"ecNormal", "ecUpperCase", "ecLowerCase"};
    return names;
}
// Same order as TScrollStyle: ssNone is 0 and ssBoth is 3.
const TEnumNames& ScrollStyleNames() {
    static const TEnumNames names{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
    return names;
}
// Same order as TComboBoxStyle: csDropDown is 0 and csOwnerDrawVariable is 4.
const TEnumNames& ComboBoxStyleNames() {
    static const TEnumNames names{"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                  "csOwnerDrawVariable"};
    return names;
}

// The edit properties TEdit and TMemo publish the same way.
template <class T>
bool PublishEditProperty(TPropertyTableBuilder<T>& b, const std::string& n) {
    // T must have all seven fields named here, which TCustomEdit gives to TEdit and TMemo. Each
    // Default equals the field's initializer in TCustomEdit. Any other name returns false, so the
    // caller can fall through.
    if (n == "AutoSelect")
        b.Boolean(n, &T::AutoSelect).Default(true);
    else if (n == "BorderStyle")
        b.Enumeration(n, BorderStyleNames(), &T::BorderStyle).Default(bsSingle);
    else if (n == "CharCase")
        b.Enumeration(n, CharCaseNames(), &T::CharCase).Default(ecNormal);
    else if (n == "HideSelection")
        b.Boolean(n, &T::HideSelection).Default(true);
    else if (n == "MaxLength")
        b.Integer(n, &T::MaxLength).Default(0);
    else if (n == "OEMConvert")
        b.Boolean(n, &T::OEMConvert).Default(false);
    else if (n == "ReadOnly")
        b.Boolean(n, &T::ReadOnly).Default(false);
    else
        return false;
    return true;
}
}  // namespace

TButton::TButton() {
    // TabStop is turned on here and is therefore listed as 1 among the pairs in PropertyTable.
    SetBounds(0, 0, 75, 25);
    TabStop = true;
}

const TPropertyTable* TButton::PropertyTable() const {
    // A function-local static is initialized once, even under concurrent first calls, so every
    // TButton shares this table and the pointer stays valid for the rest of the program.
    static const TPropertyTable table = TPropertyTable::Build<TButton>([](auto& b) {
        // The pair {"TabStop", 1} matches the constructor setting TabStop to true.
        PublishControlProperties<TButton>(
            b,
            "Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext Action Anchors BiDiMode "
            "Cancel "
            "Caption Constraints Default DragCursor DragKind DragMode Enabled Font ModalResult "
            "ParentBiDiMode "
            "ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible WordWrap",
            {{"TabStop", 1}}, [&b](const std::string& n) {
                // Each Default repeats its field's initializer, for example ModalResult 0 and
                // WordWrap false.
                if (n == "Cancel")
                    b.Boolean(n, &TButton::Cancel).Default(false);
                else if (n == "Default")
                    b.Boolean(n, &TButton::Default).Default(false);
                else if (n == "ModalResult")
                    b.Integer(n, &TButton::ModalResult).Default(0);
                else if (n == "WordWrap")
                    b.Boolean(n, &TButton::WordWrap).Default(false);
                else
                    return false;
                return true;
            });
    });
    return &table;
}

// Shared by TEdit and TMemo, so neither sets TabStop, Color or ParentColor itself. Their
// PropertyTable pairs list 1, clWindow and 0 for these.
TCustomEdit::TCustomEdit() {
    TabStop = true;
    Color = clWindow;
    ParentColor = false;
}

TEdit::TEdit() {
    SetBounds(0, 0, 121, 21);
    // Only edit boxes turn AutoSize on; TMemo does not set it and lists no AutoSize pair.
    AutoSize = true;
}

const TPropertyTable* TEdit::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TEdit>([](auto& b) {
        PublishControlProperties<TEdit>(
            b,
            "Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext TabStop Anchors "
            "AutoSelect "
            "AutoSize BevelEdges BevelInner BevelKind BevelOuter BiDiMode BorderStyle CharCase Color "
            "Constraints "
            "Ctl3D DragCursor DragKind DragMode Enabled Font HideSelection ImeMode ImeName MaxLength "
            "OEMConvert "
            "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PasswordChar PopupMenu "
            "ReadOnly "
            "ShowHint TabOrder Text Visible",
            {{"TabStop", 1}, {"AutoSize", 1}, {"Color", clWindow}, {"ParentColor", 0}},
            [&b](const std::string& n) {
                // PasswordChar belongs to TEdit alone and is published as a Char, with 0 meaning
                // no password character. Every other name goes to PublishEditProperty.
                if (n == "PasswordChar") {
                    b.Char(n, &TEdit::PasswordChar).Default(0);
                    return true;
                }
                return PublishEditProperty(b, n);
            });
    });
    return &table;
}

// TabStop, Color and ParentColor come from the TCustomEdit constructor.
TMemo::TMemo() { SetBounds(0, 0, 185, 89); }

const TPropertyTable* TMemo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TMemo>([](auto& b) {
        PublishControlProperties<TMemo>(
            b,
            "Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext TabStop Align Alignment "
            "Anchors "
            "BevelEdges BevelInner BevelKind BevelOuter BiDiMode BorderStyle Color Constraints Ctl3D "
            "DragCursor "
            "DragKind DragMode Enabled Font HideSelection ImeMode ImeName Lines MaxLength OEMConvert "
            "ParentBiDiMode "
            "ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ReadOnly ScrollBars ShowHint "
            "TabOrder "
            "Visible WantReturns WantTabs WordWrap",
            {{"TabStop", 1}, {"Color", clWindow}, {"ParentColor", 0}}, [&b](const std::string& n) {
                // Names checked here come first. WordWrap defaults to true for memos, against
                // false for TButton, and Lines is published as an object with no default. Other
                // names, such as ReadOnly or MaxLength, go to PublishEditProperty, which returns
                // false for names neither handles.
                if (n == "Alignment")
                    b.Enumeration(n, AlignmentNames(), &TMemo::Alignment).Default(taLeftJustify);
                else if (n == "Lines")
                    b.Object(n, &TMemo::Lines);
                else if (n == "ScrollBars")
                    b.Enumeration(n, ScrollStyleNames(), &TMemo::ScrollBars).Default(ssNone);
                else if (n == "WantReturns")
                    b.Boolean(n, &TMemo::WantReturns).Default(true);
                else if (n == "WantTabs")
                    b.Boolean(n, &TMemo::WantTabs).Default(false);
                else if (n == "WordWrap")
                    b.Boolean(n, &TMemo::WordWrap).Default(true);
                else
                    return PublishEditProperty(b, n);
                return true;
            });
    });
    return &table;
}

TComboBox::TComboBox() {
    // TComboBox derives straight from TWinControl, so it sets TabStop, Color and ParentColor
    // itself, matching the three pairs in its PropertyTable.
    SetBounds(0, 0, 145, 21);
    TabStop = true;
    Color = clWindow;
    ParentColor = false;
}

const TPropertyTable* TComboBox::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TComboBox>([](auto& b) {
        PublishControlProperties<TComboBox>(
            b,
            "Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext AutoComplete "
            "AutoDropDown "
            "AutoCloseUp BevelEdges BevelInner BevelKind BevelOuter Style Anchors BiDiMode CharCase Color "
            "Constraints Ctl3D DragCursor DragKind DragMode DropDownCount Enabled Font ImeMode ImeName "
            "ItemHeight "
            "ItemIndex MaxLength ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu "
            "ShowHint Sorted TabOrder TabStop Text Visible Items",
            {{"TabStop", 1}, {"Color", clWindow}, {"ParentColor", 0}}, [&b](const std::string& n) {
                using C = TComboBox;
                // CharCase and MaxLength repeat the PublishEditProperty branches, because that
                // template needs fields TComboBox lacks. Items comes last in the name list and is
                // published as an object. SelLength is never named, so it is not streamed.
                if (n == "AutoComplete")
                    b.Boolean(n, &C::AutoComplete).Default(true);
                else if (n == "AutoDropDown")
                    b.Boolean(n, &C::AutoDropDown).Default(false);
                else if (n == "AutoCloseUp")
                    b.Boolean(n, &C::AutoCloseUp).Default(false);
                else if (n == "Style")
                    b.Enumeration(n, ComboBoxStyleNames(), &C::Style).Default(csDropDown);
                else if (n == "CharCase")
                    b.Enumeration(n, CharCaseNames(), &C::CharCase).Default(ecNormal);
                else if (n == "DropDownCount")
                    b.Integer(n, &C::DropDownCount).Default(8);
                // No declared default: always written, whatever the style.
                else if (n == "ItemHeight")
                    b.Integer(n, &C::ItemHeight);
                else if (n == "ItemIndex")
                    b.Integer(n, &C::ItemIndex).Default(-1);
                else if (n == "MaxLength")
                    b.Integer(n, &C::MaxLength).Default(0);
                else if (n == "Sorted")
                    b.Boolean(n, &C::Sorted).Default(false);
                else if (n == "Items")
                    b.Object(n, &C::Items);
                else
                    return false;
                return true;
            });
    });
    return &table;
}

TPanel::TPanel() {
    // Both bevel values set here also appear among the PropertyTable pairs.
    SetBounds(0, 0, 185, 41);
    BevelOuter = bvRaised;
    BevelInner = bvNone;
    ParentColor = false;
}

const TPropertyTable* TPanel::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TPanel>([](auto& b) {
        PublishControlProperties<TPanel>(
            b,
            "Tag Left Top Width Height Cursor Hint Align Alignment Anchors BevelInner BevelOuter BorderStyle "
            "Caption "
            "Color Constraints Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint "
            "TabOrder "
            "TabStop Visible",
            {{"BevelInner", bvNone}, {"BevelOuter", bvRaised}, {"ParentColor", 0}, {"Color", clBtnFace}},
            [&b](const std::string& n) {
                // Alignment defaults to taCenter and BorderStyle to bsNone here, against
                // taLeftJustify for memos and bsSingle for edit boxes.
                if (n == "Alignment")
                    b.Enumeration(n, AlignmentNames(), &TPanel::Alignment).Default(taCenter);
                else if (n == "BorderStyle")
                    b.Enumeration(n, BorderStyleNames(), &TPanel::BorderStyle).Default(bsNone);
                else
                    return false;
                return true;
            });
    });
    return &table;
}

// The strings equal the ClassName() results of TButton, TEdit, TComboBox and TMemo shown above.
void RegisterDocumentControlClasses() {
    RegisterClass<TButton>("TButton");
    RegisterClass<TEdit>("TEdit");
    RegisterClass<TcxCheckBox>("TcxCheckBox");
    RegisterClass<TComboBox>("TComboBox");
    RegisterClass<TMemo>("TMemo");
    RegisterClass<TOleContainer>("TOleContainer");
}

}  // namespace kvd
