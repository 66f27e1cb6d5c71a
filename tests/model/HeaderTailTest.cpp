/*
 * Tests the text tail that items write after their RVF header and read back. It covers the integer
 * and quoted-string readers, each item kind's tail format, defaults for a missing tail, and how
 * bullet tails find their image list through the host and check image indices. Readers take a
 * string_view cursor by reference and advance it past what they consume.
 */
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/RVItem.h"
#include "model/RVTable.h"

using namespace kvd;
using namespace kvd::test;

// One case: input, whether the read succeeds, the value read, and the text left in the cursor.
struct IntCase {
    const char* Input;
    bool Ok;
    int Value;
    const char* Rest;
};
class RVFIntegers : public testing::TestWithParam<IntCase> {};
// On success one following space is consumed too ("12 rest" leaves "rest"). On failure the cursor
// is untouched. A lone "-" reads as 0. A leading space, a trailing letter, or a value outside
// 32-bit int fails.
TEST_P(RVFIntegers, Parse) {
    std::string_view cursor = GetParam().Input;
    int v = 12345;
    EXPECT_EQ(RVFReadInteger(cursor, v), GetParam().Ok);
    if (GetParam().Ok) { EXPECT_EQ(v, GetParam().Value); }
    EXPECT_EQ(cursor, GetParam().Rest);
}
INSTANTIATE_TEST_SUITE_P(Tails, RVFIntegers,
                         testing::Values(IntCase{"12 rest", true, 12, "rest"}, IntCase{"-7", true, -7, ""},
                                         IntCase{"-", true, 0, ""}, IntCase{"- x", true, 0, "x"},
                                         IntCase{"", false, 0, ""}, IntCase{"x1", false, 0, "x1"},
                                         IntCase{"1x", false, 0, "1x"}, IntCase{" 1", false, 0, " 1"},
                                         IntCase{"2147483647", true, 2147483647, ""},
                                         IntCase{"-2147483648", true, INT32_MIN, ""},
                                         IntCase{"2147483648", false, 0, "2147483648"},
                                         IntCase{"99999999999999999999", false, 0, "99999999999999999999"}));

// Doubled quotes read as one quote, and the cursor moves past the closing quote and the space. An
// unclosed string fails. RVFQuote wraps the text in quotes and doubles inner quotes.
TEST(Tails, QuotedStrings) {
    std::string_view c = R"("say ""hi"" now" next)";
    std::string v;
    EXPECT_TRUE(RVFReadQuoted(c, v));
    EXPECT_EQ(v, R"(say "hi" now)");
    EXPECT_EQ(c, "next");
    std::string_view bad = "\"open";
    EXPECT_FALSE(RVFReadQuoted(bad, v));
    EXPECT_EQ(RVFQuote("a\"b"), "\"a\"\"b\"");
}

// A break writes color, style and width as decimals. A marker writes four numbers, its bool as 1,
// and reads any nonzero last number (7) as Reset. Three numbers are not enough. Text writes its
// quoted hint, a table writes nothing, and a picture writes the 1 passed to its constructor.
TEST(Tails, WrittenTailsReadBack) {
    TRVBreakItemInfo br;
    br.Color = 0xFF00;
    br.Style = 2;
    br.LineWidth = 3;
    TRVBreakItemInfo br2;
    std::string tail = br.GetRVFHeaderTail();
    EXPECT_EQ(tail, "65280 2 3");
    std::string_view c = tail;
    EXPECT_TRUE(br2.ReadRVFHeaderTail(c, nullptr));
    EXPECT_EQ(br2.Color, 0xFF00);
    EXPECT_EQ(br2.Style, 2);
    EXPECT_EQ(br2.LineWidth, 3);

    TRVMarkerItemInfo m(nullptr, 2, 1, 5, true);
    EXPECT_EQ(m.GetRVFHeaderTail(), "2 1 5 1");
    TRVMarkerItemInfo m2;
    std::string_view mc = "3 0 -1 7";
    EXPECT_TRUE(m2.ReadRVFHeaderTail(mc, nullptr));
    EXPECT_TRUE(m2.Reset);
    EXPECT_EQ(m2.StartFrom, -1);
    std::string_view shortTail = "3 0 1";
    EXPECT_FALSE(m2.ReadRVFHeaderTail(shortTail, nullptr));

    TRVTextItemInfo text;
    text.SetHint("a \"b\"");
    EXPECT_EQ(text.GetRVFHeaderTail(), "\"a \"\"b\"\"\"");
    TRVTableItemInfo table(1, 1, nullptr);
    EXPECT_EQ(table.GetRVFHeaderTail(), "");
    TRVGraphicItemInfo pic(nullptr, Bitmap(), 1);
    EXPECT_EQ(pic.GetRVFHeaderTail(), "1");
    TRVTabItemInfo tab;
    EXPECT_EQ(tab.GetRVFHeaderTail(), "2147483647");
}

// An empty tail resets all three fields to their defaults, overwriting Color 5. A tail with only
// two numbers fails.
TEST(Tails, BreakWithoutTailGetsDefaultsAndNeedsAllThree) {
    TRVBreakItemInfo br;
    br.Color = 5;
    std::string_view empty;
    EXPECT_TRUE(br.ReadRVFHeaderTail(empty, nullptr));
    EXPECT_EQ(br.Color, clNone);
    EXPECT_EQ(br.Style, 0);
    EXPECT_EQ(br.LineWidth, 1);
    std::string_view two = "1 2";
    EXPECT_FALSE(br.ReadRVFHeaderTail(two, nullptr));
}

// Three images with tag 7. The host serves this list only for tag 7 and returns nullptr for any
// other tag.
class BulletTails : public testing::Test, public TModelFixture {
protected:
    void SetUp() override {
        Images.SetCount(3);
        Images.SetTag(7);
        Host.OnRVFImageListNeeded = [this](int tag) { return tag == 7 ? &Images : nullptr; };
    }
    TCustomImageList Images;
};

// A hotspot tail with only a list tag and an image index copies the index to HotImageIndex. It is
// written back with all three numbers.
TEST_F(BulletTails, HotspotWithoutHotIndexUsesImageIndex) {
    TRVHotspotItemInfo spot;
    std::string_view c = "7 2";
    EXPECT_TRUE(spot.ReadRVFHeaderTail(c, &Data));
    EXPECT_EQ(spot.ImageList, &Images);
    EXPECT_EQ(spot.ImageIndex, 2);
    EXPECT_EQ(spot.HotImageIndex, 2);
    EXPECT_EQ(spot.GetRVFHeaderTail(), "7 2 2");
}

// Index 3 is past the 3 images, so reading fails and rvrwImageIndex is raised. With
// rvfoConvLargeImageIdxToZero the same tail reads as index 0, and a hot index 9 becomes 0 too.
TEST_F(BulletTails, LargeImageIndexWarnsAndFailsOrBecomesZero) {
    TRVBulletItemInfo bullet;
    std::string_view c = "7 3";
    EXPECT_FALSE(bullet.ReadRVFHeaderTail(c, &Data));
    EXPECT_EQ(Data.GetRVFWarnings(), rvrwImageIndex);
    Host.SetRVFOptions(Host.RVFOptions() | RVSet(rvfoConvLargeImageIdxToZero));
    c = "7 3";
    EXPECT_TRUE(bullet.ReadRVFHeaderTail(c, &Data));
    EXPECT_EQ(bullet.ImageIndex, 0);
    TRVHotspotItemInfo spot;
    c = "7 1 9";
    EXPECT_TRUE(spot.ReadRVFHeaderTail(c, &Data));
    EXPECT_EQ(spot.HotImageIndex, 0);
}

// Tag 8 has no list, so the read still succeeds, ImageList stays null, the item reports itself not
// valid, and no warning is raised.
TEST_F(BulletTails, UnknownImageListIsNotAnError) {
    TRVBulletItemInfo bullet;
    std::string_view c = "8 40";
    EXPECT_TRUE(bullet.ReadRVFHeaderTail(c, &Data));
    EXPECT_EQ(bullet.ImageList, nullptr);
    EXPECT_FALSE(bullet.GetBoolValue(rvbpValid));
    EXPECT_EQ(Data.GetRVFWarnings(), 0u);
}
