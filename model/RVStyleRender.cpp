// The style sheet applies its styles: fonts and colours on a canvas, styled text, paragraph backgrounds
// and borders, checkpoint and page-break marks, tab stops.
#include "model/RVStyleRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/RVStyle.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/MulDiv.h"

namespace kvd {

// Returns a mutable reference to a function-local static, so a change made through it affects
// every later DrawStyledText call. That function consults only the space and NBSP bits.
TRVSpecialCharacters& RVVisibleSpecialCharacters() {
    static TRVSpecialCharacters Set = rvscSpace | rvscNBSP | rvscParagraph | rvscSoftHyphen | rvscTab;
    return Set;
}

// Scales a screen-pixel value by DevicePPIX / ScreenPPIX. For example, 10 at 96 screen and 600
// device PPI becomes MulDiv(10, 600, 96), which is 62.5 before MulDiv's rounding. The value is
// returned unchanged when the two PPI values are equal, or when ScreenPPIX is 0, which avoids a
// division by zero.
int TRVResolution::ScaleX(int v) const {
    return ScreenPPIX == DevicePPIX || ScreenPPIX == 0 ? v : MulDiv(v, DevicePPIX, ScreenPPIX);
}
int TRVResolution::ScaleY(int v) const {
    return ScreenPPIY == DevicePPIY || ScreenPPIY == 0 ? v : MulDiv(v, DevicePPIY, ScreenPPIY);
}

// Resolves the listed system colour constants to fixed RGB values. Every other value, clNone
// included, is returned as it is.
TColor PrinterColor(TColor Color) {
    switch (Color) {
        case clScrollBar:
        case clBtnFace:
            return 0xC0C0C0;
        case clWindow:
        case clBtnHighlight:
            return 0xFFFFFF;
        case clWindowText:
            return 0x000000;
        case clBtnShadow:
            return 0x808080;
        default:
            return Color;
    }
}

// ColorToRGB resolves system colours first. Red is read from the low byte, and the weights add up
// to 1.0. For example, pure red gives lround(0.3 * 255) = lround(76.5) = 77, and white gives 255.
int Luminance(TColor Color) {
    uint32_t rgb = static_cast<uint32_t>(ColorToRGB(Color));
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return static_cast<int>(std::lround(0.3 * r + 0.59 * g + 0.11 * b));
}

// Copies the luminance into all three channels, so a luminance of 77 becomes 0x4D4D4D. clNone is
// kept, so an absent colour stays absent.
TColor GrayOf(TColor Color) {
    if (Color == clNone) return clNone;
    int l = std::min(Luminance(Color), 255);
    return l | (l << 8) | (l << 16);
}

// In the remaining modes, only an exact clWhite stays white and everything else becomes black. The
// comparison is on the raw value, so a system colour that resolves to white is still turned black.
TColor RVConvertColorForBorder(TColor Color, TRVColorMode Mode) {
    if (Color == clNone) return clNone;
    switch (Mode) {
        case rvcmColor:
            return Color;
        case rvcmPrinterColor:
            return PrinterColor(Color);
        case rvcmGrayScale:
            return GrayOf(PrinterColor(Color));
        default:
            return Color == clWhite ? clWhite : clBlack;
    }
}

// For backgrounds, the remaining modes give white instead of black.
TColor RVConvertColorForBack(TColor Color, TRVColorMode Mode) {
    if (Color == clNone) return clNone;
    switch (Mode) {
        case rvcmColor:
            return Color;
        case rvcmPrinterColor:
            return PrinterColor(Color);
        case rvcmGrayScale:
            return GrayOf(PrinterColor(Color));
        default:
            return clWhite;
    }
}

// ---------------------------------------------------------------------------------------------------------
void TRVStyle::ApplyFont(TCanvas& Canvas, int StyleNo, TRVBiDiMode DefBiDiMode, bool /*CanUseCustomPPI*/) {
    // The handler can take over the work: clearing doDefault skips the built-in font setup,
    // including the direction settings.
    if (OnApplyStyle) {
        bool doDefault = true;
        OnApplyStyle(*this, Canvas, StyleNo, doDefault);
        if (!doDefault) return;
    }
    // StyleNo indexes TextStyles directly, without a range check in this method.
    const TFontInfo& s = TextStyles()[StyleNo];
    TCanvasFont& f = Canvas.Font();
    // At normal scale, only the properties that differ are reassigned. The name is compared
    // case-insensitively with SameText.
    if (s.CharScale == 100) {
        f.Style = s.Style;
        f.Width = 0;  // a stretched font of a previous style must not survive
        if (f.Size() != s.Size) f.SetSize(s.Size);
        if (!SameText(f.Name, s.FontName)) f.Name = s.FontName;
        if (f.Charset != s.Charset) f.Charset = s.Charset;
    } else {
        // Size in points becomes a negative pixel height. For example, 10 points at 96 PPI is
        // -lround(13.33), which is -13. Width is zeroed before the metrics are read so that they
        // report the natural average width. That width is then scaled: an average of 7 at
        // CharScale 150 gives 7 * 150 / 100 = 10.
        f.Height = -static_cast<int>(std::lround(static_cast<double>(s.Size) * f.PixelsPerInch / 72.0));
        f.Style = s.Style;
        f.Charset = s.Charset;
        f.Name = s.FontName;
        f.Width = 0;
        int ave = Canvas.TextMetrics().tmAveCharWidth;
        if (ave <= 0) ave = Canvas.TextWidth(u"x");
        f.Width = ave * s.CharScale / 100;
    }
    // An explicit left-to-right or right-to-left direction clears the character extra. CharSpacing
    // is applied only when the direction stays unspecified.
    TRVBiDiMode dir = s.BiDiMode != rvbdUnspecified ? s.BiDiMode : DefBiDiMode;
    switch (dir) {
        case rvbdLeftToRight:
            Canvas.SetTextCharacterExtra(0);
            Canvas.SetRightToLeftReading(false);
            break;
        case rvbdRightToLeft:
            Canvas.SetTextCharacterExtra(0);
            Canvas.SetRightToLeftReading(true);
            break;
        default:
            Canvas.SetTextCharacterExtra(s.CharSpacing);
            Canvas.SetRightToLeftReading(false);
            break;
    }
}

// Precedence: the selected state, then hover, then printing, then normal colours. A resulting back
// of clNone leaves the brush clear, so no background is painted.
void TRVStyle::ApplyColors(TCanvas& Canvas, int StyleNo, TRVTextDrawStates DrawState, bool Printing,
                           TRVColorMode ColorMode) {
    if (OnApplyStyleColor) {
        bool doDefault = true;
        OnApplyStyleColor(*this, Canvas, StyleNo, DrawState, doDefault);
        if (!doDefault) return;
    }
    const TFontInfo& s = TextStyles()[StyleNo];
    TColor text, back;
    if (DrawState & rvtsSelected) {
        bool focused = DrawState & rvtsControlFocused;
        back = focused ? SelColor : InactiveSelColor;
        text = focused ? SelTextColor : InactiveSelTextColor;
        // A selection text colour of clNone keeps the style's own text colour.
        if (text == clNone) text = s.Color;
    } else if (DrawState & rvtsHover) {
        // Falls back from the style's hover colour to the sheet's, and then to the style's Color.
        // The hover background has no fallback.
        text = s.HoverColor != clNone ? s.HoverColor : HoverColor;
        if (text == clNone) text = s.Color;
        back = s.HoverBackColor;
    } else if (Printing) {
        switch (ColorMode) {
            case rvcmColor:
                text = s.Color;
                back = s.BackColor;
                break;
            case rvcmPrinterColor:
                text = PrinterColor(s.Color);
                back = PrinterColor(s.BackColor);
                break;
            case rvcmGrayScale:
                text = GrayOf(PrinterColor(s.Color));
                back = GrayOf(PrinterColor(s.BackColor));
                break;
            // Without a background, text is black unless it resolves to white. With a background,
            // the darker of the two colours decides: for example, text luminance 30 on background
            // 200 gives black text on white.
            case rvcmBlackAndWhite:
                if (s.BackColor == clNone) {
                    back = clNone;
                    text = ColorToRGB(PrinterColor(s.Color)) == clWhite ? clWhite : clBlack;
                } else {
                    int lb = Luminance(PrinterColor(s.BackColor));
                    int lt = Luminance(PrinterColor(s.Color));
                    if (lt < lb) {
                        back = clWhite;
                        text = clBlack;
                    } else {
                        back = clBlack;
                        text = clWhite;
                    }
                }
                break;
            // Any other printing mode gives black text with no background.
            default:
                text = clBlack;
                back = clNone;
                break;
        }
    } else {
        text = s.Color;
        back = s.BackColor;
    }
    Canvas.Font().Color = text;
    Canvas.Brush().Color = back;
    Canvas.Brush().Style = back == clNone ? bsClear : bsSolid;
}

// A style counts as insensitive only when no hover text colour resolves and its hover background
// equals its normal background. The handler receives that result and may change it. It takes a
// non-const sheet, which is why const_cast is used.
bool TRVStyle::IsHoverSensitive(int StyleNo) const {
    const TFontInfo& s = TextStyles()[StyleNo];
    TColor hover = s.HoverColor != clNone ? s.HoverColor : HoverColor;
    bool sensitive = !(hover == clNone && s.HoverBackColor == s.BackColor);
    if (OnStyleHoverSensitive) OnStyleHoverSensitive(const_cast<TRVStyle&>(*this), StyleNo, sensitive);
    return sensitive;
}

// Returns true only when a handler exists and it cleared doDefault, meaning the handler painted
// the background itself.
bool TRVStyle::DrawTextBack(TCanvas& Canvas, int StyleNo, int Left, int Top, int Width, int Height,
                            TRVTextDrawStates DrawState) {
    if (!OnDrawTextBack) return false;
    bool doDefault = true;
    OnDrawTextBack(*this, Canvas, StyleNo, Left, Top, Width, Height, DrawState, doDefault);
    return !doDefault;
}

namespace {
// Advances of each code unit from the cumulative extents.
std::vector<int> Advances(TCanvas& Canvas, std::u16string_view Text) {
    std::vector<int> ext, adv(Text.size());
    Canvas.CharExtents(Text, ext);
    int prev = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        adv[i] = ext[i] - prev;
        prev = ext[i];
    }
    return adv;
}
}  // namespace

void TRVStyle::DrawStyledText(std::u16string_view Text, TCanvas& Canvas, int StyleNo, int SpaceBefore,
                              int Left, int Top, int Width, int Height, TRVTextDrawStates DrawState,
                              bool Printing, bool FitWidth, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode) {
    if (OnDrawStyleText) {
        bool doDefault = true;
        OnDrawStyleText(*this, Text, Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, DrawState,
                        doDefault);
        if (!doDefault) return;
    }
    const TFontInfo& s = TextStyles()[StyleNo];
    TRVBiDiMode dir = s.BiDiMode != rvbdUnspecified ? s.BiDiMode : DefBiDiMode;
    // SpaceBefore is an empty gap in front of the text inside the Left..Left+Width cell.
    const int x0 = Left + SpaceBefore;
    bool drawn = false;
    // Custom placement happens only when printing with no explicit direction. The whole cell is
    // filled once and the brush is then cleared, so the text call that follows paints no second
    // background.
    if (Printing && dir == rvbdUnspecified) {
        if (Canvas.Brush().Style != bsClear) {
            Canvas.FillRect(Rect(Left, Top, Left + Width, Top + Height));
            Canvas.Brush().Style = bsClear;
        }
        const int extra = Canvas.TextCharacterExtra();
        // Character extra is zeroed so the extents are natural widths and the extra is not applied
        // twice. It is restored after drawing.
        if ((FitWidth || extra != 0) && Text.size() >= 2) {
            Canvas.SetTextCharacterExtra(0);
            std::vector<int> adv = Advances(Canvas, Text);
            bool place = true;
            // The difference d between the available width (Width - SpaceBefore) and the natural
            // width is spread from the first unit onward, each unit getting the remaining d
            // divided by the units left. For example, d = 5 over 3 units adds 1, 2, 2. A negative
            // d narrows the units the same way. A d of 0 falls through to plain TextOut.
            if (FitWidth) {
                int natural = 0;
                for (int a : adv) natural += a;
                int d = Width - SpaceBefore - natural;
                if (d == 0) {
                    place = false;
                } else {
                    int r = static_cast<int>(adv.size());
                    for (size_t i = 0; i < adv.size() && d != 0; ++i, --r) {
                        int add = d / r;
                        adv[i] += add;
                        d -= add;
                    }
                }
            } else {
                for (int& a : adv) a += extra;
            }
            if (place) {
                Canvas.ExtTextOut(x0, Top, 0, nullptr, Text, adv.data());
                drawn = true;
            }
            Canvas.SetTextCharacterExtra(extra);
        }
    }
    // Also reached on screen, with an explicit direction, with fewer than two units, and when no
    // adjustment is needed.
    if (!drawn) Canvas.TextOut(x0, Top, Text);

    // The marks are measured with the extents at the current character extra, so each one is
    // centred in the cell of its own space or NBSP.
    if ((DrawState & rvtsSpecialCharacters) && (RVVisibleSpecialCharacters() & (rvscSpace | rvscNBSP))) {
        const bool spaces = RVVisibleSpecialCharacters() & rvscSpace;
        const bool nbsp = RVVisibleSpecialCharacters() & rvscNBSP;
        std::vector<int> ext;
        Canvas.CharExtents(Text, ext);
        TBrushStyle saved = Canvas.Brush().Style;
        Canvas.Brush().Style = bsClear;
        const bool rtl = dir == rvbdRightToLeft;
        // The last extent is the run's full width. It is used to mirror positions for
        // right-to-left text.
        int total = ext.empty() ? 0 : ext.back();
        for (size_t i = 0; i < Text.size(); ++i) {
            char16_t mark = 0;
            if (Text[i] == u' ' && spaces)
                mark = 0xB7;
            else if (Text[i] == 0xA0 && nbsp)
                mark = 0xB0;
            if (!mark) continue;
            int start = i == 0 ? 0 : ext[i - 1];
            int cw = ext[i] - start;
            // Right-to-left text is drawn mirrored: the first character sits at the right end.
            int cx = rtl ? total - ext[i] : start;
            std::u16string m(1, mark);
            // Centres the mark in its cell. For example, a cell of 6 and a mark of 3 give
            // lround(1.5) = 2.
            int off = static_cast<int>(std::lround((cw - Canvas.TextWidth(m)) / 2.0));
            Canvas.TextOut(x0 + cx + off, Top, m);
        }
        Canvas.Brush().Style = saved;
    }

    // Fills the SpaceBefore gap on screen. For an empty selected item, the colours are reapplied
    // without the selection, so the gap shows the normal background.
    if (SpaceBefore != 0 && !Printing) {
        if ((DrawState & rvtsSelected) && Text.empty())
            ApplyColors(Canvas, StyleNo, DrawState & ~rvtsSelected, Printing, ColorMode);
        if (Canvas.Brush().Style != bsClear)
            Canvas.FillRect(Rect(Left, Top, Left + SpaceBefore, Top + Height));
    }
    Canvas.Brush().Style = bsClear;

    TOutlineMetric om;
    const bool hasOutline = Canvas.OutlineMetrics(om);
    // The font's underline starts at x0, so the gap gets its own line. It is drawn at the baseline
    // (Top + ascent) minus UnderscorePosition, moved down by half the thickness, using the outline
    // metrics.
    if (SpaceBefore != 0 && Canvas.Font().Underline() && hasOutline) {
        int ascent = Canvas.TextMetrics().tmAscent;
        Canvas.Pen().Color = Canvas.Font().Color;
        Canvas.Pen().Width = om.UnderscoreSize;
        Canvas.Pen().Style = psInsideFrame;
        int y = Top - om.UnderscorePosition + ascent + om.UnderscoreSize / 2;
        Canvas.MoveTo(Left, y);
        Canvas.LineTo(Left + SpaceBefore + 1, y);
    }
    // The overline spans the whole cell width at Top. Its thickness is the underline thickness
    // when outline metrics exist, and 1 otherwise.
    if (s.StyleEx & rvfsOverline) {
        Canvas.Pen().Width = hasOutline ? om.UnderscoreSize : 1;
        Canvas.Pen().Color = Canvas.Font().Color;
        Canvas.Pen().Style = psSolid;
        Canvas.MoveTo(Left, Top);
        Canvas.LineTo(Left + Width, Top);
    }
}

// XShift and Control reach only the handler. The built-in mark is a circle in the 4 by 4 box
// around X, Y, drawn only when ItemNo is not -1.
void TRVStyle::DrawCheckpointMark(TCanvas& Canvas, int X, int Y, int ItemNo, int XShift, bool RaiseEvent,
                                  TControl* Control) {
    if (OnDrawCheckpoint) {
        bool doDefault = true;
        OnDrawCheckpoint(*this, Canvas, X, Y, ItemNo, XShift, RaiseEvent, Control, doDefault);
        if (!doDefault) return;
    }
    Canvas.Pen().Width = 1;
    Canvas.Pen().Style = psSolid;
    Canvas.Pen().Color = RaiseEvent ? CheckpointEvColor : CheckpointColor;
    Canvas.Brush().Style = bsClear;
    if (ItemNo != -1) Canvas.Ellipse(Rect(X - 2, Y - 2, X + 2, Y + 2));
    Canvas.Pen().Style = psSolid;
    Canvas.Brush().Style = bsClear;
}

void TRVStyle::DrawPageBreakMark(TCanvas& Canvas, int Y, int XShift, TRVPageBreakType PageBreakType,
                                 TControl* Control, int ClientWidth) {
    if (OnDrawPageBreak) {
        bool doDefault = true;
        OnDrawPageBreak(*this, Canvas, Y, XShift, PageBreakType, Control, doDefault);
        if (!doDefault) return;
    }
    // The line runs from -XShift to 8 pixels before the client width. A clWindow-filled triangle,
    // 8 pixels wide and deep, hangs below the right end of the line.
    Canvas.Pen().Color = PageBreakType == rvpbPageBreak ? PageBreakColor : SoftPageBreakColor;
    Canvas.Pen().Width = 1;
    Canvas.Pen().Style = psSolid;
    Canvas.Brush().Color = clWindow;
    Canvas.Brush().Style = bsSolid;
    const int w = ClientWidth, s = XShift;
    Canvas.MoveTo(-s, Y);
    Canvas.LineTo(w - s - 8, Y);
    Canvas.Polygon({{w - s - 8, Y}, {w - s, Y + 8}, {w - s - 8, Y + 8}});
    Canvas.Pen().Style = psSolid;
    Canvas.Brush().Style = bsClear;
}

namespace {
// Grows the rectangle by the scaled offsets. With no Res, a default-constructed TRVResolution is
// used; its scaling returns values unchanged when its two PPI fields are equal or ScreenPPI is 0.
TRect Enlarge(const TRect& R, const TRVRect& Offsets, const TRVResolution* Res) {
    TRVResolution id;
    const TRVResolution& r = Res ? *Res : id;
    return {R.Left - r.ScaleX(Offsets.Left), R.Top - r.ScaleY(Offsets.Top), R.Right + r.ScaleX(Offsets.Right),
            R.Bottom + r.ScaleY(Offsets.Bottom)};
}
}  // namespace

void TRVStyle::DrawParagraphBackground(TCanvas& Canvas, int ParaNo, const TRect& ARect,
                                       TRVColorMode ColorMode, const TRVResolution* Resolution) {
    const TParaInfo& p = ParaStyles()[ParaNo];
    // The rectangle is enlarged before the handler is called, so the handler receives the same
    // area as the built-in fill.
    TRect r = Enlarge(ARect, p.Background.BorderOffsets, Resolution);
    if (OnDrawParaBack) {
        bool doDefault = true;
        OnDrawParaBack(*this, Canvas, ParaNo, r, doDefault);
        if (!doDefault) return;
    }
    // There is no fill for clNone, or in the two black modes, where backgrounds are left
    // unpainted.
    if (p.Background.Color == clNone || ColorMode == rvcmBlackAndWhite || ColorMode == rvcmBlackOnWhite)
        return;
    Canvas.Brush().Style = bsSolid;
    Canvas.Brush().Color = RVConvertColorForBack(p.Background.Color, ColorMode);
    Canvas.Pen().Style = psClear;
    Canvas.Rectangle(Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
    Canvas.Pen().Style = psSolid;
    Canvas.Brush().Style = bsClear;
}

// Widths are scaled with ScaleY for every side. Double and both thick styles draw 2 lines, triple
// draws 3, and the others draw 1.
void TRVStyle::DrawParagraphBorder(int ParaNo, const TRect& ARect, TCanvas& Canvas, TRVColorMode ColorMode,
                                   const TRVResolution* Resolution) {
    const TParaInfo& p = ParaStyles()[ParaNo];
    const TRVBorder& b = p.Border;
    if (b.Style == rvbNone) return;
    TRect r = Enlarge(ARect, b.BorderOffsets, Resolution);
    TRVResolution id;
    const TRVResolution& res = Resolution ? *Resolution : id;
    const int u = res.ScaleY(1), w = res.ScaleY(b.Width), iw = res.ScaleY(b.InternalWidth);
    Canvas.Pen().Width = w;
    Canvas.Pen().Style = psInsideFrame;
    Canvas.Pen().Color = RVConvertColorForBorder(b.Color, ColorMode);
    int count = 1;
    switch (b.Style) {
        case rvbDouble:
        case rvbThickInside:
        case rvbThickOutside:
            count = 2;
            break;
        case rvbTriple:
            count = 3;
            break;
        default:
            break;
    }
    const TRVBooleanRect& vis = b.VisibleBorders;
    // Lines are drawn from n = count down to 1. ThickInside doubles the first line drawn, and
    // ThickOutside doubles the last. After each line, the rectangle is shifted by Inflate(iw + u)
    // for the next line.
    for (int n = count; n >= 1; --n) {
        bool thick = (b.Style == rvbThickInside && n == 2) || (b.Style == rvbThickOutside && n == 1);
        Canvas.Pen().Width = thick ? 2 * w : w;
        auto side = [&](int x1, int y1, int x2, int y2) {
            Canvas.MoveTo(x1, y1);
            Canvas.LineTo(x2, y2);
            Canvas.LineTo(x1, y1);
        };
        if (vis.Top) side(r.Left, r.Top, r.Right, r.Top);
        if (vis.Right) side(r.Right, r.Top, r.Right, r.Bottom);
        if (vis.Bottom) side(r.Right, r.Bottom, r.Left, r.Bottom);
        if (vis.Left) side(r.Left, r.Bottom, r.Left, r.Top);
        r = r.Inflate(iw + u, iw + u);
        // At a width of 1, a thick style shifts one corner pair by one more unit, on the right and
        // bottom for ThickOutside and on the left and top for ThickInside.
        if (w == 1) {
            if (b.Style == rvbThickOutside) {
                r.Right += u;
                r.Bottom += u;
            } else if (b.Style == rvbThickInside) {
                r.Left -= u;
                r.Top -= u;
            }
        }
    }
    Canvas.Pen().Width = 1;
}

// Works in coordinates relative to LeftMargin. For right-to-left text, x is shifted by BoundA -
// BoundB and the bound becomes BoundA, and the result is mapped back at the end.
TRVTabStop TRVStyle::NextTabStop(int ParaNo, int X, int LeftMargin, int BoundA, int BoundB,
                                 TRVBiDiMode BiDiMode, const TRVResolution* Resolution) {
    const TParaInfo& p = ParaStyles()[ParaNo];
    TRVResolution id;
    const TRVResolution& res = Resolution ? *Resolution : id;
    if (BiDiMode == rvbdUnspecified) BiDiMode = p.BiDiMode;
    const bool rtl = BiDiMode == rvbdRightToLeft;
    const int m = LeftMargin;
    int x = X - m;
    int e = BoundB;
    if (rtl) {
        e = BoundA;
        x += BoundA - BoundB;
    }
    TRVTabStop result;
    bool found = false;
    // The first tab beyond x wins, unless the bound lies before it, in which case the bound is
    // returned with no alignment or leader. For example, tabs at 100 and 200, m = 10 and X = 60
    // give x = 50, which returns 110 with the first tab's alignment and leader.
    for (int i = 0; i < p.Tabs.Count() && !found; ++i) {
        int t = res.ScaleX(p.Tabs[i].Position());
        if (x < e && e < t) {
            result.Position = e + m;
            found = true;
        } else if (x < t) {
            result.Position = t + m;
            result.Align = p.Tabs[i].Align;
            result.Leader = p.Tabs[i].Leader;
            found = true;
        }
    }
    // When no tab matched, the result is the next multiple of the default width strictly after x:
    // with w = 48, x = 50 gives 48 * (98 / 48) = 96, and x = 96 gives 144. A non-positive width
    // becomes 1. The default step is used only past the bound, or when the last tab reaches the
    // bound; otherwise the result is the bound itself.
    if (!found) {
        bool lastBeyond = !p.Tabs.Empty() && res.ScaleX(p.Tabs[p.Tabs.Count() - 1].Position()) >= e;
        if (x >= e || lastBeyond) {
            int w = DefTabWidth <= 0 ? 1 : res.ScaleX(DefTabWidth);
            if (w <= 0) w = 1;
            result.Position = w * ((x + w) / w) + m;
        } else {
            result.Position = e + m;
        }
    }
    if (rtl) result.Position = BoundB + result.Position - BoundA;
    return result;
}

}  // namespace kvd
