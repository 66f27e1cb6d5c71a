#include "platform/qt/QtPdfText.h"

#include <algorithm>

#include "platform/qt/QtCanvas.h"

namespace kvd::qt {

namespace {
// Font engines take sizes up to 0xFFFF pixels; larger text keeps Qt's text layout.
constexpr int kMaxRunPixelSize = 32767;
}  // namespace

TPdfTextFont::TPdfTextFont(const QFont& Font) {
    // Decorations and spacing are added by the text layout; stretching changes the advances.
    if (Font.underline() || Font.strikeOut() || Font.overline() || Font.letterSpacing() != 0 ||
        Font.wordSpacing() != 0 || (Font.stretch() != 0 && Font.stretch() != QFont::Unstretched) ||
        Font.pixelSize() <= 0 || Font.pixelSize() > kMaxRunPixelSize / 64)
        return;
    QFont big = Font;
    big.setPixelSize(Font.pixelSize() * 64);
    FRunFont = QRawFont::fromFont(big);
    if (!FRunFont.isValid() || FRunFont.pixelSize() != big.pixelSize()) return;
    FPages.resize(256);
    FUsable = true;
}

quint32 TPdfTextFont::Glyph(char16_t C) {
    std::unique_ptr<quint32[]>& page = FPages[C >> 8];
    if (!page) {
        page = std::make_unique<quint32[]>(256);
        std::fill_n(page.get(), 256, kUnknown);
    }
    quint32& g = page[C & 0xFF];
    if (g != kUnknown) return g;
    g = 0;
    // Zero-width characters get no advance from the text layout; they are left to it.
    const bool zeroWidth = (C >= 0x200B && C <= 0x200D) || C == 0x2060;
    if (!NeedsNoShaping(C) || zeroWidth) return g;
    const QChar ch(C);
    quint32 glyph = 0;
    int count = 1;
    if (FRunFont.glyphIndexesForChars(&ch, 1, &glyph, &count) && count == 1) g = glyph;
    return g;
}

}  // namespace kvd::qt
