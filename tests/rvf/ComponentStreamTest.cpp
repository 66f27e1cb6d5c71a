// Objects and collections written from and read into property tables. The classes here also serve as the
// worked example of describing a class with platform/Properties.h.
#include <gtest/gtest.h>

#include "platform/Colors.h"
#include "platform/Font.h"
#include "rvf/ComponentStream.h"

using namespace kvd;

namespace {

// Tests how objects and collections are written to and read from their property tables.
// TSampleStyle lists its fields in a static TPropertyTable, with defaults, identifier maps, a set,
// an enumeration, a nested font with a Stored condition, and one defined property. TSampleStyles
// is a minimal container that TCollectionRefOf adapts for WriteCollection and ReadCollection,
// which run through a TWriter or TReader over a TMemoryStream. The tests check the exact bytes,
// the skipping of order indexes, error recovery through TReader::OnError and dotted-path lookup.
// Later tests cover whole components, unique root names, and table lookup, inheritance and
// removal.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// A style-like collection item: ordinals with defaults, a mapped colour, a set, an ANSI string, a nested
// font and a defined property.
class TSampleStyle : public TPersistent {
public:
    // Has no declared default, yet the expected bytes of TwoItemCollectionBytes leave the empty
    // name out of the second item.
    std::string StyleName;
    int Size = 10;
    // Mapped through ColorIdents, so a named colour is written as an identifier value (tag 7)
    // rather than as a number.
    TColor Color = clWindowText;
    // Bit n stands for the nth name in the styles list, so 1 | 4 means fsBold and fsUnderline.
    uint8_t Style = 0;
    enum TKind : uint8_t { skPlain, skFancy } Kind = skPlain;
    bool Jump = false;
    double Scale = 0;
    // Its fields are written under dotted names such as Font.Name, and only while Jump is true,
    // through the Stored predicate.
    TFont Font;
    std::string Extra;  // written as the defined property "Extra" when not empty

    std::string ClassName() const override { return "TSampleStyle"; }
    // The table is a function-local static, built on the first call and shared by every instance.
    // The builder calls fix the order of Properties() and the order of writing. A value equal to
    // its Default is left out of the stream.
    const TPropertyTable* PropertyTable() const override {
        static const TEnumNames kinds{"skPlain", "skFancy"};
        static const TEnumNames styles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
        static const TPropertyTable table = TPropertyTable::Build<TSampleStyle>([](auto& b) {
            b.String("StyleName", &TSampleStyle::StyleName);
            b.Integer("Size", &TSampleStyle::Size).Default(10);
            b.Integer("Color", &TSampleStyle::Color).Idents(ColorIdents()).Default(clWindowText);
            b.Set("Style", styles, &TSampleStyle::Style).Default(0);
            b.Enumeration("Kind", kinds, &TSampleStyle::Kind).Default(skPlain);
            b.Boolean("Jump", &TSampleStyle::Jump).Default(false);
            b.Float("Scale", &TSampleStyle::Scale);
            b.Object("Font", &TSampleStyle::Font).Stored([](const TSampleStyle& s) { return s.Jump; });
        });
        return &table;
    }
    // Extra is not in the table. The filer calls the read lambda when the stream holds a property
    // named Extra, and calls the writer only when the last argument is true, so an empty Extra
    // leaves no bytes.
    void DefineProperties(TFiler& Filer) override {
        Filer.DefineProperty(
            "Extra", [this](TReader& r) { Extra = r.ReadAnsiString(); },
            [this](TWriter& w) { w.WriteAnsiString(Extra); }, !Extra.empty());
    }
};

// Any container with Count / operator[] / Clear / Add can be a collection property.
class TSampleStyles {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TSampleStyle& operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
    void Clear() { FItems.clear(); }
    // Each item sits in its own unique_ptr, so a reference returned by Add stays valid when the
    // vector later grows. RoundTripEveryKindAndDefaults keeps such a reference across a second
    // Add.
    TSampleStyle& Add() { return *FItems.emplace_back(std::make_unique<TSampleStyle>()); }

private:
    std::vector<std::unique_ptr<TSampleStyle>> FItems;
};

// Its table extends TComponent's, so the inherited Name and Tag are streamed along with the Styles
// collection.
class TSampleSheet : public TComponent {
public:
    TSampleStyles Styles;
    std::string ClassName() const override { return "TSampleSheet"; }
    const TPropertyTable* PropertyTable() const override {
        static const TPropertyTable table = TPropertyTable::Build<TSampleSheet>([this](auto& b) {
            b.Inherit(*TComponent::PropertyTable());  // base class first
            b.Collection("Styles", &TSampleSheet::Styles);
        });
        return &table;
    }
};

// Writes only the collection value (tag 14, the items, a closing 0), with no TPF0 signature and no
// property name, so tests can compare these bytes directly.
std::string WriteStyles(TSampleStyles& styles) {
    TMemoryStream ms;
    TWriter w(ms);
    TCollectionRefOf<TSampleStyles> ref(styles);
    WriteCollection(w, ref);
    return ms.ToString();
}

TEST(Collections, TwoItemCollectionBytes) {
    TSampleStyles styles;
    styles.Add().StyleName = "A";
    styles.Add().Size = 12;
    // 14 opens the collection, and 1 … 0 brackets each item's name/value pairs. The first item
    // holds only StyleName (6 = short string, length 1). The second holds only Size (2 = one-byte
    // integer, 12). A final 0 closes the collection.
    EXPECT_EQ(WriteStyles(styles),
              Bytes({14, 1, 9,   'S', 't', 'y', 'l', 'e', 'N', 'a', 'm', 'e', 6, 1, 'A', 0,  //
                     1,  4, 'S', 'i', 'z', 'e', 2,   12,  0,   0}));
}

TEST(Collections, RoundTripEveryKindAndDefaults) {
    TSampleStyles styles;
    TSampleStyle& a = styles.Add();
    a.StyleName = "Heading \xE9";
    a.Color = clRed;
    // The mask 1 | 4 = 5 must come back unchanged as 5.
    a.Style = 1 | 4;
    a.Kind = TSampleStyle::skFancy;
    a.Jump = true;
    a.Scale = 1.25;
    a.Font.Name = "Arial";
    a.Font.Height = -16;
    a.Extra = "x";
    // Every value is at its default, so this item is written as just 1 followed by 0.
    styles.Add();  // all defaults: an empty property list
    std::string bytes = WriteStyles(styles);
    // Color equals a named colour, so it is stored as tag 7 followed by the length-prefixed
    // identifier, not as an integer.
    EXPECT_NE(bytes.find("\x05\x43olor\x07\x05\x63lRed"), std::string::npos);
    EXPECT_NE(bytes.find("Font.Name"), std::string::npos);
    // The first 0 ends the first item's list, 1 0 is the empty second item, and the last 0 closes
    // the collection.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), Bytes({0, 1, 0, 0}));

    // Three stale items are added on purpose: ReadCollection must replace them, leaving exactly
    // the two that were written.
    TSampleStyles back;
    back.Add();
    back.Add();
    back.Add();
    TMemoryStream ms(bytes);
    TReader r(ms);
    TCollectionRefOf<TSampleStyles> ref(back);
    ReadCollection(r, ref);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0].StyleName, a.StyleName);
    EXPECT_EQ(back[0].Color, clRed);
    EXPECT_EQ(back[0].Style, 5);
    EXPECT_EQ(back[0].Kind, TSampleStyle::skFancy);
    EXPECT_TRUE(back[0].Jump);
    EXPECT_EQ(back[0].Scale, 1.25);
    EXPECT_EQ(back[0].Font, a.Font);
    EXPECT_EQ(back[0].Extra, "x");
    EXPECT_EQ(back[1].Size, 10);
    // The whole stream is consumed, including the Extra defined property at the end of the first
    // item.
    EXPECT_EQ(ms.Position(), ms.Size());
}

TEST(Collections, OrderIndexIsSkipped) {
    // The 2, 7 pair is a one-byte integer order index written before the item's list. The reader
    // skips it, and the item gets Size 3.
    std::string bytes = Bytes({14, 2, 7, 1, 4, 'S', 'i', 'z', 'e', 2, 3, 0, 0});
    TSampleStyles styles;
    TMemoryStream ms(bytes);
    TReader r(ms);
    TCollectionRefOf<TSampleStyles> ref(styles);
    ReadCollection(r, ref);
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_EQ(styles[0].Size, 3);
}

// A handler that takes property errors lets the read go on past the bad values.
TEST(Collections, HandledErrorsSkipTheValue) {
    // One item holds four properties: an unknown name whose value is a nested list, Size given a
    // string, Color given an unknown identifier, and Jump set to true (tag 9).
    std::string bytes =
        Bytes({14, 1,   7,   'U', 'n', 'k', 'n', 'o', 'w', 'n', 1,   2,   5,   6, 1, 'z', 0,  // a list value
               4,  'S', 'i', 'z', 'e', 6,   1,   'x',                                         // wrong form
               5,  'C', 'o', 'l', 'o', 'r', 7,   5,   'c', 'l', 'Z', 'z', 'z',                // unknown ident
               4,  'J', 'u', 'm', 'p', 9,   0,   0});
    TSampleStyles styles;
    TMemoryStream ms(bytes);
    TReader r(ms);
    std::vector<std::string> errors;
    // Returning true marks the error as handled, so the reader skips that value and goes on. Size
    // therefore keeps its default of 10, while Jump is still read.
    r.OnError = [&](const Exception& e) {
        errors.push_back(e.Message());
        return true;
    };
    TCollectionRefOf<TSampleStyles> ref(styles);
    ReadCollection(r, ref);
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_TRUE(styles[0].Jump);
    EXPECT_EQ(styles[0].Size, 10);
    EXPECT_EQ(errors, (std::vector<std::string>{"Property Unknown does not exist", "Invalid property value",
                                                "Invalid property value"}));
    // Each bad value, including the nested list, is skipped to its exact end, so nothing is left
    // over.
    EXPECT_EQ(ms.Position(), ms.Size());

    // Without a handler the first error aborts.
    TMemoryStream again(bytes);
    // ref still points at styles. This reader has no OnError handler, so the first error
    // propagates as EReadError.
    TReader strict(again);
    try {
        ReadCollection(strict, ref);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Property Unknown does not exist");
    }
}

TEST(Collections, PathErrors) {
    // Builds a one-item collection holding a single property with the given name and a one-byte
    // integer value of 1. Returns the error text, or an empty string if the read succeeds.
    auto read = [](const std::string& name) {
        TSampleStyles styles;
        TMemoryStream ms(Bytes({14, 1}) + static_cast<char>(name.size()) + name + Bytes({2, 1, 0, 0}));
        TReader r(ms);
        TCollectionRefOf<TSampleStyles> ref(styles);
        try {
            ReadCollection(r, ref);
        } catch (const EReadError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Size is not an object, so a path below it is rejected. When a segment is unknown, the
    // message names that segment, whether it comes first or later.
    EXPECT_EQ(read("Size.X"), "Invalid property path");
    EXPECT_EQ(read("Nope.X"), "Property Nope does not exist");
    EXPECT_EQ(read("Font.Nope"), "Property Nope does not exist");
    EXPECT_EQ(read("font.height"), "");  // names ignore ASCII case
}

TEST(ComponentStream, CollectionPropertyAndUnregisteredRoot) {
    TSampleSheet sheet;
    sheet.SetName("Sheet1");
    sheet.SetTag(7);
    sheet.Styles.Add().Size = 1;
    TMemoryStream ms;
    WriteComponent(ms, sheet);
    EXPECT_EQ(ms.ToString().substr(0, 4), "TPF0");

    TSampleSheet back;
    ms.SetPosition(0);
    // Reading into an existing object needs no class registration. The overload without a target
    // (below) must create the root by class name, and TSampleSheet is not registered.
    ReadComponent(ms, back);
    EXPECT_EQ(back.Name(), "Sheet1");
    EXPECT_EQ(back.Tag(), 7);
    ASSERT_EQ(back.Styles.Count(), 1);
    EXPECT_EQ(back.Styles[0].Size, 1);

    ms.SetPosition(0);
    try {
        ReadComponent(ms);
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TSampleSheet not found");
    }
}

// Names are compared ignoring ASCII case. FORM1 clashes with Form1, and FORM1_1 clashes with
// form1_1, so the first free suffix is _2. The given spelling keeps its case, and an empty name
// stays empty.
TEST(UniqueNames, RenamesOnlyOnClash) {
    TComponentNameSet forms;
    forms.Add("Form1");
    forms.Add("AboutBox");
    forms.Add("form1_1");
    EXPECT_EQ(UniqueComponentName("Edit1", forms), "Edit1");
    EXPECT_EQ(UniqueComponentName("FORM1", forms), "FORM1_2");
    EXPECT_EQ(UniqueComponentName("aboutbox", forms), "aboutbox_1");
    EXPECT_EQ(UniqueComponentName("", forms), "");
}

}  // namespace

namespace {

TEST(PropertyTables, OrderLookupAndRemoval) {
    TSampleStyle style;
    const TPropertyTable& t = *style.PropertyTable();
    std::vector<std::string> names;
    // Properties() follows the builder order. It does not include Extra, which is only a defined
    // property.
    for (const TPropInfo& p : t.Properties()) names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"StyleName", "Size", "Color", "Style", "Kind", "Jump", "Scale",
                                               "Font"}));
    // Find ignores case and returns nullptr for an unknown name. Idents points at the one shared
    // ColorIdents object.
    ASSERT_NE(t.Find("COLOR"), nullptr);
    EXPECT_EQ(t.Find("COLOR")->Kind, TPropKind::pkInteger);
    EXPECT_EQ(t.Find("Color")->Idents, &ColorIdents());
    EXPECT_EQ(t.Find("Nope"), nullptr);

    TPropertyTable copy;
    copy.Inherit(t);
    // Inherit copies every entry. Remove matches ignoring case and drops exactly one.
    copy.Remove("size");
    EXPECT_EQ(copy.Find("Size"), nullptr);
    EXPECT_EQ(copy.Properties().size(), t.Properties().size() - 1);

    // Accessors by getter and setter as well as by field.
    TPropertyTable lambdas = TPropertyTable::Build<TSampleStyle>([](auto& b) {
        b.Integer(
            "Twice", [](const TSampleStyle& s) { return s.Size * 2; },
            [](TSampleStyle& s, int v) { s.Size = v / 2; });
    });
    // The setter halves 40 into Size 20, and the getter doubles it back to 40.
    lambdas.Find("Twice")->SetOrd(style, 40);
    EXPECT_EQ(style.Size, 20);
    EXPECT_EQ(lambdas.Find("Twice")->GetOrd(style), 40);
}

// Each map works in both directions, and FromIdent ignores case. A value with no name, such as
// charset 5, gives nullopt.
TEST(PropertyTables, IdentifierMaps) {
    EXPECT_EQ(ColorIdents().ToIdent(clWindow), "clWindow");
    EXPECT_EQ(ColorIdents().FromIdent("CLRED"), clRed);
    EXPECT_EQ(CursorIdents().ToIdent(-21), "crHandPoint");
    EXPECT_EQ(CursorIdents().FromIdent("crDrag"), -12);
    EXPECT_EQ(CharsetIdents().ToIdent(204), "RUSSIAN_CHARSET");
    EXPECT_EQ(CharsetIdents().FromIdent("default_charset"), 1);
    EXPECT_EQ(CharsetIdents().ToIdent(5), std::nullopt);
}

}  // namespace
