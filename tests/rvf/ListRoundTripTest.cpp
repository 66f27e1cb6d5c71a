// Lists through a document file: list styles and markers written, read back and numbered again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVStyle.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"

using namespace kvd;

namespace {

// Builds one document with two list styles and six markers and checks the counter and text each
// marker receives. It then writes the document as RVF, in text or binary form depending on the
// test parameter, and reads it into a second sheet that starts with a different list style. The
// test expects the same list levels, the same marker numbers, and output byte-identical to the
// first write. TListDoc clears only the list styles, so the text style 0 used by Add's text items
// comes from the sheet's starting styles. A second test feeds a hand-built document carrying a
// numbering record to two containers. Only the one whose AcceptsMarkerNumbering returns true keeps
// the earlier marker list and counts from it.
struct TListDoc {
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    explicit TListDoc(TRVFOptions Options) {
        Style.ListStyles().Clear();
        Host.StyleSheet = &Style;
        Host.SetRVFOptions(Options);
        Data.SetHost(&Host);
    }
    void Build() {
        TRVListInfo& list = Style.ListStyles().Add();
        list.StyleName = "Outline";
        TRVListLevel& top = list.Levels.Add();
        top.ListType = rvlstUpperRoman;
        top.FormatString = "%0:s.";
        // Starting from 3 makes the first top-level marker "III." with counter 3.
        top.StartFrom = 3;
        top.MarkerIndent = 4;
        top.LeftIndent = 40;
        top.FirstIndent = 0;
        top.MarkerAlignment = rvmaRight;
        TRVListLevel& sub = list.Levels.Add();
        sub.ListType = rvlstLowerAlpha;
        // The format joins the level 0 counter and the level 1 counter, so the first sub-item
        // under III reads "3-a".
        sub.FormatString = "%0:s-%1:s";
        sub.Options = rvloLegalStyleNumbering;
        sub.Font().Name = "Courier New";
        sub.Font().Color = 0x0000C0;
        // The second list style has a single bullet level, whose marker text is empty, as the
        // expected "1/0 1 " shows.
        TRVListLevel& bullets = Style.ListStyles().Add().Levels.Add();
        bullets.ListType = rvlstUnicodeBullet;
        bullets.FormatStringW = u"\u25BA";

        Add(0, 0, 1, false);
        Add(0, 1, 1, false);
        Add(1, 0, 1, false);
        Add(0, 1, 1, false);
        // Resetting to 9 makes this top-level marker "IX." and counter 9, and its sub-item becomes
        // "9-c".
        Add(0, 0, 9, true)->NoHTMLImageSize = true;
        Add(0, 1, 1, false);
        // The last Add appended a marker and then a text item, so ItemCount - 2 is the last
        // marker.
        Data.GetItem(Data.ItemCount() - 2)->SetPageBreakBefore(true);
    }
    // Returns the marker's address after ownership passes to Data, so callers can set its flags
    // afterwards.
    TRVMarkerItemInfo* Add(int List, int Level, int StartFrom, bool Reset) {
        auto m = std::make_unique<TRVMarkerItemInfo>(&Data, List, Level, StartFrom, Reset);
        TRVMarkerItemInfo* raw = m.get();
        Data.AppendItem("", std::move(m));
        Data.AppendText("text", 0, -1, TRVTag());
        return raw;
    }
    std::string Write() {
        TMemoryStream s;
        EXPECT_TRUE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
        return s.ToString();
    }
    bool Read(const std::string& Bytes) {
        TMemoryStream s(Bytes);
        TColor color = clNone;
        return Data.LoadRVFFromStream(s, color, nullptr, nullptr);
    }
    std::vector<std::string> Markers() {
        std::vector<std::string> out;
        TRVMarkerList* list = Data.MarkerList();
        for (int i = 0; list && i < list->Count(); ++i) {
            const TRVMarkerItemInfo& m = *(*list)[i];
            out.push_back(std::to_string(m.ListNo) + "/" + std::to_string(m.Level) + " " +
                          std::to_string(m.Counter) + " " + m.MarkerText + (m.Reset ? " reset" : "") +
                          (m.NoHTMLImageSize ? " nohtmlsize" : "") +
                          (m.GetPageBreakBefore() ? " break" : ""));
        }
        return out;
    }
};

class ListRoundTrip : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RegisterRVFWriter();
        RegisterRVFReader();
    }
};

TEST_P(ListRoundTrip, ListStylesAndMarkersComeBackNumberedAlike) {
    TRVFOptions options = RVSet(rvfoSaveParaStyles, rvfoSaveTextStyles);
    // The binary option switches the writer's form; the parameter runs the test once in each form.
    if (GetParam()) options |= RVSet(rvfoSaveBinary);
    TListDoc first(options);
    first.Build();
    const std::vector<std::string> expected = {
        "0/0 3 III.",      "0/1 1 3-a", "1/0 1 ", "0/1 2 3-b", "0/0 9 IX. reset nohtmlsize",
        "0/1 3 9-c break",  // without rvloLevelReset the level goes on counting
    };
    EXPECT_EQ(first.Markers(), expected);
    const std::string bytes = first.Write();

    // Read into a sheet whose list styles differ: the file's replace them and the numbers follow.
    TListDoc second(options);
    // A list style that the file's records must replace, leaving two styles and not three.
    TRVListLevel& stray = second.Style.ListStyles().Add().Levels.Add();
    stray.ListType = rvlstDecimal;
    ASSERT_TRUE(second.Read(bytes));
    EXPECT_EQ(second.Host.RVFWarnings(), 0u);
    ASSERT_EQ(second.Style.ListStyles().Count(), 2);
    const TRVListLevel& sub = second.Style.ListStyles()[0].Levels[1];
    EXPECT_EQ(sub.FormatString, "%0:s-%1:s");
    EXPECT_EQ(sub.Options, rvloLegalStyleNumbering);
    EXPECT_EQ(sub.Font().Name, "Courier New");
    EXPECT_EQ(second.Style.ListStyles()[0].Levels[0].MarkerAlignment, rvmaRight);
    EXPECT_EQ(second.Style.ListStyles()[1].Levels[0].FormatStringW, u"\u25BA");
    EXPECT_EQ(second.Markers(), expected);
    // Writing again after the read reproduces the original bytes exactly.
    EXPECT_EQ(second.Write(), bytes);
}

// The parameter values are named "Text" and "Binary" in the test names.
INSTANTIATE_TEST_SUITE_P(Forms, ListRoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "Binary" : "Text";
                         });

// The numbering record of a saved part is read over by a document of the view, and taken by a container
// that keeps it; a damaged block then fails the read.
class TNumberingKeeper : public TCustomRVData {
public:
    // Returning true makes this container keep the numbering record that a plain document skips.
    bool AcceptsMarkerNumbering() const override { return true; }
};

TEST(ListNumberingRecord, TakenOnlyByAContainerThatKeepsIt) {
    RegisterRVFReader();
    TRVStyle style;
    TRVListLevel& lv = style.ListStyles().Add().Levels.Add();
    lv.ListType = rvlstDecimal;
    lv.FormatString = "%0:s.";
    style.ListStyles()[0].Levels.Add().ListType = rvlstDecimal;
    style.ListStyles()[0].Levels[1].FormatString = "%0:s.%1:s";
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    host.SetRVFOptions(RVSet(rvfoLoadLayout));

    TRVMarkerList prev;
    TRVMarkerItemInfo parent(nullptr, 0, 0, 1, false);
    // Counter 6 on the earlier top-level marker turns the document's level-1 marker into "6.1" for
    // a container that keeps the record.
    parent.Counter = 6;
    prev.Add(&parent);
    std::string hex;
    // Each encoded byte is written as two uppercase hex digits, high nibble first.
    for (unsigned char c : EncodeMarkerNumbering(prev)) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    // After the version record comes a document-data record of sub-kind 6 whose second line is the
    // hex numbering block. A marker record follows with list 0, level 1, start 1 and no reset,
    // then a text item continuing its paragraph.
    const std::string doc =
        "-8 1 3\r\n-9 2 0 0 0 0 6\r\n\r\n" + hex + "\r\n-11 0 0 0 0 0 0 1 1 0\r\n0 1 -1 0 0 0\r\nx\r\n";

    TNumberingKeeper keeper;
    keeper.SetHost(&host);
    TMemoryStream s(doc);
    TColor color = clNone;
    ASSERT_TRUE(keeper.LoadRVFFromStream(s, color, nullptr, nullptr));
    ASSERT_NE(keeper.PrevMarkerList(), nullptr);
    EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(keeper.GetItem(0))->MarkerText, "6.1");

    TCustomRVData view;
    view.SetHost(&host);
    TMemoryStream s2(doc);
    ASSERT_TRUE(view.LoadRVFFromStream(s2, color, nullptr, nullptr));
    // A plain container reads past the record without keeping it, so its marker counts from its
    // own start and reads "1.1".
    EXPECT_EQ(view.PrevMarkerList(), nullptr);
    EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(view.GetItem(0))->MarkerText, "1.1");

    std::string damaged = doc;
    // Dropping the last two hex digits shortens the block by one byte, so the container that takes
    // it must fail.
    damaged.replace(damaged.find(hex), hex.size(), hex.substr(0, hex.size() - 2));
    TMemoryStream s3(damaged);
    EXPECT_FALSE(keeper.LoadRVFFromStream(s3, color, nullptr, nullptr));
}

}  // namespace
