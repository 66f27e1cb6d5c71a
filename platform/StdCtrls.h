#pragma once
// The standard controls that documents embed (button, edit box, memo, combo box) and the panel, as property
// holders: each publishes the properties a component stream carries for it, with its own defaults.
#include <cstdint>
#include <string>

#include "platform/Controls.h"

namespace kvd {

enum TBorderStyle : uint8_t { bsNone, bsSingle };
enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TButton : public TWinControl {
public:
    TButton();
    std::string ClassName() const override { return "TButton"; }
    const TPropertyTable* PropertyTable() const override;
    bool Cancel = false;
    bool Default = false;
    int ModalResult = 0;
    bool WordWrap = false;
};

// What edit boxes and memos share.
class TCustomEdit : public TWinControl {
public:
    TCustomEdit();
    bool AutoSelect = true;
    TBorderStyle BorderStyle = bsSingle;
    TEditCharCase CharCase = ecNormal;
    bool HideSelection = true;
    int MaxLength = 0;
    bool OEMConvert = false;
    bool ReadOnly = false;
};

class TEdit : public TCustomEdit {
public:
    TEdit();
    std::string ClassName() const override { return "TEdit"; }
    const TPropertyTable* PropertyTable() const override;
    uint8_t PasswordChar = 0;  // ANSI character, 0: none
};

class TMemo : public TCustomEdit {
public:
    TMemo();
    std::string ClassName() const override { return "TMemo"; }
    const TPropertyTable* PropertyTable() const override;
    TAlignment Alignment = taLeftJustify;
    TStrings Lines;
    TScrollStyle ScrollBars = ssNone;
    bool WantReturns = true;
    bool WantTabs = false;
    bool WordWrap = true;
};

class TComboBox : public TWinControl {
public:
    TComboBox();
    std::string ClassName() const override { return "TComboBox"; }
    const TPropertyTable* PropertyTable() const override;
    bool AutoComplete = true;
    bool AutoDropDown = false;
    bool AutoCloseUp = false;
    TComboBoxStyle Style = csDropDown;
    TEditCharCase CharCase = ecNormal;
    int DropDownCount = 8;
    int ItemHeight = 16;
    int ItemIndex = -1;
    int MaxLength = 0;
    bool Sorted = false;
    TStrings Items;
    int SelLength = 0;  // run time only
};

class TPanel : public TWinControl {
public:
    TPanel();
    std::string ClassName() const override { return "TPanel"; }
    const TPropertyTable* PropertyTable() const override;
    TAlignment Alignment = taCenter;
    TBorderStyle BorderStyle = bsNone;
};

// Registers the six control classes documents may embed, in this order: TButton, TEdit, TcxCheckBox,
// TComboBox, TMemo, TOleContainer. The program start calls it once; calling it again is harmless.
void RegisterDocumentControlClasses();

}  // namespace kvd
