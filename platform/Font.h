#pragma once
// A font as a property holder: what controls publish under "Font." in component streams. Canvas
// implementations map it to a device font; it draws nothing itself.
#include <cstdint>
#include <string>

#include "platform/Classes.h"
#include "platform/Colors.h"

namespace kvd {

// Font style bits (a set: bit 1 << ordinal) and pitch, shared by fonts, text styles and the canvas.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

class TFont : public TPersistent {
public:
    std::string ClassName() const override { return "TFont"; }
    void Assign(const TPersistent& Source) override;
    const TPropertyTable* PropertyTable() const override;

    std::string Name = "MS Sans Serif";  // ANSI face name
    int Height = -11;                    // negative: character height in pixels; positive: cell height
    uint8_t Style = 0;                   // set: bit 0 bold, 1 italic, 2 underline, 3 strike-out
    TColor Color = clWindowText;
    uint8_t Charset = 1;  // DEFAULT_CHARSET
    TFontPitch Pitch = fpDefault;
    int PixelsPerInch = 96;  // the resolution Height is measured in

    // Size in points, from and to Height at PixelsPerInch.
    int Size() const;
    void SetSize(int Points);

    bool operator==(const TFont& o) const {
        return Name == o.Name && Height == o.Height && Style == o.Style && Color == o.Color &&
               Charset == o.Charset && Pitch == o.Pitch;
    }
};

}  // namespace kvd
