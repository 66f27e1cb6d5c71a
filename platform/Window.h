#pragma once
// The window of a custom control, split in two: what the control asks of the window system (TWindowPeer:
// client size, scroll bars, invalidation, timers, focus, cursor, keyboard and wheel settings) and what the
// window system tells the control (TWindowPeerClient: paint, resize, scroll-bar actions, keys, mouse, focus,
// timer ticks). A control without a peer has no window yet; the Qt layer supplies peers
// (platform/qt/QtScrollerWidget.h), tests supply their own.
#include <cstdint>

#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Cursors.h"
#include "platform/Geometry.h"

namespace kvd {

class TCanvas;

// Keys, mouse buttons and modifiers held during an input event.
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes of the keys controls react to; letters and digits are their upper-case ASCII codes.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;

enum TScrollBarKind { sbHorizontal, sbVertical };

// How a window got the focus.
enum TFocusReason { frOther, frTab, frBacktab, frMouse, frActiveWindow };

// Scroll-bar actions, numbered as the window system numbers its scroll messages.
enum TScrollCode {
    scLineUp = 0,  // left for the horizontal bar
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scPosition = 4,  // the thumb was released at a position
    scTrack = 5,     // the thumb is being dragged
    scTop = 6,
    scBottom = 7,
    scEndScroll = 8,
};

// A scroll bar's state: range Min..Max, Page units visible, thumb at Pos. The bar is shown while the range
// holds more than a page; otherwise it is hidden, or shown disabled when DisableNoScroll is set.
struct TScrollBarInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    bool DisableNoScroll = false;
    bool NeedsBar() const { return Max > Min && Max - Min + 1 > Page; }
    // The largest position the window system allows for this range and page.
    int MaxPos() const { return Max - (Page > 0 ? Page - 1 : 0); }
    int Limit(int P) const { return P > MaxPos() ? (MaxPos() < Min ? Min : MaxPos()) : (P < Min ? Min : P); }
};

class TWindowPeer {
public:
    virtual ~TWindowPeer() = default;
    // The client area (without scroll bars and border) in pixels.
    virtual TSize ClientSize() const = 0;
    // The whole window: client area, border and scroll bars. A window without either has only its client.
    virtual TSize WindowSize() const { return ClientSize(); }
    virtual void SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) = 0;
    // Puts the vertical bar on the left (right-to-left views).
    virtual void SetVerticalBarOnLeft(bool Left) = 0;
    // A sunken client edge (or none).
    virtual void SetBorder(bool Sunken) = 0;
    // Marks the client area (or a part of it) for painting.
    virtual void Invalidate() = 0;
    virtual void InvalidateRect(const TRect& R) = 0;
    // Paints what is invalid now.
    virtual void Update() = 0;
    // Moves the pixels of the client area by (DX, DY) and invalidates the part uncovered.
    virtual void ScrollClient(int DX, int DY) = 0;
    // Window timers: after Start, the client's TimerTick(Id) runs every Interval ms until Stop.
    virtual void StartTimer(int Id, int IntervalMs) = 0;
    virtual void StopTimer(int Id) = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
    virtual void SetCursorShape(TCursor Cursor) = 0;
    // The mouse pointer in client coordinates.
    virtual TPoint CursorPos() const = 0;
    // Modifier keys and mouse buttons held now.
    virtual TShiftState KeyState() const = 0;
    // Lines per wheel notch; negative: a notch scrolls a page. 3 when the setting cannot be read.
    virtual int WheelScrollLines() const = 0;
    // The control goes away before its window: the window forwards nothing any more.
    virtual void DetachClient() = 0;
    // The window handle the windows of child controls go into (nullptr: children stay headless).
    virtual void* NativeWindow() const { return nullptr; }
    // Gives the focus to the next (Backward: previous) window of the top-level window, in its tab order,
    // that is neither this window nor inside it, takes the focus by Tab and is enabled and visible; the
    // order is walked once, wrapping at its ends. False when there is none.
    virtual bool FocusNextOutside(bool /*Backward*/) { return false; }
    // The tooltip shown while the mouse rests on the client area (empty: none).
    virtual void SetHintText(const std::u16string& /*Hint*/) {}
    // Drags Text and Formats (data by MIME type) out of the window to wherever the user drops them; returns
    // when the drag is over.
    virtual void StartDrag(const std::u16string& /*Text*/, const std::vector<TClipboardFormat>& /*Formats*/) {}
    // How far the mouse moves with the button held before a press becomes a drag.
    virtual int DragDistance() const { return 4; }
};

class TWindowPeerClient {
public:
    virtual ~TWindowPeerClient() = default;
    // The peer became the control's window / stops being it (the control must not use it afterwards).
    virtual void WindowCreated(TWindowPeer* Peer) = 0;
    virtual void WindowDestroying() = 0;
    // Paints the area R (client coordinates) onto Canvas.
    virtual void PaintWindow(TCanvas& Canvas, const TRect& R) = 0;
    virtual void WindowResized() = 0;
    virtual void ScrollBarAction(TScrollBarKind Kind, TScrollCode Code, int Pos) = 0;
    // False: the key is not the control's, the window system may use it (focus moves, shortcuts).
    virtual bool KeyDown(int Key, TShiftState Shift) = 0;
    // Whether the control takes Key itself instead of leaving it to dialog navigation (Tab, arrows).
    virtual bool WantsKey(int Key, TShiftState Shift) = 0;
    // WheelDelta: 120 per notch, positive away from the user. False: not handled.
    virtual bool MouseWheel(TShiftState Shift, int WheelDelta, TPoint Pos) = 0;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void MouseMove(TShiftState Shift, int X, int Y) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void MouseLeave() {}
    virtual void FocusIn(bool Backwards) = 0;
    // After FocusIn: how the focus came.
    virtual void FocusEntered(TFocusReason /*Reason*/) {}
    virtual void FocusOut() = 0;
    virtual void TimerTick(int Id) = 0;
};

}  // namespace kvd
