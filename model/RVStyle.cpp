/*
 * Sets up and adjusts the style sheet that the document's text, paragraph and list styles live in.
 * The constructor registers the cursors and fills default paragraph and text styles;
 * ApplyMainWindowStyleSheet replaces those defaults with a fixed set for one window. The
 * invalid-picture graphic is built lazily from a bitmap file made in memory, and can be replaced
 * by a clone of another graphic. When an image list goes away, the sheet clears every list level
 * that refers to it.
 */
#include "model/RVStyle.h"

#include "platform/Streams.h"
#include "platform/StringList.h"

namespace kvd {

void TFontInfos::AssignTo(TStringList& Strings) const {
    // The update bracket keeps the list from reacting to each of the clear and add steps; entries
    // follow the text styles in order.
    Strings.BeginUpdate();
    Strings.Clear();
    for (int i = 0; i < Count(); ++i) Strings.Add((*this)[i].StyleName);
    Strings.EndUpdate();
}

void TParaInfos::MakeFallback(TParaInfo& p) {
    p.SpaceBefore = p.SpaceAfter = p.LeftIndent = p.RightIndent = 1;
    p.Border.Color = 0x0000FF;
    p.Border.Style = rvbSingle;
    p.Border.Width = 2;
    p.Border.BorderOffsets.SetAll(1);
}

void RegisterRVCursors() {
    TCursorDescription hand;
    hand.SystemShape = crHandPoint;
    // crJump takes the system hand shape; the constructor calls this for every style sheet made.
    RegisterCursor(crJump, hand);
    RegisterCursor(crRVFlipArrow, FlipArrowCursor());
}

TRVStyle::TRVStyle() : FTextStyles(this), FParaStyles(this), FListStyles(this), FStyleTemplates(this) {
    RegisterRVCursors();

    // Paragraph style 0 keeps its defaults; style 1 is the centred one.
    FParaStyles.Add();
    TParaInfo& centered = FParaStyles.Add();
    centered.StyleName = "Centered";
    centered.Alignment = rvaCenter;

    struct Initial {
        const char* Name;
        TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    static const Initial initial[] = {
        {"Normal text", 0, clWindowText, false}, {"Heading", fsBold, 0xFF0000, false},
        {"Subheading", fsBold, 0x800000, false}, {"Keywords", fsItalic, 0x000080, false},
        {"Jump 1", fsUnderline, 0x008000, true}, {"Jump 2", fsUnderline, 0x008000, true},
    };
    for (const Initial& i : initial) {
        TFontInfo& f = FTextStyles.Add();
        f.StyleName = i.Name;
        f.Style = i.Style;
        f.Color = i.Color;
        f.Jump = i.Jump;
        // Jump styles take the JumpCursor value the sheet holds while constructing.
        if (i.Jump) f.JumpCursor = JumpCursor;
    }
}

TRVStyle::~TRVStyle() = default;

TGraphic* TRVStyle::InvalidPicture() {
    if (!FInvalidPicture) {
        // When the bitmap cannot be created, nullptr is returned and the next call tries again;
        // once loaded it is reused.
        if (auto bitmap = CreateGraphic("TBitmap")) {
            const std::string bytes = InvalidPictureBitmapBytes();
            TReadOnlyMemoryStream s(bytes.data(), bytes.size());
            bitmap->LoadFromStream(s);
            FInvalidPicture = std::move(bitmap);
        }
    }
    return FInvalidPicture.get();
}

void TRVStyle::SetInvalidPicture(const TGraphic* Value) {
    // The sheet keeps its own clone; passing nullptr clears it so the next InvalidPicture call
    // rebuilds the default.
    FInvalidPicture = Value ? Value->Clone() : nullptr;
}

void TRVStyle::ImageListDestroyed(const TCustomImageList* ImageList) {
    if (!ImageList) return;
    for (int i = 0; i < FListStyles.Count(); ++i) {
        TRVListLevelCollection& levels = FListStyles[i].Levels;
        // Levels keep a raw image list pointer, so every one using the destroyed list is cleared;
        // marker drawing skips a level with no image list.
        for (int j = 0; j < levels.Count(); ++j)
            if (levels[j].ImageList == ImageList) levels[j].ImageList = nullptr;
    }
}

std::string InvalidPictureBitmapBytes() {
    // 16 x 16, 24 bits per pixel, bottom-up rows of 48 bytes (already a multiple of 4).
    constexpr int size = 16;
    constexpr int rowBytes = size * 3;
    constexpr int imageBytes = rowBytes * size;
    // A 14-byte file header and a 40-byte info header, so the file is 54 + 768 = 822 bytes.
    constexpr int headerBytes = 14 + 40;
    std::string b;
    auto put16 = [&b](uint32_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&put16](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b += "BM";
    put32(headerBytes + imageBytes);
    put32(0);
    put32(headerBytes);
    put32(40);
    put32(size);
    put32(size);
    put16(1);
    put16(24);
    put32(0);  // no compression
    put32(imageBytes);
    put32(3780);  // 96 dpi in pixels per metre
    put32(3780);
    put32(0);
    put32(0);
    // BMP rows are stored bottom-up; the pattern is the same turned upside down, so the order does
    // not change the picture.
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            bool frame = row == 0 || x == 0 || row == size - 1 || x == size - 1;
            // The two diagonals run only over rows 3 to 12, so they stop short of the frame.
            bool cross = (x == row || x == size - 1 - row) && row > 2 && row < size - 3;
            bool red = frame || cross;
            // Pixels are blue, green, red; frame and cross pixels are pure red and the rest white.
            b += static_cast<char>(red ? 0x00 : 0xFF);  // blue
            b += static_cast<char>(red ? 0x00 : 0xFF);  // green
            b += static_cast<char>(0xFF);               // red
        }
    }
    return b;
}

void ApplyMainWindowStyleSheet(TRVStyle& Style) {
    Style.JumpCursor = crHandPoint;
    Style.FullRedraw = true;
    Style.HoverColor = clRed;
    Style.CheckpointColor = clLime;

    // With the list styles cleared, any marker's level lookup finds no list until new ones are
    // added.
    Style.ListStyles().Clear();
    Style.StyleTemplates().Clear();

    TFontInfos& text = Style.TextStyles();
    text.Clear();
    TFontInfo& normal = text.Add();
    normal.StyleName = "Normal";
    normal.FontName = "Arial";
    normal.JumpCursor = crDefault;

    TParaInfos& paras = Style.ParaStyles();
    paras.Clear();
    // Three paragraph styles, all named "Left", differ only in right indent; only the first is
    // marked standard.
    const int rightIndents[] = {0, 76, 8};
    for (int i = 0; i < 3; ++i) {
        TParaInfo& p = paras.Add();
        p.StyleName = "Left";
        p.Standard = i == 0;
        p.RightIndent = rightIndents[i];
    }
}

}  // namespace kvd
