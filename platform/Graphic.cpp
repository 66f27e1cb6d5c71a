/*
 * Creates graphic objects by registered class name, and draws the framed placeholder that graphic
 * classes fall back on when they cannot show their picture.
 */
#include "platform/Graphic.h"

#include "platform/Canvas.h"

namespace kvd {

std::unique_ptr<TGraphic> CreateGraphic(std::string_view ClassName) {
    std::unique_ptr<TPersistent> obj = TClassRegistry::Instance().Create(ClassName);
    if (auto* g = dynamic_cast<TGraphic*>(obj.get())) {
        // Ownership passes to the returned pointer only after the cast succeeds, so a registered
        // object that is not a graphic is destroyed along with obj.
        obj.release();
        return std::unique_ptr<TGraphic>(g);
    }
    return nullptr;
}

void TGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const {
    if (Rect.IsEmpty()) return;
    TPen savedPen = Canvas.Pen();
    TBrush savedBrush = Canvas.Brush();
    Canvas.Pen() = TPen{clGray, 1, psSolid};
    Canvas.Brush() = TBrush{clWhite, bsClear};
    Canvas.Rectangle(Rect);
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Bottom);
    Canvas.MoveTo(Rect.Right - 1, Rect.Top);
    Canvas.LineTo(Rect.Left - 1, Rect.Bottom);
    Canvas.Pen() = savedPen;
    Canvas.Brush() = savedBrush;
}

}  // namespace kvd
