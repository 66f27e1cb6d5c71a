#pragma once
// Document items: the TCustomRVItemInfo family, their extra properties, the item-class registry and factory,
// and the drawing records that split tall items across printed pages.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RVClasses.h"
#include "model/RVStyle.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Graphic.h"
#include "platform/ImgList.h"

namespace kvd {

class TCustomRVData;
class TCanvas;
class TBitmap;
class TRVMultiDrawItemInfo;

// Item kinds (negative style numbers).
constexpr int rvikBreak = -1;
constexpr int rvikCheckpoint = -2;
constexpr int rvikPicture = -3;
constexpr int rvikHotspot = -4;
constexpr int rvikControl = -5;
constexpr int rvikBullet = -6;
constexpr int rvikBackground = -7;
constexpr int rvikVersion = -8;
constexpr int rvikDocData = -9;
constexpr int rvikHotPicture = -10;
constexpr int rvikListMarker = -11;
constexpr int rvikTab = -12;
constexpr int rvikTable = -60;

// The text style number that means "the paragraph style's default text style".
constexpr int rvsDefStyle = 2147483647;

// Item option bits; only these four are stored in files.
constexpr uint8_t rvifContinuePara = 1;
constexpr uint8_t rvifPageBreakBefore = 2;
constexpr uint8_t rvifNewLine = 4;
constexpr uint8_t rvifUnicode = 8;
constexpr uint8_t rvifStoredMask = 15;

// Boolean queries by number (without the style sheet).
enum TRVItemBoolProperty {
    rvbpFullWidth = 0,
    rvbpValid = 1,
    rvbpRequiresRVFLines = 2,
    rvbpDrawingChangesFont = 4,
    rvbpAllowsFocus = 7,
};

// Boolean queries by number with the style sheet.
enum TRVItemBoolPropertyEx {
    rvbpPrintToBMP = 0,
    rvbpJump = 1,
    rvbpHotColdJump = 3,
    rvbpShowHandPoint = 4,
    rvbpResizeDependsOnDocWidth = 5,
};

// Extra integer properties (numbers as in the record property lines).
enum TRVExtraItemProperty {
    rvepUnknown = 0,
    rvepVShift = 1,
    rvepVShiftAbs = 2,
    rvepImageWidth = 3,
    rvepImageHeight = 4,
    rvepTransparent = 5,
    rvepTransparentMode = 6,
    rvepTransparentColor = 7,
    rvepMinHeightOnPage = 8,
    rvepSpacing = 9,
    rvepResizable = 10,
    rvepDeleteProtect = 11,
    rvepNoHTMLImageSize = 12,
    rvepAnimationInterval = 13,
    rvepVisible = 14,
};

enum TRVExtraItemStrProperty {
    rvespUnknown = 0,
    rvespHint = 1,
    rvespAlt = 2,
    rvespImageFileName = 3,
};

// Names of the extra properties in record property lines ("" for an unknown number).
const char* ExtraIntPropertyName(TRVExtraItemProperty Prop);
const char* ExtraStrPropertyName(TRVExtraItemStrProperty Prop);
// rvepUnknown / rvespUnknown for a name that is not a property (names compare exactly).
TRVExtraItemProperty ExtraIntPropertyByName(std::string_view Name);
TRVExtraItemStrProperty ExtraStrPropertyByName(std::string_view Name);

// Draw states of an item.
using TRVItemDrawStates = uint8_t;
constexpr TRVItemDrawStates rvidsSelected = 1;
constexpr TRVItemDrawStates rvidsCurrent = 2;
constexpr TRVItemDrawStates rvidsHover = 4;
constexpr TRVItemDrawStates rvidsControlFocused = 8;

enum TRVPaletteAction { rvpaDoNothing, rvpaAssignPalette, rvpaCreateCopies, rvpaCreateCopiesEx };

class TCustomRVItemInfo : public TPersistent {
public:
    explicit TCustomRVItemInfo(TCustomRVData* RVData = nullptr);
    ~TCustomRVItemInfo() override;
    TCustomRVItemInfo(const TCustomRVItemInfo&) = delete;
    TCustomRVItemInfo& operator=(const TCustomRVItemInfo&) = delete;
    std::string ClassName() const override { return "TCustomRVItemInfo"; }

    // Copies all properties of Source, an item of the same or a base class; raises EConvertError otherwise.
    void Assign(const TPersistent& Source) override;
    // A new item of the same class with the same properties (no checkpoint, a copied tag).
    std::unique_ptr<TCustomRVItemInfo> CreateCopy() const;

    // Paragraph flags. Setting one of rvifContinuePara, rvifPageBreakBefore, rvifNewLine clears the other
    // two; rvifNewLine is never set on a full-line item.
    bool GetSameAsPrev() const { return (ItemOptions & rvifContinuePara) != 0; }
    void SetSameAsPrev(bool Value);
    bool GetBR() const { return (ItemOptions & rvifNewLine) != 0; }
    void SetBR(bool Value);
    bool GetPageBreakBefore() const { return (ItemOptions & rvifPageBreakBefore) != 0; }
    void SetPageBreakBefore(bool Value);
    bool IsUnicode() const { return (ItemOptions & rvifUnicode) != 0; }
    bool CanBeBorderStart() const { return (ItemOptions & (rvifContinuePara | rvifNewLine)) == 0; }
    bool IsParaStart() const { return CanBeBorderStart(); }

    const std::string& Hint() const;
    void SetHint(std::string_view Value);

    // 1, 2: the associated text style number.
    virtual int GetAssociatedTextStyleNo() const { return -1; }
    virtual void SetAssociatedTextStyleNo(int) {}
    // 4: minimum width in screen pixels, or in device pixels when Device is given.
    virtual int GetMinWidth(const TRVDeviceRes* Device, const TRVStyle* Style) const;
    // 5: the picture of the item, if any.
    virtual TGraphic* AsImage() const { return nullptr; }
    // 6, 7: boolean queries by number.
    virtual bool GetBoolValue(int Prop) const;
    virtual bool GetBoolValueEx(int Prop, const TRVStyle* Style) const;
    // 8-11: painting and printing; the painting layers override these.
    virtual void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TRVItemDrawStates State,
                                const TRVStyle& Style, bool Printing, const TRVDeviceRes* Device);
    virtual void Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style);
    virtual bool PrintToBitmap(TBitmap& Bkgnd, bool Preview, TCustomRVData* RVData,
                               const TRVDrawLineInfo* DrawItem, int Part, TRVColorMode ColorMode);
    virtual void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, TCustomRVData* RVData,
                       const TRVDeviceRes& Device, TRVColorMode ColorMode);
    // 12, 13: content size.
    virtual int GetImageWidth(const TRVStyle* Style) const;
    virtual int GetImageHeight(const TRVStyle* Style) const;
    // 14, 15: borders around the content.
    virtual int GetBorderWidth() const { return 0; }
    virtual int GetBorderHeight() const { return 0; }
    // 16: the parts of the item's printing record when it may be split across pages; nullptr when it
    // prints in one piece (a plain record).
    virtual std::unique_ptr<TRVMultiDrawItemInfo> CreatePrintingDrawItem(TCustomRVData* RVData,
                                                                         const TRVStyle* Style,
                                                                         const TRVDeviceRes& Device);
    // 17, 18: insertion notifications (item actions rviaInserting / rviaInserted).
    virtual void BeforeInserting(TCustomRVData* RVData, std::string& Text);
    virtual void Inserted(TCustomRVData* RVData, int ItemNo);
    // 19: adjusting to the document width during formatting.
    virtual void OnDocWidthChange(int DocWidth, TCustomRVData* RVData, int ItemNo, bool Printing,
                                  const TRVStyle* Style);
    // 20: an extension hook.
    virtual void MarkStylesInUse(TRVIntegerList& /*UsedTextStyles*/) {}

    // Extra properties; false when the item does not keep the property.
    virtual bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value);
    virtual bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const;
    virtual bool SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value);
    virtual bool GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const;
    virtual bool SetExtraCustomProperty(const std::string& Name, const std::string& Value);
    // The record property lines (name=value) this item writes, in their stored order.
    virtual void GetExtraPropertyLines(std::vector<std::string>& Lines) const;
    // Applies one record property line: split at the first "="; integer properties read a non-number
    // as 0; other names go to the custom property operation; a line without "=" is ignored.
    void ReadExtraPropertyLine(const std::string& Line);

    // Palette handling for pictures.
    virtual void UpdatePaletteInfo(TRVPaletteAction /*Action*/, bool /*ForceRecreateCopy*/) {}
    // Loading hooks (the reader calls AfterLoading unless an embedded document is read).
    virtual void BeforeLoading() {}
    virtual void AfterLoading() {}
    // Controls.
    virtual bool OwnsControl(const TControl* /*Control*/) const { return false; }
    virtual void MovingToUndoList() {}
    virtual void MovingFromUndoList() {}
    // Hyperlinks.
    virtual bool IsJump(const TRVStyle* Style) const { return GetBoolValueEx(rvbpJump, Style); }
    // Renumbering of styles after unused ones were removed (Map[old] = new).
    virtual void UpdateStyles(const TRVIntegerList& /*TextStylesMap*/) {}
    // Documents held by the item (table cells), in document order.
    virtual void GetSubDocuments(std::vector<TCustomRVData*>& /*Docs*/) const {}
    // Called by the container just before the item is freed (list markers leave their list).
    virtual void BeforeFree(TCustomRVData* /*RVData*/) {}
    // RVF header tail: the kind-specific fields after the tag, as written (fields joined by single spaces).
    virtual std::string GetRVFHeaderTail() const { return std::string(); }
    // Reads the tail from Cursor (the header line after the tag); false fails the header. RVData answers
    // the image-list request and collects reader warnings.
    virtual bool ReadRVFHeaderTail(std::string_view& /*Cursor*/, TCustomRVData* /*RVData*/) { return true; }

    int StyleNo = 0;
    int ParaNo = 0;
    int JumpID = 0;
    int DrawItemNo = -1;
    uint8_t ItemOptions = 0;
    uint8_t ItemState = 0;
    TRVCPInfo* Checkpoint = nullptr;  // owned by the container's chain through this item
    TRVTag Tag;

protected:
    std::unique_ptr<std::string> FHint;  // nil when empty: most items have no hint
};

class TRVTextItemInfo : public TCustomRVItemInfo {
public:
    using TCustomRVItemInfo::TCustomRVItemInfo;
    std::string ClassName() const override { return "TRVTextItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void GetExtraPropertyLines(std::vector<std::string>&) const override {}
};
// A long document has a text item per paragraph or more: the record fits a 64-byte heap block.
static_assert(sizeof(TRVTextItemInfo) <= 56, "a text item record stays within 56 bytes");

class TRVNonTextItemInfo : public TCustomRVItemInfo {
public:
    using TCustomRVItemInfo::TCustomRVItemInfo;
    std::string ClassName() const override { return "TRVNonTextItemInfo"; }
    void Assign(const TPersistent& Source) override;
    // 21, 22: box height and width including the borders; 23: descent.
    virtual int GetHeight(const TRVStyle* Style) const;
    virtual int GetWidth(const TRVStyle* Style) const;
    virtual int GetDescent() const { return 0; }
    // 24: moves the embedded control to a document position (controls only).
    virtual void MovingToPosition(int /*x*/, int /*y*/) {}
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    bool Unremovable = false;
};

class TRVFullLineItemInfo : public TRVNonTextItemInfo {
public:
    using TRVNonTextItemInfo::TRVNonTextItemInfo;
    std::string ClassName() const override { return "TRVFullLineItemInfo"; }
    bool GetBoolValue(int Prop) const override;
};

class TRVBreakItemInfo : public TRVFullLineItemInfo {
public:
    explicit TRVBreakItemInfo(TCustomRVData* RVData = nullptr);
    std::string ClassName() const override { return "TRVBreakItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void GetExtraPropertyLines(std::vector<std::string>&) const override {}
    // The colour the line is drawn in: Color, or text style 0's colour for clNone.
    TColor LineColor(const TRVStyle* Style) const;
    void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TRVItemDrawStates State,
                        const TRVStyle& Style, bool Printing, const TRVDeviceRes* Device) override;
    uint8_t LineWidth = 1;
    uint8_t Style = 0;  // 0 line, 1 rectangle, 2 sunken bar
    TColor Color = clNone;
};

class TRVRectItemInfo : public TRVNonTextItemInfo {
public:
    using TRVNonTextItemInfo::TRVNonTextItemInfo;
    std::string ClassName() const override { return "TRVRectItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    int GetBorderWidth() const override { return Spacing; }
    int GetBorderHeight() const override { return Spacing; }
    int GetMinWidth(const TRVDeviceRes* Device, const TRVStyle* Style) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    // 25.
    virtual int GetSpacing() const { return Spacing; }
    void SetSpacing(int Value) { Spacing = Value < 0 ? 0 : Value; }

    int MinHeightOnPage = 0;
    uint8_t VAlign = 0;  // 0 baseline, 1 middle on the baseline
    bool VShiftAbs = false;
    int VShift = 0;
    // The current-item and selection frames around the item's box (content plus spacing) at (x, y).
    void PaintFrames(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) const;
    int Spacing = 1;

protected:
    // Multi-part printing records for pictures and controls.
    std::unique_ptr<TRVMultiDrawItemInfo> CreateSplittableDrawItem(bool Splittable, const TRVStyle* Style,
                                                              const TRVDeviceRes& Device);
};

class TRVTabItemInfo : public TRVRectItemInfo {
public:
    explicit TRVTabItemInfo(TCustomRVData* RVData = nullptr);
    std::string ClassName() const override { return "TRVTabItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    int GetAssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int Value) override { TextStyleNo = Value; }
    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void GetExtraPropertyLines(std::vector<std::string>&) const override {}
    int TextStyleNo = rvsDefStyle;
    std::string Leader;
};

class TRVControlItemInfo : public TRVRectItemInfo {
public:
    void Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) override {
        PaintFrames(x, y, Canvas, State, Style);
    }
    explicit TRVControlItemInfo(TCustomRVData* RVData = nullptr);
    // Takes ownership of Control.
    TRVControlItemInfo(TCustomRVData* RVData, std::unique_ptr<TControl> Control, uint8_t VAlign);
    ~TRVControlItemInfo() override;
    std::string ClassName() const override { return "TRVControlItemInfo"; }
    void Assign(const TPersistent& Source) override;
    int GetImageWidth(const TRVStyle* Style) const override;
    int GetImageHeight(const TRVStyle* Style) const override;
    int GetMinWidth(const TRVDeviceRes* Device, const TRVStyle* Style) const override;
    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    bool OwnsControl(const TControl* C) const override { return C != nullptr && C == FControl.get(); }
    void MovingToPosition(int x, int y) override;
    void OnDocWidthChange(int DocWidth, TCustomRVData* RVData, int ItemNo, bool Printing,
                          const TRVStyle* Style) override;
    std::unique_ptr<TRVMultiDrawItemInfo> CreatePrintingDrawItem(TCustomRVData* RVData, const TRVStyle* Style,
                                                            const TRVDeviceRes& Device) override;
    void MovingToUndoList() override;
    void MovingFromUndoList() override;

    TControl* Control() const { return FControl.get(); }
    void SetControl(std::unique_ptr<TControl> Control) { FControl = std::move(Control); }
    std::unique_ptr<TControl> ReleaseControl() { return std::move(FControl); }
    bool Visible() const { return FVisible; }
    // Also shows or hides a control that already has a parent.
    void SetVisible(bool Value);

    bool Resizable = false;
    int PercentWidth = 0;

private:
    bool FVisible = true;
    TWinControl* FSavedParent = nullptr;  // while the item sits in an undo list
    std::unique_ptr<TControl> FControl;
};

// Drives an animated picture: it draws the frame shown now and moves on as time passes
// (model/RVAnimator.h makes them).
class TRVAnimator {
public:
    virtual ~TRVAnimator() = default;
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;
    // Lets ElapsedMs pass; true when another frame is shown now.
    virtual bool Advance(int ElapsedMs) = 0;
};

class TRVGraphicItemInfo : public TRVRectItemInfo {
public:
    explicit TRVGraphicItemInfo(TCustomRVData* RVData = nullptr);
    // 26: takes ownership of Image.
    TRVGraphicItemInfo(TCustomRVData* RVData, std::unique_ptr<TGraphic> Image, uint8_t VAlign);
    std::string ClassName() const override { return "TRVGraphicItemInfo"; }
    void Assign(const TPersistent& Source) override;
    TGraphic* AsImage() const override { return Image.get(); }
    void Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) override;
    int GetImageWidth(const TRVStyle* Style) const override;
    int GetImageHeight(const TRVStyle* Style) const override;
    bool GetBoolValue(int Prop) const override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    bool SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) override;
    bool GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    void UpdatePaletteInfo(TRVPaletteAction Action, bool ForceRecreateCopy) override;
    std::unique_ptr<TRVMultiDrawItemInfo> CreatePrintingDrawItem(TCustomRVData* RVData, const TRVStyle* Style,
                                                            const TRVDeviceRes& Device) override;

    std::unique_ptr<TRVAnimator> Animator;
    std::unique_ptr<TGraphic> Image;
    std::unique_ptr<TGraphic> ImageCopy;
    int ImageWidth = 0;
    int ImageHeight = 0;
    int Interval = 0;
    bool NoHTMLImageSize = false;
    std::string Alt;
    std::string ImageFileName;
};

class TRVHotGraphicItemInfo : public TRVGraphicItemInfo {
public:
    explicit TRVHotGraphicItemInfo(TCustomRVData* RVData = nullptr);
    TRVHotGraphicItemInfo(TCustomRVData* RVData, std::unique_ptr<TGraphic> Image, uint8_t VAlign);
    std::string ClassName() const override { return "TRVHotGraphicItemInfo"; }
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
};

class TRVBulletItemInfo : public TRVRectItemInfo {
public:
    // The list's image (the hovered one for a hovered hotspot), transparent, half blended with the
    // selection colour when selected; then the frames.
    void Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) override;
    // The image at its device size.
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, TCustomRVData* RVData,
               const TRVDeviceRes& Device, TRVColorMode ColorMode) override;
    explicit TRVBulletItemInfo(TCustomRVData* RVData = nullptr);
    std::string ClassName() const override { return "TRVBulletItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    int GetImageWidth(const TRVStyle* Style) const override;
    int GetImageHeight(const TRVStyle* Style) const override;
    bool GetBoolValue(int Prop) const override;
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    bool SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) override;
    bool GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    // 26: the image drawn in a state.
    virtual int GetImageIndex(bool Hot) const { return ImageIndex; }

    TCustomImageList* ImageList = nullptr;  // not owned
    int ImageIndex = 0;
    bool NoHTMLImageSize = false;
    std::string Alt;
};

class TRVHotspotItemInfo : public TRVBulletItemInfo {
public:
    explicit TRVHotspotItemInfo(TCustomRVData* RVData = nullptr);
    std::string ClassName() const override { return "TRVHotspotItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    bool GetBoolValueEx(int Prop, const TRVStyle* Style) const override;
    void GetExtraPropertyLines(std::vector<std::string>&) const override {}
    int GetImageIndex(bool Hot) const override { return Hot ? HotImageIndex : ImageIndex; }
    int HotImageIndex = 0;
};

class TRVMarkerItemInfo : public TRVRectItemInfo {
public:
    explicit TRVMarkerItemInfo(TCustomRVData* RVData = nullptr);
    TRVMarkerItemInfo(TCustomRVData* RVData, int ListNo, int Level, int StartFrom, bool Reset);
    std::string ClassName() const override { return "TRVMarkerItemInfo"; }
    std::string GetRVFHeaderTail() const override;
    bool ReadRVFHeaderTail(std::string_view& Cursor, TCustomRVData* RVData) override;
    void Assign(const TPersistent& Source) override;
    bool SetExtraIntProperty(TRVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TRVExtraItemProperty Prop, int& Value) const override;
    void GetExtraPropertyLines(std::vector<std::string>& Lines) const override;
    // Joining and leaving the marker list of the root document.
    void Inserted(TCustomRVData* RVData, int ItemNo) override;
    void BeforeFree(TCustomRVData* RVData) override;
    // Draws the marker with its top-left at (x, y) (the position already shifted by its left part).
    void Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, TCustomRVData* RVData,
               const TRVDeviceRes& Device, TRVColorMode ColorMode) override;

    // The level the marker shows: Levels[min(Level, count - 1)] of its list style; nullptr without a list,
    // without a level, or when the style sheet has no such list or the list no levels.
    const TRVListLevel* GetLevelInfo(const TRVStyle* Style) const;
    // The text drawn for the marker (the Unicode template or the marker text in the font's code page);
    // empty for picture and image kinds.
    std::u16string DisplayText(const TRVListLevel& Level) const;

    int ListNo = -1;
    int Level = -1;
    int StartFrom = 1;
    bool Reset = false;
    int Counter = 1;
    std::string MarkerText;
    bool NoHTMLImageSize = false;
    int MarkerListIndex = -1;  // cached position in the marker list, checked on use

private:
    void Draw(TCanvas& Canvas, int x, int y, const TRVStyle& Style, TRVColorMode ColorMode,
              const TRVDeviceRes* Device);
};

// One vertical part of an item split across pages: Top and Height in screen pixels of the item's content,
// PrintHeight the height in device pixels.
struct TRVMultiDrawItemPart {
    int Top = 0;
    int Height = 0;
    int PrintHeight = 0;
};

// The parts of a printing record of a picture or control that may be split across pages; the record itself
// stays a plain TRVDrawLineInfo, and its list keeps these parts beside it.
class TRVMultiDrawItemInfo {
public:
    TRVMultiDrawItemInfo(const TRVRectItemInfo* Item, int ContentHeight, const TRVDeviceRes& Device);
    virtual ~TRVMultiDrawItemInfo() = default;
    // Whether the item may start on a page y device pixels above the page bottom.
    virtual bool CanStartAt(int y) const;
    // Cuts the last part at y device pixels; false when refused. Record is the record the parts belong to:
    // a record may grow when it splits (a table repeats its heading rows on every part). Raises
    // EZovaVaveError "Internal printing error" when the record has no part.
    virtual bool SplitAt(int y, TRVDrawLineInfo& Record);
    std::vector<TRVMultiDrawItemPart> PartsList;

protected:
    // For records of other items that cut themselves (tables): they keep PartsList themselves.
    TRVMultiDrawItemInfo() : FItem(nullptr), FContentHeight(0) {}

private:
    const TRVRectItemInfo* FItem;
    int FContentHeight;
    TRVDeviceRes FDevice;
};

// The item-class registry: style numbers of -10 and below mapped to item classes.
using TRVItemFactory = std::unique_ptr<TCustomRVItemInfo> (*)(TCustomRVData*);
template <class T>
std::unique_ptr<TCustomRVItemInfo> CreateRVItem(TCustomRVData* RVData) {
    return std::make_unique<T>(RVData);
}
// Raises EZovaVaveError "Can't register kvd item type - this StyleNo is already registered" for a style
// number above -10 or one registered with another class; registering the same class again does nothing.
void RegisterRVItemClass(int StyleNo, TRVItemFactory Factory);
template <class T>
void RegisterRVItemClass(int StyleNo) {
    RegisterRVItemClass(StyleNo, &CreateRVItem<T>);
}
TRVItemFactory FindRVItemClass(int StyleNo);
// The factory: text items for 0 and above, the built-in classes, the registered classes, or nullptr.
std::unique_ptr<TCustomRVItemInfo> CreateRVItemInfo(int StyleNo, TCustomRVData* RVData);

// RVF header fields. An integer is an optional "-" and decimal digits ended by a space (consumed) or the end
// of the line; a lone "-" reads as 0. False (Cursor unchanged) when the field is missing or not an integer.
bool RVFReadInteger(std::string_view& Cursor, int& Value);
// A double-quoted string with doubled inner quotes, followed by a space (consumed) or the end of the line.
bool RVFReadQuoted(std::string_view& Cursor, std::string& Value);
std::string RVFQuote(std::string_view Value);

// The text style a text item of StyleNo in paragraph ParaNo is drawn with (2147483647 resolved through the
// paragraph's DefStyleNo, 0 when that is negative).
int ResolveTextStyleNo(const TRVStyle* Style, int StyleNo, int ParaNo);

}  // namespace kvd
