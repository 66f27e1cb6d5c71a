#include "rvf/StyleRecords.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Classes.h"
#include "platform/CodePages.h"
#include "platform/Colors.h"
#include "platform/Cursors.h"
#include "platform/Exceptions.h"

namespace kvd {

namespace {

// ======================================================================================================
// Value encoding of component streams, as far as style collections use it.

enum TValueTag : uint8_t {
    cstEnd = 0,
    cstList = 1,
    cstInt8 = 2,
    cstInt16 = 3,
    cstInt32 = 4,
    cstExtended = 5,
    cstString = 6,
    cstIdent = 7,
    cstFalse = 8,
    cstTrue = 9,
    cstBinary = 10,
    cstSet = 11,
    cstLongString = 12,
    cstNil = 13,
    cstCollection = 14,
    cstSingle = 15,
    cstCurrency = 16,
    cstDate = 17,
    cstWideString = 18,
    cstInt64 = 19,
    cstUtf8String = 20,
};

const char* const InvalidValue = "Invalid property value";

// A value that does not fit its property, or an unknown property name: passed over by the style reader.
// Raised before any byte of the value is consumed, or after the whole value was read.
class EStylePropertyError : public EReadError {
public:
    using EReadError::EReadError;
};

const std::pair<int, const char*> kCharsetIdents[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

std::optional<std::string> CharsetToIdent(int c) {
    for (const auto& [value, name] : kCharsetIdents)
        if (value == c) return std::string(name);
    return std::nullopt;
}

std::optional<int> IdentToCharset(std::string_view s) {
    for (const auto& [value, name] : kCharsetIdents)
        if (SameText(s, name)) return value;
    return std::nullopt;
}

class TValueWriter {
public:
    explicit TValueWriter(TStream& Stream) : FStream(Stream) {}

    void Tag(TValueTag t) { Byte(t); }
    void Byte(uint8_t b) { FStream.WriteBuffer(&b, 1); }
    void Int32Raw(int32_t v) {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        FStream.WriteBuffer(b, 4);
    }
    void ShortString(std::string_view s) {
        size_t n = std::min<size_t>(s.size(), 255);
        Byte(static_cast<uint8_t>(n));
        if (n) FStream.WriteBuffer(s.data(), static_cast<int32_t>(n));
    }
    void Name(const std::string& s) { ShortString(s); }

    void Integer(int64_t v) {
        if (v >= -128 && v <= 127) {
            Tag(cstInt8);
            Byte(static_cast<uint8_t>(v));
        } else if (v >= -32768 && v <= 32767) {
            Tag(cstInt16);
            Byte(static_cast<uint8_t>(v));
            Byte(static_cast<uint8_t>(v >> 8));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            Tag(cstInt32);
            Int32Raw(static_cast<int32_t>(v));
        } else {
            Tag(cstInt64);
            for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
        }
    }
    void Ident(std::string_view s) {
        Tag(cstIdent);
        ShortString(s);
    }
    void Boolean(bool b) { Tag(b ? cstTrue : cstFalse); }
    void Set(const std::vector<std::string>& Members) {
        Tag(cstSet);
        for (const auto& m : Members) ShortString(m);
        ShortString("");
    }
    // A UTF-8 string in the smallest of the string forms.
    void String(std::string_view Utf8) {
        std::u16string u = Utf8ToUtf16(Utf8);
        std::string utf8 = Utf16ToUtf8(u);
        if (utf8.size() < 2 * u.size()) {
            std::string ansi = UnicodeToAnsi(CP_ACP, u);
            if (ansi == utf8) {
                if (utf8.size() < 256) {
                    Tag(cstString);
                    ShortString(utf8);
                } else {
                    Tag(cstLongString);
                    Int32Raw(static_cast<int32_t>(utf8.size()));
                    FStream.WriteString(utf8);
                }
            } else {
                Tag(cstUtf8String);
                Int32Raw(static_cast<int32_t>(utf8.size()));
                FStream.WriteString(utf8);
            }
            return;
        }
        Tag(cstWideString);
        Int32Raw(static_cast<int32_t>(u.size()));
        FStream.WriteString(Utf16ToBytes(u));
    }
    void Binary(const std::string& Bytes) {
        Tag(cstBinary);
        Int32Raw(static_cast<int32_t>(Bytes.size()));
        if (!Bytes.empty()) FStream.WriteString(Bytes);
    }
    void Color(TColor c) {
        if (auto id = ColorToIdent(c))
            Ident(*id);
        else
            Integer(c);
    }
    void Cursor(TCursor c) {
        if (auto id = CursorToIdent(c))
            Ident(*id);
        else
            Integer(c);
    }
    void Charset(int c) {
        if (auto id = CharsetToIdent(c))
            Ident(*id);
        else
            Integer(c);
    }

private:
    TStream& FStream;
};

class TValueReader {
public:
    explicit TValueReader(TStream& Stream) : FStream(Stream) {}

    int64_t Position() { return FStream.Position(); }
    TValueTag PeekTag() {
        TValueTag t = ReadTag();
        FStream.Seek(-1, TSeekOrigin::soCurrent);
        return t;
    }
    TValueTag ReadTag() { return static_cast<TValueTag>(Byte()); }
    // Structural: the stream is not what the encoding requires here.
    void ExpectTag(TValueTag t) {
        if (ReadTag() != t) throw EReadError(InvalidValue);
    }
    // A value of another kind than the property takes: refused without consuming it.
    void RequireTag(bool Fits) {
        if (!Fits) throw EStylePropertyError(InvalidValue);
    }
    bool EndOfList() { return PeekTag() == cstEnd; }
    void ReadListEnd() { ExpectTag(cstEnd); }

    uint8_t Byte() {
        uint8_t b;
        FStream.ReadBuffer(&b, 1);
        return b;
    }
    int32_t Int32Raw() {
        uint8_t b[4];
        FStream.ReadBuffer(b, 4);
        return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    std::string Bytes(int64_t n) {
        if (n < 0 || n > FStream.Size() - FStream.Position()) throw EReadError("Stream read error");
        std::string s(static_cast<size_t>(n), '\0');
        if (n) FStream.ReadBuffer(s.data(), static_cast<int32_t>(n));
        return s;
    }
    std::string ShortString() { return Bytes(Byte()); }
    std::string Name() { return ShortString(); }

    static bool IsIntegerTag(TValueTag t) {
        return t == cstInt8 || t == cstInt16 || t == cstInt32 || t == cstInt64;
    }
    static bool IsStringTag(TValueTag t) {
        return t == cstString || t == cstLongString || t == cstWideString || t == cstUtf8String;
    }

    int64_t Integer() {
        RequireTag(IsIntegerTag(PeekTag()));
        switch (ReadTag()) {
            case cstInt8:
                return static_cast<int8_t>(Byte());
            case cstInt16: {
                uint8_t lo = Byte();
                return static_cast<int16_t>(lo | Byte() << 8);
            }
            case cstInt32:
                return Int32Raw();
            case cstInt64: {
                uint64_t v = 0;
                for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
                return static_cast<int64_t>(v);
            }
            default:
                throw EReadError(InvalidValue);
        }
    }
    std::string Ident() {
        RequireTag(PeekTag() == cstIdent);
        ReadTag();
        return ShortString();
    }
    bool Boolean() {
        TValueTag t = PeekTag();
        RequireTag(t == cstFalse || t == cstTrue);
        ReadTag();
        return t == cstTrue;
    }
    std::vector<std::string> Set() {
        RequireTag(PeekTag() == cstSet);
        ReadTag();
        std::vector<std::string> r;
        for (std::string s = ShortString(); !s.empty(); s = ShortString()) r.push_back(std::move(s));
        return r;
    }
    // Any string form, as UTF-8.
    std::string String() {
        RequireTag(IsStringTag(PeekTag()));
        switch (ReadTag()) {
            case cstString:
                return Utf16ToUtf8(AnsiToUnicode(CP_ACP, ShortString()));
            case cstLongString:
                return Utf16ToUtf8(AnsiToUnicode(CP_ACP, Bytes(Int32Raw())));
            case cstUtf8String:
                return Bytes(Int32Raw());
            case cstWideString:
                return Utf16ToUtf8(BytesToUtf16(Bytes(int64_t{Int32Raw()} * 2)));
            default:
                throw EReadError(InvalidValue);
        }
    }
    std::string Binary() {
        RequireTag(PeekTag() == cstBinary);
        ReadTag();
        return Bytes(Int32Raw());
    }

    // Skips one value of any kind, nested lists and collections included.
    void SkipValue() {
        switch (ReadTag()) {
            case cstEnd:
            case cstFalse:
            case cstTrue:
            case cstNil:
                return;
            case cstList:
                while (!EndOfList()) SkipValue();
                ReadListEnd();
                return;
            case cstInt8:
                Skip(1);
                return;
            case cstInt16:
                Skip(2);
                return;
            case cstInt32:
            case cstSingle:
                Skip(4);
                return;
            case cstExtended:
                Skip(10);
                return;
            case cstString:
            case cstIdent:
                Skip(Byte());
                return;
            case cstBinary:
            case cstLongString:
            case cstUtf8String:
                Skip(Int32Raw());
                return;
            case cstWideString:
                Skip(int64_t{Int32Raw()} * 2);
                return;
            case cstSet:
                while (!ShortString().empty()) {
                }
                return;
            case cstCollection:
                while (!EndOfList()) {
                    if (IsIntegerTag(PeekTag())) SkipValue();
                    ExpectTag(cstList);
                    while (!EndOfList()) {
                        Skip(Byte());  // property name
                        SkipValue();
                    }
                    ReadListEnd();
                }
                ReadListEnd();
                return;
            case cstCurrency:
            case cstDate:
            case cstInt64:
                Skip(8);
                return;
        }
        throw EReadError(InvalidValue);
    }

private:
    void Skip(int64_t n) {
        if (n < 0 || n > FStream.Size() - FStream.Position()) throw EReadError("Stream read error");
        FStream.Seek(n, TSeekOrigin::soCurrent);
    }
    TStream& FStream;
};

// ======================================================================================================
// Property descriptions. Each stored class lists its properties in storage order, with defaults and
// conditions, once; the writer and the reader are visitors over that list.

enum class TOrdKind { Integer, Color, Cursor, Charset, Boolean, Enum, Set };

struct TNames {
    const char* const* Names = nullptr;
    int Count = 0;
};

template <size_t N>
TNames NamesOf(const char* const (&a)[N]) {
    return TNames{a, static_cast<int>(N)};
}

template <class V, class F>
void Ord(V& v, const char* Name, TOrdKind Kind, F& Field, int64_t Default, TNames Names = {},
         bool Always = false) {
    v.Ordinal(Name, Kind, static_cast<int64_t>(Field), Default, Names, Always,
              [&Field](int64_t x) { Field = static_cast<F>(x); });
}

template <class V>
void Str(V& v, const char* Name, std::string& Field, bool Always = false) {
    v.String(Name, Field, Always, [&Field](std::string x) { Field = std::move(x); });
}

// The collections stored: their items are added in order and described below.
template <class TColl>
int CountOf(const TColl& c) {
    return c.Count();
}
template <class TColl>
void ClearItems(TColl& c) {
    c.Clear();
}
template <class TColl>
auto& AddItem(TColl& c) {
    return c.Add();
}

struct TDescribeContext {
    const TRVStyleRecordWriteParams* Write = nullptr;
    const TRVStyleRecordReadParams* Read = nullptr;
};

template <class V>
void Describe(V& v, TRVRect& r) {
    Ord(v, "Left", TOrdKind::Integer, r.Left, 0);
    Ord(v, "Right", TOrdKind::Integer, r.Right, 0);
    Ord(v, "Top", TOrdKind::Integer, r.Top, 0);
    Ord(v, "Bottom", TOrdKind::Integer, r.Bottom, 0);
}

template <class V>
void Describe(V& v, TRVBooleanRect& r) {
    Ord(v, "Left", TOrdKind::Boolean, r.Left, 1);
    Ord(v, "Right", TOrdKind::Boolean, r.Right, 1);
    Ord(v, "Top", TOrdKind::Boolean, r.Top, 1);
    Ord(v, "Bottom", TOrdKind::Boolean, r.Bottom, 1);
}

template <class V>
void Describe(V& v, TRVBorder& b) {
    Ord(v, "Width", TOrdKind::Integer, b.Width, 1);
    Ord(v, "InternalWidth", TOrdKind::Integer, b.InternalWidth, 1);
    Ord(v, "Color", TOrdKind::Color, b.Color, clWindowText);
    Ord(v, "Style", TOrdKind::Enum, b.Style, rvbNone, NamesOf(RVBorderStyleNames));
    v.Object("VisibleBorders", true, [&](auto& sub) { Describe(sub, b.VisibleBorders); });
    v.Object("BorderOffsets", true, [&](auto& sub) { Describe(sub, b.BorderOffsets); });
}

template <class V>
void Describe(V& v, TRVBackgroundRect& b) {
    Ord(v, "Color", TOrdKind::Color, b.Color, clNone);
    v.Object("BorderOffsets", true, [&](auto& sub) { Describe(sub, b.BorderOffsets); });
}

template <class V>
void Describe(V& v, TRVTabInfo& t) {
    Ord(v, "Align", TOrdKind::Enum, t.Align, rvtaLeft, NamesOf(RVTabAlignNames));
    v.Ordinal("Position", TOrdKind::Integer, t.Position(), 0, TNames{}, true,
              [&t](int64_t x) { t.SetPosition(static_cast<int>(x)); });
    Str(v, "Leader", t.Leader);
}

template <class V>
void Describe(V& v, TRVMarkerFont& f) {
    // The platform font's defaults, except that name and height follow the marker font's own.
    Ord(v, "Charset", TOrdKind::Charset, f.Charset, DEFAULT_CHARSET);
    Ord(v, "Color", TOrdKind::Color, f.Color, clWindowText);
    Ord(v, "Height", TOrdKind::Integer, f.Height, TRVMarkerFont::DefaultHeight);
    v.String("Name", f.Name == "Arial" ? std::string() : f.Name, false,
             [&f](std::string x) { f.Name = std::move(x); });
    Ord(v, "Pitch", TOrdKind::Enum, f.Pitch, fpDefault, NamesOf(FontPitchNames));
    // Size is never written (Height carries it) but is accepted when read.
    v.Ordinal("Size", TOrdKind::Integer, 0, 0, TNames{}, false,
              [&f](int64_t x) { f.SetSize(static_cast<int>(x)); });
    Ord(v, "Style", TOrdKind::Set, f.Style, 0, NamesOf(FontStyleNames));
}

template <class V>
void DescribeCommon(V& v, TCustomRVInfo& s) {
    v.Ordinal("BaseStyleNo", TOrdKind::Integer, s.BaseStyleNo, -1, TNames{}, false,
              [&s](int64_t x) { s.SetBaseStyleNo(static_cast<int>(x)); });
    v.String("StyleName", s.StyleName, false, [&s](std::string x) { s.SetStyleName(x); });
    v.Ordinal("Standard", TOrdKind::Boolean, s.Standard, 1, TNames{}, false,
              [&s](int64_t x) { s.SetStandard(x != 0); });
    v.Ordinal("StyleTemplateId", TOrdKind::Integer, s.StyleTemplateId, -1, TNames{}, false,
              [&s](int64_t x) { s.SetStyleTemplateId(static_cast<int>(x)); });
}

template <class V>
void Describe(V& v, TFontInfo& f, const TDescribeContext&) {
    DescribeCommon(v, f);
    Ord(v, "Charset", TOrdKind::Charset, f.Charset, DEFAULT_CHARSET);
    Str(v, "FontName", f.FontName, true);
    Ord(v, "Size", TOrdKind::Integer, f.Size, 10);
    Ord(v, "Style", TOrdKind::Set, f.Style, 0, NamesOf(FontStyleNames));
    Ord(v, "VShift", TOrdKind::Integer, f.VShift, 0);
    Ord(v, "Color", TOrdKind::Color, f.Color, clWindowText);
    Ord(v, "BackColor", TOrdKind::Color, f.BackColor, clNone);
    Ord(v, "HoverBackColor", TOrdKind::Color, f.HoverBackColor, clNone);
    Ord(v, "HoverColor", TOrdKind::Color, f.HoverColor, clNone);
    Ord(v, "StyleEx", TOrdKind::Set, f.StyleEx, 0, NamesOf(RVFontStyleNames));
    Ord(v, "Jump", TOrdKind::Boolean, f.Jump, 0);
    Ord(v, "JumpCursor", TOrdKind::Cursor, f.JumpCursor, crJump);
    Ord(v, "CharScale", TOrdKind::Integer, f.CharScale, 100);
    Ord(v, "CharSpacing", TOrdKind::Integer, f.CharSpacing, 0);
    Ord(v, "BiDiMode", TOrdKind::Enum, f.BiDiMode, rvbdUnspecified, NamesOf(RVBiDiModeNames));
    Ord(v, "Protection", TOrdKind::Set, f.Protection, 0, NamesOf(RVProtectOptionNames));
    Ord(v, "Options", TOrdKind::Set, f.Options, 0, NamesOf(RVTextOptionNames));
    Ord(v, "NextStyleNo", TOrdKind::Integer, f.NextStyleNo, -1);
    Ord(v, "Unicode", TOrdKind::Boolean, f.Unicode, 0);
    Ord(v, "ModifiedProperties", TOrdKind::Set, f.ModifiedProperties, 0, NamesOf(RVFontInfoPropertyNames));
    // Older files mark symbol-font styles this way.
    v.Custom(
        "SingleSymbols", [](auto&) {},
        [&f](TValueReader& r) {
            if (r.Boolean()) f.Protection |= rvprStyleProtect | rvprDoNotAutoSwitch;
        });
}

template <class V>
void Describe(V& v, TParaInfo& p, const TDescribeContext&) {
    DescribeCommon(v, p);
    Ord(v, "FirstIndent", TOrdKind::Integer, p.FirstIndent, 0);
    Ord(v, "LeftIndent", TOrdKind::Integer, p.LeftIndent, 0);
    Ord(v, "RightIndent", TOrdKind::Integer, p.RightIndent, 0);
    Ord(v, "SpaceBefore", TOrdKind::Integer, p.SpaceBefore, 0);
    Ord(v, "SpaceAfter", TOrdKind::Integer, p.SpaceAfter, 0);
    Ord(v, "Alignment", TOrdKind::Enum, p.Alignment, rvaLeft, NamesOf(RVAlignmentNames));
    v.Object("Border", true, [&](auto& sub) { Describe(sub, p.Border); });
    v.Object("Background", true, [&](auto& sub) { Describe(sub, p.Background); });
    Ord(v, "LineSpacing", TOrdKind::Integer, p.LineSpacing, 100);
    Ord(v, "LineSpacingType", TOrdKind::Enum, p.LineSpacingType, rvlsPercent,
        NamesOf(RVLineSpacingTypeNames));
    Ord(v, "Options", TOrdKind::Set, p.Options, 0, NamesOf(RVParaOptionNames));
    Ord(v, "BiDiMode", TOrdKind::Enum, p.BiDiMode, rvbdUnspecified, NamesOf(RVBiDiModeNames));
    v.Collection("Tabs", p.Tabs);
    Ord(v, "NextParaNo", TOrdKind::Integer, p.NextParaNo, -1);
    Ord(v, "DefStyleNo", TOrdKind::Integer, p.DefStyleNo, -1);
    Ord(v, "ModifiedProperties1", TOrdKind::Set, p.ModifiedProperties1, 0, NamesOf(RVParaInfoProperty1Names));
    Ord(v, "ModifiedProperties2", TOrdKind::Set, p.ModifiedProperties2, 0, NamesOf(RVParaInfoProperty2Names));
}

// The graphic's class name (at most 63 characters) and the graphic's stream form.
std::string PictureData(const TGraphic& g) {
    TMemoryStream s;
    std::string name = g.ClassName().substr(0, 63);
    uint8_t n = static_cast<uint8_t>(name.size());
    s.WriteBuffer(&n, 1);
    s.WriteString(name);
    g.SaveToStream(s);
    std::string r(static_cast<size_t>(s.Size()), '\0');
    s.SetPosition(0);
    if (!r.empty()) s.ReadBuffer(r.data(), static_cast<int32_t>(r.size()));
    return r;
}

std::unique_ptr<TGraphic> PictureFromData(const std::string& Data) {
    if (Data.empty()) throw EReadError(InvalidValue);
    size_t n = static_cast<uint8_t>(Data[0]);
    if (n > 63 || 1 + n > Data.size()) throw EReadError(InvalidValue);
    std::unique_ptr<TGraphic> g = CreateGraphic(Data.substr(1, n));
    if (!g) throw EStylePropertyError(Format("Class %s not found", Data.substr(1, n).c_str()));
    TReadOnlyMemoryStream s(Data.data() + 1 + n, Data.size() - 1 - n);
    g->LoadFromStream(s);
    return g;
}

template <class V>
void Describe(V& v, TRVListLevel& l, const TDescribeContext& c) {
    Ord(v, "ListType", TOrdKind::Enum, l.ListType, rvlstBullet, NamesOf(RVListTypeNames));
    Ord(v, "StartFrom", TOrdKind::Integer, l.StartFrom, 1);
    // Image lists belong to the application: a document names them by tag ("ILTag" below). A name read
    // from elsewhere cannot be resolved here and is passed over.
    v.Custom(
        "ImageList", [](auto&) {}, [](TValueReader& r) { r.Ident(); });
    Ord(v, "ImageIndex", TOrdKind::Integer, l.ImageIndex, 0);
    Ord(v, "LeftIndent", TOrdKind::Integer, l.LeftIndent, 0);
    Ord(v, "FirstIndent", TOrdKind::Integer, l.FirstIndent, 10);
    Ord(v, "MarkerIndent", TOrdKind::Integer, l.MarkerIndent, 0);
    Ord(v, "MarkerAlignment", TOrdKind::Enum, l.MarkerAlignment, rvmaLeft, NamesOf(RVMarkerAlignmentNames));
    v.Custom(
        "Picture.Data",
        [&l](auto& w) {
            if (l.Picture())
                w.Property("Picture.Data", [&](TValueWriter& out) { out.Binary(PictureData(*l.Picture())); });
        },
        [&l](TValueReader& r) {
            std::string data = r.Binary();
            try {
                l.SetPicture(PictureFromData(data));
            } catch (const Exception& e) {
                // An unknown graphic class or a picture that does not load: the property is passed over.
                throw EStylePropertyError(e.Message());
            }
        });
    v.Object("Font", l.HasFont(), [&](auto& sub) { Describe(sub, l.Font()); });
    Ord(v, "Options", TOrdKind::Set, l.Options, rvloContinuous | rvloLevelReset,
        NamesOf(RVListLevelOptionNames));
    v.Custom(
        "FormatStringCode",
        [&l](auto& w) {
            if (l.FormatString != "\xB7")
                w.Property("FormatStringCode",
                           [&](TValueWriter& out) { out.String(FormatStringToCode(l.FormatString)); });
        },
        [&l](TValueReader& r) { l.FormatString = CodeToFormatString(r.String()); });
    v.Custom(
        "FormatStringWCode",
        [&l](auto& w) {
            if (!l.FormatStringW.empty())
                w.Property("FormatStringWCode",
                           [&](TValueWriter& out) { out.String(FormatStringWToCode(l.FormatStringW)); });
        },
        [&l](TValueReader& r) { l.FormatStringW = CodeToFormatStringW(r.String()); });
    v.Custom(
        "ILTag",
        [&l, &c](auto& w) {
            if (l.ImageList && c.Write && c.Write->ImageListTag) {
                int tag = c.Write->ImageListTag(l.ImageList);
                w.Property("ILTag", [&](TValueWriter& out) { out.Integer(tag); });
            }
        },
        [&l, &c](TValueReader& r) {
            int64_t tag = r.Integer();
            l.ImageList =
                c.Read && c.Read->ImageListNeeded ? c.Read->ImageListNeeded(static_cast<int>(tag)) : nullptr;
        });
}

template <class V>
void Describe(V& v, TRVListInfo& l, const TDescribeContext&) {
    DescribeCommon(v, l);
    v.Collection("Levels", l.Levels);
    Ord(v, "OneLevelPreview", TOrdKind::Boolean, l.OneLevelPreview, 0);
    v.Custom(
        "LstID", [&l](auto& w) { w.Property("LstID", [&](TValueWriter& out) { out.Integer(l.ListId()); }); },
        [&l](TValueReader& r) { l.SetListId(static_cast<int>(r.Integer())); });
}

// Items of the nested collections take the same context.
template <class V>
void Describe(V& v, TRVTabInfo& t, const TDescribeContext&) {
    Describe(v, t);
}

// ---- writer ----

class TPropertyWriter {
public:
    TPropertyWriter(TValueWriter& Out, const TDescribeContext& Context, std::string Prefix = std::string())
        : FOut(Out), FContext(Context), FPrefix(std::move(Prefix)) {}

    template <class Setter>
    void Ordinal(const char* Name, TOrdKind Kind, int64_t Value, int64_t Default, TNames Names, bool Always,
                 Setter&&) {
        if (!Always && Value == Default) return;
        FOut.Name(FPrefix + Name);
        switch (Kind) {
            case TOrdKind::Integer:
                FOut.Integer(Value);
                break;
            case TOrdKind::Color:
                FOut.Color(static_cast<TColor>(Value));
                break;
            case TOrdKind::Cursor:
                FOut.Cursor(static_cast<TCursor>(Value));
                break;
            case TOrdKind::Charset:
                FOut.Charset(static_cast<int>(Value));
                break;
            case TOrdKind::Boolean:
                FOut.Boolean(Value != 0);
                break;
            case TOrdKind::Enum:
                FOut.Ident(Value >= 0 && Value < Names.Count ? Names.Names[Value] : "");
                break;
            case TOrdKind::Set: {
                std::vector<std::string> members;
                for (int i = 0; i < Names.Count && i < 32; ++i)
                    if (Value & (int64_t{1} << i)) members.push_back(Names.Names[i]);
                FOut.Set(members);
                break;
            }
        }
    }

    template <class Setter>
    void String(const char* Name, const std::string& Value, bool Always, Setter&&) {
        if (!Always && Value.empty()) return;
        FOut.Name(FPrefix + Name);
        FOut.String(Value);
    }

    template <class Fn>
    void Object(const char* Name, bool Present, Fn&& Describer) {
        if (!Present) return;
        TPropertyWriter sub(FOut, FContext, FPrefix + Name + ".");
        Describer(sub);
    }

    template <class TColl>
    void Collection(const char* Name, TColl& Items) {
        if (CountOf(Items) == 0) return;
        FOut.Name(FPrefix + Name);
        WriteItems(Items);
    }

    template <class W, class R>
    void Custom(const char*, W&& Writer, R&&) {
        Writer(*this);
    }

    // Used by the extra properties: a name and a value written by the caller.
    template <class Fn>
    void Property(const char* Name, Fn&& WriteValue) {
        FOut.Name(FPrefix + Name);
        WriteValue(FOut);
    }

    template <class TColl>
    void WriteItems(TColl& Items) {
        FOut.Tag(cstCollection);
        for (int i = 0; i < CountOf(Items); ++i) {
            FOut.Tag(cstList);
            TPropertyWriter item(FOut, FContext);
            Describe(item, Items[i], FContext);
            FOut.Tag(cstEnd);
        }
        FOut.Tag(cstEnd);
    }

private:
    TValueWriter& FOut;
    const TDescribeContext& FContext;
    std::string FPrefix;
};

// ---- reader ----

// Finds the property named by Path and reads its value.
class TPropertyReader {
public:
    TPropertyReader(TValueReader& In, const TDescribeContext& Context, std::string_view Path, bool& Error)
        : FIn(In), FContext(Context), FPath(Path), FError(Error) {}

    bool Found() const { return FFound; }

    template <class Setter>
    void Ordinal(const char* Name, TOrdKind Kind, int64_t, int64_t, TNames Names, bool, Setter&& Set) {
        if (FFound || !SameText(FPath, Name)) return;
        FFound = true;
        TValueTag t = FIn.PeekTag();
        switch (Kind) {
            case TOrdKind::Integer:
                Set(ReadInt32());
                return;
            case TOrdKind::Color:
            case TOrdKind::Cursor:
            case TOrdKind::Charset:
                if (t == cstIdent) {
                    std::string id = FIn.Ident();
                    std::optional<int64_t> v;
                    if (Kind == TOrdKind::Color) {
                        if (auto c = IdentToColor(id)) v = *c;
                    } else if (Kind == TOrdKind::Cursor) {
                        if (auto c = IdentToCursor(id)) v = *c;
                    } else if (auto c = IdentToCharset(id)) {
                        v = *c;
                    }
                    if (!v) throw EStylePropertyError(InvalidValue);
                    Set(*v);
                    return;
                }
                if (Kind == TOrdKind::Charset) {
                    int64_t v = ReadInt32();
                    if (v < 0 || v > 255) throw EStylePropertyError(InvalidValue);
                    Set(v);
                    return;
                }
                Set(ReadInt32());
                return;
            case TOrdKind::Boolean:
                if (t != cstFalse && t != cstTrue) throw EStylePropertyError(InvalidValue);
                Set(FIn.Boolean() ? 1 : 0);
                return;
            case TOrdKind::Enum: {
                if (t != cstIdent) throw EStylePropertyError(InvalidValue);
                std::string id = FIn.Ident();
                for (int i = 0; i < Names.Count; ++i)
                    if (SameText(id, Names.Names[i])) {
                        Set(i);
                        return;
                    }
                throw EStylePropertyError(InvalidValue);
            }
            case TOrdKind::Set: {
                if (t != cstSet) throw EStylePropertyError(InvalidValue);
                int64_t v = 0;
                bool unknown = false;
                for (const std::string& m : FIn.Set()) {
                    int bit = -1;
                    for (int i = 0; i < Names.Count; ++i)
                        if (SameText(m, Names.Names[i])) bit = i;
                    if (bit < 0)
                        unknown = true;
                    else
                        v |= int64_t{1} << bit;
                }
                if (unknown) throw EStylePropertyError(InvalidValue);
                Set(v);
                return;
            }
        }
    }

    template <class Setter>
    void String(const char* Name, const std::string&, bool, Setter&& Set) {
        if (FFound || !SameText(FPath, Name)) return;
        FFound = true;
        if (!TValueReader::IsStringTag(FIn.PeekTag())) throw EStylePropertyError(InvalidValue);
        Set(FIn.String());
    }

    template <class Fn>
    void Object(const char* Name, bool, Fn&& Describer) {
        if (FFound) return;
        size_t n = std::strlen(Name);
        if (FPath.size() <= n + 1 || FPath[n] != '.' || !SameText(FPath.substr(0, n), Name)) return;
        TPropertyReader sub(FIn, FContext, FPath.substr(n + 1), FError);
        Describer(sub);
        FFound = sub.FFound;
    }

    template <class TColl>
    void Collection(const char* Name, TColl& Items) {
        if (FFound || !SameText(FPath, Name)) return;
        FFound = true;
        if (FIn.PeekTag() != cstCollection) throw EStylePropertyError(InvalidValue);
        ReadItems(FIn, FContext, Items, FError);
    }

    template <class W, class R>
    void Custom(const char* Name, W&&, R&& Reader) {
        if (FFound || !SameText(FPath, Name)) return;
        FFound = true;
        Reader(FIn);
    }

    // Reads the properties of one item until the end of its list. An unknown name or an unfitting value
    // is reported and its value skipped; a broken structure raises.
    template <class TItem>
    static void ReadItemProperties(TValueReader& In, const TDescribeContext& Context, TItem& Item,
                                   bool& Error) {
        while (!In.EndOfList()) {
            std::string name = In.Name();
            int64_t start = In.Position();
            try {
                TPropertyReader r(In, Context, name, Error);
                Describe(r, Item, Context);
                if (!r.Found()) throw EStylePropertyError(Format("Property %s does not exist", name.c_str()));
            } catch (const EStylePropertyError&) {
                Error = true;
                // Values are refused before they are consumed, or after they were read whole.
                if (In.Position() == start) In.SkipValue();
            } catch (const EZovaVaveError&) {
                // A property that the item refuses (a template part's common properties).
                Error = true;
                if (In.Position() == start) In.SkipValue();
            }
        }
        In.ReadListEnd();
    }

    template <class TColl>
    static void ReadItems(TValueReader& In, const TDescribeContext& Context, TColl& Items, bool& Error) {
        In.ExpectTag(cstCollection);
        ClearItems(Items);
        while (!In.EndOfList()) {
            if (TValueReader::IsIntegerTag(In.PeekTag())) In.Integer();  // an order index: not used
            In.ExpectTag(cstList);
            ReadItemProperties(In, Context, AddItem(Items), Error);
        }
        In.ReadListEnd();
    }

private:
    int64_t ReadInt32() {
        if (!TValueReader::IsIntegerTag(FIn.PeekTag())) throw EStylePropertyError(InvalidValue);
        int64_t v = FIn.Integer();
        if (v < INT32_MIN || v > INT32_MAX) throw EStylePropertyError(InvalidValue);
        return v;
    }

    TValueReader& FIn;
    const TDescribeContext& FContext;
    std::string_view FPath;
    bool& FError;
    bool FFound = false;
};

template <class TColl>
void WriteCollection(TStream& Stream, const TColl& Styles, const TRVStyleRecordWriteParams& Params) {
    TValueWriter out(Stream);
    TDescribeContext context;
    context.Write = &Params;
    TPropertyWriter w(out, context);
    w.WriteItems(const_cast<TColl&>(Styles));
}

template <class TColl>
void ReadCollection(TStream& Stream, TColl& Styles, const TRVStyleRecordReadParams& Params, bool& Error) {
    TValueReader in(Stream);
    TDescribeContext context;
    context.Read = &Params;
    TPropertyReader::ReadItems(in, context, Styles, Error);
}

// The styles of a document replace the sheet's; a list keeps the identifier the document gave it, although
// assigning a list style otherwise makes a new list.
void KeepIdentity(TFontInfos&, const TFontInfos&) {}
void KeepIdentity(TParaInfos&, const TParaInfos&) {}
void KeepIdentity(TRVListInfos& Target, const TRVListInfos& Incoming) {
    for (int i = 0; i < Incoming.Count() && i < Target.Count(); ++i)
        if (Incoming[i].HasListId()) Target[i].SetListId(Incoming[i].ListId());
}

template <class TColl>
TRVStyleRecordReadResult ReadRecord(TStream& Stream, TRVStyle& Style, TColl& Target,
                                    const TRVStyleRecordReadParams& Params) {
    TRVStyleRecordReadResult result;
    if (Params.Mode == rvf_sIgnore) return result;  // not parsed at all
    TColl incoming(&Style);
    try {
        uint8_t marker = 0;
        if (Stream.Read(&marker, 1) != 1 || marker != cstCollection) {
            result.Result = rvsrInvalid;
            return result;
        }
        Stream.Seek(-1, TSeekOrigin::soCurrent);
        ReadCollection(Stream, incoming, Params, result.StyleReadError);
    } catch (const Exception&) {
        result.Result = rvsrInvalid;
        return result;
    }
    if (CountOf(incoming) == 0) return result;
    if (Params.Inserting) {
        // Mapping or merging incoming styles into the sheet is not available yet.
        result.Result = rvsrNotSupported;
        return result;
    }
    Target.Assign(incoming);
    KeepIdentity(Target, incoming);
    result.Result = rvsrReplaced;
    return result;
}

}  // namespace

void WriteStyleCollection(TStream& Stream, const TFontInfos& Styles,
                          const TRVStyleRecordWriteParams& Params) {
    WriteCollection(Stream, Styles, Params);
}
void WriteStyleCollection(TStream& Stream, const TParaInfos& Styles,
                          const TRVStyleRecordWriteParams& Params) {
    WriteCollection(Stream, Styles, Params);
}
void WriteStyleCollection(TStream& Stream, const TRVListInfos& Styles,
                          const TRVStyleRecordWriteParams& Params) {
    WriteCollection(Stream, Styles, Params);
}

void ReadStyleCollection(TStream& Stream, TFontInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError) {
    ReadCollection(Stream, Styles, Params, StyleReadError);
}
void ReadStyleCollection(TStream& Stream, TParaInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError) {
    ReadCollection(Stream, Styles, Params, StyleReadError);
}
void ReadStyleCollection(TStream& Stream, TRVListInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError) {
    ReadCollection(Stream, Styles, Params, StyleReadError);
}

void WriteStyleRecord(TStream& Stream, const TRVStyle& Style, TRVStyleRecordKind Kind,
                      const TRVStyleRecordWriteParams& Params) {
    switch (Kind) {
        case rvsrkTextStyles:
            WriteCollection(Stream, Style.TextStyles(), Params);
            return;
        case rvsrkParaStyles:
            WriteCollection(Stream, Style.ParaStyles(), Params);
            return;
        case rvsrkListStyles:
            WriteCollection(Stream, Style.ListStyles(), Params);
            return;
    }
}

TRVStyleRecordReadResult ReadStyleRecord(TStream& Stream, TRVStyle& Style, TRVStyleRecordKind Kind,
                                         const TRVStyleRecordReadParams& Params) {
    switch (Kind) {
        case rvsrkTextStyles:
            return ReadRecord(Stream, Style, Style.TextStyles(), Params);
        case rvsrkParaStyles:
            return ReadRecord(Stream, Style, Style.ParaStyles(), Params);
        case rvsrkListStyles:
            return ReadRecord(Stream, Style, Style.ListStyles(), Params);
    }
    return {};
}

// ======================================================================================================
// Hexadecimal codes of the list levels' marker templates.

namespace {

const char HexDigits[] = "0123456789ABCDEF";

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
    if (Code.size() % Digits != 0) return r;
    r.reserve(Code.size() / Digits);
    for (size_t i = 0; i < Code.size(); i += Digits) {
        unsigned value = 0;
        for (size_t k = 0; k < Digits; ++k) {
            int d = HexValue(Code[i + k]);
            if (d < 0) return r;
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
