/*
 * Watches keys on the scroll area and wheel events on its viewport, and turns pages only when the
 * current page is scrolled to the matching edge. Otherwise the events go on to the preview, which
 * scrolls. A page change goes through the owner's handler, and then the filter moves the view to
 * the top or the bottom of the new page.
 */
#include "app/PreviewPaging.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QWheelEvent>

#include "print/RVPrintPreview.h"

namespace kvd::app {

namespace {
constexpr int kNotch = 120;  // wheel delta of one notch
}

TPreviewPaging::TPreviewPaging(QAbstractScrollArea* Window, TCustomRVPrintPreview& Preview, TTurnHandler Turn)
    : QObject(Window), FPreview(Preview), FTurn(std::move(Turn)) {
    // Keys reach the scroll area, the wheel its viewport.
    Window->installEventFilter(this);
    Window->viewport()->installEventFilter(this);
}

bool TPreviewPaging::AtTop() const { return FPreview.VPos() <= 0; }

// At the bottom means the visible part reaches the end: the position is at least the area height
// minus the visible height.
bool TPreviewPaging::AtBottom() const { return FPreview.VPos() >= FPreview.AreaHeight() - FPreview.VPage(); }

bool TPreviewPaging::TurnTo(int PageNo, bool FromBottom) {
    if (PageNo < 1 || PageNo > FPreview.PageCount()) return false;
    if (PageNo != FPreview.PageNo()) FTurn(PageNo);
    // The view moves even when the page stays the same, so Home on page 1 still goes to the top.
    FPreview.SetVPos(FromBottom ? FPreview.AreaHeight() : 0, true);
    return true;
}

bool TPreviewPaging::Key(int Key, Qt::KeyboardModifiers Modifiers) {
    // Keys with Shift or Alt are left to the preview.
    if (Modifiers & (Qt::AltModifier | Qt::ShiftModifier)) return false;
    switch (Key) {
        case Qt::Key_PageDown:
            return AtBottom() && TurnTo(FPreview.PageNo() + 1, false);
        case Qt::Key_PageUp:
            return AtTop() && TurnTo(FPreview.PageNo() - 1, true);
        case Qt::Key_Home:
            return TurnTo(1, false);
        case Qt::Key_End:
            return TurnTo(FPreview.PageCount(), true);
        default:
            return false;
    }
}

bool TPreviewPaging::Wheel(int Delta, Qt::KeyboardModifiers Modifiers) {
    if (Delta == 0 || (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) return false;
    const bool down = Delta < 0;
    if (!(down ? AtBottom() : AtTop())) {
        FWheelRest = 0;
        return false;  // the page scrolls first
    }
    // A turn for every whole notch, also from a touchpad's small steps.
    if ((FWheelRest < 0) != down) FWheelRest = 0;
    FWheelRest += Delta;
    if (std::abs(FWheelRest) < kNotch) return true;
    FWheelRest = 0;
    TurnTo(FPreview.PageNo() + (down ? 1 : -1), !down);
    return true;
}

bool TPreviewPaging::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (Key(key->key(), key->modifiers())) return true;
    } else if (Event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(Event);
        if (Wheel(wheel->angleDelta().y(), wheel->modifiers())) {
            wheel->accept();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

}  // namespace kvd::app
