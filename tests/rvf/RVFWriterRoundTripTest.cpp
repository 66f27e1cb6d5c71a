// Write, read and write again: the second write gives the bytes of the first, for every form the writer
// produces and every item kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Classes.h"
#include "platform/CodePages.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "platform/Raster.h"
#include "platform/StdCtrls.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"
#include "tests/platform/GraphicsTestImages.h"

using namespace kvd;

namespace {

// A picture whose stream form is its bytes, whatever they are.
class TRoundTripPicture : public TGraphic {
public:
    // Width and Height are fixed at 8 by 6. Only the bytes matter for the comparison, so a read
    // has no need to decode an image.
    TRoundTripPicture() = default;
    explicit TRoundTripPicture(std::string Bytes) : Bytes(std::move(Bytes)) {}
    std::string ClassName() const override { return FClass; }
    int Width() const override { return 8; }
    int Height() const override { return 6; }
    bool Empty() const override { return Bytes.empty(); }
    // The picture reads everything from the current position to the end of the stream, so whatever
    // body bytes were stored come back unchanged. An empty remainder leaves Bytes empty and skips
    // the read.
    void LoadFromStream(TStream& s) override {
        Bytes.assign(static_cast<size_t>(s.Size() - s.Position()), '\0');
        if (!Bytes.empty()) s.ReadBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    }
    // An empty picture writes nothing, which keeps Empty and the stored body in agreement.
    void SaveToStream(TStream& s) const override {
        if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TRoundTripPicture>(*this); }
    std::string Bytes;
    // ClassName returns this value, the same name SetUp registers the class under.
    std::string FClass = "TRoundTripPicture";
};

// This is one writer configuration for the parameterized test. Name labels the case, Options are
// the RVF options given to the host, and StringTags chooses string tags (rvoTagsArePChars) or
// integer tags.
struct TForm {
    const char* Name;
    TRVFOptions Options;
    bool StringTags;
};

// Records holds the save and load options for style, layout, document property and background
// records. Bodies, below, stores picture and control bodies in the stream itself.
constexpr TRVFOptions Records =
    RVSet(rvfoSaveTextStyles, rvfoSaveParaStyles, rvfoSaveLayout, rvfoLoadLayout, rvfoSaveDocProperties,
          rvfoLoadDocProperties, rvfoSaveBack, rvfoLoadBack);
constexpr TRVFOptions Bodies = RVSet(rvfoSavePicturesBody, rvfoSaveControlsBody);

// One document and everything it refers to.
struct TDoc {
    TRVStyle Style;
    TRVDataHostSettings Host;
    // Data is bound to Host in the constructor, and Host points at Style, so a TDoc must stay
    // where it was built.
    TCustomRVData Data;
    TCustomImageList Images;
    TRVLayoutInfo Layout;
    TRVBackground Background;
    // This is the background color handed to the write and filled in by the read; it stays clNone
    // until Build sets it.
    TColor Color = clNone;

    // The default styles are cleared and replaced by three text styles, three paragraph styles and
    // one list style with one level. The style numbers 0 to 2 used in Build therefore exist in
    // every form. The image list gets tag 7 and four images, so the indices 1 to 3 used by the
    // bullet and the hotspot are in range.
    TDoc(const TForm& F) {
        Style.TextStyles().Clear();
        Style.ParaStyles().Clear();
        Style.ListStyles().Clear();
        Style.TextStyles().Add().StyleName = "Normal";
        TFontInfo& jump = Style.TextStyles().Add();
        jump.StyleName = "Link";
        jump.Jump = true;
        TFontInfo& uni = Style.TextStyles().Add();
        uni.StyleName = "Unicode";
        uni.Unicode = true;
        for (const char* n : {"Left", "Centered", "Indented"}) Style.ParaStyles().Add().StyleName = n;
        Style.ParaStyles()[1].Alignment = rvaCenter;
        Style.ParaStyles()[2].LeftIndent = 30;
        TRVListInfo& list = Style.ListStyles().Add();
        list.Levels.Add();
        Images.SetTag(7);
        Images.SetCount(4);
        Host.StyleSheet = &Style;
        // Tags are strings only in forms with StringTags; the IntegerTags form stores numbers.
        Host.SetOptions(F.StringTags ? rvoDefaultOptions | RVSet(rvoTagsArePChars) : rvoDefaultOptions);
        Host.SetRVFOptions(F.Options);
        // Only tag 7 resolves to Images; any other tag gets a null list.
        Host.OnRVFImageListNeeded = [this](int Tag) { return Tag == 7 ? &Images : nullptr; };
        // Without bodies the view supplies pictures and controls by name.
        Host.OnRVFPictureNeeded = [](const std::string& Name, const TRVTag&) -> std::unique_ptr<TGraphic> {
            // A supplied picture's bytes are the name with a prefix, for example "supplied pic1".
            return std::make_unique<TRoundTripPicture>("supplied " + Name);
        };
        Host.OnRVFControlNeeded = [](const std::string& Name, const TRVTag&) -> std::unique_ptr<TControl> {
            auto b = std::make_unique<TButton>();
            b->SetName(Name);
            return b;
        };
        Data.SetHost(&Host);
    }

    // The same item gets a form-dependent tag: Tag("pic tag", 5) is the string "pic tag" with
    // rvoTagsArePChars set, and the integer 5 otherwise. This lets Build serve both tag modes.
    TRVTag Tag(const char* S, int I) const {
        return RVHas(Host.Options(), rvoTagsArePChars) ? TRVTag::FromString(S) : TRVTag::FromInteger(I);
    }

    // Build fills the document with text, a break, a tab, a picture, a hot picture, a control, a
    // bullet, a hotspot and a marker. It also adds checkpoints, a page break, document properties,
    // layout margins, a color and a background style, so that a field lost in any of them changes
    // the second write.
    void Build() {
        Data.AppendText("Heading", 0, 1, TRVTag());
        Data.AppendText("one", 0, 0, TRVTag());
        Data.AppendText("two", 0, 0, TRVTag());
        Data.AppendText("three", 0, 0, TRVTag());
        // A paragraph number of -1 continues the current paragraph. The quotes in the tag and the
        // hint exercise the text form's quoting.
        Data.AppendText(" and a link", 1, -1, Tag("#place \"quoted\"", 12));
        Data.GetItem(Data.ItemCount() - 1)->SetHint("a \"hint\"");
        // Style 2 is the Unicode style, so this text is given as the byte form of UTF-16.
        Data.AppendText(Utf16ToBytes(u"\u0416\u0437 \u03A9 \u4E2D\u6587"), 2, 2, TRVTag());
        Data.AppendText(Utf16ToBytes(u"\u05D0"), 2, 2, TRVTag());
        Data.AppendText("new line", 0, 2, TRVTag());
        Data.GetItem(Data.ItemCount() - 1)->SetBR(true);
        Data.AppendText("", 0, 0, TRVTag());  // an empty paragraph
        // The pending checkpoint attaches to the next appended item, which is why that item's
        // Checkpoint can be reached right after.
        Data.SetPendingCheckpoint("place", true, Tag("cp tag", 3));
        Data.AppendText("after the checkpoint", 0, 0, TRVTag());
        Data.GetItem(Data.ItemCount() - 1)->Checkpoint->Persistent = true;
        Data.SetPageBreakBefore(Data.ItemCount() - 1, true);

        auto br = std::make_unique<TRVBreakItemInfo>();
        br->Color = 0x00FF00;
        br->LineWidth = 3;
        br->Style = 1;
        br->ParaNo = 0;
        Data.AppendItem("", std::move(br));
        auto tab = std::make_unique<TRVTabItemInfo>();
        tab->TextStyleNo = 0;
        tab->ParaNo = 0;
        Data.AppendItem("", std::move(tab));
        Data.AppendText("after a tab", 0, -1, TRVTag());

        auto pic = std::make_unique<TRVGraphicItemInfo>(
            nullptr, std::make_unique<TRoundTripPicture>(std::string("\x89PIC\0\r\n\x1A body", 13)), 1);
        pic->ImageWidth = 40;
        pic->ImageHeight = 30;
        pic->Alt = "alternative";
        pic->VShift = -3;
        pic->SetHint("picture hint");
        pic->ParaNo = 1;
        pic->Tag = Tag("pic tag", 5);
        // This checkpoint attaches to the picture appended next.
        Data.SetPendingCheckpoint("on picture", false, TRVTag());
        Data.AppendItem("pic1", std::move(pic));
        auto hot =
            std::make_unique<TRVHotGraphicItemInfo>(nullptr, std::make_unique<TRoundTripPicture>("HOT"), 0);
        hot->ParaNo = -1;
        hot->Tag = Tag("http://example.org/", 6);
        Data.AppendItem("hot1", std::move(hot));

        auto button = std::make_unique<TButton>();
        button->SetName("Button7");
        // As a control read without a window is: hidden until a view places it.
        button->SetVisible(false);
        auto ctrl = std::make_unique<TRVControlItemInfo>(nullptr, std::move(button), 1);
        // The item is hidden as well as its button, so its visibility matches what a read
        // produces.
        ctrl->SetVisible(false);
        ctrl->Resizable = true;
        ctrl->ParaNo = 0;
        Data.AppendItem("Button7", std::move(ctrl));

        auto bullet = std::make_unique<TRVBulletItemInfo>();
        bullet->ImageList = &Images;
        bullet->ImageIndex = 2;
        bullet->Alt = "bullet";
        bullet->ParaNo = 0;
        Data.AppendItem("bullet1", std::move(bullet));
        auto spot = std::make_unique<TRVHotspotItemInfo>();
        spot->ImageList = &Images;
        spot->ImageIndex = 1;
        spot->HotImageIndex = 3;
        spot->ParaNo = -1;
        spot->Tag = Tag("#place", 9);
        Data.AppendItem("spot1", std::move(spot));

        auto marker = std::make_unique<TRVMarkerItemInfo>(nullptr, 0, 0, 4, true);
        marker->ParaNo = 2;
        Data.AppendItem("", std::move(marker));
        Data.AppendText("list item", 0, -1, TRVTag());
        Data.AppendText("last words", 0, 0, TRVTag());
        // The last checkpoint stays pending with no item after it. The test checks that it
        // survives the round trip.
        Data.SetPendingCheckpoint("the end", false, Tag("end", 4));

        Host.DocProperties()->Add("PageWidthMM=210");
        // A property value holding CRLF checks that line breaks inside a property survive.
        Host.DocProperties()->Add("Note=line one\r\nline two");
        Layout.LeftMargin = 11;
        Layout.RightMargin = 12;
        Layout.TopMargin = 13;
        Layout.BottomMargin = 14;
        Layout.MaxTextWidth = 600;
        // Non-default margins and layout fields mean that a dropped layout value would show up in
        // the second write.
        Layout.FirstParaAborted = 1;
        Layout.FirstMarkerListNo = 0;
        Layout.FirstMarkerLevel = 0;
        Color = 0x00FFEEDD;
        Background.Style = bsCentered;
    }

    // The whole document is written (false selects no selection-only save). EXPECT_TRUE records a
    // failed write without stopping the test.
    std::string Write() {
        TMemoryStream s;
        EXPECT_TRUE(Data.SaveRVFToStream(s, false, &Layout, &Background, Color));
        return s.ToString();
    }
    // Layout is reset first, so after the read it holds only what came from the stream; Color and
    // Background are filled in by the load.
    bool Read(const std::string& Bytes) {
        TMemoryStream s(Bytes);
        Layout = TRVLayoutInfo();
        return Data.LoadRVFFromStream(s, Color, &Layout, &Background);
    }
};

class RVFWriterRoundTrip : public testing::TestWithParam<TForm> {
protected:
    void SetUp() override {
        // Registration is repeated for every case: the writer, the reader, the document control
        // classes and the test picture class under its ClassName.
        RegisterRVFWriter();
        RegisterRVFReader();
        RegisterDocumentControlClasses();
        RegisterClass<TRoundTripPicture>("TRoundTripPicture");
    }
};

// Comparing bytes covers every field the writer emits. The checks in between catch a read that
// succeeds but warns, drops items or loses the trailing checkpoint.
TEST_P(RVFWriterRoundTrip, SecondWriteGivesTheSameBytes) {
    TDoc first(GetParam());
    first.Build();
    const std::string bytes = first.Write();
    ASSERT_FALSE(bytes.empty());

    TDoc second(GetParam());
    ASSERT_TRUE(second.Read(bytes)) << GetParam().Name;
    EXPECT_EQ(second.Host.RVFWarnings(), 0u);
    EXPECT_EQ(second.Data.ItemCount(), first.Data.ItemCount());
    ASSERT_NE(second.Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(second.Data.PendingCheckpoint()->Name, "the end");
    EXPECT_EQ(second.Write(), bytes) << GetParam().Name;
}

// Eight forms are tested. IntegerTags carries no Records options, and ItemsOnlyText has neither
// records nor binary, so only items and bodies are written.
INSTANTIATE_TEST_SUITE_P(
    Forms, RVFWriterRoundTrip,
    testing::Values(
        TForm{"Binary", Bodies | Records | RVSet(rvfoSaveBinary), true},
        TForm{"Text", Bodies | Records, true}, TForm{"BinaryNoBodies", Records | RVSet(rvfoSaveBinary), true},
        TForm{"TextNoBodies", Records, true},
        TForm{"BinaryStyleNames", Bodies | Records | RVSet(rvfoSaveBinary, rvfoUseStyleNames), true},
        TForm{"TextStyleNames", Bodies | Records | RVSet(rvfoUseStyleNames), true},
        TForm{"IntegerTags", Bodies | RVSet(rvfoSaveBinary), false}, TForm{"ItemsOnlyText", Bodies, true}),
    [](const testing::TestParamInfo<TForm>& Info) { return std::string(Info.param.Name); });

// This is a 3 by 2 raster of one color with one pixel changed, so the body is not uniform.
TBitmap SmallBitmap() {
    TBitmap b;
    TRasterImage r(3, 2, 0xFF336699);
    r.Scanline(1)[2] = 0xFF000000;
    b.SetRaster(r);
    return b;
}

// The view background with a picture (a real bitmap: the reader loads the body into a new TBitmap), and a
// bitmap picture item with transparency settings.
TEST(RVFWriterRoundTripBitmaps, BackgroundTransparentBitmapAndJpegInBothForms) {
    RegisterRVFWriter();
    RegisterRVFReader();
    RegisterDocumentModelGraphicClasses();
    for (bool binary : {false, true}) {
        const TForm form{"", Records | Bodies | (binary ? RVSet(rvfoSaveBinary) : 0u), true};
        TDoc first(form);
        first.Data.AppendText("x", 0, 0, TRVTag());
        auto pic = std::make_unique<TBitmap>(SmallBitmap());
        pic->SetTransparent(true);
        pic->SetTransparentMode(1);
        // 0x996633 is 10053171 in decimal, which is the tcolor value the write is checked for
        // below.
        pic->SetTransparentColor(0x996633);
        first.Data.AppendItem("bmp", std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(pic), 0));
        const std::string jpegBytes = test::MakeJpeg(5, 4, 10, 200, 30);
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromBytes(jpegBytes);
        first.Data.AppendItem("jpg", std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(jpeg), 0));
        first.Background.Image = std::make_unique<TBitmap>(SmallBitmap());
        first.Background.Style = bsTiled;
        first.Color = 0x123456;
        const std::string bytes = first.Write();
        // These property lines are expected in both the text and the binary form.
        EXPECT_NE(bytes.find("transparent=1\r\ntmode=1\r\ntcolor=10053171\r\n"), std::string::npos);
        TDoc second(form);
        ASSERT_TRUE(second.Read(bytes));
        EXPECT_EQ(second.Host.RVFWarnings(), 0u);
        EXPECT_EQ(second.Color, 0x123456);
        EXPECT_EQ(second.Background.Style, bsTiled);
        ASSERT_NE(dynamic_cast<TBitmap*>(second.Background.Image.get()), nullptr);
        // There are three items: the text "x", the bitmap and the JPEG, so index 2 is the JPEG.
        ASSERT_EQ(second.Data.ItemCount(), 3);
        auto* readJpeg = dynamic_cast<TJPEGImage*>(second.Data.GetItem(2)->AsImage());
        ASSERT_NE(readJpeg, nullptr);
        // The JPEG's bytes must come back exactly as they were loaded.
        EXPECT_EQ(readJpeg->Bytes(), jpegBytes);
        EXPECT_EQ(second.Write(), bytes);
    }
}

}  // namespace
