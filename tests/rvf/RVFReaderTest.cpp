// The RVF reader on documents built byte by byte (text and binary forms).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "tests/platform/GraphicsTestImages.h"
#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"
#include "rvf/ComponentStream.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFLines.h"
#include "rvf/RVFReader.h"
#include "rvf/StyleRecords.h"

namespace kvd {
namespace {

using namespace std::string_literals;

// A picture class for the tests: accepts bodies that start with "PIC" and keeps them.
class TTestPicture : public TGraphic {
public:
    // Drives the RVF reader with documents written out by hand, record by record, and checks the
    // items, styles and warnings that result. It also checks the side outputs (colour, layout,
    // background) that Read passes to LoadRVFFromStream. SetUp registers the reader, a test
    // picture class and the document control classes. It then builds a sheet of two text styles
    // and three paragraph styles, installs a substitute for undecodable pictures, and attaches the
    // host to a window that parents loaded controls. Binary lines are built with Bin as a 32-bit
    // length plus bytes, UTF-16 text with Utf16, and hex bodies with RVFBytesToHex. The last tests
    // exercise TRVFLineReader on its own, including reading a stream piece by piece.
    std::string ClassName() const override { return "TTestPicture"; }
    int Width() const override { return static_cast<int>(Body.size()); }
    int Height() const override { return 1; }
    bool Empty() const override { return Body.empty(); }
    void LoadFromStream(TStream& Stream) override {
        // The body is everything from the stream's current position to its end.
        std::string b(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
        if (!b.empty()) Stream.ReadBuffer(b.data(), static_cast<int32_t>(b.size()));
        // Throwing EInvalidGraphic for a body without the "PIC" prefix is what makes the reader
        // fall back to the substitute picture.
        if (b.rfind("PIC", 0) != 0) throw EInvalidGraphic("Invalid test picture");
        Body = b;
    }
    void SaveToStream(TStream& Stream) const override { Stream.WriteString(Body); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTestPicture>(*this); }
    std::string Body;
};

class TTestWindow : public TWinControl {
public:
    std::string ClassName() const override { return "TTestWindow"; }
};

// 32-bit little-endian length and the bytes: a binary line.
std::string Bin(const std::string& Bytes) {
    uint32_t n = static_cast<uint32_t>(Bytes.size());
    std::string out(4, '\0');
    std::memcpy(out.data(), &n, 4);
    return out + Bytes;
}

std::string Utf16(std::u16string_view s) { return Utf16ToBytes(s); }

class RVFReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRVFReader();
        // Picture records name this class; the hex picture record shows the name is matched
        // without regard to case ("ttestpicture").
        RegisterClass<TTestPicture>("TTestPicture");
        RegisterDocumentControlClasses();
        Style.TextStyles().Clear();
        Style.ParaStyles().Clear();
        Style.TextStyles().Add().StyleName = "Normal";
        Style.TextStyles().Add().StyleName = "Heading";
        for (int i = 0; i < 3; ++i) Style.ParaStyles().Add().StyleName = "P" + std::to_string(i);
        TTestPicture invalid;
        // DamagedPictureBodyShowsTheSubstitute expects this body when a picture cannot be loaded.
        invalid.Body = "PIC-invalid";
        Style.SetInvalidPicture(&invalid);
        Host.StyleSheet = &Style;
        // With rvoTagsArePChars, tags are read as strings; IntegerTags turns it off to read
        // numeric tags.
        Host.SetOptions(rvoDefaultOptions | RVSet(rvoTagsArePChars));
        Host.SetRVFOptions(MainWindowRVFOptions);
        Host.ControlParent = &Window;
        Data.SetHost(&Host);
    }

    bool Read(const std::string& Doc) {
        TReadOnlyMemoryStream s(Doc.data(), Doc.size());
        // Color, Layout and Background receive what the background and layout records carry.
        return Data.LoadRVFFromStream(s, Color, &Layout, &Background);
    }
    void AddOptions(TRVFOptions o) { Host.SetRVFOptions(Host.RVFOptions() | o); }
    std::string Text(int i) { return Utf16ToUtf8(Data.GetItemTextW(i)); }
    TRVFWarnings Warnings() { return Data.GetRVFWarnings(); }

    TRVStyle Style;
    TRVDataHostSettings Host;
    TTestWindow Window;  // outlives the document, whose controls it parents
    TCustomRVData Data;
    TColor Color = clNone;
    TRVLayoutInfo Layout;
    TRVBackground Background;
};

// ---------------------------------------------------------------------------------------------------------
// Text records and paragraphs

TEST_F(RVFReaderTest, WithoutVersionRecordHeadersHaveNoItemOptionsAndTagsAreNotUnquoted) {
    // Version 1.0: StyleNo DataCount ParaNo SaveType Tag.
    ASSERT_TRUE(Read("0 1 0 0 \"q\"\r\nHello\r\n1 1 1 0 0\r\nWorld\r\n"));
    ASSERT_EQ(Data.ItemCount(), 2);
    EXPECT_EQ(Text(0), "Hello");
    // Without a version record, the quotes around a tag stay part of its text.
    EXPECT_EQ(Data.GetItemTag(0).AsString(), "\"q\"");
    EXPECT_EQ(Data.GetItemStyleNo(1), 1);
    EXPECT_EQ(Data.GetItemParaNo(1), 1);
    EXPECT_TRUE(Data.GetItemTag(1).Empty());
}

TEST_F(RVFReaderTest, QuotedStringTagsFromVersion13) {
    // A doubled quote inside a quoted tag becomes a single quote.
    ASSERT_TRUE(Read("-8 1 3\r\n0 1 0 0 0 \"a \"\"b\"\" c\"\r\nx\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Data.GetItemTag(0).AsString(), "a \"b\" c");
}

TEST_F(RVFReaderTest, IntegerTags) {
    Host.SetOptions(rvoDefaultOptions);
    // Numeric tags are accepted bare or quoted, so "7" gives 7.
    ASSERT_TRUE(Read("-8 1 3\r\n0 1 0 0 0 -42\r\nx\r\n0 1 0 0 0 \"7\"\r\ny\r\n"));
    EXPECT_EQ(Data.GetItemTag(0).AsInteger(), -42);
    EXPECT_EQ(Data.GetItemTag(1).AsInteger(), 7);
    // A tag that is no number fails the read, and since it is the first record no item is left.
    EXPECT_FALSE(Read("-8 1 3\r\n0 1 0 0 0 x1\r\nx\r\n"));
    EXPECT_EQ(Data.ItemCount(), 0);
}

TEST_F(RVFReaderTest, DataCountZeroYieldsOneEmptyTextItem) {
    // A record with no text lines still gives one empty text item, which keeps the paragraph
    // style.
    ASSERT_TRUE(Read("-8 1 3\r\n0 0 1 0 0 0\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Data.GetItemTextR(0), "");
    EXPECT_EQ(Data.GetItemParaNo(0), 1);
}

TEST_F(RVFReaderTest, EveryLineOfATextRecordStartsAParagraph) {
    // Each of the three lines starts its own paragraph, all in style 2.
    ASSERT_TRUE(Read("-8 1 3\r\n0 3 2 0 0 0\r\na\r\nb\r\nc\r\n"));
    ASSERT_EQ(Data.ItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Data.IsParagraphStart(i));
        EXPECT_EQ(Data.GetItemParaNo(i), 2);
    }
}

TEST_F(RVFReaderTest, ParaNoMinusOneFirstRecordStartsParagraphZeroThenContinues) {
    // Paragraph -1 on the first record starts paragraph 0. Every later item with -1, in the same
    // or a later record, continues that paragraph.
    ASSERT_TRUE(Read("-8 1 3\r\n0 2 -1 0 0 0\r\na\r\nb\r\n1 1 -1 0 0 0\r\nc\r\n"));
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_TRUE(Data.IsParagraphStart(0));
    EXPECT_EQ(Data.GetItemParaNo(0), 0);
    EXPECT_TRUE(Data.GetItem(1)->GetSameAsPrev());
    EXPECT_TRUE(Data.GetItem(2)->GetSameAsPrev());
}

TEST_F(RVFReaderTest, HintAfterTagGoesToEveryItemOfTheRecord) {
    // The hint after the tag is unquoted and copied to both items of the record.
    ASSERT_TRUE(Read("-8 1 3\r\n0 2 0 0 0 0 \"say \"\"hi\"\"\"\r\na\r\nb\r\n"));
    ASSERT_EQ(Data.ItemCount(), 2);
    EXPECT_EQ(Data.GetItem(0)->Hint(), "say \"hi\"");
    EXPECT_EQ(Data.GetItem(1)->Hint(), "say \"hi\"");
}

TEST_F(RVFReaderTest, StyleNamesInHeaders) {
    // Quoted names are resolved through the sheet: "Heading" gives text style 1 and "P2" paragraph
    // style 2.
    ASSERT_TRUE(Read("-8 1 3\r\n\"Heading\" 1 \"P2\" 0 0 0\r\nx\r\n\"Nope\" 1 \"P1\" 0 0 0\r\ny\r\n"));
    EXPECT_EQ(Data.GetItemStyleNo(0), 1);
    EXPECT_EQ(Data.GetItemParaNo(0), 2);
    EXPECT_EQ(Data.GetItemStyleNo(1), 0);  // an unknown name is style 0
    // A token that is neither: the empty name, not consumed, so the count field fails.
    EXPECT_FALSE(Read("-8 1 3\r\nabc 1 0 0 0 0\r\nx\r\n"));
}

TEST_F(RVFReaderTest, ItemOptionsOnlyFromVersion12) {
    // In version 1.2 the fourth field holds item options; option 4 sets the line-break flag on the
    // second item.
    ASSERT_TRUE(Read("-8 1 2\r\n0 1 0 4 0 0\r\nx\r\n0 1 0 4 0 0\r\ny\r\n"));
    EXPECT_TRUE(Data.GetItem(1)->GetBR());
    // Version 1.1: the fourth field is the save type, the fifth the tag.
    ASSERT_TRUE(Read("-8 1 1\r\n0 1 0 0 5\r\nx\r\n"));
    // A version 1.1 header has no options field, so 5 is read as the tag.
    EXPECT_EQ(Data.GetItemTag(0).AsString(), "5");
}

struct TBadHeaderCase {
    const char* Name;
    std::string Doc;
};

class RVFReaderBadHeaderTest : public RVFReaderTest, public ::testing::WithParamInterface<TBadHeaderCase> {};

TEST_P(RVFReaderBadHeaderTest, FailsKeepingItemsRead) {
    // A valid record comes first, so each case shows that items read before the failure are kept.
    const std::string doc = "-8 1 3\r\n0 1 0 0 0 0\r\nfirst\r\n" + GetParam().Doc;
    EXPECT_FALSE(Read(doc));
    ASSERT_GE(Data.ItemCount(), 1);
    EXPECT_EQ(Text(0), "first");
}

// Style 5 exceeds the two text styles and paragraph 9 exceeds the three paragraph styles, so both
// fail. A blank line after the last record fails too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RVFReaderBadHeaderTest,
    ::testing::Values(TBadHeaderCase{"MissingDataCount", "0\r\n"},
                      TBadHeaderCase{"NonIntegerDataCount", "0 x 0 0 0 0\r\n"},
                      TBadHeaderCase{"NegativeDataCount", "0 -1 0 0 0 0\r\n"},
                      TBadHeaderCase{"MissingOptions", "0 1 0\r\nx\r\n"},
                      TBadHeaderCase{"MissingTag", "0 1 0 0 0\r\nx\r\n"},
                      TBadHeaderCase{"BadSaveType", "0 1 0 0 z 0\r\nx\r\n"},
                      TBadHeaderCase{"UnknownTextStyle", "5 1 0 0 0 0\r\nx\r\n"},
                      TBadHeaderCase{"UnknownParaStyle", "0 1 9 0 0 0\r\nx\r\n"},
                      TBadHeaderCase{"BadBreakTail", "-1 0 0 0 0 0 1 2\r\n"},
                      TBadHeaderCase{"MissingSubKind", "-9 0 0 0 0 0\r\n"},
                      TBadHeaderCase{"UnterminatedHint", "0 1 0 0 0 0 \"x\r\ny\r\n"},
                      TBadHeaderCase{"TrailingEmptyLine", "\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RVFReaderTest, UnknownStylesBecomeZeroWithTheOption) {
    AddOptions(RVSet(rvfoConvUnknownStylesToZero));
    // The option maps text style 7 and paragraph style 9 to 0, and still reports the unknown
    // style.
    ASSERT_TRUE(Read("-8 1 3\r\n7 1 9 0 0 0\r\nx\r\n"));
    EXPECT_EQ(Data.GetItemStyleNo(0), 0);
    EXPECT_EQ(Data.GetItemParaNo(0), 0);
    EXPECT_EQ(Warnings(), rvrwUnknownStyle);
}

TEST_F(RVFReaderTest, UnregisteredKindIsSkippedWithItsLines) {
    // The unregistered kind's two lines are consumed, so reading resumes at the next record.
    ASSERT_TRUE(Read("-8 1 3\r\n-20 2 0 0 0 0\r\nline1\r\nline2\r\n0 1 0 0 0 0\r\nafter\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Text(0), "after");
}

TEST_F(RVFReaderTest, BreakWithoutTail) {
    // The first break has no tail fields and takes the defaults: width 1, style 0, colour clNone.
    // The second break's tail is read as colour 255, style 2, width 3.
    ASSERT_TRUE(Read("-8 1 3\r\n-1 0 0 0 0 0\r\n-1 0 0 0 0 0 255 2 3\r\n"));
    ASSERT_EQ(Data.ItemCount(), 2);
    auto* b = dynamic_cast<TRVBreakItemInfo*>(Data.GetItem(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LineWidth, 1);
    EXPECT_EQ(b->Style, 0);
    EXPECT_EQ(b->Color, clNone);
    auto* b2 = dynamic_cast<TRVBreakItemInfo*>(Data.GetItem(1));
    EXPECT_EQ(b2->Color, 255);
    EXPECT_EQ(b2->Style, 2);
    EXPECT_EQ(b2->LineWidth, 3);
}

TEST_F(RVFReaderTest, TrailingCRLFReturnsFalseWithAllItems) {
    // A blank line after the last record makes the read return false, yet both items stay.
    EXPECT_FALSE(Read("-8 1 3\r\n0 2 0 0 0 0\r\na\r\nb\r\n\r\n"));
    EXPECT_EQ(Data.ItemCount(), 2);
}

TEST_F(RVFReaderTest, LastLineWithoutTerminatorIsRead) {
    // A last line that ends without CR LF is still taken as a full line.
    ASSERT_TRUE(Read("-8 1 3\r\n0 1 0 0 0 0\r\nend"));
    EXPECT_EQ(Text(0), "end");
}

TEST_F(RVFReaderTest, RecordCutShortIsIncomplete) {
    // The header promises three lines but only one follows, so one item is kept and the read
    // fails.
    EXPECT_FALSE(Read("-8 1 3\r\n0 3 0 0 0 0\r\na\r\n"));
    EXPECT_EQ(Data.ItemCount(), 1);
}

TEST_F(RVFReaderTest, ZeroByteWithHugeLineCountEndsTheRead) {
    // A text line stops at a zero byte that no terminator steps over.
    const std::string doc = "-8 1 3\r\n0 2000000000 0 0 0 0\r\nx\r\n"s + '\0' + "rest";
    // The read ends at the zero byte instead of creating two billion items; at most a few items
    // exist.
    EXPECT_FALSE(Read(doc));
    EXPECT_LE(Data.ItemCount(), 3);
}

// ---------------------------------------------------------------------------------------------------------
// Unicode text

TEST_F(RVFReaderTest, RawUnicodeLines) {
    // Style 1 holds Unicode; in this record the fourth header field is 8 and its two lines are raw
    // UTF-16, after which an ordinary text record follows.
    Style.TextStyles()[1].Unicode = true;
    const std::string doc = "-8 1 3\r\n1 2 0 8 0 0\r\n" + Utf16(u"Καλη") + "\x29\x20"s + Utf16(u"日本") +
                            "\x29\x20"s + "0 1 0 0 0 0\r\nz\r\n";
    ASSERT_TRUE(Read(doc));
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Text(0), "Καλη");
    EXPECT_EQ(Text(1), "日本");
    EXPECT_TRUE(Data.GetItem(1)->IsUnicode());
    EXPECT_EQ(Text(2), "z");
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(RVFReaderTest, RawUnicodeWithoutCRLFAfterHeaderFails) {
    Style.TextStyles()[1].Unicode = true;
    // A raw UTF-16 line needs an exact CR LF after its header: a lone LF or no terminator at all
    // fails.
    EXPECT_FALSE(Read("-8 1 3\r\n1 1 0 8 0 0\n" + Utf16(u"ab")));
    EXPECT_FALSE(Read("-8 1 3\r\n1 1 0 8 0 0" + Utf16(u"ab")));
}

TEST_F(RVFReaderTest, UnicodeHexLines) {
    Style.TextStyles()[1].Unicode = true;
    // "AB" in hex; an odd-length line gives empty text; decoding stops at an invalid pair.
    ASSERT_TRUE(Read("-8 1 3\r\n1 3 0 8 3 0\r\n41004200\r\n410\r\n4100zz4200\r\n"));
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Text(0), "AB");
    EXPECT_EQ(Data.GetItemTextR(1), "");
    EXPECT_EQ(Text(2), "A");
}

TEST_F(RVFReaderTest, TextIsConvertedToWhatTheStyleHolds) {
    Style.TextStyles()[1].Unicode = true;
    Style.TextStyles()[0].Charset = 204;  // Cyrillic: code page 1251
    // Text is converted both ways. The 8-bit line goes into Unicode style 1, and the UTF-16 line
    // into style 0, whose charset selects a code page.
    const std::string doc = "-8 1 3\r\n1 1 0 0 0 0\r\n\xE9t\xE9\r\n0 1 0 8 0 0\r\n" + Utf16(u"Жук") + "\x29\x20"s;
    ASSERT_TRUE(Read(doc));
    ASSERT_EQ(Data.ItemCount(), 2);
    EXPECT_TRUE(Data.GetItem(0)->IsUnicode());
    EXPECT_FALSE(Data.GetItem(1)->IsUnicode());
    EXPECT_EQ(Data.GetItemTextR(1), "\xC6\xF3\xEA");
    EXPECT_EQ(Text(1), "Жук");
    // Each conversion direction adds its own warning bit.
    EXPECT_EQ(Warnings(), rvrwToUnicode | rvrwFromUnicode);
}

// ---------------------------------------------------------------------------------------------------------
// Checkpoints

TEST_F(RVFReaderTest, CheckpointAsLastRecordStaysPending) {
    // A checkpoint record with no item after it stays pending. Its tag "t" and the two trailing 1s
    // set RaiseEvent and Persistent.
    ASSERT_TRUE(Read("-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n-2 1 0 0 0 \"t\" 1 1\r\nEnd\r\n"));
    ASSERT_NE(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.PendingCheckpoint()->Name, "End");
    EXPECT_EQ(Data.PendingCheckpoint()->Tag.AsString(), "t");
    EXPECT_TRUE(Data.PendingCheckpoint()->RaiseEvent);
    EXPECT_TRUE(Data.PendingCheckpoint()->Persistent);
    EXPECT_EQ(Data.CPCount(), 1);
}

TEST_F(RVFReaderTest, SecondCheckpointBeforeAnItemIsDropped) {
    // Checkpoint A attaches to the next item; B, read while A is still waiting, is dropped, so the
    // count is 1.
    ASSERT_TRUE(Read("-8 1 3\r\n-2 1 0 0 0 0\r\nA\r\n-2 1 0 0 0 0\r\nB\r\n0 1 0 0 0 0\r\nx\r\n"));
    ASSERT_NE(Data.GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(Data.GetItemCheckpoint(0)->Name, "A");
    EXPECT_EQ(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.CPCount(), 1);
    EXPECT_EQ(Data.FirstCP(), Data.GetItemCheckpoint(0));
}

TEST_F(RVFReaderTest, CheckpointReadBeforeAFailureIsFreed) {
    // The read fails on "bad", and the checkpoint waiting for an item is freed instead of left
    // pending.
    EXPECT_FALSE(Read("-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n-2 1 0 0 0 0\r\nA\r\nbad\r\n"));
    EXPECT_EQ(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.CPCount(), 0);
}

TEST_F(RVFReaderTest, UnregisteredRecordDiscardsAWaitingCheckpoint) {
    // An unregistered record between a checkpoint and its item discards the checkpoint.
    ASSERT_TRUE(Read("-8 1 3\r\n-2 1 0 0 0 0\r\nA\r\n-20 0 0 0 0 0\r\n0 1 0 0 0 0\r\nx\r\n"));
    EXPECT_EQ(Data.GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(Data.CPCount(), 0);
}

TEST_F(RVFReaderTest, PendingCheckpointOfTheContainerGoesToTheFirstItemRead) {
    Data.AppendText("x", 0, 0, TRVTag());
    // The container already holds a pending checkpoint before reading.
    Data.SetPendingCheckpoint("pre", false, TRVTag());
    const std::string doc = "-8 1 3\r\n-2 1 0 0 0 0\r\nA\r\n0 1 0 0 0 0\r\ny\r\n";
    TReadOnlyMemoryStream s(doc.data(), doc.size());
    TRVFReadParams params;
    params.InsertIndex = 1;
    // The container's own pending checkpoint goes to the first inserted item, and the file's
    // checkpoint A is not kept, so only one checkpoint exists.
    ASSERT_TRUE(RVFReadDocument(Data, s, params));
    // InsertIndex advances by the one item read, from 1 to 2.
    EXPECT_EQ(params.InsertIndex, 2);
    ASSERT_NE(Data.GetItemCheckpoint(1), nullptr);
    EXPECT_EQ(Data.GetItemCheckpoint(1)->Name, "pre");
    EXPECT_EQ(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.CPCount(), 1);
}

TEST_F(RVFReaderTest, InsertingDropsInsertProtectedTextAndKeepsTheRest) {
    Data.AppendText("a", 0, 0, TRVTag());
    Data.AppendText("b", 0, 1, TRVTag());
    // Style 1 becomes insert-protected after the target items exist, so only the inserted "P" is
    // affected.
    Style.TextStyles()[1].Protection = rvprRVFInsertProtect;
    const std::string doc = "-8 1 3\r\n1 1 -1 0 0 0\r\nP\r\n0 1 -1 0 0 0\r\nq\r\n";
    TReadOnlyMemoryStream s(doc.data(), doc.size());
    TRVFReadParams params;
    params.InsertIndex = 1;
    params.Inserting = true;
    params.Load = false;
    // "P" is dropped. "q", with paragraph -1, continues the paragraph of item 0 and is placed
    // before "b", and InsertIndex moves from 1 to 2.
    ASSERT_TRUE(RVFReadDocument(Data, s, params));
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Text(1), "q");
    EXPECT_TRUE(Data.GetItem(1)->GetSameAsPrev());
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(params.InsertIndex, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Document data, layout, background

TEST_F(RVFReaderTest, DocumentPropertiesTakeBytesOneAndTwoAsCRAndLF) {
    // The existing entry is replaced, not kept, since the count afterwards is 2.
    Host.DocProperties()->Add("old");
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 0 0 5\r\na=1\x01\x02z\r\nb=2\r\n"));
    ASSERT_EQ(Host.DocProperties()->Count(), 2);
    EXPECT_EQ((*Host.DocProperties())[0], "a=1\r\nz");
    EXPECT_EQ((*Host.DocProperties())[1], "b=2");
}

// Builds a layout body: a zero field and the body size, six 32-bit values, one byte, and
// optionally four more 32-bit values. The size counts the bytes after the size field: 6×4+1 = 25
// without the extension and 25+16 = 41 with it.
std::string LayoutBlock(int32_t BodySize, bool Extended) {
    std::string b;
    auto put = [&b](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    put(0);
    put(BodySize);
    for (int32_t v : {10, 20, 30, 40, 100, 900}) put(v);
    b.push_back(2);
    if (Extended)
        for (int32_t v : {1, 0, 3, 4}) put(v);
    return b;
}

TEST_F(RVFReaderTest, LayoutBlockBinaryAndHex) {
    // Save type 2 makes the record's second line binary; the hex read below uses 0 with the same
    // layout sub-kind.
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + Bin(LayoutBlock(41, true))));
    EXPECT_TRUE(Layout.Loaded);
    EXPECT_EQ(Layout.LeftMargin, 10);
    EXPECT_EQ(Layout.BottomMargin, 40);
    EXPECT_EQ(Layout.MaxTextWidth, 900);
    EXPECT_EQ(Layout.BiDiMode, rvbdRightToLeft);
    EXPECT_EQ(Layout.FirstParaAborted, 1);
    EXPECT_EQ(Layout.FirstMarkerListNo, 3);
    EXPECT_EQ(Layout.FirstMarkerLevel, 4);

    // Layout is reset so that Loaded and the other fields come only from the second read.
    Layout = TRVLayoutInfo();
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 0 0 3\r\n\r\n" + RVFBytesToHex(LayoutBlock(25, false)) + "\r\n"));
    EXPECT_TRUE(Layout.Loaded);
    EXPECT_EQ(Layout.TopMargin, 30);
    // Without the four extension values, FirstMarkerListNo stays -1.
    EXPECT_EQ(Layout.FirstMarkerListNo, -1);
}

TEST_F(RVFReaderTest, LayoutBodySize24Fails) {
    // Size 24 is one byte short of the 25-byte base body. The read fails before the following text
    // record, leaving no items.
    EXPECT_FALSE(Read("-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + Bin(LayoutBlock(24, false)) + "0 1 0 0 0 0\r\nx\r\n"));
    EXPECT_FALSE(Layout.Loaded);
    EXPECT_EQ(Data.ItemCount(), 0);
}

TEST_F(RVFReaderTest, LayoutShorterThanItsSizeFails) {
    // The size says 41 but only the 25 bytes of the base body follow.
    EXPECT_FALSE(Read("-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + Bin(LayoutBlock(41, false))));
}

TEST_F(RVFReaderTest, LayoutIgnoredWithoutLoadLayout) {
    Host.SetRVFOptions(Host.RVFOptions() & ~RVSet(rvfoLoadLayout));
    // Without rvfoLoadLayout, even the too-short body is skipped and the read succeeds.
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + Bin(LayoutBlock(24, false))));
    EXPECT_FALSE(Layout.Loaded);
}

TEST_F(RVFReaderTest, BinaryLineRunningPastTheEndFails) {
    std::string doc = "-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n" + Bin(LayoutBlock(41, true));
    // The line is a 4-byte count plus 49 bytes (8 header bytes + 41 body). Index size-49-4 is the
    // count's low byte, and 60 is more than the 49 bytes left.
    doc[doc.size() - 49 - 4] = 60;  // count 60, 49 bytes left
    EXPECT_FALSE(Read(doc));
    // A count of four 0xFF bytes is rejected, not read as a huge length.
    std::string negative = "-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n\xff\xff\xff\xff";
    EXPECT_FALSE(Read(negative));
}

TEST_F(RVFReaderTest, BinaryLineNeedsExactCRLFBeforeIt) {
    // A lone LF before the binary line is not enough.
    EXPECT_FALSE(Read("-8 1 3\r\n-9 2 0 0 2 0 3\r\n\n" + Bin(LayoutBlock(25, false))));
}

TEST_F(RVFReaderTest, BackgroundSetsColourAndStyle) {
    // Style 2 gives bsTiled and 255 is the colour; with no body lines, the text record after it is
    // read as usual.
    ASSERT_TRUE(Read("-8 1 3\r\n-7 0 0 0 0 0 2 255\r\n0 1 0 0 0 0\r\nx\r\n"));
    EXPECT_EQ(Color, 255);
    EXPECT_EQ(Background.Style, bsTiled);
    EXPECT_EQ(Data.ItemCount(), 1);
}

TEST_F(RVFReaderTest, BackgroundIgnoredWithoutLoadBack) {
    Host.SetRVFOptions(Host.RVFOptions() & ~RVSet(rvfoLoadBack));
    // Without rvfoLoadBack, the record and its body lines are skipped, and the colour is not
    // touched.
    ASSERT_TRUE(Read("-8 1 3\r\n-7 2 0 0 0 0 2 255\r\nTBitmap\r\nnot hex\r\n"));
    EXPECT_EQ(Color, clNone);
}

TEST_F(RVFReaderTest, BackgroundBodyThatIsNoBitmapFailsButKeepsTheColour) {
    // The colour is set before the body is decoded. "0102" is valid hex but no bitmap, and "XY" is
    // not hex at all; both fail.
    EXPECT_FALSE(Read("-8 1 3\r\n-7 2 0 0 0 0 1 255\r\nTBitmap\r\n0102\r\n"));
    EXPECT_EQ(Color, 255);
    EXPECT_FALSE(Read("-8 1 3\r\n-7 2 0 0 0 0 1 255\r\nTBitmap\r\nXY\r\n"));
}

TEST_F(RVFReaderTest, TextStylesRecordReplacesTheSheet) {
    TRVStyle source;
    source.TextStyles().Clear();
    for (const char* n : {"A", "B", "C"}) source.TextStyles().Add().StyleName = n;
    TMemoryStream payload;
    // The payload comes from the style record writer, holding three text styles.
    WriteStyleRecord(payload, source, rvsrkTextStyles);
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 2 0 1\r\nRVStyle1\r\n" + Bin(payload.ToString()) +
                     "2 1 0 0 0 0\r\nx\r\n"));
    ASSERT_EQ(Style.TextStyles().Count(), 3);
    EXPECT_EQ(Style.TextStyles()[2].StyleName, "C");
    // Style 2 is valid only because the record replaced the sheet's two text styles with three.
    EXPECT_EQ(Data.GetItemStyleNo(0), 2);
    // In hexadecimal form too; a payload not starting with 14 fails.
    ASSERT_TRUE(Read("-8 1 3\r\n-9 2 0 0 0 0 1\r\nRVStyle1\r\n" + RVFBytesToHex(payload.ToString()) + "\r\n"));
    EXPECT_FALSE(Read("-8 1 3\r\n-9 2 0 0 0 0 1\r\nRVStyle1\r\n0F00\r\n"));
    EXPECT_FALSE(Read("-8 1 3\r\n-9 2 0 0 0 0 2\r\nRVStyle1\r\n0F00\r\n"));
}

// ---------------------------------------------------------------------------------------------------------
// Pictures

TEST_F(RVFReaderTest, PictureBinaryAndHexBodies) {
    // The first record has four lines (name, class, a width property, a binary body), and its
    // trailing 1 sets VAlign. The second record gives a hot picture with a lowercase class name
    // and a hex body.
    const std::string doc = "-8 1 3\r\n-3 4 0 0 2 0 1\r\npic1\r\nTTestPicture\r\nwidth=33\r\n" +
                            Bin("PIC-one") + "-10 3 0 0 0 0\r\npic2\r\nttestpicture\r\n" +
                            RVFBytesToHex("PIC-two") + "\r\n";
    ASSERT_TRUE(Read(doc));
    ASSERT_EQ(Data.ItemCount(), 2);
    auto* p = dynamic_cast<TRVGraphicItemInfo*>(Data.GetItem(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Data.GetItemTextR(0), "pic1");
    EXPECT_EQ(p->VAlign, 1);
    EXPECT_EQ(p->ImageWidth, 33);
    EXPECT_EQ(static_cast<TTestPicture*>(p->Image.get())->Body, "PIC-one");
    auto* hot = dynamic_cast<TRVHotGraphicItemInfo*>(Data.GetItem(1));
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(static_cast<TTestPicture*>(hot->Image.get())->Body, "PIC-two");
}

TEST_F(RVFReaderTest, PlaceableMetafileWithoutUnitsPerInchIsReadAt1440) {
    RegisterDocumentModelGraphicClasses();
    for (int inch : {0, 720}) {
        SCOPED_TRACE(inch);
        Data.Clear();
        ASSERT_TRUE(Read("-8 1 3\r\n-3 3 0 0 2 0\r\nm\r\nTMetafile\r\n" + Bin(test::MakePlaceableWmf(1440, 720, inch))));
        auto* p = dynamic_cast<TRVGraphicItemInfo*>(Data.GetItem(0));
        ASSERT_NE(p, nullptr);
        auto* meta = dynamic_cast<TMetafile*>(p->Image.get());
        ASSERT_NE(meta, nullptr);
        // A units-per-inch of 0 is read as 1440, and 720 is kept as it is.
        EXPECT_EQ(meta->Inch(), inch == 0 ? 1440 : 720);
    }
}

TEST_F(RVFReaderTest, UnknownPictureClass) {
    const std::string doc =
        "-8 1 3\r\n-3 3 0 0 0 0\r\np\r\nTNoSuchGraphic\r\n00\r\n0 1 0 0 0 0\r\nafter\r\n";
    // An unknown picture class fails the read and sets the warning.
    EXPECT_FALSE(Read(doc));
    EXPECT_EQ(Warnings(), rvrwUnknownPicture);
    AddOptions(RVSet(rvfoIgnoreUnknownPicFmt));
    // With rvfoIgnoreUnknownPicFmt the picture is skipped and the text after it is read, but the
    // warning is still reported.
    ASSERT_TRUE(Read(doc));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Text(0), "after");
    EXPECT_EQ(Warnings(), rvrwUnknownPicture);
}

TEST_F(RVFReaderTest, DamagedPictureBodyShowsTheSubstitute) {
    // A body the picture class rejects still gives an item, showing the substitute picture, and
    // the read succeeds with a warning.
    ASSERT_TRUE(Read("-8 1 3\r\n-3 3 0 0 2 0\r\np\r\nTTestPicture\r\n" + Bin("garbage")));
    ASSERT_EQ(Data.ItemCount(), 1);
    auto* p = dynamic_cast<TRVGraphicItemInfo*>(Data.GetItem(0));
    EXPECT_EQ(static_cast<TTestPicture*>(p->Image.get())->Body, "PIC-invalid");
    EXPECT_EQ(Warnings(), rvrwInvalidPicture);
}

TEST_F(RVFReaderTest, InvalidHexPictureBodyFails) {
    // An odd number of hex digits fails the whole record, leaving no item.
    EXPECT_FALSE(Read("-8 1 3\r\n-3 3 0 0 0 0\r\np\r\nTTestPicture\r\n5049434\r\n"));
    EXPECT_EQ(Data.ItemCount(), 0);
}

TEST_F(RVFReaderTest, PictureWithoutBodyAsksTheViewAgainForAChangedFileName) {
    std::vector<std::string> asked;
    // Asked first with the item name and then with the filename property's value; only
    // "c:\pic.png" yields a picture.
    Host.OnRVFPictureNeeded = [&](const std::string& Name, const TRVTag& Tag) -> std::unique_ptr<TGraphic> {
        asked.push_back(Name + "/" + std::string(Tag.AsString()));
        if (Name != "c:\\pic.png") return nullptr;
        auto g = std::make_unique<TTestPicture>();
        g->Body = "PIC-file";
        return g;
    };
    ASSERT_TRUE(Read("-8 1 3\r\n-3 2 0 0 1 \"tg\"\r\nname\r\nfilename=c:\\pic.png\r\n-3 1 0 0 1 0\r\nnone\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);  // the second picture got nothing and is dropped
    EXPECT_EQ(static_cast<TTestPicture*>(Data.GetItem(0)->AsImage())->Body, "PIC-file");
    // The second picture's tag field 0 arrives as an empty tag, so its request reads "none/".
    EXPECT_EQ(asked, (std::vector<std::string>{"name/tg", "c:\\pic.png/tg", "none/"}));
    EXPECT_EQ(Warnings(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Controls, bullets, markers, tables

TEST_F(RVFReaderTest, ControlFromItsComponentStream) {
    TEdit edit;
    edit.SetName("Edit1");
    TMemoryStream body;
    WriteComponent(body, edit);
    std::vector<TRVControlAction> actions;
    // The callback records each action and checks that it concerns item 0 with a control present.
    Host.OnControlAction = [&](TCustomRVData*, TRVControlAction a, int ItemNo, TControl*& c) {
        actions.push_back(a);
        EXPECT_EQ(ItemNo, 0);
        EXPECT_NE(c, nullptr);
    };
    ASSERT_TRUE(Read("-8 1 3\r\n-5 3 0 0 2 0 1\r\nctl\r\nTEdit\r\n" + Bin(body.ToString())));
    ASSERT_EQ(Data.ItemCount(), 1);
    auto* item = dynamic_cast<TRVControlItemInfo*>(Data.GetItem(0));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Control(), nullptr);
    EXPECT_EQ(item->Control()->ClassName(), "TEdit");
    EXPECT_EQ(item->Control()->Name(), "Edit1");
    // Loaded controls are parented to the host's window and stay hidden.
    EXPECT_EQ(item->Control()->Parent(), &Window);
    EXPECT_FALSE(item->Control()->Visible());
    EXPECT_EQ(actions, std::vector<TRVControlAction>{rvcaAfterRVFLoad});
    Data.Clear();
    // Clearing the data reports rvcaDestroy for the control.
    EXPECT_EQ(actions, (std::vector<TRVControlAction>{rvcaAfterRVFLoad, rvcaDestroy}));
    // The callback captures the local vector, so it is detached before the test returns.
    Host.OnControlAction = nullptr;
}

TEST_F(RVFReaderTest, ControlBodyThatCannotBeReadFails) {
    // A hex body that is no component stream fails the read, leaving no item.
    EXPECT_FALSE(Read("-8 1 3\r\n-5 3 0 0 0 0\r\nctl\r\nTEdit\r\n545046\r\n"));
    EXPECT_EQ(Data.ItemCount(), 0);
}

TEST_F(RVFReaderTest, BulletWithoutImageListIsDroppedSilently) {
    // With no image list supplied, the bullet is dropped without a warning and the text after it
    // is kept.
    ASSERT_TRUE(Read("-8 1 3\r\n-6 1 0 0 0 0 5 2\r\nb\r\n0 1 0 0 0 0\r\nx\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(RVFReaderTest, HotspotImageIndexChecks) {
    TCustomImageList list;
    list.SetCount(3);
    Host.OnRVFImageListNeeded = [&](int) { return &list; };
    // The list holds three images, so index 2 is accepted.
    ASSERT_TRUE(Read("-8 1 3\r\n-4 1 0 0 0 0 5 2\r\nh\r\n"));
    auto* h = dynamic_cast<TRVHotspotItemInfo*>(Data.GetItem(0));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->HotImageIndex, 2);
    // An index of 3 in a list of three fails the read and sets rvrwImageIndex.
    EXPECT_FALSE(Read("-8 1 3\r\n-4 1 0 0 0 0 5 2 3\r\nh\r\n"));
    EXPECT_EQ(Warnings(), rvrwImageIndex);
    AddOptions(RVSet(rvfoConvLargeImageIdxToZero));
    // With rvfoConvLargeImageIdxToZero the out-of-range index becomes 0 and the read succeeds.
    ASSERT_TRUE(Read("-8 1 3\r\n-4 1 0 0 0 0 5 2 3\r\nh\r\n"));
    EXPECT_EQ(dynamic_cast<TRVHotspotItemInfo*>(Data.GetItem(0))->HotImageIndex, 0);
}

TEST_F(RVFReaderTest, TabWithUnknownTextStyleIsDroppedUnlessConverted) {
    // A tab naming text style 9 is dropped with a warning; only the text item remains.
    ASSERT_TRUE(Read("-8 1 3\r\n-12 0 0 0 0 0 9\r\n0 1 -1 0 0 0\r\nx\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Warnings(), rvrwUnknownStyle);
    AddOptions(RVSet(rvfoConvUnknownStylesToZero));
    ASSERT_TRUE(Read("-8 1 3\r\n-12 0 0 0 0 0 9\r\n"));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(dynamic_cast<TRVTabItemInfo*>(Data.GetItem(0))->TextStyleNo, 0);
}

TEST_F(RVFReaderTest, MarkerRecordAndTheEmptyTextAfterIt) {
    // One list style makes list 0 valid for the marker record.
    Style.ListStyles().Add();
    // The fields after the tag are list 0, level 2, start 5 and reset 1, and the property line
    // sets nohtmlsize. The reader adds an empty style-0 text item after the marker, continuing its
    // paragraph.
    ASSERT_TRUE(Read("-8 1 3\r\n-11 1 1 0 0 0 0 2 5 1\r\nnohtmlsize=1\r\n"));
    ASSERT_EQ(Data.ItemCount(), 2);
    auto* m = dynamic_cast<TRVMarkerItemInfo*>(Data.GetItem(0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ListNo, 0);
    EXPECT_EQ(m->Level, 2);
    EXPECT_EQ(m->StartFrom, 5);
    EXPECT_TRUE(m->Reset);
    EXPECT_TRUE(m->NoHTMLImageSize);
    EXPECT_EQ(Data.GetItemStyleNo(1), 0);
    EXPECT_TRUE(Data.GetItem(1)->GetSameAsPrev());
    // A list number past the list styles: a warning and list 0.
    ASSERT_TRUE(Read("-8 1 3\r\n-11 0 0 0 0 0 4 0 1 0\r\n0 1 -1 0 0 0\r\nx\r\n"));
    EXPECT_EQ(dynamic_cast<TRVMarkerItemInfo*>(Data.GetItem(0))->ListNo, 0);
    EXPECT_EQ(Warnings(), rvrwUnknownStyle);
    EXPECT_EQ(Data.ItemCount(), 2);
    // A marker record cut short after the list and level fields fails.
    EXPECT_FALSE(Read("-8 1 3\r\n-11 0 0 0 0 0 4 0\r\n"));
}

TEST_F(RVFReaderTest, TableRecordFailsWithoutATableStreamReader) {
    // The table record fails without a registered stream reader; the text item read before it
    // stays.
    EXPECT_FALSE(Read("-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n-60 3 0 0 0 0 \r\n\r\n1\r\n00\r\n"));
    EXPECT_EQ(Data.ItemCount(), 1);
}

TEST_F(RVFReaderTest, TableRecordFraming) {
    std::string seen;
    SetRVFTableStreamReader([&](TRVTableItemInfo& Table, TStream& Stream) {
        // The reader gets a stream holding exactly the binary body, so its size is the body's
        // length.
        seen.resize(static_cast<size_t>(Stream.Size()));
        Stream.ReadBuffer(seen.data(), static_cast<int32_t>(seen.size()));
        Table.Recreate(2, 3);
    });
    const bool ok = Read("-8 1 3\r\n-60 4 0 0 2 0 \r\ntbl\r\nfilename=a.bmp\r\n1\r\n" + Bin("STREAM") +
                        "0 1 0 0 0 0\r\nx\r\n");
    // The global reader is cleared before any assertion, so a failing check cannot leave it set
    // for later tests.
    SetRVFTableStreamReader(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(seen, "STREAM");
    ASSERT_EQ(Data.ItemCount(), 2);
    auto* t = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->BackgroundImageFileName, "a.bmp");
    // The text after the table starts a paragraph of its own.
    EXPECT_TRUE(Data.IsParagraphStart(1));
}

// ---------------------------------------------------------------------------------------------------------
// Line splitting

TEST(RVFLinesTest, HexForms) {
    std::string b;
    // Hex input accepts either case; odd lengths and non-hex digits fail, and output is uppercase.
    EXPECT_TRUE(RVFHexToBytes("0aFf", b));
    EXPECT_EQ(b, "\x0a\xff"s);
    EXPECT_FALSE(RVFHexToBytes("0aF", b));
    EXPECT_FALSE(RVFHexToBytes("0g", b));
    EXPECT_EQ(RVFBytesToHex("\x0a\xff"s), "0AFF");
}

TEST(RVFLinesTest, TextLineTerminators) {
    // CR LF, LF and a lone CR each end a line. In "d\r\r\n" the first CR ends "d" and the CR LF
    // after it is an empty line.
    const std::string buffer = "a\r\nb\nc\rd\r\r\n";
    TRVFLineReader r(buffer);
    std::vector<std::string> lines;
    while (!r.AtEnd()) {
        std::string_view l;
        ASSERT_TRUE(r.ReadLine(l));
        lines.emplace_back(l);
        ASSERT_TRUE(r.SkipTerminator());
    }
    // "d" then CR (skipped), then CR LF is an empty line of its own.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", ""}));
}

// Reads every line the way the document reader steers the modes: a text line starting "bin" is followed by a
// binary line, one starting "uni" by one UTF-16 line.
std::vector<std::string> ReadEveryLine(TRVFLineReader& R) {
    std::vector<std::string> out;
    while (!R.AtEnd()) {
        std::string_view l;
        if (!R.ReadLine(l)) {
            out.push_back("<no line>");
            break;
        }
        out.emplace_back(l);
        // Only a line read in Text mode switches the mode, so the body of a binary line never
        // triggers it.
        if (R.Mode == TRVFLineMode::Text && l.substr(0, 3) == "bin") R.Mode = TRVFLineMode::BinaryFollows;
        if (R.Mode == TRVFLineMode::Text && l.substr(0, 3) == "uni") R.Mode = TRVFLineMode::UnicodeFollows;
        // After one UTF-16 line the mode becomes LastUnicode, so a "uni" line is followed by a
        // single UTF-16 line.
        if (R.Mode == TRVFLineMode::Unicode) R.Mode = TRVFLineMode::LastUnicode;
        // A missing terminator ends the walk with a marker entry, so both readers can be compared
        // even on failure.
        if (!R.SkipTerminator()) {
            out.push_back("<no terminator>");
            break;
        }
    }
    return out;
}

std::string BinaryLine(const std::string& Bytes) {
    const uint32_t n = static_cast<uint32_t>(Bytes.size());
    // The same framing as Bin: 4 count bytes in memory order, then the bytes.
    return std::string(reinterpret_cast<const char*>(&n), 4) + Bytes;
}

// A stream is read a piece (256 KiB) at a time: whatever line or terminator a piece ends in, the lines are
// those of the whole buffer.
TEST(RVFLinesTest, StreamPiecesGiveTheLinesOfTheWholeBuffer) {
    const std::string utf16 = "h\0\xe9\0l\0l\0o\0"s;
    const std::string tail = "bin\r\n" + BinaryLine("\r\n\0 binary bytes") + "uni\r\n" + utf16 +
                             "\x29\x20"s + "next\r\r\n" + "last\n";
    const std::string longBinary = "bin\r\n" + BinaryLine(std::string(300000, 'b')) + "after\r\n";
    const std::string longText = std::string(600000, 't') + "\r\nend";
    const std::string unicodeAtEnd = "uni\r\n" + utf16 + "\x01"s;  // a lone byte after the last unit
    constexpr size_t kPiece = 256 * 1024;
    std::vector<std::string> documents = {longBinary, longText, unicodeAtEnd};
    // The end of the first piece falls on each byte of the tail in turn.
    for (size_t k = 0; k <= tail.size(); ++k) documents.push_back(std::string(kPiece - k - 2, 'x') + "\r\n" + tail);
    // The prefix plus CR LF is kPiece-1 bytes, so the first piece ends after the first byte of
    // "uni".
    documents.push_back(std::string(kPiece - 3, 'x') + "\r\n" + unicodeAtEnd);
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        TRVFLineReader whole(documents[i]);
        const std::vector<std::string> expected = ReadEveryLine(whole);
        TMemoryStream stream(documents[i]);
        TRVFLineReader pieces(stream);
        EXPECT_EQ(ReadEveryLine(pieces), expected);
        // Both readers must stop at the same offset, not just yield the same lines.
        EXPECT_EQ(pieces.Position(), whole.Position());
    }
}

// A binary count beyond the end fails the line without reading on; a stream that cannot deliver the bytes
// its size promises raises its read error (a damaged container), instead of ending like a whole document.
TEST(RVFLinesTest, StreamDataMissingFailsTheRead) {
    const std::string document = "bin\r\n" + BinaryLine("abc");
    std::string bogus = document;
    // "bin\r\n" takes bytes 0 to 4 and the count bytes 5 to 8, so index 8 is the count's high
    // byte.
    bogus[8] = '\x7f';  // the count's high byte: about 2 GiB
    TMemoryStream bogusStream(bogus);
    TRVFLineReader bogusLines(bogusStream);
    EXPECT_EQ(ReadEveryLine(bogusLines), (std::vector<std::string>{"bin", "<no line>"}));

    class TShortStream : public TReadOnlyMemoryStream {
    public:
        using TReadOnlyMemoryStream::TReadOnlyMemoryStream;
        // The stream claims 10 more bytes than it holds, so the piece reader asks for bytes that
        // never arrive.
        int64_t GetSize() override { return TReadOnlyMemoryStream::GetSize() + 10; }
    } shortStream(document.data(), document.size());
    TRVFLineReader shortLines(shortStream);
    EXPECT_THROW(ReadEveryLine(shortLines), EReadError);
}

}  // namespace
}  // namespace kvd
