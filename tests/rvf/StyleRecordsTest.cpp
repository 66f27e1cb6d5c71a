/*
 * Tests how text, paragraph and list style collections are written to and read from the
 * property-stream bytes, and how a stored record replaces or merges into a TRVStyle sheet. Write
 * and Read wrap WriteStyleCollection and ReadStyleCollection over a memory stream. Read also
 * checks that the payload was consumed to its end and returns the flag that marks properties
 * passed over. Name and Str build length-prefixed names and short string values, so tests can
 * search written bytes and hand-craft input. Pictures go through a registered test graphic class,
 * and image lists through a tag answered by a callback.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/Classes.h"
#include "platform/Streams.h"
#include "rvf/StyleRecords.h"

namespace kvd {
namespace {

using namespace std::string_literals;

// Copies the whole stream into a string. The string is sized from Size() and the stream is rewound
// to 0, because writing leaves the position at the end. The read is skipped for an empty stream.
std::string Bytes(TMemoryStream& s) {
    std::string r(static_cast<size_t>(s.Size()), '\0');
    s.SetPosition(0);
    if (!r.empty()) s.ReadBuffer(r.data(), static_cast<int32_t>(r.size()));
    return r;
}

template <class TColl>
std::string Write(const TColl& c) {
    TMemoryStream s;
    WriteStyleCollection(s, c);
    return Bytes(s);
}

// The error flag is set when a property was passed over but reading went on. The position check
// runs even then, so a bad property must still leave the reader at the end of the payload.
template <class TColl>
bool Read(const std::string& bytes, TColl& c) {
    TMemoryStream s(bytes);
    bool error = false;
    ReadStyleCollection(s, c, error);
    EXPECT_EQ(s.Position(), s.Size());
    return error;
}

// Builds one length byte followed by the characters: Name("Tabs") is "\x04Tabs". The byte holds
// the size only up to 255.
std::string Name(const std::string& n) { return std::string(1, static_cast<char>(n.size())) + n; }
// Builds a string value in the short form, the "\x06" tag plus a one-byte length, so Str("12") is
// "\x06\x0212".
std::string Str(const std::string& v) { return "\x06" + Name(v); }

// Finds the property names in this order in the bytes (a length byte, then the name).
void ExpectNamesInOrder(const std::string& bytes, std::initializer_list<const char*> names) {
    // Each search starts just past the previous match, which checks both order and count: a name
    // listed twice must occur twice.
    size_t at = 0;
    for (const char* n : names) {
        size_t found = bytes.find(Name(n), at);
        ASSERT_NE(found, std::string::npos) << n << " missing or out of order";
        // Skips the length byte and the name, so the next search cannot find the same entry again.
        at = found + 1 + std::string(n).size();
    }
}

// The length byte is part of the pattern, so a name never matches inside a longer one:
// "\x0CFormatString" is not found within "\x10FormatStringCode".
bool HasName(const std::string& bytes, const std::string& n) {
    return bytes.find(Name(n)) != std::string::npos;
}

// ---- encoding ----

TEST(StyleRecords, TwoParagraphStylesAreTheDocumentedBytes) {
    TParaInfos paras;
    paras.Add();
    paras.Add().SpaceBefore = 200;
    // The tab collection is always written, even when empty.
    std::string expected = std::string("\x0E\x01") + Name("StyleName") + Str("Paragraph Style") +
                           Name("Tabs") + "\x0E" + '\0' + '\0' + '\x01' + Name("StyleName") +
                           Str("Paragraph Style") + Name("SpaceBefore") + "\x03\xC8\x00"s + Name("Tabs") +
                           "\x0E" + '\0' + '\0' + '\0';
    // Each item opens with "\x01" and ends with a zero byte, and an empty Tabs collection is
    // "\x0E" followed at once by its zero end. SpaceBefore 200 is a tag byte and then 0xC8 0x00,
    // low byte first. The last three zeros end the second item's tabs, the item, and the whole
    // collection.
    EXPECT_EQ(Write(paras), expected);
}

TEST(StyleRecords, TextStylePropertiesInStorageOrderWithIdentifiers) {
    TFontInfos text;
    TFontInfo& f = text.Add();
    f.StyleName = "Body";
    f.Charset = 204;
    f.Color = clRed;
    f.BackColor = clWindow;
    f.JumpCursor = crHandPoint;
    f.Style = fsBold | fsUnderline;
    f.BiDiMode = rvbdRightToLeft;
    std::string b = Write(text);
    // Names come out in storage order, not assignment order: Style is set after Color and
    // BackColor but written before them.
    ExpectNamesInOrder(
        b, {"StyleName", "Charset", "FontName", "Style", "Color", "BackColor", "JumpCursor", "BiDiMode"});
    // Charset 204 is written as the identifier after the "\x07" tag, not as a number.
    EXPECT_NE(b.find(Name("Charset") + "\x07" + Name("RUSSIAN_CHARSET")), std::string::npos);
    EXPECT_NE(b.find(Name("Color") + "\x07" + Name("clRed")), std::string::npos);
    EXPECT_NE(b.find(Name("JumpCursor") + "\x07" + Name("crHandPoint")), std::string::npos);
    // A set is stored as its member names, each length-prefixed, closed by one zero byte.
    EXPECT_NE(b.find(Name("Style") + "\x0B" + Name("fsBold") + Name("fsUnderline") + '\0'),
              std::string::npos);
    EXPECT_NE(b.find(Name("BiDiMode") + "\x07" + Name("rvbdRightToLeft")), std::string::npos);
    // Defaults stay out, except the face name, which is always stored.
    EXPECT_TRUE(HasName(b, "FontName"));
    for (const char* n :
         {"Size", "VShift", "HoverColor", "Jump", "CharScale", "Standard", "BaseStyleNo", "Unicode"})
        EXPECT_FALSE(HasName(b, n)) << n;
}

TEST(StyleRecords, TabLeaderOnlyWhenNotEmpty) {
    TParaInfos paras;
    TParaInfo& p = paras.Add();
    p.Tabs.Add(40, rvtaRight, ".");
    p.Tabs.Add(10);
    std::string b = Write(paras);
    // The only leader belongs to the tab at 40, and it follows the second Position, so the tab at
    // 10, though added later, is written first.
    ExpectNamesInOrder(b, {"Tabs", "Position", "Align", "Position", "Leader"});
    EXPECT_EQ(b.find(Name("Leader")), b.rfind(Name("Leader")));  // one leader only
    // Position is stored even when 0.
    TParaInfos zero;
    zero.Add().Tabs.Add(0);
    EXPECT_TRUE(HasName(Write(zero), "Position"));
    EXPECT_FALSE(HasName(Write(zero), "Leader"));
}

TEST(StyleRecords, NestedObjectsUseDottedNames) {
    TParaInfos paras;
    TParaInfo& p = paras.Add();
    p.Border.Style = rvbDouble;
    p.Border.VisibleBorders.Left = false;
    p.Border.BorderOffsets.Right = 3;
    p.Background.Color = clYellow;
    p.Background.BorderOffsets.Top = 2;
    std::string b = Write(paras);
    // Nested object properties are written flat, with their path joined by dots.
    ExpectNamesInOrder(b, {"Border.Style", "Border.VisibleBorders.Left", "Border.BorderOffsets.Right",
                           "Background.Color", "Background.BorderOffsets.Top"});
    EXPECT_FALSE(HasName(b, "Border.Width"));
}

TEST(StyleRecords, FormatStringCodes) {
    TRVListInfos lists;
    TRVListInfo& l = lists.Add();
    l.Levels.Add();  // the default bullet 0xB7
    TRVListLevel& abc = l.Levels.Add();
    abc.FormatString = "ABC";
    abc.FormatStringW = u"\u2022";
    std::string b = Write(lists);
    // Only one code is written, because the first level keeps its default bullet and stores
    // nothing.
    EXPECT_EQ(b.find(Name("FormatStringCode")), b.rfind(Name("FormatStringCode")));
    EXPECT_NE(b.find(Name("FormatStringCode") + Str("414243")), std::string::npos);
    EXPECT_NE(b.find(Name("FormatStringWCode") + Str("2022")), std::string::npos);
    // The plain names are never written. The length byte in the pattern keeps them from matching
    // the longer Code names.
    EXPECT_FALSE(HasName(b, "FormatString"));
    EXPECT_FALSE(HasName(b, "FormatStringW"));

    TRVListInfos back;
    EXPECT_FALSE(Read(b, back));
    ASSERT_EQ(back[0].Levels.Count(), 2);
    // The level that stored no code reads back with the default bullet.
    EXPECT_EQ(back[0].Levels[0].FormatString, "\xB7");
    EXPECT_EQ(back[0].Levels[1].FormatString, "ABC");
    EXPECT_EQ(back[0].Levels[1].FormatStringW, u"\u2022");
}

TEST(StyleRecords, OddFormatStringCodeReadsEmpty) {
    // A hand-made list with one level whose FormatStringCode has five digits. The four zeros close
    // the level, the Levels collection, the list item and the outer collection.
    std::string b = std::string("\x0E\x01") + Name("Levels") + "\x0E\x01" + Name("FormatStringCode") +
                    Str("41424") + '\0' + '\0' + '\0' + '\0';
    TRVListInfos lists;
    // An odd-length code is not an error: no flag is set and the format string reads back empty.
    EXPECT_FALSE(Read(b, lists));
    ASSERT_EQ(lists[0].Levels.Count(), 1);
    EXPECT_EQ(lists[0].Levels[0].FormatString, "");
}

TEST(StyleRecords, ListIdIsAlwaysWrittenAndRead) {
    TRVListInfos lists;
    lists.Add().SetListId(123456);
    std::string b = Write(lists);
    // 123456 is 0x0001E240, stored after the "\x04" tag as four bytes, low first: 40 E2 01 00.
    EXPECT_NE(b.find(Name("LstID") + "\x04\x40\xE2\x01\x00"s), std::string::npos);
    TRVListInfos back;
    Read(b, back);
    EXPECT_EQ(back[0].ListId(), 123456);
}

// Name and size are stored only when they differ from the marker font's; the colour has no declared default,
// so a created font always carries it.
TEST(StyleRecords, MarkerFontStoresOnlyWhatDiffers) {
    TRVListInfos lists;
    TRVListInfo& l = lists.Add();
    l.Levels.Add();         // no font
    l.Levels.Add().Font();  // created, all defaults
    TRVMarkerFont& f = l.Levels.Add().Font();
    f.Name = "Symbol";
    f.SetSize(12);
    f.Charset = 2;
    f.Pitch = fpFixed;
    std::string b = Write(lists);
    // The first Font.Color belongs to the level whose font was only created. The rest belong to
    // the third level in storage order, with its size stored as Font.Height.
    ExpectNamesInOrder(
        b, {"Font.Color", "Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Pitch"});
    // The font left at defaults writes no charset, so Font.Charset occurs only once.
    EXPECT_EQ(b.find(Name("Font.Charset")), b.rfind(Name("Font.Charset")));
    EXPECT_FALSE(HasName(b, "Font.Size"));

    TRVListInfos back;
    // Reading must create a font for a level that stored only its colour.
    EXPECT_FALSE(Read(b, back));
    EXPECT_FALSE(back[0].Levels[0].HasFont());
    EXPECT_TRUE(back[0].Levels[1].HasFont());  // created with all defaults: kept
    const TRVMarkerFont& g = back[0].Levels[2].Font();
    EXPECT_EQ(g.Name, "Symbol");
    EXPECT_EQ(g.Size(), 12);
    EXPECT_EQ(g.Charset, 2);
    EXPECT_EQ(g.Pitch, fpFixed);
}

// ---- image lists and pictures ----

// A level's marker colour survives reading and writing, also when it is the platform font's usual colour.
TEST(StyleRecords, MarkerFontColourSurvivesReadAndWrite) {
    for (TColor color : {TColor(clWindowText), TColor(clRed), TColor(0x00123456)}) {
        SCOPED_TRACE(color);
        TRVListInfos lists;
        lists.Add().Levels.Add().Font().Color = color;
        TRVListInfos back;
        Read(Write(lists), back);
        ASSERT_TRUE(back[0].Levels[0].HasFont());
        EXPECT_EQ(back[0].Levels[0].Font().Color, color);
        // Writing the read lists again gives the same bytes, so the colour is written again after
        // reading, clWindowText included.
        EXPECT_EQ(Write(back), Write(lists));
    }
}

TEST(StyleRecords, ImageListTravelsAsTag) {
    TCustomImageList listA, listB;
    listA.SetTag(7);
    TRVListInfos lists;
    TRVListLevel& level = lists.Add().Levels.Add();
    level.ListType = rvlstImageList;
    EXPECT_FALSE(HasName(Write(lists), "ILTag"));  // no image list: nothing written
    level.ImageList = &listA;
    std::string bytes = Write(lists);
    // The list's Tag of 7 is written under ILTag as a tag byte and one value byte. The list object
    // itself is never stored.
    EXPECT_NE(bytes.find(Name("ILTag") + "\x02\x07"), std::string::npos);
    EXPECT_FALSE(HasName(bytes, "ImageList"));

    TRVListInfos back;
    int asked = -1;
    // The callback receives the tag read from the bytes, and its answer becomes the level's
    // ImageList.
    back.ImageListNeeded = [&](int tag) {
        asked = tag;
        return &listB;
    };
    Read(bytes, back);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(back[0].Levels[0].ImageList, &listB);
    TRVListInfos noView;
    Read(bytes, noView);
    // Without a callback the level gets no list, yet the tag is still kept, as the next check
    // shows.
    EXPECT_EQ(noView[0].Levels[0].ImageList, nullptr);

    // Read and written again, the document's tag survives: without a view (no list to resolve it to), and
    // with a view that answers every tag with its one list of another tag.
    EXPECT_NE(Write(noView).find(Name("ILTag") + "\x02\x07"), std::string::npos);
    // listB's own tag is 0, yet 7 is written: the tag read from the document stays with the list
    // it was resolved to.
    listB.SetTag(0);
    EXPECT_NE(Write(back).find(Name("ILTag") + "\x02\x07"), std::string::npos);
    back[0].Levels[0].ImageList = &listA;  // a list chosen later: its own tag
    listA.SetTag(9);
    EXPECT_NE(Write(back).find(Name("ILTag") + "\x02\x09"), std::string::npos);
    listA.SetTag(7);

    // Through a record, the request comes from the read parameters.
    TRVStyle style;
    TRVStyleRecordReadParams p;
    p.ImageListNeeded = [&](int tag) { return tag == 7 ? &listB : nullptr; };
    TMemoryStream in(bytes);
    // ReadStyleRecord takes the callback from the read parameters. A record read that is not
    // inserting replaces the list collection.
    ASSERT_EQ(ReadStyleRecord(in, style, rvsrkListStyles, p).Result, rvsrReplaced);
    EXPECT_EQ(style.ListStyles()[0].Levels[0].ImageList, &listB);
}

// A minimal TGraphic whose data must start with "PIC". LoadFromStream takes every byte left in the
// stream and throws EInvalidGraphic otherwise, which lets tests hand the reader a picture it
// cannot load.
class TTestPicture : public TGraphic {
public:
    std::string ClassName() const override { return "TTestPicture"; }
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return FData.empty(); }
    bool Transparent() const override { return FTransparent; }
    void SetTransparent(bool v) override { FTransparent = v; }
    void LoadFromStream(TStream& s) override {
        FData.assign(static_cast<size_t>(s.Size() - s.Position()), '\0');
        if (!FData.empty()) s.ReadBuffer(FData.data(), static_cast<int32_t>(FData.size()));
        // rfind starting at 0 can only match at position 0, so this checks a prefix.
        if (FData.rfind("PIC", 0) != 0) throw EInvalidGraphic("Bitmap image is not valid");
    }
    void SaveToStream(TStream& s) const override { s.WriteString(FData); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTestPicture>(*this); }
    std::string FData;
    bool FTransparent = false;
};

class StyleRecordsPicture : public ::testing::Test {
protected:
    // The reader creates pictures by a class name, so the test class is registered before each
    // test and unregistered afterwards.
    void SetUp() override { RegisterClass<TTestPicture>("TTestPicture"); }
    void TearDown() override { TClassRegistry::Instance().UnregisterClass("TTestPicture"); }
};

TEST_F(StyleRecordsPicture, PictureDataCarriesClassNameAndBody) {
    TRVListInfos lists;
    TRVListLevel& level = lists.Add().Levels.Add();
    level.ListType = rvlstPicture;
    TTestPicture pic;
    pic.FData = "PIC-123";
    level.SetPicture(&pic);
    // SetPicture leaves the level's picture transparent, though TTestPicture starts with
    // FTransparent false.
    EXPECT_TRUE(level.Picture()->Transparent());
    std::string b = Write(lists);
    // After the "\x0A" tag comes a four-byte length of 0x14 = 20. That is the 13 bytes of the
    // length-prefixed class name plus the 7 bytes of "PIC-123".
    EXPECT_NE(b.find(Name("Picture.Data") + "\x0A\x14\x00\x00\x00"s + Name("TTestPicture") + "PIC-123"),
              std::string::npos);
    TRVListInfos back;
    EXPECT_FALSE(Read(b, back));
    // The picture is rebuilt through the registered class, so it comes back as a TTestPicture
    // holding the same body.
    auto* got = dynamic_cast<TTestPicture*>(back[0].Levels[0].Picture());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->FData, "PIC-123");
}

TEST_F(StyleRecordsPicture, UnreadablePictureIsPassedOver) {
    auto record = [](const std::string& data) {
        // The Picture.Data value is a four-byte length and then the given data behind one length
        // byte. StartFrom 5 follows, so the test can see whether reading went on past the picture.
        std::string d = std::string(1, static_cast<char>(data.size())) + data;
        return std::string("\x0E\x01") + Name("Levels") + "\x0E\x01" + Name("Picture.Data") + "\x0A" +
               std::string(1, static_cast<char>(d.size())) + std::string(3, '\0') + d + Name("StartFrom") +
               "\x02\x05" + '\0' + '\0' + '\0' + '\0';
    };
    for (const std::string& data :
         {std::string("TTestPicture") + "BAD", std::string("TNoSuchGraphic") + "PIC"}) {
        SCOPED_TRACE(data);
        TRVListInfos lists;
        // A picture that cannot be created or loaded sets the error flag but does not stop the
        // read, and the level gets no picture.
        EXPECT_TRUE(Read(record(data), lists));
        ASSERT_EQ(lists[0].Levels.Count(), 1);
        EXPECT_EQ(lists[0].Levels[0].Picture(), nullptr);
        EXPECT_EQ(lists[0].Levels[0].StartFrom, 5);  // reading went on
    }
}

// ---- reading errors ----

TEST(StyleRecords, BadPropertiesAreReportedAndSkipped) {
    std::string item = Name("Bogus") + "\x01\x02\x01\x0E\x01\x00\x00\x00"s +  // a list holding a collection
                       Name("Size") + Str("12") +                             // wrong kind
                       Name("Alignment") + "\x07" + Name("rvaNowhere") +      // unknown value
                       Name("Style") + "\x0B" + Name("fsBold") + Name("fsBlink") + '\0' +  // unknown member
                       Name("Charset") + "\x07" + Name("KLINGON_CHARSET") +  // unknown identifier
                       Name("FontName") + Str("Tahoma") + Name("Color") + "\x07" + Name("clBlue");
    TFontInfos text;
    // The two zeros end the item and the collection. The flag reports the bad properties, while
    // the good ones after them are still read.
    EXPECT_TRUE(Read(std::string("\x0E\x01") + item + '\0' + '\0', text));
    ASSERT_EQ(text.Count(), 1);
    // The string given for Size is not taken, so Size keeps its default of 10.
    EXPECT_EQ(text[0].Size, 10);
    // A set with one unknown member is dropped whole: fsBold is not kept either.
    EXPECT_EQ(text[0].Style, 0);
    EXPECT_EQ(text[0].Charset, DEFAULT_CHARSET);
    EXPECT_EQ(text[0].FontName, "Tahoma");
    EXPECT_EQ(text[0].Color, clBlue);

    TParaInfos paras;
    // When a name repeats, the later valid value stands.
    EXPECT_TRUE(Read(std::string("\x0E\x01") + Name("Alignment") + "\x07" + Name("rvaNowhere") +
                         Name("Alignment") + "\x07" + Name("rvaCenter") + '\0' + '\0',
                     paras));
    EXPECT_EQ(paras[0].Alignment, rvaCenter);
}

TEST(StyleRecords, ReadAcceptsOtherValueFormsAndOrderIndexes) {
    std::string item = Name("StyleName") + "\x12\x02\x00\x00\x00"s +
                       std::string("H\0i\0", 4) +                                    // wide string
                       Name("fontname") + "\x14\x05\x00\x00\x00"s + "caf\xC3\xA9" +  // UTF-8, any case
                       Name("Color") + "\x04\xFF\x00\x00\x00"s +                     // plain number
                       Name("Jump") + "\x09";
    std::string b = std::string("\x0E\x02\x03\x01") + item + '\0' + '\0';  // order index 3 before the item
    TFontInfos text;
    // None of these value forms counts as an error.
    EXPECT_FALSE(Read(b, text));
    EXPECT_EQ(text[0].StyleName, "Hi");
    // The UTF-8 bytes "caf\xC3\xA9" become the single byte 0xE9 for the last character.
    EXPECT_EQ(text[0].FontName, "caf\xE9");  // held in the ANSI code page
    EXPECT_EQ(text[0].Color, 0xFF);
    // Jump is given by the "\x09" tag alone, with no value bytes after it.
    EXPECT_TRUE(text[0].Jump);
}

TEST(StyleRecords, SingleSymbolsAddsTwoProtections) {
    TFontInfos text;
    Read(std::string("\x0E\x01") + Name("Protection") + "\x0B" + Name("rvprDeleteProtect") + '\0' +
             Name("SingleSymbols") + "\x09" + '\0' + '\0',
         text);
    // SingleSymbols true adds rvprStyleProtect and rvprDoNotAutoSwitch to what Protection already
    // held.
    EXPECT_EQ(text[0].Protection, rvprDeleteProtect | rvprStyleProtect | rvprDoNotAutoSwitch);
    TFontInfos off;
    Read(std::string("\x0E\x01") + Name("SingleSymbols") + "\x08" + '\0' + '\0', off);
    // SingleSymbols false adds no protection.
    EXPECT_EQ(off[0].Protection, 0);
    // SingleSymbols is only read, never written back. The flags it added stay in Protection.
    EXPECT_FALSE(HasName(Write(text), "SingleSymbols"));
}

// ---- records against the sheet ----

std::string TwoTextStyles() {
    // Builds a text-style payload with two styles, named First and Second, for the record tests.
    TFontInfos text;
    text.Add().StyleName = "First";
    text.Add().StyleName = "Second";
    return Write(text);
}

// Reads one record of the given kind from the bytes. The default parameters do not insert and have
// no image-list callback.
TRVStyleRecordReadResult ReadRecord(const std::string& bytes, TRVStyle& style, TRVStyleRecordKind kind,
                                    const TRVStyleRecordReadParams& p = {}) {
    TMemoryStream s(bytes);
    return ReadStyleRecord(s, style, kind, p);
}

TEST(StyleRecords, WholeDocumentRecordReplacesTheSheet) {
    TRVStyle style;
    // A fresh sheet starts with six text styles and, as checked below, two paragraph styles.
    ASSERT_EQ(style.TextStyles().Count(), 6);
    auto r = ReadRecord(TwoTextStyles(), style, rvsrkTextStyles);
    EXPECT_EQ(r.Result, rvsrReplaced);
    EXPECT_EQ(r.Warnings, 0u);
    ASSERT_EQ(style.TextStyles().Count(), 2);
    EXPECT_EQ(style.TextStyles()[0].StyleName, "First");
    EXPECT_EQ(style.TextStyles()[1].StyleName, "Second");
    EXPECT_EQ(style.ParaStyles().Count(), 2);  // other collections untouched
}

TEST(StyleRecords, SheetStaysWhenRecordHasNoEffect) {
    struct Case {
        const char* What;
        std::string Bytes;
        TRVStyleRecordReadParams Params;
        TRVStyleRecordResult Expected;
    };
    TRVStyleRecordReadParams ignore;
    ignore.Mode = rvf_sIgnore;
    TRVStyleRecordReadParams insertMerge;
    insertMerge.Inserting = true;
    // insertMap starts as a copy of insertMerge, so it is also inserting, with map mode set on
    // top.
    TRVStyleRecordReadParams insertMap = insertMerge;
    insertMap.Mode = rvf_sInsertMap;
    // Ignore mode returns before parsing, so even garbage has no effect. An empty collection
    // leaves nothing to replace the sheet with. Every malformed payload is rejected as invalid,
    // including a truncated one and one declaring 0x7FFFFFFF = 2147483647 bytes.
    const Case cases[] = {
        {"ignore mode", TwoTextStyles(), ignore, rvsrNoEffect},
        {"ignore mode does not parse", "garbage", ignore, rvsrNoEffect},
        {"empty collection", "\x0E\x00"s, {}, rvsrNoEffect},
        {"not a collection", "\x01\x00"s, {}, rvsrInvalid},
        {"empty payload", "", {}, rvsrInvalid},
        {"cut short", TwoTextStyles().substr(0, 20), {}, rvsrInvalid},
        {"unknown tag inside", std::string("\x0E\x01") + Name("X") + "\x30" + '\0' + '\0', {}, rvsrInvalid},
        {"huge length",
         std::string("\x0E\x01") + Name("X") + "\x0C\xFF\xFF\xFF\x7F" + '\0' + '\0',
         {},
         rvsrInvalid},
        {"insert, map", TwoTextStyles(), insertMap, rvsrMerged},  // map mode adds no style
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRVStyle style;
        EXPECT_EQ(ReadRecord(c.Bytes, style, rvsrkTextStyles, c.Params).Result, c.Expected);
        // In every case the sheet is left as it was: six styles, the first still "Normal text".
        ASSERT_EQ(style.TextStyles().Count(), 6);
        EXPECT_EQ(style.TextStyles()[0].StyleName, "Normal text");
    }
}

TEST(StyleRecords, InsertingMergesIntoTheSheetOnce) {
    TRVStyle style;
    const int before = style.TextStyles().Count();
    TRVStyleRecordReadParams merge;
    merge.Inserting = true;
    const TRVStyleRecordReadResult first = ReadRecord(TwoTextStyles(), style, rvsrkTextStyles, merge);
    ASSERT_EQ(first.Result, rvsrMerged);
    // Merging gives one sheet index for each style in the record, adding styles to the sheet as
    // needed.
    ASSERT_EQ(first.Mapping.Count(), 2);
    const int after = style.TextStyles().Count();
    EXPECT_GE(after, before);
    // Each mapped index points inside the sheet as it stands after the merge.
    for (int i = 0; i < 2; ++i) EXPECT_LT(first.Mapping[i], after);
    // The same record again finds its styles: nothing more is added, the mapping is the same.
    const TRVStyleRecordReadResult second = ReadRecord(TwoTextStyles(), style, rvsrkTextStyles, merge);
    EXPECT_EQ(second.Mapping, first.Mapping);
    EXPECT_EQ(style.TextStyles().Count(), after);
}

TEST(StyleRecords, SecondRecordOfAWholeReadReplacesAgain) {
    TRVStyle style;
    // The first record replaces the six default styles with First and Second.
    ReadRecord(TwoTextStyles(), style, rvsrkTextStyles);
    TFontInfos one;
    one.Add().StyleName = "Only";
    // A later record that is not inserting replaces again, rather than merging with what the first
    // one loaded.
    EXPECT_EQ(ReadRecord(Write(one), style, rvsrkTextStyles).Result, rvsrReplaced);
    ASSERT_EQ(style.TextStyles().Count(), 1);
    EXPECT_EQ(style.TextStyles()[0].StyleName, "Only");
}

TEST(StyleRecords, ParagraphAndListRecordsReplaceTheirCollections) {
    TRVStyle source;
    ApplyMainWindowStyleSheet(source);
    TRVListInfo& l = source.ListStyles().Add();
    l.Levels.Add().ListType = rvlstDecimal;
    TRVStyle target;
    TMemoryStream ps, ls;
    WriteStyleRecord(ps, source, rvsrkParaStyles);
    WriteStyleRecord(ls, source, rvsrkListStyles);
    // Both streams are rewound because writing left each one at its end.
    ps.SetPosition(0);
    ls.SetPosition(0);
    EXPECT_EQ(ReadStyleRecord(ps, target, rvsrkParaStyles).Result, rvsrReplaced);
    EXPECT_EQ(ReadStyleRecord(ls, target, rvsrkListStyles).Result, rvsrReplaced);
    // The three paragraph styles, with RightIndent 76 and Standard false on the second, come from
    // the source sheet through the record.
    ASSERT_EQ(target.ParaStyles().Count(), 3);
    EXPECT_EQ(target.ParaStyles()[1].RightIndent, 76);
    EXPECT_FALSE(target.ParaStyles()[1].Standard);
    ASSERT_EQ(target.ListStyles().Count(), 1);
    EXPECT_EQ(target.ListStyles()[0].ListId(), l.ListId());  // read from the record
    EXPECT_EQ(target.ListStyles()[0].Levels[0].ListType, rvlstDecimal);
}

// ---- every property, non-default ----

void SetEverything(TFontInfo& f) {
    // Gives each text-style property a set value, so that it is written and can be checked after
    // the round trip.
    f.BaseStyleNo = 2;
    f.StyleName = "Every \xE9";  // not plain ASCII: the UTF-8 form
    f.Standard = false;
    f.StyleTemplateId = 17;
    f.Charset = 238;
    f.FontName = "Courier New";
    f.Size = 13;
    f.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    f.VShift = -30;
    f.Color = 0x123456;
    f.BackColor = clYellow;
    f.HoverBackColor = clBtnFace;
    f.HoverColor = 0x10203;
    f.StyleEx = rvfsOverline | rvfsAllCaps;
    f.Jump = true;
    f.JumpCursor = 555;
    f.CharScale = 80;
    f.CharSpacing = 2;
    f.BiDiMode = rvbdLeftToRight;
    f.Protection = 0x3FF;
    f.Options = rvteoHTMLCode | rvteoRTFCode;
    f.NextStyleNo = 4;
    f.Unicode = true;
    // Sets all 26 low bits.
    f.ModifiedProperties = (1u << 26) - 1;
}

void SetEverything(TParaInfo& p) {
    p.BaseStyleNo = 1;
    // At 300 bytes the name is too long for the short form's one-byte length.
    p.StyleName = std::string(300, 'p');  // a long string form
    p.Standard = false;
    p.StyleTemplateId = 99999;
    p.FirstIndent = -20;
    p.LeftIndent = 40;
    p.RightIndent = 41;
    p.SpaceBefore = 5;
    p.SpaceAfter = 6;
    p.Alignment = rvaJustify;
    p.Border.Width = 3;
    p.Border.InternalWidth = 4;
    p.Border.Color = clRed;
    p.Border.Style = rvbThickOutside;
    p.Border.VisibleBorders.SetAll(false);
    p.Border.BorderOffsets.Left = 1;
    p.Border.BorderOffsets.Top = 2;
    p.Border.BorderOffsets.Right = 3;
    p.Border.BorderOffsets.Bottom = 4;
    p.Background.Color = clAqua;
    p.Background.BorderOffsets.Left = 5;
    p.Background.BorderOffsets.Top = 6;
    p.Background.BorderOffsets.Right = 7;
    p.Background.BorderOffsets.Bottom = 8;
    p.LineSpacing = 12;
    p.LineSpacingType = rvlsSpaceBetween;
    p.Options = 0x3F;
    p.BiDiMode = rvbdRightToLeft;
    // Added before the tab at 50, yet it reads back second, so tabs are held in position order.
    p.Tabs.Add(100, rvtaCenter, "-");
    p.Tabs.Add(50, rvtaRight);
    p.NextParaNo = 0;
    p.DefStyleNo = 3;
    // Sets all 27 low bits.
    p.ModifiedProperties1 = (1u << 27) - 1;
    p.ModifiedProperties2 = 0xFF;
}

void SetEverything(TRVListInfo& l) {
    l.BaseStyleNo = 0;
    l.StyleName = "\xE9";  // UTF-8 no shorter than twice the length: the wide form
    l.Standard = false;
    l.StyleTemplateId = 3;
    l.OneLevelPreview = true;
    // 2147483646 is one below the largest signed 32-bit value, so all four stored bytes carry
    // data.
    l.SetListId(2147483646);
    TRVListLevel& v = l.Levels.Add();
    v.ListType = rvlstUnicodeBullet;
    v.StartFrom = -3;
    v.ImageIndex = 70000;
    v.FormatString = "%0:s.";
    v.FormatStringW = u"\u2022\u25E6";
    v.LeftIndent = 24;
    v.FirstIndent = -12;
    v.MarkerIndent = 6;
    v.MarkerAlignment = rvmaCenter;
    v.Options = rvloLegalStyleNumbering;
    TRVMarkerFont& f = v.Font();
    f.Name = "Wingdings";
    f.SetSize(14);
    f.Charset = 2;
    f.Color = clGreen;
    f.Style = fsBold;
    f.Pitch = fpVariable;
    // A second level with only its list type set.
    l.Levels.Add().ListType = rvlstUpperRoman;
}

TEST(StyleRecords, EveryPropertySurvivesARoundTrip) {
    TFontInfos text;
    SetEverything(text.Add());
    TParaInfos paras;
    SetEverything(paras.Add());
    TRVListInfos lists;
    SetEverything(lists.Add());

    std::string tb = Write(text), pb = Write(paras), lb = Write(lists);
    ExpectNamesInOrder(
        tb, {"BaseStyleNo", "StyleName",  "Standard", "StyleTemplateId", "Charset",   "FontName",
             "Size",        "Style",      "VShift",   "Color",           "BackColor", "HoverBackColor",
             "HoverColor",  "StyleEx",    "Jump",     "JumpCursor",      "CharScale", "CharSpacing",
             "BiDiMode",    "Protection", "Options",  "NextStyleNo",     "Unicode",   "ModifiedProperties"});
    // VisibleBorders and BorderOffsets are written Left, Right, Top, Bottom, whatever order they
    // were set in. The tab at 50 comes before the tab at 100 that holds the leader.
    ExpectNamesInOrder(pb, {"BaseStyleNo",
                            "StyleName",
                            "Standard",
                            "StyleTemplateId",
                            "FirstIndent",
                            "LeftIndent",
                            "RightIndent",
                            "SpaceBefore",
                            "SpaceAfter",
                            "Alignment",
                            "Border.Width",
                            "Border.InternalWidth",
                            "Border.Color",
                            "Border.Style",
                            "Border.VisibleBorders.Left",
                            "Border.VisibleBorders.Right",
                            "Border.VisibleBorders.Top",
                            "Border.VisibleBorders.Bottom",
                            "Border.BorderOffsets.Left",
                            "Border.BorderOffsets.Right",
                            "Border.BorderOffsets.Top",
                            "Border.BorderOffsets.Bottom",
                            "Background.Color",
                            "Background.BorderOffsets.Left",
                            "Background.BorderOffsets.Right",
                            "Background.BorderOffsets.Top",
                            "Background.BorderOffsets.Bottom",
                            "LineSpacing",
                            "LineSpacingType",
                            "Options",
                            "BiDiMode",
                            "Tabs",
                            "Align",
                            "Position",
                            "Align",
                            "Position",
                            "Leader",
                            "NextParaNo",
                            "DefStyleNo",
                            "ModifiedProperties1",
                            "ModifiedProperties2"});
    // Within a level, the marker font comes after MarkerAlignment and the format codes come last.
    // The list's own OneLevelPreview and LstID follow all its levels.
    ExpectNamesInOrder(lb, {"BaseStyleNo",     "StyleName",        "Standard",
                            "StyleTemplateId", "Levels",           "ListType",
                            "StartFrom",       "ImageIndex",       "LeftIndent",
                            "FirstIndent",     "MarkerIndent",     "MarkerAlignment",
                            "Font.Charset",    "Font.Color",       "Font.Height",
                            "Font.Name",       "Font.Pitch",       "Font.Style",
                            "Options",         "FormatStringCode", "FormatStringWCode",
                            "ListType",        "OneLevelPreview",  "LstID"});
    EXPECT_NE(tb.find(Name("StyleName") + "\x14"), std::string::npos);       // UTF-8 form
    EXPECT_NE(pb.find(Name("StyleName") + "\x0C"), std::string::npos);       // long string
    EXPECT_NE(lb.find(Name("StyleName") + "\x12\x01"s), std::string::npos);  // wide string, one unit

    TFontInfos text2;
    TParaInfos paras2;
    TRVListInfos lists2;
    EXPECT_FALSE(Read(tb, text2));
    EXPECT_FALSE(Read(pb, paras2));
    EXPECT_FALSE(Read(lb, lists2));
    // Writing the read collections gives back the same bytes, string forms included, so every
    // written property survives unchanged.
    EXPECT_EQ(Write(text2), tb);
    EXPECT_EQ(Write(paras2), pb);
    EXPECT_EQ(Write(lists2), lb);

    // Spot checks that the values, not only the bytes, came back.
    EXPECT_EQ(text2[0].StyleName, "Every \xE9");
    EXPECT_EQ(text2[0].Protection, 0x3FF);
    EXPECT_EQ(text2[0].JumpCursor, 555);
    EXPECT_EQ(paras2[0].Tabs[0].Position(), 50);
    EXPECT_EQ(paras2[0].Tabs[1].Leader, "-");
    EXPECT_FALSE(paras2[0].Border.VisibleBorders.Top);
    EXPECT_EQ(paras2[0].Background.BorderOffsets.Bottom, 8);
    EXPECT_EQ(lists2[0].ListId(), 2147483646);
    EXPECT_EQ(lists2[0].Levels[0].FormatStringW, u"\u2022\u25E6");
    EXPECT_EQ(lists2[0].Levels[0].Font().Size(), 14);
    // The name stored as one wide unit reads back as the single ANSI byte.
    EXPECT_EQ(lists2[0].StyleName, "\xE9");
}

}  // namespace
}  // namespace kvd
