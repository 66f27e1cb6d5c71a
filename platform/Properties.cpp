/*
 * Provides the identifier maps used by integer properties, case-insensitive lookups in enumeration
 * names and property tables, and the bag of raw values. Colour identifiers defer to ColorToIdent
 * and IdentToColor. Cursors and character sets are linear searches over fixed tables of value and
 * name pairs.
 */
#include "platform/Properties.h"

#include <algorithm>

#include "platform/Colors.h"

namespace kvd {

namespace {

struct TIdentEntry {
    int32_t Value;
    const char* Name;
};

// The lambdas keep only the pointer and the count, so Entries must outlive the map, which the
// static arrays here do. Each lookup scans in table order and returns the first match, or nullopt
// when nothing matches.
TIdentMap MakeTableMap(const TIdentEntry* Entries, size_t Count) {
    TIdentMap m;
    m.ToIdent = [Entries, Count](int32_t v) -> std::optional<std::string> {
        for (size_t i = 0; i < Count; ++i)
            if (Entries[i].Value == v) return std::string(Entries[i].Name);
        return std::nullopt;
    };
    m.FromIdent = [Entries, Count](std::string_view s) -> std::optional<int32_t> {
        for (size_t i = 0; i < Count; ++i)
            if (SameText(s, Entries[i].Name)) return Entries[i].Value;
        return std::nullopt;
    };
    return m;
}

const TIdentEntry kCursors[] = {
    {0, "crDefault"},     {-1, "crNone"},     {-2, "crArrow"},    {-3, "crCross"},     {-4, "crIBeam"},
    {-6, "crSizeNESW"},   {-7, "crSizeNS"},   {-8, "crSizeNWSE"}, {-9, "crSizeWE"},    {-10, "crUpArrow"},
    {-11, "crHourGlass"}, {-12, "crDrag"},    {-13, "crNoDrop"},  {-14, "crHSplit"},   {-15, "crVSplit"},
    {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"},      {-19, "crAppStart"}, {-20, "crHelp"},
    {-21, "crHandPoint"}, {-22, "crSizeAll"},
};

const TIdentEntry kCharsets[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

}  // namespace

// Built once on the first call, and every caller shares the same object; TPropRef::Idents stores
// its address, so the map must stay at a fixed place.
const TIdentMap& ColorIdents() {
    static const TIdentMap m{[](int32_t v) { return ColorToIdent(v); },
                             [](std::string_view s) { return IdentToColor(s); }};
    return m;
}

const TIdentMap& CursorIdents() {
    static const TIdentMap m = MakeTableMap(kCursors, std::size(kCursors));
    return m;
}

const TIdentMap& CharsetIdents() {
    static const TIdentMap m = MakeTableMap(kCharsets, std::size(kCharsets));
    return m;
}

// Returns the first matching index; for example, with names {"None", "Both"}, "BOTH" yields 1.
int FindEnumName(const TEnumNames& Names, std::string_view Name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], Name)) return static_cast<int>(i);
    return -1;
}

void TPropertyBag::Assign(const TPersistent& Source) {
    if (auto* bag = dynamic_cast<const TPropertyBag*>(&Source)) {
        Values = bag->Values;
        return;
    }
    TPersistent::Assign(Source);
}

// Paths are compared with SameText; an existing path keeps its position and takes the new value,
// so the bag's order stays the order in which paths were first set.
void TPropertyBag::Set(const std::string& Path, std::string RawValue) {
    for (auto& [path, value] : Values)
        if (SameText(path, Path)) {
            value = std::move(RawValue);
            return;
        }
    Values.emplace_back(Path, std::move(RawValue));
}

// Ordinal kinds are the ones accessed through GetOrd and SetOrd and compared with Default when
// written.
bool TPropInfo::IsOrdinal() const {
    switch (Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkInt64:
        case TPropKind::pkChar:
        case TPropKind::pkEnumeration:
        case TPropKind::pkBoolean:
        case TPropKind::pkSet:
            return true;
        default:
            return false;
    }
}

const TPropInfo* TPropertyTable::Find(std::string_view Name) const {
    for (const TPropInfo& p : FProperties)
        if (SameText(p.Name, Name)) return &p;
    return nullptr;
}

// Removes every property with a matching name, duplicates included; an absent name leaves the
// table unchanged.
void TPropertyTable::Remove(std::string_view Name) {
    FProperties.erase(std::remove_if(FProperties.begin(), FProperties.end(),
                                     [&](const TPropInfo& p) { return SameText(p.Name, Name); }),
                      FProperties.end());
}

}  // namespace kvd
