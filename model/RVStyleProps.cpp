// Property tables of the style classes: storage order, defaults and stored conditions, and the extra
// properties of the style records ("SingleSymbols", "LstID", "FormatStringCode", "FormatStringWCode",
// "ILTag"). The component stream writes and reads styles from these alone.
#include <iterator>

#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "platform/Filer.h"
#include "platform/Properties.h"

namespace kvd {

namespace {

// Builds a TEnumNames from a fixed array of C strings. The array size is deduced from its type, so
// every entry of the array is included.
template <size_t N>
TEnumNames NamesOf(const char* const (&a)[N]) {
    return TEnumNames(std::begin(a), std::end(a));
}

// The static local is built once, on the first call. Both the font tables and TRVMarkerFont's
// "Style" set share this one instance.
const TEnumNames& FontStyles() {
    static const TEnumNames n = NamesOf(FontStyleNames);
    return n;
}

// Adds the four properties that every style record with a common part carries, in this storage
// order. A property with a Default is skipped when it holds that value, so a style with
// BaseStyleNo -1 and Standard true stores neither of them.
template <class T>
void AddCommon(TPropertyTableBuilder<T>& b) {
    // Through the setters: a template part refuses them.
    b.Integer(
         "BaseStyleNo", [](const T& s) { return s.BaseStyleNo; }, [](T& s, int v) { s.SetBaseStyleNo(v); })
        .Default(-1);
    b.String(
        "StyleName", [](const T& s) { return s.StyleName; },
        [](T& s, const std::string& v) { s.SetStyleName(v); });
    b.Boolean(
         "Standard", [](const T& s) { return s.Standard; }, [](T& s, bool v) { s.SetStandard(v); })
        .Default(true);
    b.Integer(
         "StyleTemplateId", [](const T& s) { return s.StyleTemplateId; },
         [](T& s, int v) { s.SetStyleTemplateId(v); })
        .Default(-1);
}

// The four name tables are static locals of a template function, so each instantiation for a T
// keeps its own copy, built on its first call. The member pointers name TCustomRVFontInfo and are
// applied to the T being built, so T has to have that class as its base.
template <class T>
void AddFont(TPropertyTableBuilder<T>& b) {
    static const TEnumNames styleEx = NamesOf(RVFontStyleNames);
    static const TEnumNames bidi = NamesOf(RVBiDiModeNames);
    static const TEnumNames protection = NamesOf(RVProtectOptionNames);
    static const TEnumNames options = NamesOf(RVTextOptionNames);
    using F = TCustomRVFontInfo;
    // Idents gives the stream identifiers for the integer values that CharsetIdents lists. Colours
    // and cursors below use ColorIdents and CursorIdents the same way.
    b.Integer("Charset", &F::Charset).Idents(CharsetIdents()).Default(DEFAULT_CHARSET);
    b.String("FontName", &F::FontName);
    b.Integer("Size", &F::Size).Default(10);
    b.Set("Style", FontStyles(), &F::Style).Default(0);
    b.Integer("VShift", &F::VShift).Default(0);
    b.Integer("Color", &F::Color).Idents(ColorIdents()).Default(clWindowText);
    // clNone is the default of the three optional colours, so a style with no background or hover
    // colour stores none of them.
    b.Integer("BackColor", &F::BackColor).Idents(ColorIdents()).Default(clNone);
    b.Integer("HoverBackColor", &F::HoverBackColor).Idents(ColorIdents()).Default(clNone);
    b.Integer("HoverColor", &F::HoverColor).Idents(ColorIdents()).Default(clNone);
    b.Set("StyleEx", styleEx, &F::StyleEx).Default(0);
    b.Boolean("Jump", &F::Jump).Default(false);
    b.Integer("JumpCursor", &F::JumpCursor).Idents(CursorIdents()).Default(crJump);
    b.Integer("CharScale", &F::CharScale).Default(100);
    b.Integer("CharSpacing", &F::CharSpacing).Default(0);
    b.Enumeration("BiDiMode", bidi, &F::BiDiMode).Default(rvbdUnspecified);
    b.Set("Protection", protection, &F::Protection).Default(0);
    b.Set("Options", options, &F::Options).Default(0);
}

// Border and Background are nested objects written through their own tables (TRVBorder and
// TRVBackgroundRect below). Tabs is a collection, and its items use the TRVTabInfo table.
template <class T>
void AddPara(TPropertyTableBuilder<T>& b) {
    static const TEnumNames alignment = NamesOf(RVAlignmentNames);
    static const TEnumNames spacing = NamesOf(RVLineSpacingTypeNames);
    static const TEnumNames options = NamesOf(RVParaOptionNames);
    static const TEnumNames bidi = NamesOf(RVBiDiModeNames);
    using P = TCustomRVParaInfo;
    b.Integer("FirstIndent", &P::FirstIndent).Default(0);
    b.Integer("LeftIndent", &P::LeftIndent).Default(0);
    b.Integer("RightIndent", &P::RightIndent).Default(0);
    b.Integer("SpaceBefore", &P::SpaceBefore).Default(0);
    b.Integer("SpaceAfter", &P::SpaceAfter).Default(0);
    b.Enumeration("Alignment", alignment, &P::Alignment).Default(rvaLeft);
    b.Object("Border", &P::Border);
    b.Object("Background", &P::Background);
    b.Integer("LineSpacing", &P::LineSpacing).Default(100);
    b.Enumeration("LineSpacingType", spacing, &P::LineSpacingType).Default(rvlsPercent);
    b.Set("Options", options, &P::Options).Default(0);
    b.Enumeration("BiDiMode", bidi, &P::BiDiMode).Default(rvbdUnspecified);
    b.Collection("Tabs", &P::Tabs);
}

template <class T>
void AddList(TPropertyTableBuilder<T>& b) {
    b.Collection("Levels", &TRVListInfo::Levels);
    b.Boolean("OneLevelPreview", &TRVListInfo::OneLevelPreview).Default(false);
}

// A code read back as text: characters outside ASCII cannot be digits and keep their place.
std::string CodeText(const std::u16string& s) {
    std::string r(s.size(), '?');
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] < 0x80) r[i] = static_cast<char>(s[i]);
    return r;
}

}  // namespace

// Build runs the lambda once with a builder for the class. The function-local static makes that
// happen on the first call only, and the returned pointer stays valid for the rest of the program.
const TPropertyTable* TRVRect::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVRect>([](auto& b) {
        b.Integer("Left", &TRVRect::Left).Default(0);
        b.Integer("Right", &TRVRect::Right).Default(0);
        b.Integer("Top", &TRVRect::Top).Default(0);
        b.Integer("Bottom", &TRVRect::Bottom).Default(0);
    });
    return &table;
}

// Every side defaults to true, so a rectangle stores only the sides that were switched off.
const TPropertyTable* TRVBooleanRect::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVBooleanRect>([](auto& b) {
        b.Boolean("Left", &TRVBooleanRect::Left).Default(true);
        b.Boolean("Right", &TRVBooleanRect::Right).Default(true);
        b.Boolean("Top", &TRVBooleanRect::Top).Default(true);
        b.Boolean("Bottom", &TRVBooleanRect::Bottom).Default(true);
    });
    return &table;
}

// VisibleBorders and BorderOffsets are written with the TRVBooleanRect and TRVRect tables above.
// The border's own defaults are a width of 1 and style rvbNone.
const TPropertyTable* TRVBorder::PropertyTable() const {
    static const TEnumNames styles = NamesOf(RVBorderStyleNames);
    static const TPropertyTable table = TPropertyTable::Build<TRVBorder>([](auto& b) {
        b.Integer("Width", &TRVBorder::Width).Default(1);
        b.Integer("InternalWidth", &TRVBorder::InternalWidth).Default(1);
        b.Integer("Color", &TRVBorder::Color).Idents(ColorIdents()).Default(clWindowText);
        b.Enumeration("Style", styles, &TRVBorder::Style).Default(rvbNone);
        b.Object("VisibleBorders", &TRVBorder::VisibleBorders);
        b.Object("BorderOffsets", &TRVBorder::BorderOffsets);
    });
    return &table;
}

const TPropertyTable* TRVBackgroundRect::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVBackgroundRect>([](auto& b) {
        b.Integer("Color", &TRVBackgroundRect::Color).Idents(ColorIdents()).Default(clNone);
        b.Object("BorderOffsets", &TRVBackgroundRect::BorderOffsets);
    });
    return &table;
}

// Position goes through the accessor pair, so a value read from a stream passes through
// SetPosition like any other assignment.
const TPropertyTable* TRVTabInfo::PropertyTable() const {
    static const TEnumNames aligns = NamesOf(RVTabAlignNames);
    static const TPropertyTable table = TPropertyTable::Build<TRVTabInfo>([](auto& b) {
        b.Enumeration("Align", aligns, &TRVTabInfo::Align).Default(rvtaLeft);
        // No default: always stored.
        b.Integer(
            "Position", [](const TRVTabInfo& t) { return t.Position(); },
            [](TRVTabInfo& t, int v) { t.SetPosition(v); });
        b.String("Leader", &TRVTabInfo::Leader);
    });
    return &table;
}

// Height and Name use Stored predicates instead of defaults. Height is written when Size() differs
// from DefaultSize, even though the property itself is Height. Name is written whenever it is not
// "Arial". When either is absent, reading leaves the object's current value.
const TPropertyTable* TRVMarkerFont::PropertyTable() const {
    static const TEnumNames pitches = NamesOf(FontPitchNames);
    static const TPropertyTable table = TPropertyTable::Build<TRVMarkerFont>([](auto& b) {
        b.Integer("Charset", &TRVMarkerFont::Charset).Idents(CharsetIdents()).Default(DEFAULT_CHARSET);
        // No declared default: a level's font always carries its colour.
        b.Integer("Color", &TRVMarkerFont::Color).Idents(ColorIdents());
        b.Integer("Height", &TRVMarkerFont::Height).Stored([](const TRVMarkerFont& f) {
            return f.Size() != DefaultSize;
        });
        b.String("Name", &TRVMarkerFont::Name).Stored([](const TRVMarkerFont& f) {
            return f.Name != "Arial";
        });
        b.Enumeration("Pitch", pitches, &TRVMarkerFont::Pitch).Default(fpDefault);
        b.Set("Style", FontStyles(), &TRVMarkerFont::Style).Default(0);
    });
    return &table;
}

// Picture is reached directly through the FPicture field. Font is written only while HasFont()
// reports a font, so a level without one has no Font entry in the stream.
const TPropertyTable* TRVListLevel::PropertyTable() const {
    static const TEnumNames types = NamesOf(RVListTypeNames);
    static const TEnumNames alignments = NamesOf(RVMarkerAlignmentNames);
    static const TEnumNames options = NamesOf(RVListLevelOptionNames);
    static const TPropertyTable table = TPropertyTable::Build<TRVListLevel>([](auto& b) {
        b.Enumeration("ListType", types, &TRVListLevel::ListType).Default(rvlstBullet);
        b.Integer("StartFrom", &TRVListLevel::StartFrom).Default(1);
        // ImageList is not published: documents name the list by its tag ("ILTag").
        b.Integer("ImageIndex", &TRVListLevel::ImageIndex).Default(0);
        // FormatString and FormatStringW travel as hexadecimal codes (DefineProperties).
        b.Integer("LeftIndent", &TRVListLevel::LeftIndent).Default(0);
        b.Integer("FirstIndent", &TRVListLevel::FirstIndent).Default(10);
        b.Integer("MarkerIndent", &TRVListLevel::MarkerIndent).Default(0);
        b.Enumeration("MarkerAlignment", alignments, &TRVListLevel::MarkerAlignment).Default(rvmaLeft);
        b.Object("Picture", [](TRVListLevel& l) -> TPicture& { return l.FPicture; });
        b.Object("Font", [](TRVListLevel& l) -> TRVMarkerFont& {
             return l.Font();
         }).Stored([](const TRVListLevel& l) { return l.HasFont(); });
        // Options defaults to the pair rvloContinuous and rvloLevelReset, so only a different
        // combination is written.
        b.Set("Options", options, &TRVListLevel::Options).Default(rvloContinuous | rvloLevelReset);
    });
    return &table;
}

// Each DefineProperty call takes a name, a reader, a writer and a condition. The writer runs only
// while the condition holds at the time of writing.
void TRVListLevel::DefineProperties(TFiler& Filer) {
    // The stored text goes through CodeText before CodeToFormatString. FormatStringToCode's result
    // is converted from UTF-8 to UTF-16 for writing. The entry is skipped when FormatString equals
    // the one-character string in the condition.
    Filer.DefineProperty(
        "FormatStringCode",
        [this](TReader& r) { FormatString = CodeToFormatString(CodeText(r.ReadString())); },
        [this](TWriter& w) { w.WriteString(Utf8ToUtf16(FormatStringToCode(FormatString))); },
        FormatString != "\xB7");
    // The wide format string is written only when it is non-empty. An empty one reads back as
    // absent.
    Filer.DefineProperty(
        "FormatStringWCode",
        [this](TReader& r) { FormatStringW = CodeToFormatStringW(CodeText(r.ReadString())); },
        [this](TWriter& w) { w.WriteString(Utf8ToUtf16(FormatStringWToCode(FormatStringW))); },
        !FormatStringW.empty());
    // On reading, the stored tag is turned back into an image list through the owning collection's
    // callback. On writing, the tag comes either from the remembered value or from the current
    // list.
    Filer.DefineProperty(
        "ILTag",
        [this](TReader& r) {
            int tag = static_cast<int>(r.ReadInteger());
            // The chain is FCollection, then its Owner(), then that owner's Collection(). Any null
            // link gives nullptr, and the level ends up with no image list.
            TRVListInfos* infos =
                FCollection && FCollection->Owner() ? FCollection->Owner()->Collection() : nullptr;
            // If the callback is unset, or it finds nothing for the tag, ImageList becomes null.
            ImageList = infos && infos->ImageListNeeded ? infos->ImageListNeeded(tag) : nullptr;
            // Remembering both the tag and the list that resolved it lets an unresolved tag
            // survive a read and write cycle.
            StoredImageListTag = tag;
            StoredImageList = ImageList;
        },
        [this](TWriter& w) {
            // Suppose tag 5 was read and the callback returned null: ImageList and StoredImageList
            // are both null, so 5 is written back. Once ImageList differs from the remembered
            // list, its own Tag() is written. The condition below keeps ImageList->Tag() from
            // being reached while ImageList is null. A tag that resolved to a list which was later
            // cleared is no longer written.
            w.WriteInteger(StoredImageListTag && ImageList == StoredImageList ? *StoredImageListTag
                                                                              : ImageList->Tag());
        },
        ImageList != nullptr || (StoredImageListTag && StoredImageList == nullptr));
}

// The bare base class has only the common part.
const TPropertyTable* TCustomRVInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TCustomRVInfo>([](auto& b) { AddCommon(b); });
    return &table;
}

const TPropertyTable* TCustomRVFontInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TCustomRVFontInfo>([](auto& b) {
        AddCommon(b);
        AddFont(b);
    });
    return &table;
}

// Storage order follows the order of the builder calls. The common properties come first, then the
// font properties, then the three TFontInfo-only ones.
const TPropertyTable* TFontInfo::PropertyTable() const {
    static const TEnumNames modified = NamesOf(RVFontInfoPropertyNames);
    static const TPropertyTable table = TPropertyTable::Build<TFontInfo>([](auto& b) {
        AddCommon(b);
        AddFont(b);
        b.Integer("NextStyleNo", &TFontInfo::NextStyleNo).Default(-1);
        b.Boolean("Unicode", &TFontInfo::Unicode).Default(false);
        b.Set("ModifiedProperties", modified, &TFontInfo::ModifiedProperties).Default(0);
    });
    return &table;
}

void TFontInfo::DefineProperties(TFiler& Filer) {
    // Older files mark symbol-font styles this way; it is never written.
    Filer.DefineProperty(
        "SingleSymbols",
        [this](TReader& r) {
            // A false value leaves Protection unchanged. A true value ORs in the two flags without
            // clearing any others.
            if (r.ReadBoolean()) Protection |= rvprStyleProtect | rvprDoNotAutoSwitch;
        },
        nullptr, false);
}

const TPropertyTable* TCustomRVParaInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TCustomRVParaInfo>([](auto& b) {
        AddCommon(b);
        AddPara(b);
    });
    return &table;
}

// Mirrors TFontInfo: the common and paragraph parts, then NextParaNo, DefStyleNo and the two
// ModifiedProperties sets. The sets use the same name tables as TRVStyleTemplate's
// ValidParaProperties1 and ValidParaProperties2.
const TPropertyTable* TParaInfo::PropertyTable() const {
    static const TEnumNames modified1 = NamesOf(RVParaInfoProperty1Names);
    static const TEnumNames modified2 = NamesOf(RVParaInfoProperty2Names);
    static const TPropertyTable table = TPropertyTable::Build<TParaInfo>([](auto& b) {
        AddCommon(b);
        AddPara(b);
        b.Integer("NextParaNo", &TParaInfo::NextParaNo).Default(-1);
        b.Integer("DefStyleNo", &TParaInfo::DefStyleNo).Default(-1);
        b.Set("ModifiedProperties1", modified1, &TParaInfo::ModifiedProperties1).Default(0);
        b.Set("ModifiedProperties2", modified2, &TParaInfo::ModifiedProperties2).Default(0);
    });
    return &table;
}

const TPropertyTable* TRVListInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVListInfo>([](auto& b) {
        AddCommon(b);
        AddList(b);
    });
    return &table;
}

void TRVListInfo::DefineProperties(TFiler& Filer) {
    // The condition is always true, so the list identifier is written for every list. It is read
    // back through SetListId.
    Filer.DefineProperty(
        "LstID", [this](TReader& r) { SetListId(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(ListId()); }, true);
}

// The ST variants register no common part. Their records carry no BaseStyleNo, StyleName, Standard
// or StyleTemplateId.
const TPropertyTable* TRVSTFontInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVSTFontInfo>([](auto& b) { AddFont(b); });
    return &table;
}

const TPropertyTable* TRVSTParaInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVSTParaInfo>([](auto& b) { AddPara(b); });
    return &table;
}

const TPropertyTable* TRVSTListInfo::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TRVSTListInfo>([](auto& b) { AddList(b); });
    return &table;
}

}  // namespace kvd

namespace kvd {

// TextStyle and ParaStyle are nested objects. The three Valid sets share their name tables with
// TFontInfo's and TParaInfo's ModifiedProperties.
const TPropertyTable* TRVStyleTemplate::PropertyTable() const {
    static const TEnumNames text = NamesOf(RVFontInfoPropertyNames);
    static const TEnumNames para1 = NamesOf(RVParaInfoProperty1Names);
    static const TEnumNames para2 = NamesOf(RVParaInfoProperty2Names);
    static const TPropertyTable table = TPropertyTable::Build<TRVStyleTemplate>([](auto& b) {
        b.Object("TextStyle", &TRVStyleTemplate::TextStyle);
        b.Object("ParaStyle", &TRVStyleTemplate::ParaStyle);
        b.Set("ValidTextProperties", text, &TRVStyleTemplate::ValidTextProperties).Default(0);
        b.Set("ValidParaProperties1", para1, &TRVStyleTemplate::ValidParaProperties1).Default(0);
        b.Set("ValidParaProperties2", para2, &TRVStyleTemplate::ValidParaProperties2).Default(0);
        b.String(
            "Name", [](const TRVStyleTemplate& t) { return t.Name(); },
            [](TRVStyleTemplate& t, const std::string& v) { t.SetName(v); });
        // Always stored (a template's identity); drawn here if it never was.
        b.Integer(
            "IDProp", [](const TRVStyleTemplate& t) { return t.Id(); },
            [](TRVStyleTemplate& t, int v) { t.SetId(v); });
        // Name and ParentId go through the template's accessors, like IDProp, so reading assigns
        // them through SetName and SetParentId.
        b.Integer(
             "ParentId", [](const TRVStyleTemplate& t) { return t.ParentId(); },
             [](TRVStyleTemplate& t, int v) { t.SetParentId(v); })
            .Default(-1);
    });
    return &table;
}

// The three style collections come first in the storage order, and StyleTemplates comes last. The
// remaining properties are plain values whose defaults keep the unchanged ones out of the stream.
const TPropertyTable* TRVStyle::PropertyTable() const {
    static const TEnumNames modes = NamesOf(RVSelectionModeNames);
    static const TEnumNames styles = NamesOf(RVSelectionStyleNames);
    static const TPropertyTable table = TPropertyTable::Build<TRVStyle>([](auto& b) {
        b.Collection("TextStyles", [](TRVStyle& s) -> TFontInfos& { return s.TextStyles(); });
        b.Collection("ParaStyles", [](TRVStyle& s) -> TParaInfos& { return s.ParaStyles(); });
        b.Collection("ListStyles", [](TRVStyle& s) -> TRVListInfos& { return s.ListStyles(); });
        b.Integer("SpacesInTab", &TRVStyle::SpacesInTab).Default(0);
        b.Integer("DefTabWidth", &TRVStyle::DefTabWidth).Default(48);
        b.Integer("JumpCursor", &TRVStyle::JumpCursor).Idents(CursorIdents()).Default(crJump);
        b.Integer("LineSelectCursor", &TRVStyle::LineSelectCursor)
            .Idents(CursorIdents())
            .Default(crRVFlipArrow);
        b.Boolean("FullRedraw", &TRVStyle::FullRedraw).Default(false);
        b.Boolean("UseSound", &TRVStyle::UseSound).Default(true);
        b.Integer("Color", &TRVStyle::Color).Idents(ColorIdents()).Default(clWindow);
        b.Integer("HoverColor", &TRVStyle::HoverColor).Idents(ColorIdents()).Default(clNone);
        b.Integer("CurrentItemColor", &TRVStyle::CurrentItemColor).Idents(ColorIdents()).Default(clNone);
        b.Integer("SelColor", &TRVStyle::SelColor).Idents(ColorIdents()).Default(clHighlight);
        b.Integer("SelTextColor", &TRVStyle::SelTextColor).Idents(ColorIdents()).Default(clHighlightText);
        b.Integer("InactiveSelColor", &TRVStyle::InactiveSelColor).Idents(ColorIdents()).Default(clHighlight);
        b.Integer("InactiveSelTextColor", &TRVStyle::InactiveSelTextColor)
            .Idents(ColorIdents())
            .Default(clHighlightText);
        // These three defaults are literal RGB values rather than system colour constants.
        b.Integer("CheckpointColor", &TRVStyle::CheckpointColor).Idents(ColorIdents()).Default(0x008000);
        b.Integer("CheckpointEvColor", &TRVStyle::CheckpointEvColor).Idents(ColorIdents()).Default(0x00FF00);
        b.Integer("PageBreakColor", &TRVStyle::PageBreakColor).Idents(ColorIdents()).Default(clBtnShadow);
        b.Integer("SoftPageBreakColor", &TRVStyle::SoftPageBreakColor)
            .Idents(ColorIdents())
            .Default(clBtnFace);
        b.Integer("LiveSpellingColor", &TRVStyle::LiveSpellingColor).Idents(ColorIdents()).Default(0x0000FF);
        b.Enumeration("SelectionMode", modes, &TRVStyle::SelectionMode).Default(rvsmWord);
        b.Enumeration("SelectionStyle", styles, &TRVStyle::SelectionStyle).Default(rvssItems);
        b.Integer("DefUnicodeStyle", &TRVStyle::DefUnicodeStyle).Default(-1);
        b.Integer("DefCodePage", &TRVStyle::DefCodePage).Default(0);
        b.Collection("StyleTemplates",
                     [](TRVStyle& s) -> TRVStyleTemplateCollection& { return s.StyleTemplates(); });
    });
    return &table;
}

}  // namespace kvd
