// Exact bytes of the RVF writer for small documents, in text and binary form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "platform/CodePages.h"
#include "platform/StdCtrls.h"
#include "rvf/ComponentStream.h"
#include "rvf/RVFWriter.h"
#include "rvf/StyleRecords.h"

using namespace kvd;
using namespace std::string_literals;

namespace {

// A picture whose stream form is a fixed byte string.
class TBytesGraphic : public TGraphic {
public:
    // This graphic's stream form is FBytes under the class name FClass, so an expected record can
    // be spelled out byte for byte.
    TBytesGraphic(std::string Class, std::string Bytes)
        : FClass(std::move(Class)), FBytes(std::move(Bytes)) {}
    std::string ClassName() const override { return FClass; }
    int Width() const override { return 4; }
    int Height() const override { return 3; }
    bool Empty() const override { return FBytes.empty(); }
    void LoadFromStream(TStream& s) override {
        FBytes.assign(static_cast<size_t>(s.Size() - s.Position()), '\0');
        if (!FBytes.empty()) s.ReadBuffer(FBytes.data(), static_cast<int32_t>(FBytes.size()));
    }
    void SaveToStream(TStream& s) const override {
        // FailSave makes saving the body throw, which lets a test fail a write part-way through.
        if (FailSave) throw EWriteError("graphic failed");
        // Unlike the round-trip picture, an empty byte string is still passed to WriteBuffer with
        // count 0.
        s.WriteBuffer(FBytes.data(), static_cast<int32_t>(FBytes.size()));
    }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBytesGraphic>(*this); }
    bool FailSave = false;

private:
    std::string FClass, FBytes;
};

// A stream that refuses every write after Limit bytes.
class TLimitedStream : public TMemoryStream {
public:
    explicit TLimitedStream(int64_t Limit) : FLimit(Limit) {}
    // Any write that would end past FLimit returns 0 without writing part of its data. With Limit
    // 10, only writes that finish within the first 10 bytes succeed.
    int32_t Write(const void* Buffer, int32_t Count) override {
        if (Position() + Count > FLimit) return 0;
        return TMemoryStream::Write(Buffer, Count);
    }

private:
    int64_t FLimit;
};

// This gives the byte form of UTF-16 text that Unicode text styles hold.
std::string U16(const char16_t* s) { return Utf16ToBytes(std::u16string(s)); }

class RVFWriter : public testing::Test {
protected:
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;

    // Text style 0 is "Normal", style 1 has a name with quotes, and style 2 is Unicode with no
    // name. The paragraph styles are P0 to P2. Tags are strings unless a test changes the options.
    void SetUp() override {
        RegisterRVFWriter();
        Style.TextStyles().Clear();
        Style.ParaStyles().Clear();
        Style.TextStyles().Add().StyleName = "Normal";
        Style.TextStyles().Add().StyleName = "Bold \"B\"";
        Style.TextStyles().Add().Unicode = true;
        for (int i = 0; i < 3; ++i) Style.ParaStyles().Add().StyleName = "P" + std::to_string(i);
        Host.StyleSheet = &Style;
        Host.SetOptions(rvoDefaultOptions | RVSet(rvoTagsArePChars));
        SetBinary(false);
        Data.SetHost(&Host);
    }
    // The RVF writer procedure is cleared after each test.
    void TearDown() override { SetRVFWriterProc(nullptr); }

    // Picture and control bodies are always saved. Extra adds options, and Binary adds
    // rvfoSaveBinary.
    void SetBinary(bool Binary, TRVFOptions Extra = 0) {
        TRVFOptions o = RVSet(rvfoSavePicturesBody, rvfoSaveControlsBody) | Extra;
        if (Binary) o |= RVSet(rvfoSaveBinary);
        Host.SetRVFOptions(o);
    }
    std::string Save(TRVLayoutInfo* Layout = nullptr, TRVBackground* Back = nullptr, TColor Color = clNone) {
        TMemoryStream s;
        EXPECT_TRUE(Data.SaveRVFToStream(s, false, Layout, Back, Color));
        return s.ToString();
    }
    void Text(const std::string& T, int StyleNo, int ParaNo, const char* Tag = nullptr) {
        Data.AppendText(T, StyleNo, ParaNo, Tag ? TRVTag::FromString(Tag) : TRVTag());
    }
    template <class T>
    T& Add(std::unique_ptr<T> Item, int ParaNo, const std::string& Name = "") {
        T* raw = Item.get();
        Item->ParaNo = ParaNo;
        Data.AppendItem(Name, std::move(Item));
        return *raw;
    }
};

// An empty document writes no header line at all.
TEST_F(RVFWriter, EmptyDocumentWritesNothing) { EXPECT_EQ(Save(), ""); }

// The three paragraphs share style 0 and paragraph 1, so one record "0 3 1 0 0 0" with a line
// count of 3 is followed by the three texts.
TEST_F(RVFWriter, OneItemParagraphsOfOneStyleShareARecord) {
    Text("one", 0, 1);
    Text("two", 0, 1);
    Text("three", 0, 1);
    EXPECT_EQ(Save(), "-8 1 3\r\n0 3 1 0 0 0\r\none\r\ntwo\r\nthree\r\n");
}

// Item b differs in style, c and d share style 0 and paragraph 2, and d has a tag and a hint;
// every item gets its own record. In text form, quotes inside a quoted field are doubled, so x"y
// is written as "x""y".
TEST_F(RVFWriter, ItemsOfAParagraphAndDifferentStylesMakeRecordsOfTheirOwn) {
    Text("a", 0, 0);
    Text("b", 1, -1);  // continues the paragraph
    Text("c", 0, 2);
    Text("d", 0, 2, "x\"y");
    Data.GetItem(3)->SetHint("say \"hi\"");
    EXPECT_EQ(Save(),
              "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n1 1 -1 1 0 0\r\nb\r\n0 1 2 0 0 0\r\nc\r\n"
              "0 1 2 0 0 \"x\"\"y\" \"say \"\"hi\"\"\"\r\nd\r\n");
}

// The checkpoint on b is written as its own -2 record before b's text record. The pending "end"
// checkpoint has no item after it, so it comes last.
TEST_F(RVFWriter, CheckpointsStartRecordsAndTheLastOneIsWrittenAfterText) {
    Text("a", 0, 0);
    Data.SetPendingCheckpoint("mark", true, TRVTag::FromString("t"));
    Text("b", 0, 0);
    Data.GetItem(1)->Checkpoint->Persistent = true;
    Data.SetPendingCheckpoint("end", false, TRVTag());
    EXPECT_EQ(Save(),
              "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n-2 1 0 0 0 \"t\" 1 1\r\nmark\r\n0 1 0 0 0 0\r\nb\r\n"
              "-2 1 0 0 0 0 0 0\r\nend\r\n");
}

TEST_F(RVFWriter, AnEmptyDocumentWithAPendingCheckpointKeepsIt) {
    Data.SetPendingCheckpoint("only", false, TRVTag());
    EXPECT_EQ(Save(), "-8 1 3\r\n-2 1 0 0 0 0 0 0\r\nonly\r\n");
}

// With string tags off, the tag field is the integer in decimal.
TEST_F(RVFWriter, IntegerTagsAreDecimal) {
    Host.SetOptions(rvoDefaultOptions);
    Data.AppendText("a", 0, 0, TRVTag::FromInteger(-42));
    EXPECT_EQ(Save(), "-8 1 3\r\n0 1 0 0 0 -42\r\na\r\n");
}

// The two paragraphs share style 2 and paragraph 0, so one record has a count of 2. The text form
// writes each line as hex of the UTF-16 bytes, with U+0416 giving 1604 and U+4E2D giving 2D4E. The
// binary form writes the raw bytes, and each text line ends with 0x29 0x20 instead of CRLF.
TEST_F(RVFWriter, UnicodeTextInBothForms) {
    Data.AppendText(U16(u"\u0416\u4E2D"), 2, 0, TRVTag());
    Data.AppendText(U16(u"b"), 2, 0, TRVTag());
    EXPECT_EQ(Save(), "-8 1 3\r\n2 2 0 8 3 0\r\n16042D4E\r\n6200\r\n");
    SetBinary(true);
    EXPECT_EQ(Save(),
              "-8 1 3\r\n2 2 0 8 0 0\r\n\x16\x04\x2D\x4E\x29\x20"
              "b\0\x29\x20"s);
}

// Break and tab records have no text line; their fields are all on the record line. The break
// record carries color 255 and width 2.
TEST_F(RVFWriter, BreaksAndTabs) {
    auto br = std::make_unique<TRVBreakItemInfo>();
    br->Color = 255;
    br->LineWidth = 2;
    Add(std::move(br), 1);
    auto tab = std::make_unique<TRVTabItemInfo>();
    tab->TextStyleNo = 0;
    Add(std::move(tab), 0);
    auto tab2 = std::make_unique<TRVTabItemInfo>();
    Add(std::move(tab2), -1);
    EXPECT_EQ(Save(), "-8 1 3\r\n-1 0 1 0 0 0 255 0 2\r\n-12 0 0 0 0 0 0\r\n-12 0 -1 1 0 0 2147483647\r\n");
}

// The line count is 5 with a body: name, class, width, alt and body. Text form writes the body as
// hex, and binary form writes a 4-byte little-endian length of 3 before the raw bytes. With only
// rvfoSaveBinary set, the class and the body are left out and the count drops to 3.
TEST_F(RVFWriter, PictureBodiesInBothFormsAndWithoutBodies) {
    auto pic = std::make_unique<TRVGraphicItemInfo>(
        nullptr, std::make_unique<TBytesGraphic>("TJPEGImage", std::string("\xFF\xD8\x01", 3)), 1);
    pic->ImageWidth = 20;
    pic->Alt = "alt text";
    pic->Tag = TRVTag::FromString("http://x");
    Add(std::move(pic), 0, "pic1");
    EXPECT_EQ(Save(),
              "-8 1 3\r\n-3 5 0 0 0 \"http://x\" 1\r\npic1\r\nTJPEGImage\r\nwidth=20\r\nalt=alt "
              "text\r\nFFD801\r\n");
    SetBinary(true);
    EXPECT_EQ(Save(),
              "-8 1 3\r\n-3 5 0 0 2 \"http://x\" 1\r\npic1\r\nTJPEGImage\r\nwidth=20\r\n"
              "alt=alt text\r\n\x03\0\0\0\xFF\xD8\x01"s);
    Host.SetRVFOptions(RVSet(rvfoSaveBinary));
    EXPECT_EQ(Save(), "-8 1 3\r\n-3 3 0 0 1 \"http://x\" 1\r\npic1\r\nwidth=20\r\nalt=alt text\r\n");
}

// A graphic reporting transparency settings adds the transparent, tmode and tcolor lines; 0xFF00
// is 65280.
TEST_F(RVFWriter, HotPictureWithTransparentBitmap) {
    class TTransparentBitmap : public TBytesGraphic {
    public:
        TTransparentBitmap() : TBytesGraphic("TBitmap", "BM") {}
        bool HasTransparencySettings() const override { return true; }
        bool Transparent() const override { return true; }
        int TransparentMode() const override { return 1; }
        int32_t TransparentColor() const override { return 0xFF00; }
    };
    Add(std::make_unique<TRVHotGraphicItemInfo>(nullptr, std::make_unique<TTransparentBitmap>(), 0), 0, "hp");
    EXPECT_EQ(
        Save(),
        "-8 1 3\r\n-10 6 0 0 0 0 0\r\nhp\r\nTBitmap\r\ntransparent=1\r\ntmode=1\r\ntcolor=65280\r\n424D\r\n");
}

// The control body is the hex of WriteComponent's output for the button. Actions 5 and 6 fire for
// item 0 around that body. With all options off, the class line and the body go and the line count
// drops from 4 to 2.
TEST_F(RVFWriter, ControlBodyIsTheComponentStreamBetweenTheSaveActions) {
    auto button = std::make_unique<TButton>();
    button->SetName("Button1");
    TMemoryStream expected;
    WriteComponent(expected, *button);
    auto item = std::make_unique<TRVControlItemInfo>(nullptr, std::move(button), 0);
    item->SetVisible(false);
    Add(std::move(item), 0, "ctl");
    std::vector<std::string> actions;
    Host.OnControlAction = [&](TCustomRVData*, TRVControlAction a, int ItemNo, TControl*& c) {
        actions.push_back(std::to_string(a) + ":" + std::to_string(ItemNo) + ":" + c->Name());
    };
    EXPECT_EQ(Save(), "-8 1 3\r\n-5 4 0 0 0 0 0\r\nctl\r\nTButton\r\nvisible=0\r\n" +
                          RVFHex(expected.ToString()) + "\r\n");
    EXPECT_EQ(actions, (std::vector<std::string>{"5:0:Button1", "6:0:Button1"}));
    actions.clear();
    Host.SetRVFOptions(0);
    EXPECT_EQ(Save(), "-8 1 3\r\n-5 2 0 0 1 0 0\r\nctl\r\nvisible=0\r\n");
    EXPECT_TRUE(actions.empty());  // no body, no save actions
    Host.OnControlAction = nullptr;
}

// Bullet and hotspot records carry the image list's tag, 7, instead of the list. The hotspot also
// carries HotImageIndex, and its hint "ignored" is not written. The bullet's vshift and the
// marker's nohtmlsize go on extra property lines.
TEST_F(RVFWriter, BulletsHotspotsAndMarkers) {
    TCustomImageList images;
    images.SetTag(7);
    images.SetCount(5);
    auto bullet = std::make_unique<TRVBulletItemInfo>();
    bullet->ImageList = &images;
    bullet->ImageIndex = 3;
    bullet->VShift = -2;
    Add(std::move(bullet), 0, "b");
    auto hot = std::make_unique<TRVHotspotItemInfo>();
    hot->ImageList = &images;
    hot->ImageIndex = 1;
    hot->HotImageIndex = 2;
    hot->SetHint("ignored");
    hot->Spacing = 5;
    Add(std::move(hot), -1, "h");
    auto marker = std::make_unique<TRVMarkerItemInfo>(nullptr, 0, 1, 3, true);
    marker->NoHTMLImageSize = true;
    Add(std::move(marker), 2);
    Text("after", 0, -1);
    EXPECT_EQ(Save(),
              "-8 1 3\r\n-6 2 0 0 0 0 7 3\r\nb\r\nvshift=-2\r\n-4 1 -1 1 0 0 7 1 2\r\nh\r\n"
              "-11 1 2 0 0 0 0 1 3 1\r\nnohtmlsize=1\r\n0 1 -1 1 0 0\r\nafter\r\n");
}

// With rvfoUseStyleNames, text style 1 becomes the quoted name "Bold ""B""" and paragraphs 2 and 1
// become "P2" and "P1". The -1 record kind stays a number.
TEST_F(RVFWriter, StyleNamesReplaceNonNegativeNumbers) {
    SetBinary(false, RVSet(rvfoUseStyleNames));
    Text("a", 1, 2);
    auto br = std::make_unique<TRVBreakItemInfo>();
    Add(std::move(br), 1);
    EXPECT_EQ(Save(),
              "-8 1 3\r\n\"Bold \"\"B\"\"\" 1 \"P2\" 0 0 0\r\na\r\n-1 0 \"P1\" 0 0 0 536870911 0 1\r\n");
}

// Document properties form one -9 record with one line per property. In binary form, the CRLF
// inside the Note value is written as bytes 0x01 0x02 so the value stays on one line.
TEST_F(RVFWriter, DocumentPropertiesWithLineBreaks) {
    SetBinary(true, RVSet(rvfoSaveDocProperties));
    Host.DocProperties()->Add("PageWidthMM=210");
    Host.DocProperties()->Add("Note=a\r\nb");
    Text("x", 0, 0);
    EXPECT_EQ(Save(),
              "-8 1 3\r\n-9 2 0 0 0 0 5\r\nPageWidthMM=210\r\nNote=a\x01\x02"
              "b\r\n0 1 0 0 0 0\r\nx\r\n");
    // Clearing rvfoSaveDocProperties removes the whole record.
    Host.SetRVFOptions(Host.RVFOptions() & ~RVSet(rvfoSaveDocProperties));
    EXPECT_EQ(Save(), "-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n");
}

// In text form the layout block is 33 bytes written as hex. Once LastParaAborted is set, the
// binary block grows by 16 bytes to 49, written after a 4-byte length of 0x31. The second 32-bit
// field goes from 0x19 (25) to 0x29 (41) in step with those 16 bytes.
TEST_F(RVFWriter, LayoutBlockInBothFormsWithTheExtendedPartOnlyForCutParagraphs) {
    Text("x", 0, 0);
    TRVLayoutInfo layout;
    layout.LeftMargin = 5;
    layout.RightMargin = 6;
    layout.TopMargin = 7;
    layout.BottomMargin = 8;
    layout.MaxTextWidth = 300;
    layout.BiDiMode = static_cast<TRVBiDiMode>(1);
    SetBinary(false, RVSet(rvfoSaveLayout));
    EXPECT_EQ(Save(&layout),
              "-8 1 3\r\n-9 2 0 0 0 0 "
              "3\r\n\r\n000000001900000005000000060000000700000008000000000000002C01000001\r\n"
              "0 1 0 0 0 0\r\nx\r\n");
    SetBinary(true, RVSet(rvfoSaveLayout));
    layout.LastParaAborted = 1;
    std::string block =
        "\x31\0\0\0"
        "\0\0\0\0\x29\0\0\0\x05\0\0\0\x06\0\0\0\x07\0\0\0\x08\0\0\0\0\0\0\0\x2C\x01\0\0\x01"
        "\0\0\0\0\x01\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0"s;
    ASSERT_EQ(block.size(), 53u);
    EXPECT_EQ(Save(&layout), "-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + block + "0 1 0 0 0 0\r\nx\r\n");
    // No layout record without the option or without a layout.
    SetBinary(true);
    EXPECT_EQ(Save(&layout), "-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n");
}

// An image with no bytes writes a -7 record with no class or body lines; here the style is 2 and
// the color 255. With bytes, the class and the body follow. bsNoBitmap writes style 0 and drops
// the picture even though Image is set.
TEST_F(RVFWriter, BackgroundRecords) {
    Text("x", 0, 0);
    SetBinary(false, RVSet(rvfoSaveBack));
    TRVBackground back;
    back.Image = std::make_unique<TBytesGraphic>("TBitmap", "");
    back.Style = bsTiled;
    EXPECT_EQ(Save(nullptr, &back, 0xFF), "-8 1 3\r\n-7 0 -1 0 0 0 2 255\r\n0 1 0 0 0 0\r\nx\r\n");
    back.Image = std::make_unique<TBytesGraphic>("TBitmap", "BM!");
    EXPECT_EQ(Save(nullptr, &back, 0xFF),
              "-8 1 3\r\n-7 2 0 0 0 0 2 255\r\nTBitmap\r\n424D21\r\n0 1 0 0 0 0\r\nx\r\n");
    SetBinary(true, RVSet(rvfoSaveBack));
    EXPECT_EQ(Save(nullptr, &back, clNone),
              "-8 1 3\r\n-7 2 0 0 2 0 2 536870911\r\nTBitmap\r\n\x03\0\0\0"
              "BM!0 1 0 0 0 0\r\nx\r\n"s);
    back.Style = bsNoBitmap;
    EXPECT_EQ(Save(nullptr, &back, clNone), "-8 1 3\r\n-7 0 -1 0 0 0 0 536870911\r\n0 1 0 0 0 0\r\nx\r\n");
}

// This returns the payload WriteStyleRecord produces, so the tests below check the framing around
// style records rather than their contents.
std::string StylePayload(const TRVStyle& Style, TRVStyleRecordKind Kind) {
    TMemoryStream s;
    WriteStyleRecord(s, Style, Kind);
    return s.ToString();
}

// This gives v as four little-endian bytes; for example, 33 becomes 21 00 00 00.
std::string LE32(uint32_t v) {
    std::string r;
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>(v >> (8 * i)));
    return r;
}

// Each collection is a -9 record with the name line RVStyle1 and a hex payload. The kind field is
// 1, 2 and 4 for text, paragraph and list styles. The list record is written too, with only the
// text and paragraph options set.
TEST_F(RVFWriter, StyleCollectionsInTextForm) {
    SetBinary(false, RVSet(rvfoSaveTextStyles, rvfoSaveParaStyles));
    Text("x", 0, 0);
    std::string text = StylePayload(Style, rvsrkTextStyles), para = StylePayload(Style, rvsrkParaStyles),
                list = StylePayload(Style, rvsrkListStyles);
    ASSERT_EQ(text[0], 14);
    EXPECT_EQ(Save(), "-8 1 3\r\n-9 2 0 0 0 0 1\r\nRVStyle1\r\n" + RVFHex(text) +
                          "\r\n-9 2 0 0 0 0 2\r\nRVStyle1\r\n" + RVFHex(para) +
                          "\r\n-9 2 0 0 0 0 4\r\nRVStyle1\r\n" + RVFHex(list) + "\r\n0 1 0 0 0 0\r\nx\r\n");
}

// The binary order is background, text styles, paragraph styles, list styles, document properties,
// layout, then items. A default layout still gives a 33-byte block.
TEST_F(RVFWriter, RecordOrderOfAWholeDocumentInBinaryForm) {
    SetBinary(true, RVSet(rvfoSaveTextStyles, rvfoSaveParaStyles, rvfoSaveDocProperties, rvfoSaveLayout,
                          rvfoSaveBack));
    Host.DocProperties()->Add("A=1");
    Text("x", 0, 0);
    TRVLayoutInfo layout;
    TRVBackground back;
    std::string text = StylePayload(Style, rvsrkTextStyles), para = StylePayload(Style, rvsrkParaStyles),
                list = StylePayload(Style, rvsrkListStyles);
    std::string block = LE32(0) + LE32(25) + std::string(24, '\0') + std::string(1, '\0');
    EXPECT_EQ(Save(&layout, &back, 5), "-8 1 3\r\n-7 0 -1 0 0 0 0 5\r\n-9 2 0 0 2 0 1\r\nRVStyle1\r\n" +
                                           LE32(text.size()) + text + "-9 2 0 0 2 0 2\r\nRVStyle1\r\n" +
                                           LE32(para.size()) + para + "-9 2 0 0 2 0 4\r\nRVStyle1\r\n" +
                                           LE32(list.size()) + list +
                                           "-9 1 0 0 0 0 5\r\nA=1\r\n-9 2 0 0 2 0 3\r\n\r\n" + LE32(33) +
                                           block + "0 1 0 0 0 0\r\nx\r\n");
}

// The 4-byte prefix 0x18 (24) is the size of what follows: 8 bytes of header, 13 of record and 3
// of text. No background record is written although rvfoSaveBack is set, and the option is still
// set afterwards.
TEST_F(RVFWriter, EmbeddedDocumentIsLengthPrefixedWithoutBackground) {
    SetBinary(true, RVSet(rvfoSaveBack));
    Text("x", 0, 0);
    TMemoryStream s;
    ASSERT_TRUE(Data.SaveRVFEmbedded(s));
    EXPECT_EQ(s.ToString(), "\x18\0\0\0-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n"s);
    EXPECT_TRUE(RVHas(Host.RVFOptions(), rvfoSaveBack));
}

// Three causes end a save with false: a stream that refuses a write, a picture whose save throws,
// and a selection-only save.
TEST_F(RVFWriter, FailuresEndTheWriteWithFalse) {
    Text("x", 0, 0);
    TLimitedStream small(10);
    EXPECT_FALSE(Data.SaveRVFToStream(small, false, nullptr, nullptr, clNone));
    auto g = std::make_unique<TBytesGraphic>("TBitmap", "BM");
    g->FailSave = true;
    Add(std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(g), 0), 0, "p");
    TMemoryStream s;
    EXPECT_FALSE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
    // The model keeps no selection, so there is nothing to write for one.
    TMemoryStream sel;
    EXPECT_FALSE(Data.SaveRVFToStream(sel, true, nullptr, nullptr, clNone));
}

// A table with no registered record writer makes the whole save return false. Once a writer is
// registered, it is called once with ItemNo 1 and ParaNo 0, and its line follows the text.
TEST_F(RVFWriter, ATableWithoutItsRecordWriterIsNotSavedHalfway) {
    RegisterTableItemClass();
    Text("x", 0, 0);
    Data.AppendItem("", std::make_unique<TRVTableItemInfo>(1, 1, &Data));
    TMemoryStream s;
    EXPECT_FALSE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
    int calls = 0;
    RegisterRVFItemRecordWriter(rvikTable, [&](TRVFOutput& Out, TCustomRVData&, int ItemNo, int ParaNo) {
        ++calls;
        Out.Line("-60 0 " + std::to_string(ParaNo) + " 0 0 0 " + std::to_string(ItemNo));
    });
    EXPECT_EQ(Save(), "-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n-60 0 0 0 0 0 1\r\n");
    EXPECT_EQ(calls, 1);
    // The table writer is unregistered so later tests see no table writer.
    RegisterRVFItemRecordWriter(rvikTable, nullptr);
}

}  // namespace
