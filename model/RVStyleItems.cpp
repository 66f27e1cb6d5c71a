/*
 * Implements copying, measuring and indexing for the style items, plus the hexadecimal text form
 * of list-level marker templates. Each Assign uses dynamic_cast to check whether the source has
 * the right type; if so it copies the fields, and if not it passes the source up to its base
 * class's Assign. Tab stops and list levels keep a pointer to the collection that holds them.
 * Every copy into a collection points that pointer at the new collection, and setting a tab's
 * position re-sorts the tab collection. A list style's identifier is drawn at random the first
 * time it is read.
 */
#include "model/RVStyleItems.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "platform/Exceptions.h"
#include "platform/MulDiv.h"

namespace kvd {

// The generator is shared and seeded once, so the lock serialises calls from different threads.
// The range stops one below the largest int, and 0 never comes out, so 0 can mean "no identifier
// yet".
int RVRandomId() {
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    static std::uniform_int_distribution<int> distribution(1, 2147483646);
    std::lock_guard<std::mutex> g(lock);
    return distribution(generator);
}

// ---- small persistent objects ----

void TRVRect::Assign(const TPersistent& Source) {
    // Only a source of the same class is copied field by field; any other source goes to the base
    // class's Assign.
    if (auto* s = dynamic_cast<const TRVRect*>(&Source)) {
        Left = s->Left;
        Top = s->Top;
        Right = s->Right;
        Bottom = s->Bottom;
        return;
    }
    TPersistent::Assign(Source);
}

void TRVBooleanRect::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVBooleanRect*>(&Source)) {
        Left = s->Left;
        Top = s->Top;
        Right = s->Right;
        Bottom = s->Bottom;
        return;
    }
    TPersistent::Assign(Source);
}

void TRVBorder::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVBorder*>(&Source)) {
        Width = s->Width;
        InternalWidth = s->InternalWidth;
        Color = s->Color;
        Style = s->Style;
        VisibleBorders.Assign(s->VisibleBorders);
        BorderOffsets.Assign(s->BorderOffsets);
        return;
    }
    TPersistent::Assign(Source);
}

// The thickness is the sum of lines and gaps. Example: Width 2 and InternalWidth 1 give 5 for
// rvbDouble (2*2+1) and 8 for rvbTriple (3*2+2*1).
int TRVBorder::BorderThickness() const {
    switch (Style) {
        case rvbNone:
            return 0;
        case rvbSingle:
            return Width;
        case rvbDouble:
            return 2 * Width + InternalWidth;
        case rvbTriple:
            return 3 * Width + 2 * InternalWidth;
        case rvbThickInside:
        case rvbThickOutside:
            return 3 * Width + InternalWidth;
    }
    // Reached only for a Style value outside the enumerators.
    return 0;
}

void TRVBackgroundRect::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVBackgroundRect*>(&Source)) {
        Color = s->Color;
        BorderOffsets.Assign(s->BorderOffsets);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- tab stops ----

void TRVTabInfo::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVTabInfo*>(&Source)) {
        Align = s->Align;
        Leader = s->Leader;
        // Goes through SetPosition so that an owning collection re-sorts after the new position is
        // set.
        SetPosition(s->FPosition);
        return;
    }
    TPersistent::Assign(Source);
}

void TRVTabInfo::SetPosition(int Value) {
    FPosition = Value;
    // A tab that belongs to no collection only stores the value.
    if (FCollection) FCollection->SortTabs();
}

int TRVTabInfo::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TRVTabInfos::TRVTabInfos(const TRVTabInfos& o) : TPersistent() { *this = o; }

// The new vector is built before it replaces the old one. Each copy's collection pointer is set to
// this object, not to the source's collection. The copies keep the source's order, which is
// already sorted.
TRVTabInfos& TRVTabInfos::operator=(const TRVTabInfos& o) {
    if (this == &o) return *this;
    std::vector<std::unique_ptr<TRVTabInfo>> items;
    items.reserve(o.FItems.size());
    for (const auto& t : o.FItems) {
        auto copy = std::make_unique<TRVTabInfo>();
        copy->Align = t->Align;
        copy->Leader = t->Leader;
        copy->FPosition = t->FPosition;
        copy->FCollection = this;
        items.push_back(std::move(copy));
    }
    FItems = std::move(items);
    return *this;
}

void TRVTabInfos::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVTabInfos*>(&Source)) {
        *this = *s;
        return;
    }
    TPersistent::Assign(Source);
}

// The two-range form of std::equal answers false when the counts differ. Tabs are compared
// pairwise in order, by alignment, position and leader.
bool TRVTabInfos::operator==(const TRVTabInfos& o) const {
    return std::equal(FItems.begin(), FItems.end(), o.FItems.begin(), o.FItems.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

// The reference stays valid after push_back and sorting, because the vector moves only the owning
// pointers and not the tab. A new tab has position 0, and the stable sort puts it after any tabs
// already at 0.
TRVTabInfo& TRVTabInfos::Add() {
    auto tab = std::make_unique<TRVTabInfo>();
    tab->FCollection = this;
    TRVTabInfo& r = *tab;
    FItems.push_back(std::move(tab));
    SortTabs();
    return r;
}

// This sorts twice: once in Add, with the tab at 0, and again in SetPosition. Example: with tabs
// at 10 and 20, Add(15) first moves the new tab to the front, then re-sorts the collection to 10,
// 15, 20.
TRVTabInfo& TRVTabInfos::Add(int Position, TRVTabAlign Align, const std::string& Leader) {
    TRVTabInfo& t = Add();
    t.Align = Align;
    t.Leader = Leader;
    t.SetPosition(Position);
    return t;
}

void TRVTabInfos::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    FItems.erase(FItems.begin() + Index);
}

int TRVTabInfos::IndexOf(const TRVTabInfo* Tab) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Tab) return static_cast<int>(i);
    return -1;
}

// Stable, so tabs with equal positions keep the order in which they were added or copied.
void TRVTabInfos::SortTabs() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->FPosition < b->FPosition; });
}

// ---- marker font ----

void TRVMarkerFont::Assign(const TPersistent& Source) {
    // Takes only the face name, size, colour, style and character set of a text style; a font or
    // anything else goes to TFont::Assign.
    if (auto* s = dynamic_cast<const TCustomRVFontInfo*>(&Source)) {
        s->AssignToFont(*this);
        return;
    }
    TFont::Assign(Source);
}

// ---- list levels ----

void TRVListLevel::CopyFrom(const TRVListLevel& o) {
    // Copies everything except the collection pointer. The image list pointers are shared, not
    // owned. A source without its own font leaves this level without one too.
    ListType = o.ListType;
    StartFrom = o.StartFrom;
    ImageList = o.ImageList;
    StoredImageListTag = o.StoredImageListTag;
    StoredImageList = o.StoredImageList;
    ImageIndex = o.ImageIndex;
    FormatString = o.FormatString;
    FormatStringW = o.FormatStringW;
    LeftIndent = o.LeftIndent;
    FirstIndent = o.FirstIndent;
    MarkerIndent = o.MarkerIndent;
    MarkerAlignment = o.MarkerAlignment;
    Options = o.Options;
    SetFont(o.FFont.get());
    FPicture = o.FPicture;
}

void TRVListLevel::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVListLevel*>(&Source)) {
        // The self-check keeps a level from copying over itself.
        if (s != this) CopyFrom(*s);
        return;
    }
    TPersistent::Assign(Source);
}

TRVMarkerFont& TRVListLevel::Font() {
    if (!FFont) FFont = std::make_unique<TRVMarkerFont>();
    return *FFont;
}

const TRVMarkerFont& TRVListLevel::Font() const {
    // Const readers of a level that never created its font get one shared font with the defaults,
    // so reading never allocates.
    static const TRVMarkerFont defaults;
    return FFont ? *FFont : defaults;
}

void TRVListLevel::SetFont(const TRVMarkerFont* Value) {
    if (!Value) {
        FFont.reset();
        return;
    }
    // Creates this level's font if needed, then copies Value into it.
    Font() = *Value;
}

void TRVListLevel::SetPicture(const TGraphic* Value) { SetPicture(Value ? Value->Clone() : nullptr); }

void TRVListLevel::SetPicture(std::unique_ptr<TGraphic> Value) {
    FPicture.SetGraphic(std::move(Value));
    // With a null value the level has no picture and nothing is marked transparent.
    if (FPicture.Graphic()) FPicture.Graphic()->SetTransparent(true);
}

// These checks rely on the declaration order of TRVListType. Decimal through UpperRoman are the
// five kinds that count with text; adding a new enumerator inside a range changes the answers.
bool TRVListLevel::UsesFont() const {
    return ListType == rvlstBullet || (ListType >= rvlstDecimal && ListType <= rvlstUpperRoman) ||
           ListType == rvlstUnicodeBullet;
}

// Decimal through ImageListCounter: the five text-counting kinds plus the image-list counter.
bool TRVListLevel::HasNumbering() const {
    return ListType >= rvlstDecimal && ListType <= rvlstImageListCounter;
}

bool TRVListLevel::HasVariableWidth() const {
    return ListType >= rvlstDecimal && ListType <= rvlstUpperRoman;
}

int TRVListLevel::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// Each level is copied with the copy constructor, which leaves out the collection pointer, and is
// then pointed at this collection. The owner pointer stays unchanged, and callers guard against
// copying a collection onto itself.
void TRVListLevelCollection::CopyFrom(const TRVListLevelCollection& o) {
    std::vector<std::unique_ptr<TRVListLevel>> items;
    items.reserve(o.FItems.size());
    for (const auto& l : o.FItems) {
        auto copy = std::make_unique<TRVListLevel>(*l);
        copy->FCollection = this;
        items.push_back(std::move(copy));
    }
    FItems = std::move(items);
}

void TRVListLevelCollection::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVListLevelCollection*>(&Source)) {
        if (s != this) CopyFrom(*s);
        return;
    }
    TPersistent::Assign(Source);
}

TRVListLevel& TRVListLevelCollection::Add() {
    auto level = std::make_unique<TRVListLevel>();
    level->FCollection = this;
    FItems.push_back(std::move(level));
    return *FItems.back();
}

void TRVListLevelCollection::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    FItems.erase(FItems.begin() + Index);
}

int TRVListLevelCollection::IndexOf(const TRVListLevel* Level) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Level) return static_cast<int>(i);
    return -1;
}

// ---- styles ----

// Styles of different families (text, paragraph, list) do not assign to each other.
void TCustomRVInfo::Assign(const TPersistent& Source) { TPersistent::Assign(Source); }

// Does nothing when either side is a template part, so template parts never gain or lose common
// properties through Assign.
void TCustomRVInfo::AssignCommon(const TCustomRVInfo& Source) {
    if (!HasCommonProperties() || !Source.HasCommonProperties()) return;
    BaseStyleNo = Source.BaseStyleNo;
    StyleName = Source.StyleName;
    Standard = Source.Standard;
    StyleTemplateId = Source.StyleTemplateId;
}

void TCustomRVInfo::SetBaseStyleNo(int Value) { BaseStyleNo = Value; }
void TCustomRVInfo::SetStyleName(const std::string& Value) { StyleName = Value; }
void TCustomRVInfo::SetStandard(bool Value) { Standard = Value; }
void TCustomRVInfo::SetStyleTemplateId(int Value) { StyleTemplateId = Value; }

// A text-style source copies its full formatting and its common properties. A plain font gives
// only five properties, leaving the rest and the common properties as they were.
void TCustomRVFontInfo::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TCustomRVFontInfo*>(&Source)) {
        AssignCommon(*s);
        Charset = s->Charset;
        FontName = s->FontName;
        Size = s->Size;
        Style = s->Style;
        VShift = s->VShift;
        Color = s->Color;
        BackColor = s->BackColor;
        HoverBackColor = s->HoverBackColor;
        HoverColor = s->HoverColor;
        StyleEx = s->StyleEx;
        Jump = s->Jump;
        JumpCursor = s->JumpCursor;
        CharScale = s->CharScale;
        CharSpacing = s->CharSpacing;
        BiDiMode = s->BiDiMode;
        Protection = s->Protection;
        Options = s->Options;
        return;
    }
    if (auto* f = dynamic_cast<const TFont*>(&Source)) {
        FontName = f->Name;
        Size = f->Size();
        Color = f->Color;
        Style = f->Style;
        Charset = f->Charset;
        return;
    }
    TCustomRVInfo::Assign(Source);
}

void TCustomRVFontInfo::AssignToFont(TFont& Font) const {
    Font.Name = FontName;
    Font.SetSize(Size);
    Font.Color = Color;
    Font.Style = Style;
    Font.Charset = Charset;
}

// The base copy runs first. The three fields that belong only to TFontInfo are copied only from a
// TFontInfo, so a TCustomRVFontInfo source leaves them unchanged.
void TFontInfo::Assign(const TPersistent& Source) {
    TCustomRVFontInfo::Assign(Source);
    if (auto* s = dynamic_cast<const TFontInfo*>(&Source)) {
        NextStyleNo = s->NextStyleNo;
        Unicode = s->Unicode;
        ModifiedProperties = s->ModifiedProperties;
    }
}

// The border, background and tabs are copied through their own Assign, so the copied tabs belong
// to this style's collection.
void TCustomRVParaInfo::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TCustomRVParaInfo*>(&Source)) {
        AssignCommon(*s);
        FirstIndent = s->FirstIndent;
        LeftIndent = s->LeftIndent;
        RightIndent = s->RightIndent;
        SpaceBefore = s->SpaceBefore;
        SpaceAfter = s->SpaceAfter;
        Alignment = s->Alignment;
        Border.Assign(s->Border);
        Background.Assign(s->Background);
        LineSpacing = s->LineSpacing;
        LineSpacingType = s->LineSpacingType;
        Options = s->Options;
        BiDiMode = s->BiDiMode;
        Tabs.Assign(s->Tabs);
        return;
    }
    TCustomRVInfo::Assign(Source);
}

// As with text styles, the next-paragraph, default text style and modified-property masks come
// only from a TParaInfo source.
void TParaInfo::Assign(const TPersistent& Source) {
    TCustomRVParaInfo::Assign(Source);
    if (auto* s = dynamic_cast<const TParaInfo*>(&Source)) {
        NextParaNo = s->NextParaNo;
        DefStyleNo = s->DefStyleNo;
        ModifiedProperties1 = s->ModifiedProperties1;
        ModifiedProperties2 = s->ModifiedProperties2;
    }
}

// The levels are built with this style as their owner and then filled. The identifier and the
// collection pointer are not copied, so the copy draws its own identifier on first use.
TRVListInfo::TRVListInfo(const TRVListInfo& o) : TCustomRVInfo(o), Levels(this) {
    Levels.CopyFrom(o.Levels);
    OneLevelPreview = o.OneLevelPreview;
}

TRVListInfo& TRVListInfo::operator=(const TRVListInfo& o) {
    if (this != &o) Assign(o);
    return *this;
}

void TRVListInfo::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TRVListInfo*>(&Source)) {
        // The identifier stays this object's own: a copy is a different list.
        if (s == this) return;
        // Only the common properties, the levels and the preview flag are copied; the collection
        // pointer stays as it was.
        AssignCommon(*s);
        Levels.CopyFrom(s->Levels);
        OneLevelPreview = s->OneLevelPreview;
        return;
    }
    TCustomRVInfo::Assign(Source);
}

int TRVListInfo::ListId() const {
    // The first call draws and stores a nonzero identifier in the mutable field, so const readers
    // get the same value on every later call.
    if (FListId == 0) FListId = RVRandomId();
    return FListId;
}

}  // namespace kvd

namespace kvd {

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Accepts upper- and lower-case digits; -1 marks any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Converts whole groups of Digits hexadecimal digits until the first character that is not one.
template <class TChar>
std::basic_string<TChar> DecodeGroups(std::string_view Code, size_t Digits) {
    std::basic_string<TChar> r;
    // Example with two digits per group: "41G2" is a whole number of groups. "41" converts to
    // 0x41, then 'G' stops the conversion, so one character comes back.
    if (Code.size() % Digits != 0) return r;
    r.reserve(Code.size() / Digits);
    for (size_t i = 0; i < Code.size(); i += Digits) {
        unsigned value = 0;
        for (size_t k = 0; k < Digits; ++k) {
            int d = HexValue(Code[i + k]);
            if (d < 0) return r;
            // Four digits fill at most 16 bits, which fits char16_t; two digits fit one byte.
            value = value << 4 | static_cast<unsigned>(d);
        }
        r += static_cast<TChar>(value);
    }
    return r;
}

}  // namespace

std::string FormatStringToCode(std::string_view FormatString) {
    std::string r;
    r.reserve(FormatString.size() * 2);
    for (char c : FormatString) {
        // The cast to uint8_t makes bytes from 0x80 up give digits 80 to FF instead of a negative
        // index. Example: 'A' (0x41) gives "41".
        auto b = static_cast<uint8_t>(c);
        r += HexDigits[b >> 4];
        r += HexDigits[b & 15];
    }
    return r;
}

std::string CodeToFormatString(std::string_view Code) { return DecodeGroups<char>(Code, 2); }

std::string FormatStringWToCode(std::u16string_view FormatStringW) {
    std::string r;
    r.reserve(FormatStringW.size() * 4);
    for (char16_t c : FormatStringW)
        for (int shift = 12; shift >= 0; shift -= 4) r += HexDigits[(c >> shift) & 15];
    return r;
}

std::u16string CodeToFormatStringW(std::string_view Code) { return DecodeGroups<char16_t>(Code, 4); }

}  // namespace kvd
