// The view's mouse handling: hover tracking of jumps and their events, cursors, clicks on jumps, selection
// by dragging (with auto-scroll), double click and right click.
#include <algorithm>
#include <cstdlib>

#include "layout/RVHitTest.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"

namespace kvd {

namespace {

// Auto-scroll speed for a pointer at P outside [0, Size]: far outside fast, near the edge slow.
int AutoScrollDirection(int P, int Size) {
    // Speeds for a pointer outside [0, Size], with a 20-pixel band: for Size 400, P = -30 gives
    // -10, P = -5 gives -1, P = 410 gives 1, P = 430 gives 10, and any P from 0 to 400 gives 0.
    if (P < -20) return -10;
    if (P < 0) return -1;
    if (P > Size + 20) return 10;
    if (P > Size) return 1;
    return 0;
}

}  // namespace

// --- Jumps -------------------------------------------------------------------------------------------------

void TCustomZovaVave::RepaintJump(int JumpID) {
    if (!Peer()) return;
    // With a full-redraw style the whole window is invalidated. Otherwise each jump entry with
    // this ID is invalidated, grown by 5 pixels on each side and moved from document to client
    // coordinates by subtracting FHPos and DocumentTop().
    if (FStyle && FStyle->FullRedraw) {
        Peer()->Invalidate();
    } else {
        const int top = DocumentTop();
        for (const TRVJumpInfo& j : FRVData->Jumps())
            if (j.JumpID == JumpID)
                Peer()->InvalidateRect(Rect(j.Left - FHPos - 5, j.Y - top - 5, j.Left - FHPos + j.Width + 5,
                                            j.Y - top + j.Height + 5));
    }
    Peer()->Update();
}

void TCustomZovaVave::LeaveJumps() {
    VAdudUrevRVData& data = *FRVData;
    // Nothing is hovered, so there is nothing to undo and no event is sent.
    if (!data.HoverRVData) return;
    const int old = data.HoverJumpID;
    const bool drawn = data.HoverTracking;
    // The hover state is cleared before the repaint, so the jump is repainted with tracking
    // already off. The old ID and drawn flag are read first because the reset loses them.
    data.HoverTracking = false;
    data.HoverJumpID = -1;
    data.HoverRVData = nullptr;
    if (drawn) RepaintJump(old);
    // -1 tells the handler that the pointer is over no jump.
    if (OnRVMouseMove) OnRVMouseMove(this, -1);
}

bool TCustomZovaVave::TrackJumps(int X, int Y) {
    VAdudUrevRVData& data = *FRVData;
    const int top = DocumentTop();
    for (const TRVJumpInfo& j : data.Jumps()) {
        // The first jump containing the point wins. The rest of the body runs for that jump only
        // and ends by returning true.
        if (!RVJumpContains(j, X, Y, FHPos, top, false)) continue;
        if (Peer()) Peer()->SetCursorShape(j.Cursor);
        // The event fires only when the hovered jump changes. The number passed is the ID offset
        // by FirstJumpNo; for example, JumpID 2 with FirstJumpNo 10 gives 12.
        const bool changed = !data.HoverRVData || data.HoverJumpID != j.JumpID;
        if (changed && OnRVMouseMove) OnRVMouseMove(this, j.JumpID + data.FirstJumpNo);
        // A different jump that was drawn hot is turned cold and repainted before the new one is
        // recorded.
        if (data.HoverTracking && data.HoverJumpID != j.JumpID) {
            const int old = data.HoverJumpID;
            data.HoverTracking = false;
            RepaintJump(old);
        }
        // A jump with no RVData belongs to the root document. Its DrawItemNo is looked up in
        // whichever document owns it.
        TCustomRVFormattedData* owner = j.RVData ? j.RVData : &data;
        data.HoverRVData = owner;
        data.HoverJumpID = j.JumpID;
        // The jump is drawn hot only if its item asks for hot/cold drawing, and only once:
        // HoverTracking stays true while the pointer remains on it.
        if (!data.HoverTracking && j.DrawItemNo >= 0 && j.DrawItemNo < owner->DrawItems().Count()) {
            const TCustomRVItemInfo* item = owner->GetItem(owner->DrawItems()[j.DrawItemNo].ItemNo);
            if (item->GetBoolValueEx(rvbpHotColdJump, FStyle)) {
                data.HoverTracking = true;
                RepaintJump(j.JumpID);
            }
        }
        return true;
    }
    LeaveJumps();
    return false;
}

void TCustomZovaVave::MouseLeave() {
    // The hint is cleared whenever the pointer leaves, whether or not jumps are collected.
    if (!FShownHint.empty()) {
        FShownHint.clear();
        if (Peer()) Peer()->SetHintText(FShownHint);
    }
    if (!(FViewFlags & rvflCollectJumps)) return;
    VAdudUrevRVData& data = *FRVData;
    const bool hovered = data.HoverRVData != nullptr;
    const int old = data.HoverJumpID;
    const bool drawn = data.HoverTracking;
    data.HoverTracking = false;
    data.HoverJumpID = -1;
    // PressedJumpID is also reset, so a press that leaves the window no longer fires OnJump when
    // the button is released.
    data.PressedJumpID = -1;
    data.HoverRVData = nullptr;
    if (hovered && OnRVMouseMove) OnRVMouseMove(this, -1);
    if (drawn) RepaintJump(old);
}

// --- Mouse -------------------------------------------------------------------------------------------------

void TCustomZovaVave::MouseMove(TShiftState Shift, int X, int Y) {
    // The auto-scroll speeds are refreshed on every move, before any other check. TimerTick reads
    // them on each tick.
    FScrollDY = AutoScrollDirection(Y, ClientHeight());
    FScrollDX = AutoScrollDirection(X, ClientWidth());
    if (!FStyle) return;
    if (RVHas(FOptions, rvoShowItemHints)) UpdateItemHint(X, Y);
    // A press inside the selection is waiting. Releasing the left button cancels it. Moving a
    // Manhattan distance of at least the peer's drag distance (or 4 without a peer) starts a drag;
    // for example, from (100,100) to (103,102) is 3+2 = 5.
    if (FDragPending) {
        if (!(Shift & ssLeft)) {
            FDragPending = false;
        } else if (std::abs(X - FDragStart.X) + std::abs(Y - FDragStart.Y) >=
                   (Peer() ? Peer()->DragDistance() : 4)) {
            FDragPending = false;
            StopAutoScroll();
            std::u16string text;
            std::vector<TClipboardFormat> formats;
            SelectionForTransfer(text, formats);
            if (Peer()) Peer()->StartDrag(text, formats);
        }
        return;
    }
    // A drag selection ends if the left button is found released here.
    if (FSelecting && !(Shift & ssLeft)) FSelecting = false;
    if (FSelecting) ExtendSelectionTo(X, Y);
    const TRVBiDiMode dir = FBiDiMode;
    // Line-select cursor: only with left-to-right layout and selection allowed, only while the
    // document x lies left of the zoomed LeftMargin. A LineSelectCursor of -1 turns this off.
    if (FStyle->LineSelectCursor != -1 && dir != rvbdRightToLeft &&
        X + FHPos < ZoomScale().ScaleX(LeftMargin) && RVHas(FOptions, rvoAllowSelection)) {
        if (Peer()) Peer()->SetCursorShape(FStyle->LineSelectCursor);
        return;
    }
    // A jump under the pointer decides the cursor before the draw-item lookup and the selection
    // check.
    if ((FViewFlags & rvflCollectJumps) && TrackJumps(X, Y)) return;
    VAdudUrevRVData& data = *FRVData;
    // The last found draw item is passed back as a starting hint for the next lookup.
    data.LastDrawItem =
        RVFindDrawItemAtPos(data.DrawItems(), X + FHPos, Y + DocumentTop(), data.LastDrawItem);
    TCursor cursor = Cursor;
    // Over an existing selection that may be dragged, the arrow cursor replaces the view's cursor.
    if (!RVHas(FOptions, rvoDisallowDrag) && SelectionExists() && !FSelecting &&
        InSelection(PathAtDocPoint(X + FHPos, Y + DocumentTop(), true)))
        cursor = crArrow;
    if (Peer()) Peer()->SetCursorShape(cursor);
}

void TCustomZovaVave::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const bool dbl = (Shift & ssDouble) != 0;
    // Auto-scroll runs from a single left press until MouseUp stops it.
    if (Button == mbLeft && !dbl) StartAutoScroll();
    VAdudUrevRVData& data = *FRVData;
    const int docX = X + FHPos, docY = Y + DocumentTop();
    const int d = RVFindDrawItemAtPos(data.DrawItems(), docX, docY, data.LastDrawItem);
    // PressDrawItem stays set until the end of MouseUp, which skips resetting it when OnJump
    // fires.
    data.PressDrawItem = d;
    if (!dbl && Peer() && !Peer()->Focused()) Peer()->SetFocus();
    const int itemNo = d >= 0 ? data.DrawItems()[d].ItemNo : -1;
    // OnRVMouseDown fires for every button, with -1 when no draw item is under the point.
    if (OnRVMouseDown) OnRVMouseDown(this, Button, Shift, itemNo, X, Y);
    if (Button != mbLeft) return;
    // A double click hands over to DblClick and neither presses a jump nor starts a selection.
    if (dbl) {
        DblClick(X, Y);
        return;
    }
    // Only the jump under the press is recorded. MouseUp fires OnJump only if the release lands on
    // it too.
    data.PressedJumpID = -1;
    const int top = DocumentTop();
    for (const TRVJumpInfo& j : data.Jumps())
        if (RVJumpContains(j, X, Y, FHPos, top, true)) {
            data.PressedJumpID = j.JumpID;
            break;
        }
    // With rvoSingleClick, OnRVDblClick fires on a single press, and DblClick then leaves it out.
    if (RVHas(FOptions, rvoSingleClick) && OnRVDblClick) {
        std::u16string word;
        int style = 0;
        if (GetWordAtClientPoint(X, Y, word, style)) OnRVDblClick(this, word, style);
    }
    if (!RVHas(FOptions, rvoAllowSelection) || !FStyle || data.ItemCount() == 0 ||
        data.DrawItems().Count() == 0)
        return;
    const bool margin = FBiDiMode != rvbdRightToLeft && docX < ZoomScale().ScaleX(LeftMargin);
    // A press in the left margin selects lines even inside the selection.
    if (!(Shift & ssShift) && !margin && !RVHas(FOptions, rvoDisallowDrag) &&
        InSelection(PathAtDocPoint(docX, docY, true))) {
        // Whether this becomes a drag is decided in MouseMove; if the mouse does not move far
        // enough, MouseUp collapses the selection here instead.
        FDragPending = true;
        FDragStart = {X, Y};
        return;
    }
    // Shift+press extends by characters from the existing anchor. The press path is rebuilt from
    // the anchor, and FSelecting stays false if the anchor's path cannot be found.
    if ((Shift & ssShift) && data.SelAnchor.Valid()) {
        if (TCustomRVFormattedData* doc = ScreenDocOf(data.SelContainer())) {
            FSelUnit = suChar;
            FSelPressPath = PathToPos(*doc, data.SelAnchor);
            FSelecting = !FSelPressPath.empty();
            ExtendSelectionTo(X, Y);
            return;
        }
    }
    // Under is false, so the position is the nearest character boundary rather than the character
    // under the point.
    const TRVDocPath path = PathAtDocPoint(docX, docY, false);
    if (path.empty()) return;
    // A margin press selects by line; otherwise the style's SelectionMode chooses paragraph, word
    // or character.
    FSelUnit = margin                                   ? suLine
               : FStyle->SelectionMode == rvsmParagraph ? suParagraph
               : FStyle->SelectionMode == rvsmWord      ? suWord
                                                        : suChar;
    FSelPressPath = path;
    FSelecting = true;
    TCustomRVFormattedData& doc = *path.back().Doc;
    TRVSelPos first = path.back().Pos, last = first;
    // Line and paragraph units are selected whole at once. Word units start empty and grow to
    // words in SelectBetween.
    if (FSelUnit == suLine || FSelUnit == suParagraph) UnitBounds(doc, first, FSelUnit, first, last);
    // This is silent: OnSelect fires once, in MouseUp.
    SetSelectionSilently(ModelOfDoc(doc), first, last);
}

void TCustomZovaVave::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) StopAutoScroll();
    VAdudUrevRVData& data = *FRVData;
    if (FDragPending && Button == mbLeft) {
        // The press inside the selection did not become a drag: a click, which puts the selection there.
        FDragPending = false;
        const TRVDocPath path = PathAtDocPoint(X + FHPos, Y + DocumentTop(), false);
        if (!path.empty()) CollapseSelectionTo(path);
    }
    // The last point is applied before selecting ends, then OnSelect reports the final selection
    // once.
    if (FSelecting && Button == mbLeft) {
        ExtendSelectionTo(X, Y);
        FSelecting = false;
        Invalidate();
        if (OnSelect) OnSelect(this);
    }
    const int docX = X + FHPos, docY = Y + DocumentTop();
    // With rvoRClickDeselects, a right click outside the selection collapses it to a caret at the
    // clicked position. A click inside the selection leaves it as it is.
    if (RVHas(FOptions, rvoRClickDeselects) && Button == mbRight && SelectionExists() && FStyle) {
        const TRVDocPath path = PathAtDocPoint(docX, docY, true);
        if (!path.empty() && !InSelection(path)) CollapseSelectionTo(path);
    }
    const int d = RVFindDrawItemAtPos(data.DrawItems(), docX, docY, data.LastDrawItem);
    const int itemNo = d >= 0 ? data.DrawItems()[d].ItemNo : -1;
    if (OnRVMouseUp) OnRVMouseUp(this, Button, Shift, itemNo, X, Y);
    if (Button == mbRight && OnRVRightClick) {
        std::u16string word;
        int style = 0;
        if (GetWordAtClientPoint(X, Y, word, style)) OnRVRightClick(this, word, style, X, Y);
    }
    if (Button != mbLeft) return;
    const int pressed = data.PressedJumpID;
    data.PressedJumpID = -1;
    // OnJump needs no selection and a release over the same jump as the press. It gets the ID
    // offset by FirstJumpNo; for example, pressed 3 with FirstJumpNo 7 sends 10.
    if (pressed >= 0 && OnJump && !SelectionExists()) {
        const int top = DocumentTop();
        for (const TRVJumpInfo& j : data.Jumps()) {
            if (j.JumpID != pressed) continue;
            if (RVJumpContains(j, X, Y, FHPos, top, true)) {
                OnJump(this, pressed + data.FirstJumpNo);
                return;
            }
            // Only the first entry carrying the pressed ID is tested. If the release is outside
            // it, no jump fires.
            break;
        }
    }
    data.PressDrawItem = -1;
}

void TCustomZovaVave::CollapseSelectionTo(const TRVDocPath& Path) {
    // The selection becomes empty at the deepest level's position, in that document's model.
    SetSelectionSilently(ModelOfDoc(*Path.back().Doc), Path.back().Pos, Path.back().Pos);
    Invalidate();
    if (OnSelect) OnSelect(this);
}

void TCustomZovaVave::DblClick(int X, int Y) {
    const bool selects = RVHas(FOptions, rvoDblClickSelectsWord);
    // Leaves at once unless OnRVDblClick is meant for double clicks, or double click selects
    // words.
    if (!((!RVHas(FOptions, rvoSingleClick) && OnRVDblClick) || selects)) return;
    std::u16string word;
    int style = 0;
    TRVSelPos first, last;
    TCustomRVData* container = nullptr;
    if (!GetWordAtClientPoint(X, Y, word, style, &first, &last, &container)) return;
    // Word selection also needs rvoAllowSelection. A non-text item comes back from
    // GetWordAtClientPoint as the whole item, offsets 0 to 1.
    if (selects && RVHas(FOptions, rvoAllowSelection)) {
        FSelecting = false;
        SetSelectionSilently(*container, first, last);
        Invalidate();
        if (OnSelect) OnSelect(this);
    }
    if (OnRVDblClick) OnRVDblClick(this, word, style);
}

void TCustomZovaVave::TimerTick(int Id) {
    // The animation timer advances by the timer interval, not by the measured time.
    if (Id == rvAnimationTimerId) {
        AdvanceAnimations(rvAnimationTimerInterval);
        return;
    }
    if (Id != rvAutoScrollTimerId || !Peer()) return;
    // Each tick moves by the speeds MouseMove set. When both are 0 the positions stay and the
    // pointer is not replayed.
    SetVPos(FVPos + FScrollDY, true);
    SetHPos(FHPos + FScrollDX);
    if (FScrollDY == 0 && FScrollDX == 0) return;
    // The pointer stands still while the document moves under it: a selection follows as if it had moved.
    // Outside the window too, where auto-scroll happens: the point is limited to the client area.
    const TPoint p = Peer()->CursorPos();
    // Inside the client area the whole MouseMove is replayed with the current key state. Outside,
    // only a running selection grows, and ExtendSelectionTo clamps the point.
    if (p.X >= 0 && p.Y >= 0 && p.X < ClientWidth() && p.Y < ClientHeight())
        MouseMove(Peer()->KeyState(), p.X, p.Y);
    else if (FSelecting)
        ExtendSelectionTo(p.X, p.Y);
}

}  // namespace kvd
