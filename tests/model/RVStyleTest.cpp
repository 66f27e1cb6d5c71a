/*
 * Tests for the sheet's style collections and their parts. They cover the fallback style returned
 * for out-of-range indices, sorted tab stops, border thickness per border style, and list styles
 * with identifiers and marker fonts made on demand. They also cover assignment between style kinds
 * and collections, a new sheet's initial contents, the main window settings, the registered
 * cursors and the built-in invalid-picture bitmap. Each test builds its own TRVStyle.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/RVStyle.h"
#include "platform/StringList.h"

namespace kvd {
namespace {

// ---- fallback styles ----

TEST(RVStyleFallback, TextFallbackIsOneObjectForBothSidesOfTheRange) {
    // Every index below 0, or at or past Count(), returns one fallback object kept apart from the
    // styles. Count() stays at a new sheet's 6.
    TRVStyle style;
    TFontInfos& text = style.TextStyles();
    TFontInfo& below = text[-1];
    TFontInfo& above = text[text.Count()];
    EXPECT_EQ(&below, &above);
    EXPECT_EQ(&below, &text[1000000]);
    EXPECT_EQ(&below, &text.FallbackStyle());
    EXPECT_EQ(text.Count(), 6);  // not counted
}

// The fallback is built from style 0 on first request. Font name, size, style and the name "Normal
// text" are copied, and the colours are forced to white text on 0x0000FF.
TEST(RVStyleFallback, TextFallbackIsWhiteOnRedCopyOfStyleZeroAtFirstRequest) {
    TRVStyle style;
    TFontInfos& text = style.TextStyles();
    text[0].FontName = "Courier New";
    text[0].Size = 14;
    text[0].Style = fsItalic;
    const TFontInfo& f = text[-1];
    EXPECT_EQ(f.FontName, "Courier New");
    EXPECT_EQ(f.Size, 14);
    EXPECT_EQ(f.Style, fsItalic);
    EXPECT_EQ(f.StyleName, "Normal text");
    EXPECT_EQ(f.Color, 0xFFFFFF);
    EXPECT_EQ(f.BackColor, 0x0000FF);

    // Later changes of style 0 do not reach the fallback.
    text[0].Size = 20;
    // Index 7 is also out of range, so this reads the same fallback, still at size 14.
    EXPECT_EQ(text[7].Size, 14);
}

// With both collections empty, index 0 is out of range and there is no style 0 to copy. The
// fallbacks keep the class defaults, with the same colour override and a single border.
TEST(RVStyleFallback, FallbackOfEmptyCollectionHasClassDefaults) {
    TRVStyle style;
    style.TextStyles().Clear();
    style.ParaStyles().Clear();
    const TFontInfo& f = style.TextStyles()[0];
    EXPECT_EQ(f.StyleName, "Font Style");
    EXPECT_EQ(f.FontName, "Arial");
    EXPECT_EQ(f.Color, 0xFFFFFF);
    EXPECT_EQ(f.BackColor, 0x0000FF);
    const TParaInfo& p = style.ParaStyles()[0];
    EXPECT_EQ(p.StyleName, "Paragraph Style");
    EXPECT_EQ(p.Border.Style, rvbSingle);
}

// A new sheet has 2 paragraph styles, so paras[2] and paras[-5] both give the fallback. First
// indent and alignment come from style 0. Spacing and side indents become 1, and a single 0x0000FF
// border of width 2 with offsets of 1 is added.
TEST(RVStyleFallback, ParagraphFallbackIsFramedByRedTwoPixelBorder) {
    TRVStyle style;
    TParaInfos& paras = style.ParaStyles();
    paras[0].FirstIndent = 7;
    paras[0].Alignment = rvaJustify;
    const TParaInfo& p = paras[2];
    EXPECT_EQ(&p, &paras[-5]);
    EXPECT_EQ(p.FirstIndent, 7);
    EXPECT_EQ(p.Alignment, rvaJustify);
    EXPECT_EQ(p.SpaceBefore, 1);
    EXPECT_EQ(p.SpaceAfter, 1);
    EXPECT_EQ(p.LeftIndent, 1);
    EXPECT_EQ(p.RightIndent, 1);
    EXPECT_EQ(p.Border.Color, 0x0000FF);
    EXPECT_EQ(p.Border.Style, rvbSingle);
    EXPECT_EQ(p.Border.Width, 2);
    EXPECT_EQ(p.Border.BorderOffsets.Left, 1);
    EXPECT_EQ(p.Border.BorderOffsets.Top, 1);
    EXPECT_EQ(p.Border.BorderOffsets.Right, 1);
    EXPECT_EQ(p.Border.BorderOffsets.Bottom, 1);
    EXPECT_EQ(p.Border.BorderThickness(), 2);
}

// The fallback holds its own copy of style 0's tabs, owned by its own Tabs. Moving style 0's tab
// to 90 therefore leaves 40 here.
TEST(RVStyleFallback, FallbackKeepsCopyOfTabs) {
    TRVStyle style;
    style.ParaStyles()[0].Tabs.Add(40);
    TParaInfo& p = style.ParaStyles()[-1];
    ASSERT_EQ(p.Tabs.Count(), 1);
    style.ParaStyles()[0].Tabs[0].SetPosition(90);
    EXPECT_EQ(p.Tabs[0].Position(), 40);
    EXPECT_EQ(p.Tabs[0].Collection(), &p.Tabs);
}

// ---- tab stops ----

TEST(RVTabInfos, SettingPositionsKeepsCollectionSorted) {
    // SetPosition re-sorts the collection by position. The objects stay the same, but their Index
    // changes: a, set to 30, ends at index 2.
    TRVTabInfos tabs;
    TRVTabInfo& a = tabs.Add();
    TRVTabInfo& b = tabs.Add();
    TRVTabInfo& c = tabs.Add();
    a.SetPosition(30);
    b.SetPosition(10);
    c.SetPosition(20);
    ASSERT_EQ(tabs.Count(), 3);
    EXPECT_EQ(tabs[0].Position(), 10);
    EXPECT_EQ(tabs[1].Position(), 20);
    EXPECT_EQ(tabs[2].Position(), 30);
    EXPECT_EQ(&tabs[2], &a);
    EXPECT_EQ(a.Index(), 2);
    EXPECT_EQ(b.Index(), 0);
    EXPECT_EQ(c.Index(), 1);
}

// Add(position, align, leader) inserts in position order, so 50, 5 and 25 end up as 5, 25, 50 with
// their own align and leader.
TEST(RVTabInfos, AddPlacesNewTabInOrderAndCopiesAreIndependent) {
    TRVTabInfos tabs;
    tabs.Add(50, rvtaRight, ".");
    tabs.Add(5);
    tabs.Add(25, rvtaCenter);
    EXPECT_EQ(tabs[0].Position(), 5);
    EXPECT_EQ(tabs[1].Align, rvtaCenter);
    EXPECT_EQ(tabs[2].Leader, ".");

    // The copy constructor gives the copy its own tab objects. Re-sorting the copy leaves the
    // original's order and values alone, and equality then fails.
    TRVTabInfos copy(tabs);
    EXPECT_TRUE(copy == tabs);
    copy[0].SetPosition(100);  // sorts the copy only
    EXPECT_EQ(copy[2].Position(), 100);
    EXPECT_EQ(copy[0].Position(), 25);
    EXPECT_EQ(tabs[0].Position(), 5);
    EXPECT_FALSE(copy == tabs);
    // Only indices 0..2 exist, so Delete(3) throws EListError.
    EXPECT_THROW(tabs.Delete(3), EListError);
}

// ---- borders ----

struct ThicknessCase {
    TRVBorderStyle Style;
    int Width;
    int InternalWidth;
    int Expected;
};

class RVBorderThickness : public ::testing::TestWithParam<ThicknessCase> {};

// With Width 3 and InternalWidth 2, the expected values are: single = Width, double = 2·Width +
// InternalWidth (8), triple = 3·Width + 2·InternalWidth (13), both thick styles 3·Width +
// InternalWidth (11), and rvbNone 0.
TEST_P(RVBorderThickness, FollowsStyle) {
    TRVBorder b;
    b.Style = GetParam().Style;
    b.Width = GetParam().Width;
    b.InternalWidth = GetParam().InternalWidth;
    EXPECT_EQ(b.BorderThickness(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, RVBorderThickness,
                         ::testing::Values(ThicknessCase{rvbNone, 3, 2, 0}, ThicknessCase{rvbSingle, 3, 2, 3},
                                           ThicknessCase{rvbDouble, 3, 2, 8},
                                           ThicknessCase{rvbTriple, 3, 2, 13},
                                           ThicknessCase{rvbThickInside, 3, 2, 11},
                                           ThicknessCase{rvbThickOutside, 3, 2, 11}));

// ---- list styles ----

TEST(RVListInfo, ListIdIsDrawnOnceAndNeverZero) {
    // The identifier is drawn on the first read of ListId and lies in 1..2147483646. Later reads
    // return the same value, and SetListId replaces it.
    TRVListInfo l;
    EXPECT_FALSE(l.HasListId());
    int id = l.ListId();
    EXPECT_GE(id, 1);
    EXPECT_LE(id, 2147483646);
    EXPECT_EQ(l.ListId(), id);
    EXPECT_TRUE(l.HasListId());
    l.SetListId(77);
    EXPECT_EQ(l.ListId(), 77);
}

// Assign copies name, preview flag and levels, and the levels are re-owned by the target's Levels.
// The identifier is not copied: the target draws its own.
TEST(RVListInfo, CopiesDrawTheirOwnListId) {
    TRVListInfo source;
    source.StyleName = "Bullets";
    source.OneLevelPreview = true;
    source.Levels.Add().ListType = rvlstDecimal;
    source.Levels.Add().Font().Name = "Symbol";
    const int id = source.ListId();

    TRVListInfo assigned;
    assigned.Assign(source);
    EXPECT_EQ(assigned.StyleName, "Bullets");
    EXPECT_TRUE(assigned.OneLevelPreview);
    ASSERT_EQ(assigned.Levels.Count(), 2);
    EXPECT_EQ(assigned.Levels[0].ListType, rvlstDecimal);
    EXPECT_EQ(assigned.Levels[1].Font().Name, "Symbol");
    EXPECT_EQ(assigned.Levels[1].Collection(), &assigned.Levels);
    EXPECT_EQ(assigned.Levels.Owner(), &assigned);
    EXPECT_NE(assigned.ListId(), id);

    // Copy construction also leaves the identifier undrawn, so the first read draws a new one.
    TRVListInfo copied(source);
    EXPECT_FALSE(copied.HasListId());
    EXPECT_NE(copied.ListId(), id);

    // Through the collections as well: a sheet that takes another sheet's lists gets new identifiers.
    TRVStyle a, b;
    a.ListStyles().Add().SetListId(5);
    b.SetListStyles(a.ListStyles());
    ASSERT_EQ(b.ListStyles().Count(), 1);
    EXPECT_NE(b.ListStyles()[0].ListId(), 5);
}

TEST(RVListLevel, DefaultsAndLazyFont) {
    // A new level has indent 10 and the continuous and level-reset options. Its marker font is
    // created only when Font() is called on a non-const level.
    TRVListLevel l;
    EXPECT_EQ(l.FormatString, "\xB7");
    EXPECT_EQ(l.FirstIndent, 10);
    EXPECT_EQ(l.Options, rvloContinuous | rvloLevelReset);
    EXPECT_FALSE(l.HasFont());
    EXPECT_EQ(l.Font().Size(), 8);  // created now
    EXPECT_TRUE(l.HasFont());
    EXPECT_EQ(l.Font().Name, "Arial");
    const TRVListLevel& c = l;
    TRVListLevel untouched;
    // The const Font() of an untouched level returns a font with the default height without
    // creating one, so HasFont stays false.
    EXPECT_EQ(static_cast<const TRVListLevel&>(untouched).Font().Height, TRVMarkerFont::DefaultHeight);
    EXPECT_FALSE(untouched.HasFont());
    EXPECT_TRUE(c.HasFont());
}

struct KindCase {
    TRVListType Type;
    bool Font, Numbered, Variable;
};

class RVListLevelKinds : public ::testing::TestWithParam<KindCase> {};

// For each list type the test checks three things: whether the marker uses a font, whether it
// shows a counter, and whether its width varies. Among these types only decimal, lower alpha and
// upper roman have variable width. The image-list counter counts but uses no font.
TEST_P(RVListLevelKinds, Classification) {
    TRVListLevel l;
    l.ListType = GetParam().Type;
    EXPECT_EQ(l.UsesFont(), GetParam().Font);
    EXPECT_EQ(l.HasNumbering(), GetParam().Numbered);
    EXPECT_EQ(l.HasVariableWidth(), GetParam().Variable);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RVListLevelKinds,
                         ::testing::Values(KindCase{rvlstBullet, true, false, false},
                                           KindCase{rvlstPicture, false, false, false},
                                           KindCase{rvlstImageList, false, false, false},
                                           KindCase{rvlstDecimal, true, true, true},
                                           KindCase{rvlstLowerAlpha, true, true, true},
                                           KindCase{rvlstUpperRoman, true, true, true},
                                           KindCase{rvlstImageListCounter, false, true, false},
                                           KindCase{rvlstUnicodeBullet, true, false, false}));

// The pairs fit Size × 96 / 72 rounded, with a minus sign on Height: 8 gives 10.67, so -11; 12
// gives -16.
TEST(RVMarkerFont, SizeAndHeightAtScreenResolution) {
    TRVMarkerFont f;
    EXPECT_EQ(f.Height, -11);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(12);
    EXPECT_EQ(f.Height, -16);
    EXPECT_EQ(f.Size(), 12);
}

// ---- assignment ----

TEST(RVStyleAssign, TextStyleTakesOnlyFiveFontPropertiesFromAFont) {
    // Assigning a marker font sets name, size, colour, style and charset. The text style's own
    // fields, such as Jump and CharScale, keep their values.
    TFontInfo f;
    f.Jump = true;
    f.CharScale = 50;
    TRVMarkerFont font;
    font.Name = "Times New Roman";
    font.SetSize(12);
    font.Color = clBlue;
    font.Style = fsBold | fsUnderline;
    font.Charset = 204;
    font.Pitch = fpFixed;
    f.Assign(font);
    EXPECT_EQ(f.FontName, "Times New Roman");
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Color, clBlue);
    EXPECT_EQ(f.Style, fsBold | fsUnderline);
    EXPECT_EQ(f.Charset, 204);
    EXPECT_TRUE(f.Jump);
    EXPECT_EQ(f.CharScale, 50);

    // The reverse assign takes name and size from the text style. Pitch stays at fpDefault even
    // though font had fpFixed.
    TRVMarkerFont back;
    f.Size = 9;
    back.Assign(f);
    EXPECT_EQ(back.Name, "Times New Roman");
    EXPECT_EQ(back.Size(), 9);
    EXPECT_EQ(back.Pitch, fpDefault);
}

// Assign copies the common fields, border with visible sides, background offsets, tabs (re-owned
// by q's Tabs), DefStyleNo and the modification flags.
TEST(RVStyleAssign, ParagraphCopyIsDeep) {
    TParaInfo p;
    p.StyleName = "Quoted";
    p.Standard = false;
    p.Border.Style = rvbDouble;
    p.Border.VisibleBorders.Top = false;
    p.Background.BorderOffsets.Left = 4;
    p.Tabs.Add(30, rvtaRight, "-");
    p.DefStyleNo = 3;
    p.ModifiedProperties2 = rvpiTabs;
    TParaInfo q;
    q.Assign(p);
    EXPECT_EQ(q.StyleName, "Quoted");
    EXPECT_FALSE(q.Standard);
    EXPECT_TRUE(q.Border == p.Border);
    EXPECT_FALSE(q.Border.VisibleBorders.Top);
    EXPECT_EQ(q.Background.BorderOffsets.Left, 4);
    EXPECT_TRUE(q.Tabs == p.Tabs);
    EXPECT_EQ(q.Tabs[0].Collection(), &q.Tabs);
    EXPECT_EQ(q.DefStyleNo, 3);
    EXPECT_EQ(q.ModifiedProperties2, rvpiTabs);
}

// Assigning a paragraph style into a text style, or a text style into a list style, throws
// EConvertError.
TEST(RVStyleAssign, WrongFamilyIsRefused) {
    TFontInfo f;
    TParaInfo p;
    EXPECT_THROW(f.Assign(p), EConvertError);
    TRVListInfo l;
    EXPECT_THROW(l.Assign(f), EConvertError);
}

// SetTextStyles fills b with copies, not shared objects. Assigning a collection to itself keeps
// its styles, as the count of 6 and style 2's name show.
TEST(RVStyleAssign, CollectionAssignCopiesAndSelfAssignKeeps) {
    TRVStyle a, b;
    a.TextStyles()[2].Size = 30;
    b.SetTextStyles(a.TextStyles());
    EXPECT_EQ(b.TextStyles().Count(), 6);
    EXPECT_EQ(b.TextStyles()[2].Size, 30);
    EXPECT_NE(&b.TextStyles()[2], &a.TextStyles()[2]);
    b.SetTextStyles(b.TextStyles());
    EXPECT_EQ(b.TextStyles().Count(), 6);
    EXPECT_EQ(b.TextStyles()[2].StyleName, "Subheading");
}

// AssignTo replaces the list's contents, dropping "old", with one name per style in index order.
TEST(RVStyleAssign, TextStyleNamesToStringList) {
    TRVStyle style;
    TStringList names;
    names.Add("old");
    style.TextStyles().AssignTo(names);
    ASSERT_EQ(names.Count(), 6);
    EXPECT_EQ(names[0], "Normal text");
    EXPECT_EQ(names[5], "Jump 2");
}

// ---- the sheet ----

TEST(RVStyleSheet, NewSheetHoldsInitialStylesAndDefaults) {
    // A new sheet has 2 paragraph styles and 6 text styles, all Arial 10 with jump cursor 101, no
    // list styles or templates, and the sheet-level defaults checked below.
    TRVStyle s;
    ASSERT_EQ(s.ParaStyles().Count(), 2);
    EXPECT_EQ(s.ParaStyles()[0].StyleName, "Paragraph Style");
    EXPECT_EQ(s.ParaStyles()[0].Alignment, rvaLeft);
    EXPECT_EQ(s.ParaStyles()[1].StyleName, "Centered");
    EXPECT_EQ(s.ParaStyles()[1].Alignment, rvaCenter);

    struct Expect {
        const char* Name;
        TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    const Expect expected[] = {
        {"Normal text", 0, clWindowText, false}, {"Heading", fsBold, 0xFF0000, false},
        {"Subheading", fsBold, 0x800000, false}, {"Keywords", fsItalic, 0x000080, false},
        {"Jump 1", fsUnderline, 0x008000, true}, {"Jump 2", fsUnderline, 0x008000, true}};
    ASSERT_EQ(s.TextStyles().Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TFontInfo& f = s.TextStyles()[i];
        EXPECT_EQ(f.StyleName, expected[i].Name);
        EXPECT_EQ(f.Style, expected[i].Style);
        EXPECT_EQ(f.Color, expected[i].Color);
        EXPECT_EQ(f.Jump, expected[i].Jump);
        EXPECT_EQ(f.FontName, "Arial");
        EXPECT_EQ(f.Size, 10);
        EXPECT_EQ(f.JumpCursor, 101);
    }
    EXPECT_EQ(s.ListStyles().Count(), 0);
    EXPECT_EQ(s.StyleTemplates().Count(), 0);
    EXPECT_EQ(s.JumpCursor, 101);
    EXPECT_EQ(s.LineSelectCursor, 106);
    EXPECT_EQ(s.DefTabWidth, 48);
    EXPECT_EQ(s.Color, clWindow);
    EXPECT_EQ(s.CheckpointColor, 0x008000);
    EXPECT_EQ(s.CheckpointEvColor, 0x00FF00);
    EXPECT_EQ(s.SelectionMode, rvsmWord);
    EXPECT_TRUE(s.UseSound);
    EXPECT_FALSE(s.FullRedraw);
}

TEST(RVStyleSheet, MainWindowSettings) {
    TRVStyle s;
    s.ListStyles().Add();
    s.StyleTemplates().Add();
    // ApplyMainWindowStyleSheet empties list styles and templates. It leaves one text style,
    // "Normal", and three paragraph styles all named "Left" that differ only in RightIndent and in
    // that only the first is standard.
    ApplyMainWindowStyleSheet(s);
    EXPECT_EQ(s.JumpCursor, crHandPoint);
    EXPECT_EQ(s.JumpCursor, -21);
    EXPECT_TRUE(s.FullRedraw);
    EXPECT_EQ(s.HoverColor, 0x0000FF);
    EXPECT_EQ(s.CheckpointColor, 0x00FF00);
    EXPECT_EQ(s.ListStyles().Count(), 0);
    EXPECT_EQ(s.StyleTemplates().Count(), 0);
    ASSERT_EQ(s.TextStyles().Count(), 1);
    const TFontInfo& f = s.TextStyles()[0];
    EXPECT_EQ(f.StyleName, "Normal");
    EXPECT_EQ(f.FontName, "Arial");
    EXPECT_EQ(f.JumpCursor, crDefault);
    EXPECT_EQ(f.Size, 10);
    EXPECT_FALSE(f.Jump);
    ASSERT_EQ(s.ParaStyles().Count(), 3);
    const int right[] = {0, 76, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.ParaStyles()[i].StyleName, "Left");
        EXPECT_EQ(s.ParaStyles()[i].Standard, i == 0);
        EXPECT_EQ(s.ParaStyles()[i].RightIndent, right[i]);
        EXPECT_EQ(s.ParaStyles()[i].Tabs.Count(), 0);
        EXPECT_EQ(s.ParaStyles()[i].Alignment, rvaLeft);
    }
}

// After a sheet is constructed, cursor 101 is a system hand cursor and 106 is a drawn cursor.
TEST(RVStyleSheet, RegistersHandAndFlipArrowCursors) {
    TRVStyle s;
    auto hand = FindCursor(101);
    ASSERT_TRUE(hand.has_value());
    EXPECT_TRUE(hand->IsSystem());
    EXPECT_EQ(hand->SystemShape, crHandPoint);
    auto flip = FindCursor(106);
    ASSERT_TRUE(flip.has_value());
    ASSERT_FALSE(flip->IsSystem());
    // Every row as wide as the first; the hot spot is a drawn pixel at the tip.
    for (const std::string& row : flip->Rows) EXPECT_EQ(static_cast<int>(row.size()), flip->Width());
    ASSERT_LT(flip->HotY, flip->Height());
    ASSERT_LT(flip->HotX, flip->Width());
    EXPECT_EQ(flip->Rows[flip->HotY][flip->HotX], 'X');
    // The arrow points right: its tip is in the right half.
    EXPECT_GT(flip->HotX, flip->Width() / 2);
    // ResolveCursor gives crDefault for an id that is not registered and passes a system cursor
    // such as crIBeam through.
    EXPECT_EQ(ResolveCursor(12345).SystemShape, crDefault);
    EXPECT_EQ(ResolveCursor(crIBeam).SystemShape, crIBeam);
}

TEST(RVStyleSheet, BuiltInInvalidPictureIsAWellFormedBitmapFile) {
    // A 54-byte header followed by 16×16 pixels of 3 bytes each, 822 bytes in all.
    std::string b = InvalidPictureBitmapBytes();
    ASSERT_EQ(b.size(), 54u + 16 * 16 * 3);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // Reads a little-endian 32-bit field. Offset 2 holds the file size, 10 the pixel data offset,
    // and 18 and 22 the width and height.
    auto u32 = [&b](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    };
    EXPECT_EQ(u32(2), b.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 16u);
    EXPECT_EQ(u32(22), 16u);
}

}  // namespace
}  // namespace kvd
