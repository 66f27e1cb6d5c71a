// The document control classes: what they write, what they accept, and that a control read from a stream
// is written back with the same values.
#include <gtest/gtest.h>

#include <functional>

#include "platform/CheckBox.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "rvf/ComponentStream.h"
#include "rvf/ComponentText.h"

using namespace kvd;

namespace {

// Tests the streamed form of the document control classes: TEdit, TMemo, TButton, TComboBox,
// TcxCheckBox and TOleContainer. Each test writes a control with WriteComponent and either
// inspects the bytes or reads them back with ReadComponent and compares. Stream returns a
// component's full stream and Prop builds a length-prefixed name. Read registers the control
// classes, then reads with a caller-given top-level name set, or an empty one if none is given.
// Further tests cover properties only the reader accepts, exact error messages, the two OLE data
// layouts, nested children and the text form from ComponentStreamToText.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

std::string Stream(const TComponent& c) {
    TMemoryStream ms;
    WriteComponent(ms, c);
    return ms.ToString();
}

// Builds one length byte plus the name, the layout used for class, object and property names.
// Names must be shorter than 256 characters.
std::string Prop(const std::string& name) { return static_cast<char>(name.size()) + name; }

bool Contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// Registration comes first because ReadComponent creates the root by class name. With no set
// given, the empty local set is used so no root is renamed. It stays alive until ReadComponent
// returns, while options points at it.
std::unique_ptr<TComponent> Read(const std::string& bytes, const TComponentNameSet* names = nullptr) {
    RegisterDocumentControlClasses();
    TMemoryStream ms(bytes);
    TComponentReadOptions options;
    TComponentNameSet none;
    options.TopLevelNames = names ? names : &none;
    return ReadComponent(ms, options);
}

TEST(Controls, EditTextAndColours) {
    TEdit edit;
    edit.SetName("Edit1");
    edit.Text = u"abc";
    std::string s = Stream(edit);
    EXPECT_EQ(s.substr(0, 4), "TPF0");
    // After the signature come the class name and then the object name.
    EXPECT_TRUE(Contains(s, Prop("TEdit") + Prop("Edit1")));
    EXPECT_TRUE(Contains(s, Prop("Text") + Bytes({6, 3, 'a', 'b', 'c'})));
    EXPECT_FALSE(Contains(s, Prop("Color")));      // clWindow is the edit box's default
    EXPECT_FALSE(Contains(s, Prop("Font.Name")));  // the parent's font
    edit.Color = clRed;
    // A named colour is written as an identifier. 0x123456 has no name, so it becomes a four-byte
    // integer (tag 4) in little-endian order.
    EXPECT_TRUE(Contains(Stream(edit), Prop("Color") + Bytes({7}) + Prop("clRed")));
    edit.Color = 0x123456;
    EXPECT_TRUE(Contains(Stream(edit), Prop("Color") + Bytes({4, 0x56, 0x34, 0x12, 0})));
    edit.ParentColor = true;  // the colour then comes from the parent and is not stored
    EXPECT_FALSE(Contains(Stream(edit), Prop("Color")));
}

TEST(Controls, IntegerFormsOfProperties) {
    TEdit edit;
    edit.SetLeft(200);
    edit.SetTop(-5);
    std::string s = Stream(edit);
    // 200 does not fit in int8, so Left uses tag 3 with two bytes. -5 fits in one byte, 0xFB.
    EXPECT_TRUE(Contains(s, Prop("Left") + Bytes({3, 200, 0})));
    EXPECT_TRUE(Contains(s, Prop("Top") + Bytes({2, 0xFB})));
}

TEST(Controls, CheckBoxStateWrittenOnlyWhenNotUnchecked) {
    TcxCheckBox box;
    box.SetName("cxCheckBox1");
    // The unchecked state is the default and is omitted; any other state is written as its
    // identifier.
    EXPECT_FALSE(Contains(Stream(box), Prop("State")));
    box.State = cbsChecked;
    EXPECT_TRUE(Contains(Stream(box), Prop("State") + Bytes({7}) + Prop("cbsChecked")));
    auto back = Read(Stream(box));
    auto* read = dynamic_cast<TcxCheckBox*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Checked());
}

TEST(Controls, RootNameIsMadeUniqueAmongTopLevelNames) {
    TEdit edit;
    edit.SetName("Edit1");
    TComponentNameSet names;
    names.Add("Edit1");
    // Edit1 is taken, so the root becomes Edit1_1; with an empty set the name is kept.
    EXPECT_EQ(Read(Stream(edit), &names)->Name(), "Edit1_1");
    TComponentNameSet none;
    EXPECT_EQ(Read(Stream(edit), &none)->Name(), "Edit1");

    // The application's own set: only the forms' names are taken, compared ignoring ASCII case.
    TopLevelComponentNames().Add("Form1");
    TopLevelComponentNames().Add("AboutBox");
    edit.SetName("form1");
    TMemoryStream ms(Stream(edit));
    // Without options, ReadComponent checks the application's set. form1 clashes with Form1
    // ignoring case, while Edit1 is not in that set.
    EXPECT_EQ(ReadComponent(ms)->Name(), "form1_1");
    edit.SetName("Edit1");
    TMemoryStream ms2(Stream(edit));
    EXPECT_EQ(ReadComponent(ms2)->Name(), "Edit1");
}

// Each class with non-default values: read back equal, and written again byte for byte.
TEST(Controls, RoundTripOfEveryClass) {
    // The order matters: the spot checks below use index 1 for the edit, 2 for the memo, 4 for the
    // check box and 5 for the OLE container.
    std::vector<std::unique_ptr<TComponent>> controls;
    {
        auto b = std::make_unique<TButton>();
        b->SetName("Button1");
        b->Text = u"OK \u20ac";
        b->Default = true;
        b->ModalResult = 1;
        b->Anchors = 1 | 8;
        b->ParentFont = false;
        b->Font.Name = "Arial";
        b->Font.Style = 3;
        b->Font.Color = clBlue;
        b->Font.Charset = 204;
        b->Constraints.MinWidth = 40;
        b->SetTag(123456);
        b->Cursor = -21;
        b->PopupMenu = "PopupMenu1";
        controls.push_back(std::move(b));
    }
    {
        auto e = std::make_unique<TEdit>();
        e->SetName("Edit1");
        e->Text = u"caf\u00e9";
        e->PasswordChar = '*';
        e->MaxLength = 40;
        e->ReadOnly = true;
        e->CharCase = ecUpperCase;
        e->BiDiMode = bdRightToLeft;
        e->ParentBiDiMode = false;
        e->Hint = u"\u4e2d\u6587";
        e->ShowHint = true;
        e->ParentShowHint = false;
        e->Ctl3D = false;
        e->ParentCtl3D = false;
        e->ImeMode = imOpen;
        e->BevelEdges = 5;
        controls.push_back(std::move(e));
    }
    {
        auto m = std::make_unique<TMemo>();
        m->SetName("Memo1");
        m->Lines.List.Add("first");
        m->Lines.List.Add("s\xE9\x63ond");
        // The 300-character line forces the long string form; the line before it holds a non-ASCII
        // byte.
        m->Lines.List.Add(std::string(300, 'L'));
        m->ScrollBars = ssBoth;
        m->WordWrap = false;
        m->Alignment = taCenter;
        controls.push_back(std::move(m));
    }
    {
        auto c = std::make_unique<TComboBox>();
        c->SetName("ComboBox1");
        c->Items.List.Add("one");
        c->Items.List.Add("two");
        c->ItemIndex = 1;
        c->Text = u"two";
        c->Style = csOwnerDrawFixed;
        c->ItemHeight = 20;
        c->DropDownCount = 12;
        controls.push_back(std::move(c));
    }
    {
        auto x = std::make_unique<TcxCheckBox>();
        x->SetName("cxCheckBox1");
        x->State = cbsGrayed;
        x->Text = u"Agree";
        x->Properties.AllowGrayed = true;
        x->Properties.ValueChecked = TVariant::String(u"Y");
        x->Properties.ValueUnchecked = TVariant::Integer(0);
        x->Properties.DisplayChecked = u"Yes";
        x->Style.SetBorderStyle(ebsFlat);
        x->Style.SetTransparentBorder(false);
        x->Style.FontAssigned = true;
        x->Style.Font.Name = "Tahoma";
        x->StyleHot.SetColor(clYellow);
        x->Transparent = true;
        x->AutoSize = false;
        // The width of 150 and height of 22 are checked after the read.
        x->SetBounds(5, 6, 150, 22);
        controls.push_back(std::move(x));
    }
    {
        auto o = std::make_unique<TOleContainer>();
        o->SetName("OleContainer1");
        // The data contains a zero byte, hence the explicit length of 6. The second argument is
        // read back as DrawAspect.
        o->SetObjectData(std::string("\xD0\xCF\x11\xE0\0\x01", 6), 4);
        o->AllowInPlace = false;
        o->SizeMode = smStretch;
        o->AutoActivate = aaManual;
        controls.push_back(std::move(o));
    }
    for (const auto& c : controls) {
        SCOPED_TRACE(c->ClassName());
        std::string first = Stream(*c);
        auto back = Read(first);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ClassName(), c->ClassName());
        EXPECT_EQ(back->Name(), c->Name());
        // A byte-identical second write shows that nothing was lost, added or reordered in the
        // round trip.
        EXPECT_EQ(Stream(*back), first);
    }
    // Spot checks of values after the read.
    auto edit = Read(Stream(*controls[1]));
    auto* e = dynamic_cast<TEdit*>(edit.get());
    EXPECT_EQ(e->Text, u"caf\u00e9");
    EXPECT_EQ(e->PasswordChar, '*');
    EXPECT_EQ(e->Hint, u"\u4e2d\u6587");
    EXPECT_EQ(e->BiDiMode, bdRightToLeft);
    auto memo = Read(Stream(*controls[2]));
    EXPECT_EQ(dynamic_cast<TMemo*>(memo.get())->Lines.List,
              dynamic_cast<TMemo*>(controls[2].get())->Lines.List);
    auto box = Read(Stream(*controls[4]));
    auto* x = dynamic_cast<TcxCheckBox*>(box.get());
    EXPECT_EQ(x->Width(), 150);
    EXPECT_EQ(x->Height(), 22);
    EXPECT_EQ(x->Style.BorderStyle, ebsFlat);
    EXPECT_EQ(x->Style.Font.Name, "Tahoma");
    EXPECT_EQ(x->Properties.ValueChecked, TVariant::String(u"Y"));
    EXPECT_EQ(x->StyleHot.Color, clYellow);
    auto ole = Read(Stream(*controls[5]));
    auto* o = dynamic_cast<TOleContainer*>(ole.get());
    EXPECT_EQ(o->ObjectData(), std::string("\xD0\xCF\x11\xE0\0\x01", 6));
    EXPECT_EQ(o->DrawAspect(), 4);
}

// A property without a declared default is always written, whatever its value: a font of the parent's usual
// colour, a combo box's item height in any style. Read and written again, the stream is the same.
TEST(Controls, PropertiesWithoutADefaultAreAlwaysWritten) {
    struct TCase {
        // Make builds a fresh control on every call, so a case can be streamed more than once.
        std::function<std::unique_ptr<TControl>()> Make;
        std::vector<std::string> Names;  // dotted property names the stream must hold
    };
    // Takes any unique_ptr to a control by value, names it, clears ParentFont so the font is
    // stored, and returns it as a TControl pointer.
    auto withOwnFont = [](auto Control) {
        Control->SetName("Control1");
        Control->ParentFont = false;  // the font is stored, with the usual colour clWindowText
        return std::unique_ptr<TControl>(std::move(Control));
    };
    const TCase cases[] = {
        {[&] { return withOwnFont(std::make_unique<TButton>()); }, {"Font.Color", "Font.Height", "Left"}},
        {[&] { return withOwnFont(std::make_unique<TEdit>()); }, {"Font.Color", "Font.Height", "Width"}},
        {[&] { return withOwnFont(std::make_unique<TMemo>()); }, {"Font.Color", "Font.Height", "Top"}},
        {[&] {
             auto c = std::make_unique<TComboBox>();
             c->ItemHeight = 13;  // csDropDown: not drawn by the owner, stored all the same
             return withOwnFont(std::move(c));
         },
         {"Font.Color", "ItemHeight", "Height"}},
        {[] {
             // The check box stores its font under Style.Font, and only while FontAssigned is set.
             auto x = std::make_unique<TcxCheckBox>();
             x->SetName("Control1");
             x->Style.FontAssigned = true;
             return std::unique_ptr<TControl>(std::move(x));
         },
         {"Style.Font.Color", "Style.Font.Height", "Left"}},
        {[] {
             auto o = std::make_unique<TOleContainer>();
             o->SetName("Control1");
             return std::unique_ptr<TControl>(std::move(o));
         },
         {"Left", "Top", "Width", "Height"}},
    };
    for (const TCase& c : cases) {
        auto control = c.Make();
        SCOPED_TRACE(control->ClassName());
        const std::string first = Stream(*control);
        // Each expected dotted name must appear, length-prefixed, in the first stream.
        for (const std::string& name : c.Names) EXPECT_TRUE(Contains(first, Prop(name))) << name;
        auto back = Read(first);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Stream(*back), first);
    }
    // A freshly made combo box keeps ItemHeight 13 through the read. The button's font colour
    // comes back as clWindowText.
    auto combo = Read(Stream(*cases[3].Make()));
    EXPECT_EQ(dynamic_cast<TComboBox*>(combo.get())->ItemHeight, 13);
    auto button = Read(Stream(*cases[0].Make()));
    EXPECT_EQ(dynamic_cast<TButton*>(button.get())->Font.Color, clWindowText);
}

TEST(Controls, CheckBoxWritesSizeAndFontFlagAsDefinedProperties) {
    TcxCheckBox box;
    box.SetBounds(0, 0, 90, 17);
    std::string s = Stream(box);
    // Width and height appear as one-byte integers, 90 and 17. Style.IsFontAssigned is written
    // only when true, as tag 9.
    EXPECT_TRUE(Contains(s, Prop("Height") + Bytes({2, 17})));
    EXPECT_TRUE(Contains(s, Prop("Width") + Bytes({2, 90})));
    EXPECT_FALSE(Contains(s, Prop("Style.IsFontAssigned")));
    box.Style.FontAssigned = true;
    s = Stream(box);
    EXPECT_TRUE(Contains(s, Prop("Style.Font.Name")));
    EXPECT_TRUE(Contains(s, Prop("Style.IsFontAssigned") + Bytes({9})));
}

// Properties a stream may carry that only the reader meets: they are accepted wherever they appear.
TEST(Controls, AcceptsReadOnlyDefinedProperties) {
    // Built by hand: signature, class, name, six properties, then 0 ending the properties and 0
    // ending the child list. DesignSize is a list of two one-byte integers, and Glyph.Data is
    // binary (tag 10) with a four-byte length of 2.
    std::string s = "TPF0" + Prop("TcxCheckBox") + Prop("cxCheckBox1") +                        //
                    Prop("Properties.Caption") + Bytes({6, 2, 'H', 'i'}) +                      //
                    Prop("DesignSize") + Bytes({1, 2, 10, 2, 20, 0}) +                          //
                    Prop("IsControl") + Bytes({9}) +                                            //
                    Prop("Properties.Glyph.Data") + Bytes({10, 2, 0, 0, 0, 7, 8}) +             //
                    Prop("Style.LookAndFeel.Kind") + Bytes({7}) + Prop("lfFlat") +              //
                    Prop("Properties.AssignedValues") + Bytes({11}) + Prop("x") + Bytes({0}) +  //
                    Bytes({0, 0});
    auto c = Read(s);
    auto* box = dynamic_cast<TcxCheckBox*>(c.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text, u"Hi");
    EXPECT_TRUE(box->IsControl);
    std::string again = Stream(*box);
    // Properties.Caption is read into Text and written back under Caption; DesignSize is not
    // written at all.
    EXPECT_FALSE(Contains(again, Prop("Properties.Caption")));
    EXPECT_FALSE(Contains(again, Prop("DesignSize")));
    EXPECT_TRUE(Contains(again, Prop("Caption") + Bytes({6, 2, 'H', 'i'})));
    EXPECT_TRUE(Contains(again, Prop("IsControl") + Bytes({9})));
    // Values we only carry come back exactly as read.
    EXPECT_TRUE(Contains(again, Prop("Properties.Glyph.Data") + Bytes({10, 2, 0, 0, 0, 7, 8})));
    EXPECT_TRUE(Contains(again, Prop("Style.LookAndFeel.Kind") + Bytes({7}) + Prop("lfFlat")));
    EXPECT_TRUE(Contains(again, Prop("Properties.AssignedValues") + Bytes({11}) + Prop("x") + Bytes({0})));
}

struct BadBody {
    const char* What;
    std::string Body;
    std::string Message;
};

class ControlBodyErrors : public ::testing::TestWithParam<BadBody> {};

TEST_P(ControlBodyErrors, RaiseWithExactText) {
    const BadBody& b = GetParam();
    // Catching the Exception base lets every case compare its message, whatever the exception's
    // class.
    try {
        Read(b.Body);
        FAIL() << b.What;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), b.Message) << b.What;
    }
}

// In the child case, the first 0 ends E's properties and the child object follows. In the
// truncated case, the long string claims 9 bytes but holds one. The first OLE Data lacks the BDOC
// signature. The second declares 9 data bytes where only one follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlBodyErrors,
    ::testing::Values(
        BadBody{"signature", "TPF1" + Prop("TEdit") + Prop("E") + Bytes({0, 0}), "Invalid stream format"},
        BadBody{"unknown property", "TPF0" + Prop("TEdit") + Prop("E") + Prop("Bogus") + Bytes({2, 1, 0, 0}),
                "Property Bogus does not exist"},
        BadBody{"value form", "TPF0" + Prop("TEdit") + Prop("E") + Prop("Left") + Bytes({6, 1, 'x', 0, 0}),
                "Invalid property value"},
        BadBody{"enum name",
                "TPF0" + Prop("TcxCheckBox") + Prop("C") + Prop("State") + Bytes({7}) + Prop("cbsMaybe") +
                    Bytes({0, 0}),
                "Invalid property value"},
        BadBody{"path", "TPF0" + Prop("TEdit") + Prop("E") + Prop("Left.X") + Bytes({2, 1, 0, 0}),
                "Invalid property path"},
        BadBody{"root class", "TPF0" + Prop("TNoSuchControl") + Prop("E") + Bytes({0, 0}),
                "Class TNoSuchControl not found"},
        BadBody{"child class",
                "TPF0" + Prop("TEdit") + Prop("E") + Bytes({0}) + Prop("TNoSuchChild") + Prop("C") +
                    Bytes({0, 0, 0}),
                "Class TNoSuchChild not found"},
        BadBody{"truncated", "TPF0" + Prop("TEdit") + Prop("E") + Prop("Text") + Bytes({12, 9, 0, 0, 0, 'a'}),
                "Stream read error"},
        BadBody{"ole without signature",
                "TPF0" + Prop("TOleContainer") + Prop("O") + Prop("Data") +
                    Bytes({10, 12, 0, 0, 0, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                "Invalid stream format"},
        BadBody{"ole count too large",
                "TPF0" + Prop("TOleContainer") + Prop("O") + Prop("Data") +
                    Bytes({10, 13, 0, 0, 0, 'B', 'D', 'O', 'C', 1, 0, 0, 0, 9, 0, 0, 0, 7, 0, 0}),
                "Invalid stream format"}));

TEST(Controls, OleDataLayouts) {
    TOleContainer ole;
    ole.SetBounds(1, 2, 30, 40);
    ole.SetObjectData("xyz", 1);
    TMemoryStream data;
    ole.SaveToStream(data);
    // The current layout is BDOC, a four-byte copy of SetObjectData's second argument, a four-byte
    // length, then the data.
    EXPECT_EQ(data.ToString(), Bytes({'B', 'D', 'O', 'C', 1, 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z'}));
    ole.OldStreamFormat = true;
    TMemoryStream old;
    ole.SaveToStream(old);
    // The old layout has 16-bit left and top, then 31 = 1 + 30 and 42 = 2 + 40 (the right and
    // bottom edges), then a four-byte length and the data.
    EXPECT_EQ(old.ToString(), Bytes({1, 0, 2, 0, 31, 0, 42, 0, 3, 0, 0, 0, 'x', 'y', 'z'}));

    TOleContainer reader;
    old.SetPosition(0);
    EXPECT_THROW(reader.LoadFromStream(old), EOleError);  // no signature, old format not set
    reader.OldStreamFormat = true;
    old.SetPosition(0);
    reader.LoadFromStream(old);
    EXPECT_EQ(reader.ObjectData(), "xyz");
    EXPECT_EQ(reader.State(), osLoaded);

    TOleContainer empty;
    // With no object data, the Data property is not written.
    EXPECT_FALSE(Contains(Stream(empty), Prop("Data")));
}

TEST(Controls, ChildrenAreCreatedOwnedAndParented) {
    RegisterDocumentControlClasses();
    auto memo = std::make_unique<TMemo>();
    memo->SetName("Memo1");
    auto button = std::make_unique<TButton>();
    button->SetName("Button1");
    button->Text = u"Go";
    // The button is inserted into the memo, so the memo's stream carries it nested as a child
    // object.
    memo->InsertComponent(std::move(button));
    std::string s = Stream(*memo);
    auto back = Read(s);
    ASSERT_EQ(back->ComponentCount(), 1);
    auto* child = dynamic_cast<TButton*>(back->Components(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Name(), "Button1");
    EXPECT_EQ(child->Text, u"Go");
    // The reader creates the child, makes the memo its owner and its parent, and the rewrite
    // matches byte for byte.
    EXPECT_EQ(child->Parent(), back.get());
    EXPECT_EQ(Stream(*back), s);
}

TEST(Controls, RegistersTheSixClasses) {
    RegisterDocumentControlClasses();
    // Each name must create an object with the same ClassName that is a TControl. A class outside
    // these six, TPanel here, is not registered.
    for (const char* name : {"TButton", "TEdit", "TcxCheckBox", "TComboBox", "TMemo", "TOleContainer"}) {
        auto obj = TClassRegistry::Instance().Create(name);
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->ClassName(), name);
        EXPECT_NE(dynamic_cast<TControl*>(obj.get()), nullptr);
    }
    EXPECT_FALSE(TClassRegistry::Instance().IsRegistered("TPanel"));
}

TEST(Controls, FontSizeFollowsHeight) {
    TFont f;
    // The default size is 8. SetSize stores a negative Height, so 12 gives -16.
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(12);
    EXPECT_EQ(f.Height, -16);
}

TEST(ComponentText, ShowsClassNameAndProperties) {
    TMemo memo;
    memo.SetName("Memo1");
    memo.SetLeft(10);
    memo.Lines.List.Add("it's");
    memo.Lines.List.Add("caf\xE9");
    memo.ParentFont = false;
    memo.Font.Style = 1;
    TMemoryStream ms(Stream(memo));
    std::string text = ComponentStreamToText(ms);
    // The text form starts with "object Name: Class", indents each "Name = value" line by two
    // spaces and finishes with "end". Sets appear in brackets, and strings in quotes with
    // apostrophes doubled. Byte 0xE9 is written as #233 outside the quotes.
    EXPECT_EQ(text.substr(0, text.find('\n')), "object Memo1: TMemo");
    EXPECT_TRUE(Contains(text, "\n  Left = 10\n"));
    EXPECT_TRUE(Contains(text, "\n  Font.Style = [fsBold]\n"));
    EXPECT_TRUE(Contains(text, "\n  Lines.Strings = (\n    'it''s'\n    'caf'#233)\n"));
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");

    // Only the first 30 bytes are kept, so the conversion must fail with EReadError.
    TMemoryStream bad(ms.ToString().substr(0, 30));
    EXPECT_THROW(ComponentStreamToText(bad), EReadError);
}

}  // namespace
