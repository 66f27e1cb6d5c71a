// Inserting a document into another: its style records merged into the sheet or mapped onto it, its items
// renumbered through the mappings, and its list markers counted with the document they join.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"

using namespace kvd;

namespace {

// Builds small documents through TDoc, saves them as RVF bytes, and reads those bytes into another
// TDoc either as a whole load or as an insertion at an item index. Each TDoc owns its sheet, host
// settings and data. The constructor empties the text, paragraph and list styles, so only the
// styles a test adds exist, and points the host at the sheet before the data is attached to it.
// Insert sets the text and paragraph read modes together, so merge or map mode applies to both
// kinds of style. Tests compare sheet counts and the Items() summary, where a text item reads
// "text(style/para)" and a marker reads its text, then "L", then its list number.
struct TDoc {
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    TDoc() {
        Style.TextStyles().Clear();
        Style.ParaStyles().Clear();
        Style.ListStyles().Clear();
        Host.StyleSheet = &Style;
        Host.SetRVFOptions(RVSet(rvfoSaveTextStyles, rvfoSaveParaStyles, rvfoSaveBinary));
        Data.SetHost(&Host);
    }
    // Text styles of these sizes, paragraph styles of these left indents, one numbered list.
    void Styles(std::initializer_list<int> Sizes, std::initializer_list<int> Indents, int ListId = 500) {
        for (int s : Sizes) {
            TFontInfo& f = Style.TextStyles().Add();
            f.Size = s;
            f.StyleName = "Size " + std::to_string(s);
        }
        for (int i : Indents) Style.ParaStyles().Add().LeftIndent = i;
        TRVListInfo& list = Style.ListStyles().Add();
        list.SetListId(ListId);
        TRVListLevel& lv = list.Levels.Add();
        lv.ListType = rvlstDecimal;
        lv.FormatString = "%0:s.";
    }
    void Text(const std::string& S, int StyleNo, int ParaNo) {
        Data.AppendText(S, StyleNo, ParaNo, TRVTag());
    }
    void ListItem(const std::string& S, int StyleNo, int ParaNo) {
        // The constructor arguments are list 0, level 0, start 1 and no reset, the same order
        // TListDoc::Add passes them in.
        auto m = std::make_unique<TRVMarkerItemInfo>(&Data, 0, 0, 1, false);
        m->ParaNo = ParaNo;
        Data.AppendItem("", std::move(m));
        // ParaNo -1 makes the text continue the marker's paragraph instead of starting a new one.
        Text(S, StyleNo, -1);
    }
    std::string Save() {
        TMemoryStream s;
        EXPECT_TRUE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
        return s.ToString();
    }
    bool Load(const std::string& Bytes) {
        TMemoryStream s(Bytes);
        TColor c = clNone;
        return Data.LoadRVFFromStream(s, c, nullptr, nullptr);
    }
    bool Insert(const std::string& Bytes, TRVFReaderStyleMode Mode, int At = -1) {
        // Both read modes take the same value through the chained assignment.
        Host.TextStylesReadMode = Host.ParaStylesReadMode = Mode;
        TMemoryStream s(Bytes);
        TRVFReadParams p;
        // A negative At appends after the last item present.
        p.InsertIndex = At < 0 ? Data.ItemCount() : At;
        p.Inserting = true;
        p.Load = false;
        return RVFReadDocument(Data, s, p);
    }
    // "text(style/para)" for text items, "n." for markers.
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (int i = 0; i < Data.ItemCount(); ++i) {
            const TCustomRVItemInfo* it = Data.GetItem(i);
            // A marker is reported as its text plus "L" and its list, for example "2.L0" for the
            // second marker of list 0.
            if (auto* m = dynamic_cast<const TRVMarkerItemInfo*>(it))
                out.push_back(m->MarkerText + "L" + std::to_string(m->ListNo));
            else if (it->StyleNo >= 0 && !Data.GetItemTextR(i).empty())
                out.push_back(Data.GetItemTextR(i) + "(" + std::to_string(it->StyleNo) + "/" +
                              std::to_string(it->ParaNo) + ")");
        }
        return out;
    }
};

class InsertDocument : public testing::Test {
protected:
    void SetUp() override {
        RegisterRVFReader();
        RegisterRVFWriter();
    }
};

TEST_F(InsertDocument, IntoItselfKeepsEveryStyleAndContinuesTheNumbering) {
    TDoc a;
    // Text styles 0 and 2 are identical (size 10, name "Size 10"), yet both items keep their own
    // index after the merge ("one(0/1)" and "two(2/1)").
    a.Styles({10, 14, 10}, {0, 20});
    a.Text("title", 1, 0);
    a.ListItem("one", 0, 1);
    a.ListItem("two", 2, 1);
    const std::string bytes = a.Save();

    TDoc t;
    ASSERT_TRUE(t.Load(bytes));
    // The inserted bytes carry the very styles already loaded, so the merge adds nothing and
    // raises no warning.
    ASSERT_TRUE(t.Insert(bytes, rvf_sInsertMerge));
    EXPECT_EQ(t.Host.RVFWarnings(), 0u);
    EXPECT_EQ(t.Style.TextStyles().Count(), 3);
    EXPECT_EQ(t.Style.ParaStyles().Count(), 2);
    EXPECT_EQ(t.Style.ListStyles().Count(), 1);
    // The inserted markers belong to the same list, so numbering goes on with 3 and 4 instead of
    // starting again at 1.
    EXPECT_EQ(t.Items(), (std::vector<std::string>{"title(1/0)", "1.L0", "one(0/1)", "2.L0", "two(2/1)",
                                                   "title(1/0)", "3.L0", "one(0/1)", "4.L0", "two(2/1)"}));
}

TEST_F(InsertDocument, MergeAddsMissingStylesAndRenumbersTheItems) {
    TDoc a;
    a.Styles({10}, {0});
    a.Text("target", 0, 0);
    TDoc b;
    b.Styles({30, 10}, {40, 0}, 900);  // a list of another identifier: a list of its own
    b.Text("big", 0, 0);
    b.ListItem("small", 1, 1);
    TDoc t;
    ASSERT_TRUE(t.Load(a.Save()));
    // Inserting at index 0 places b's items before "target".
    ASSERT_TRUE(t.Insert(b.Save(), rvf_sInsertMerge, 0));
    ASSERT_EQ(t.Style.TextStyles().Count(), 2);
    EXPECT_EQ(t.Style.TextStyles()[1].Size, 30);
    EXPECT_FALSE(t.Style.TextStyles()[1].Standard);
    ASSERT_EQ(t.Style.ParaStyles().Count(), 2);
    EXPECT_EQ(t.Style.ParaStyles()[1].LeftIndent, 40);
    ASSERT_EQ(t.Style.ListStyles().Count(), 2);
    // Trace: b's size 30 is absent in a and is appended as style 1, while b's size 10 maps to a's
    // 0. Indent 40 becomes the new paragraph style 1 and indent 0 maps to 0. List 900 differs from
    // 500, so it becomes list 1. The result is "big(1/1)", marker "1.L1", then "small(0/0)".
    EXPECT_EQ(t.Items(), (std::vector<std::string>{"big(1/1)", "1.L1", "small(0/0)", "target(0/0)"}));
}

TEST_F(InsertDocument, MapModeUsesTheMostAlikeStylesAndAddsNone) {
    TDoc a;
    a.Styles({10, 24}, {0, 30});
    a.Text("target", 0, 0);
    TDoc b;
    // None of these values exists in a, so map mode must choose the nearest style for each.
    b.Styles({22, 9}, {28}, 900);
    b.ListItem("big", 0, 0);
    b.Text("small", 1, 0);
    TDoc t;
    ASSERT_TRUE(t.Load(a.Save()));
    ASSERT_TRUE(t.Insert(b.Save(), rvf_sInsertMap));
    EXPECT_EQ(t.Style.TextStyles().Count(), 2);
    EXPECT_EQ(t.Style.ParaStyles().Count(), 2);
    EXPECT_EQ(t.Style.ListStyles().Count(), 1);
    // Trace: size 22 maps to 24 (style 1) and size 9 to 10 (style 0). Indent 28 maps to 30
    // (paragraph 1), and list 900 maps onto a's only list, 0. The marker is therefore "1.L0", and
    // "small", written with paragraph 0, lands in paragraph 1.
    EXPECT_EQ(t.Items(), (std::vector<std::string>{"target(0/0)", "1.L0", "big(1/1)", "small(0/1)"}));
}

TEST_F(InsertDocument, InsertProtectedTextIsLeftOut) {
    TDoc b;
    b.Styles({10, 12}, {0});
    // Text in style 1 is marked insert-protected, so "secret" must not reach the target.
    b.Style.TextStyles()[1].Protection = rvprRVFInsertProtect;
    b.Text("kept", 0, 0);
    b.Text("secret", 1, 0);
    TDoc t;
    t.Styles({10}, {0});
    t.Text("target", 0, 0);
    ASSERT_TRUE(t.Insert(b.Save(), rvf_sInsertMerge));
    EXPECT_EQ(t.Items(), (std::vector<std::string>{"target(0/0)", "kept(0/0)"}));
}

TEST_F(InsertDocument, AParagraphOutsideTheMapFailsTheRead) {
    TDoc b;
    b.Styles({10}, {0});
    b.Text("x", 0, 0);
    std::string bytes = b.Save();
    // The text record names paragraph style 5, which the document's own record does not have.
    const size_t at = bytes.find("0 1 0 ");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 6, "0 1 5 ");
    TDoc t;
    // The target itself has six paragraph styles, so index 5 exists there. The failure therefore
    // comes from checking against the inserted document's own style records.
    t.Styles({10}, {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(t.Insert(bytes, rvf_sInsertMerge));
    // The read reports the unknown style as a warning bit, alongside returning false.
    EXPECT_NE(t.Host.RVFWarnings() & rvrwUnknownStyle, 0u);
}

}  // namespace
