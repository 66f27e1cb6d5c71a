#pragma once
// Small containers and records shared by the document model: integer lists, tags, checkpoints, the layout
// record and the base drawing record.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/RVStyle.h"
#include "platform/Classes.h"

namespace kvd {

class TCustomRVItemInfo;

// A list of integers (style index mappings and similar).
class TRVIntegerList {
public:
    TRVIntegerList() = default;
    // Count values, each Value.
    TRVIntegerList(int Count, int Value) : FItems(static_cast<size_t>(Count > 0 ? Count : 0), Value) {}
    int Count() const { return static_cast<int>(FItems.size()); }
    int operator[](int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    int& operator[](int Index) { return FItems.at(static_cast<size_t>(Index)); }
    void Add(int Value) { FItems.push_back(Value); }
    void AddUnique(int Value) {
        if (IndexOf(Value) < 0) Add(Value);
    }
    void Insert(int Index, int Value) { FItems.insert(FItems.begin() + Index, Value); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }
    int IndexOf(int Value) const;
    void Assign(const TRVIntegerList& Source) { FItems = Source.FItems; }
    void Sort();
    const std::vector<int>& Items() const { return FItems; }
    bool operator==(const TRVIntegerList& o) const = default;

private:
    std::vector<int> FItems;
};

// A tag of an item or checkpoint: a 32-bit integer (views without rvoTagsArePChars) or an owned
// zero-terminated string (views with it). Kept in one machine word so that the item record stays small:
// 0 is "no tag" (integer 0 or a nil string), an odd word holds an integer, an even word an owned string.
class TRVTag {
public:
    TRVTag() = default;
    static TRVTag FromInteger(int32_t Value) {
        TRVTag t;
        if (Value != 0) t.FData = (static_cast<uint64_t>(static_cast<uint32_t>(Value)) << 1) | 1u;
        return t;
    }
    // An empty string is no tag (nil), as stored files cannot tell the two apart.
    static TRVTag FromString(std::string_view Value);
    TRVTag(const TRVTag& o) { CopyFrom(o); }
    TRVTag(TRVTag&& o) noexcept : FData(o.FData) { o.FData = 0; }
    TRVTag& operator=(const TRVTag& o) {
        if (this != &o) {
            Reset();
            CopyFrom(o);
        }
        return *this;
    }
    TRVTag& operator=(TRVTag&& o) noexcept {
        if (this != &o) {
            Reset();
            FData = o.FData;
            o.FData = 0;
        }
        return *this;
    }
    ~TRVTag() { Reset(); }

    bool Empty() const { return FData == 0; }
    bool IsString() const { return FData != 0 && (FData & 1u) == 0; }
    bool IsInteger() const { return FData != 0 && (FData & 1u) != 0; }
    // The integer value (0 for no tag or a string tag).
    int32_t AsInteger() const {
        return IsInteger() ? static_cast<int32_t>(static_cast<uint32_t>(FData >> 1)) : 0;
    }
    // The string value ("" for no tag or an integer tag).
    std::string_view AsString() const {
        return IsString() ? std::string_view(reinterpret_cast<const char*>(FData)) : std::string_view();
    }
    // nullptr for no tag, as the zero-terminated form.
    const char* AsPChar() const { return IsString() ? reinterpret_cast<const char*>(FData) : nullptr; }
    void Reset();
    bool operator==(const TRVTag& o) const;

private:
    void CopyFrom(const TRVTag& o);
    uintptr_t FData = 0;
};
static_assert(sizeof(TRVTag) == sizeof(void*));

// A named position before an item, in a doubly linked chain in document order.
class TRVCPInfo {
public:
    std::string Name;
    TRVCPInfo* Next = nullptr;
    TRVCPInfo* Prev = nullptr;
    bool RaiseEvent = false;
    bool Persistent = false;
    TCustomRVItemInfo* ItemInfo = nullptr;
    int ItemNo = -1;  // cached index of ItemInfo, refreshed on demand
    TRVTag Tag;

    // A detached copy (name, flags and a duplicated tag; no links, no owner).
    TRVCPInfo* CreateCopy() const;
};

// Margins, text widths and BiDi mode of a document as stored with it.
class TRVLayoutInfo {
public:
    bool Loaded = false;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    int MinTextWidth = 0;
    int MaxTextWidth = 0;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    int LastParaAborted = 0;
    int FirstParaAborted = 0;
    int FirstMarkerListNo = -1;
    int FirstMarkerLevel = 0;
};

// Screen and device resolutions for converting screen pixels into device pixels (printing).
struct TRVDeviceRes {
    int ScreenPPI = 96;
    int DevicePPI = 96;
    int ToDevice(int ScreenValue) const;
    int ToScreen(int DeviceValue) const;
};

// A placed piece of an item (a draw item): position and size in document coordinates, the item, and for a
// text piece its first character (1-based) and length. Formatting and printing use it.
// A formatted long document has a record per line and item piece, hundreds of thousands of them for the
// screen and as many again for the printer: the record is a plain value of 32 bytes (no virtual table),
// kept by value in blocks by its list (TRVDrawLines). A record that prints in parts (a tall picture or
// table split across pages) has its parts beside it in the list (TRVDrawLines::Parts). For the size,
// the line-start flag shares a word with the height, and justification and line spacing are kept in 16
// bits: up to 32,767 device pixels (54 inches at 600 dpi), larger values are cut to that.
class TRVDrawLineInfo {
public:
    TRVDrawLineInfo() : Height(0), FromNewLine(false) {}
    TRVDrawLineInfo(int ALeft, int ATop, int AWidth, int AHeight, int AItemNo, bool AFromNewLine)
        : TRVDrawLineInfo() {
        SetData(ALeft, ATop, AItemNo, AFromNewLine);
        SetSize(AWidth, AHeight);
    }
    void SetData(int ALeft, int ATop, int AItemNo, bool AFromNewLine) {
        Left = ALeft;
        Top = ATop;
        ItemNo = AItemNo;
        FromNewLine = AFromNewLine;
    }
    void SetSize(int AWidth, int AHeight) {
        Width = AWidth;
        Height = AHeight;
    }
    // Pixels justification added to Width.
    int JustifyExtra() const { return FJustifyExtra; }
    void SetJustifyExtra(int Value) { FJustifyExtra = Clamp16(Value); }
    // Line spacing added below the line (same in all pieces of a line).
    int SpacingBelow() const { return FSpacingBelow; }
    void SetSpacingBelow(int Value) { FSpacingBelow = Clamp16(Value); }

    int Left = 0, Top = 0, Width = 0;
    int Height : 31;         // never negative
    bool FromNewLine : 1;    // the first piece of a line
    int ItemNo = -1;
    int Offs = 1;    // first character of a text piece (1-based); 0 for non-text items
    int Length = 0;  // characters of a text piece

private:
    static int16_t Clamp16(int Value) {
        return static_cast<int16_t>(Value < INT16_MIN ? INT16_MIN : Value > INT16_MAX ? INT16_MAX : Value);
    }
    int16_t FJustifyExtra = 0;
    int16_t FSpacingBelow = 0;
};
static_assert(sizeof(TRVDrawLineInfo) == 32, "a draw item record stays 32 bytes");

}  // namespace kvd
