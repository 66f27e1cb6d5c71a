#pragma once
// The component pack's check box as a property holder: its check state, its Properties object (values,
// display texts, glyph) and four Style objects (normal, disabled, focused, hot) whose settings are stored
// only once assigned.
#include <cstdint>
#include <string>

#include "platform/Controls.h"
#include "platform/Properties.h"
#include "platform/StdCtrls.h"

namespace kvd {

enum TcxCheckBoxState : uint8_t { cbsUnchecked, cbsChecked, cbsGrayed };
enum TcxCheckBoxNullValueShowingStyle : uint8_t { nssGrayedChecked, nssInactive, nssUnchecked };
enum TcxEditBorderStyle : uint8_t { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
enum TcxEditButtonStyle : uint8_t {
    btsDefault,
    btsFlat,
    bts3D,
    btsUltraFlat,
    btsHotFlat,
    btsOffice11,
    btsSimple
};
enum TcxEditButtonTransparency : uint8_t {
    ebtNone,
    ebtInactive,
    ebtAlways,
    ebtHideInactive,
    ebtHideUnselected
};
enum TcxEditPopupBorderStyle : uint8_t { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };

class TcxCheckBox;

class TcxCheckBoxProperties : public TPersistent {
public:
    explicit TcxCheckBoxProperties(TcxCheckBox& Owner) : FOwner(Owner) {}
    std::string ClassName() const override { return "TcxCheckBoxProperties"; }
    const TPropertyTable* PropertyTable() const override;
    // "Caption" (an older place of the caption): read into the check box's caption, never written.
    void DefineProperties(TFiler& Filer) override;

    TAlignment Alignment = taLeftJustify;
    bool AllowGrayed = false;
    std::string AssignedValues;  // kept as read
    int ClearKey = 0;            // a shortcut
    std::u16string DisplayChecked, DisplayUnchecked, DisplayGrayed;
    bool FullFocusRect = false;
    TPropertyBag Glyph;  // a bitmap, kept as read
    int GlyphCount = 6;
    bool ImmediatePost = false;
    bool MultiLine = false;
    TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
    bool ReadOnly = false;
    bool UseAlignmentWhenInplace = false;
    TVariant ValueChecked = TVariant::Boolean(true);
    TVariant ValueGrayed = TVariant::Null();
    TVariant ValueUnchecked = TVariant::Boolean(false);

private:
    TcxCheckBox& FOwner;
};

class TcxEditStyle : public TPersistent {
public:
    // Bits of AssignedValues: a setting is stored only when assigned.
    enum : uint32_t {
        svBorderColor = 1 << 0,
        svBorderStyle = 1 << 1,
        svColor = 1 << 2,
        svEdges = 1 << 3,
        svHotTrack = 1 << 4,
        svShadow = 1 << 5,
        svTextColor = 1 << 6,
        svTextStyle = 1 << 7,
        svTransparentBorder = 1 << 8,
        svButtonStyle = 1 << 9,
        svButtonTransparency = 1 << 10,
        svPopupBorderStyle = 1 << 11,
    };
    std::string ClassName() const override { return "TcxEditStyle"; }
    const TPropertyTable* PropertyTable() const override;
    // "IsFontAssigned": written when the font was assigned.
    void DefineProperties(TFiler& Filer) override;

    TColor BorderColor = clDefault;
    TcxEditBorderStyle BorderStyle = ebsSingle;
    TColor Color = clDefault;
    uint8_t Edges = 15;  // set of bLeft, bTop, bRight, bBottom
    TFont Font;
    bool FontAssigned = false;
    bool HotTrack = true;
    TPropertyBag LookAndFeel;  // kept as read
    bool Shadow = false;
    std::string StyleController;  // component reference
    TColor TextColor = clDefault;
    uint8_t TextStyle = 0;  // set of fsBold, fsItalic, fsUnderline, fsStrikeOut
    bool TransparentBorder = true;
    TcxEditButtonStyle ButtonStyle = btsDefault;
    TcxEditButtonTransparency ButtonTransparency = ebtNone;
    TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
    uint32_t AssignedValues = 0;

    // Setting from code marks the setting assigned, as reading does.
    void SetBorderStyle(TcxEditBorderStyle v) {
        BorderStyle = v;
        AssignedValues |= svBorderStyle;
    }
    void SetTransparentBorder(bool v) {
        TransparentBorder = v;
        AssignedValues |= svTransparentBorder;
    }
    void SetColor(TColor v) {
        Color = v;
        AssignedValues |= svColor;
    }
    void SetTextColor(TColor v) {
        TextColor = v;
        AssignedValues |= svTextColor;
    }
};

class TcxCheckBox : public TWinControl {
public:
    TcxCheckBox();
    std::string ClassName() const override { return "TcxCheckBox"; }
    const TPropertyTable* PropertyTable() const override;
    // Adds "Height" and "Width", which the check box stores itself instead of as published properties.
    void DefineProperties(TFiler& Filer) override;

    std::string RepositoryItem;  // component reference
    bool ParentBackground = true;
    TcxCheckBoxProperties Properties{*this};
    TcxCheckBoxState State = cbsUnchecked;
    TcxEditStyle Style, StyleDisabled, StyleFocused, StyleHot;
    bool Transparent = false;

    bool Checked() const { return State == cbsChecked; }
};

}  // namespace kvd
