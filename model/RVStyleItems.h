#pragma once
// The items of the style sheet: text, paragraph and list styles and the small objects they own (borders,
// backgrounds, tab stops, list levels, marker fonts). Fields are public and named as the stored properties;
// where setting a value has a consequence (tab order, template parts) it goes through a setter.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/Cursors.h"
#include "platform/Font.h"
#include "platform/Graphic.h"
#include "platform/ImgList.h"
#include "platform/Picture.h"

namespace kvd {

class TStringList;
class TRVListInfos;
class TRVIntegerList;

// Cursor numbers the style sheet registers: the hyperlink hand and the line-selection arrow.
constexpr TCursor crJump = 101;
constexpr TCursor crRVFlipArrow = 106;

// Sets are bit masks: a set member is the bit 1 << (its ordinal), so the enumerators below are those bits.
constexpr int DEFAULT_CHARSET = 1;

enum TRVAlignment { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum TRVBiDiMode { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };

enum TRVFontStyle : uint8_t { rvfsOverline = 1, rvfsAllCaps = 2 };
using TRVFontStyles = uint8_t;

enum TRVProtectOption : uint16_t {
    rvprStyleProtect = 1 << 0,
    rvprModifyProtect = 1 << 1,
    rvprDeleteProtect = 1 << 2,
    rvprConcateProtect = 1 << 3,
    rvprRVFInsertProtect = 1 << 4,
    rvprDoNotAutoSwitch = 1 << 5,
    rvprParaStartProtect = 1 << 6,
    rvprSticking = 1 << 7,
    rvprStickToTop = 1 << 8,
    rvprStickToBottom = 1 << 9,
};
using TRVProtectOptions = uint16_t;

enum TRVTextOption : uint8_t { rvteoHTMLCode = 1, rvteoRTFCode = 2 };
using TRVTextOptions = uint8_t;

enum TRVFontInfoProperty : uint32_t {
    rvfiFontName = 1u << 0,
    rvfiSize = 1u << 1,
    rvfiCharset = 1u << 2,
    rvfiUnicode = 1u << 3,
    rvfiBold = 1u << 4,
    rvfiItalic = 1u << 5,
    rvfiUnderline = 1u << 6,
    rvfiStrikeout = 1u << 7,
    rvfiOverline = 1u << 8,
    rvfiAllCaps = 1u << 9,
    rvfiVShift = 1u << 10,
    rvfiColor = 1u << 11,
    rvfiBackColor = 1u << 12,
    rvfiJump = 1u << 13,
    rvfiHoverBackColor = 1u << 14,
    rvfiHoverColor = 1u << 15,
    rvfiJumpCursor = 1u << 16,
    rvfiNextStyleNo = 1u << 17,
    rvfiProtection = 1u << 18,
    rvfiCharScale = 1u << 19,
    rvfiBaseStyleNo = 1u << 20,
    rvfiBiDiMode = 1u << 21,
    rvfiCharSpacing = 1u << 22,
    rvfiHTMLCode = 1u << 23,
    rvfiRTFCode = 1u << 24,
    rvfiCustom = 1u << 25,
};
using TRVFontInfoProperties = uint32_t;

enum TRVLineSpacingType { rvlsPercent, rvlsSpaceBetween };

enum TRVParaOption : uint8_t {
    rvpaoNoWrap = 1 << 0,
    rvpaoReadOnly = 1 << 1,
    rvpaoStyleProtect = 1 << 2,
    rvpaoDoNotWantReturns = 1 << 3,
    rvpaoKeepLinesTogether = 1 << 4,
    rvpaoKeepWithNext = 1 << 5,
};
using TRVParaOptions = uint8_t;

enum TRVParaInfoProperty1 : uint32_t {
    rvpiFirstIndent = 1u << 0,
    rvpiLeftIndent = 1u << 1,
    rvpiRightIndent = 1u << 2,
    rvpiSpaceBefore = 1u << 3,
    rvpiSpaceAfter = 1u << 4,
    rvpiAlignment = 1u << 5,
    rvpiNextParaNo = 1u << 6,
    rvpiDefStyleNo = 1u << 7,
    rvpiLineSpacing = 1u << 8,
    rvpiLineSpacingType = 1u << 9,
    rvpiBackground_Color = 1u << 10,
    rvpiBackground_BO_Left = 1u << 11,
    rvpiBackground_BO_Top = 1u << 12,
    rvpiBackground_BO_Right = 1u << 13,
    rvpiBackground_BO_Bottom = 1u << 14,
    rvpiBorder_Color = 1u << 15,
    rvpiBorder_Style = 1u << 16,
    rvpiBorder_Width = 1u << 17,
    rvpiBorder_InternalWidth = 1u << 18,
    rvpiBorder_BO_Left = 1u << 19,
    rvpiBorder_BO_Top = 1u << 20,
    rvpiBorder_BO_Right = 1u << 21,
    rvpiBorder_BO_Bottom = 1u << 22,
    rvpiBorder_Vis_Left = 1u << 23,
    rvpiBorder_Vis_Top = 1u << 24,
    rvpiBorder_Vis_Right = 1u << 25,
    rvpiBorder_Vis_Bottom = 1u << 26,
};
using TRVParaInfoProperties1 = uint32_t;

enum TRVParaInfoProperty2 : uint16_t {
    rvpiNoWrap = 1 << 0,
    rvpiReadOnly = 1 << 1,
    rvpiStyleProtect = 1 << 2,
    rvpiDoNotWantReturns = 1 << 3,
    rvpiKeepLinesTogether = 1 << 4,
    rvpiKeepWithNext = 1 << 5,
    rvpiTabs = 1 << 6,
    rvpiBiDiMode = 1 << 7,
};
using TRVParaInfoProperties2 = uint16_t;

enum TRVBorderStyle { rvbNone, rvbSingle, rvbDouble, rvbTriple, rvbThickInside, rvbThickOutside };
enum TRVTabAlign { rvtaLeft, rvtaRight, rvtaCenter };

enum TRVListType {
    rvlstBullet,
    rvlstPicture,
    rvlstImageList,
    rvlstDecimal,
    rvlstLowerAlpha,
    rvlstUpperAlpha,
    rvlstLowerRoman,
    rvlstUpperRoman,
    rvlstImageListCounter,
    rvlstUnicodeBullet,
};
enum TRVMarkerAlignment { rvmaLeft, rvmaRight, rvmaCenter };

enum TRVListLevelOption : uint8_t { rvloContinuous = 1, rvloLevelReset = 2, rvloLegalStyleNumbering = 4 };
using TRVListLevelOptions = uint8_t;

// Names of enumeration values and set members, indexed by ordinal (bit number for sets): stored files and
// kvdtool's dump name them.
inline constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
inline constexpr const char* FontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
inline constexpr const char* RVAlignmentNames[] = {"rvaLeft", "rvaRight", "rvaCenter", "rvaJustify"};
inline constexpr const char* RVBiDiModeNames[] = {"rvbdUnspecified", "rvbdLeftToRight", "rvbdRightToLeft"};
inline constexpr const char* RVFontStyleNames[] = {"rvfsOverline", "rvfsAllCaps"};
inline constexpr const char* RVProtectOptionNames[] = {
    "rvprStyleProtect",     "rvprModifyProtect",   "rvprDeleteProtect",    "rvprConcateProtect",
    "rvprRVFInsertProtect", "rvprDoNotAutoSwitch", "rvprParaStartProtect", "rvprSticking",
    "rvprStickToTop",       "rvprStickToBottom"};
inline constexpr const char* RVTextOptionNames[] = {"rvteoHTMLCode", "rvteoRTFCode"};
inline constexpr const char* RVFontInfoPropertyNames[] = {
    "rvfiFontName",    "rvfiSize",       "rvfiCharset",     "rvfiUnicode",    "rvfiBold",
    "rvfiItalic",      "rvfiUnderline",  "rvfiStrikeout",   "rvfiOverline",   "rvfiAllCaps",
    "rvfiVShift",      "rvfiColor",      "rvfiBackColor",   "rvfiJump",       "rvfiHoverBackColor",
    "rvfiHoverColor",  "rvfiJumpCursor", "rvfiNextStyleNo", "rvfiProtection", "rvfiCharScale",
    "rvfiBaseStyleNo", "rvfiBiDiMode",   "rvfiCharSpacing", "rvfiHTMLCode",   "rvfiRTFCode",
    "rvfiCustom"};
inline constexpr const char* RVLineSpacingTypeNames[] = {"rvlsPercent", "rvlsSpaceBetween"};
inline constexpr const char* RVParaOptionNames[] = {
    "rvpaoNoWrap",           "rvpaoReadOnly",          "rvpaoStyleProtect",
    "rvpaoDoNotWantReturns", "rvpaoKeepLinesTogether", "rvpaoKeepWithNext"};
inline constexpr const char* RVParaInfoProperty1Names[] = {
    "rvpiFirstIndent",       "rvpiLeftIndent",          "rvpiRightIndent",          "rvpiSpaceBefore",
    "rvpiSpaceAfter",        "rvpiAlignment",           "rvpiNextParaNo",           "rvpiDefStyleNo",
    "rvpiLineSpacing",       "rvpiLineSpacingType",     "rvpiBackground_Color",     "rvpiBackground_BO_Left",
    "rvpiBackground_BO_Top", "rvpiBackground_BO_Right", "rvpiBackground_BO_Bottom", "rvpiBorder_Color",
    "rvpiBorder_Style",      "rvpiBorder_Width",        "rvpiBorder_InternalWidth", "rvpiBorder_BO_Left",
    "rvpiBorder_BO_Top",     "rvpiBorder_BO_Right",     "rvpiBorder_BO_Bottom",     "rvpiBorder_Vis_Left",
    "rvpiBorder_Vis_Top",    "rvpiBorder_Vis_Right",    "rvpiBorder_Vis_Bottom"};
inline constexpr const char* RVParaInfoProperty2Names[] = {
    "rvpiNoWrap",       "rvpiReadOnly", "rvpiStyleProtect", "rvpiDoNotWantReturns", "rvpiKeepLinesTogether",
    "rvpiKeepWithNext", "rvpiTabs",     "rvpiBiDiMode"};
inline constexpr const char* RVBorderStyleNames[] = {"rvbNone",   "rvbSingle",      "rvbDouble",
                                                     "rvbTriple", "rvbThickInside", "rvbThickOutside"};
inline constexpr const char* RVTabAlignNames[] = {"rvtaLeft", "rvtaRight", "rvtaCenter"};
inline constexpr const char* RVListTypeNames[] = {
    "rvlstBullet",     "rvlstPicture",    "rvlstImageList",  "rvlstDecimal",          "rvlstLowerAlpha",
    "rvlstUpperAlpha", "rvlstLowerRoman", "rvlstUpperRoman", "rvlstImageListCounter", "rvlstUnicodeBullet"};
inline constexpr const char* RVMarkerAlignmentNames[] = {"rvmaLeft", "rvmaRight", "rvmaCenter"};
inline constexpr const char* RVListLevelOptionNames[] = {"rvloContinuous", "rvloLevelReset",
                                                         "rvloLegalStyleNumbering"};

// A list level's 8-bit marker template is stored as hexadecimal text ("FormatStringCode"), two upper-case
// digits per byte.
std::string FormatStringToCode(std::string_view FormatString);
// Text of odd length gives an empty string; conversion stops at the first character that is not a
// hexadecimal digit (the result then holds only the bytes converted before it).
std::string CodeToFormatString(std::string_view Code);
// The Unicode template ("FormatStringWCode"): four upper-case digits per UTF-16 code unit, most significant
// digit first.
std::string FormatStringWToCode(std::u16string_view FormatStringW);
// Text whose length is not a multiple of 4 gives an empty string; otherwise as CodeToFormatString.
std::u16string CodeToFormatStringW(std::string_view Code);

// A random identifier in 1..2147483646 (list and template identifiers; never 0, never negative).
int RVRandomId();

// Four integers; stored in the order Left, Right, Top, Bottom.
class TRVRect : public TPersistent {
public:
    std::string ClassName() const override { return "TRVRect"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool operator==(const TRVRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    void SetAll(int Value) { Left = Top = Right = Bottom = Value; }

    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Four booleans; stored in the order Left, Right, Top, Bottom.
class TRVBooleanRect : public TPersistent {
public:
    std::string ClassName() const override { return "TRVBooleanRect"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool operator==(const TRVBooleanRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    void SetAll(bool Value) { Left = Top = Right = Bottom = Value; }

    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
};

class TRVBorder : public TPersistent {
public:
    std::string ClassName() const override { return "TRVBorder"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool operator==(const TRVBorder& o) const {
        return Width == o.Width && InternalWidth == o.InternalWidth && Color == o.Color && Style == o.Style &&
               VisibleBorders == o.VisibleBorders && BorderOffsets == o.BorderOffsets;
    }
    // Total width of the border's lines and gaps, pixels.
    int BorderThickness() const;

    int Width = 1;
    int InternalWidth = 1;
    TColor Color = clWindowText;
    TRVBorderStyle Style = rvbNone;
    TRVBooleanRect VisibleBorders;
    TRVRect BorderOffsets;
};

class TRVBackgroundRect : public TPersistent {
public:
    std::string ClassName() const override { return "TRVBackgroundRect"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool operator==(const TRVBackgroundRect& o) const {
        return Color == o.Color && BorderOffsets == o.BorderOffsets;
    }

    TColor Color = clNone;
    TRVRect BorderOffsets;
};

class TRVTabInfos;

// One tab stop. Its position decides its place in the owning collection, so it is set through SetPosition.
class TRVTabInfo : public TPersistent {
public:
    std::string ClassName() const override { return "TRVTabInfo"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool operator==(const TRVTabInfo& o) const {
        return Align == o.Align && FPosition == o.FPosition && Leader == o.Leader;
    }

    int Position() const { return FPosition; }
    // Re-sorts the owning collection by position.
    void SetPosition(int Value);
    // Index in the owning collection; -1 when the tab belongs to none.
    int Index() const;
    TRVTabInfos* Collection() const { return FCollection; }

    TRVTabAlign Align = rvtaLeft;
    std::string Leader;

private:
    friend class TRVTabInfos;
    int FPosition = 0;
    TRVTabInfos* FCollection = nullptr;
};

// The tab stops of one paragraph style, always in ascending order of position (equal positions keep the
// order in which they were added).
class TRVTabInfos : public TPersistent {
public:
    TRVTabInfos() = default;
    TRVTabInfos(const TRVTabInfos& o);
    TRVTabInfos& operator=(const TRVTabInfos& o);
    std::string ClassName() const override { return "TRVTabInfos"; }
    void Assign(const TPersistent& Source) override;
    bool operator==(const TRVTabInfos& o) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    TRVTabInfo& operator[](int Index) { return *FItems.at(static_cast<size_t>(Index)); }
    const TRVTabInfo& operator[](int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    // A new tab stop at position 0, placed in order.
    TRVTabInfo& Add();
    TRVTabInfo& Add(int Position, TRVTabAlign Align = rvtaLeft, const std::string& Leader = std::string());
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    int IndexOf(const TRVTabInfo* Tab) const;

private:
    friend class TRVTabInfo;
    void SortTabs();
    std::vector<std::unique_ptr<TRVTabInfo>> FItems;
};

// The font of a list level's marker: a font whose defaults are "Arial", 8 points; it stores its name only
// when not "Arial" and its height only when the size is not 8.
class TRVMarkerFont : public TFont {
public:
    static constexpr int DefaultSize = 8;
    static constexpr int DefaultHeight = -11;  // -MulDiv(8, 96, 72)

    TRVMarkerFont() {
        Name = "Arial";
        Height = DefaultHeight;
    }
    std::string ClassName() const override { return "TRVMarkerFont"; }
    // Takes a font, or the five font properties of a text style.
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
};

class TRVListLevelCollection;
class TRVListInfo;

class TRVListLevel : public TPersistent {
public:
    TRVListLevel() = default;
    TRVListLevel(const TRVListLevel& o) { CopyFrom(o); }
    TRVListLevel& operator=(const TRVListLevel& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    std::string ClassName() const override { return "TRVListLevel"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    // "FormatStringCode", "FormatStringWCode" and "ILTag".
    void DefineProperties(TFiler& Filer) override;

    // The marker font, created on first use.
    TRVMarkerFont& Font();
    // The marker font when it was created, else a font with the defaults.
    const TRVMarkerFont& Font() const;
    bool HasFont() const { return FFont != nullptr; }
    void SetFont(const TRVMarkerFont* Value);

    TGraphic* Picture() const { return FPicture.Graphic(); }
    // Copies the picture (nullptr: none) and makes the copy transparent.
    void SetPicture(const TGraphic* Value);
    void SetPicture(std::unique_ptr<TGraphic> Value);

    // Whether the kind draws its marker with the marker font, counts, or shows text of varying width.
    bool UsesFont() const;
    bool HasNumbering() const;
    bool HasVariableWidth() const;

    int Index() const;
    TRVListLevelCollection* Collection() const { return FCollection; }

    TRVListType ListType = rvlstBullet;
    int StartFrom = 1;
    TCustomImageList* ImageList = nullptr;  // not owned
    int ImageIndex = 0;
    std::string FormatString = "\xB7";
    std::u16string FormatStringW;
    int LeftIndent = 0;
    int FirstIndent = 10;
    int MarkerIndent = 0;
    TRVMarkerAlignment MarkerAlignment = rvmaLeft;
    TRVListLevelOptions Options = rvloContinuous | rvloLevelReset;

    // The "ILTag" a document gave this level and the image list it was resolved to (nullptr: none, e.g.
    // without a view). While ImageList is still that list, the document's tag is written back unchanged:
    // the view answers every tag with its one list, whose own tag would replace the document's.
    std::optional<int> StoredImageListTag;
    TCustomImageList* StoredImageList = nullptr;  // not owned

private:
    friend class TRVListLevelCollection;
    void CopyFrom(const TRVListLevel& o);
    std::unique_ptr<TRVMarkerFont> FFont;
    TPicture FPicture;
    TRVListLevelCollection* FCollection = nullptr;
};

class TRVListLevelCollection : public TPersistent {
public:
    explicit TRVListLevelCollection(TRVListInfo* Owner = nullptr) : FOwner(Owner) {}
    TRVListLevelCollection(const TRVListLevelCollection& o) : TPersistent() { CopyFrom(o); }
    TRVListLevelCollection& operator=(const TRVListLevelCollection& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    std::string ClassName() const override { return "TRVListLevelCollection"; }
    void Assign(const TPersistent& Source) override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TRVListLevel& operator[](int Index) { return *FItems.at(static_cast<size_t>(Index)); }
    const TRVListLevel& operator[](int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    TRVListLevel& Add();
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    int IndexOf(const TRVListLevel* Level) const;
    TRVListInfo* Owner() const { return FOwner; }

private:
    friend class TRVListInfo;
    void CopyFrom(const TRVListLevelCollection& o);
    std::vector<std::unique_ptr<TRVListLevel>> FItems;
    TRVListInfo* FOwner = nullptr;
};

// Common part of every style. The four common properties are plain fields for fast reading; code that must
// respect template parts (which lack them) sets them through the Set... operations.
class TCustomRVInfo : public TPersistent {
public:
    void Assign(const TPersistent& Source) override;
    // The common properties (none for template parts).
    const TPropertyTable* PropertyTable() const override;

    virtual void SetBaseStyleNo(int Value);
    virtual void SetStyleName(const std::string& Value);
    virtual void SetStandard(bool Value);
    virtual void SetStyleTemplateId(int Value);
    // False for the parts held inside a style template, which have no common properties.
    virtual bool HasCommonProperties() const { return true; }

    // Style matching (model/RVStyleMatch.cpp). SameStyle: equal formatting (names never compared; style
    // references only unless IgnoreReferences, list identifiers only unless IgnoreId). SameStyleMapped: the
    // equality of a merge, this being the incoming style and Value a style of the sheet, Mapping the sheet
    // index of every incoming style merged so far. Likeness: how alike Value is (higher is more alike).
    virtual bool SameStyle(const TCustomRVInfo& /*Value*/, bool /*IgnoreReferences*/,
                           bool /*IgnoreId*/) const {
        return false;
    }
    virtual bool SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping) const;
    virtual int64_t Likeness(const TCustomRVInfo& /*Value*/) const { return 0; }

    int BaseStyleNo = -1;
    std::string StyleName;
    bool Standard = true;
    int StyleTemplateId = -1;

protected:
    void AssignCommon(const TCustomRVInfo& Source);
};

// Text formatting.
class TCustomRVFontInfo : public TCustomRVInfo {
public:
    TCustomRVFontInfo() { StyleName = "Font Style"; }
    std::string ClassName() const override { return "TCustomRVFontInfo"; }
    // Takes a text style's formatting, or the face name, size, colour, style and character set of a font.
    void Assign(const TPersistent& Source) override;
    // Gives the face name, size, colour, style and character set to a font.
    void AssignToFont(TFont& Font) const;
    const TPropertyTable* PropertyTable() const override;
    bool SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const override;
    int64_t Likeness(const TCustomRVInfo& Value) const override;

    uint8_t Charset = DEFAULT_CHARSET;
    std::string FontName = "Arial";
    int Size = 10;
    TFontStyles Style = 0;
    int VShift = 0;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TColor HoverBackColor = clNone;
    TColor HoverColor = clNone;
    TRVFontStyles StyleEx = 0;
    bool Jump = false;
    TCursor JumpCursor = crJump;
    int CharScale = 100;
    int CharSpacing = 0;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    TRVProtectOptions Protection = 0;
    TRVTextOptions Options = 0;
};

// A text style of the style sheet.
class TFontInfo : public TCustomRVFontInfo {
public:
    std::string ClassName() const override { return "TFontInfo"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const override;
    bool SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping) const override;
    // "SingleSymbols", accepted when read.
    void DefineProperties(TFiler& Filer) override;

    int NextStyleNo = -1;
    bool Unicode = false;
    TRVFontInfoProperties ModifiedProperties = 0;
};

// Paragraph formatting.
class TCustomRVParaInfo : public TCustomRVInfo {
public:
    TCustomRVParaInfo() { StyleName = "Paragraph Style"; }
    std::string ClassName() const override { return "TCustomRVParaInfo"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const override;
    int64_t Likeness(const TCustomRVInfo& Value) const override;

    int FirstIndent = 0;
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TRVAlignment Alignment = rvaLeft;
    TRVBorder Border;
    TRVBackgroundRect Background;
    int LineSpacing = 100;
    TRVLineSpacingType LineSpacingType = rvlsPercent;
    TRVParaOptions Options = 0;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    TRVTabInfos Tabs;
};

// A paragraph style of the style sheet.
class TParaInfo : public TCustomRVParaInfo {
public:
    std::string ClassName() const override { return "TParaInfo"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const override;
    bool SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping) const override;

    int NextParaNo = -1;
    int DefStyleNo = -1;
    TRVParaInfoProperties1 ModifiedProperties1 = 0;
    TRVParaInfoProperties2 ModifiedProperties2 = 0;
};

// A list style: a collection of levels. Its ListId names the list across documents; it is drawn when first
// asked for, and a copy draws its own.
class TRVListInfo : public TCustomRVInfo {
public:
    TRVListInfo() : Levels(this) { StyleName = "List Style"; }
    TRVListInfo(const TRVListInfo& o);
    TRVListInfo& operator=(const TRVListInfo& o);
    std::string ClassName() const override { return "TRVListInfo"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;
    bool SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const override;
    int64_t Likeness(const TCustomRVInfo& Value) const override;
    // "LstID".
    void DefineProperties(TFiler& Filer) override;
    // The collection of the style sheet that holds this style, if any.
    TRVListInfos* Collection() const { return FCollection; }

    int ListId() const;
    void SetListId(int Value) { FListId = Value; }
    // Whether an identifier was drawn or set (no draw happens for styles that never need one).
    bool HasListId() const { return FListId != 0; }

    TRVListLevelCollection Levels;
    bool OneLevelPreview = false;

private:
    friend class TRVListInfos;
    mutable int FListId = 0;
    TRVListInfos* FCollection = nullptr;
};

}  // namespace kvd
