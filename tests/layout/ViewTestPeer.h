/*
 * Implements the window peer with a fixed client size, and turns each request from the control
 * into a change of a public field tests can read. Invalidations and updates are counted, scroll
 * deltas and drags are appended in order, bars are kept per kind, and timers are kept by id. What
 * the control asks of the window (cursor position, key state, wheel lines, focus) comes from
 * fields that tests set beforehand. Nothing is drawn.
 */
#pragma once
// A window for scroller and view tests: a fixed client size and a record of what the control asked for.
#include <map>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace kvd::test {

class TTestWindowPeer : public TWindowPeer {
public:
    explicit TTestWindowPeer(TSize Client = {300, 200}) : Client(Client) {}

    TSize ClientSize() const override { return Client; }
    // Only the latest info per bar kind is kept.
    void SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) override { Bars[Kind] = Info; }
    void SetVerticalBarOnLeft(bool Left) override { BarOnLeft = Left; }
    void SetBorder(bool Sunken) override { Border = Sunken; }
    void Invalidate() override { ++Invalidations; }
    // InvalidateRect counts toward Invalidations too, so one counter covers both kinds of
    // invalidation.
    void InvalidateRect(const TRect& R) override {
        ++Invalidations;
        InvalidRects.push_back(R);
    }
    void Update() override { ++Updates; }
    // Each TPoint holds DX as x and DY as y.
    void ScrollClient(int DX, int DY) override { Scrolls.push_back({DX, DY}); }
    // Starting an id that is already running replaces its interval. StopTimer erases the id, so
    // count(Id) tells whether that timer runs.
    void StartTimer(int Id, int IntervalMs) override { Timers[Id] = IntervalMs; }
    void StopTimer(int Id) override { Timers.erase(Id); }
    bool Focused() const override { return HasFocus; }
    void SetFocus() override { HasFocus = true; }
    void SetCursorShape(TCursor Cursor) override { Shape = Cursor; }
    TPoint CursorPos() const override { return Cursor; }
    TShiftState KeyState() const override { return Keys; }
    int WheelScrollLines() const override { return WheelLines; }
    void DetachClient() override { Detached = true; }
    void SetHintText(const std::u16string& Hint) override { HintText = Hint; }
    void StartDrag(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) override {
        Drags.push_back({Text, Formats});
    }

    // A bar kind that was never set counts as not shown.
    bool BarShown(TScrollBarKind Kind) const {
        auto it = Bars.find(Kind);
        return it != Bars.end() && it->second.NeedsBar();
    }

    TSize Client;
    std::map<TScrollBarKind, TScrollBarInfo> Bars;
    bool BarOnLeft = false;
    bool Border = false;
    int Invalidations = 0;
    std::vector<TRect> InvalidRects;  // the rectangles of InvalidateRect, in order
    int Updates = 0;
    std::vector<TPoint> Scrolls;
    std::map<int, int> Timers;  // running timers: id -> interval
    bool HasFocus = false;
    TCursor Shape = 0;
    TPoint Cursor;
    TShiftState Keys = 0;
    int WheelLines = 3;
    bool Detached = false;
    std::u16string HintText;
    struct TDrag {
        std::u16string Text;
        std::vector<TClipboardFormat> Formats;
    };
    std::vector<TDrag> Drags;
};

}  // namespace kvd::test
