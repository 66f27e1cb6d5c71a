// Independent check: the Free Pascal runtime implements the same binary component streaming. A small
// Pascal tool (tests/rvf/tools/objbin2text.pas) converts streams our writer made to text with the
// runtime's ObjectBinaryToText; its text must show the same objects, property names and values as ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/CheckBox.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "rvf/ComponentStream.h"
#include "rvf/ComponentText.h"

using namespace kvd;
namespace fs = std::filesystem;

namespace {

// A style-like collection on a component.
class TCheckItem : public TPersistent {
public:
    std::string StyleName;
    int Size = 10;
    TColor Color = clWindowText;
    uint8_t Style = 0;
    double Scale = 0;
    int64_t Big = 0;
    std::string ClassName() const override { return "TCheckItem"; }
    // The table is built once, on the first call, and shared by all items.
    const TPropertyTable* PropertyTable() const override {
        static const TEnumNames styles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
        static const TPropertyTable table = TPropertyTable::Build<TCheckItem>([](auto& b) {
            b.String("StyleName", &TCheckItem::StyleName);
            // A property equal to its declared default is not written, so the first item streams
            // only StyleName, as the expected text of s5 shows.
            b.Integer("Size", &TCheckItem::Size).Default(10);
            b.Integer("Color", &TCheckItem::Color).Idents(ColorIdents()).Default(clWindowText);
            // Style is a set over the four names by bit: the value 2 has bit 1 set, so it shows as
            // [fsItalic].
            b.Set("Style", styles, &TCheckItem::Style).Default(0);
            b.Float("Scale", &TCheckItem::Scale);
            b.Int64("Big", &TCheckItem::Big);
        });
        return &table;
    }
};

class TCheckItems {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TCheckItem& operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
    void Clear() { FItems.clear(); }
    TCheckItem& Add() { return *FItems.emplace_back(std::make_unique<TCheckItem>()); }

private:
    std::vector<std::unique_ptr<TCheckItem>> FItems;
};

class TCheckSheet : public TComponent {
public:
    TCheckItems Styles;
    std::string ClassName() const override { return "TCheckSheet"; }
    const TPropertyTable* PropertyTable() const override {
        // Inherits TComponent's properties and adds Styles, streamed as a collection of <item ...
        // end> entries.
        static const TPropertyTable table = TPropertyTable::Build<TCheckSheet>([this](auto& b) {
            b.Inherit(*TComponent::PropertyTable());
            b.Collection("Styles", &TCheckSheet::Styles);
        });
        return &table;
    }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whitespace outside quoted strings removed, long-string joins undone, floats in one notation.
std::string Normalise(const std::string& text) {
    std::string out;
    bool quoted = false;
    for (char c : text) {
        // A quote flips the quoted state; a doubled quote inside a string flips it twice, so the
        // state stays right.
        if (c == '\'') quoted = !quoted;
        // Whitespace outside strings goes, so line breaks and indentation in the two outputs
        // cannot differ.
        if (!quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
        out += c;
    }
    // After the whitespace is gone, a string split as 'abc' + 'def' reads 'abc'+'def'; removing
    // '+' makes it 'abcdef'.
    static const std::regex join("'\\+'");
    out = std::regex_replace(out, join, "");
    // Floats in exponent form are rewritten in the shortest round-trip form by to_chars, so a
    // value like 1.0E-001 becomes 0.1.
    static const std::regex fp("[-+]?[0-9]+\\.[0-9]+E[-+][0-9]+");
    std::string result;
    auto begin = std::sregex_iterator(out.begin(), out.end(), fp);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        result += out.substr(last, static_cast<size_t>(it->position()) - last);
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, std::strtod(it->str().c_str(), nullptr));
        result.append(buf, r.ptr);
        last = static_cast<size_t>(it->position() + it->length());
    }
    return result + out.substr(last);
}

// Builds the Pascal tool once into the build tree; "" when fpc is missing.
std::string Tool(std::string& error) {
    // Without fpc an empty path and an empty error are returned; the test turns this into a skip.
    if (std::system("command -v fpc >/dev/null 2>&1") != 0) return "";
    fs::path dir = fs::path(KVD_BINARY_DIR) / "tests" / "rvf" / "fpc-objbin2text";
    fs::path source = fs::path(KVD_SOURCE_DIR) / "tests" / "rvf" / "tools" / "objbin2text.pas";
    fs::path tool = dir / "objbin2text";
    // A built tool at least as new as its source is reused.
    if (fs::exists(tool) && fs::last_write_time(tool) >= fs::last_write_time(source)) return tool.string();
    fs::create_directories(dir);
    // The build goes into a directory named after the process id, and the tool is then renamed
    // into place, so parallel runs never see a half-written tool.
    fs::path tmp = dir / ("build-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    std::string cmd = "fpc -v0 -FE'" + tmp.string() + "' -o'" + (tmp / "objbin2text").string() + "' '" +
                      source.string() + "' > '" + (tmp / "log").string() + "' 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        // The compiler log goes into the error message, so a build failure is reported rather than
        // skipped.
        error = "fpc failed: " + ReadFile(tmp / "log");
        return "";
    }
    fs::rename(tmp / "objbin2text", tool);
    fs::remove_all(tmp);
    return tool.string();
}

TEST(FreePascalCrossCheck, RuntimeReadsOurStreamsAlike) {
    std::string error;
    std::string tool = Tool(error);
    // Only a missing compiler skips; a failed build fails the test below.
    if (tool.empty() && error.empty())
        GTEST_SKIP()
            << "Free Pascal (fpc) is not installed: the cross-check of our component streams against "
               "the Free Pascal runtime's ObjectBinaryToText is skipped (scripts/install-deps installs fpc)";
    ASSERT_TRUE(error.empty()) << error;

    std::vector<std::unique_ptr<TComponent>> samples;
    auto edit = std::make_unique<TEdit>();
    edit->SetName("Edit1");
    // A negative Top checks how signed values are streamed.
    edit->SetBounds(200, -5, 121, 21);
    // The non-ASCII é appears in the expected text as #233.
    edit->Text = u"caf\u00e9";
    edit->Hint = u"\u00e9 \u4e2d";
    edit->Color = clRed;
    edit->ParentFont = false;
    // Bits 1 and 8 are fsBold and fsStrikeOut, as the expected text shows.
    edit->Font.Style = 1 | 8;
    edit->Font.Charset = 0;
    // 15 sets all four anchor bits: akLeft, akTop, akRight and akBottom.
    edit->Anchors = 15;
    edit->PasswordChar = '#';
    edit->SetTag(100000);
    samples.push_back(std::move(edit));
    auto memo = std::make_unique<TMemo>();
    memo->SetName("Memo1");
    memo->Lines.List.Add("it's");
    memo->Lines.List.Add("s\xE9");
    // A 300-character line; Normalise joins any pieces it is split into in text form.
    memo->Lines.List.Add(std::string(300, 'L'));
    memo->ScrollBars = ssVertical;
    samples.push_back(std::move(memo));
    auto combo = std::make_unique<TComboBox>();
    combo->SetName("ComboBox1");
    combo->Items.List.Add("one");
    combo->Items.List.Add("two");
    combo->ItemIndex = 1;
    combo->Text = u"two";
    samples.push_back(std::move(combo));
    auto box = std::make_unique<TcxCheckBox>();
    box->SetName("cxCheckBox1");
    box->State = cbsChecked;
    box->Properties.ValueChecked = TVariant::String(u"Y");
    // A checked value of one variant type, a string, and an unchecked value of another, a double.
    box->Properties.ValueUnchecked = TVariant::Double(0.5);
    box->Style.SetBorderStyle(ebsFlat);
    box->Style.FontAssigned = true;
    samples.push_back(std::move(box));
    auto ole = std::make_unique<TOleContainer>();
    ole->SetName("OleContainer1");
    // 40 bytes of object data stream as a binary property.
    ole->SetObjectData(std::string(40, '\x5A'));
    samples.push_back(std::move(ole));
    auto sheet = std::make_unique<TCheckSheet>();
    sheet->SetName("Sheet1");
    sheet->Styles.Add().StyleName = "Normal";
    TCheckItem& item = sheet->Styles.Add();
    item.Size = 300;
    item.Color = clNavy;
    item.Style = 2;
    item.Scale = 0.1;
    // 2^40 = 1099511627776, a value beyond 32 bits.
    item.Big = INT64_C(1) << 40;
    samples.push_back(std::move(sheet));

    // A temporary directory per process for the streams and the tool's output.
    fs::path dir = fs::temp_directory_path() / ("kvd-fpc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i]->ClassName());
        TMemoryStream ms;
        WriteComponent(ms, *samples[i]);
        fs::path in = dir / ("s" + std::to_string(i) + ".bin"),
                 out = dir / ("s" + std::to_string(i) + ".txt");
        ms.SaveToFile(in.string());
        std::string cmd = "'" + tool + "' '" + in.string() + "' '" + out.string() + "' 2>&1";
        // The tool must exit with 0; on failure its output file is shown.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(out);
        std::string theirs = ReadFile(out);
        // The stream is rewound, so our own converter reads what was written and saved.
        ms.SetPosition(0);
        std::string ours = ComponentStreamToText(ms);
        EXPECT_EQ(Normalise(theirs), Normalise(ours)) << "Free Pascal:\n" << theirs << "\nours:\n" << ours;
    }
    // The runtime's text shows the values themselves, not only the same shape as ours.
    std::string edit0 = Normalise(ReadFile(dir / "s0.txt"));
    for (const char* expected : {"Left=200", "Top=-5", "Text='caf'#233", "Hint=#233' '#20013", "Color=clRed",
                                 "Font.Style=[fsBold,fsStrikeOut]", "Font.Charset=ANSI_CHARSET",
                                 "Anchors=[akLeft,akTop,akRight,akBottom]", "PasswordChar='#'", "Tag=100000"})
        EXPECT_NE(edit0.find(expected), std::string::npos) << expected << " in " << edit0;
    // s5 is the sheet, the sixth sample; the first item shows only StyleName, and the second shows
    // each value that differs from its default.
    std::string sheet5 = Normalise(ReadFile(dir / "s5.txt"));
    EXPECT_NE(
        sheet5.find("Styles=<itemStyleName='Normal'enditemSize=300Color=clNavyStyle=[fsItalic]Scale=0.1Big="
                    "1099511627776end>"),
        std::string::npos)
        << sheet5;
    fs::remove_all(dir);
}

}  // namespace
