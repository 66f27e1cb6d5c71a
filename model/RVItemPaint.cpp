// How items paint themselves in a view: breaks across the line, pictures with their frames, and the
// current-item and selection frames of the other rectangular items.
#include <algorithm>

#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/ImgList.h"

namespace kvd {

namespace {

// The selection colour for the focus state: none when the style sheet's colour is clNone.
TColor SelectionColor(TRVItemDrawStates State, const TRVStyle& Style) {
    // Only the control-focused flag decides between the two sheet colours; a selected item in an
    // unfocused control gets InactiveSelColor.
    return (State & rvidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
}

// Draws only the outline: the brush is made clear so the inside is not filled, and the pen and
// brush stay changed after the call.
void FrameWith(TCanvas& Canvas, const TRect& R, TColor Color) {
    Canvas.Pen() = TPen{Color, 1, psSolid};
    Canvas.Brush().Style = bsClear;
    Canvas.Rectangle(R);
}

}  // namespace

// Draws the break as a horizontal rule inset by 5 units at both ends and 5 below Top; lengths go
// through the device only when printing with a device, so Left 0, Right 100, Top 20 on screen
// gives a rule from x 5 to 95 at y 25.
void TRVBreakItemInfo::PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TRVItemDrawStates State,
                                      const TRVStyle& Style, bool Printing, const TRVDeviceRes* Device) {
    auto scale = [&](int v) { return Printing && Device ? Device->ToDevice(v) : v; };
    const int offset = scale(5);
    // A LineWidth that scales to 0 still gives a one-pixel line.
    const int width = std::max(1, scale(LineWidth));
    const int x1 = Left + offset, x2 = Right - offset, y = Top + offset;
    // Nothing is drawn when the area is no wider than the two insets together.
    if (x2 <= x1) return;
    const TColor color = LineColor(&Style);
    // this->Style is the break's own style number; the unqualified Style here is the style sheet
    // parameter.
    switch (this->Style) {
        case 1: {
            // A one-pixel rectangle, LineWidth high, centred on the line.
            const TRect r = Rect(x1, y - width / 2, x2, y - width / 2 + width);
            Canvas.Pen() = TPen{color, std::max(1, scale(1)), psInsideFrame};
            Canvas.Brush().Style = bsClear;
            Canvas.Rectangle(r);
            break;
        }
        case 2: {
            // A sunken bar: top and left in the shadow colour, bottom and right in the face colour, one
            // pixel inwards per step until the bar is filled.
            TRect r = Rect(x1, y - width / 2, x2, y - width / 2 + width);
            Canvas.Pen() = TPen{clBtnShadow, 1, psSolid};
            // Each pass draws one ring and shrinks the rectangle by one pixel on every side, so a
            // bar 3 high takes two passes; these colours are fixed and ignore the break's
            // LineColor.
            while (r.Right - r.Left >= 1 && r.Bottom - r.Top >= 1) {
                Canvas.Pen().Color = clBtnShadow;
                Canvas.MoveTo(r.Left, r.Bottom - 1);
                Canvas.LineTo(r.Left, r.Top);
                Canvas.LineTo(r.Right, r.Top);
                Canvas.Pen().Color = clBtnFace;
                Canvas.MoveTo(r.Right - 1, r.Top + 1);
                Canvas.LineTo(r.Right - 1, r.Bottom - 1);
                Canvas.LineTo(r.Left, r.Bottom - 1);
                r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
            }
            break;
        }
        default:
            Canvas.Pen() = TPen{color, width, psInsideFrame};
            Canvas.MoveTo(x1, y);
            Canvas.LineTo(x2, y);
            break;
    }
    // Selection is shown as a plain line of the same width over whichever shape was drawn.
    if (State & rvidsSelected) {
        const TColor sel = SelectionColor(State, Style);
        if (sel != clNone) {
            Canvas.Pen() = TPen{sel, width, psInsideFrame};
            Canvas.MoveTo(x1, y);
            Canvas.LineTo(x2, y);
        }
    }
    // Resets the pen so later drawing on the canvas does not inherit this width or colour.
    Canvas.Pen() = TPen{};
}

void TRVRectItemInfo::PaintFrames(int x, int y, TCanvas& Canvas, TRVItemDrawStates State,
                                  const TRVStyle& Style) const {
    // The box is the image plus Spacing on each side: a 16 x 16 image with Spacing 2 gives a box
    // 20 x 20 from (x, y).
    const TRect box =
        Rect(x, y, x + GetImageWidth(&Style) + 2 * Spacing, y + GetImageHeight(&Style) + 2 * Spacing);
    // The current-item frame lies one pixel outside the box, so it can appear together with the
    // selection frame on the box edge without overlapping it.
    if ((State & rvidsCurrent) && Style.CurrentItemColor != clNone)
        FrameWith(Canvas, Rect(box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1),
                  Style.CurrentItemColor);
    if (State & rvidsSelected) {
        const TColor sel = SelectionColor(State, Style);
        if (sel != clNone) FrameWith(Canvas, box, sel);
    }
}

void TRVGraphicItemInfo::Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State,
                               const TRVStyle& Style) {
    // A bitmap copy prepared for drawing stands in for the picture when present.
    const TGraphic* picture = ImageCopy ? ImageCopy.get() : Image.get();
    if (picture && !picture->Empty()) {
        const TRect content = Rect(x + Spacing, y + Spacing, x + Spacing + GetImageWidth(&Style),
                                   y + Spacing + GetImageHeight(&Style));
        // The clip is narrowed to the content rectangle so a picture or animation frame larger
        // than it cannot spill over the spacing or frames; RestoreClip must pair with this
        // SaveClip.
        Canvas.SaveClip();
        Canvas.IntersectClipRect(content);
        // When an animator is set it draws instead of the picture, using the same rectangle.
        if (Animator)
            Animator->Draw(Canvas, content);
        else
            picture->Draw(Canvas, content);
        Canvas.RestoreClip();
    }
    PaintFrames(x, y, Canvas, State, Style);
}

void TRVBulletItemInfo::Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates State, const TRVStyle& Style) {
    // A selected bullet is drawn blended with the selection colour; clNone means no blending, and
    // the hover state chooses which image index GetImageIndex returns.
    if (ImageList) {
        TColor blend = clNone;
        if (State & rvidsSelected) blend = SelectionColor(State, Style);
        ImageList->Draw(Canvas, x + Spacing, y + Spacing, GetImageIndex((State & rvidsHover) != 0), blend);
    }
    PaintFrames(x, y, Canvas, State, Style);
}

// Printing draws ImageIndex directly with no hover variant and no frames, stretching the image to
// its size converted to device units.
void TRVBulletItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, TCustomRVData*,
                              const TRVDeviceRes& Device, TRVColorMode) {
    if (!ImageList) return;
    const int left = x + Device.ToDevice(Spacing), top = y + Device.ToDevice(Spacing);
    ImageList->StretchDraw(Canvas,
                           Rect(left, top, left + Device.ToDevice(ImageList->Width()),
                                top + Device.ToDevice(ImageList->Height())),
                           ImageIndex);
}

}  // namespace kvd
