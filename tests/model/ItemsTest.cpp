/*
 * Tests item classes on their own, without a container. It covers mutually exclusive paragraph
 * flags, extra int and string properties per kind and their name=value lines, boolean queries with
 * and without a style sheet, and sizes scaled to device resolution. It also covers control
 * placement, copying, tags, the registry that creates an item class from a StyleNo, defaults, and
 * splitting tall pictures into printed parts.
 */
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/RVItem.h"
#include "model/RVTable.h"

using namespace kvd;
using namespace kvd::test;

// Each setter keeps only one of PageBreakBefore, NewLine and ContinuePara and leaves other bits
// such as Unicode alone. A page break still counts as a paragraph start.
TEST(ItemOptions, ParagraphFlagsExcludeEachOther) {
    TRVTextItemInfo item;
    item.SetPageBreakBefore(true);
    item.SetBR(true);
    EXPECT_EQ(item.ItemOptions, rvifNewLine);
    item.SetSameAsPrev(true);
    EXPECT_EQ(item.ItemOptions, rvifContinuePara);
    item.ItemOptions |= rvifUnicode;
    item.SetPageBreakBefore(true);
    EXPECT_EQ(item.ItemOptions, rvifPageBreakBefore | rvifUnicode);
    EXPECT_TRUE(item.IsParaStart());
}

// Items that fill a whole line refuse NewLine, so SetBR(true) has no effect.
TEST(ItemOptions, NewLineNeverOnFullLineItems) {
    TRVBreakItemInfo br;
    br.SetBR(true);
    EXPECT_FALSE(br.GetBR());
    TRVTableItemInfo table(1, 1, nullptr);
    table.SetBR(true);
    EXPECT_FALSE(table.GetBR());
}

// A negative spacing is stored as 0 and the set still reports success.
TEST(ExtraProperties, SpacingIsNeverNegative) {
    TRVGraphicItemInfo pic(nullptr, Bitmap(), 0);
    EXPECT_TRUE(pic.SetExtraIntProperty(rvepSpacing, -3));
    EXPECT_EQ(pic.Spacing, 0);
    int v = -1;
    EXPECT_TRUE(pic.GetExtraIntProperty(rvepSpacing, v));
    EXPECT_EQ(v, 0);
}

// The transparency properties are accepted only when the image is a bitmap. For the JPEG both set
// and get return false.
TEST(ExtraProperties, TransparencyOnlyForBitmaps) {
    TRVGraphicItemInfo jpeg(nullptr, Jpeg(), 0);
    EXPECT_FALSE(jpeg.SetExtraIntProperty(rvepTransparentColor, 0xFF));
    EXPECT_FALSE(jpeg.SetExtraIntProperty(rvepTransparent, 1));
    int v;
    EXPECT_FALSE(jpeg.GetExtraIntProperty(rvepTransparentMode, v));

    TRVGraphicItemInfo bmp(nullptr, Bitmap(), 0);
    EXPECT_TRUE(bmp.SetExtraIntProperty(rvepTransparent, 1));
    EXPECT_TRUE(bmp.SetExtraIntProperty(rvepTransparentMode, 1));
    EXPECT_TRUE(bmp.SetExtraIntProperty(rvepTransparentColor, 0x00FF00));
    EXPECT_TRUE(bmp.GetExtraIntProperty(rvepTransparentColor, v));
    EXPECT_EQ(v, 0x00FF00);
}

// One case: an item's StyleNo, an extra int property, and whether setting it to 5 is accepted.
struct KeptCase {
    int StyleNo;
    TRVExtraItemProperty Prop;
    bool Kept;
};
class ExtraPropertyKept : public testing::TestWithParam<KeptCase> {};
TEST_P(ExtraPropertyKept, SetIsRefusedUnlessKept) {
    auto item = CreateRVItemInfo(GetParam().StyleNo, nullptr);
    // Graphic items get a bitmap before the property is set.
    if (auto* g = dynamic_cast<TRVGraphicItemInfo*>(item.get())) g->Image = Bitmap();
    EXPECT_EQ(item->SetExtraIntProperty(GetParam().Prop, 5), GetParam().Kept);
}
INSTANTIATE_TEST_SUITE_P(
    Items, ExtraPropertyKept,
    testing::Values(
        KeptCase{0, rvepVShift, false}, KeptCase{0, rvepDeleteProtect, false},
        KeptCase{rvikBreak, rvepDeleteProtect, true}, KeptCase{rvikBreak, rvepSpacing, false},
        KeptCase{rvikBullet, rvepVShift, true}, KeptCase{rvikBullet, rvepImageWidth, false},
        KeptCase{rvikBullet, rvepNoHTMLImageSize, true}, KeptCase{rvikPicture, rvepImageHeight, true},
        KeptCase{rvikPicture, rvepResizable, false}, KeptCase{rvikControl, rvepResizable, true},
        KeptCase{rvikControl, rvepMinHeightOnPage, true}, KeptCase{rvikControl, rvepAnimationInterval, false},
        KeptCase{rvikHotPicture, rvepAnimationInterval, true}, KeptCase{rvikTab, rvepVisible, false}));

// Text accepts a hint, a bullet accepts alt, and a picture accepts a file name. Custom properties
// are refused.
TEST(ExtraProperties, StringPropertiesByKind) {
    TRVTextItemInfo text;
    EXPECT_TRUE(text.SetExtraStrProperty(rvespHint, "tip"));
    EXPECT_EQ(text.Hint(), "tip");
    EXPECT_FALSE(text.SetExtraStrProperty(rvespAlt, "x"));
    TRVBulletItemInfo bullet;
    EXPECT_TRUE(bullet.SetExtraStrProperty(rvespAlt, "x"));
    EXPECT_FALSE(bullet.SetExtraStrProperty(rvespImageFileName, "f"));
    TRVGraphicItemInfo pic;
    EXPECT_TRUE(pic.SetExtraStrProperty(rvespImageFileName, "f.bmp"));
    EXPECT_FALSE(pic.SetExtraCustomProperty("anything", "1"));
}

// A hidden control writes visible=0 along with its other set properties, each as name=value.
TEST(ExtraProperties, ControlLinesIncludeVisibleWhenHidden) {
    TRVControlItemInfo ctrl(nullptr, std::make_unique<TTestControl>(), 0);
    ctrl.SetVisible(false);
    ctrl.Resizable = true;
    ctrl.MinHeightOnPage = 30;
    ctrl.SetHint("h");
    std::vector<std::string> lines;
    ctrl.GetExtraPropertyLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"hint=h", "minheightonpage=30", "resizable=1", "visible=0"}));
}

// Lines come out in the item's fixed order, not the order set. Several names differ from the
// property names: width, ainterval, tmode, tcolor and filename.
TEST(ExtraProperties, PictureLinesInStoredOrder) {
    TRVGraphicItemInfo pic(nullptr, Bitmap(), 0);
    pic.Unremovable = true;
    pic.VShift = -4;
    pic.Spacing = 3;
    pic.ImageWidth = 40;
    pic.Interval = 7;
    pic.Alt = "alt text";
    pic.ImageFileName = "a.bmp";
    pic.SetExtraIntProperty(rvepTransparent, 1);
    pic.SetExtraIntProperty(rvepTransparentMode, 1);
    pic.SetExtraIntProperty(rvepTransparentColor, 255);
    std::vector<std::string> lines;
    pic.GetExtraPropertyLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"unremovable=1", "vshift=-4", "spacing=3", "width=40",
                                               "ainterval=7", "transparent=1", "tmode=1", "tcolor=255",
                                               "filename=a.bmp", "alt=alt text"}));
}

// A line splits at its first '=', so alt keeps "a=b". Lines with no '=' or an unknown name raise
// no error.
TEST(ExtraProperties, ReadingLines) {
    TRVGraphicItemInfo pic;
    pic.ReadExtraPropertyLine("width=abc");
    pic.ReadExtraPropertyLine("height=12");
    pic.ReadExtraPropertyLine("alt=a=b");
    pic.ReadExtraPropertyLine("nonsense");
    pic.ReadExtraPropertyLine("custom=1");
    pic.ImageWidth = 9;
    pic.ReadExtraPropertyLine("width=abc");  // a non-number reads as 0
    EXPECT_EQ(pic.ImageWidth, 0);
    EXPECT_EQ(pic.ImageHeight, 12);
    EXPECT_EQ(pic.Alt, "a=b");
}

// One case: an item's StyleNo, a query number, and the expected answer.
struct BoolCase {
    int StyleNo;
    int Prop;
    bool Expected;
};
// Some queries are given as plain numbers, and their answers are checked as they stand.
class BoolQueries : public testing::TestWithParam<BoolCase> {};
TEST_P(BoolQueries, ByNumber) {
    auto item = CreateRVItemInfo(GetParam().StyleNo, nullptr);
    EXPECT_EQ(item->GetBoolValue(GetParam().Prop), GetParam().Expected)
        << item->ClassName() << " query " << GetParam().Prop;
}
INSTANTIATE_TEST_SUITE_P(
    Items, BoolQueries,
    testing::Values(BoolCase{0, rvbpFullWidth, false}, BoolCase{rvikBreak, rvbpFullWidth, true},
                    BoolCase{rvikTable, rvbpFullWidth, true}, BoolCase{rvikPicture, rvbpFullWidth, false},
                    BoolCase{0, rvbpValid, true}, BoolCase{rvikPicture, rvbpValid, false},
                    BoolCase{rvikControl, rvbpValid, false}, BoolCase{rvikBullet, rvbpValid, false},
                    BoolCase{rvikTab, rvbpValid, true}, BoolCase{rvikBreak, rvbpRequiresRVFLines, false},
                    BoolCase{0, rvbpRequiresRVFLines, true},
                    BoolCase{rvikPicture, rvbpDrawingChangesFont, true},
                    BoolCase{rvikTab, rvbpDrawingChangesFont, true},
                    BoolCase{rvikTable, rvbpDrawingChangesFont, true},
                    BoolCase{0, rvbpDrawingChangesFont, false}, BoolCase{rvikControl, rvbpAllowsFocus, true},
                    BoolCase{rvikBullet, rvbpAllowsFocus, false}, BoolCase{0, 3, false},
                    BoolCase{0, 12, false}, BoolCase{0, 13, true}, BoolCase{rvikBreak, 20, true}));

// GetBoolValueEx reads the style sheet. rvsDefStyle resolves through DefStyleNo 1 to a jump style
// with a hover color, so the jump, hot-cold and hand-pointer queries hold. A hot picture is a jump
// but not hot-cold. A hotspot is hot-cold only when its hot index differs. A control depends on
// document width for PercentWidth 100 but not 0 or 101.
TEST(BoolQueries, WithStyleSheet) {
    TRVStyle style;
    style.TextStyles().Clear();
    style.ParaStyles().Clear();
    style.TextStyles().Add();
    TFontInfo& jump = style.TextStyles().Add();
    jump.Jump = true;
    jump.HoverColor = 0xFF;
    style.ParaStyles().Add().DefStyleNo = 1;

    TRVTextItemInfo text;
    text.StyleNo = 0;
    EXPECT_FALSE(text.GetBoolValueEx(rvbpJump, &style));
    EXPECT_TRUE(text.GetBoolValueEx(rvbpPrintToBMP, &style));
    text.StyleNo = rvsDefStyle;  // takes the paragraph's default style 1, a hyperlink
    EXPECT_TRUE(text.GetBoolValueEx(rvbpJump, &style));
    EXPECT_TRUE(text.GetBoolValueEx(rvbpHotColdJump, &style));
    EXPECT_TRUE(text.GetBoolValueEx(rvbpShowHandPoint, &style));

    TRVBreakItemInfo br;
    EXPECT_FALSE(br.GetBoolValueEx(rvbpPrintToBMP, &style));
    TRVGraphicItemInfo meta(nullptr, std::make_unique<TTestGraphic>("TMetafile", 5, 5, false), 0);
    EXPECT_FALSE(meta.GetBoolValueEx(rvbpPrintToBMP, &style));
    TRVHotGraphicItemInfo hot(nullptr, Bitmap(), 0);
    EXPECT_TRUE(hot.GetBoolValueEx(rvbpJump, &style));
    EXPECT_FALSE(hot.GetBoolValueEx(rvbpHotColdJump, &style));
    TRVHotspotItemInfo spot;
    spot.ImageIndex = spot.HotImageIndex = 2;
    EXPECT_FALSE(spot.GetBoolValueEx(rvbpHotColdJump, &style));
    spot.HotImageIndex = 3;
    EXPECT_TRUE(spot.GetBoolValueEx(rvbpHotColdJump, &style));
    EXPECT_EQ(spot.GetImageIndex(true), 3);
    EXPECT_EQ(spot.GetImageIndex(false), 2);
    TRVControlItemInfo ctrl;
    EXPECT_FALSE(ctrl.GetBoolValueEx(rvbpResizeDependsOnDocWidth, &style));
    ctrl.PercentWidth = 100;
    EXPECT_TRUE(ctrl.GetBoolValueEx(rvbpResizeDependsOnDocWidth, &style));
    ctrl.PercentWidth = 101;
    EXPECT_FALSE(ctrl.GetBoolValueEx(rvbpResizeDependsOnDocWidth, &style));
    TRVTableItemInfo table(1, 1, nullptr);
    EXPECT_FALSE(table.GetBoolValueEx(rvbpPrintToBMP, &style));
}

// Size is the image plus Spacing on each side: 30 + 2 = 32. ImageWidth 100 replaces the width. The
// non-positive ImageHeight falls back to the image's own 40. The minimum width is scaled by the
// device ratio.
TEST(Sizes, PicturesUseExplicitSizeOrTheirOwn) {
    TRVGraphicItemInfo pic(nullptr, Bitmap(30, 40), 0);
    EXPECT_EQ(pic.GetWidth(nullptr), 32);  // content plus Spacing 1 on both sides
    EXPECT_EQ(pic.GetHeight(nullptr), 42);
    pic.ImageWidth = 100;
    pic.ImageHeight = -5;
    EXPECT_EQ(pic.GetImageWidth(nullptr), 100);
    EXPECT_EQ(pic.GetImageHeight(nullptr), 40);
    EXPECT_EQ(pic.GetMinWidth(nullptr, nullptr), 102);
    TRVDeviceRes printer{96, 600};
    EXPECT_EQ(pic.GetMinWidth(&printer, nullptr), 638);  // 102 * 600 / 96 = 637.5, rounded half up
}

// Bullet width 24 + 2×2 = 28 and height 16 + 2×2 = 20. Control 50 + 2 = 52. With PercentWidth 50
// the control's minimum width becomes 20.
TEST(Sizes, MinimumWidths) {
    TRVDeviceRes printer{96, 300};
    TRVBreakItemInfo br;
    EXPECT_EQ(br.GetMinWidth(nullptr, nullptr), 20);
    EXPECT_EQ(br.GetMinWidth(&printer, nullptr), 63);  // 62.5 rounds away from zero
    TCustomImageList images;
    images.SetSize(24, 16);
    TRVBulletItemInfo bullet;
    bullet.ImageList = &images;
    bullet.Spacing = 2;
    EXPECT_EQ(bullet.GetMinWidth(nullptr, nullptr), 28);
    EXPECT_EQ(bullet.GetHeight(nullptr), 20);
    auto c = std::make_unique<TTestControl>();
    c->SetBounds(0, 0, 50, 20);
    TRVControlItemInfo ctrl(nullptr, std::move(c), 0);
    EXPECT_EQ(ctrl.GetMinWidth(nullptr, nullptr), 52);
    ctrl.PercentWidth = 50;
    EXPECT_EQ(ctrl.GetMinWidth(nullptr, nullptr), 20);
}

// The control width becomes DocWidth × PercentWidth / 100 − 2 × Spacing: 301 × 50 / 100 = 150,
// minus 6, gives 144. The item width adds the spacing back to 150. With PercentWidth 0 the control
// is left at 144.
TEST(Sizes, PercentWidthControlFollowsDocumentWidth) {
    auto c = std::make_unique<TTestControl>();
    c->SetBounds(0, 0, 50, 20);
    TRVControlItemInfo ctrl(nullptr, std::move(c), 0);
    ctrl.Spacing = 3;
    ctrl.PercentWidth = 50;
    ctrl.OnDocWidthChange(301, nullptr, 0, false, nullptr);
    EXPECT_EQ(ctrl.Control()->Width(), 301 * 50 / 100 - 6);
    EXPECT_EQ(ctrl.GetWidth(nullptr), 150);
    ctrl.OnDocWidthChange(1000, nullptr, 0, true, nullptr);  // printing leaves it
    EXPECT_EQ(ctrl.Control()->Width(), 144);
    ctrl.PercentWidth = 0;
    ctrl.OnDocWidthChange(1000, nullptr, 0, false, nullptr);
    EXPECT_EQ(ctrl.Control()->Width(), 144);
}

// Without a parent, SetVisible does not touch the control. MovingToPosition puts it at x + Spacing
// (12), stores y + Spacing (502) in its Tag, and applies the hidden state. The undo-list moves
// detach the parent and restore it.
TEST(Controls, PlacementAndVisibility) {
    TTestParent parent;
    auto c = std::make_unique<TTestControl>();
    TTestControl* raw = c.get();
    TRVControlItemInfo ctrl(nullptr, std::move(c), 0);
    ctrl.Spacing = 2;
    ctrl.SetVisible(false);
    EXPECT_TRUE(raw->Visible());  // without a parent the control is left alone
    ctrl.MovingToPosition(10, 500);
    EXPECT_EQ(raw->Left(), 12);
    EXPECT_EQ(raw->Tag(), 502);
    EXPECT_FALSE(raw->Visible());
    raw->SetParent(&parent);
    ctrl.SetVisible(true);
    EXPECT_TRUE(raw->Visible());
    EXPECT_TRUE(ctrl.OwnsControl(raw));
    ctrl.MovingToUndoList();
    EXPECT_EQ(raw->Parent(), nullptr);
    ctrl.MovingFromUndoList();
    EXPECT_EQ(raw->Parent(), &parent);
}

// The copy is of the same class, with a new image object of the same class and size and a string
// tag with its own buffer. Hint, alt, spacing, VAlign and StyleNo are copied too.
TEST(Copying, PicturesCopyTheirImageIntoANewObject) {
    TRVHotGraphicItemInfo pic(nullptr, Bitmap(7, 8), 1);
    pic.Tag = TRVTag::FromString("http://x");
    pic.SetHint("hint");
    pic.Alt = "alt";
    pic.Spacing = 4;
    auto copy = pic.CreateCopy();
    auto* c = dynamic_cast<TRVHotGraphicItemInfo*>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->Image, nullptr);
    EXPECT_NE(c->Image.get(), pic.Image.get());
    EXPECT_EQ(c->Image->ClassName(), "TBitmap");
    EXPECT_EQ(c->Image->Width(), 7);
    EXPECT_EQ(c->Tag.AsString(), "http://x");
    EXPECT_NE(c->Tag.AsPChar(), pic.Tag.AsPChar());
    EXPECT_EQ(c->Hint(), "hint");
    EXPECT_EQ(c->Alt, "alt");
    EXPECT_EQ(c->Spacing, 4);
    EXPECT_EQ(c->VAlign, 1);
    EXPECT_EQ(c->StyleNo, rvikHotPicture);
}

// Assigning from an object that is not an item throws EConvertError.
TEST(Copying, AssignFromUnrelatedClassFails) {
    TRVBreakItemInfo br;
    TRVStyle style;
    EXPECT_THROW(br.Assign(style), EConvertError);
}

// Integer 0 and an empty string both count as empty tags. A copied string tag compares equal but
// has its own buffer, and an integer tag never equals a string tag.
TEST(Tags, IntegerAndStringTags) {
    TRVTag i = TRVTag::FromInteger(-7);
    EXPECT_TRUE(i.IsInteger());
    EXPECT_EQ(i.AsInteger(), -7);
    EXPECT_EQ(TRVTag::FromInteger(INT32_MIN).AsInteger(), INT32_MIN);
    EXPECT_TRUE(TRVTag::FromInteger(0).Empty());
    TRVTag s = TRVTag::FromString("abc");
    TRVTag t = s;
    EXPECT_EQ(t, s);
    EXPECT_NE(t.AsPChar(), s.AsPChar());
    EXPECT_TRUE(TRVTag::FromString("").Empty());
    EXPECT_FALSE(i == s);
}

// -5 and an already taken number are both refused with the same message. Registering the class
// already bound to rvikTable again is accepted.
TEST(Registry, RefusesNumbersAboveMinus10AndOtherClasses) {
    const char* msg = "Can't register kvd item type - this StyleNo is already registered";
    try {
        RegisterRVItemClass<TRVBreakItemInfo>(-5);
        FAIL();
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), msg);
    }
    try {
        RegisterRVItemClass<TRVBreakItemInfo>(rvikTable);
        FAIL();
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), msg);
    }
    EXPECT_NO_THROW(RegisterRVItemClass<TRVTableItemInfo>(rvikTable));
}

// Differs from its base only in ClassName, so the factory's result can be told apart.
class TCustomTestItem : public TRVNonTextItemInfo {
public:
    using TRVNonTextItemInfo::TRVNonTextItemInfo;
    std::string ClassName() const override { return "TCustomTestItem"; }
};

// The factory maps each built-in StyleNo to its class and stores the StyleNo, with 0 and
// rvsDefStyle both giving text. An unregistered negative number gives nullptr until a class is
// registered for it.
TEST(Registry, FactoryCreatesByStyleNumber) {
    struct Case {
        int StyleNo;
        const char* Class;
    };
    for (Case c : {Case{0, "TRVTextItemInfo"}, Case{rvsDefStyle, "TRVTextItemInfo"},
                   Case{rvikBreak, "TRVBreakItemInfo"}, Case{rvikPicture, "TRVGraphicItemInfo"},
                   Case{rvikHotspot, "TRVHotspotItemInfo"}, Case{rvikControl, "TRVControlItemInfo"},
                   Case{rvikBullet, "TRVBulletItemInfo"}, Case{rvikHotPicture, "TRVHotGraphicItemInfo"},
                   Case{rvikListMarker, "TRVMarkerItemInfo"}, Case{rvikTab, "TRVTabItemInfo"},
                   Case{rvikTable, "TRVTableItemInfo"}}) {
        auto item = CreateRVItemInfo(c.StyleNo, nullptr);
        ASSERT_NE(item, nullptr) << c.StyleNo;
        EXPECT_EQ(item->ClassName(), c.Class);
        EXPECT_EQ(item->StyleNo, c.StyleNo);
    }
    EXPECT_EQ(CreateRVItemInfo(-2, nullptr), nullptr);
    EXPECT_EQ(CreateRVItemInfo(-77, nullptr), nullptr);
    RegisterRVItemClass<TCustomTestItem>(-77);
    RegisterRVItemClass<TCustomTestItem>(-77);  // the same class again is fine
    auto item = CreateRVItemInfo(-77, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName(), "TCustomTestItem");
    EXPECT_EQ(item->StyleNo, -77);
}

// A new break has color clNone, and LineColor then falls back to the color of text style 0. Once
// Color is set, LineColor returns it.
TEST(Defaults, NewItems) {
    TRVBreakItemInfo br;
    EXPECT_EQ(br.Color, clNone);
    EXPECT_EQ(br.Style, 0);
    EXPECT_EQ(br.LineWidth, 1);
    TRVStyle style;
    style.TextStyles().Clear();
    style.TextStyles().Add().Color = 0x123456;
    EXPECT_EQ(br.LineColor(&style), 0x123456);
    br.Color = 0xFF;
    EXPECT_EQ(br.LineColor(&style), 0xFF);
    TRVControlItemInfo ctrl;
    EXPECT_TRUE(ctrl.Visible());
    EXPECT_EQ(ctrl.Spacing, 1);
    EXPECT_EQ(ctrl.DrawItemNo, -1);
    TRVMarkerItemInfo marker;
    EXPECT_EQ(marker.Counter, 1);
}

// A splittable record comes only with MinHeightOnPage set, an unstretched image (ImageHeight equal
// to the image's 300 is allowed), and an image that is not a metafile. The part is 300 screen
// pixels and 300 × 192 / 96 = 600 printer pixels.
TEST(MultiPart, PicturesWithMinHeightGetSplittableRecords) {
    TRVDeviceRes printer{96, 192};
    TRVGraphicItemInfo pic(nullptr, Bitmap(10, 300), 0);
    EXPECT_EQ(pic.CreatePrintingDrawItem(nullptr, nullptr, printer), nullptr);
    pic.MinHeightOnPage = 50;
    auto multi = pic.CreatePrintingDrawItem(nullptr, nullptr, printer);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->PartsList.size(), 1u);
    EXPECT_EQ(multi->PartsList[0].Height, 300);
    EXPECT_EQ(multi->PartsList[0].PrintHeight, 600);
    pic.ImageHeight = 100;  // stretched pictures are never split
    EXPECT_EQ(pic.CreatePrintingDrawItem(nullptr, nullptr, printer), nullptr);
    pic.ImageHeight = 300;
    EXPECT_NE(pic.CreatePrintingDrawItem(nullptr, nullptr, printer), nullptr);
    TRVGraphicItemInfo meta(nullptr, std::make_unique<TTestGraphic>("TMetafile", 5, 300, false), 0);
    meta.MinHeightOnPage = 50;
    EXPECT_EQ(meta.CreatePrintingDrawItem(nullptr, nullptr, printer), nullptr);
}

// Printer heights are halved to screen pixels (192/96). Each split cuts the last part, and both
// pieces must reach MinHeightOnPage 50. In the last split the remaining part is 50, which is not
// taller than 50, so it can't be split again. With PartsList empty, SplitAt throws "Internal
// printing error".
TEST(MultiPart, StartAndSplitRules) {
    TRVDeviceRes printer{96, 192};
    TRVGraphicItemInfo pic(nullptr, Bitmap(10, 300), 0);
    pic.MinHeightOnPage = 50;
    TRVMultiDrawItemInfo rec(&pic, 300, printer);
    TRVDrawLineInfo record(0, 0, 10, 600, 0, true);
    EXPECT_FALSE(rec.CanStartAt(0));
    EXPECT_FALSE(rec.CanStartAt(98));   // 49 screen pixels < MinHeightOnPage
    EXPECT_TRUE(rec.CanStartAt(100));   // 50
    EXPECT_FALSE(rec.CanStartAt(520));  // 260: 40 left over is too short
    EXPECT_TRUE(rec.CanStartAt(700));   // 350: the whole picture fits

    EXPECT_FALSE(rec.SplitAt(80, record));   // first piece too short
    EXPECT_FALSE(rec.SplitAt(520, record));  // second piece too short
    EXPECT_TRUE(rec.SplitAt(200, record));   // 100 screen pixels
    ASSERT_EQ(rec.PartsList.size(), 2u);
    EXPECT_EQ(rec.PartsList[0].Height, 100);
    EXPECT_EQ(rec.PartsList[0].PrintHeight, 200);
    EXPECT_EQ(rec.PartsList[1].Top, 100);
    EXPECT_EQ(rec.PartsList[1].Height, 200);
    EXPECT_EQ(rec.PartsList[1].PrintHeight, 400);
    EXPECT_TRUE(rec.SplitAt(200, record));
    EXPECT_EQ(rec.PartsList[2].Top, 200);
    EXPECT_FALSE(rec.SplitAt(120, record));  // 60 + 40: the second piece would be too short
    EXPECT_TRUE(rec.SplitAt(100, record));   // 50 + 50
    EXPECT_FALSE(rec.SplitAt(40, record));   // the last part (50) is not taller than MinHeightOnPage
    EXPECT_EQ(record.Height, 600);           // a picture keeps its record's height

    rec.PartsList.clear();
    try {
        rec.SplitAt(100, record);
        FAIL();
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), "Internal printing error");
    }
}
