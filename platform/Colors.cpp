/*
 * Resolves system colours to RGB through a fixed colour scheme indexed by system colour number. It
 * also converts between colour values and their identifier names by a linear search of one name
 * table, which both directions share.
 */
#include "platform/Colors.h"

#include <array>
#include <utility>

#include "platform/Classes.h"

namespace kvd {

namespace {

// The classic desktop colour scheme, by system colour number (0x00BBGGRR).
constexpr std::array<TColor, 31> kSystemScheme = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0x6A240A, 0xC8D0D4,
};

// The table is searched front to back in both directions. ColorToIdent returns the name of the
// first entry whose value matches, and IdentToColor returns the value of the first entry whose
// name matches.
const std::pair<TColor, const char*> kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

// For a system colour, only the low byte is used as the index into the scheme; an index past the
// table's end gives 0. Any other colour is returned unchanged.
TColor ColorToRGB(TColor c) {
    if (IsSystemColor(c)) {
        unsigned n = static_cast<uint32_t>(c) & 0xFF;
        return n < kSystemScheme.size() ? kSystemScheme[n] : 0;
    }
    return c;
}

// Returns the name spelled as in the table, or nullopt for a colour that has no name, such as an
// arbitrary RGB value.
std::optional<std::string> ColorToIdent(TColor c) {
    for (const auto& [value, name] : kColorIdents)
        if (value == c) return std::string(name);
    return std::nullopt;
}

// Matching uses SameText, so "CLRED" and "clred" both give clRed; an unknown identifier gives
// nullopt.
std::optional<TColor> IdentToColor(std::string_view ident) {
    for (const auto& [value, name] : kColorIdents)
        if (SameText(ident, name)) return value;
    return std::nullopt;
}

}  // namespace kvd
