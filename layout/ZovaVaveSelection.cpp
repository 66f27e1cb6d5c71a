// The view's selection: positions under points, words, growing a dragged selection, the selection API that
// copying and finding use, copying to the clipboard, and the keys that act on the selection.
#include <algorithm>

#include "layout/RVHitTest.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"

namespace kvd {

// --- Positions under points --------------------------------------------------------------------------------

int TCustomZovaVave::PieceCharsLeftOf(int D, int X, bool Under) {
    VAdudUrevRVData& data = *FRVData;
    const TRVDrawLineInfo& di = data.DrawItems()[D];
    TCanvas* cv = FormatCanvas();
    if (!cv || !FStyle || di.Length <= 0) return 0;
    const std::u16string text =
        DrawItemText(data.GetItemDisplayText(di.ItemNo), data.GetItemTextW(di.ItemNo), di.Offs, di.Length);
    // Measured with the piece's font on the formatting canvas, whose state is put back afterwards.
    const TCanvasFont savedFont = cv->Font();
    const int savedExtra = cv->TextCharacterExtra();
    const bool savedRtl = cv->RightToLeftReading();
    std::vector<int> ext;
    FStyle->ApplyFont(*cv, data.GetItemStyleNo(di.ItemNo), FBiDiMode,
                      (FViewFlags & rvflCanUseCustomPPI) != 0);
    cv->CharExtents(text, ext);
    cv->SetFont(savedFont);
    cv->SetTextCharacterExtra(savedExtra);
    cv->SetRightToLeftReading(savedRtl);
    const int rel = X - di.Left - di.JustifyExtra;
    const int n = static_cast<int>(ext.size());
    for (int k = 0; k < n; ++k) {
        const int left = k > 0 ? ext[static_cast<size_t>(k - 1)] : 0;
        const int right = ext[static_cast<size_t>(k)];
        if (Under ? rel < right : rel < (left + right) / 2) return k;
    }
    return Under ? n - 1 : n;
}

TRVSelPos TCustomZovaVave::PosAtDocPoint(int X, int Y, bool Under) {
    VAdudUrevRVData& data = *FRVData;
    bool before = false, after = false;
    const int d = RVFindDrawItemForSel(data.DrawItems(), X, Y, before, after);
    if (d < 0) return {};
    const TRVDrawLineInfo& di = data.DrawItems()[d];
    if (data.GetItem(di.ItemNo)->StyleNo < 0) {
        const bool left = before || (!after && X < di.Left + di.Width / 2);
        return {di.ItemNo, left ? 0 : 1};
    }
    if (before) return {di.ItemNo, di.Offs};
    if (after) return {di.ItemNo, di.Offs + di.Length};
    return {di.ItemNo, di.Offs + PieceCharsLeftOf(d, X, Under)};
}

TRVSelPos TCustomZovaVave::GetPosAtClientPoint(int X, int Y) {
    if (!FStyle) return {};
    return PosAtDocPoint(X + FHPos, Y + DocumentTop(), false);
}

bool TCustomZovaVave::GetWordAtClientPoint(int X, int Y, std::u16string& Word, int& StyleNo,
                                           TRVSelPos* WordStart, TRVSelPos* WordEnd) {
    VAdudUrevRVData& data = *FRVData;
    if (!FStyle) return false;
    const int docX = X + FHPos, docY = Y + DocumentTop();
    const int d = RVFindDrawItemAtPos(data.DrawItems(), docX, docY, data.LastDrawItem);
    if (d < 0) return false;
    const TRVDrawLineInfo& di = data.DrawItems()[d];
    const TCustomRVItemInfo* item = data.GetItem(di.ItemNo);
    if (item->StyleNo < 0) {
        Word = data.GetItemTextW(di.ItemNo);
        StyleNo = item->StyleNo;
        if (WordStart) *WordStart = {di.ItemNo, 0};
        if (WordEnd) *WordEnd = {di.ItemNo, 1};
        return true;
    }
    const std::u16string text = data.GetItemTextW(di.ItemNo);
    int first = 1, last = 1;
    RVWordBounds(text, di.Offs + PieceCharsLeftOf(d, docX, true), AnsiToUnicode(1252, Delimiters), first,
                 last);
    Word = text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(std::max(0, last - first)));
    StyleNo = data.GetItemStyleNo(di.ItemNo);
    if (WordStart) *WordStart = {di.ItemNo, first};
    if (WordEnd) *WordEnd = {di.ItemNo, last};
    return true;
}

// --- Growing a dragged selection ---------------------------------------------------------------------------

void TCustomZovaVave::UnitBounds(TRVSelPos Pos, TSelUnit Unit, TRVSelPos& First, TRVSelPos& Last) {
    VAdudUrevRVData& data = *FRVData;
    First = Last = Pos;
    if (!Pos.Valid()) return;
    switch (Unit) {
        case suChar:
            return;
        case suWord: {
            if (data.GetItem(Pos.ItemNo)->StyleNo < 0) {
                First = {Pos.ItemNo, 0};
                Last = {Pos.ItemNo, 1};
                return;
            }
            int f = Pos.Offs, l = Pos.Offs;
            RVWordBounds(data.GetItemTextW(Pos.ItemNo), Pos.Offs, AnsiToUnicode(1252, Delimiters), f, l);
            First = {Pos.ItemNo, f};
            Last = {Pos.ItemNo, l};
            return;
        }
        case suLine: {
            // The line of the draw item that holds the position.
            const TRVDrawLines& d = data.DrawItems();
            int k = -1;
            for (int i = data.GetFirstDrawItemNo(Pos.ItemNo); i < d.Count() && d[i].ItemNo == Pos.ItemNo;
                 ++i) {
                k = i;
                if (data.GetItem(Pos.ItemNo)->StyleNo < 0 || Pos.Offs < d[i].Offs + d[i].Length) break;
            }
            if (k < 0) return;
            const TRVDrawLineInfo& a = d[RVLineStart(d, k)];
            const TRVDrawLineInfo& b = d[RVLineEnd(d, k)];
            First =
                data.GetItem(a.ItemNo)->StyleNo < 0 ? TRVSelPos{a.ItemNo, 0} : TRVSelPos{a.ItemNo, a.Offs};
            Last = data.GetItem(b.ItemNo)->StyleNo < 0 ? TRVSelPos{b.ItemNo, 1}
                                                       : TRVSelPos{b.ItemNo, b.Offs + b.Length};
            return;
        }
        case suParagraph: {
            int a = Pos.ItemNo, b = Pos.ItemNo;
            while (a > 0 && !data.IsParagraphStart(a)) --a;
            while (b + 1 < data.ItemCount() && !data.IsParagraphStart(b + 1)) ++b;
            First = {a, RVItemStartOffs(data, a)};
            Last = {b, RVItemEndOffs(data, b)};
            return;
        }
    }
}

void TCustomZovaVave::ExtendSelectionTo(int X, int Y) {
    if (!FStyle || !FSelPressPos.Valid()) return;
    // The point is limited to the client area: dragging outside selects up to the visible edge while
    // auto-scroll brings more into view.
    X = std::clamp(X, 0, std::max(0, ClientWidth() - 1));
    Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
    const TRVSelPos pos = PosAtDocPoint(X + FHPos, Y + DocumentTop(), false);
    if (!pos.Valid()) return;
    TRVSelPos anchor = FSelPressPos, focus = pos;
    if (FSelUnit != suChar) {
        TRVSelPos as, ae, fs, fe;
        UnitBounds(FSelPressPos, FSelUnit, as, ae);
        UnitBounds(pos, FSelUnit, fs, fe);
        if (FSelUnit == suWord && as <= pos && pos <= ae) {
            // Inside the word where the drag began: characters.
        } else if (pos >= FSelPressPos) {
            anchor = as;
            focus = fe;
        } else {
            anchor = ae;
            focus = fs;
        }
    }
    VAdudUrevRVData& data = *FRVData;
    if (anchor == data.SelAnchor && focus == data.SelFocus) return;
    SetSelectionSilently(anchor, focus);
    Invalidate();
}

// --- Selection API -----------------------------------------------------------------------------------------

void TCustomZovaVave::SetSelectionSilently(TRVSelPos Anchor, TRVSelPos Focus) {
    VAdudUrevRVData& data = *FRVData;
    data.SelAnchor = RVClampPos(data, Anchor);
    data.SelFocus = RVClampPos(data, Focus);
}

bool TCustomZovaVave::SelectionExists() const {
    TRVSelPos s, e;
    return FRVData->GetSelection(s, e);
}

bool TCustomZovaVave::GetSelectionBounds(TRVSelPos& Start, TRVSelPos& End) const {
    return FRVData->GetSelection(Start, End);
}

bool TCustomZovaVave::InSelection(TRVSelPos Pos) const {
    TRVSelPos s, e;
    if (!Pos.Valid() || !FRVData->GetSelection(s, e)) return false;
    return s <= Pos && Pos < e;
}

void TCustomZovaVave::SetSelectionBounds(TRVSelPos A, TRVSelPos B) {
    FSelecting = false;
    SetSelectionSilently(A, B);
    Invalidate();
    if (OnSelect) OnSelect(this);
}

void TCustomZovaVave::Deselect() {
    VAdudUrevRVData& data = *FRVData;
    const bool had = SelectionExists();
    FSelecting = false;
    data.SelAnchor = data.SelFocus = {};
    if (!had) return;
    Invalidate();
    if (OnSelect) OnSelect(this);
}

void TCustomZovaVave::SelectAll() {
    VAdudUrevRVData& data = *FRVData;
    const int n = data.ItemCount();
    if (n == 0) return;
    SetSelectionBounds({0, RVItemStartOffs(data, 0)}, {n - 1, RVItemEndOffs(data, n - 1)});
}

std::u16string TCustomZovaVave::GetSelText() const {
    TRVSelPos s, e;
    if (!FRVData->GetSelection(s, e)) return {};
    return RVGetRangeText(*FRVData, s, e);
}

bool TCustomZovaVave::CopyDef() {
    TClipboardService* clipboard = Clipboard();
    if (!clipboard || !SelectionExists()) return false;
    std::vector<TClipboardFormat> formats;
    TMemoryStream rvf;
    if (SaveDocumentStream(rvf, true)) formats.push_back({kRVFMimeType, rvf.ToString()});
    clipboard->SetContents(GetSelText(), formats);
    if (OnCopy) OnCopy(this);
    return true;
}

bool TCustomZovaVave::GetPosDocRect(TRVSelPos Pos, TRect& R) {
    VAdudUrevRVData& data = *FRVData;
    if (!Pos.Valid() || Pos.ItemNo >= data.ItemCount() || !data.Formatted()) return false;
    const TRVDrawLines& d = data.DrawItems();
    int k;
    try {
        k = data.GetFirstDrawItemNo(Pos.ItemNo);
    } catch (const std::exception&) {
        return false;
    }
    const bool text = data.GetItem(Pos.ItemNo)->StyleNo >= 0;
    while (text && k + 1 < d.Count() && d[k + 1].ItemNo == Pos.ItemNo && Pos.Offs >= d[k].Offs + d[k].Length)
        ++k;
    const TRVDrawLineInfo& di = d[k];
    int x = di.Left;
    if (!text) {
        if (Pos.Offs > 0) x += di.Width;
    } else if (Pos.Offs > di.Offs) {
        // The x of the boundary: the draw item's left plus the width of the characters before it.
        TCanvas* cv = FormatCanvas();
        if (cv && FStyle) {
            const std::u16string piece = DrawItemText(data.GetItemDisplayText(Pos.ItemNo),
                                                      data.GetItemTextW(Pos.ItemNo), di.Offs, di.Length);
            const TCanvasFont saved = cv->Font();
            FStyle->ApplyFont(*cv, data.GetItemStyleNo(Pos.ItemNo), FBiDiMode,
                              (FViewFlags & rvflCanUseCustomPPI) != 0);
            const size_t n = std::min(piece.size(), static_cast<size_t>(Pos.Offs - di.Offs));
            x += cv->TextExtent(std::u16string_view(piece).substr(0, n)).cx + di.JustifyExtra;
            cv->SetFont(saved);
        }
    }
    R = Rect(x, di.Top, x + 1, di.Top + di.Height);
    return true;
}

void TCustomZovaVave::ScrollToRange(TRVSelPos Start, TRVSelPos End) {
    TRect a, b;
    if (!GetPosDocRect(Start, a)) return;
    if (!GetPosDocRect(End, b)) b = a;
    if (b.Bottom < a.Bottom) std::swap(a, b);
    const int top = DocumentTop(), height = ClientHeight();
    if (a.Top < top || b.Bottom > top + height) {
        // The range's bottom at the window's bottom when the whole range fits, else its top at the top.
        const int y =
            b.Bottom - a.Top <= height && a.Top >= top ? b.Bottom - height + FScrollStep - 1 : a.Top;
        ScrollTo(y);
    }
    const int x = a.Left, width = ClientWidth();
    if (x < FHPos || x >= FHPos + width) SetHPos(std::max(0, x - width / 2));
}

// --- Keys --------------------------------------------------------------------------------------------------

bool TCustomZovaVave::KeyDown(int Key, TShiftState Shift) {
    if (ControlKeyDown(Key, Shift)) return true;
    const bool ctrl = (Shift & ssCtrl) != 0, alt = (Shift & ssAlt) != 0;
    if (ctrl && !alt && (Key == 'C' || Key == VK_INSERT)) {
        CopyDef();
        return true;
    }
    if (ctrl && !alt && Key == 'A' && RVHas(FOptions, rvoAllowSelection)) {
        SelectAll();
        return true;
    }
    return TRVScroller::KeyDown(Key, Shift);
}

}  // namespace kvd
