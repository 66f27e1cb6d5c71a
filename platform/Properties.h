#pragma once
// Property metadata: the ordered table of published properties of a streamed class. The component stream
// writer and reader (platform/Filer.h, rvf/ComponentStream.h) work only from these tables, so the storage
// order, the defaults and the stored conditions of a class live in one place.
//
// A class publishes its table by overriding TPersistent::PropertyTable(), and adds custom data (defined
// properties such as "Strings") by overriding TPersistent::DefineProperties():
//
//     class TSpot : public TPersistent {
//     public:
//         int Size = 10;
//         TColor Color = clRed;
//         std::string Caption;
//         TFont Font;
//         std::string ClassName() const override { return "TSpot"; }
//         const TPropertyTable* PropertyTable() const override {
//             static const TPropertyTable table = TPropertyTable::Build<TSpot>([](auto& b) {
//                 b.Integer("Size", &TSpot::Size).Default(10);
//                 b.Integer("Color", &TSpot::Color).Idents(ColorIdents()).Default(clRed);
//                 b.String("Caption", &TSpot::Caption);              // written when not empty
//                 b.Object("Font", &TSpot::Font);                     // written as Font.Name, Font.Height
//                 ...
//             });
//             return &table;
//         }
//     };
//
// Accessors are a data member pointer, or a getter plus a setter (member functions or lambdas taking the
// object). A derived class puts its base class's properties first with
// `Build<TDerived>([this](auto& b) { b.Inherit(*TBase::PropertyTable()); ... })` (a non-virtual call).
// TPropRef modifiers apply to the property just added; keep no TPropRef across further additions. Rules by
// kind when writing (an unset default means "always written"): ordinals (integer, enumeration, boolean, set,
// character) differ from their default; floats differ from 0; strings are not empty; 64-bit integers are not
// 0; references are not empty names; variants are not empty; raw values are not empty; nested objects write
// their own properties under dotted names; collections are always written. Every property is written only
// while its stored condition holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Classes.h"
#include "platform/CodePages.h"

namespace kvd {

enum class TPropKind {
    pkInteger,      // 32-bit integer, optionally mapped to identifiers (colours, cursors, character sets)
    pkInt64,        // 64-bit integer
    pkChar,         // one ANSI character
    pkEnumeration,  // ordinal with value names
    pkBoolean,      // False / True
    pkSet,          // bit mask of members 0-31 with member names
    pkFloat,        // double, streamed as an 80-bit extended float
    pkString,       // ANSI bytes in the system code page
    pkWideString,   // UTF-16
    pkVariant,
    pkReference,   // a component reference, kept by name
    pkObject,      // a nested persistent object: its properties are written under dotted names
    pkCollection,  // a collection value
    pkRaw,         // a value kept exactly as read (tag and payload), for properties we only carry
};

// Maps integers to identifiers and back (colours "clRed", cursors "crHandPoint", charsets "ANSI_CHARSET").
struct TIdentMap {
    std::function<std::optional<std::string>(int32_t)> ToIdent;
    std::function<std::optional<int32_t>(std::string_view)> FromIdent;  // ignoring ASCII case
};
const TIdentMap& ColorIdents();
const TIdentMap& CursorIdents();
const TIdentMap& CharsetIdents();

// Names of enumeration values or set members, by ordinal.
using TEnumNames = std::vector<std::string>;
// The ordinal of Name (ignoring ASCII case), or -1.
int FindEnumName(const TEnumNames& Names, std::string_view Name);

// A variant property's value.
enum class TVarType {
    varEmpty,
    varNull,
    varInteger,
    varInt64,
    varSingle,
    varDouble,
    varCurrency,
    varDate,
    varString,
    varBoolean
};
struct TVariant {
    TVarType Type = TVarType::varEmpty;
    int64_t Int = 0;   // integers, booleans (0/1), currency (amount x 10000)
    double Float = 0;  // single, double, date
    std::u16string Str;

    static TVariant Of(TVarType Type, int64_t Int = 0, double Float = 0, std::u16string Str = {}) {
        TVariant v;
        v.Type = Type;
        v.Int = Int;
        v.Float = Float;
        v.Str = std::move(Str);
        return v;
    }
    static TVariant Null() { return Of(TVarType::varNull); }
    static TVariant Integer(int64_t v) {
        return Of(v >= INT32_MIN && v <= INT32_MAX ? TVarType::varInteger : TVarType::varInt64, v);
    }
    static TVariant Boolean(bool v) { return Of(TVarType::varBoolean, v ? 1 : 0); }
    static TVariant Double(double v) { return Of(TVarType::varDouble, 0, v); }
    static TVariant String(std::u16string v) { return Of(TVarType::varString, 0, 0, std::move(v)); }
    bool Empty() const { return Type == TVarType::varEmpty; }
    bool operator==(const TVariant& o) const = default;
};

// A view of a collection property: how to count, reach, clear and extend its items.
class TCollectionRef {
public:
    virtual ~TCollectionRef() = default;
    virtual int Count() const = 0;
    virtual TPersistent& Item(int Index) = 0;
    virtual void Clear() = 0;
    virtual TPersistent& Add() = 0;
};

// Adapts any container with Count(), operator[](int), Clear() and Add() returning the new item.
template <class C>
class TCollectionRefOf : public TCollectionRef {
public:
    explicit TCollectionRefOf(C& Collection) : FCollection(Collection) {}
    int Count() const override { return static_cast<int>(FCollection.Count()); }
    TPersistent& Item(int Index) override { return FCollection[Index]; }
    void Clear() override { FCollection.Clear(); }
    TPersistent& Add() override { return FCollection.Add(); }

private:
    C& FCollection;
};

// A nested object whose properties we do not interpret: every property read under it (dotted sub-paths
// included) is kept as raw value bytes and written back in the same order.
class TPropertyBag : public TPersistent {
public:
    std::string ClassName() const override { return "TPropertyBag"; }
    void Assign(const TPersistent& Source) override;
    // Path relative to the bag, and the value's tag and payload bytes.
    std::vector<std::pair<std::string, std::string>> Values;
    void Set(const std::string& Path, std::string RawValue);
};

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::pkInteger;
    std::optional<int64_t> Default;                  // ordinal kinds
    const TEnumNames* Names = nullptr;               // enumeration values / set members
    const TIdentMap* Idents = nullptr;               // integer identifiers
    std::function<bool(const TPersistent&)> Stored;  // empty: always stored

    // Accessors by kind (only those of the property's kind are set).
    std::function<int64_t(const TPersistent&)> GetOrd;  // integer, int64, char, enumeration, boolean, set
    std::function<void(TPersistent&, int64_t)> SetOrd;
    std::function<double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<std::u16string(const TPersistent&)> GetStr;  // strings and references (UTF-16)
    std::function<void(TPersistent&, const std::u16string&)> SetStr;
    std::function<TVariant(const TPersistent&)> GetVar;
    std::function<void(TPersistent&, const TVariant&)> SetVar;
    std::function<std::string(const TPersistent&)> GetRaw;  // tag + payload, "" when absent
    std::function<void(TPersistent&, const std::string&)> SetRaw;
    std::function<TPersistent*(TPersistent&)> GetObject;
    std::function<std::unique_ptr<TCollectionRef>(TPersistent&)> GetCollection;

    bool IsOrdinal() const;
    bool IsStored(const TPersistent& Obj) const { return !Stored || Stored(Obj); }
};

class TPropertyTable {
public:
    // Builds a table for class T: Fill receives a TPropertyTableBuilder<T>&.
    template <class T, class F>
    static TPropertyTable Build(F&& Fill);

    const std::vector<TPropInfo>& Properties() const { return FProperties; }
    // The property called Name (ignoring ASCII case), or nullptr.
    const TPropInfo* Find(std::string_view Name) const;
    void Add(TPropInfo Info) { FProperties.push_back(std::move(Info)); }
    void Inherit(const TPropertyTable& Base) {
        FProperties.insert(FProperties.end(), Base.FProperties.begin(), Base.FProperties.end());
    }
    // Drops an inherited property (a class that stores it another way, or not at all).
    void Remove(std::string_view Name);

private:
    std::vector<TPropInfo> FProperties;
};

// Chained modifiers of the property just added.
template <class T>
class TPropRef {
public:
    explicit TPropRef(TPropInfo& Info) : FInfo(&Info) {}
    template <class V>
    TPropRef& Default(V Value) {
        FInfo->Default = static_cast<int64_t>(Value);
        return *this;
    }
    TPropRef& NoDefault() {
        FInfo->Default.reset();
        return *this;
    }
    template <class F>
    TPropRef& Stored(F Condition) {
        FInfo->Stored = [Condition](const TPersistent& o) {
            return static_cast<bool>(Condition(static_cast<const T&>(o)));
        };
        return *this;
    }
    TPropRef& Idents(const TIdentMap& Map) {
        FInfo->Idents = &Map;
        return *this;
    }
    TPropInfo& Info() { return *FInfo; }

private:
    TPropInfo* FInfo;  // valid until the next property is added
};

template <class T>
class TPropertyTableBuilder {
public:
    explicit TPropertyTableBuilder(TPropertyTable& Table) : FTable(Table) {}

    void Inherit(const TPropertyTable& Base) { FTable.Inherit(Base); }
    void Remove(std::string_view Name) { FTable.Remove(Name); }

    // Integer (any integral type or enum held as integer).
    template <class G, class S>
    TPropRef<T> Integer(std::string Name, G Get, S Set) {
        return Ordinal(std::move(Name), TPropKind::pkInteger, Get, Set);
    }
    template <class M, class C>
    TPropRef<T> Integer(std::string Name, M C::*Field) {
        return Integer(std::move(Name), Field, FieldSetter(Field));
    }
    template <class G, class S>
    TPropRef<T> Int64(std::string Name, G Get, S Set) {
        return Ordinal(std::move(Name), TPropKind::pkInt64, Get, Set);
    }
    template <class M, class C>
    TPropRef<T> Int64(std::string Name, M C::*Field) {
        return Int64(std::move(Name), Field, FieldSetter(Field));
    }
    template <class G, class S>
    TPropRef<T> Char(std::string Name, G Get, S Set) {
        return Ordinal(std::move(Name), TPropKind::pkChar, Get, Set);
    }
    template <class M, class C>
    TPropRef<T> Char(std::string Name, M C::*Field) {
        return Char(std::move(Name), Field, FieldSetter(Field));
    }
    template <class G, class S>
    TPropRef<T> Boolean(std::string Name, G Get, S Set) {
        return Ordinal(std::move(Name), TPropKind::pkBoolean, Get, Set);
    }
    template <class M, class C>
    TPropRef<T> Boolean(std::string Name, M C::*Field) {
        return Boolean(std::move(Name), Field, FieldSetter(Field));
    }
    // Enumeration: Names[i] is the name of ordinal i.
    template <class G, class S>
    TPropRef<T> Enumeration(std::string Name, const TEnumNames& Names, G Get, S Set) {
        TPropRef<T> r = Ordinal(std::move(Name), TPropKind::pkEnumeration, Get, Set);
        r.Info().Names = &Names;
        return r;
    }
    template <class M, class C>
    TPropRef<T> Enumeration(std::string Name, const TEnumNames& Names, M C::*Field) {
        return Enumeration(std::move(Name), Names, Field, FieldSetter(Field));
    }
    // Set: bit i of the value is member Names[i].
    template <class G, class S>
    TPropRef<T> Set(std::string Name, const TEnumNames& Names, G Get, S Set) {
        TPropRef<T> r = Ordinal(std::move(Name), TPropKind::pkSet, Get, Set);
        r.Info().Names = &Names;
        return r;
    }
    template <class M, class C>
    TPropRef<T> Set(std::string Name, const TEnumNames& Names, M C::*Field) {
        return Set(std::move(Name), Names, Field, FieldSetter(Field));
    }
    template <class G, class S>
    TPropRef<T> Float(std::string Name, G Get, S Set) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkFloat);
        p.GetFloat = [Get](const TPersistent& o) {
            return static_cast<double>(std::invoke(Get, static_cast<const T&>(o)));
        };
        p.SetFloat = [Set](TPersistent& o, double v) { std::invoke(Set, static_cast<T&>(o), v); };
        return TPropRef<T>(p);
    }
    template <class M, class C>
    TPropRef<T> Float(std::string Name, M C::*Field) {
        return Float(std::move(Name), Field, FieldSetter(Field));
    }
    // String: a std::string accessor holds ANSI bytes of the system code page, a std::u16string one UTF-16.
    template <class G, class S>
    TPropRef<T> String(std::string Name, G Get, S Set) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        constexpr bool Ansi = std::is_same_v<V, std::string>;
        TPropInfo& p = New(std::move(Name), Ansi ? TPropKind::pkString : TPropKind::pkWideString);
        p.GetStr = [Get](const TPersistent& o) {
            if constexpr (Ansi)
                return AnsiToUnicode(CP_ACP, std::invoke(Get, static_cast<const T&>(o)));
            else
                return std::u16string(std::invoke(Get, static_cast<const T&>(o)));
        };
        p.SetStr = [Set](TPersistent& o, const std::u16string& v) {
            if constexpr (Ansi)
                std::invoke(Set, static_cast<T&>(o), UnicodeToAnsi(CP_ACP, v));
            else
                std::invoke(Set, static_cast<T&>(o), v);
        };
        return TPropRef<T>(p);
    }
    template <class M, class C>
    TPropRef<T> String(std::string Name, M C::*Field) {
        return String(std::move(Name), Field, FieldSetter(Field));
    }
    // A component reference kept by name (std::string, ASCII identifiers).
    template <class M, class C>
    TPropRef<T> Reference(std::string Name, M C::*Field) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkReference);
        p.GetStr = [Field](const TPersistent& o) { return Utf8ToUtf16(static_cast<const T&>(o).*Field); };
        p.SetStr = [Field](TPersistent& o, const std::u16string& v) {
            static_cast<T&>(o).*Field = Utf16ToUtf8(v);
        };
        return TPropRef<T>(p);
    }
    template <class M, class C>
    TPropRef<T> Variant(std::string Name, M C::*Field) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkVariant);
        p.GetVar = [Field](const TPersistent& o) { return static_cast<const T&>(o).*Field; };
        p.SetVar = [Field](TPersistent& o, const TVariant& v) { static_cast<T&>(o).*Field = v; };
        return TPropRef<T>(p);
    }
    // A std::string member holding a value's raw bytes ("" = not present).
    template <class M, class C>
    TPropRef<T> Raw(std::string Name, M C::*Field) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkRaw);
        p.GetRaw = [Field](const TPersistent& o) { return static_cast<const T&>(o).*Field; };
        p.SetRaw = [Field](TPersistent& o, const std::string& v) { static_cast<T&>(o).*Field = v; };
        return TPropRef<T>(p);
    }
    // Nested object: Access(T&) yields a reference, a pointer or a std::unique_ptr to a TPersistent, or is a
    // data member pointer to one of those.
    template <class A>
    TPropRef<T> Object(std::string Name, A Access) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkObject);
        p.GetObject = [Access](TPersistent& o) -> TPersistent* {
            return AsPointer(std::invoke(Access, static_cast<T&>(o)));
        };
        return TPropRef<T>(p);
    }
    // Collection: Access(T&) yields a container with Count/operator[]/Clear/Add (or a member pointer to it),
    // or a std::unique_ptr<TCollectionRef>.
    template <class A>
    TPropRef<T> Collection(std::string Name, A Access) {
        TPropInfo& p = New(std::move(Name), TPropKind::pkCollection);
        p.GetCollection = [Access](TPersistent& o) -> std::unique_ptr<TCollectionRef> {
            decltype(auto) c = std::invoke(Access, static_cast<T&>(o));
            using C = std::remove_reference_t<decltype(c)>;
            if constexpr (std::is_same_v<std::decay_t<C>, std::unique_ptr<TCollectionRef>>)
                return std::move(c);
            else
                return std::make_unique<TCollectionRefOf<C>>(c);
        };
        return TPropRef<T>(p);
    }

private:
    TPropInfo& New(std::string Name, TPropKind Kind) {
        TPropInfo p;
        p.Name = std::move(Name);
        p.Kind = Kind;
        FTable.Add(std::move(p));
        return const_cast<TPropInfo&>(FTable.Properties().back());
    }
    template <class G, class S>
    TPropRef<T> Ordinal(std::string Name, TPropKind Kind, G Get, S Set) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropInfo& p = New(std::move(Name), Kind);
        p.GetOrd = [Get](const TPersistent& o) {
            return static_cast<int64_t>(std::invoke(Get, static_cast<const T&>(o)));
        };
        p.SetOrd = [Set](TPersistent& o, int64_t v) {
            std::invoke(Set, static_cast<T&>(o), static_cast<V>(v));
        };
        return TPropRef<T>(p);
    }
    template <class M, class C>
    static auto FieldSetter(M C::*Field) {
        return [Field](T& o, const M& v) { o.*Field = v; };
    }
    template <class P>
    static TPersistent* AsPointer(P&& v) {
        using D = std::decay_t<P>;
        if constexpr (std::is_pointer_v<D>)
            return v;
        else if constexpr (requires { v.get(); })
            return v.get();
        else
            return &v;
    }

    TPropertyTable& FTable;
};

template <class T, class F>
TPropertyTable TPropertyTable::Build(F&& Fill) {
    TPropertyTable table;
    TPropertyTableBuilder<T> builder(table);
    Fill(builder);
    return table;
}

}  // namespace kvd
