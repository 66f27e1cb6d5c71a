/*
 * Holds font state, with Height converted to and from point size at PixelsPerInch, Assign from
 * another font, and a property table that maps the fields to stream properties.
 */
#include "platform/Font.h"

#include "platform/MulDiv.h"
#include "platform/Properties.h"

namespace kvd {

void TFont::Assign(const TPersistent& Source) {
    if (auto* f = dynamic_cast<const TFont*>(&Source)) {
        Name = f->Name;
        // Height is rescaled to this font's resolution, and PixelsPerInch is not copied: -20 at
        // 120 dpi becomes -16 at 96.
        Height = MulDiv(f->Height, PixelsPerInch, f->PixelsPerInch);
        Style = f->Style;
        Color = f->Color;
        Charset = f->Charset;
        Pitch = f->Pitch;
        return;
    }
    TPersistent::Assign(Source);
}

// A negative Height is the character height, so Size negates it: Height -16 at 96 dpi gives 12
// points, and SetSize(12) gives -16 back.
int TFont::Size() const { return -MulDiv(Height, 72, PixelsPerInch); }

void TFont::SetSize(int Points) { Height = -MulDiv(Points, PixelsPerInch, 72); }

const TPropertyTable* TFont::PropertyTable() const {
    static const TEnumNames pitches{"fpDefault", "fpVariable", "fpFixed"};
    static const TEnumNames styles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    // Built once on the first call and shared by every font.
    static const TPropertyTable table = TPropertyTable::Build<TFont>([](auto& b) {
        b.Integer("Charset", &TFont::Charset).Idents(CharsetIdents()).Default(1);
        // No declared default: a stored font always carries its colour.
        b.Integer("Color", &TFont::Color).Idents(ColorIdents());
        b.Integer("Height", &TFont::Height);
        b.String("Name", &TFont::Name);
        b.Enumeration("Pitch", pitches, &TFont::Pitch).Default(fpDefault);
        b.Set("Style", styles, &TFont::Style).Default(0);
    });
    return &table;
}

}  // namespace kvd
