/*
 * Tests the graphic classes that the registry builds by name: bitmaps, icons, metafiles, JPEG, GIF
 * and PNG. A parameterised suite runs each of eight sample pictures through the same contract:
 * load by class name, report its size, save the identical bytes, refuse truncation, survive
 * single-byte damage, read from the current stream position, and come out empty after a failed or
 * empty load. The remaining tests feed each decoder hand-built or deliberately altered bytes and
 * check the decoded pixels, transparency and header rules. Drawing is checked through a recording
 * canvas that keeps each call with its rectangle and raster.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Canvas.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/TestCanvas.h"

using namespace kvd;
using namespace kvd::test;

namespace {

// Registers both class sets on every call, so a test can use it no matter what ran before. An
// unknown name raises std::runtime_error rather than EInvalidGraphic, so a missing registration
// fails EXPECT_THROW(..., EInvalidGraphic) instead of passing it by accident.
std::unique_ptr<TGraphic> Load(const char* ClassName, const std::string& Bytes) {
    RegisterDocumentModelGraphicClasses();
    RegisterProgramGraphicClasses();
    std::unique_ptr<TGraphic> g = CreateGraphic(ClassName);
    if (!g) throw std::runtime_error("class not registered");
    TMemoryStream s(Bytes);
    g->LoadFromStream(s);
    return g;
}

// Serialises into a fresh memory stream and returns its whole contents; tests compare this against
// the loaded bytes and expect "" from an empty graphic.
std::string Save(const TGraphic& G) {
    TMemoryStream s;
    G.SaveToStream(s);
    return s.ToString();
}

// One parameter of the shared suite: the registered class name, a generator that builds fresh
// bytes for each test, and the size the loaded graphic must report.
struct TSample {
    const char* ClassName;
    std::function<std::string()> Make;
    int Width, Height;
};

// gtest calls this to print a parameter; without it a failure would dump the struct's raw bytes
// instead of the class name.
void PrintTo(const TSample& s, std::ostream* os) { *os << s.ClassName; }

// The metafile sizes follow from 96 pixels per inch: 1440 units at 1440 per inch is 1 inch, giving
// 96, and 720 gives 48. The EMF extents appear to be in hundredths of a millimetre, so 2540 is 1
// inch and gives 96.
std::vector<TSample> Samples() {
    return {
        {"TBitmap", [] { return MakeBmp(TestCard(false)); }, 4, 3},
        {"TBitmap", [] { return MakeBmp(TestCard(true)); }, 4, 3},
        {"TIcon", [] { return MakeIco(5, 4); }, 5, 4},
        {"TMetafile", [] { return MakePlaceableWmf(1440, 720, 1440); }, 96, 48},
        {"TMetafile", [] { return MakeEmf(2540, 1270); }, 96, 48},
        {"TJPEGImage", [] { return MakeJpeg(9, 7, 200, 30, 40); }, 9, 7},
        {"TGIFImage", [] { return MakeGif(6, 5, 2, true); }, 6, 5},
        {"TPNGObject", [] { return MakePng(TestCard(true)); }, 4, 3},
    };
}

class GraphicSample : public ::testing::TestWithParam<TSample> {
protected:
    // Each test may run alone (ctest runs them one by one), so none relies on another's registration.
    void SetUp() override {
        RegisterDocumentModelGraphicClasses();
        RegisterProgramGraphicClasses();
    }
};

TEST_P(GraphicSample, LoadsReportsItsSizeAndSavesTheSameBytes) {
    const std::string bytes = GetParam().Make();
    auto g = Load(GetParam().ClassName, bytes);
    EXPECT_EQ(g->ClassName(), GetParam().ClassName);
    EXPECT_FALSE(g->Empty());
    EXPECT_EQ(g->Width(), GetParam().Width);
    EXPECT_EQ(g->Height(), GetParam().Height);
    // The saved form must equal the input byte for byte, and so must the clone's, so neither
    // loading nor cloning may re-encode.
    EXPECT_EQ(Save(*g), bytes);
    auto copy = g->Clone();
    EXPECT_EQ(copy->ClassName(), GetParam().ClassName);
    EXPECT_EQ(Save(*copy), bytes);
    EXPECT_EQ(copy->Width(), GetParam().Width);
}

TEST_P(GraphicSample, RefusesEveryCutOfItsBytes) {
    const std::string bytes = GetParam().Make();
    // Starts at 1 because a zero-length body is a valid empty graphic (see
    // EmptyBodyIsAnEmptyGraphic), not a refusal; every other proper prefix must raise
    // EInvalidGraphic.
    for (size_t n = 1; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(Load(GetParam().ClassName, bytes.substr(0, n)), EInvalidGraphic);
    }
}

TEST_P(GraphicSample, SurvivesEveryByteFlipped) {
    // Damaged bytes either load (some bytes carry no structure) or raise EInvalidGraphic; decoding and
    // drawing a loaded one never fails.
    const std::string bytes = GetParam().Make();
    TRecordingCanvas canvas;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Three masks per byte: the lowest bit, the highest bit, and all eight bits.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string damaged = bytes;
            damaged[i] = char(damaged[i] ^ flip);
            std::unique_ptr<TGraphic> g;
            try {
                g = Load(GetParam().ClassName, damaged);
            } catch (const EInvalidGraphic&) {
                continue;
            }
            // A damaged picture that still loads keeps its damaged bytes verbatim, and Draw must
            // not throw on it.
            EXPECT_EQ(Save(*g), damaged);
            g->Draw(canvas, Rect(0, 0, 20, 20));
        }
    }
}

TEST_P(GraphicSample, LoadsFromTheStreamPositionToItsEnd) {
    const std::string bytes = GetParam().Make();
    // Uses CreateGraphic directly, not Load, so this relies on the registration done in SetUp.
    auto g = CreateGraphic(GetParam().ClassName);
    ASSERT_NE(g, nullptr);
    TMemoryStream s("prefix" + bytes);
    // Position 6 is just past "prefix", so the graphic must read from there to the end and ignore
    // the leading bytes.
    s.SetPosition(6);
    g->LoadFromStream(s);
    EXPECT_EQ(Save(*g), bytes);
}

TEST_P(GraphicSample, FailedLoadLeavesTheGraphicEmpty) {
    // Loads a valid picture first, so the checks below prove that a failed load clears earlier
    // content rather than merely starting out empty.
    auto g = Load(GetParam().ClassName, GetParam().Make());
    TMemoryStream junk(std::string("not a picture at all"));
    EXPECT_THROW(g->LoadFromStream(junk), EInvalidGraphic);
    EXPECT_TRUE(g->Empty());
    EXPECT_EQ(g->Width(), 0);
    EXPECT_EQ(Save(*g), "");
}

TEST_P(GraphicSample, EmptyBodyIsAnEmptyGraphic) {
    auto g = Load(GetParam().ClassName, "");
    EXPECT_TRUE(g->Empty());
    EXPECT_EQ(Save(*g), "");
    TRecordingCanvas canvas;
    g->Draw(canvas, Rect(0, 0, 10, 10));
    // An empty graphic must issue no canvas calls at all, not even a placeholder.
    EXPECT_TRUE(canvas.Calls().empty());
}

// Each TEST_P above runs once for each of the eight entries Samples() returns.
INSTANTIATE_TEST_SUITE_P(AllClasses, GraphicSample, ::testing::ValuesIn(Samples()));

TEST(GraphicRegistration, DocumentModelAndProgramRegisterTheirClasses) {
    // Unregisters all six names so registrations left by earlier tests in the same process don't
    // hide which call registers which class.
    for (const char* name : {"TBitmap", "TIcon", "TMetafile", "TJPEGImage", "TGIFImage", "TPNGObject"})
        TClassRegistry::Instance().UnregisterClass(name);
    RegisterDocumentModelGraphicClasses();
    for (const char* name : {"TBitmap", "TIcon", "TMetafile", "TJPEGImage"}) {
        auto g = CreateGraphic(name);
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->ClassName(), name);
        EXPECT_TRUE(g->Empty());
    }
    // After only the document-model registration, the GIF class is not yet known and CreateGraphic
    // returns null.
    EXPECT_FALSE(CreateGraphic("TGIFImage"));
    RegisterProgramGraphicClasses();
    // Lower-case lookup still finds the class, so name matching ignores case.
    EXPECT_EQ(CreateGraphic("tgifimage")->ClassName(), "TGIFImage");
    EXPECT_EQ(CreateGraphic("TPNGObject")->ClassName(), "TPNGObject");
}

// --- Pixels

TEST(BitmapDecode, TrueColourAndAlphaRoundTripThroughSetRaster) {
    for (bool alpha : {false, true}) {
        TBitmap b;
        b.SetRaster(TestCard(alpha));
        // The bit depth follows the raster: 32 when it carries alpha, 24 when it does not.
        EXPECT_EQ(b.BitCount(), alpha ? 32 : 24);
        ASSERT_TRUE(b.Raster());
        EXPECT_EQ(*b.Raster(), TestCard(alpha));
    }
}

// A 3x2 BMP with the given info-header fields, palette and pixel rows appended as they are.
std::string HandBmp(int BitCount, uint32_t Compression, int Height, const std::string& Palette,
                    const std::string& Bits, int ClrUsed = 0) {
    // Info header fields in order: header size, width (fixed at 3), height (negative for top-down
    // rows), planes, bit count, compression, image size, two resolutions, colours used and
    // important colours, for 40 bytes in all.
    std::string info;
    Put32(info, 40);
    Put32(info, 3);
    Put32(info, static_cast<uint32_t>(Height));
    Put16(info, 1);
    Put16(info, BitCount);
    Put32(info, Compression);
    Put32(info, static_cast<uint32_t>(Bits.size()));
    Put32(info, 0), Put32(info, 0);
    Put32(info, ClrUsed);
    Put32(info, 0);
    std::string s = "BM";
    // The file size is the 14-byte file header plus the 40-byte info header, palette and bits;
    // with kPalette4 and 8 bytes of bits that is 78.
    Put32(s, static_cast<uint32_t>(14 + info.size() + Palette.size() + Bits.size()));
    Put32(s, 0);
    // The pixel offset points just past the palette, for example 14 + 40 + 16 = 70 with kPalette4.
    Put32(s, static_cast<uint32_t>(14 + info.size() + Palette.size()));
    return s + info + Palette + Bits;
}

// Four 4-byte palette entries, which matches the ClrUsed of 4 passed by every case that uses it.
const std::string kPalette4 =
    std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);

struct THandBmpCase {
    const char* Name;
    std::string Bytes;
};

// Each parameter is a complete hand-built BMP whose palette indices encode the same 3x2 picture in
// a different storage form.
class BitmapPalette : public ::testing::TestWithParam<THandBmpCase> {};

// Each case draws red green blue on the top row and white red green on the bottom row.
TEST_P(BitmapPalette, DecodesIndexedRows) {
    TBitmap b;
    b.LoadFromBytes(GetParam().Bytes);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    const TRasterImage* r = b.Raster();
    ASSERT_TRUE(r);
    // Row 0 is the top row whatever the storage order: a positive height stores the bottom row
    // first, and TopDown8's negative height stores the top row first.
    EXPECT_EQ(r->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(r->Pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(r->Pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(r->Pixel(0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(r->Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(r->Pixel(2, 1), 0xFF00FF00u);
}

// The custom name generator uses each case's Name, so failures are reported as Rgb8, Rle4Delta and
// so on.
INSTANTIATE_TEST_SUITE_P(
    Forms, BitmapPalette,
    ::testing::Values(
        THandBmpCase{"Rgb8",
                     HandBmp(8, 0, 2, kPalette4, std::string("\x03\x00\x01\x00\x00\x01\x02\x00", 8), 4)},
        THandBmpCase{"Rgb4",
                     HandBmp(4, 0, 2, kPalette4, std::string("\x30\x10\x00\x00\x01\x20\x00\x00", 8), 4)},
        THandBmpCase{"TopDown8",
                     HandBmp(8, 0, -2, kPalette4, std::string("\x00\x01\x02\x00\x03\x00\x01\x00", 8), 4)},
        THandBmpCase{
            "Rle8",
            HandBmp(8, 1, 2, kPalette4,
                    std::string("\x01\x03\x01\x00\x01\x01\x00\x00\x00\x03\x00\x01\x02\x00\x00\x01", 16), 4)},
        THandBmpCase{
            "Rle4Delta",
            HandBmp(4, 2, 2, kPalette4,
                    // bottom row: 3, then 0 1 as one run; on the top row a delta
                    // skips pixel 0 (left as colour 0), then a run of 1 2
                    std::string("\x01\x30\x02\x01\x00\x00\x00\x02\x01\x00\x02\x12\x00\x01", 14), 4)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BitmapDecode, RleWithoutEndOfBitmapIsRefusedUnlessAllRowsAreDone) {
    TBitmap b;
    // Both rows ended with end-of-line and no end-of-bitmap: accepted.
    b.LoadFromBytes(HandBmp(8, 1, 2, kPalette4, std::string("\x03\x01\x00\x00\x03\x02\x00\x00", 8), 4));
    EXPECT_EQ(b.Width(), 3);
    // One row only: refused.
    EXPECT_THROW(b.LoadFromBytes(HandBmp(8, 1, 2, kPalette4, std::string("\x03\x01\x00\x00", 4), 4)),
                 EInvalidGraphic);
    // An absolute run longer than the data: refused.
    EXPECT_THROW(b.LoadFromBytes(HandBmp(8, 1, 2, kPalette4, std::string("\x00\x09\x01\x02", 4), 4)),
                 EInvalidGraphic);
}

TEST(BitmapDecode, SixteenBitFiveFiveFive) {
    // 0x7C00 red, 0x03E0 green; rows padded to 4 bytes (6 bytes of pixels + 2).
    const std::string bits("\x00\x7C\xE0\x03\x1F\x00\x00\x00\xFF\x7F\x00\x00\x00\x00\x00\x00", 16);
    TBitmap b;
    // No palette and ClrUsed 0: sixteen-bit pixels are read as direct colour, each row 3 x 2 = 6
    // bytes padded to 8, with the first stored row shown at y = 1.
    b.LoadFromBytes(HandBmp(16, 0, 2, "", bits));
    ASSERT_TRUE(b.Raster());
    EXPECT_EQ(b.Raster()->Pixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(b.Raster()->Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.Raster()->Pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(b.Raster()->Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapDecode, ZeroPixelOffsetFallsBackToTheBytesAfterThePalette) {
    std::string bytes = HandBmp(8, 0, 2, kPalette4, std::string("\x03\x00\x01\x00\x00\x01\x02\x00", 8), 4);
    // Bytes 10 and 11 are the low half of the pixel-offset field. The offset here is 70, so
    // zeroing them makes the field 0, and the decoder must then find the rows right after the
    // palette.
    bytes[10] = bytes[11] = 0;
    TBitmap b;
    b.LoadFromBytes(bytes);
    ASSERT_TRUE(b.Raster());
    EXPECT_EQ(b.Raster()->Pixel(0, 0), 0xFFFF0000u);
}

struct TBadHeader {
    const char* Name;
    int Offset;  // into the info header
    uint32_t Value;
};

class BitmapBadHeader : public ::testing::TestWithParam<TBadHeader> {};

TEST_P(BitmapBadHeader, IsRefusedBeforeAnyPixelIsRead) {
    std::string bytes = MakeBmp(TestCard(false));
    for (int i = 0; i < 4; ++i)
        bytes[14 + GetParam().Offset + i] = char((GetParam().Value >> (8 * i)) & 0xFF);
    TBitmap b;
    EXPECT_THROW(b.LoadFromBytes(bytes), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapBadHeader,
    ::testing::Values(TBadHeader{"HugeWidth", 4, 20000}, TBadHeader{"HugeArea", 4, 16384},
                      TBadHeader{"ZeroWidth", 4, 0}, TBadHeader{"NegativeWidth", 4, 0xFFFFFFFF},
                      TBadHeader{"ZeroHeight", 8, 0}, TBadHeader{"MinHeight", 8, 0x80000000u},
                      TBadHeader{"BitCount7", 12, 0x00070001}, TBadHeader{"JpegCompression", 16, 4},
                      TBadHeader{"HeaderPastEnd", 0, 4000}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BitmapTransparency, FixedAndAutomaticColours) {
    TBitmap b;
    EXPECT_TRUE(b.HasTransparencySettings());
    b.SetRaster(TestCard(false));
    // Automatic: the bottom-left pixel (0x102030 as ARGB is the colour 0x302010).
    EXPECT_EQ(b.TransparentMode(), 0);
    EXPECT_EQ(b.TransparentColor(), 0x302010);
    b.SetTransparentColor(0x0000FF);
    EXPECT_EQ(b.TransparentColor(), 0x302010);
    b.SetTransparentMode(1);
    EXPECT_EQ(b.TransparentColor(), 0x0000FF);

    // Drawing clears the red pixel only when transparent.
    TRecordingCanvas canvas;
    b.Draw(canvas, Rect(0, 0, 8, 6));
    ASSERT_EQ(canvas.Calls().size(), 1u);
    // With Transparent still false, the red pixel is drawn unchanged even though red is the fixed
    // transparent colour.
    EXPECT_EQ(canvas.Calls()[0].Image->Pixel(0, 0), 0xFFFF0000u);
    b.SetTransparent(true);
    b.Draw(canvas, Rect(0, 0, 8, 6));
    ASSERT_EQ(canvas.Calls().size(), 2u);
    EXPECT_EQ(canvas.Calls()[1].Op, "StretchDrawRaster");
    EXPECT_EQ(canvas.Calls()[1].Rect, Rect(0, 0, 8, 6));
    // The fixed colour 0x0000FF is red in the same byte order as 0x302010 above, so the red pixel
    // at (0,0) becomes fully transparent 0 while green stays.
    EXPECT_EQ(canvas.Calls()[1].Image->Pixel(0, 0), 0u);
    EXPECT_EQ(canvas.Calls()[1].Image->Pixel(1, 0), 0xFF00FF00u);

    // The clone must carry over the transparency flag, the mode and the fixed colour, not only the
    // pixels.
    auto copy = b.Clone();
    EXPECT_TRUE(copy->Transparent());
    EXPECT_EQ(copy->TransparentMode(), 1);
    EXPECT_EQ(copy->TransparentColor(), 0x0000FF);
}

TEST(BitmapAssign, ConvertsADecodablePictureAndRefusesTheReverse) {
    TPNGObject png;
    png.LoadFromBytes(MakePng(TestCard(true)));
    TBitmap b;
    b.Assign(png);
    ASSERT_TRUE(b.Raster());
    EXPECT_EQ(*b.Raster(), TestCard(true));
    TJPEGImage jpeg;
    // A JPEG cannot take a bitmap and raises EConvertError, whereas a bitmap takes a PNG by
    // copying its decoded raster.
    EXPECT_THROW(jpeg.Assign(b), EConvertError);
    TPNGObject other;
    other.Assign(png);
    // Assigning between two PNGs copies the stored bytes exactly and keeps the transparency.
    EXPECT_EQ(other.Bytes(), png.Bytes());
    EXPECT_TRUE(other.Transparent());
}

TEST(PngDecode, KeepsColoursAndAlpha) {
    TPNGObject p;
    p.LoadFromBytes(MakePng(TestCard(true)));
    EXPECT_TRUE(p.Transparent());
    ASSERT_TRUE(p.Raster());
    EXPECT_EQ(*p.Raster(), TestCard(true));
}

TEST(PngDecode, AFlippedBitInsideTheImageDataFailsItsChecksum) {
    std::string bytes = MakePng(TestCard(false));
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // IDAT starts at idat + 4, so this flips a bit in the third byte of the chunk's compressed
    // data, which must make the load fail on its checksum.
    bytes[idat + 6] = char(bytes[idat + 6] ^ 0x10);
    TPNGObject p;
    EXPECT_THROW(p.LoadFromBytes(bytes), EInvalidGraphic);
}

TEST(JpegDecode, DecodesColourAndGrey) {
    TJPEGImage j;
    j.LoadFromBytes(MakeJpeg(16, 8, 200, 30, 40));
    EXPECT_FALSE(j.Grayscale());
    EXPECT_FALSE(j.HasTransparencySettings());
    ASSERT_TRUE(j.Raster());
    const uint32_t p = j.Raster()->Pixel(7, 3);
    // Pixels are ARGB: red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; a tolerance of 4
    // absorbs lossy compression error.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 30, 4);
    EXPECT_NEAR(int(p & 0xFF), 40, 4);
    EXPECT_EQ(p >> 24, 0xFFu);

    j.LoadFromBytes(MakeJpeg(8, 8, 90, 0, 0, true));
    EXPECT_TRUE(j.Grayscale());
    ASSERT_TRUE(j.Raster());
    const uint32_t g = j.Raster()->Pixel(3, 3);
    EXPECT_NEAR(int(g & 0xFF), 90, 2);
    // A greyscale pixel has equal red and blue, so the grey is copied into every channel.
    EXPECT_EQ((g >> 16) & 0xFF, g & 0xFF);
}

TEST(JpegDecode, StrayBytesBetweenSegmentsAreSkippedButAMissingEndIsNot) {
    const std::string good = MakeJpeg(8, 8, 10, 200, 30);
    ASSERT_EQ(good.substr(2, 2), "\xFF\xE0");  // the JFIF segment follows the start of image
    // The APP0 length at bytes 4 and 5 is big-endian and includes its own two bytes, so adding it
    // to 4 gives the offset of the next marker, where the two stray bytes are inserted.
    const size_t afterApp0 = 4 + ((uint8_t(good[4]) << 8) | uint8_t(good[5]));
    std::string stray = good;
    stray.insert(afterApp0, std::string("\x00\x12", 2));
    TJPEGImage j;
    j.LoadFromBytes(stray);
    EXPECT_EQ(j.Width(), 8);
    ASSERT_TRUE(j.Raster());
    EXPECT_NEAR(int((j.Raster()->Pixel(2, 2) >> 8) & 0xFF), 200, 4);
    // The same bytes with the end-of-image marker replaced.
    std::string cut = good;
    // Zeroing the last byte breaks the end-of-image marker, which the decoder must treat as a
    // missing end rather than stray bytes.
    cut[cut.size() - 1] = 0;
    EXPECT_THROW(j.LoadFromBytes(cut), EInvalidGraphic);
}

TEST(JpegDecode, RefusesAFrameLargerThanTheLimit) {
    std::string bytes = MakeJpeg(8, 8, 1, 2, 3);
    // After the SOF0 marker come a 2-byte length and a 1-byte precision, so height sits at sof + 5
    // and width at sof + 7; 0x4E20 is 20000.
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Height and width (big-endian) after the length and precision: 20000 x 20000.
    bytes[sof + 5] = char(0x4E), bytes[sof + 6] = char(0x20), bytes[sof + 7] = char(0x4E),
                bytes[sof + 8] = char(0x20);
    TJPEGImage j;
    EXPECT_THROW(j.LoadFromBytes(bytes), EInvalidGraphic);
}

TEST(GifDecode, FirstFrameWithTransparencyAndInterlace) {
    for (bool interlace : {false, true}) {
        TGIFImage g;
        g.LoadFromBytes(MakeGif(5, 9, 3, true, interlace));
        EXPECT_EQ(g.FrameCount(), 3);
        EXPECT_TRUE(g.Transparent());
        const TRasterImage* r = g.Raster();
        ASSERT_TRUE(r);
        const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0u};
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 5; ++x) ASSERT_EQ(r->Pixel(x, y), colours[(x + y) % 4]) << x << "," << y;
    }
}

TEST(GifDecode, AFileWithoutFramesIsRefused) {
    std::string bytes = MakeGif(2, 2, 1, false);
    // Searching from byte 25 skips the 13-byte header and screen descriptor plus the next 12
    // bytes, so a 0x2C inside them is not mistaken for the frame separator.
    const size_t frame = bytes.find('\x2C', 13 + 12);
    ASSERT_NE(frame, std::string::npos);
    TGIFImage g;
    // Cutting at the frame and appending the ';' trailer leaves a well-formed file with no images,
    // which must still be refused.
    EXPECT_THROW(g.LoadFromBytes(bytes.substr(0, frame) + ";"), EInvalidGraphic);
}

TEST(IconDecode, MaskMakesPixelsTransparent) {
    TIcon i;
    i.LoadFromBytes(MakeIco(5, 4));
    EXPECT_EQ(i.ImageCount(), 1);
    EXPECT_TRUE(i.Transparent());
    const TRasterImage* r = i.Raster();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Pixel(0, 0), 0u);
    EXPECT_EQ(r->Pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(r->Pixel(0, 3), 0xFFFF0000u);
}

TEST(IconDecode, EmbeddedPngImage) {
    const std::string png = MakePng(TestCard(true));
    std::string ico;
    // The icon header has reserved 0, type 1 and one image, and is followed by a 16-byte directory
    // entry: width 4, height 3, two zero bytes, 1 plane, 32 bits, the data size, and offset 22 = 6
    // + 16.
    Put16(ico, 0), Put16(ico, 1), Put16(ico, 1);
    ico += std::string("\x04\x03\x00\x00", 4);
    Put16(ico, 1), Put16(ico, 32);
    Put32(ico, static_cast<uint32_t>(png.size()));
    Put32(ico, 22);
    TIcon i;
    i.LoadFromBytes(ico + png);
    EXPECT_EQ(i.Width(), 4);
    ASSERT_TRUE(i.Raster());
    EXPECT_EQ(*i.Raster(), TestCard(true));
}

TEST(MetafileHeader, PlaceableWithZeroUnitsPerInchIsSizedAsTwips) {
    TMetafile m;
    const std::string bytes = MakePlaceableWmf(2880, 1440, 0);
    m.LoadFromBytes(bytes);
    EXPECT_FALSE(m.Enhanced());
    EXPECT_EQ(m.Inch(), 0);
    // Zero units per inch is read as 1440 twips per inch: 2880 units is 2 inches, so 192 pixels,
    // and 2 inches is 5080 hundredths of a millimetre.
    EXPECT_EQ(m.Width(), 192);
    EXPECT_EQ(m.Height(), 96);
    EXPECT_EQ(m.MMWidth(), 5080);
    // Setting the units rewrites the header with a valid checksum; the records stay.
    m.SetInch(1440);
    EXPECT_EQ(m.Inch(), 1440);
    EXPECT_EQ(m.Bytes(), MakePlaceableWmf(2880, 1440, 1440));
    // The first 22 bytes are the placeable header; only they may change, and the records after
    // them stay byte-identical.
    EXPECT_EQ(m.Bytes().substr(22), bytes.substr(22));
    TMetafile back;
    back.LoadFromBytes(m.Bytes());
    EXPECT_EQ(back.Inch(), 1440);
    m.SetInch(720);
    // At 720 units per inch the same 2880 units measure 4 inches, so the width doubles to 384.
    EXPECT_EQ(m.Width(), 384);
}

TEST(MetafileHeader, BadPlaceableChecksumOrSignatureIsRefused) {
    std::string bytes = MakePlaceableWmf(100, 100, 1440);
    // Flips a bit in the placeable header's checksum field at offset 20.
    bytes[20] = char(bytes[20] ^ 1);
    TMetafile m;
    EXPECT_THROW(m.LoadFromBytes(bytes), EInvalidGraphic);
    std::string emf = MakeEmf(100, 100);
    // Overwrites the first byte of the EMF signature, which sits at offset 40 of the header.
    emf[40] = 'X';
    EXPECT_THROW(m.LoadFromBytes(emf), EInvalidGraphic);
    std::string plain = MakePlaceableWmf(100, 100, 1440).substr(22);  // no placeable header
    EXPECT_THROW(m.LoadFromBytes(plain), EInvalidGraphic);
}

TEST(MetafileHeader, EnhancedReportsItsFrameAndDrawsAPlaceholder) {
    TMetafile m;
    m.LoadFromBytes(MakeEmf(5080, 2540));
    EXPECT_TRUE(m.Enhanced());
    EXPECT_EQ(m.Inch(), 0);
    EXPECT_EQ(m.MMWidth(), 5080);
    // The 5080 x 2540 frame is 2 x 1 inches, so 192 x 96 pixels, with Inch reported as 0 for
    // enhanced files.
    EXPECT_EQ(m.Width(), 192);
    EXPECT_EQ(m.Height(), 96);
    m.SetInch(1440);  // not for enhanced metafiles
    EXPECT_EQ(m.Bytes(), MakeEmf(5080, 2540));
    TRecordingCanvas canvas;
    m.Draw(canvas, Rect(0, 0, 50, 40));
    EXPECT_EQ(canvas.Log("Rectangle"), std::vector<std::string>{"Rectangle(0,0,50,40)"});
}

TEST(GraphicDraw, DecodablePicturesStretchTheirPixelsAndOthersAPlaceholder) {
    TRecordingCanvas canvas;
    TGIFImage gif;
    gif.LoadFromBytes(MakeGif(3, 3, 1, false));
    gif.Draw(canvas, Rect(10, 10, 40, 40));
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].Op, "StretchDrawRaster");
    // The canvas receives the GIF's own raster pointer, so a decodable picture is drawn from its
    // cached pixels rather than from a new copy.
    EXPECT_EQ(canvas.Calls()[0].Image, gif.Raster());
    canvas.Clear();

    // A GIF whose blocks are sound but whose compressed pixels are not: it loads, and draws the
    // placeholder.
    std::string bytes = MakeGif(8, 8, 1, false);
    // The image descriptor is 10 bytes long, so data indexes the LZW minimum code size, and data +
    // 1 holds the size of the first data sub-block, whose bytes are all set to 0xFF.
    const size_t data = bytes.rfind(char(0x2C)) + 10;  // after the frame descriptor: the code size
    ASSERT_EQ(bytes[data], 2);
    const size_t size = uint8_t(bytes[data + 1]);
    for (size_t i = 0; i < size; ++i) bytes[data + 2 + i] = char(0xFF);
    TGIFImage bad;
    bad.LoadFromBytes(bytes);
    // The block structure still loads, but decoding fails and Raster() returns null, which makes
    // Draw fall back to the placeholder rectangle.
    EXPECT_EQ(bad.Raster(), nullptr);
    bad.Draw(canvas, Rect(0, 0, 8, 8));
    EXPECT_EQ(canvas.Log("Rectangle"), std::vector<std::string>{"Rectangle(0,0,8,8)"});
}

}  // namespace
