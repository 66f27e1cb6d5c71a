/*
 * Draws still pictures of form controls onto a canvas, choosing a drawing routine by the control's
 * runtime type, and renders them into raster images. DrawAt dispatches to routines for buttons,
 * edits, memos, combo boxes, check boxes, embedded objects and panels; panels draw their visible
 * children recursively under a clip, and other types draw nothing. MakeControlImage fills an image
 * with a background colour, then draws either a supplied graphic or the control on it, at the top
 * left or centred.
 */
#include "print/CtrlImg.h"

#include <algorithm>

#include "platform/CheckBox.h"
#include "platform/CodePages.h"
#include "platform/CompoundFile.h"
#include "platform/Exceptions.h"
#include "platform/Graphic.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"

namespace kvd {

namespace {

// Copies the control's font, but with the canvas's pixels per inch, giving a font sized for that
// canvas.
TCanvasFont CanvasFontOf(const TControl& Control, int PPI) {
    TCanvasFont f;
    f.Name = Control.Font.Name;
    f.PixelsPerInch = PPI;
    f.SetSize(Control.Font.Size());
    f.Style = Control.Font.Style;
    f.Charset = Control.Font.Charset;
    f.Color = Control.Font.Color;
    return f;
}

// The lines of the border: light colour on the top and left, dark on the bottom and right.
void Edge(TCanvas& Canvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
    Canvas.Pen() = TPen{TopLeft, 1, psSolid};
    Canvas.MoveTo(R.Left, R.Bottom - 1);
    Canvas.LineTo(R.Left, R.Top);
    Canvas.LineTo(R.Right, R.Top);
    Canvas.Pen().Color = BottomRight;
    Canvas.MoveTo(R.Right - 1, R.Top);
    Canvas.LineTo(R.Right - 1, R.Bottom - 1);
    Canvas.LineTo(R.Left - 1, R.Bottom - 1);
}

// A raised two-level bevel on a button-face fill, with the caption centred by its measured extent.
void DrawButton(TCanvas& Canvas, const TControl& C, const TRect& R) {
    Canvas.Brush() = TBrush{clBtnFace, bsSolid};
    Canvas.FillRect(R);
    Edge(Canvas, R, clBtnHighlight, cl3DDkShadow);
    Edge(Canvas, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), clBtnFace, clBtnShadow);
    Canvas.SetFont(CanvasFontOf(C, Canvas.PixelsPerInchY()));
    Canvas.Brush().Style = bsClear;
    const TSize sz = Canvas.TextExtent(C.Text);
    Canvas.TextOut(R.Left + (R.Width() - sz.cx) / 2, R.Top + (R.Height() - sz.cy) / 2, C.Text);
}

// Fills and frames an edit box or memo; returns the text area.
TRect DrawEditFrame(TCanvas& Canvas, const TCustomEdit& E, const TRect& R) {
    // Example: a 100x20 box at (0,0) with a 3D single border has inner (2,2,98,18) and text area
    // (3,3,97,17); with no border the text area is (1,1,99,19).
    Canvas.Brush() = TBrush{E.Color, bsSolid};
    Canvas.FillRect(R);
    TRect inner = R;
    if (E.BorderStyle == bsSingle) {
        if (E.Ctl3D) {
            Edge(Canvas, R, clBtnShadow, clBtnHighlight);
            Edge(Canvas, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), cl3DDkShadow, clBtnFace);
            inner = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        } else {
            Canvas.Brush() = TBrush{clWindowFrame, bsSolid};
            Canvas.FrameRect(R);
            inner = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
        }
    }
    // One more pixel, as an edit control keeps its text off the frame.
    return Rect(inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1);
}

// Left alignment starts the text at Area.Left, right alignment ends it at Area.Right, and centring
// splits the spare width: 40 pixels of text in an area 100 wide starting at x 10 begins at 40.
void DrawTextLine(TCanvas& Canvas, const TRect& Area, int Y, std::u16string_view Text, TAlignment Align) {
    const int w = Canvas.TextWidth(Text);
    int x = Area.Left;
    if (Align == taRightJustify) x = Area.Right - w;
    if (Align == taCenter) x = Area.Left + (Area.Width() - w) / 2;
    Canvas.TextOut(x, Y, Text);
}

void DrawEdit(TCanvas& Canvas, const TEdit& E, const TRect& R) {
    const TRect area = DrawEditFrame(Canvas, E, R);
    Canvas.SetFont(CanvasFontOf(E, Canvas.PixelsPerInchY()));
    Canvas.Brush().Style = bsClear;
    std::u16string text = E.Text;
    // Each UTF-16 code unit is replaced by the password character, so the masked text keeps the
    // same length.
    if (E.PasswordChar != 0) text.assign(text.size(), static_cast<char16_t>(E.PasswordChar));
    Canvas.SaveClip();
    Canvas.IntersectClipRect(area);
    DrawTextLine(Canvas, area, area.Top, text, taLeftJustify);
    Canvas.RestoreClip();
}

void DrawMemo(TCanvas& Canvas, const TMemo& M, const TRect& R) {
    const TRect area = DrawEditFrame(Canvas, M, R);
    Canvas.SetFont(CanvasFontOf(M, Canvas.PixelsPerInchY()));
    Canvas.Brush().Style = bsClear;
    Canvas.SaveClip();
    Canvas.IntersectClipRect(area);
    // The line height is at least 1, so the loop always advances y.
    const int lineHeight = std::max(1, Canvas.TextMetrics().tmHeight);
    int y = area.Top;
    // Lines are narrow strings read as code page 1252. Drawing stops after the last line, or at
    // the first line that would start at or below the area's bottom.
    for (int i = 0; i < M.Lines.List.Count() && y < area.Bottom; ++i, y += lineHeight)
        DrawTextLine(Canvas, area, y, AnsiToUnicode(1252, M.Lines.List[i]), M.Alignment);
    Canvas.RestoreClip();
}

// A combo box: the edit part with its text and the drop-down button on the right.
void DrawComboBox(TCanvas& Canvas, const TComboBox& C, const TRect& R) {
    Canvas.Brush() = TBrush{C.Color, bsSolid};
    Canvas.FillRect(R);
    Edge(Canvas, R, clBtnShadow, clBtnHighlight);
    Edge(Canvas, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), cl3DDkShadow, clBtnFace);
    // The button is 17 pixels wide, narrower in boxes under 21 pixels wide, and never negative.
    // Example: a 100-wide box at x 0 puts the button from 81 to 98, inside the 2-pixel border.
    const int button = std::min(17, std::max(0, R.Width() - 4));
    const TRect b = Rect(R.Right - 2 - button, R.Top + 2, R.Right - 2, R.Bottom - 2);
    Canvas.Brush() = TBrush{clBtnFace, bsSolid};
    Canvas.FillRect(b);
    Edge(Canvas, b, clBtnHighlight, cl3DDkShadow);
    // The arrow: a small triangle pointing down.
    const int cx = b.Left + b.Width() / 2, cy = b.Top + b.Height() / 2;
    Canvas.Pen() = TPen{clBtnText, 1, psSolid};
    Canvas.Brush() = TBrush{clBtnText, bsSolid};
    Canvas.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    const TRect area = Rect(R.Left + 3, R.Top + 3, b.Left - 1, R.Bottom - 3);
    Canvas.SetFont(CanvasFontOf(C, Canvas.PixelsPerInchY()));
    Canvas.Brush().Style = bsClear;
    Canvas.SaveClip();
    Canvas.IntersectClipRect(area);
    // The height of "Wg" serves as the font's full height, so the text is centred the same way
    // whatever it contains.
    const int h = Canvas.TextHeight(u"Wg");
    Canvas.TextOut(area.Left, area.Top + (area.Height() - h) / 2, C.Text);
    Canvas.RestoreClip();
}

// A check box: a 13-pixel box (ticked, or shaded and ticked when grayed) and its caption.
void DrawCheckBox(TCanvas& Canvas, const TcxCheckBox& C, const TRect& R) {
    if (!C.Transparent) {
        Canvas.Brush() = TBrush{C.Color, bsSolid};
        Canvas.FillRect(R);
    }
    // The box is 13 pixels, or the smaller side of R if that is less. It sits 1 pixel in from the
    // left and is centred vertically.
    const int size = std::min(13, std::min(R.Width(), R.Height()));
    const TRect box = Rect(R.Left + 1, R.Top + (R.Height() - size) / 2, R.Left + 1 + size,
                           R.Top + (R.Height() - size) / 2 + size);
    Canvas.Brush() = TBrush{C.State == cbsGrayed ? clBtnFace : clWindow, bsSolid};
    Canvas.FillRect(box);
    Canvas.Brush() = TBrush{clBtnShadow, bsSolid};
    Canvas.FrameRect(box);
    if (C.State != cbsUnchecked) {
        Canvas.Pen() = TPen{C.State == cbsGrayed ? clGrayText : clWindowText, 1, psSolid};
        // The tick is one polyline repeated on three successive rows, making it three pixels
        // thick. When grayed, it is drawn in the gray text colour on a button-face fill.
        for (int dy = 0; dy < 3; ++dy)
            Canvas.Polyline({{box.Left + 3, box.Top + 5 + dy},
                             {box.Left + 5, box.Top + 7 + dy},
                             {box.Left + 10, box.Top + 2 + dy}});
    }
    // With no caption, only the box is drawn.
    if (C.Text.empty()) return;
    Canvas.SetFont(CanvasFontOf(C, Canvas.PixelsPerInchY()));
    Canvas.Brush().Style = bsClear;
    const int h = Canvas.TextHeight(C.Text);
    Canvas.SaveClip();
    Canvas.IntersectClipRect(R);
    Canvas.TextOut(box.Right + 4, R.Top + (R.Height() - h) / 2, C.Text);
    Canvas.RestoreClip();
}

// An embedded object: a framed sheet icon with the object's kind under it.
void DrawOleObject(TCanvas& Canvas, const TOleContainer& C, const TRect& R) {
    Canvas.Brush() = TBrush{C.Color, bsSolid};
    Canvas.FillRect(R);
    std::string kind;
    bool damaged = false;
    if (C.HasObject()) {
        // An object whose stored data does not read as a valid compound file is shown as damaged,
        // with a cross. A valid one gets a sheet icon and its description.
        damaged = !ReadCompoundFile(C.ObjectData()).Valid;
        kind = damaged ? "damaged object" : DescribeCompoundObject(C.ObjectData());
    }
    // The icon is at most 32 pixels, leaves 4 pixels on each side and 24 for the caption below,
    // and is never smaller than 8. Example: a 100x60 control gives min(32, 92, 36) = 32.
    const int icon = std::max(8, std::min({32, R.Width() - 8, R.Height() - 24}));
    const TRect page = Rect(R.Left + (R.Width() - icon) / 2, R.Top + 4,
                            R.Left + (R.Width() - icon) / 2 + icon, R.Top + 4 + icon);
    // A control with no object draws no icon and, since kind stays empty, no caption.
    if (damaged) {
        Canvas.Pen() = TPen{0x000080, 2, psSolid};
        Canvas.MoveTo(page.Left, page.Top);
        Canvas.LineTo(page.Right, page.Bottom);
        Canvas.MoveTo(page.Right, page.Top);
        Canvas.LineTo(page.Left, page.Bottom);
    } else if (C.HasObject()) {
        // The folded corner is a quarter of the icon, e.g. 8 pixels on a 32-pixel icon.
        const int fold = icon / 4;
        Canvas.Pen() = TPen{clBlack, 1, psSolid};
        Canvas.Brush() = TBrush{clWhite, bsSolid};
        Canvas.Polygon({{page.Left, page.Top},
                        {page.Right - 1 - fold, page.Top},
                        {page.Right - 1, page.Top + fold},
                        {page.Right - 1, page.Bottom - 1},
                        {page.Left, page.Bottom - 1}});
        Canvas.Polyline({{page.Right - 1 - fold, page.Top},
                         {page.Right - 1 - fold, page.Top + fold},
                         {page.Right - 1, page.Top + fold}});
    }
    if (!kind.empty()) {
        TCanvasFont f = CanvasFontOf(C, Canvas.PixelsPerInchY());
        f.Color = damaged ? 0x000080 : clWindowText;
        Canvas.SetFont(f);
        Canvas.Brush().Style = bsClear;
        const std::u16string text = AnsiToUnicode(1252, kind);
        Canvas.SaveClip();
        Canvas.IntersectClipRect(R);
        DrawTextLine(Canvas, Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom), page.Bottom + 2, text, taCenter);
        Canvas.RestoreClip();
    }
    // The frame is drawn last, over the fill, icon and caption.
    if (C.BorderStyle == bsSingle) {
        Canvas.Brush() = TBrush{clWindowFrame, bsSolid};
        Canvas.FrameRect(R);
    }
}

// The first matching type decides how the control is drawn; a type that none of the casts match
// draws nothing.
void DrawAt(TCanvas& Canvas, const TControl& C, int X, int Y) {
    const TRect r = Rect(X, Y, X + C.Width(), Y + C.Height());
    if (auto* b = dynamic_cast<const TButton*>(&C)) {
        DrawButton(Canvas, *b, r);
    } else if (auto* e = dynamic_cast<const TEdit*>(&C)) {
        DrawEdit(Canvas, *e, r);
    } else if (auto* m = dynamic_cast<const TMemo*>(&C)) {
        DrawMemo(Canvas, *m, r);
    } else if (auto* cb = dynamic_cast<const TComboBox*>(&C)) {
        DrawComboBox(Canvas, *cb, r);
    } else if (auto* x = dynamic_cast<const TcxCheckBox*>(&C)) {
        DrawCheckBox(Canvas, *x, r);
    } else if (auto* o = dynamic_cast<const TOleContainer*>(&C)) {
        DrawOleObject(Canvas, *o, r);
    } else if (auto* p = dynamic_cast<const TPanel*>(&C)) {
        Canvas.Brush() = TBrush{p->Color, bsSolid};
        Canvas.FillRect(r);
        if (p->BorderStyle == bsSingle) {
            Canvas.Brush() = TBrush{clWindowFrame, bsSolid};
            Canvas.FrameRect(r);
        }
        // Each visible child is drawn at its offset inside the panel, under its own clip. Nested
        // panels therefore narrow the clip at each level, and a child never draws outside its
        // parent.
        for (const TControl* child : p->Controls()) {
            if (!child->Visible()) continue;
            Canvas.SaveClip();
            Canvas.IntersectClipRect(r);
            DrawAt(Canvas, *child, X + child->Left(), Y + child->Top());
            Canvas.RestoreClip();
        }
    }
}

}  // namespace

void DrawControlSnapshot(TCanvas& Canvas, const TControl& Control) { DrawAt(Canvas, Control, 0, 0); }

// The supplied graphic is used only when present and non-empty; otherwise the control itself is
// drawn. When centred, the image grows to fit the picture: Width 50 with an 80-wide picture
// becomes 80 and the picture starts at 0, while at Width 100 it starts at 10. If no canvas can be
// made, the image is returned with only its background.
TRasterImage MakeControlImage(TControl& Control, const TGraphic* Supplied, int Width, int Height,
                              TColor Background, bool TopLeft) {
    const bool supplied = Supplied && !Supplied->Empty();
    const int pw = supplied ? Supplied->Width() : Control.Width();
    const int ph = supplied ? Supplied->Height() : Control.Height();
    // A centred picture larger than the item enlarges the image.
    if (!TopLeft) {
        Width = std::max(Width, pw);
        Height = std::max(Height, ph);
    }
    TRasterImage image(Width, Height, ColorToArgb(Background));
    std::unique_ptr<TCanvas> canvas;
    try {
        canvas = CreateImageCanvas(image);
    } catch (const Exception&) {
        return image;
    }
    const int x = TopLeft ? 0 : (Width - pw) / 2;
    const int y = TopLeft ? 0 : (Height - ph) / 2;
    if (supplied) {
        canvas->Draw(x, y, *Supplied);
    } else {
        DrawAt(*canvas, Control, x, y);
    }
    canvas.reset();  // the image receives the drawing
    return image;
}

}  // namespace kvd
