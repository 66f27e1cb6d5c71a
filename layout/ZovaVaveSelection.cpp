// The view's selection: positions under points, words, growing a dragged selection, the selection API that
// copying and finding use, copying to the clipboard, and the keys that act on the selection.
#include <algorithm>

#include "layout/RVHitTest.h"
#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "layout/ZovaVave.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"

namespace kvd {

// --- Positions under points --------------------------------------------------------------------------------

TCustomRVData& TCustomZovaVave::ModelOfDoc(TCustomRVFormattedData& Doc) {
    // A cell's formatted document maps to its cell's data. Any other document is its own model.
    if (auto* cell = dynamic_cast<TRVTableCellFormattedData*>(&Doc)) return cell->Cell();
    return Doc;
}

// Counts the characters of draw item D's piece left of X, which is local to Doc. Under picks the
// character under X; otherwise the nearest boundary is picked. A zero-length piece, no canvas or
// no style gives 0.
int TCustomZovaVave::PieceCharsLeftOf(TCustomRVFormattedData& Doc, int D, int X, bool Under) {
    const TRVDrawLineInfo& di = Doc.DrawItems()[D];
    TCanvas* cv = FormatCanvas();
    if (!cv || !FStyle || di.Length <= 0) return 0;
    const std::u16string text =
        DrawItemText(Doc.GetItemDisplayText(di.ItemNo), Doc.GetItemTextW(di.ItemNo), di.Offs, di.Length);
    // Measured with the piece's font on the formatting canvas, whose state is put back afterwards.
    const TCanvasFont savedFont = cv->Font();
    const int savedExtra = cv->TextCharacterExtra();
    const bool savedRtl = cv->RightToLeftReading();
    std::vector<int> ext;
    FStyle->ApplyFont(*cv, Doc.GetItemStyleNo(di.ItemNo), FBiDiMode,
                      (FViewFlags & rvflCanUseCustomPPI) != 0);
    cv->CharExtents(text, ext);
    cv->SetFont(savedFont);
    cv->SetTextCharacterExtra(savedExtra);
    cv->SetRightToLeftReading(savedRtl);
    // The offset inside the piece after its Left and JustifyExtra(). Compared against cumulative
    // extents.
    const int rel = X - di.Left - di.JustifyExtra();
    const int n = static_cast<int>(ext.size());
    for (int k = 0; k < n; ++k) {
        const int left = k > 0 ? ext[static_cast<size_t>(k - 1)] : 0;
        const int right = ext[static_cast<size_t>(k)];
        // Example with extents 10, 20, 30. For rel 16, Under gives 1 (16 < 20). Without Under it
        // gives 2, because 16 is not below the midpoint 15 but is below 25.
        if (Under ? rel < right : rel < (left + right) / 2) return k;
    }
    // Past the last extent: the last character when Under, else the piece end.
    return Under ? n - 1 : n;
}

TRVSelPos TCustomZovaVave::PosInDoc(TCustomRVFormattedData& Doc, int X, int Y, bool Under) {
    // The point is made local to Doc by subtracting its origin.
    const TPoint o = Doc.GetOrigin();
    X -= o.X;
    Y -= o.Y;
    bool before = false, after = false;
    const int d = RVFindDrawItemForSel(Doc.DrawItems(), X, Y, before, after);
    if (d < 0) return {};
    const TRVDrawLineInfo& di = Doc.DrawItems()[d];
    // For a non-text item the offset is 0 or 1, by side. For example, Left 100 and Width 40 with X
    // 115 gives 0, since 115 < 120.
    if (Doc.GetItem(di.ItemNo)->StyleNo < 0) {
        const bool left = before || (!after && X < di.Left + di.Width / 2);
        return {di.ItemNo, left ? 0 : 1};
    }
    // Points before or after the piece snap to its start or end without measuring.
    if (before) return {di.ItemNo, di.Offs};
    if (after) return {di.ItemNo, di.Offs + di.Length};
    return {di.ItemNo, di.Offs + PieceCharsLeftOf(Doc, d, X, Under)};
}

TCustomRVFormattedData* TCustomZovaVave::ScreenDocOf(const TCustomRVData& Container) const {
    // The root maps to itself; cells are looked up in CellDocuments, which may give null.
    if (&Container == FRVData.get()) return FRVData.get();
    return FRVData->CellDocuments.Find(&Container);
}

// Gives the cell document under X, Y when ItemNo is a table laid out on screen by this very Doc.
// Otherwise it gives null.
TRVTableCellFormattedData* TCustomZovaVave::CellDocAt(TCustomRVFormattedData& Doc, int ItemNo, int X, int Y) {
    if (ItemNo < 0 || ItemNo >= Doc.ItemCount()) return nullptr;
    auto* table = dynamic_cast<TRVTableItemInfo*>(Doc.GetItem(ItemNo));
    if (!table) return nullptr;
    auto* layout = dynamic_cast<TRVTableLayoutData*>(table->LayoutState.get());
    // A layout made for a different parent does not describe this document's boxes.
    if (!layout || layout->Screen.Parent != &Doc) return nullptr;
    int d;
    try {
        // A thrown lookup is treated as no cell under the point.
        d = Doc.GetFirstDrawItemNo(ItemNo);
    } catch (const std::exception&) {
        return nullptr;
    }
    const TPoint o = Doc.GetOrigin();
    // Boxes are relative to the table's first draw item, so the point is made relative to it too.
    const int x = X - o.X - Doc.DrawItems()[d].Left, y = Y - o.Y - Doc.DrawItems()[d].Top;
    const TRVTableLayoutRun& run = layout->Screen;
    // Slots without a document are skipped, and the first box containing the point wins.
    for (size_t slot = 0; slot < run.Docs.size() && slot < run.Boxes.size(); ++slot) {
        const TRVTableLayoutRun::TBox& b = run.Boxes[slot];
        if (run.Docs[slot] && x >= b.Left && x < b.Left + b.Width && y >= b.Top && y < b.Top + b.Height)
            return run.Docs[slot].get();
    }
    return nullptr;
}

TCustomZovaVave::TRVDocPath TCustomZovaVave::PathAtDocPoint(int X, int Y, bool Under) {
    // Built root first, one level for each document entered. It stops at the first document with
    // no position under the point.
    TRVDocPath path;
    TCustomRVFormattedData* doc = FRVData.get();
    while (doc) {
        const TRVSelPos pos = PosInDoc(*doc, X, Y, Under);
        if (!pos.Valid()) break;
        path.push_back({doc, pos});
        doc = CellDocAt(*doc, pos.ItemNo, X, Y);
        // On entering a cell, the table level's offset becomes 0, so that level names the table
        // item itself.
        if (doc) path.back().Pos.Offs = 0;
    }
    return path;
}

// Builds the same root-first path for a known position by walking up through the cells' parents.
// The table is found by pointer in each parent; if it is missing, the path is empty.
TCustomZovaVave::TRVDocPath TCustomZovaVave::PathToPos(TCustomRVFormattedData& Doc, TRVSelPos Pos) {
    TRVDocPath path{{&Doc, Pos}};
    for (auto* cell = dynamic_cast<TRVTableCellFormattedData*>(&Doc); cell;) {
        TCustomRVFormattedData& parent = cell->Parent();
        const TRVTableItemInfo* table = cell->Cell().Table();
        int itemNo = -1;
        for (int i = 0; i < parent.ItemCount() && itemNo < 0; ++i)
            if (parent.GetItem(i) == table) itemNo = i;
        if (itemNo < 0) return {};
        path.insert(path.begin(), {&parent, {itemNo, 0}});
        cell = dynamic_cast<TRVTableCellFormattedData*>(&parent);
    }
    return path;
}

TRVSelPos TCustomZovaVave::GetPosAtClientPoint(int X, int Y, TCustomRVData** Container) {
    if (!FStyle) return {};
    // Client coordinates become document coordinates by adding FHPos and DocumentTop(). The
    // deepest level is returned.
    const TRVDocPath path = PathAtDocPoint(X + FHPos, Y + DocumentTop(), false);
    if (path.empty()) return {};
    if (Container) *Container = &ModelOfDoc(*path.back().Doc);
    return path.back().Pos;
}

bool TCustomZovaVave::DrawItemAtDocPoint(int X, int Y, TCustomRVFormattedData*& Doc, int& D,
                                         std::u16string* Hint) {
    // Descends through cells as PathAtDocPoint does, but by draw items. The hint of each item and
    // cell passed is taken, and deeper non-empty hints replace outer ones.
    Doc = FRVData.get();
    D = RVFindDrawItemAtPos(Doc->DrawItems(), X, Y, FRVData->LastDrawItem);
    auto takeHint = [&](const std::string& H) {
        // Hints are converted from the ANSI code page.
        if (Hint && !H.empty()) *Hint = AnsiToUnicode(CP_ACP, H);
    };
    while (D >= 0) {
        const int itemNo = Doc->DrawItems()[D].ItemNo;
        takeHint(Doc->GetItem(itemNo)->Hint());
        TRVTableCellFormattedData* cell = CellDocAt(*Doc, itemNo, X, Y);
        if (!cell) break;
        takeHint(cell->Cell().Hint);
        Doc = cell;
        const TPoint o = Doc->GetOrigin();
        // Inside a cell, the lookup starts without the root's cached hint.
        D = RVFindDrawItemAtPos(Doc->DrawItems(), X - o.X, Y - o.Y);
    }
    // False when the deepest document reached has no draw item there. Doc is still left pointing
    // at it.
    return D >= 0;
}

bool TCustomZovaVave::GetWordAtClientPoint(int X, int Y, std::u16string& Word, int& StyleNo,
                                           TRVSelPos* WordStart, TRVSelPos* WordEnd,
                                           TCustomRVData** Container) {
    if (!FStyle) return false;
    const int docX = X + FHPos, docY = Y + DocumentTop();
    TCustomRVFormattedData* doc = nullptr;
    int d = -1;
    if (!DrawItemAtDocPoint(docX, docY, doc, d, nullptr)) return false;
    const TRVDrawLineInfo& di = doc->DrawItems()[d];
    const TCustomRVItemInfo* item = doc->GetItem(di.ItemNo);
    if (Container) *Container = &ModelOfDoc(*doc);
    // A non-text item is the whole "word": its text, offsets 0 to 1.
    if (item->StyleNo < 0) {
        Word = doc->GetItemTextW(di.ItemNo);
        StyleNo = item->StyleNo;
        if (WordStart) *WordStart = {di.ItemNo, 0};
        if (WordEnd) *WordEnd = {di.ItemNo, 1};
        return true;
    }
    const std::u16string text = doc->GetItemTextW(di.ItemNo);
    // The bounds come back 1-based with Last exclusive. For example, first 5 and last 9 take
    // characters 4 to 7 of the 0-based string.
    int first = 1, last = 1;
    // Under is true, so the word is the one holding the character under the pointer.
    RVWordBounds(text, di.Offs + PieceCharsLeftOf(*doc, d, docX - doc->GetOrigin().X, true),
                 AnsiToUnicode(1252, Delimiters), first, last);
    Word = text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(std::max(0, last - first)));
    StyleNo = doc->GetItemStyleNo(di.ItemNo);
    if (WordStart) *WordStart = {di.ItemNo, first};
    if (WordEnd) *WordEnd = {di.ItemNo, last};
    return true;
}

void TCustomZovaVave::UpdateItemHint(int X, int Y) {
    std::u16string hint;
    // Outside the client area the hint is empty.
    if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) {
        TCustomRVFormattedData* doc = nullptr;
        int d = -1;
        DrawItemAtDocPoint(X + FHPos, Y + DocumentTop(), doc, d, &hint);
    }
    // The peer is told only when the hint text changes.
    if (hint == FShownHint) return;
    FShownHint = hint;
    if (Peer()) Peer()->SetHintText(hint);
}

// --- Growing a dragged selection ---------------------------------------------------------------------------

void TCustomZovaVave::UnitBounds(TCustomRVFormattedData& Doc, TRVSelPos Pos, TSelUnit Unit, TRVSelPos& First,
                                 TRVSelPos& Last) {
    First = Last = Pos;
    // Characters, invalid positions and items past the end give the position itself.
    if (!Pos.Valid() || Pos.ItemNo >= Doc.ItemCount()) return;
    switch (Unit) {
        case suChar:
            return;
        case suWord: {
            // A non-text item is one word covering the whole item.
            if (Doc.GetItem(Pos.ItemNo)->StyleNo < 0) {
                First = {Pos.ItemNo, 0};
                Last = {Pos.ItemNo, 1};
                return;
            }
            int f = Pos.Offs, l = Pos.Offs;
            RVWordBounds(Doc.GetItemTextW(Pos.ItemNo), Pos.Offs, AnsiToUnicode(1252, Delimiters), f, l);
            First = {Pos.ItemNo, f};
            Last = {Pos.ItemNo, l};
            return;
        }
        case suLine: {
            // The line of the draw item that holds the position.
            const TRVDrawLines& d = Doc.DrawItems();
            int k = -1;
            // Walks the item's draw items to the one whose range contains the offset. It stops at
            // the first one for a non-text item, and ends on the last piece when the offset is
            // past them all.
            for (int i = Doc.GetFirstDrawItemNo(Pos.ItemNo); i < d.Count() && d[i].ItemNo == Pos.ItemNo; ++i) {
                k = i;
                if (Doc.GetItem(Pos.ItemNo)->StyleNo < 0 || Pos.Offs < d[i].Offs + d[i].Length) break;
            }
            if (k < 0) return;
            // The line's first and last draw items give the bounds: 0 and 1 for non-text items,
            // piece offsets for text.
            const TRVDrawLineInfo& a = d[RVLineStart(d, k)];
            const TRVDrawLineInfo& b = d[RVLineEnd(d, k)];
            First = Doc.GetItem(a.ItemNo)->StyleNo < 0 ? TRVSelPos{a.ItemNo, 0} : TRVSelPos{a.ItemNo, a.Offs};
            Last = Doc.GetItem(b.ItemNo)->StyleNo < 0 ? TRVSelPos{b.ItemNo, 1}
                                                      : TRVSelPos{b.ItemNo, b.Offs + b.Length};
            return;
        }
        case suParagraph: {
            // Walks back to the item that starts the paragraph and forward to the item before the
            // next start.
            int a = Pos.ItemNo, b = Pos.ItemNo;
            while (a > 0 && !Doc.IsParagraphStart(a)) --a;
            while (b + 1 < Doc.ItemCount() && !Doc.IsParagraphStart(b + 1)) ++b;
            First = {a, RVItemStartOffs(Doc, a)};
            Last = {b, RVItemEndOffs(Doc, b)};
            return;
        }
    }
}

void TCustomZovaVave::SelectBetween(const TRVDocPath& From, const TRVDocPath& To) {
    if (From.empty() || To.empty()) return;
    // The deepest document both paths pass through holds the selection; a side that goes deeper (into a
    // cell of a table there) covers that table whole.
    size_t k = 0;
    while (k + 1 < From.size() && k + 1 < To.size() && From[k + 1].Doc == To[k + 1].Doc) ++k;
    // k is the deepest level where both paths are in the same document.
    TCustomRVFormattedData& doc = *From[k].Doc;
    TRVSelPos anchor = From[k].Pos, focus = To[k].Pos;
    const bool fromDeeper = From.size() > k + 1, toDeeper = To.size() > k + 1;
    // Both ends on the same table item, with at least one inside it, selects the table whole and
    // forward.
    const bool sameTable = (fromDeeper || toDeeper) && anchor.ItemNo == focus.ItemNo;
    // Direction comes from item order, else from offsets. For example, anchor in a cell of table
    // item 3 and focus at {5,2} gives anchor {3,0} and focus {5,2}; a focus at item 1 gives anchor
    // {3,1} instead.
    const bool forward = anchor.ItemNo != focus.ItemNo ? focus.ItemNo > anchor.ItemNo : sameTable || focus >= anchor;
    if (fromDeeper || sameTable) anchor = {anchor.ItemNo, forward ? 0 : 1};
    if (toDeeper || sameTable) focus = {focus.ItemNo, forward ? 1 : 0};
    // For units coarser than characters, a forward selection runs from the anchor unit's start to
    // the focus unit's end. A backward one runs from the anchor unit's end to the focus unit's
    // start.
    if (FSelUnit != suChar) {
        TRVSelPos as, ae, fs, fe;
        UnitBounds(doc, anchor, FSelUnit, as, ae);
        UnitBounds(doc, focus, FSelUnit, fs, fe);
        if (FSelUnit == suWord && !fromDeeper && !toDeeper && as <= focus && focus <= ae) {
            // Inside the word where the drag began: characters.
        } else if (forward) {
            anchor = as;
            focus = fe;
        } else {
            anchor = ae;
            focus = fs;
        }
    }
    VAdudUrevRVData& data = *FRVData;
    TCustomRVData& container = ModelOfDoc(doc);
    // An unchanged selection is not set again and causes no repaint.
    if (&data.SelContainer() == &container && anchor == data.SelAnchor && focus == data.SelFocus) return;
    SetSelectionSilently(container, anchor, focus);
    Invalidate();
}

void TCustomZovaVave::ExtendSelectionTo(int X, int Y) {
    if (!FStyle || FSelPressPath.empty()) return;
    // The point is limited to the client area: dragging outside selects up to the visible edge while
    // auto-scroll brings more into view.
    X = std::clamp(X, 0, std::max(0, ClientWidth() - 1));
    // For example, with a width of 500, X = -30 becomes 0 and X = 700 becomes 499.
    Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
    SelectBetween(FSelPressPath, PathAtDocPoint(X + FHPos, Y + DocumentTop(), false));
}

// --- Selection API -----------------------------------------------------------------------------------------

void TCustomZovaVave::SetSelectionSilently(TCustomRVData& Container, TRVSelPos Anchor, TRVSelPos Focus) {
    VAdudUrevRVData& data = *FRVData;
    // A null SelData stands for the root document. Both ends are clamped to the container. No
    // repaint or OnSelect happens here; callers do that.
    data.SelData = &Container == &data ? nullptr : &Container;
    data.SelAnchor = RVClampPos(Container, Anchor);
    data.SelFocus = RVClampPos(Container, Focus);
}

bool TCustomZovaVave::SelectionExists() const {
    TRVSelPos s, e;
    return FRVData->GetSelection(s, e);
}

TCustomRVData& TCustomZovaVave::SelectionContainer() const { return FRVData->SelContainer(); }

bool TCustomZovaVave::GetSelectionBounds(TRVSelPos& Start, TRVSelPos& End) const {
    return FRVData->GetSelection(Start, End);
}

bool TCustomZovaVave::InSelection(const TRVDocPath& Path) const {
    TRVSelPos s, e;
    // The level whose model is the selection's container decides. Its position must lie in the
    // half-open range, so with range {2,3} to {2,7}, position {2,7} is outside.
    if (!FRVData->GetSelection(s, e)) return false;
    for (const TRVDocPos& level : Path)
        if (&ModelOfDoc(*level.Doc) == &FRVData->SelContainer()) return s <= level.Pos && level.Pos < e;
    return false;
}

void TCustomZovaVave::SetSelectionBounds(TRVSelPos A, TRVSelPos B) { SetSelectionBounds(*FRVData, A, B); }

void TCustomZovaVave::SetSelectionBounds(TCustomRVData& Container, TRVSelPos A, TRVSelPos B) {
    // A container that is not shown on screen clears the selection instead.
    if (!ScreenDocOf(Container)) {
        Deselect();
        return;
    }
    FSelecting = false;
    SetSelectionSilently(Container, A, B);
    Invalidate();
    if (OnSelect) OnSelect(this);
}

void TCustomZovaVave::Deselect() {
    VAdudUrevRVData& data = *FRVData;
    // Repaint and OnSelect follow only when there was a selection to clear.
    const bool had = SelectionExists();
    FSelecting = false;
    data.ClearSelection();
    if (!had) return;
    Invalidate();
    if (OnSelect) OnSelect(this);
}

void TCustomZovaVave::SelectAll() {
    VAdudUrevRVData& data = *FRVData;
    const int n = data.ItemCount();
    if (n == 0) return;
    // Only the root document, from its first item's start to its last item's end. An empty
    // document is left alone.
    SetSelectionBounds({0, RVItemStartOffs(data, 0)}, {n - 1, RVItemEndOffs(data, n - 1)});
}

std::u16string TCustomZovaVave::GetSelText() const {
    TRVSelPos s, e;
    if (!FRVData->GetSelection(s, e)) return {};
    return RVGetRangeText(FRVData->SelContainer(), s, e);
}

void TCustomZovaVave::SelectionForTransfer(std::u16string& Text, std::vector<TClipboardFormat>& Formats) {
    TMemoryStream rvf;
    TCustomRVData& container = FRVData->SelContainer();
    // A selection inside a cell is written as a part of the cell's document.
    const bool written = &container == FRVData.get() ? SaveDocumentStream(rvf, true)
                                                     : container.SaveRVFToStream(rvf, true, nullptr, nullptr, Color);
    Formats.clear();
    if (written) Formats.push_back({kRVFMimeType, rvf.ToString()});
    Text = GetSelText();
}

bool TCustomZovaVave::CopyDef() {
    TClipboardService* clipboard = Clipboard();
    // Fails without a clipboard or selection; OnCopy fires only after a copy.
    if (!clipboard || !SelectionExists()) return false;
    std::u16string text;
    std::vector<TClipboardFormat> formats;
    SelectionForTransfer(text, formats);
    clipboard->SetContents(text, formats);
    if (OnCopy) OnCopy(this);
    return true;
}

bool TCustomZovaVave::GetPosDocRect(TRVSelPos Pos, TRect& R) { return GetPosDocRect(*FRVData, Pos, R); }

bool TCustomZovaVave::GetPosDocRect(TCustomRVData& Container, TRVSelPos Pos, TRect& R) {
    TCustomRVFormattedData* doc = ScreenDocOf(Container);
    // A rectangle is possible only for a formatted view and a position inside a document on
    // screen. The result is a 1-pixel-wide caret box in document coordinates.
    if (!doc || !Pos.Valid() || Pos.ItemNo >= doc->ItemCount() || !FRVData->Formatted()) return false;
    const TRVDrawLines& d = doc->DrawItems();
    int k;
    try {
        k = doc->GetFirstDrawItemNo(Pos.ItemNo);
    } catch (const std::exception&) {
        return false;
    }
    if (k < 0 || k >= d.Count()) return false;
    const bool text = doc->GetItem(Pos.ItemNo)->StyleNo >= 0;
    // Moves to the piece that holds the offset. With pieces {Offs 0, Length 10} and {Offs 10,
    // Length 8}, both offset 10 and offset 12 land on the second piece.
    while (text && k + 1 < d.Count() && d[k + 1].ItemNo == Pos.ItemNo && Pos.Offs >= d[k].Offs + d[k].Length)
        ++k;
    const TRVDrawLineInfo& di = d[k];
    int x = di.Left;
    if (!text) {
        // A non-text item has its boundary at its left edge for offset 0 and its right edge
        // otherwise.
        if (Pos.Offs > 0) x += di.Width;
    } else if (Pos.Offs > di.Offs) {
        // The x of the boundary: the draw item's left plus the width of the characters before it.
        TCanvas* cv = FormatCanvas();
        if (cv && FStyle) {
            const std::u16string piece = DrawItemText(doc->GetItemDisplayText(Pos.ItemNo),
                                                      doc->GetItemTextW(Pos.ItemNo), di.Offs, di.Length);
            const TCanvasFont saved = cv->Font();
            FStyle->ApplyFont(*cv, doc->GetItemStyleNo(Pos.ItemNo), FBiDiMode,
                              (FViewFlags & rvflCanUseCustomPPI) != 0);
            // The count is clamped to the piece length, so an offset past the piece measures all
            // of it.
            const size_t n = std::min(piece.size(), static_cast<size_t>(Pos.Offs - di.Offs));
            x += cv->TextExtent(std::u16string_view(piece).substr(0, n)).cx + di.JustifyExtra();
            cv->SetFont(saved);
        }
    }
    const TPoint o = doc->GetOrigin();
    R = Rect(o.X + x, o.Y + di.Top, o.X + x + 1, o.Y + di.Top + di.Height);
    return true;
}

void TCustomZovaVave::ScrollToRange(TRVSelPos Start, TRVSelPos End) { ScrollToRange(*FRVData, Start, End); }

void TCustomZovaVave::ScrollToRange(TCustomRVData& Container, TRVSelPos Start, TRVSelPos End) {
    TRect a, b;
    if (!GetPosDocRect(Container, Start, a)) return;
    // If End has no rectangle, the range collapses to Start. The swap makes b the lower end.
    if (!GetPosDocRect(Container, End, b)) b = a;
    if (b.Bottom < a.Bottom) std::swap(a, b);
    const int top = DocumentTop(), height = ClientHeight();
    if (a.Top < top || b.Bottom > top + height) {
        // The range's bottom at the window's bottom when the whole range fits, else its top at the top.
        const int y =
            b.Bottom - a.Top <= height && a.Top >= top ? b.Bottom - height + FScrollStep - 1 : a.Top;
        ScrollTo(y);
    }
    const int x = a.Left, width = ClientWidth();
    // A start outside the visible width is centred, never left of 0. For example, x 900 and width
    // 400 gives 700.
    if (x < FHPos || x >= FHPos + width) SetHPos(std::max(0, x - width / 2));
}

// --- Keys --------------------------------------------------------------------------------------------------

bool TCustomZovaVave::KeyDown(int Key, TShiftState Shift) {
    // Control items take Tab and Enter first.
    if (ControlKeyDown(Key, Shift)) return true;
    const bool ctrl = (Shift & ssCtrl) != 0, alt = (Shift & ssAlt) != 0;
    if (ctrl && !alt && (Key == 'C' || Key == VK_INSERT)) {
        // The key counts as handled even when there was nothing to copy.
        CopyDef();
        return true;
    }
    if (ctrl && !alt && Key == 'A' && RVHas(FOptions, rvoAllowSelection)) {
        SelectAll();
        return true;
    }
    // Any other key goes to the scroller.
    return TRVScroller::KeyDown(Key, Shift);
}

}  // namespace kvd
