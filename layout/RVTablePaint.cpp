// Table painting: background, rules, the outer border, cells (fill, content, border) and the borders of
// every style; on screen from a binary-searched first row to the clip's bottom, when printing part by part.
#include <algorithm>
#include <climits>

#include "layout/RVRVData.h"
#include "layout/RVSelectionPaint.h"
#include "layout/RVTableLayout.h"
#include "layout/RVZoomedPaint.h"
#include "platform/MulDiv.h"

namespace kvd {

namespace {

// Returns the colour unchanged when it is clNone or the mode is full colour; otherwise it maps the
// colour through the background conversion for that colour mode.
TColor ConvertBack(TColor C, TRVColorMode Mode) {
    if (C == clNone || Mode == rvcmColor) return C;
    return RVConvertColorForBack(C, Mode);
}

TColor ConvertBorder(TColor C, TRVColorMode Mode) {
    if (C == clNone || Mode == rvcmColor) return C;
    return RVConvertColorForBorder(C, Mode);
}

// The test uses strict overlap, so rectangles that only share an edge do not meet. For example,
// (0,0,10,10) and (10,0,20,10) fail because b.Left 10 < a.Right 10 is false.
bool Meets(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Callers add 1 to end coordinates where the last pixel must be covered, because LineTo stops
// short of its end point.
void Line(TCanvas& Cv, int x1, int y1, int x2, int y2) {
    Cv.MoveTo(x1, y1);
    Cv.LineTo(x2, y2);
}

// A background picture over R in its placement; false when there is none to draw. The picture's size is
// scaled as the table is (Sc): on paper and in a zoomed view it keeps its size against the text.
bool DrawBackgroundPicture(TCanvas& Cv, const TRect& R, const TGraphic* G, TRVItemBackgroundStyle Style,
                           const TRVScaleInfo& Sc) {
    // Returning false without drawing lets the caller fill with the plain colour instead. Only a
    // colour fill or a picture is ever drawn for one area.
    if (!G || G->Empty() || Style == rvbsColor) return false;
    // The clip is narrowed to R so that tiles, or a centred picture larger than R, cannot spill
    // outside it. It is restored before returning.
    Cv.SaveClip();
    Cv.IntersectClipRect(R);
    const int w = Sc.ScaleX(G->Width()), h = Sc.ScaleY(G->Height());
    auto place = [&](int X, int Y) {
        if (Sc.Identity())
            Cv.Draw(X, Y, *G);
        else
            Cv.StretchDraw(Rect(X, Y, X + w, Y + h), *G);
    };
    // A picture that scales to zero width or height is stretched instead. Tiling would otherwise
    // divide by w or h below.
    if (Style == rvbsStretched || w <= 0 || h <= 0) {
        Cv.StretchDraw(R, *G);
    } else if (Style == rvbsCentered) {
        // The picture is centred. For example, with R 100 wide and w 40, the left offset is 30. A
        // picture larger than R gets a negative offset and is cut by the clip.
        place(R.Left + (R.Right - R.Left - w) / 2, R.Top + (R.Bottom - R.Top - h) / 2);
    } else {
        const TRect clip = Cv.ClipRect();
        // Tiling starts at the first tile column and row that reach the clip rather than at R's
        // corner. For example, with R.Left 0, clip.Left 250 and w 100, x0 is 200. A clip that
        // starts before R gives 0 through max.
        const int x0 = R.Left + std::max(0, (clip.Left - R.Left) / w) * w;
        const int y0 = R.Top + std::max(0, (clip.Top - R.Top) / h) * h;
        for (int y = y0; y < std::min(R.Bottom, clip.Bottom); y += h)
            for (int x = x0; x < std::min(R.Right, clip.Right); x += w) place(x, y);
    }
    Cv.RestoreClip();
    return true;
}

// Holds references to the table, its layout run and the canvas for one RVPaintTable call. F and Sc
// are taken from the run, and Cols caches the column count.
class TTablePainter {
public:
    TTablePainter(TRVTableItemInfo& T, TRVTableLayoutRun& Run, TCanvas& Cv, const TRVStyle& Style,
                  const TRVTablePaintParams& P)
        : T(T), Run(Run), F(Run.Fmt), Sc(Run.Sc), Cv(Cv), Style(Style), P(P), Cols(T.ColCount()) {}

    // Paints the rows Heading rows (0 .. Headings - 1) and First .. Last, the part rows moved up by Shift,
    // in a table rectangle of height Height.
    void Paint(int Left, int Top, int Headings, int First, int Last, int Shift, int Height);

private:
    int RowBottom(int r) const {
        return F.RowTops[static_cast<size_t>(r)] + F.RowContentHeights[static_cast<size_t>(r)] +
               Sc.ScaleY(2 * T.CellPadding);
    }
    void PaintRules(const TRect& TR, int Headings, int First, int Last, int Shift, const TRect& Clip);
    void PaintCell(int r, int c, int Left, int Top, const TRect& Clip);

    TRVTableItemInfo& T;
    TRVTableLayoutRun& Run;
    const TRVTableItemFormattingInfo& F;
    const TRVScaleInfo& Sc;
    TCanvas& Cv;
    const TRVStyle& Style;
    const TRVTablePaintParams& P;
    const int Cols;
};

// Draws vertical rules in the gaps between columns and horizontal rules between the drawn rows.
// Each rule is a band of w one-pixel lines centred on its position.
void TTablePainter::PaintRules(const TRect& TR, int Headings, int First, int Last, int Shift,
                               const TRect& Clip) {
    const bool hRules = T.HRuleWidth > 0 && T.HRuleColor != clNone;
    const bool vRules = T.VRuleWidth > 0 && T.VRuleColor != clNone;
    Cv.Pen().Style = psSolid;
    Cv.Pen().Width = 1;
    if (vRules) {
        Cv.Pen().Color = ConvertBorder(T.VRuleColor, P.ColorMode);
        const int w = Sc.ScaleX(T.VRuleWidth);
        // When outermost horizontal rules are drawn, the vertical rules are shortened at both ends
        // to meet them. The inset is the border width plus half the border spacing.
        const int inset = hRules && T.HOutermostRule ? Sc.ScaleX(T.BorderWidth + T.BorderVSpacing / 2) : 0;
        // The vertical extent is limited to the clip plus one pixel, so tall tables are not drawn
        // off screen.
        const int y1 = std::max(TR.Top + inset, Clip.Top - 1),
                  y2 = std::min(TR.Bottom - inset, Clip.Bottom + 1);
        auto rule = [&](int x) {
            // The band is centred on x. With w 3 it covers x-1..x+1; with w 4 it covers x-2..x+1.
            for (int k = 0; k < w; ++k) Line(Cv, x - w / 2 + k, y1, x - w / 2 + k, y2);
        };
        // This is half the gap between neighbouring cells (cell spacing plus two cell borders),
        // rounded up. The rule sits that far left of the column's start. For example, spacing 2
        // and border 1 give 4, and half is 2.
        const int half = (Sc.ScaleX(T.CellHSpacing + 2 * T.CellBorderWidth) + 1) / 2;
        for (int c = 1; c < Cols; ++c) {
            const int x = TR.Left + F.ColumnLefts[static_cast<size_t>(c)] - half;
            // Column starts rise left to right, so once a rule lies past the clip's right edge,
            // every later rule does too.
            if (x - w > Clip.Right) break;
            if (x + w >= Clip.Left) rule(x);
        }
        if (T.VOutermostRule) {
            rule(TR.Left + Sc.ScaleX(T.BorderWidth + T.BorderHSpacing / 2));
            // The right outermost rule is moved one pixel further left when the width is odd.
            rule(TR.Right - Sc.ScaleX(T.BorderWidth + T.BorderHSpacing / 2) - (w % 2));
        }
    }
    if (hRules) {
        Cv.Pen().Color = ConvertBorder(T.HRuleColor, P.ColorMode);
        const int w = Sc.ScaleY(T.HRuleWidth);
        const int inset = vRules && T.VOutermostRule ? Sc.ScaleX(T.BorderWidth + T.BorderHSpacing / 2) : 0;
        const int x1 = TR.Left + inset, x2 = TR.Right - inset;
        auto rule = [&](int y) {
            for (int k = 0; k < w; ++k) Line(Cv, x1, y - w / 2 + k, x2, y - w / 2 + k);
        };
        const int half = (Sc.ScaleY(T.CellVSpacing + 2 * T.CellBorderWidth) + 1) / 2;
        // Between drawn rows: after each heading row and after each part row but the last.
        std::vector<int> drawn;
        // The drawn rows are the heading rows followed by the part's rows. A rule goes above each
        // of them except the first. For example, Headings 1, First 5 and Last 7 give {0,5,6,7},
        // with rules above rows 5, 6 and 7.
        for (int r = 0; r < Headings; ++r) drawn.push_back(r);
        for (int r = First; r <= Last; ++r) drawn.push_back(r);
        for (size_t k = 1; k < drawn.size(); ++k) {
            const int r = drawn[k];
            // Part rows are moved up by Shift to match where their cells are painted. Heading rows
            // keep their own positions.
            const int y = TR.Top + F.RowTops[static_cast<size_t>(r)] - (r >= First ? Shift : 0) - half;
            if (y - w > Clip.Bottom) break;
            if (y + w >= Clip.Top) rule(y);
        }
        if (T.HOutermostRule) {
            // On screen the top rule is drawn only when painting starts at row 0 or 1. A later
            // first row means the table's top lies above the clip.
            if (First <= 1 || P.Printing) rule(TR.Top + Sc.ScaleY(T.BorderWidth + T.BorderVSpacing / 2));
            rule(TR.Bottom - Sc.ScaleY(T.BorderWidth + T.BorderVSpacing / 2) - (w % 2));
        }
    }
}

// Paints one cell in this order: fill, then content, then border, so the border ends up over both.
// cr is the layout box placed at Left and Top, and outer grows it by the scaled cell border width
// on each side.
void TTablePainter::PaintCell(int r, int c, int Left, int Top, const TRect& Clip) {
    TRVTableCellData& cell = *T.Cells(r, c);
    const size_t slot = static_cast<size_t>(r * Cols + c);
    const TRVTableLayoutRun::TBox& b = Run.Boxes[slot];
    const TRect cr = Rect(Left + b.Left, Top + b.Top, Left + b.Left + b.Width, Top + b.Top + b.Height);
    const int bw = Sc.ScaleY(T.CellBorderWidth);
    const TRect outer = Rect(cr.Left - bw, cr.Top - bw, cr.Right + bw, cr.Bottom + bw);
    // A cell whose box, border included, misses the clip is not painted at all.
    if (!Meets(outer, Clip)) return;
    TColor fill = cell.Color;
    // When the whole table is drawn selected, the selection colour replaces the cell's own colour
    // and its background picture is not drawn.
    if (P.Selected) {
        // The whole table drawn selected: every cell in the selection colour.
        fill = P.Focused ? Style.SelColor : Style.InactiveSelColor;
        // With rvtoCellBelowBorders the fill also covers the border area.
        const TRect fr = RVHasTableOption(T.Options, rvtoCellBelowBorders) ? outer : cr;
        if (fill != clNone) {
            Cv.Brush().Style = bsSolid;
            Cv.Brush().Color = fill;
            Cv.FillRect(fr);
        }
    } else if (fill != clNone || cell.BackgroundImage()) {
        // With the white-background print option, any coloured fill prints white while clNone
        // stays transparent. Otherwise the colour is converted for the colour mode.
        if (P.Printing && RVHasTablePrintOption(T.PrintOptions, rvtoWhiteBackground))
            fill = fill == clNone ? clNone : clWhite;
        else
            fill = ConvertBack(fill, P.ColorMode);
        const TRect fr = RVHasTableOption(T.Options, rvtoCellBelowBorders) ? outer : cr;
        if (fill != clNone) {
            Cv.Brush().Style = bsSolid;
            Cv.Brush().Color = fill;
            Cv.FillRect(fr);
        }
        // The picture goes over the colour fill in the same rectangle. It draws nothing when the
        // cell has no picture.
        DrawBackgroundPicture(Cv, fr, cell.BackgroundImage(), cell.BackgroundStyle(), Sc);
    }
    // Content is painted only for slots whose formatted document exists.
    if (TRVTableCellFormattedData* doc = Run.Docs[slot].get()) {
        // Content is clipped to the cell when printing, or when the table may ignore content width
        // or height, since content can then reach past the cell box.
        const bool clip = P.Printing || RVHasTableOption(T.Options, rvtoIgnoreContentWidth) ||
                          RVHasTableOption(T.Options, rvtoIgnoreContentHeight);
        if (clip) {
            Cv.SaveClip();
            Cv.IntersectClipRect(cr);
        }
        // The content origin is relative to the table, so the table's Left and Top are added here.
        const TPoint o = RVTableCellContentOrigin(T, Run, r, c);
        RVPaintCellDocument(*doc, Left + o.X, Top + o.Y, Cv, Style, P);
        if (clip) Cv.RestoreClip();
    }
    TRVTableBorderParams bp;
    bp.R = outer;
    bp.Style = T.CellBorderStyle;
    bp.Width = T.CellBorderWidth;
    // A cell's own border colours win over the table's whenever they are not clNone. The back
    // colour given to the border code is the table's colour.
    bp.Color = cell.BorderColor != clNone ? cell.BorderColor : T.CellBorderColor;
    bp.LightColor = cell.BorderLightColor != clNone ? cell.BorderLightColor : T.CellBorderLightColor;
    bp.BackColor = T.Color;
    bp.Visible = &cell.VisibleBorders;
    bp.Printing = P.Printing;
    bp.ColorMode = P.ColorMode;
    bp.Row = r;
    bp.Col = c;
    RVDrawTableBorder(T, Sc, Cv, bp);
}

// Paints in this order: background, rules, outer border, cells reaching down from above the first
// row, heading rows, then the part's rows.
void TTablePainter::Paint(int Left, int Top, int Headings, int First, int Last, int Shift, int Height) {
    const TRect clip = Cv.ClipRect();
    const TRect TR = Rect(Left, Top, Left + F.TableWidth, Top + Height);
    if (!Meets(TR, clip)) return;
    // Background.
    TColor back = T.Color;
    if (P.Printing && RVHasTablePrintOption(T.PrintOptions, rvtoWhiteBackground))
        back = back == clNone ? clNone : clWhite;
    else
        back = ConvertBack(back, P.ColorMode);
    // The colour fill is limited to the visible part of the table.
    const TRect br = IntersectRect(TR, clip);
    // The picture, if drawn, covers the table rectangle under the clip, and no colour fill follows
    // it.
    if (!DrawBackgroundPicture(Cv, TR, T.BackgroundImage(), T.BackgroundStyle(), Sc) && back != clNone) {
        Cv.Brush().Style = bsSolid;
        Cv.Brush().Color = back;
        Cv.FillRect(br);
    }
    PaintRules(TR, Headings, First, Last, Shift, clip);
    // Outer border.
    TRVTableBorderParams bp;
    bp.R = TR;
    bp.Style = T.BorderStyle;
    bp.Width = T.BorderWidth;
    bp.Color = T.BorderColor;
    bp.LightColor = T.BorderLightColor;
    // The outer border is drawn against the style's background colour, whereas cell borders are
    // drawn against the table colour.
    bp.BackColor = Style.Color;
    bp.Visible = &T.VisibleBorders;
    bp.Printing = P.Printing;
    bp.ColorMode = P.ColorMode;
    RVDrawTableBorder(T, Sc, Cv, bp);
    // Cells that start above the first drawn row and reach into it.
    if (!P.Printing && First > 0) {
        std::vector<std::pair<int, int>> above;
        for (int c = Cols - 1; c >= 0; --c) {
            int mr, mc;
            // Columns are walked right to left. After a hit, c jumps to the main cell's column, so
            // the other columns that cell spans are not looked up again. For example, a cell at
            // row 2 spanning columns 1..3: c 3 finds (2,1), and the next column tried is 0.
            if (T.GetMainCell(First, c, mr, mc) && mr < First) {
                above.emplace_back(mr, mc);
                c = mc;
            }
        }
        // The collected cells are painted in reverse order, which is left to right.
        for (auto it = above.rbegin(); it != above.rend(); ++it)
            PaintCell(it->first, it->second, Left, Top, clip);
    }
    const int cbwX = Sc.ScaleX(T.CellBorderWidth), cbwY = Sc.ScaleY(T.CellBorderWidth);
    auto paintRow = [&](int r, int dy) {
        for (int c = 0; c < Cols; ++c) {
            if (!T.Cells(r, c)) continue;
            // Boxes further right start further right, so once a cell's left edge, border
            // included, is past the clip, the rest of the row is skipped.
            if (Left + Run.Boxes[static_cast<size_t>(r * Cols + c)].Left - cbwX > clip.Right) break;
            PaintCell(r, c, Left, Top - dy, clip);
        }
    };
    // Heading rows are painted at their own place, without the shift.
    for (int r = 0; r < Headings; ++r) paintRow(r, 0);
    for (int r = First; r <= Last; ++r) {
        // Later rows lie lower, so the first row whose top, less its border, is below the clip
        // ends the loop.
        if (Top + F.RowTops[static_cast<size_t>(r)] - Shift - cbwY > clip.Bottom) break;
        paintRow(r, Shift);
        // On screen only, and never for row 0, a page-break mark is drawn one pixel above the row
        // when the parent document shows page breaks.
        if (!P.Printing && r > 0 && T.Rows(r).PageBreakBefore &&
            RVHas(T.ParentData() ? T.ParentData()->GetOptions() : 0, rvoShowPageBreaks))
            const_cast<TRVStyle&>(Style).DrawPageBreakMark(Cv, Top + F.RowTops[static_cast<size_t>(r)] - 1, 0,
                                                           rvpbPageBreak, nullptr, TR.Right);
    }
}

}  // namespace

// Draws one border around P.R: the table's outer border or a cell border. Visible chooses the
// sides, and each style has its own drawing path.
void RVDrawTableBorder(TRVTableItemInfo& Table, const TRVScaleInfo& Sc, TCanvas& Cv,
                       const TRVTableBorderParams& P) {
    TRect r = P.R;
    const TRect clip = Cv.ClipRect();
    // The rectangle is widened by one pixel for the visibility test.
    if (!Meets(Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1), clip)) return;
    static const TRVBooleanRect allSides;
    // The fallback set is used when no visibility set is given.
    const TRVBooleanRect& vis = P.Visible ? *P.Visible : allSides;
    // The table's OnDrawBorder handler runs first. Clearing doDefault there skips all built-in
    // drawing.
    if (Table.OnDrawBorder) {
        bool doDefault = true;
        Table.OnDrawBorder(&Table, Cv, r.Left, r.Top, r.Right, r.Bottom, P.Width, P.LightColor, P.Color,
                           P.BackColor, P.Style, P.Printing, vis, P.Row, P.Col, doDefault);
        if (!doDefault) return;
    }
    // Grid lines belong to editors; a viewer never shows them.
    if (P.Width <= 0) return;
    // Halftone drawing applies only when printing with that option. hiRes holds when the printer's
    // vertical resolution exceeds the screen's.
    const bool halftone = P.Printing && RVHasTablePrintOption(Table.PrintOptions, rvtoHalftoneBorders);
    const bool hiRes = P.Printing && Sc.DevicePPIY > Sc.ScreenPPIY;
    Cv.Brush().Style = bsClear;
    Cv.Pen().Style = psSolid;
    Cv.Pen().Width = 1;
    auto vline = [&](int x, int y1, int y2) {
        Line(Cv, x, std::max(y1, clip.Top - 1), x, std::min(y2, clip.Bottom + 1));
    };
    // For the 3D styles, Right and Bottom are moved in by one so they name the last pixel. c1
    // colours the top and left sides and c2 the bottom and right.
    if (P.Style != rvtbColor) {
        --r.Right;
        --r.Bottom;
        const int w = Sc.ScaleY(P.Width);
        // On a background equal to the button highlight colour, the light side uses the button
        // face colour so it stays visible.
        const bool onHighlight = ColorToRGB(P.BackColor) == ColorToRGB(clBtnHighlight);
        TColor c1, c2;
        switch (P.Style) {
            case rvtbRaised:
                c1 = onHighlight ? clBtnFace : clBtnHighlight;
                c2 = clBtnShadow;
                break;
            case rvtbLowered:
                c1 = clBtnShadow;
                c2 = onHighlight ? clBtnFace : clBtnHighlight;
                break;
            case rvtbRaisedColor:
                c1 = P.LightColor;
                c2 = P.Color;
                break;
            default:  // rvtbLoweredColor
                c1 = P.Color;
                c2 = P.LightColor;
                break;
        }
        c1 = ConvertBorder(c1, P.ColorMode);
        c2 = ConvertBorder(c2, P.ColorMode);
        // Halftone draws one thick inside-frame line per side, inset by half the width. On a
        // higher-resolution printer the pen is one pixel wider and starts one pixel up and left.
        if (halftone) {
            TRect h = r;
            const int in = w / 2;
            h = Rect(h.Left + in, h.Top + in, h.Right - in, h.Bottom - in);
            Cv.Pen().Width = hiRes ? w + 1 : w;
            if (hiRes) {
                --h.Left;
                --h.Top;
            }
            Cv.Pen().Style = psInsideFrame;
            if (c1 != clNone) {
                Cv.Pen().Color = c1;
                if (vis.Top) Line(Cv, h.Left, h.Top, h.Right, h.Top);
                if (vis.Left) Line(Cv, h.Left, h.Top, h.Left, h.Bottom);
            }
            if (c2 != clNone) {
                Cv.Pen().Color = c2;
                if (vis.Bottom) Line(Cv, h.Left, h.Bottom, h.Right, h.Bottom);
                if (vis.Right) Line(Cv, h.Right, h.Top, h.Right, h.Bottom);
            }
            Cv.Pen().Width = 1;
            Cv.Pen().Style = psSolid;
            return;
        }
        // Otherwise w nested one-pixel frames are drawn, each k inset by k. For example, with w 2,
        // k 0 is the outer ring and k 1 the inner one.
        for (int k = 0; k < w; ++k) {
            if (c1 != clNone) {
                Cv.Pen().Color = c1;
                if (vis.Top) Line(Cv, r.Left + k, r.Top + k, r.Right - k + 1, r.Top + k);
                if (vis.Left) vline(r.Left + k, r.Top + k, r.Bottom - k + 1);
            }
            if (c2 != clNone) {
                Cv.Pen().Color = c2;
                if (vis.Bottom) Line(Cv, r.Left + k, r.Bottom - k, r.Right - k + 1, r.Bottom - k);
                if (vis.Right) vline(r.Right - k, r.Top + k, r.Bottom - k + 1);
            }
        }
        return;
    }
    // rvtbColor.
    if (P.Color == clNone) return;
    Cv.Pen().Color = ConvertBorder(P.Color, P.ColorMode);
    const int w = Sc.ScaleY(P.Width);
    // With all four sides visible and a height under 32000, one inside-frame rectangle of pen
    // width w keeps the line inside r. The clear brush leaves the interior unfilled.
    if (vis.Left && vis.Top && vis.Right && vis.Bottom && (r.Bottom - r.Top) < 32000) {
        TRect o = r;
        int pw = w;
        if (hiRes) {
            ++pw;
            --o.Left;
            --o.Top;
        }
        Cv.Pen().Width = pw;
        Cv.Pen().Style = psInsideFrame;
        Cv.Rectangle(o);
        Cv.Pen().Width = 1;
        Cv.Pen().Style = psSolid;
        return;
    }
    // Drawing each side on its own uses Right and Bottom as last pixels, like the 3D styles.
    --r.Right;
    --r.Bottom;
    if (halftone) {
        Cv.Pen().Width = w;
        // Each side's thick line is centred half the width in from the edge.
        const int m = w / 2;
        if (vis.Top) Line(Cv, r.Left, r.Top + m, r.Right + 1, r.Top + m);
        if (vis.Bottom) Line(Cv, r.Left, r.Bottom - m, r.Right + 1, r.Bottom - m);
        if (vis.Left) vline(r.Left + m, r.Top, r.Bottom + 1);
        if (vis.Right) vline(r.Right - m, r.Top, r.Bottom + 1);
        Cv.Pen().Width = 1;
        return;
    }
    // With overlapping corners every line spans the whole side, so corner pixels are drawn by both
    // sides. Otherwise ring k is shortened by k at each end, as in the 3D styles.
    const bool overlapping = RVHasTableOption(Table.Options, rvtoOverlappingCorners);
    for (int k = 0; k < w; ++k) {
        if (overlapping) {
            if (vis.Left) vline(r.Left + k, r.Top, r.Bottom + 1);
            if (vis.Right) vline(r.Right - k, r.Top, r.Bottom + 1);
            if (vis.Top) Line(Cv, r.Left, r.Top + k, r.Right + 1, r.Top + k);
            if (vis.Bottom) Line(Cv, r.Left, r.Bottom - k, r.Right + 1, r.Bottom - k);
        } else {
            const TRect s = Rect(r.Left + k, r.Top + k, r.Right - k, r.Bottom - k);
            if (vis.Left) vline(s.Left, s.Top, s.Bottom + 1);
            if (vis.Right) vline(s.Right, s.Top, s.Bottom + 1);
            if (vis.Top) Line(Cv, s.Left, s.Top, s.Right + 1, s.Top);
            if (vis.Bottom) Line(Cv, s.Left, s.Bottom, s.Right + 1, s.Bottom);
        }
    }
}

// Paints a formatted table on screen or on paper. It checks that the layout matches the table's
// grid before any drawing.
void RVPaintTable(TRVTableItemInfo& Table, TRVTableLayoutRun& Run, int Left, int Top, TCanvas& Canvas,
                  const TRVStyle& Style, const TRVTablePaintParams& Params) {
    const TRVTableItemFormattingInfo& f = Run.Fmt;
    TTablePainter painter(Table, Run, Canvas, Style, Params);
    const int rows = Table.RowCount();
    const size_t slots = static_cast<size_t>(rows) * static_cast<size_t>(Table.ColCount());
    // Results of another grid (the table changed since it was formatted) are not painted.
    if (rows > 0 && Table.ColCount() > 0 &&
        (f.RowTops.size() != static_cast<size_t>(rows) || Run.Boxes.size() != slots ||
         Run.Docs.size() != slots))
        return;
    // A table with no rows or columns paints only its background and outer border: Last -1 leaves
    // no rows to draw.
    if (rows == 0 || Table.ColCount() == 0) {
        painter.Paint(Left, Top, 0, 0, -1, 0, f.TableHeight);
        return;
    }
    // On screen, or when printing a table that was not split, one Paint covers the whole table.
    if (!Params.Printing || Run.Parts.size() <= 1) {
        int first = 0;
        if (!Params.Printing) {
            // The last row whose top lies above the clip's top.
            const int key = Canvas.ClipRect().Top - Top - Run.Sc.ScaleY(Table.BorderWidth);
            auto it = std::upper_bound(f.RowTops.begin(), f.RowTops.end(), key);
            first = std::max(0, static_cast<int>(it - f.RowTops.begin()) - 1);
        }
        painter.Paint(Left, Top, 0, first, rows - 1, 0, f.TableHeight);
        return;
    }
    // Printed parts, one under the other; the page's clip shows the part of that page.
    const int headings = Run.RepeatHeadings ? std::min(Table.HeadingRowCount, rows) : 0;
    const int firstBody = headings;
    const TRect clip = Canvas.ClipRect();
    // Parts stack from Top. Each one starts where the previous part's height ends, and parts
    // outside the clip are skipped.
    int y = Top;
    for (const TRVTablePrintPart& part : Run.Parts) {
        if (y < clip.Bottom && y + part.PartHeight > clip.Top) {
            // The shift moves a part's first row up to where the first body row sits, right under
            // the headings. For example, with RowTops[firstBody] 30 and the part's first row at
            // 400, the shift is 370.
            const int shift =
                f.RowTops[static_cast<size_t>(part.PartStartRow)] - f.RowTops[static_cast<size_t>(firstBody)];
            // A part starting at or before the first body row gets no more heading rows than the
            // rows before its start. The first part therefore shows its headings once and
            // unshifted.
            painter.Paint(Left, y, std::min(headings, part.PartStartRow), part.PartStartRow,
                          part.PartStartRow + part.PartRowCount - 1, shift, part.PartHeight);
        }
        y += part.PartHeight;
    }
}

// Paints a cell's formatted document at X, Y in two passes: first paragraph backgrounds and
// borders, then every draw line's item.
void RVPaintCellDocument(TRVTableCellFormattedData& Doc, int X, int Y, TCanvas& Cv, const TRVStyle& CStyle,
                         const TRVTablePaintParams& P) {
    // The style's drawing fields are written while pieces are drawn, hence the cast.
    TRVStyle& style = const_cast<TRVStyle&>(CStyle);
    const TRVDrawLines& d = Doc.DrawItems();
    if (d.Count() == 0) return;
    const TRect clip = Cv.ClipRect();
    TRVScaleInfo sc;
    Doc.GetScaleInfo(sc);
    const TRVResolution res = sc.Resolution();
    const TRVDeviceRes dev{sc.ScreenPPIX, sc.DevicePPIX};
    const TRVBiDiMode dir = Doc.GetBiDiMode();
    const int textRight = X + Doc.TextWidth;
    // Paragraph backgrounds and borders.
    for (int i = 0; i < d.Count(); ++i) {
        const int itemNo = d[i].ItemNo;
        // Only the first draw line of an item that starts a paragraph begins a paragraph
        // rectangle. Break items are skipped.
        if ((i > 0 && d[i - 1].ItemNo == itemNo) || !Doc.IsParagraphStart(itemNo)) continue;
        if (Doc.GetItem(itemNo)->StyleNo == rvikBreak) continue;
        const int paraNo = Doc.GetItemParaNo(itemNo);
        const TParaInfo& p = style.ParaStyles()[paraNo];
        // Paragraphs with no border, no background colour and no OnDrawParaBack handler need no
        // drawing.
        if (p.Border.Style == rvbNone && p.Background.Color == clNone && !style.OnDrawParaBack) continue;
        // Horizontally the rectangle runs from the left indent, moved further left by a negative
        // first indent, to the text width less the right indent. Vertically it grows over the
        // following draw lines until the next paragraph start.
        TRect pr = Rect(sc.ScaleX(p.LeftIndent + std::min(0, p.FirstIndent)), d[i].Top,
                        Doc.TextWidth - sc.ScaleX(p.RightIndent), d[i].Top + d[i].Height + d[i].SpacingBelow());
        for (int k = i + 1;
             k < d.Count() && !(d[k].ItemNo != d[k - 1].ItemNo && Doc.IsParagraphStart(d[k].ItemNo)); ++k)
            pr.Bottom = std::max(pr.Bottom, d[k].Top + d[k].Height + d[k].SpacingBelow());
        const TRect cr = pr.Offset(X, Y);
        // Printed or zoomed, the lengths are the device's.
        const TRVResolution* devRes = P.Printing || !sc.Identity() ? &res : nullptr;
        style.DrawParagraphBackground(Cv, paraNo, cr, P.ColorMode, devRes);
        style.DrawParagraphBorder(paraNo, cr, Cv, P.ColorMode, devRes);
    }
    // On screen, a cell's link under the mouse and the control item selected as a whole are drawn as in
    // the view's own document.
    const auto* view = P.Printing ? nullptr : dynamic_cast<const VAdudUrevRVData*>(Doc.GetRootData());
    TRVSelPos selStart, selEnd;
    const bool anySel = view && view->GetSelectionIn(Doc.Cell(), selStart, selEnd);
    TRVPieceSelectionLook look;
    look.BaseState = P.Focused ? rvtsControlFocused : 0;
    look.BandColor = P.Focused ? style.SelColor : style.InactiveSelColor;
    look.BiDiMode = dir;
    // An item is hovered when hover tracking is on for this very document, the item is a jump, and
    // its JumpID plus the document's JumpBase equals the view's hovered jump.
    auto hovered = [&](const TCustomRVItemInfo& Item) {
        return view && view->HoverTracking && view->HoverRVData == &Doc && Item.IsJump(&style) &&
               Item.JumpID >= 0 && Item.JumpID + Doc.JumpBase == view->HoverJumpID;
    };
    // Several draw lines of one text item reuse its display and stored text instead of fetching
    // them again.
    int cachedItem = -1;
    std::u16string displayText, storedText;
    for (int i = 0; i < d.Count(); ++i) {
        const TRVDrawLineInfo& di = d[i];
        const int x = X + di.Left, y = Y + di.Top;
        // Draw lines go down in order, so the first one below the clip ends the loop, while those
        // wholly above it are skipped.
        if (y > clip.Bottom) break;
        if (y + di.Height < clip.Top) continue;
        TCustomRVItemInfo* item = Doc.GetItem(di.ItemNo);
        // Items with a negative StyleNo are non-text items.
        if (item->StyleNo < 0) {
            if (!P.Printing) {
                TRVItemDrawStates state = (hovered(*item) ? rvidsHover : 0) | (P.Focused ? rvidsControlFocused : 0);
                // On screen a non-text item is drawn selected when it is the view's selected item
                // in this cell, when the whole table is selected, or when it lies in the selection
                // range.
                if ((view && view->SelectedItem.Data == &Doc.Cell() && view->SelectedItem.ItemNo == di.ItemNo) ||
                    P.Selected || RVItemSelected(di.ItemNo, anySel, selStart, selEnd))
                    state |= rvidsSelected;
                RVPaintNonTextItem(*item, Doc, x, textRight, y, Cv, state, style, sc);
            } else if (item->GetBoolValue(rvbpFullWidth)) {
                item->PaintFullWidth(x, textRight, y, Cv, 0, style, true, &dev);
            } else if (auto* control = dynamic_cast<TRVControlItemInfo*>(item);
                       control && control->GetBoolValueEx(rvbpPrintToBMP, &style)) {
                if (auto* job = dynamic_cast<TCustomRVFormattedData*>(Doc.GetRootData()))
                    job->PrintControlItem(Cv, *control, x, y);
            } else if (TGraphic* picture = item->AsImage(); picture && !picture->Empty()) {
                const int sp = item->GetBorderWidth();
                // The image rectangle starts inside the item's border width, and its size is the
                // item's image width and height, all scaled.
                const TRect r = Rect(x + sc.ScaleX(sp), y + sc.ScaleY(sp),
                                     x + sc.ScaleX(sp + item->GetImageWidth(&style)),
                                     y + sc.ScaleY(sp + item->GetImageHeight(&style)));
                Cv.SaveClip();
                Cv.IntersectClipRect(r);
                picture->Draw(Cv, r);
                Cv.RestoreClip();
            } else {
                item->Print(Cv, x, y, textRight, P.Preview, &Doc, dev, P.ColorMode);
            }
            continue;
        }
        const int styleNo = Doc.GetItemStyleNo(di.ItemNo);
        // The custom PPI is used only on screen, and only when the document's flags allow it.
        style.ApplyFont(Cv, styleNo, dir, !P.Printing && (Doc.GetFlags() & rvflCanUseCustomPPI) != 0);
        if (cachedItem != di.ItemNo) {
            displayText = Doc.GetItemDisplayText(di.ItemNo);
            storedText = Doc.GetItemTextW(di.ItemNo);
            cachedItem = di.ItemNo;
        }
        // The piece's text is cut from the cached texts at the draw line's offset and length.
        const std::u16string text = DrawItemText(displayText, storedText, di.Offs, di.Length);
        // These fields tell the style's drawing code which document, item and draw line it is
        // drawing. They are cleared after each piece.
        style.DrawingRVData = &Doc;
        style.DrawingItemNo = di.ItemNo;
        style.DrawingDrawItem = &di;
        if (!P.Printing) {
            int selA, selB;
            RVPieceSelection(di, static_cast<int>(text.size()), anySel, selStart, selEnd, selA, selB);
            if (P.Selected) {
                // Inside a table the selection covers whole, every character is selected.
                selA = di.Offs;
                selB = di.Offs + static_cast<int>(text.size());
            }
            // The look is copied so that one piece's hover flag does not carry over to later
            // pieces.
            TRVPieceSelectionLook pieceLook = look;
            if (hovered(*item)) pieceLook.BaseState |= rvtsHover;
            RVDrawTextPiece(style, Cv, text, styleNo, di, static_cast<int>(storedText.size()), x, y, selA, selB,
                            pieceLook);
            style.DrawingRVData = nullptr;
            style.DrawingItemNo = -1;
            style.DrawingDrawItem = nullptr;
            continue;
        }
        // Only printing reaches this point. It applies colours, then fills the text background,
        // then draws the styled text.
        const TRVTextDrawStates state = hovered(*item) ? rvtsHover : 0;
        style.ApplyColors(Cv, styleNo, state, P.Printing, P.ColorMode);
        if (P.Printing) style.DrawTextBack(Cv, styleNo, x, y, di.Width, di.Height, 0);
        style.DrawStyledText(text, Cv, styleNo, di.JustifyExtra(), x, y, di.Width, di.Height, state, P.Printing,
                             P.Printing && P.Preview, P.ColorMode, dir);
        style.DrawingRVData = nullptr;
        style.DrawingItemNo = -1;
        style.DrawingDrawItem = nullptr;
    }
}

}  // namespace kvd
