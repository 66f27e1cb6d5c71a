// Headers and footers of printed pages: where they stand, how far the margins grow, that the body never
// reaches into them, content changed per page, mirrored margins, the preview and print jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/MulDiv.h"
#include "tests/print/PrintTestUtil.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

// Records, with every text drawn, the clip rectangle in force (logical coordinates).
class TClipRecordingCanvas : public TRecordingCanvas {
public:
    struct TText {
        std::string Text;
        int X, Y;
        std::optional<TRect> Clip;
    };
    std::vector<TText> Texts;
    void TextOut(int X, int Y, std::u16string_view Text) override {
        Note(X, Y, Text);
        TRecordingCanvas::TextOut(X, Y, Text);
    }
    void ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                    const int* Dx) override {
        Note(X, Y, Text);
        TRecordingCanvas::ExtTextOut(X, Y, Options, Rect, Text, Dx);
    }
    const TText* Find(const std::string& Text) const {
        for (const TText& t : Texts)
            if (t.Text == Text) return &t;
        return nullptr;
    }

private:
    void Note(int X, int Y, std::u16string_view Text) {
        if (Text.empty()) return;
        std::optional<TRect> clip;
        const TRect c = ClipRect();
        if (c.Width() < 1000000) clip = c;
        Texts.push_back({Utf16ToUtf8(Text), X, Y, clip});
    }
};

// A document printed with a header and footer, each a view of its own on the document's style sheet.
struct THeaderFooterEnv : TPrintEnv {
    explicit THeaderFooterEnv(int Width = 640, int Height = 1300) : TPrintEnv(Width, Height) {
        HeaderView.SetStyle(&Style);
        FooterView.SetStyle(&Style);
    }
    static void SetLines(VAdudUrev& View, const std::vector<std::string>& Lines) {
        View.Clear();
        for (const std::string& l : Lines) View.RVData().AppendText(l, 0, 0, TRVTag(), true);
    }
    VAdudUrev HeaderView, FooterView;
};

constexpr int kLineHeight = 13;
int mm600(int Mm) { return MulDiv(Mm, 5 * 600, 127); }

struct PlacementCase {
    const char* Name;
    int HeaderLines, FooterLines;
    int HeaderYMM, FooterYMM, TopMarginMM, BottomMarginMM;
    TPoint Offset;  // unprintable offset on each side
};

void PrintTo(const PlacementCase& Case, std::ostream* Out) { *Out << Case.Name; }

class HeaderFooterPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Header and footer stand at their distances from the paper's edges, the margins grow only when they
// must, and on every page each body line lies between them, clear of both boxes.
TEST_P(HeaderFooterPlacement, BodyStaysClearOfHeaderAndFooter) {
    const PlacementCase& c = GetParam();
    THeaderFooterEnv e;
    e.Prn->Offset = c.Offset;
    e.Print.SetTopMarginMM(c.TopMarginMM);
    e.Print.SetBottomMarginMM(c.BottomMarginMM);
    e.Print.HeaderYMM = c.HeaderYMM;
    e.Print.FooterYMM = c.FooterYMM;
    std::vector<std::string> header, footer;
    for (int i = 0; i < c.HeaderLines; ++i) header.push_back("H" + std::to_string(i));
    for (int i = 0; i < c.FooterLines; ++i) footer.push_back("F" + std::to_string(i));
    THeaderFooterEnv::SetLines(e.HeaderView, header);
    THeaderFooterEnv::SetLines(e.FooterView, footer);
    e.Print.SetHeader(&e.HeaderView.RVData());
    e.Print.SetFooter(&e.FooterView.RVData());
    e.Lines(0, 300);
    const int pages = e.Paginate();
    ASSERT_GT(pages, 2);

    const TRVPageGeometry& g = e.Print.Geometry();
    const int areaHeight = e.Prn->PageSize().cy;
    const int headerTop = std::max(0, mm600(c.HeaderYMM) - c.Offset.Y);
    const int footerBottom = std::min(areaHeight, e.Prn->Paper.cy - c.Offset.Y - mm600(c.FooterYMM));
    EXPECT_EQ(g.HeaderTop, headerTop);
    EXPECT_EQ(g.HeaderHeight, c.HeaderLines * kLineHeight);
    EXPECT_EQ(g.FooterBottom, footerBottom);
    EXPECT_EQ(g.FooterHeight, c.FooterLines * kLineHeight);
    const int plainTop = std::max(0, mm600(c.TopMarginMM) - c.Offset.Y);
    const int plainBottom = std::max(0, mm600(c.BottomMarginMM) - c.Offset.Y);
    EXPECT_EQ(g.TopMargin, std::max(plainTop, headerTop + g.HeaderHeight));
    EXPECT_EQ(g.BottomMargin, std::max(plainBottom, areaHeight - (footerBottom - g.FooterHeight)));
    EXPECT_EQ(g.ClientHeight, areaHeight - g.TopMargin - g.BottomMargin);

    int bodyLines = 0;
    for (int p = 1; p <= pages; ++p) {
        TClipRecordingCanvas canvas;
        e.Print.DrawPage(p, canvas, false, false);
        for (int i = 0; i < c.HeaderLines; ++i) {
            const auto* t = canvas.Find("H" + std::to_string(i));
            ASSERT_NE(t, nullptr) << "page " << p;
            EXPECT_EQ(t->Y, headerTop + i * kLineHeight);
        }
        for (int i = 0; i < c.FooterLines; ++i) {
            const auto* t = canvas.Find("F" + std::to_string(i));
            ASSERT_NE(t, nullptr) << "page " << p;
            EXPECT_EQ(t->Y, footerBottom - (c.FooterLines - i) * kLineHeight);
        }
        for (const auto& t : canvas.Texts) {
            if (t.Text[0] != 'L') continue;
            ++bodyLines;
            EXPECT_GE(t.Y, headerTop + g.HeaderHeight) << t.Text << " on page " << p;
            EXPECT_LE(t.Y + kLineHeight, footerBottom - g.FooterHeight) << t.Text << " on page " << p;
            EXPECT_GE(t.Y, g.TopMargin);
            EXPECT_LE(t.Y + kLineHeight, areaHeight - g.BottomMargin);
        }
    }
    EXPECT_EQ(bodyLines, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFooterPlacement,
    ::testing::Values(
        // Inside the margins: nothing grows.
        PlacementCase{"InsideMargins", 1, 1, 1, 1, 3, 3, {0, 0}},
        // No margins: the text starts below the header and ends above the footer.
        PlacementCase{"NoMargins", 2, 1, 1, 1, 0, 0, {0, 0}},
        // A header taller than the top margin pushes the text down.
        PlacementCase{"TallHeader", 12, 3, 2, 2, 3, 3, {0, 0}},
        // Distances are from the paper's edges, not from the printable area.
        PlacementCase{"UnprintableOffset", 2, 2, 5, 5, 0, 0, {40, 30}},
        // A header distance inside the unprintable border starts at the printable area's top.
        PlacementCase{"HeaderInUnprintableBorder", 1, 1, 1, 1, 0, 0, {40, 60}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PrintHeaderFooter, NothingAttachedOrEmptyLeavesTheMarginsAlone) {
    THeaderFooterEnv e;
    e.Print.SetTopMarginMM(1);
    e.Lines(0, 5);
    e.Paginate();
    const TRVPageGeometry plain = e.Print.Geometry();
    // An empty header takes no room; a detached one is gone.
    e.Print.SetHeader(&e.HeaderView.RVData());
    e.Paginate();
    EXPECT_EQ(e.Print.Geometry().TopMargin, plain.TopMargin);
    THeaderFooterEnv::SetLines(e.HeaderView, {"Head"});
    e.Print.HeaderYMM = 1;
    e.Paginate();
    EXPECT_GT(e.Print.Geometry().TopMargin, plain.TopMargin);
    e.Print.SetHeader(nullptr);
    e.Paginate();
    EXPECT_EQ(e.Print.Geometry().TopMargin, plain.TopMargin);
    TClipRecordingCanvas canvas;
    e.Print.DrawPage(1, canvas, false, false);
    EXPECT_EQ(canvas.Find("Head"), nullptr);
}

// Content set per page by OnPagePrepaint is laid out again and drawn on that page; content taller than
// the room made at pagination is cut at the text's top instead of being drawn over it.
TEST(PrintHeaderFooter, ContentChangedPerPageIsDrawnAndKeptInItsRoom) {
    THeaderFooterEnv e(640, 300);
    e.Print.HeaderYMM = 0;
    THeaderFooterEnv::SetLines(e.HeaderView, {"Page ?"});
    e.Print.SetHeader(&e.HeaderView.RVData());
    e.Print.OnPagePrepaint = [&](TCustomRVPrint*, int PageNo, TCanvas&, bool, const TRect&, const TRect&) {
        std::vector<std::string> lines{"Page " + std::to_string(PageNo)};
        if (PageNo == 2) lines.push_back("Second line");
        THeaderFooterEnv::SetLines(e.HeaderView, lines);
    };
    e.Lines(0, 50);
    ASSERT_GE(e.Paginate(), 3);
    const TRVPageGeometry& g = e.Print.Geometry();
    ASSERT_EQ(g.TopMargin, kLineHeight);
    for (int p = 1; p <= 3; ++p) {
        TClipRecordingCanvas canvas;
        e.Print.DrawPage(p, canvas, false, false);
        const auto* head = canvas.Find("Page " + std::to_string(p));
        ASSERT_NE(head, nullptr) << "page " << p;
        EXPECT_EQ(head->Y, 0);
        EXPECT_EQ(canvas.Find("Page ?"), nullptr);
        if (p == 2) {
            const auto* extra = canvas.Find("Second line");
            ASSERT_NE(extra, nullptr);
            ASSERT_TRUE(extra->Clip.has_value());
            EXPECT_LE(extra->Clip->Bottom, g.TopMargin) << "the header's second line is cut off";
        }
    }
}

// With mirrored margins the header moves with the text of each page.
TEST(PrintHeaderFooter, FollowsTheMirroredLeftMargin) {
    THeaderFooterEnv e;
    e.Print.SetLeftMarginMM(2);
    e.Print.SetRightMarginMM(5);
    e.Print.SetMirrorMargins(true);
    THeaderFooterEnv::SetLines(e.HeaderView, {"Head"});
    e.Print.SetHeader(&e.HeaderView.RVData());
    e.Lines(0, 200);
    ASSERT_GE(e.Paginate(), 2);
    for (int p = 1; p <= 2; ++p) {
        TClipRecordingCanvas canvas;
        e.Print.DrawPage(p, canvas, false, false);
        const auto* head = canvas.Find("Head");
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->X, e.Print.PageLeftMargin(p)) << "page " << p;
        EXPECT_EQ(head->X, canvas.Texts.back().X) << "header and body share the left edge";
    }
}

TEST(PrintHeaderFooter, PreviewAndEverySheetShowThem) {
    THeaderFooterEnv e;
    THeaderFooterEnv::SetLines(e.HeaderView, {"Head"});
    THeaderFooterEnv::SetLines(e.FooterView, {"Foot"});
    e.Print.SetHeader(&e.HeaderView.RVData());
    e.Print.SetFooter(&e.FooterView.RVData());
    e.Lines(0, 250);
    const int pages = e.Paginate();
    ASSERT_GE(pages, 3);
    TClipRecordingCanvas preview;
    e.Print.DrawPreview(2, preview, Rect(0, 0, 64, 130));
    EXPECT_NE(preview.Find("Head"), nullptr);
    EXPECT_NE(preview.Find("Foot"), nullptr);
    e.Print.PrintAll("doc", 1, false);
    ASSERT_EQ(e.Prn->Jobs().size(), 1u);
    ASSERT_EQ(static_cast<int>(e.Prn->Jobs()[0].Sheets.size()), pages);
    for (const auto& sheet : e.Prn->Jobs()[0].Sheets) {
        const auto texts = TPrintEnv::Texts(sheet);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Head"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Foot"), 1);
    }
}

}  // namespace
}  // namespace kvd::test
