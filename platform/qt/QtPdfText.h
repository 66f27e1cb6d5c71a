#pragma once
// Text for PDF pages, drawn as glyph runs measured in 1/64 device pixel.
//
// Qt's PDF engine writes every glyph of a text as a text operator of its own, with the distance from the
// previous glyph as a decimal number, and compresses the page afterwards: on long documents that is most of
// the printing time. Qt's text layout places glyphs on a grid of 1/64 pixel; drawn with a font 64 times
// the size under a scale of 1/64, the same positions are whole numbers, which the engine writes in a few
// digits instead of ten. The glyphs come from the font's character map directly, so Qt's text layout is
// not run for text that needs no shaping.
#include <QFont>
#include <QRawFont>
#include <memory>
#include <vector>

namespace kvd::qt {

class TPdfTextFont {
public:
    // The scale from the glyph runs' units to device pixels.
    static constexpr qreal kScale = 1.0 / 64;

    // Font: a realized font, its pixel size the em height in device pixels.
    explicit TPdfTextFont(const QFont& Font);
    // False when the font cannot be drawn this way (no outline font, decorations or spacing that the text
    // layout adds, stretching, a size beyond what the font engine takes at 64 times).
    bool Usable() const { return FUsable; }
    // The font at 64 times the size, for the glyph runs.
    const QRawFont& RunFont() const { return FRunFont; }
    // The glyph of C; 0 when C needs Qt's text layout (a control or zero-width character, a character that
    // needs shaping or that the font lacks, so that the layout would take it from another font).
    quint32 Glyph(char16_t C);

private:
    static constexpr quint32 kUnknown = 0xFFFFFFFFu;
    QRawFont FRunFont;
    bool FUsable = false;
    std::vector<std::unique_ptr<quint32[]>> FPages;  // 256 pages of 256 code units
};

}  // namespace kvd::qt
