/*
 * Adapts a Qt scroll area to the window interface that custom controls use. Requests from the
 * control (sizes, scroll bars, invalidation, scrolling, timers, focus, cursor, hints, drags) are
 * served through Qt. Qt events on the widget, its viewport and its scroll bars are turned into
 * calls on the client. Helper functions translate Qt cursors, keys, modifiers and buttons into the
 * control's own codes. The scroll bars never move on their own: user actions are reported to the
 * client, and a bar stays put until the client calls SetScrollBar. Every callback checks FClient,
 * so after DetachClient events reach nobody and painting falls back to the base colour.
 */
#include "platform/qt/QtScrollerWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtClipboard.h"

namespace kvd::qt {

// A cursor that is not a system shape is built from its rows of characters. 'X' becomes an opaque
// black pixel and '.' an opaque white one; any other character, and any part of a row shorter than
// the width, stays transparent. The hot spot comes from the description. System shapes map onto Qt
// shapes, and anything unlisted falls back to the arrow.
QCursor MakeQCursor(TCursor Cursor) {
    const TCursorDescription d = ResolveCursor(Cursor);
    if (!d.IsSystem()) {
        QImage img(d.Width(), d.Height(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width() && x < static_cast<int>(d.Rows[y].size()); ++x) {
                const char c = d.Rows[y][x];
                if (c == 'X') img.setPixel(x, y, 0xFF000000u);
                if (c == '.') img.setPixel(x, y, 0xFFFFFFFFu);
            }
        return QCursor(QPixmap::fromImage(img), d.HotX, d.HotY);
    }
    switch (d.SystemShape) {
        case crNone:
            return QCursor(Qt::BlankCursor);
        case crCross:
            return QCursor(Qt::CrossCursor);
        case crIBeam:
            return QCursor(Qt::IBeamCursor);
        case crSizeNESW:
            return QCursor(Qt::SizeBDiagCursor);
        case crSizeNS:
            return QCursor(Qt::SizeVerCursor);
        case crSizeNWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case crSizeWE:
            return QCursor(Qt::SizeHorCursor);
        case crUpArrow:
            return QCursor(Qt::UpArrowCursor);
        case crHourGlass:
            return QCursor(Qt::WaitCursor);
        case crDrag:
            return QCursor(Qt::DragMoveCursor);
        case crNoDrop:
        case crNo:
            return QCursor(Qt::ForbiddenCursor);
        case crHSplit:
            return QCursor(Qt::SplitHCursor);
        case crVSplit:
            return QCursor(Qt::SplitVCursor);
        case crMultiDrag:
            return QCursor(Qt::DragCopyCursor);
        case crSQLWait:
        case crAppStart:
            return QCursor(Qt::BusyCursor);
        case crHelp:
            return QCursor(Qt::WhatsThisCursor);
        case crHandPoint:
            return QCursor(Qt::PointingHandCursor);
        case crSizeAll:
            return QCursor(Qt::SizeAllCursor);
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

// Backtab yields VK_TAB just as Tab does, so the direction is left to the shift state; Return and
// keypad Enter both give VK_RETURN. Letters and digits pass through unchanged, e.g. Qt::Key_A
// (0x41) returns 0x41. Every other key returns 0, which keyPressEvent never passes to the client.
int QtKeyToVirtualKey(int QtKey) {
    switch (QtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
                return QtKey;  // the same ASCII codes
            return 0;
    }
}

// Only Shift, Alt and Ctrl and the left, right and middle buttons are reported; other modifiers
// and buttons add no bits.
TShiftState QtShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    TShiftState s = 0;
    if (Modifiers & Qt::ShiftModifier) s |= ssShift;
    if (Modifiers & Qt::AltModifier) s |= ssAlt;
    if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (Buttons & Qt::LeftButton) s |= ssLeft;
    if (Buttons & Qt::RightButton) s |= ssRight;
    if (Buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

namespace {

// For any button other than left, right or middle, Out is left unchanged and false is returned, so
// the mouse handlers drop those clicks.
bool ToMouseButton(Qt::MouseButton b, TMouseButton& Out) {
    switch (b) {
        case Qt::LeftButton:
            Out = mbLeft;
            return true;
        case Qt::RightButton:
            Out = mbRight;
            return true;
        case Qt::MiddleButton:
            Out = mbMiddle;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Both bars start hidden and appear only once SetScrollBar says they are needed. Mouse tracking
// sends moves with no button held on to MouseMove. Each bar's actionTriggered and sliderReleased
// signals go to BarAction and BarReleased, with the bar's kind captured. The client is told of its
// window last, after the widget is set up.
TQtScrollerWidget::TQtScrollerWidget(TWindowPeerClient* Client, QWidget* Parent)
    : QAbstractScrollArea(Parent), FClient(Client) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // Painting covers every pixel of what it is asked to paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt neither erases nor fills the viewport before paintEvent runs.
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar* bar = kind == sbVertical ? verticalScrollBar() : horizontalScrollBar();
        bar->setTracking(true);
        // actionTriggered fires before the action's value is applied but after sliderPosition has
        // moved, which is how BarAction reads the requested position.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int a) { BarAction(kind, a); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, kind] { BarReleased(kind); });
    }
    FClient->WindowCreated(this);
}

// Timers are stopped so that no tick reaches the client during teardown; they are children of this
// widget and are deleted with it. The client is told only if it was not detached.
TQtScrollerWidget::~TQtScrollerWidget() {
    for (auto& [id, timer] : FTimers) timer->stop();
    if (FClient) FClient->WindowDestroying();
}

// After this call, timer ticks, input and paint requests no longer reach the old client. The
// timers stay allocated, and StartTimer can restart them.
void TQtScrollerWidget::DetachClient() {
    for (auto& [id, timer] : FTimers) timer->stop();
    FClient = nullptr;
}

TSize TQtScrollerWidget::ClientSize() const {
    const QSize s = viewport()->size();
    return {s.width(), s.height()};
}

TSize TQtScrollerWidget::WindowSize() const { return {width(), height()}; }

// Info is kept in FBars so that BarAction can put the thumb back at Pos. When no bar is needed the
// range shrinks to Min..Min, and a Page of 0 or less becomes a page step of 1. FSettingBar is
// raised while the bar is reconfigured, so BarAction ignores anything raised meanwhile. The bar is
// shown when it is needed, or shown but disabled when DisableNoScroll is set; the policy is
// reassigned only when it changes.
void TQtScrollerWidget::SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) {
    FBars[Kind] = Info;
    QScrollBar* bar = Kind == sbVertical ? verticalScrollBar() : horizontalScrollBar();
    const bool needed = Info.NeedsBar();
    const int pos = Info.Limit(Info.Pos);
    FSettingBar = true;
    bar->setRange(Info.Min, needed ? std::max(Info.Min, Info.MaxPos()) : Info.Min);
    bar->setPageStep(std::max(1, Info.Page));
    bar->setSingleStep(1);
    bar->setSliderPosition(pos);
    bar->setValue(pos);
    bar->setEnabled(needed);
    FSettingBar = false;
    const Qt::ScrollBarPolicy policy =
        needed || Info.DisableNoScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (Kind == sbVertical && verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    if (Kind == sbHorizontal && horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
}

// Qt slider actions map to scroll codes, and any other action is dropped. Example: Pos is 10, the
// page step is 20, and the user clicks in the track below the thumb. requested is 30, the thumb is
// put back to 10, and the client receives scPageDown with 30. The bar moves only if the client
// then calls SetScrollBar.
void TQtScrollerWidget::BarAction(TScrollBarKind Kind, int Action) {
    if (FSettingBar) return;
    QScrollBar* bar = Kind == sbVertical ? verticalScrollBar() : horizontalScrollBar();
    TScrollCode code;
    switch (Action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            return;
    }
    // The position is read before the snap-back below, which would overwrite it.
    const int requested = bar->sliderPosition();
    // The control decides the position: keep the bar where it was unless the control moves it (a thumb
    // dragged without tracking stays under the pointer).
    if (code != scTrack) {
        FSettingBar = true;
        bar->setSliderPosition(FBars[Kind].Pos);
        FSettingBar = false;
    }
    if (FClient) FClient->ScrollBarAction(Kind, code, requested);
}

// On release the client first gets the thumb's final position as scPosition, then scEndScroll with
// 0, in that order.
void TQtScrollerWidget::BarReleased(TScrollBarKind Kind) {
    QScrollBar* bar = Kind == sbVertical ? verticalScrollBar() : horizontalScrollBar();
    if (FClient) FClient->ScrollBarAction(Kind, scPosition, bar->sliderPosition());
    if (FClient) FClient->ScrollBarAction(Kind, scEndScroll, 0);
}

// A right-to-left scroll area puts the vertical bar on the left. The viewport and the horizontal
// bar are set back to left-to-right so that client coordinates and the horizontal bar's direction
// are not mirrored.
void TQtScrollerWidget::SetVerticalBarOnLeft(bool Left) {
    setLayoutDirection(Left ? Qt::RightToLeft : Qt::LeftToRight);
    viewport()->setLayoutDirection(Qt::LeftToRight);
    horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
}

void TQtScrollerWidget::SetBorder(bool Sunken) {
    if (Sunken)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
}

void TQtScrollerWidget::Invalidate() { viewport()->update(); }

// TRect's Right and Bottom are turned into a width and a height for QRect.
void TQtScrollerWidget::InvalidateRect(const TRect& R) {
    viewport()->update(QRect(R.Left, R.Top, R.Width(), R.Height()));
}

void TQtScrollerWidget::Update() {
    // Paint what the last scroll uncovered without waiting for the event loop.
    if (viewport()->isVisible()) viewport()->repaint(viewport()->visibleRegion() & FExposed);
    // The exposed region is cleared even when the viewport is hidden, so strips from earlier
    // scrolls do not pile up.
    FExposed = QRegion();
}

// Each scroll adds the strip it uncovered to FExposed, for the next Update. Example: in a 200x100
// viewport, DY = -10 adds the full-width strip from y 90 to 100, and DX = 5 adds the leftmost 5
// columns at full height.
void TQtScrollerWidget::ScrollClient(int DX, int DY) {
    // The form with a rectangle moves the pixels only: child windows (embedded controls) are moved by the
    // control itself, which keeps their positions.
    const QRect r = viewport()->rect();
    viewport()->scroll(DX, DY, r);
    if (DY > 0) FExposed += QRect(0, 0, r.width(), DY);
    if (DY < 0) FExposed += QRect(0, r.height() + DY, r.width(), -DY);
    if (DX > 0) FExposed += QRect(0, 0, DX, r.height());
    if (DX < 0) FExposed += QRect(r.width() + DX, 0, -DX, r.height());
}

// The first call for an Id creates a timer owned by this widget, and later calls reuse it; start
// on a running timer restarts it with the new interval. Ticks go to TimerTick only while a client
// is attached.
void TQtScrollerWidget::StartTimer(int Id, int IntervalMs) {
    QTimer*& t = FTimers[Id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, Id] {
            if (FClient) FClient->TimerTick(Id);
        });
    }
    t->start(IntervalMs);
}

// An Id that was never started is ignored; a stopped timer is kept for reuse.
void TQtScrollerWidget::StopTimer(int Id) {
    auto it = FTimers.find(Id);
    if (it != FTimers.end()) it->second->stop();
}

bool TQtScrollerWidget::Focused() const { return hasFocus(); }

void TQtScrollerWidget::SetFocus() { setFocus(Qt::OtherFocusReason); }

void TQtScrollerWidget::SetCursorShape(TCursor Cursor) { viewport()->setCursor(MakeQCursor(Cursor)); }

// An unchanged hint returns early so that a visible tooltip is not re-shown; an empty hint clears
// the tooltip.
void TQtScrollerWidget::SetHintText(const std::u16string& Hint) {
    const QString text = QString::fromStdU16String(Hint);
    if (viewport()->toolTip() == text) return;
    viewport()->setToolTip(text);
    // A tooltip already shown follows the pointer onto the next item (or goes).
    if (QToolTip::isVisible()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, viewport());
    }
}

// exec runs until the drag ends and offers only a copy; the QDrag is parented to this widget.
void TQtScrollerWidget::StartDrag(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) {
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeMimeData(Text, Formats));
    drag->exec(Qt::CopyAction);
}

int TQtScrollerWidget::DragDistance() const { return QApplication::startDragDistance(); }

// The global pointer position is mapped into viewport coordinates, the same ones that mouse events
// and painting use.
TPoint TQtScrollerWidget::CursorPos() const {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

// Reads the live keyboard and mouse state, not the state carried by an event.
TShiftState TQtScrollerWidget::KeyState() const {
    return QtShiftState(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}

// A system setting of 0 lines is treated as 3.
int TQtScrollerWidget::WheelScrollLines() const {
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    return lines == 0 ? 3 : lines;
}

// The base class normally takes Tab and Backtab for focus movement before keyPressEvent sees them.
// When the client wants Tab with the current modifiers, the key goes straight to keyPressEvent and
// the event counts as handled; otherwise focus moves as usual.
bool TQtScrollerWidget::event(QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(Event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            const TShiftState shift = QtShiftState(ke->modifiers(), Qt::NoButton);
            if (FClient && FClient->WantsKey(VK_TAB, shift)) {
                keyPressEvent(ke);
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(Event);
}

// A Leave on the viewport tells the client that the pointer has left. The base class still handles
// the event, and it is what passes the viewport's mouse, paint and wheel events to the handlers
// below.
bool TQtScrollerWidget::viewportEvent(QEvent* Event) {
    if (FClient && Event->type() == QEvent::Leave) FClient->MouseLeave();
    return QAbstractScrollArea::viewportEvent(Event);
}

// The event's rect becomes a TRect with exclusive right and bottom edges, e.g. a 50x20 rect at
// (10,5) gives (10,5,60,25). That TRect is both the canvas's update rect and the area the client
// paints.
void TQtScrollerWidget::paintEvent(QPaintEvent* Event) {
    QPainter painter(viewport());
    TQtCanvas canvas(painter);
    const QRect q = Event->rect();
    const TRect r{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
    canvas.SetUpdateRect(r);
    if (FClient)
        FClient->PaintWindow(canvas, r);
    else
        painter.fillRect(q, palette().base());
}

// The base class runs first so that the viewport already has its new size when the client asks for
// ClientSize.
void TQtScrollerWidget::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    if (FClient) FClient->WindowResized();
}

// Keys with no virtual key code never reach the client, and the event is accepted only when the
// client handles the key.
void TQtScrollerWidget::keyPressEvent(QKeyEvent* Event) {
    const int vk = QtKeyToVirtualKey(Event->key());
    const TShiftState shift = QtShiftState(Event->modifiers(), QGuiApplication::mouseButtons());
    if (vk != 0 && FClient && FClient->KeyDown(vk, shift))
        Event->accept();
    else
        Event->ignore();  // not the scroll area's own key handling: the control decides what scrolls
}

// Only the vertical wheel delta is passed on, in Qt's eighths of a degree (120 per notch on most
// mice). A purely horizontal scroll has a delta of 0 and is ignored, as is one the client
// declines.
void TQtScrollerWidget::wheelEvent(QWheelEvent* Event) {
    const int delta = Event->angleDelta().y();
    const QPointF p = Event->position();
    if (delta != 0 && FClient &&
        FClient->MouseWheel(QtShiftState(Event->modifiers(), Event->buttons()), delta,
                            {static_cast<int>(p.x()), static_cast<int>(p.y())}))
        Event->accept();
    else
        Event->ignore();
}

// Buttons other than left, right or middle are dropped.
void TQtScrollerWidget::mousePressEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (!ToMouseButton(Event->button(), b)) return;
    const QPoint p = Event->position().toPoint();
    if (FClient) FClient->MouseDown(b, QtShiftState(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// Qt sends a double-click in place of the second press, so the client receives it as a MouseDown
// with ssDouble added.
void TQtScrollerWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (!ToMouseButton(Event->button(), b)) return;
    const QPoint p = Event->position().toPoint();
    if (FClient)
        FClient->MouseDown(b, QtShiftState(Event->modifiers(), Event->buttons()) | ssDouble, p.x(), p.y());
}

void TQtScrollerWidget::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    if (FClient) FClient->MouseMove(QtShiftState(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// By the time of release, Event->buttons() no longer includes the released button.
void TQtScrollerWidget::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (!ToMouseButton(Event->button(), b)) return;
    const QPoint p = Event->position().toPoint();
    if (FClient) FClient->MouseUp(b, QtShiftState(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// The client first learns through FocusIn whether focus arrived backwards, then gets the mapped
// reason through FocusEntered; reasons that are not listed become frOther.
void TQtScrollerWidget::focusInEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusInEvent(Event);
    if (FClient) FClient->FocusIn(Event->reason() == Qt::BacktabFocusReason);
    TFocusReason reason = frOther;
    switch (Event->reason()) {
        case Qt::TabFocusReason:
            reason = frTab;
            break;
        case Qt::BacktabFocusReason:
            reason = frBacktab;
            break;
        case Qt::MouseFocusReason:
            reason = frMouse;
            break;
        case Qt::ActiveWindowFocusReason:
            reason = frActiveWindow;
            break;
        default:
            break;
    }
    if (FClient) FClient->FocusEntered(reason);
}

// Walks the focus chain from this widget in the chosen direction, skipping widgets inside this one
// and widgets of other windows. It focuses the first widget that takes Tab focus and is enabled
// and visible within the window, giving it a Tab or Backtab reason. Returns false when the chain
// runs out, comes back to this widget, or passes 100000 steps.
bool TQtScrollerWidget::FocusNextOutside(bool Backward) {
    QWidget* w = this;
    // The focus chain is circular: once round at most.
    for (int guard = 0; guard < 100000; ++guard) {
        w = Backward ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == this) return false;
        if (isAncestorOf(w) || w->window() != window()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window())) {
            w->setFocus(Backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void TQtScrollerWidget::focusOutEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusOutEvent(Event);
    if (FClient) FClient->FocusOut();
}

}  // namespace kvd::qt
