/*
 * Implements the document's item records: the base item, text items, and the non-text kinds
 * (breaks, tabs, controls, pictures, bullets, hotspots, list markers), plus their printing parts
 * and saved forms. Each kind overrides the virtual property, extra-property and header-tail
 * methods. An override handles its own values and passes the rest to its base, so a request walks
 * up the chain until a class claims it. Extra properties travel as "name=value" lines:
 * GetExtraPropertyLines writes them and ReadExtraPropertyLine dispatches them by name.
 * CreateRVItemInfo maps a style number to a class through the built-in kinds or a registry that is
 * filled on first use, and CreateCopy builds on it.
 */
#include "model/RVItem.h"

#include <cstdlib>
#include <map>

#include "model/CRVData.h"
#include "model/RVTable.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"

namespace kvd {

namespace {

// Indexed directly by the property's enum value in ExtraIntPropertyName, so the position of each
// name must match its enum value. The empty first entry stands for the unknown property.
const char* const IntPropNames[] = {
    "",           "vshift",    "vshiftabs",       "width",   "height",    "transparent",
    "tmode",      "tcolor",    "minheightonpage", "spacing", "resizable", "unremovable",
    "nohtmlsize", "ainterval", "visible"};
// The string properties' names, indexed the same way by TRVExtraItemStrProperty.
const char* const StrPropNames[] = {"", "hint", "alt", "filename"};

// Hint returns a reference, so the no-hint case needs a string that lives as long as the program.
const std::string EmptyString;

// Builds one saved property line: the property's name, '=', then the value in decimal, for example
// "=-3" after the name for -3.
std::string IntLine(TRVExtraItemProperty Prop, int Value) {
    return std::string(ExtraIntPropertyName(Prop)) + "=" + std::to_string(Value);
}
std::string StrLine(TRVExtraItemStrProperty Prop, const std::string& Value) {
    return std::string(ExtraStrPropertyName(Prop)) + "=" + Value;
}

// Reads a decimal integer as the record property lines store it; anything else is 0.
int ParseIntOrZero(const std::string& s) {
    // An empty string, trailing characters ("12x"), or a value outside the int32 range
    // ("2147483648") all give 0. strtoll itself accepts leading spaces and a sign.
    if (s.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int>(v);
}

// Metafiles are recognised by class name only, and a null graphic is not one.
bool IsMetafile(const TGraphic* g) { return g && g->ClassName() == "TMetafile"; }

}  // namespace

const char* ExtraIntPropertyName(TRVExtraItemProperty Prop) {
    // Any enum value outside the table gives an empty name.
    return Prop >= rvepUnknown && Prop <= rvepVisible ? IntPropNames[Prop] : "";
}
const char* ExtraStrPropertyName(TRVExtraItemStrProperty Prop) {
    return Prop >= rvespUnknown && Prop <= rvespImageFileName ? StrPropNames[Prop] : "";
}
TRVExtraItemProperty ExtraIntPropertyByName(std::string_view Name) {
    // The search covers rvepVShift to rvepVisible only. A name that matches none of them gives
    // rvepUnknown, which ReadExtraPropertyLine treats as "try the other kinds".
    for (int i = rvepVShift; i <= rvepVisible; ++i)
        if (Name == IntPropNames[i]) return static_cast<TRVExtraItemProperty>(i);
    return rvepUnknown;
}
TRVExtraItemStrProperty ExtraStrPropertyByName(std::string_view Name) {
    for (int i = rvespHint; i <= rvespImageFileName; ++i)
        if (Name == StrPropNames[i]) return static_cast<TRVExtraItemStrProperty>(i);
    return rvespUnknown;
}

// rvsDefStyle means "the paragraph's default text style". A paragraph whose default is negative,
// or a call without a style sheet, falls back to text style 0. ParaNo must index the sheet's
// paragraph styles.
int ResolveTextStyleNo(const TRVStyle* Style, int StyleNo, int ParaNo) {
    if (StyleNo != rvsDefStyle) return StyleNo;
    if (!Style) return 0;
    int d = Style->ParaStyles()[ParaNo].DefStyleNo;
    return d < 0 ? 0 : d;
}

// ---------------------------------------------------------------------------------------------------------
// TCustomRVItemInfo

TCustomRVItemInfo::TCustomRVItemInfo(TCustomRVData*) {}

// The container unlinks and frees the checkpoint of an item it holds before freeing the item; what is
// left here belongs to an item that never reached a container.
TCustomRVItemInfo::~TCustomRVItemInfo() { delete Checkpoint; }

// Copies the fields every item has. The checkpoint is not copied, and the tag is duplicated by
// TRVTag's copy assignment. A source that is not an item goes to TPersistent::Assign. Subclasses
// copy their own fields first and then call their base, so one Assign on the most derived class
// copies everything.
void TCustomRVItemInfo::Assign(const TPersistent& Source) {
    auto* src = dynamic_cast<const TCustomRVItemInfo*>(&Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    StyleNo = src->StyleNo;
    ParaNo = src->ParaNo;
    ItemOptions = src->ItemOptions;
    JumpID = src->JumpID;
    Tag = src->Tag;
    // Through SetHint, so an empty hint stays unallocated in the copy too.
    SetHint(src->Hint());
}

std::unique_ptr<TCustomRVItemInfo> TCustomRVItemInfo::CreateCopy() const {
    std::unique_ptr<TCustomRVItemInfo> copy;
    // The factory knows the class of every built-in and registered style number; an item of another class
    // (a subclass made by code) cannot be copied generically.
    copy = CreateRVItemInfo(StyleNo, nullptr);
    // The exact classes must match. A subclass sharing a built-in style number would otherwise be
    // copied as its base class and lose its own fields.
    if (!copy || typeid(*copy) != typeid(*this))
        throw EConvertError(Format("Cannot assign a %s to a %s", ClassName().c_str(),
                                   copy ? copy->ClassName().c_str() : "nil"));
    // The virtual Assign chain then copies every level's fields into the fresh item.
    copy->Assign(*this);
    return copy;
}

// The three setters keep rvifContinuePara, rvifNewLine and rvifPageBreakBefore exclusive: setting
// one clears the other two. Clearing a flag touches only that flag.
void TCustomRVItemInfo::SetSameAsPrev(bool Value) {
    if (Value)
        ItemOptions = (ItemOptions & ~(rvifNewLine | rvifPageBreakBefore)) | rvifContinuePara;
    else
        ItemOptions &= ~rvifContinuePara;
}

// Full-width items start their own line anyway, so asking one to break the line clears rvifNewLine
// instead and leaves the other flags as they were.
void TCustomRVItemInfo::SetBR(bool Value) {
    if (Value) {
        if (GetBoolValue(rvbpFullWidth)) {
            ItemOptions &= ~rvifNewLine;
            return;
        }
        ItemOptions = (ItemOptions & ~(rvifContinuePara | rvifPageBreakBefore)) | rvifNewLine;
    } else {
        ItemOptions &= ~rvifNewLine;
    }
}

void TCustomRVItemInfo::SetPageBreakBefore(bool Value) {
    if (Value)
        ItemOptions = (ItemOptions & ~(rvifContinuePara | rvifNewLine)) | rvifPageBreakBefore;
    else
        ItemOptions &= ~rvifPageBreakBefore;
}

// No hint is stored as a null pointer, which keeps items without hints small.
const std::string& TCustomRVItemInfo::Hint() const { return FHint ? *FHint : EmptyString; }

// An empty value frees the stored hint instead of storing an empty string.
void TCustomRVItemInfo::SetHint(std::string_view Value) {
    if (Value.empty())
        FHint.reset();
    else
        FHint = std::make_unique<std::string>(Value);
}

int TCustomRVItemInfo::GetMinWidth(const TRVDeviceRes* Device, const TRVStyle*) const {
    // 20 screen pixels, scaled when a device is given. Example: 96 to 192 dpi gives 40.
    return Device ? Device->ToDevice(20) : 20;
}

bool TCustomRVItemInfo::GetBoolValue(int Prop) const {
    // The base item answers true for properties 1 and 2 and for every number from 13 up, and false
    // for the rest. Subclasses override single properties and fall back here.
    if (Prop == 1 || Prop == 2) return true;
    return Prop >= 13;
}

// By default the only extended property that is set is printing through a bitmap.
bool TCustomRVItemInfo::GetBoolValueEx(int Prop, const TRVStyle*) const { return Prop == rvbpPrintToBMP; }

// The base item draws and prints nothing.
void TCustomRVItemInfo::PaintFullWidth(int, int, int, TCanvas&, TRVItemDrawStates, const TRVStyle&, bool,
                                       const TRVDeviceRes*) {}
void TCustomRVItemInfo::Paint(int, int, TCanvas&, TRVItemDrawStates, const TRVStyle&) {}
// Returns false without drawing anything into the bitmap.
bool TCustomRVItemInfo::PrintToBitmap(TBitmap&, bool, TCustomRVData*, const TRVDrawLineInfo*, int,
                                      TRVColorMode) {
    return false;
}
void TCustomRVItemInfo::Print(TCanvas&, int, int, int, bool, TCustomRVData*, const TRVDeviceRes&,
                              TRVColorMode) {}

int TCustomRVItemInfo::GetImageWidth(const TRVStyle*) const { return 0; }
int TCustomRVItemInfo::GetImageHeight(const TRVStyle*) const { return 0; }

// The base item prints as a single piece, so it has no multi-part record.
std::unique_ptr<TRVMultiDrawItemInfo> TCustomRVItemInfo::CreatePrintingDrawItem(TCustomRVData*, const TRVStyle*,
                                                                                const TRVDeviceRes&) {
    return nullptr;
}

void TCustomRVItemInfo::BeforeInserting(TCustomRVData* RVData, std::string& Text) {
    // Without a container there is nothing to notify. Otherwise the container gets rviaInserting
    // together with the item's text.
    if (RVData) RVData->ItemAction(rviaInserting, this, Text, RVData);
}

// Called after the item is placed at ItemNo in RVData, so the text can be fetched by index.
void TCustomRVItemInfo::Inserted(TCustomRVData* RVData, int ItemNo) {
    if (!RVData) return;
    // Markers in the documents this item holds (table cells) now belong to the root's marker list.
    std::vector<TCustomRVData*> docs;
    GetSubDocuments(docs);
    // Only an item that holds sub-documents (such as a table) makes the root rebuild its marker
    // list, and this happens before the inserted notice is sent.
    if (!docs.empty()) RVData->GetRootData()->MarkersChanged();
    std::string text = RVData->GetItemTextR(ItemNo);
    RVData->ItemAction(rviaInserted, this, text, RVData);
}

// The base item's size does not depend on the document width.
void TCustomRVItemInfo::OnDocWidthChange(int, TCustomRVData*, int, bool, const TRVStyle*) {}

// False means the property is not handled here. ReadExtraPropertyLine then drops that line.
bool TCustomRVItemInfo::SetExtraIntProperty(TRVExtraItemProperty, int) { return false; }
bool TCustomRVItemInfo::GetExtraIntProperty(TRVExtraItemProperty, int&) const { return false; }

bool TCustomRVItemInfo::SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) {
    // The hint is the only string property the base item handles, and every level's fallback ends
    // here.
    if (Prop != rvespHint) return false;
    SetHint(Value);
    return true;
}

bool TCustomRVItemInfo::GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const {
    if (Prop != rvespHint) return false;
    Value = Hint();
    return true;
}

bool TCustomRVItemInfo::SetExtraCustomProperty(const std::string&, const std::string&) { return false; }

void TCustomRVItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    // The hint line is written only when there is a hint, so reading it back restores either a
    // hint or nothing.
    if (!Hint().empty()) Lines.push_back(StrLine(rvespHint, Hint()));
}

void TCustomRVItemInfo::ReadExtraPropertyLine(const std::string& Line) {
    // Splits at the first '=', so the value may itself contain '='. Example: "hint=a=b" sets the
    // hint to "a=b". A line without '=' is ignored.
    size_t eq = Line.find('=');
    if (eq == std::string::npos) return;
    std::string name = Line.substr(0, eq), value = Line.substr(eq + 1);
    // Names are tried as integer properties first, then as string properties, and then passed on
    // as custom ones. Integer values go through ParseIntOrZero, so a malformed value is stored as
    // 0.
    if (TRVExtraItemProperty ip = ExtraIntPropertyByName(name); ip != rvepUnknown)
        SetExtraIntProperty(ip, ParseIntOrZero(value));
    else if (TRVExtraItemStrProperty sp = ExtraStrPropertyByName(name); sp != rvespUnknown)
        SetExtraStrProperty(sp, value);
    else
        SetExtraCustomProperty(name, value);
}

// ---------------------------------------------------------------------------------------------------------
// Text items

bool TRVTextItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // Jump and hand-cursor behaviour come from the resolved text style's Jump flag, and without a
    // style sheet they are false.
    switch (Prop) {
        case rvbpJump:
        case rvbpShowHandPoint:
            return Style && Style->TextStyles()[ResolveTextStyleNo(Style, StyleNo, ParaNo)].Jump;
        case rvbpHotColdJump: {
            // The sheet decides: a style without hover colours of its own still lights up in the sheet's
            // HoverColor, and OnStyleHoverSensitive has the last word.
            if (!Style) return false;
            const int no = ResolveTextStyleNo(Style, StyleNo, ParaNo);
            return Style->TextStyles()[no].Jump && Style->IsHoverSensitive(no);
        }
        default:
            return TCustomRVItemInfo::GetBoolValueEx(Prop, Style);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Non-text items

void TRVNonTextItemInfo::Assign(const TPersistent& Source) {
    // Unremovable is copied only from another non-text item. The base fields are copied either
    // way.
    if (auto* src = dynamic_cast<const TRVNonTextItemInfo*>(&Source)) Unremovable = src->Unremovable;
    TCustomRVItemInfo::Assign(Source);
}

int TRVNonTextItemInfo::GetHeight(const TRVStyle* Style) const {
    // Borders are counted on both sides. Example: an image 32 high with a border of 2 is 36 high.
    return GetImageHeight(Style) + 2 * GetBorderHeight();
}
int TRVNonTextItemInfo::GetWidth(const TRVStyle* Style) const {
    return GetImageWidth(Style) + 2 * GetBorderWidth();
}

bool TRVNonTextItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    // Only delete protection is stored here, as Unremovable; any nonzero value sets it.
    if (Prop != rvepDeleteProtect) return TCustomRVItemInfo::SetExtraIntProperty(Prop, Value);
    Unremovable = Value != 0;
    return true;
}

bool TRVNonTextItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    if (Prop != rvepDeleteProtect) return TCustomRVItemInfo::GetExtraIntProperty(Prop, Value);
    Value = Unremovable ? 1 : 0;
    return true;
}

void TRVNonTextItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TCustomRVItemInfo::GetExtraPropertyLines(Lines);
    // Written as 1 and only when set, after the hint line.
    if (Unremovable) Lines.push_back(IntLine(rvepDeleteProtect, 1));
}

bool TRVFullLineItemInfo::GetBoolValue(int Prop) const {
    // Always full width, which also makes SetBR refuse the new-line flag for these items.
    if (Prop == rvbpFullWidth) return true;
    return TRVNonTextItemInfo::GetBoolValue(Prop);
}

// ---------------------------------------------------------------------------------------------------------
// Breaks

TRVBreakItemInfo::TRVBreakItemInfo(TCustomRVData* RVData) : TRVFullLineItemInfo(RVData) {
    // CreateRVItemInfo sets StyleNo again after construction, so this value matters for items
    // built directly.
    StyleNo = rvikBreak;
}

void TRVBreakItemInfo::Assign(const TPersistent& Source) {
    // The line's width, style and colour are copied only from another break.
    if (auto* src = dynamic_cast<const TRVBreakItemInfo*>(&Source)) {
        LineWidth = src->LineWidth;
        Style = src->Style;
        Color = src->Color;
    }
    TRVFullLineItemInfo::Assign(Source);
}

bool TRVBreakItemInfo::GetBoolValue(int Prop) const {
    // Answers false here whatever the base classes would say.
    if (Prop == rvbpRequiresRVFLines) return false;
    return TRVFullLineItemInfo::GetBoolValue(Prop);
}

bool TRVBreakItemInfo::GetBoolValueEx(int Prop, const TRVStyle* S) const {
    // Breaks are never printed through a bitmap.
    if (Prop == rvbpPrintToBMP) return false;
    return TRVFullLineItemInfo::GetBoolValueEx(Prop, S);
}

TColor TRVBreakItemInfo::LineColor(const TRVStyle* S) const {
    // An explicit colour wins. Without one, the line takes text style 0's colour, or clWindowText
    // when there is no style sheet.
    if (Color != clNone) return Color;
    return S ? S->TextStyles()[0].Color : clWindowText;
}

// ---------------------------------------------------------------------------------------------------------
// Rectangle items

void TRVRectItemInfo::Assign(const TPersistent& Source) {
    // Vertical placement, spacing and the minimum height per printed page are copied only from
    // another rectangle item.
    if (auto* src = dynamic_cast<const TRVRectItemInfo*>(&Source)) {
        MinHeightOnPage = src->MinHeightOnPage;
        VAlign = src->VAlign;
        VShiftAbs = src->VShiftAbs;
        VShift = src->VShift;
        Spacing = src->Spacing;
    }
    TRVNonTextItemInfo::Assign(Source);
}

int TRVRectItemInfo::GetMinWidth(const TRVDeviceRes* Device, const TRVStyle* Style) const {
    // The full width including borders, scaled to the device when printing.
    int w = GetWidth(Style);
    return Device ? Device->ToDevice(w) : w;
}

// Shift, absolute shift and spacing are handled here. Spacing goes through SetSpacing instead of a
// direct store.
bool TRVRectItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    switch (Prop) {
        case rvepVShift:
            VShift = Value;
            return true;
        case rvepVShiftAbs:
            VShiftAbs = Value != 0;
            return true;
        case rvepSpacing:
            SetSpacing(Value);
            return true;
        default:
            return TRVNonTextItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRVRectItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    switch (Prop) {
        case rvepVShift:
            Value = VShift;
            return true;
        case rvepVShiftAbs:
            Value = VShiftAbs ? 1 : 0;
            return true;
        case rvepSpacing:
            Value = Spacing;
            return true;
        default:
            return TRVNonTextItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

// Only values that differ from the defaults (shift 0, relative shift, spacing 1) are written,
// after the lines of the base classes.
void TRVRectItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVNonTextItemInfo::GetExtraPropertyLines(Lines);
    if (VShift != 0) Lines.push_back(IntLine(rvepVShift, VShift));
    if (VShiftAbs) Lines.push_back(IntLine(rvepVShiftAbs, 1));
    if (Spacing != 1) Lines.push_back(IntLine(rvepSpacing, Spacing));
}

std::unique_ptr<TRVMultiDrawItemInfo> TRVRectItemInfo::CreateSplittableDrawItem(bool Splittable,
                                                                           const TRVStyle* Style,
                                                                           const TRVDeviceRes& Device) {
    // A split record is made only when splitting is allowed, the item prints through a bitmap and
    // a positive minimum height per page is set. Its content height is the image height, without
    // borders.
    if (Splittable && GetBoolValueEx(rvbpPrintToBMP, Style) && MinHeightOnPage > 0)
        return std::make_unique<TRVMultiDrawItemInfo>(this, GetImageHeight(Style), Device);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Tabs

TRVTabItemInfo::TRVTabItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) { StyleNo = rvikTab; }

void TRVTabItemInfo::Assign(const TPersistent& Source) {
    // The text style and leader are copied only from another tab.
    if (auto* src = dynamic_cast<const TRVTabItemInfo*>(&Source)) {
        TextStyleNo = src->TextStyleNo;
        Leader = src->Leader;
    }
    TRVRectItemInfo::Assign(Source);
}

bool TRVTabItemInfo::GetBoolValue(int Prop) const {
    // Drawing a tab changes the canvas font, whatever the bases answer.
    if (Prop == rvbpDrawingChangesFont) return true;
    return TRVRectItemInfo::GetBoolValue(Prop);
}

bool TRVTabItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // A tab's width depends on the document width.
    if (Prop == rvbpResizeDependsOnDocWidth) return true;
    return TRVRectItemInfo::GetBoolValueEx(Prop, Style);
}

// ---------------------------------------------------------------------------------------------------------
// Controls

TRVControlItemInfo::TRVControlItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) {
    StyleNo = rvikControl;
}

// The item takes ownership of Control and uses AVAlign as its vertical alignment.
TRVControlItemInfo::TRVControlItemInfo(TCustomRVData* RVData, std::unique_ptr<TControl> Control,
                                       uint8_t AVAlign)
    : TRVControlItemInfo(RVData) {
    FControl = std::move(Control);
    VAlign = AVAlign;
}

TRVControlItemInfo::~TRVControlItemInfo() = default;

// Only the flags and the percent width are copied, and this item's own control is kept.
void TRVControlItemInfo::Assign(const TPersistent& Source) {
    // The control itself stays with its item: controls are copied through their component stream.
    if (auto* src = dynamic_cast<const TRVControlItemInfo*>(&Source)) {
        Resizable = src->Resizable;
        FVisible = src->FVisible;
        PercentWidth = src->PercentWidth;
    }
    TRVRectItemInfo::Assign(Source);
}

// The size comes from the control, and is 0 without one.
int TRVControlItemInfo::GetImageWidth(const TRVStyle*) const { return FControl ? FControl->Width() : 0; }
int TRVControlItemInfo::GetImageHeight(const TRVStyle*) const { return FControl ? FControl->Height() : 0; }

int TRVControlItemInfo::GetMinWidth(const TRVDeviceRes* Device, const TRVStyle* Style) const {
    // A control sized by a percentage follows the document width, so it asks only for 20 pixels.
    // Other controls need their full width with borders.
    int w = PercentWidth != 0 ? 20 : GetWidth(Style);
    return Device ? Device->ToDevice(w) : w;
}

bool TRVControlItemInfo::GetBoolValue(int Prop) const {
    // An item without a control is not valid, and every control item can take focus.
    if (Prop == rvbpValid) return FControl != nullptr;
    if (Prop == rvbpAllowsFocus) return true;
    return TRVRectItemInfo::GetBoolValue(Prop);
}

bool TRVControlItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // Only percentages from 1 to 100 make the width follow the document. Example: 0 or 150 leave
    // the width fixed.
    if (Prop == rvbpResizeDependsOnDocWidth) return PercentWidth >= 1 && PercentWidth <= 100;
    return TRVRectItemInfo::GetBoolValueEx(Prop, Style);
}

// The minimum height per page, resizing and visibility belong to controls. Visibility goes through
// SetVisible so that a control already placed changes at once.
bool TRVControlItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    switch (Prop) {
        case rvepMinHeightOnPage:
            MinHeightOnPage = Value;
            return true;
        case rvepResizable:
            Resizable = Value != 0;
            return true;
        case rvepVisible:
            SetVisible(Value != 0);
            return true;
        default:
            return TRVRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRVControlItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    switch (Prop) {
        case rvepMinHeightOnPage:
            Value = MinHeightOnPage;
            return true;
        case rvepResizable:
            Value = Resizable ? 1 : 0;
            return true;
        case rvepVisible:
            Value = FVisible ? 1 : 0;
            return true;
        default:
            return TRVRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

void TRVControlItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVRectItemInfo::GetExtraPropertyLines(Lines);
    if (MinHeightOnPage > 0) Lines.push_back(IntLine(rvepMinHeightOnPage, MinHeightOnPage));
    if (Resizable) Lines.push_back(IntLine(rvepResizable, 1));
    // Only a hidden control writes the visible line, with 0.
    if (!FVisible) Lines.push_back(IntLine(rvepVisible, 0));
}

void TRVControlItemInfo::SetVisible(bool Value) {
    FVisible = Value;
    // The flag is always stored, but a control without a parent is left alone. MovingToPosition
    // applies the flag when the control is placed.
    if (FControl && FControl->Parent()) FControl->SetVisible(Value);
}

void TRVControlItemInfo::MovingToPosition(int x, int y) {
    if (!FControl) return;
    // Tag keeps the unclamped top, and LimitControlTop turns it into the top actually used.
    // Example: x 10, y 100, Spacing 2 gives left 12 and Tag 102.
    FControl->SetTag(y + Spacing);
    FControl->SetBounds(x + Spacing, LimitControlTop(FControl->Tag()), FControl->Width(), FControl->Height());
    FControl->SetVisible(FVisible);
}

void TRVControlItemInfo::OnDocWidthChange(int DocWidth, TCustomRVData*, int, bool Printing, const TRVStyle*) {
    // Skipped when printing, without a control, and for percentages outside 1 to 100.
    if (Printing || !FControl || PercentWidth < 1 || PercentWidth > 100) return;
    // Example: document width 600 at 50% with spacing 5 gives 600 * 50 / 100 - 10 = 290.
    FControl->SetWidth(DocWidth * PercentWidth / 100 - 2 * Spacing);
}

std::unique_ptr<TRVMultiDrawItemInfo> TRVControlItemInfo::CreatePrintingDrawItem(TCustomRVData*,
                                                                            const TRVStyle* Style,
                                                                            const TRVDeviceRes& Device) {
    // Control items always allow splitting. CreateSplittableDrawItem still requires printing
    // through a bitmap and a positive minimum height per page.
    return CreateSplittableDrawItem(true, Style, Device);
}

// Detaches the control while its item sits in the undo list and remembers the parent.
// MovingFromUndoList reattaches it, so the two calls come in that order.
void TRVControlItemInfo::MovingToUndoList() {
    if (!FControl) return;
    FSavedParent = FControl->Parent();
    FControl->SetParent(nullptr);
}

void TRVControlItemInfo::MovingFromUndoList() {
    // Without a remembered parent nothing is reattached. The parent is forgotten either way, so a
    // second call does nothing.
    if (FControl && FSavedParent) FControl->SetParent(FSavedParent);
    FSavedParent = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pictures

TRVGraphicItemInfo::TRVGraphicItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) {
    StyleNo = rvikPicture;
}

TRVGraphicItemInfo::TRVGraphicItemInfo(TCustomRVData* RVData, std::unique_ptr<TGraphic> AImage,
                                       uint8_t AVAlign)
    : TRVGraphicItemInfo(RVData) {
    // The item takes ownership of AImage and uses AVAlign as its vertical alignment.
    Image = std::move(AImage);
    VAlign = AVAlign;
}

void TRVGraphicItemInfo::Assign(const TPersistent& Source) {
    if (auto* src = dynamic_cast<const TRVGraphicItemInfo*>(&Source)) {
        // The source picture is cloned, so the two items never share an image. The drawing copy is
        // left to be rebuilt from the new picture.
        Image = src->Image ? src->Image->Clone() : nullptr;
        ImageCopy.reset();  // recreated on demand
        ImageWidth = src->ImageWidth;
        ImageHeight = src->ImageHeight;
        Interval = src->Interval;
        NoHTMLImageSize = src->NoHTMLImageSize;
        Alt = src->Alt;
        ImageFileName = src->ImageFileName;
    }
    TRVRectItemInfo::Assign(Source);
}

int TRVGraphicItemInfo::GetImageWidth(const TRVStyle*) const {
    // A positive stored size overrides the picture's own. Zero or a negative value falls back to
    // the image, and to 0 without one.
    if (ImageWidth > 0) return ImageWidth;
    return Image ? Image->Width() : 0;
}

int TRVGraphicItemInfo::GetImageHeight(const TRVStyle*) const {
    if (ImageHeight > 0) return ImageHeight;
    return Image ? Image->Height() : 0;
}

bool TRVGraphicItemInfo::GetBoolValue(int Prop) const {
    // A picture item without an image is not valid. Drawing it changes the canvas font.
    if (Prop == rvbpValid) return Image != nullptr;
    if (Prop == rvbpDrawingChangesFont) return true;
    return TRVRectItemInfo::GetBoolValue(Prop);
}

bool TRVGraphicItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // Metafiles print directly and every other picture goes through a bitmap. A missing image is
    // not a metafile, so it answers true.
    if (Prop == rvbpPrintToBMP) return !IsMetafile(Image.get());
    return TRVRectItemInfo::GetBoolValueEx(Prop, Style);
}

bool TRVGraphicItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    switch (Prop) {
        case rvepImageWidth:
            ImageWidth = Value;
            return true;
        case rvepImageHeight:
            ImageHeight = Value;
            return true;
        case rvepMinHeightOnPage:
            MinHeightOnPage = Value;
            return true;
        case rvepNoHTMLImageSize:
            NoHTMLImageSize = Value != 0;
            return true;
        case rvepAnimationInterval:
            Interval = Value;
            return true;
        case rvepTransparent:
        case rvepTransparentMode:
        case rvepTransparentColor:
            // The transparency properties exist only for pictures that have transparency settings.
            // Otherwise false is returned and the line is dropped.
            if (!Image || !Image->HasTransparencySettings()) return false;
            if (Prop == rvepTransparent)
                Image->SetTransparent(Value != 0);
            else if (Prop == rvepTransparentMode)
                Image->SetTransparentMode(Value);
            else
                Image->SetTransparentColor(Value);
            // The drawing copy was made with the old transparency, so it is dropped.
            ImageCopy.reset();
            return true;
        default:
            return TRVRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TRVGraphicItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    switch (Prop) {
        case rvepImageWidth:
            Value = ImageWidth;
            return true;
        case rvepImageHeight:
            Value = ImageHeight;
            return true;
        case rvepMinHeightOnPage:
            Value = MinHeightOnPage;
            return true;
        case rvepNoHTMLImageSize:
            Value = NoHTMLImageSize ? 1 : 0;
            return true;
        case rvepAnimationInterval:
            Value = Interval;
            return true;
        case rvepTransparent:
        case rvepTransparentMode:
        case rvepTransparentColor:
            // Reads fail for the same pictures that cannot store transparency.
            if (!Image || !Image->HasTransparencySettings()) return false;
            Value = Prop == rvepTransparent       ? (Image->Transparent() ? 1 : 0)
                    : Prop == rvepTransparentMode ? Image->TransparentMode()
                                                  : Image->TransparentColor();
            return true;
        default:
            return TRVRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

bool TRVGraphicItemInfo::SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) {
    if (Prop == rvespAlt)
        Alt = Value;
    else if (Prop == rvespImageFileName)
        ImageFileName = Value;
    else
        return TRVRectItemInfo::SetExtraStrProperty(Prop, Value);
    return true;
}

bool TRVGraphicItemInfo::GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const {
    if (Prop == rvespAlt)
        Value = Alt;
    else if (Prop == rvespImageFileName)
        Value = ImageFileName;
    else
        return TRVRectItemInfo::GetExtraStrProperty(Prop, Value);
    return true;
}

void TRVGraphicItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVRectItemInfo::GetExtraPropertyLines(Lines);
    if (ImageWidth > 0) Lines.push_back(IntLine(rvepImageWidth, ImageWidth));
    if (ImageHeight > 0) Lines.push_back(IntLine(rvepImageHeight, ImageHeight));
    if (MinHeightOnPage > 0) Lines.push_back(IntLine(rvepMinHeightOnPage, MinHeightOnPage));
    if (NoHTMLImageSize) Lines.push_back(IntLine(rvepNoHTMLImageSize, 1));
    if (Interval > 0) Lines.push_back(IntLine(rvepAnimationInterval, Interval));
    // Transparency is written only when it is on. The colour line follows only when the mode
    // equals 1.
    if (Image && Image->HasTransparencySettings() && Image->Transparent()) {
        Lines.push_back(IntLine(rvepTransparent, 1));
        Lines.push_back(IntLine(rvepTransparentMode, Image->TransparentMode()));
        if (Image->TransparentMode() == 1)
            Lines.push_back(IntLine(rvepTransparentColor, Image->TransparentColor()));
    }
    if (!ImageFileName.empty()) Lines.push_back(StrLine(rvespImageFileName, ImageFileName));
    if (!Alt.empty()) Lines.push_back(StrLine(rvespAlt, Alt));
}

void TRVGraphicItemInfo::UpdatePaletteInfo(TRVPaletteAction Action, bool ForceRecreateCopy) {
    // The drawing copy is rebuilt by the painting code from the current palette settings.
    if (Action == rvpaDoNothing || ForceRecreateCopy) ImageCopy.reset();
}

std::unique_ptr<TRVMultiDrawItemInfo> TRVGraphicItemInfo::CreatePrintingDrawItem(TCustomRVData*,
                                                                            const TRVStyle* Style,
                                                                            const TRVDeviceRes& Device) {
    // Splitting is allowed only for a picture drawn at its own height. Example: a 400-pixel image
    // shown 200 high prints whole.
    bool ownHeight = ImageHeight == 0 || (Image && ImageHeight == Image->Height());
    return CreateSplittableDrawItem(ownHeight, Style, Device);
}

TRVHotGraphicItemInfo::TRVHotGraphicItemInfo(TCustomRVData* RVData) : TRVGraphicItemInfo(RVData) {
    StyleNo = rvikHotPicture;
}

TRVHotGraphicItemInfo::TRVHotGraphicItemInfo(TCustomRVData* RVData, std::unique_ptr<TGraphic> AImage,
                                             uint8_t AVAlign)
    : TRVGraphicItemInfo(RVData, std::move(AImage), AVAlign) {
    // The delegated constructor set rvikPicture, so the style number is set again here.
    StyleNo = rvikHotPicture;
}

bool TRVHotGraphicItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // Hot pictures are always links and always show the hand cursor.
    if (Prop == rvbpJump || Prop == rvbpShowHandPoint) return true;
    return TRVGraphicItemInfo::GetBoolValueEx(Prop, Style);
}

// ---------------------------------------------------------------------------------------------------------
// Bullets and hotspots

TRVBulletItemInfo::TRVBulletItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) {
    StyleNo = rvikBullet;
}

void TRVBulletItemInfo::Assign(const TPersistent& Source) {
    if (auto* src = dynamic_cast<const TRVBulletItemInfo*>(&Source)) {
        // The copy refers to the same image list as the source and uses the same index.
        ImageList = src->ImageList;
        ImageIndex = src->ImageIndex;
        NoHTMLImageSize = src->NoHTMLImageSize;
        Alt = src->Alt;
    }
    TRVRectItemInfo::Assign(Source);
}

// The size comes from the image list, and is 0 without one.
int TRVBulletItemInfo::GetImageWidth(const TRVStyle*) const { return ImageList ? ImageList->Width() : 0; }
int TRVBulletItemInfo::GetImageHeight(const TRVStyle*) const { return ImageList ? ImageList->Height() : 0; }

bool TRVBulletItemInfo::GetBoolValue(int Prop) const {
    // A bullet without an image list is not valid.
    if (Prop == rvbpValid) return ImageList != nullptr;
    return TRVRectItemInfo::GetBoolValue(Prop);
}

bool TRVBulletItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    // Handles only the "no HTML size" flag and passes every other integer property to the base.
    if (Prop != rvepNoHTMLImageSize) return TRVRectItemInfo::SetExtraIntProperty(Prop, Value);
    NoHTMLImageSize = Value != 0;
    return true;
}

bool TRVBulletItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    if (Prop != rvepNoHTMLImageSize) return TRVRectItemInfo::GetExtraIntProperty(Prop, Value);
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
}

bool TRVBulletItemInfo::SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) {
    // Handles only the alt text and passes every other string property to the base.
    if (Prop != rvespAlt) return TRVRectItemInfo::SetExtraStrProperty(Prop, Value);
    Alt = Value;
    return true;
}

bool TRVBulletItemInfo::GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const {
    if (Prop != rvespAlt) return TRVRectItemInfo::GetExtraStrProperty(Prop, Value);
    Value = Alt;
    return true;
}

void TRVBulletItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVRectItemInfo::GetExtraPropertyLines(Lines);
    if (NoHTMLImageSize) Lines.push_back(IntLine(rvepNoHTMLImageSize, 1));
    // Written after the lines of the base classes, each only when set.
    if (!Alt.empty()) Lines.push_back(StrLine(rvespAlt, Alt));
}

TRVHotspotItemInfo::TRVHotspotItemInfo(TCustomRVData* RVData) : TRVBulletItemInfo(RVData) {
    StyleNo = rvikHotspot;
}

void TRVHotspotItemInfo::Assign(const TPersistent& Source) {
    // The hot image index is copied only from another hotspot.
    if (auto* src = dynamic_cast<const TRVHotspotItemInfo*>(&Source)) HotImageIndex = src->HotImageIndex;
    TRVBulletItemInfo::Assign(Source);
}

bool TRVHotspotItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    if (Prop == rvbpJump || Prop == rvbpShowHandPoint) return true;
    // The hot/cold effect exists only when the hot image differs from the normal one.
    if (Prop == rvbpHotColdJump) return HotImageIndex != ImageIndex;
    return TRVBulletItemInfo::GetBoolValueEx(Prop, Style);
}

// ---------------------------------------------------------------------------------------------------------
// List markers

TRVMarkerItemInfo::TRVMarkerItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) {
    StyleNo = rvikListMarker;
}

TRVMarkerItemInfo::TRVMarkerItemInfo(TCustomRVData* RVData, int AListNo, int ALevel, int AStartFrom,
                                     bool AReset)
    : TRVMarkerItemInfo(RVData) {
    ListNo = AListNo;
    Level = ALevel;
    StartFrom = AStartFrom;
    // Reset comes from AReset and is saved as 1 or 0 in the header tail.
    Reset = AReset;
}

void TRVMarkerItemInfo::Assign(const TPersistent& Source) {
    if (auto* src = dynamic_cast<const TRVMarkerItemInfo*>(&Source)) {
        // The list, level, start number and reset flag are copied only from another marker.
        ListNo = src->ListNo;
        Level = src->Level;
        StartFrom = src->StartFrom;
        Reset = src->Reset;
        NoHTMLImageSize = src->NoHTMLImageSize;
    }
    TRVRectItemInfo::Assign(Source);
}

bool TRVMarkerItemInfo::SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) {
    if (Prop != rvepNoHTMLImageSize) return TRVRectItemInfo::SetExtraIntProperty(Prop, Value);
    NoHTMLImageSize = Value != 0;
    return true;
}

bool TRVMarkerItemInfo::GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const {
    if (Prop != rvepNoHTMLImageSize) return TRVRectItemInfo::GetExtraIntProperty(Prop, Value);
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
}

void TRVMarkerItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    // Markers write this line before the base lines, unlike the other kinds.
    if (NoHTMLImageSize) Lines.push_back(IntLine(rvepNoHTMLImageSize, 1));
    TRVRectItemInfo::GetExtraPropertyLines(Lines);
}

// ---------------------------------------------------------------------------------------------------------
// Multi-part printing records

TRVMultiDrawItemInfo::TRVMultiDrawItemInfo(const TRVRectItemInfo* Item, int ContentHeight,
                                           const TRVDeviceRes& Device)
    : FItem(Item), FContentHeight(ContentHeight), FDevice(Device) {
    // Starts as one part covering the whole content: top 0, the screen height, and that height in
    // device pixels.
    PartsList.push_back({0, ContentHeight, Device.ToDevice(ContentHeight)});
}

bool TRVMultiDrawItemInfo::CanStartAt(int y) const {
    // y arrives in device pixels and is compared in screen pixels. Example: content 500 with
    // minimum 100 gives false for 50 and 450 (too little left below) and true for 300. It also
    // gives true for 600, since the content fits whole.
    int ys = FDevice.ToScreen(y);
    int minh = FItem->MinHeightOnPage;
    return ys > 0 && minh <= ys && (FContentHeight - ys >= minh || FContentHeight < ys);
}

bool TRVMultiDrawItemInfo::SplitAt(int y, TRVDrawLineInfo&) {
    // An empty parts list breaks the invariant the constructor sets up, so it throws.
    if (PartsList.empty()) throw EZovaVaveError("Internal printing error");
    int minh = FItem->MinHeightOnPage;
    TRVMultiDrawItemPart& last = PartsList.back();
    // Without a minimum height, or when the last part is no taller than that minimum, nothing is
    // split.
    if (minh <= 0 || last.Height <= minh) return false;
    int ys = FDevice.ToScreen(y);
    if (ys < minh || last.Height - ys < minh) return false;
    // Both pieces must keep at least the minimum. Example: last part top 0, height 500, minimum
    // 100, split at 300 gives 0+300 and 300+200. A split at 450 fails.
    TRVMultiDrawItemPart next{last.Top + ys, last.Height - ys, 0};
    last.Height = ys;
    last.PrintHeight = FDevice.ToDevice(ys);
    next.PrintHeight = FDevice.ToDevice(next.Height);
    PartsList.push_back(next);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// RVF header tails

bool RVFReadInteger(std::string_view& Cursor, int& Value) {
    // Reads an optional '-' and decimal digits that must end at a space or at the end of the text,
    // then consumes that space. Example: "12 34" gives 12 and leaves "34". On failure the cursor
    // is left unchanged.
    size_t i = 0;
    bool negative = false;
    if (i < Cursor.size() && Cursor[i] == '-') {
        negative = true;
        ++i;
    }
    size_t digitsStart = i;
    int64_t v = 0;
    while (i < Cursor.size() && Cursor[i] >= '0' && Cursor[i] <= '9') {
        v = v * 10 + (Cursor[i] - '0');
        // Stops as soon as the value passes 2^32, so the 64-bit accumulator cannot overflow on
        // long digit runs. The int32 check below does the exact range test.
        if (v > int64_t{1} << 32) return false;
        ++i;
    }
    if (i == digitsStart && !negative) return false;
    if (i < Cursor.size() && Cursor[i] != ' ') return false;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    Value = static_cast<int32_t>(v);
    Cursor.remove_prefix(i < Cursor.size() ? i + 1 : i);
    return true;
}

bool RVFReadQuoted(std::string_view& Cursor, std::string& Value) {
    // Reads a string in double quotes, with a doubled quote standing for one quote, and consumes
    // one following space. Example: "\"a\"\"b\" x" gives a"b and leaves "x".
    if (Cursor.empty() || Cursor[0] != '"') return false;
    std::string out;
    size_t i = 1;
    for (;;) {
        if (i >= Cursor.size()) return false;  // unterminated
        if (Cursor[i] == '"') {
            if (i + 1 < Cursor.size() && Cursor[i + 1] == '"') {
                out.push_back('"');
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        out.push_back(Cursor[i++]);
    }
    // The closing quote must be followed by a space or the end. Value and the cursor change only
    // on success.
    if (i < Cursor.size() && Cursor[i] != ' ') return false;
    Value = std::move(out);
    Cursor.remove_prefix(i < Cursor.size() ? i + 1 : i);
    return true;
}

// The inverse of RVFReadQuoted: each quote is doubled and the whole text is wrapped in quotes.
std::string RVFQuote(std::string_view Value) {
    std::string out = "\"";
    for (char c : Value) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string TRVTextItemInfo::GetRVFHeaderTail() const {
    // An empty hint writes no tail at all, which ReadRVFHeaderTail accepts.
    return Hint().empty() ? std::string() : RVFQuote(Hint());
}

bool TRVTextItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData*) {
    // A missing tail leaves the hint as it was.
    if (Cursor.empty()) return true;
    std::string hint;
    if (!RVFReadQuoted(Cursor, hint)) return false;
    SetHint(hint);
    return true;
}

std::string TRVBreakItemInfo::GetRVFHeaderTail() const {
    return std::to_string(Color) + " " + std::to_string(Style) + " " + std::to_string(LineWidth);
}

bool TRVBreakItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData*) {
    // A missing tail resets the break to no colour, style 0 and width 1.
    if (Cursor.empty()) {
        Color = clNone;
        Style = 0;
        LineWidth = 1;
        return true;
    }
    int color, style, width;
    // Nothing is stored until all three numbers have been read, so a failed read leaves the break
    // unchanged.
    if (!RVFReadInteger(Cursor, color) || !RVFReadInteger(Cursor, style) || !RVFReadInteger(Cursor, width))
        return false;
    Color = color;
    // Narrowed to 8 bits. Example: a width of 300 becomes 44.
    Style = static_cast<uint8_t>(style);
    LineWidth = static_cast<uint8_t>(width);
    return true;
}

std::string TRVRectItemInfo::GetRVFHeaderTail() const { return std::to_string(VAlign); }

bool TRVRectItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData*) {
    // A missing tail resets the alignment to 0.
    if (Cursor.empty()) {
        VAlign = 0;
        return true;
    }
    int v;
    if (!RVFReadInteger(Cursor, v)) return false;
    VAlign = static_cast<uint8_t>(v);
    return true;
}

std::string TRVTabItemInfo::GetRVFHeaderTail() const { return std::to_string(TextStyleNo); }

bool TRVTabItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData*) {
    // TextStyleNo changes only when the number reads successfully.
    if (Cursor.empty()) return true;
    return RVFReadInteger(Cursor, TextStyleNo);
}

namespace {

// An image index at or past the image count: a warning, and 0 when the options allow, else a failed header.
bool CheckImageIndex(TCustomRVData* RVData, const TCustomImageList* List, int& Index) {
    // Passes when there is no list or the index is below the list's count.
    if (!List || Index < List->Count()) return true;
    // Without a container there are no warnings or options to consult, so an index past the end
    // fails.
    if (!RVData) return false;
    RVData->SetRVFWarnings(RVData->GetRVFWarnings() | rvrwImageIndex);
    if (!RVHas(RVData->GetRVFOptions(), rvfoConvLargeImageIdxToZero)) return false;
    Index = 0;
    return true;
}

}  // namespace

std::string TRVBulletItemInfo::GetRVFHeaderTail() const {
    // The image list is saved by its Tag, with 0 when there is none. RVFImageListNeeded turns that
    // number back into a list when reading.
    return std::to_string(ImageList ? static_cast<int32_t>(ImageList->Tag()) : 0) + " " +
           std::to_string(ImageIndex);
}

bool TRVBulletItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) {
    int listTag, index;
    if (!RVFReadInteger(Cursor, listTag) || !RVFReadInteger(Cursor, index)) return false;
    // Without a container the list stays null, which makes CheckImageIndex accept any index.
    ImageList = RVData ? RVData->RVFImageListNeeded(listTag) : nullptr;
    if (!CheckImageIndex(RVData, ImageList, index)) return false;
    ImageIndex = index;
    return true;
}

std::string TRVHotspotItemInfo::GetRVFHeaderTail() const {
    return TRVBulletItemInfo::GetRVFHeaderTail() + " " + std::to_string(HotImageIndex);
}

bool TRVHotspotItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) {
    if (!TRVBulletItemInfo::ReadRVFHeaderTail(Cursor, RVData)) return false;
    // The hot index is optional. Without it the hotspot uses the normal image when hot.
    if (Cursor.empty()) {
        HotImageIndex = ImageIndex;
        return true;
    }
    int hot;
    if (!RVFReadInteger(Cursor, hot) || !CheckImageIndex(RVData, ImageList, hot)) return false;
    HotImageIndex = hot;
    return true;
}

std::string TRVMarkerItemInfo::GetRVFHeaderTail() const {
    // Four numbers, with the reset flag written as 1 or 0.
    return std::to_string(ListNo) + " " + std::to_string(Level) + " " + std::to_string(StartFrom) + " " +
           (Reset ? "1" : "0");
}

bool TRVMarkerItemInfo::ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData*) {
    int list, level, start, reset;
    // All four numbers must be present, and nothing is stored until they have all been read.
    if (!RVFReadInteger(Cursor, list) || !RVFReadInteger(Cursor, level) || !RVFReadInteger(Cursor, start) ||
        !RVFReadInteger(Cursor, reset))
        return false;
    ListNo = list;
    Level = level;
    StartFrom = start;
    Reset = reset != 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Registry and factory

namespace {

// Factories for registered style numbers, and whether the built-in registrations have run.
struct TItemRegistry {
    std::map<int, TRVItemFactory> Classes;
    bool Initialised = false;
};

TItemRegistry& Registry() {
    static TItemRegistry r;
    // The flag is set before the call, so a registration made from inside RegisterTableItemClass
    // reaches this registry without starting the table registration again.
    if (!r.Initialised) {
        // The table unit registers its class when it starts; calling it here ties that unit into every
        // program that uses the factory.
        r.Initialised = true;
        RegisterTableItemClass();
    }
    return r;
}

}  // namespace

void RegisterRVItemClass(int StyleNo, TRVItemFactory Factory) {
    auto& classes = Registry().Classes;
    auto it = classes.find(StyleNo);
    // Registering the same factory again for the same number does nothing.
    if (it != classes.end() && it->second == Factory) return;
    // Numbers above -10 are kept for the built-in kinds, and a number already bound to another
    // factory cannot be rebound. Example: -5 always throws, while -10 is accepted once.
    if (StyleNo > -10 || it != classes.end())
        throw EZovaVaveError("Can't register kvd item type - this StyleNo is already registered");
    classes.emplace(StyleNo, Factory);
}

TRVItemFactory FindRVItemClass(int StyleNo) {
    auto& classes = Registry().Classes;
    auto it = classes.find(StyleNo);
    // Returns null when the number has no registered factory.
    return it == classes.end() ? nullptr : it->second;
}

std::unique_ptr<TCustomRVItemInfo> CreateRVItemInfo(int StyleNo, TCustomRVData* RVData) {
    std::unique_ptr<TCustomRVItemInfo> item;
    // Every non-negative style number is a text item. Negative numbers pick a built-in kind or a
    // registered factory, and an unknown number gives null.
    if (StyleNo >= 0) {
        item = std::make_unique<TRVTextItemInfo>(RVData);
    } else {
        switch (StyleNo) {
            case rvikBreak:
                item = std::make_unique<TRVBreakItemInfo>(RVData);
                break;
            case rvikPicture:
                item = std::make_unique<TRVGraphicItemInfo>(RVData);
                break;
            case rvikHotspot:
                item = std::make_unique<TRVHotspotItemInfo>(RVData);
                break;
            case rvikControl:
                item = std::make_unique<TRVControlItemInfo>(RVData);
                break;
            case rvikBullet:
                item = std::make_unique<TRVBulletItemInfo>(RVData);
                break;
            case rvikHotPicture:
                item = std::make_unique<TRVHotGraphicItemInfo>(RVData);
                break;
            case rvikListMarker:
                item = std::make_unique<TRVMarkerItemInfo>(RVData);
                break;
            case rvikTab:
                item = std::make_unique<TRVTabItemInfo>(RVData);
                break;
            default:
                if (TRVItemFactory f = FindRVItemClass(StyleNo)) item = f(RVData);
                break;
        }
    }
    // The requested number is stored last, so a text item carries its actual text style rather
    // than a constructor default.
    if (item) item->StyleNo = StyleNo;
    return item;
}

}  // namespace kvd
