#pragma once
// The window of a scrolling custom control: a QAbstractScrollArea whose viewport is the client area. It
// serves the control's requests (TWindowPeer) and forwards paint, resize, scroll-bar, key, wheel, mouse,
// focus and timer events to the control (TWindowPeerClient).
#include <QAbstractScrollArea>
#include <QRegion>
#include <map>

#include "platform/Window.h"

class QTimer;

namespace kvd::qt {

// The Qt cursor for a cursor number (registered pictures included).
QCursor MakeQCursor(TCursor Cursor);
// Virtual key code of a Qt key (0 for keys controls do not react to).
int QtKeyToVirtualKey(int QtKey);
TShiftState QtShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

class TQtScrollerWidget : public QAbstractScrollArea, public TWindowPeer {
    Q_OBJECT
public:
    // Becomes Client's window at once (Client->WindowCreated) and stays it until destroyed.
    explicit TQtScrollerWidget(TWindowPeerClient* Client, QWidget* Parent = nullptr);
    ~TQtScrollerWidget() override;

    TWindowPeerClient* Client() const { return FClient; }

    TSize ClientSize() const override;
    TSize WindowSize() const override;
    void SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) override;
    void SetVerticalBarOnLeft(bool Left) override;
    void SetBorder(bool Sunken) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& R) override;
    void Update() override;
    void ScrollClient(int DX, int DY) override;
    void StartTimer(int Id, int IntervalMs) override;
    void StopTimer(int Id) override;
    bool Focused() const override;
    void SetFocus() override;
    void SetCursorShape(TCursor Cursor) override;
    TPoint CursorPos() const override;
    TShiftState KeyState() const override;
    int WheelScrollLines() const override;
    void DetachClient() override;
    void* NativeWindow() const override { return viewport(); }
    bool FocusNextOutside(bool Backward) override;
    void SetHintText(const std::u16string& Hint) override;
    void StartDrag(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) override;
    int DragDistance() const override;

protected:
    bool event(QEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void scrollContentsBy(int, int) override {}

private:
    void BarAction(TScrollBarKind Kind, int Action);
    void BarReleased(TScrollBarKind Kind);

    TWindowPeerClient* FClient;
    std::map<int, QTimer*> FTimers;
    TScrollBarInfo FBars[2];
    bool FSettingBar = false;
    QRegion FExposed;  // uncovered by scrolling, not painted yet
};

}  // namespace kvd::qt
