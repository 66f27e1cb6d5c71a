// The formatted container: widths, the pass driver around the item loop (anchor, tail formatting,
// document area, repeated pass after a client size change) and look-ups on the draw items.
#include "layout/CRVFData.h"

#include <algorithm>

#include "layout/RVFormatter.h"
#include "layout/RVTableLayout.h"
#include "model/RVItem.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"

namespace kvd {

std::u16string DrawItemText(const std::u16string& DisplayText, const std::u16string& StoredText, int Offs,
                            int Length) {
    const size_t offs = static_cast<size_t>(std::max(0, Offs - 1));
    if (offs >= DisplayText.size() || Length <= 0) return {};
    std::u16string text = DisplayText.substr(offs, static_cast<size_t>(Length));
    const size_t endPos = offs + text.size();
    if (endPos < DisplayText.size() && endPos <= StoredText.size() && StoredText[endPos - 1] == u'\u00AD')
        text.back() = u'-';
    return text;
}

int TRVScaleInfo::ScaleX(int v) const {
    // Equal resolutions return v untouched, and a screen PPI of 0 also returns v, so MulDiv never
    // divides by zero. Example: screen 96 and device 144 (zoom 150%) turn 10 into 15.
    return ScreenPPIX == DevicePPIX || ScreenPPIX == 0 ? v : MulDiv(v, DevicePPIX, ScreenPPIX);
}
int TRVScaleInfo::ScaleY(int v) const {
    return ScreenPPIY == DevicePPIY || ScreenPPIY == 0 ? v : MulDiv(v, DevicePPIY, ScreenPPIY);
}

TCustomRVFormattedData::TCustomRVFormattedData() = default;
TCustomRVFormattedData::~TCustomRVFormattedData() = default;

TCanvas* TCustomRVFormattedData::GetFormatCanvas() {
    return FFormatHost ? FFormatHost->FormatCanvas() : nullptr;
}
// Each of these getters returns 0 when there is no host. A container with neither a host nor an
// override therefore formats with zero client width and zero margins.
int TCustomRVFormattedData::GetClientWidth() const { return FFormatHost ? FFormatHost->ClientWidth() : 0; }
int TCustomRVFormattedData::GetClientHeight() const { return FFormatHost ? FFormatHost->ClientHeight() : 0; }
int TCustomRVFormattedData::GetLeftMargin() const { return FFormatHost ? FFormatHost->LeftMargin() : 0; }
int TCustomRVFormattedData::GetRightMargin() const { return FFormatHost ? FFormatHost->RightMargin() : 0; }
int TCustomRVFormattedData::GetTopMargin() const { return FFormatHost ? FFormatHost->TopMargin() : 0; }
int TCustomRVFormattedData::GetBottomMargin() const { return FFormatHost ? FFormatHost->BottomMargin() : 0; }
int TCustomRVFormattedData::GetMinTextWidth() const { return FFormatHost ? FFormatHost->MinTextWidth() : 0; }
int TCustomRVFormattedData::GetMaxTextWidth() const { return FFormatHost ? FFormatHost->MaxTextWidth() : 0; }

// Both resolutions start at the screen's, and only the device side is zoomed. Without a host the
// zoom is 100, so Identity() holds and ScaleX/ScaleY pass lengths through unchanged.
void TCustomRVFormattedData::GetScaleInfo(TRVScaleInfo& Info) const {
    Info.ScreenPPIX = Info.DevicePPIX = ScreenPixelsPerInchX();
    Info.ScreenPPIY = Info.DevicePPIY = ScreenPixelsPerInchY();
    if (const int zoom = FFormatHost ? FFormatHost->ZoomPercent() : 100; zoom != 100) {
        Info.DevicePPIX = MulDiv(Info.ScreenPPIX, zoom, 100);
        Info.DevicePPIY = MulDiv(Info.ScreenPPIY, zoom, 100);
    }
}

// The default always sets XOffset to 0 and ignores the ReformatFlag argument.
TSize TCustomRVFormattedData::FormatFullLineItem(int ItemNo, int AvailWidth, bool, bool FullFlag,
                                                 int& XOffset, bool& ChangesFont) {
    XOffset = 0;
    ChangesFont = GetItem(ItemNo)->GetBoolValue(rvbpDrawingChangesFont);
    if (auto* table = dynamic_cast<TRVTableItemInfo*>(GetItem(ItemNo)))
        return RVFormatTable(*table, *this, AvailWidth, FullFlag);
    TRVScaleInfo sc;
    GetScaleInfo(sc);
    auto* it = dynamic_cast<TRVNonTextItemInfo*>(GetItem(ItemNo));
    if (!it) return {0, 0};
    // A non-text item is scaled to device pixels, and only its width is capped at the space
    // available. Items that are neither tables nor non-text items get 0 x 0.
    return {std::min(AvailWidth, sc.ScaleX(it->GetWidth(GetRVStyle()))),
            sc.ScaleY(it->GetHeight(GetRVStyle()))};
}

void TCustomRVFormattedData::ClearDrawItems() {
    FDrawItems.Clear();
    FJumps.clear();
    NextJumpNo = 0;
    // With LastItemFormatted at -1, a later OnlyTail pass cannot continue and lays out from item
    // 0.
    LastItemFormatted = -1;
}

void TCustomRVFormattedData::Clear() {
    // Draw items refer to items by ItemNo, so they are dropped before the items themselves.
    ClearDrawItems();
    TCustomRVData::Clear();
    DocumentHeight = 0;
}

std::u16string TCustomRVFormattedData::GetDrawItemText(int DrawItemNo) const {
    const TRVDrawLineInfo& d = FDrawItems[DrawItemNo];
    // Non-text items (StyleNo < 0) and empty pieces give an empty string. Unlike DrawItemText, no
    // soft hyphen becomes a hyphen here. DrawItemNo is not range-checked.
    if (GetItem(d.ItemNo)->StyleNo < 0 || d.Length <= 0) return {};
    std::u16string s = TRVFormatter::StoredText(*this, d.ItemNo);
    size_t start = static_cast<size_t>(std::max(d.Offs - 1, 0));
    if (start >= s.size()) return {};
    return s.substr(start, static_cast<size_t>(d.Length));
}

std::u16string TCustomRVFormattedData::GetItemDisplayText(int ItemNo) const {
    bool show =
        RVHas(GetOptions(), rvoShowSpecialCharacters) && (RVVisibleSpecialCharacters() & rvscSoftHyphen);
    return TRVFormatter::DisplayText(*this, ItemNo, show);
}

int TCustomRVFormattedData::GetFirstDrawItemNo(int ItemNo) const {
    if (ItemNo < 0 || ItemNo >= ItemCount()) throw EZovaVaveError("Item index is out of bounds");
    int d = GetItem(ItemNo)->DrawItemNo;
    // An item's DrawItemNo can be stale after an edit. It is trusted only if the slot exists,
    // holds a draw item, and that draw item points back at this item.
    if (d < 0 || d >= FDrawItems.Count() || !FDrawItems.Get(d) || FDrawItems[d].ItemNo != ItemNo)
        throw EZovaVaveError("Kelvo must be formatted for this operation");
    return d;
}

// Throws like GetFirstDrawItemNo when the item is out of range or unformatted.
int TCustomRVFormattedData::GetItemY(int ItemNo) const { return FDrawItems[GetFirstDrawItemNo(ItemNo)].Top; }

int TCustomRVFormattedData::GetCheckpointY(const TRVCPInfo* CheckpointData) const {
    if (!CheckpointData) throw EZovaVaveError("Parameter can't be NIL");
    // The checkpoint after the last item stands at the end of the document.
    if (CheckpointData == PendingCheckpoint()) return DocumentHeight;
    // UpdateCPItemNo refreshes the checkpoint's item number, which is cached state, hence the
    // const_cast. A negative result means the checkpoint was not placed in any item.
    const_cast<TCustomRVFormattedData*>(this)->UpdateCPItemNo();
    if (CheckpointData->ItemNo < 0) throw EZovaVaveError("Kelvo must be formatted for this operation");
    return GetItemY(CheckpointData->ItemNo);
}

// ---------------------------------------------------------------------------------------------------------
int TCustomRVFormattedData::ItemMinWidth(int ItemNo) {
    const TCustomRVItemInfo* it = GetItem(ItemNo);
    // Returns 0 for text items.
    if (it->StyleNo >= 0) return 0;  // text is measured by CalculateMinContentWidth
    TRVScaleInfo sc;
    GetScaleInfo(sc);
    if (auto* table = dynamic_cast<TRVTableItemInfo*>(GetItem(ItemNo)))
        return RVTableMinWidth(*table, *this, sc);
    TRVDeviceRes dev{sc.ScreenPPIX, sc.DevicePPIX};
    // Device resolutions are passed only when scaling is not the identity; nullptr stands for
    // screen pixels.
    return it->GetMinWidth(sc.Identity() ? nullptr : &dev, GetRVStyle());
}

// Walks the document paragraph by paragraph. Each paragraph gives its indents plus either its
// widest unbreakable piece or, for a no-wrap paragraph, the sum of all its item widths. The
// largest such value is returned, or 0 without a style sheet or canvas.
int TCustomRVFormattedData::CalculateMinContentWidth() {
    TRVStyle* st = GetRVStyle();
    TCanvas* cv = GetFormatCanvas();
    if (!st || !cv) return 0;
    TRVScaleInfo sc;
    GetScaleInfo(sc);
    // Only widths above this bound change the document width, so text whose longest word cannot reach it
    // is not measured.
    const int bound = std::max(GetClientWidth() - sc.ScaleX(GetLeftMargin()) - sc.ScaleX(GetRightMargin()),
                               sc.ScaleX(GetMinTextWidth()));
    TRVFontInfoCacheLowResource cache(*st, *cv, GetBiDiMode(), false);
    int result = 0;
    const int n = ItemCount();
    int i = 0;
    std::vector<int> ext;
    while (i < n) {
        int first = i, last = i;
        while (last + 1 < n && !GetItem(last + 1)->IsParaStart()) ++last;
        const TParaInfo& p = st->ParaStyles()[GetItem(first)->ParaNo];
        int indents;
        auto* marker = dynamic_cast<const TRVMarkerItemInfo*>(GetItem(first));
        const TRVListLevel* level = marker ? marker->GetLevelInfo(st) : nullptr;
        // For a list paragraph the level's indents replace the paragraph's own, and the far side
        // (the left indent in right-to-left text) is taken from the paragraph. A negative
        // (hanging) first indent never widens a line, so it counts as 0. Example: left 20, first
        // -10, right 5 gives 25.
        if (level) {
            int far = p.BiDiMode == rvbdRightToLeft ? p.LeftIndent : p.RightIndent;
            indents = level->LeftIndent + std::max(level->FirstIndent, 0) + far;
        } else {
            indents = p.LeftIndent + p.RightIndent + std::max(p.FirstIndent, 0);
        }
        const int indentsDev = sc.ScaleX(indents);
        // A no-wrap paragraph is one line, so its items' widths are summed rather than taking the
        // widest.
        const bool noWrap = p.Options & rvpaoNoWrap;
        int sum = 0, widest = 0, markerW = 0;
        for (int k = first; k <= last; ++k) {
            const TCustomRVItemInfo* it = GetItem(k);
            int w = 0;
            if (it->StyleNo >= 0) {
                int ts = ResolveTextStyleNo(st, it->StyleNo, it->ParaNo);
                const TRVFontInfoCacheItem& e = cache.Select(ts);
                if (noWrap) {
                    w = cv->TextWidth(GetItemDisplayText(k));
                } else {
                    // The longest run of non-spaces, counted on the stored bytes (a character takes at
                    // least one byte, two in Unicode items; no byte of a multi-byte character is a space),
                    // bounds the widest word without converting the text.
                    const std::string& raw = GetItemTextR(k);
                    const bool wide = it->IsUnicode();
                    const size_t step = wide ? 2 : 1;
                    int longest = 0;
                    if (!wide) {
                        // One pass without a call per word: this runs over the whole text at every pass.
                        int run = 0;
                        // Single-byte text: a space ends a run; every other byte extends it.
                        for (const char c : raw) {
                            run = c == ' ' ? 0 : run + 1;
                            longest = std::max(longest, run);
                        }
                    } else {
                        int run = 0;
                        // A trailing odd byte of a two-byte text is not looked at. A space is the
                        // pair ' ', 0, which is the little-endian UTF-16 encoding of U+0020.
                        for (size_t b = 0; b + step <= raw.size(); b += step) {
                            bool space = raw[b] == ' ' && raw[b + 1] == 0;
                            run = space ? 0 : run + 1;
                            longest = std::max(longest, run);
                        }
                    }
                    // This is an upper bound, maximum character width times the longest run.
                    // Example: a run of 8 at 12 px with no extra spacing gives 96. If 96 plus the
                    // indents and a pending marker stays within bound, nothing is measured.
                    int estimate =
                        longest * (e.Metrics.tmMaxCharWidth + std::max(cv->TextCharacterExtra(), 0));
                    // The pending marker width is added because a marker and the word after it
                    // cannot be split across lines.
                    if (estimate + indentsDev + markerW <= bound) {
                        w = estimate;
                    } else {
                        std::u16string text = GetItemDisplayText(k);
                        // Only words that could exceed the bound are measured exactly, using
                        // cumulative extents: ext[c-1] is the width of the first c characters.
                        cv->CharExtents(text, ext);
                        int start = 0;
                        for (size_t c = 0; c <= text.size(); ++c) {
                            if (c == text.size() || text[c] == u' ') {
                                int ws = start == 0 ? 0 : ext[static_cast<size_t>(start) - 1];
                                int we = c == 0 ? 0 : ext[c - 1];
                                // A word spans start..c-1, and its width is ext[c-1] -
                                // ext[start-1]. Example: "ab cd" with extents 5,10,13,18,23 gives
                                // 10 for "ab" and 23-13 = 10 for "cd". Adjacent spaces give c ==
                                // start and are skipped.
                                if (c > static_cast<size_t>(start)) w = std::max(w, we - ws);
                                start = static_cast<int>(c) + 1;
                            }
                        }
                    }
                }
            } else if (auto* m = dynamic_cast<const TRVMarkerItemInfo*>(it)) {
                w = TRVFormatter::MeasureMarker(*this, *m, *cv, sc).MinWidth;
                // The cache is invalidated after the marker is measured, so the next text item
                // selects its font again.
                cache.Invalidate();
            } else {
                w = ItemMinWidth(k);
            }
            if (noWrap) {
                sum += w;
            } else if (it->StyleNo == rvikListMarker) {
                // A marker's width is carried over and added to the item that follows it.
                markerW = w;
            } else {
                widest = std::max(widest, w + markerW);
                markerW = 0;
            }
        }
        // A marker that ends its paragraph still counts on its own.
        widest = std::max(widest, markerW);
        result = std::max(result, indentsDev + (noWrap ? sum : widest));
        i = last + 1;
    }
    return result;
}

namespace {
// Tells whether a change of document width alone can change line breaks: only paragraphs that do
// not wrap use the document width.
bool HasNoWrapParagraphs(const TRVStyle& Style) {
    const TParaInfos& paras = Style.ParaStyles();
    for (int i = 0; i < paras.Count(); ++i)
        if (paras[i].Options & rvpaoNoWrap) return true;
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
void TCustomRVFormattedData::FormatDocument(const TRVFormatOptions& Options, TCanvas* Canvas, int Depth) {
    const bool KeepPosition = Options.KeepPosition, Force = Options.Force, OnlyTail = Options.OnlyTail,
               NoRestore = Options.NoRestore;
    // At most one repeated pass (depth 1) follows a client size change, so scroll bars that appear
    // and disappear cannot recurse without end.
    if (Depth > 1) return;
    // A call made from inside SetDocumentAreaSize, when the host reacts to the new area, is
    // dropped once. The outer pass compares client sizes itself afterwards.
    if (FBusy) {
        // A size notification while the document area is being set: ignored once.
        if (FSkipNextPass) {
            FSkipNextPass = false;
            return;
        }
    }
    TCanvas* cv = Canvas ? Canvas : GetFormatCanvas();
    TRVStyle* st = GetRVStyle();
    if (!cv || !st) return;

    TRVScaleInfo sc;
    GetScaleInfo(sc);
    const int lm = sc.ScaleX(GetLeftMargin()), rm = sc.ScaleX(GetRightMargin());
    sc.LeftMarginDev = lm;
    const int client = GetClientWidth();
    const int minText = sc.ScaleX(GetMinTextWidth());
    const int maxTextRaw = GetMaxTextWidth();
    // The limit test uses the unscaled value, so a MaxTextWidth below 1 means no limit at any
    // zoom.
    const int maxText = sc.ScaleX(maxTextRaw);

    const int oldDocWidth = DocumentWidth, oldTextWidth = TextWidth;
    // Example: client 600 with margins of 10 each gives 580; a longest unbreakable piece of 700
    // widens the document to 700.
    int docWidth = std::max(client - lm - rm, CalculateMinContentWidth());
    docWidth = std::max(docWidth, minText);
    int textWidth;
    // rvoClientTextWidth makes text follow the client even when the document is wider. Otherwise a
    // positive MaxTextWidth below the document width caps it: document 580 with MaxTextWidth 400
    // gives 400, and MaxTextWidth 0 gives 580.
    if (RVHas(GetOptions(), rvoClientTextWidth))
        textWidth = std::max(client - lm - rm, minText);
    else if (maxText >= docWidth || maxTextRaw < 1)
        textWidth = docWidth;
    else
        textWidth = maxText;
    DocumentWidth = docWidth;
    TextWidth = textWidth;

    const bool sameWidths = oldDocWidth == docWidth && oldTextWidth == textWidth && FDrawItems.Count() > 0;
    // The item loop depends on the text width (and on the document width only in paragraphs that do not
    // wrap), not on the client size: when a scroll bar that came or went left them as the pass just made
    // them, that pass's draw items stand.
    const bool sameLines = oldTextWidth == textWidth && FDrawItems.Count() > 0 && !FPartialPass &&
                           (oldDocWidth == docWidth || !HasNoWrapParagraphs(*st));
    // A resize with unchanged widths (KeepPosition without Force) keeps the draw items. So does
    // the repeated pass when the text width, and thus every line, is as the pass before left it.
    const bool skipLoop = (sameWidths && KeepPosition && !Force) || (sameLines && FClientResizePass);
    int anchorItem = -1, anchorDelta = 0;
    const int scrollPos = FFormatHost ? FFormatHost->VScrollPos() : 0;
    if (!skipLoop) {
        // The scroll anchor is kept as an item number because draw item numbers change in the
        // pass.
        if (KeepPosition && !NoRestore && FDrawItems.Count() > 0) {
            int d = 0;
            const int cnt = FDrawItems.Count();
            while (d < cnt && FDrawItems[d].Top < scrollPos) ++d;
            // If every draw item lies above the scroll position, the last one is used.
            if (d >= cnt) d = cnt - 1;
            auto lineStart = [&](int k) {
                while (k > 0 && !FDrawItems[k].FromNewLine) --k;
                return k;
            };
            // Two steps back: start of the first visible line, then the last item of the line
            // above, its start, then the last item of the line before that. The anchor therefore
            // sits two lines above the top of the view, clamped at draw item 0.
            d = lineStart(d);
            d = std::max(d - 1, 0);
            d = lineStart(d);
            d = std::max(d - 1, 0);
            anchorItem = FDrawItems[d].ItemNo;
            anchorDelta = scrollPos - FDrawItems[d].Top;
        }
        int firstItem = 0, y;
        // The previous pass added the bottom margin and the last paragraph's SpaceAfter to
        // DocumentHeight. Both are taken off again to find where the next item starts.
        if (OnlyTail && LastItemFormatted >= 0 && LastItemFormatted < ItemCount()) {
            firstItem = LastItemFormatted + 1;
            y = DocumentHeight - sc.ScaleY(GetBottomMargin()) -
                sc.ScaleY(st->ParaStyles()[GetItem(LastItemFormatted)->ParaNo].SpaceAfter);
        } else {
            // All draw items are freed; their slots stay as the reuse window, which the pass fills from
            // the start, so the list is not grown again item by item. Unused slots go at the end.
            FJumps.clear();
            NextJumpNo = 0;
            LastItemFormatted = -1;
            // Slots marked here are removed by DeleteMarked, both after a normal run and when Run
            // throws.
            if (FDrawItems.Count() > 0) FDrawItems.MarkForDelete(0, FDrawItems.Count() - 1);
            y = sc.ScaleY(GetTopMargin());
        }
        // Marker numbers and texts are current before markers are measured (a shared item list is
        // counted by the document that owns it).
        if (!SharesItems() && GetRootData() == this) MarkerList();
        // A document laid out while no scroll bar was needed (the previous one was short) gets one as soon
        // as it is twice as tall as the client, which changes the client width. The first pass stops there:
        // the host is told that much of the document, and the pass for the client with the bar lays out
        // everything (instead of a whole pass at a width that is then thrown away).
        const int clientHeight = FFormatHost ? FFormatHost->ClientHeight() : 0;
        // Stopping early is allowed only for a fresh top-level pass at scroll 0 whose previous
        // document fit the client.
        const bool mayStop = Depth == 0 && FFormatHost && !KeepPosition && !OnlyTail && !FClientResizePass &&
                             scrollPos == 0 && clientHeight > 0 && DocumentHeight <= clientHeight;
        FPartialPass = false;
        try {
            TRVFormatter f(*this, *cv, sc, Options.ReformatFlag, Options.FullFlag);
            // Example: with a client 400 high, the pass stops once it lays out below 800.
            if (mayStop) f.StopBelow = 2 * clientHeight;
            f.Run(firstItem, y);
            // A stopped pass forces the repeated pass below even when the client size did not
            // change.
            FPartialPass = f.Stopped();
            FDrawItems.DeleteMarked();
        } catch (...) {
            FDrawItems.DeleteMarked();
            // Even a failed depth-0 pass reports its items as formatted before rethrowing.
            if (Depth == 0) {
                LastItemFormatted = ItemCount() - 1;
                ItemsFormatted(LastItemFormatted);
            }
            throw;
        }
        const TPoint origin = GetOrigin();
        // Jump records get root coordinates once the draw items are final.
        for (TRVJumpInfo& j : FJumps) {
            const TRVDrawLineInfo& d = FDrawItems[j.DrawItemNo];
            j.Left = d.Left + origin.X;
            j.Y = d.Top + origin.Y;
        }
    }

    if (FFormatHost) {
        // The client size is read before SetDocumentAreaSize so that a scroll bar the host adds or
        // removes shows up as a difference.
        const int cw = FFormatHost->ClientWidth(), ch = FFormatHost->ClientHeight();
        FBusy = true;
        FSkipNextPass = true;
        FFormatHost->SetDocumentAreaSize(lm + DocumentWidth + rm, DocumentHeight, true);
        FBusy = false;
        FSkipNextPass = false;
        if (FPartialPass || cw != FFormatHost->ClientWidth() || ch != FFormatHost->ClientHeight()) {
            // The outer value of FClientResizePass is restored on both paths, including an
            // exception from the nested pass.
            const bool outer = FClientResizePass;
            FClientResizePass = true;
            try {
                FormatDocument(Options, Canvas, Depth + 1);
            } catch (...) {
                FClientResizePass = outer;
                throw;
            }
            FClientResizePass = outer;
        }
        if (Depth == 0) {
            // If the anchor item no longer has its draw item, the view goes to the top.
            if (KeepPosition && !NoRestore && anchorItem >= 0) {
                int d = anchorItem < ItemCount() ? GetItem(anchorItem)->DrawItemNo : -1;
                if (d >= 0 && d < FDrawItems.Count() && FDrawItems[d].ItemNo == anchorItem)
                    FFormatHost->ScrollTo(FDrawItems[d].Top + anchorDelta);
                else
                    FFormatHost->ScrollTo(0);
            }
            // After a tail pass the view goes to the end with rvoScrollToEnd, otherwise back to
            // where it was.
            if (OnlyTail)
                FFormatHost->ScrollTo(RVHas(GetOptions(), rvoScrollToEnd) ? DocumentHeight : scrollPos);
            FFormatHost->AfterFormat(KeepPosition, OnlyTail);
        }
    }
    if (Depth == 0) {
        // Only the depth-0 call records the last formatted item; the repeated pass leaves this to
        // its caller.
        LastItemFormatted = ItemCount() - 1;
        ItemsFormatted(LastItemFormatted);
    }
}

}  // namespace kvd
