// The item loop of a formatting pass: lines, pieces of text, non-text items, tabs, alignment, line
// spacing, justification, right-to-left order and jump numbering.
#include "layout/RVFormatter.h"

#include <algorithm>

#include "layout/RVLineBreak.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVTable.h"
#include "platform/CodePages.h"
#include "platform/MulDiv.h"
#include "platform/Unicode.h"

namespace kvd {

namespace {
constexpr char16_t SoftHyphen = 0xAD;
constexpr char16_t ZWSP = 0x200B;

bool IsTextItem(const TCustomRVItemInfo* it) { return it->StyleNo >= 0; }

}  // namespace

// Copies the data's flags, options, bidi mode and style once, so the item loop reads plain
// members. The font cache is owned here through a unique_ptr, and S.Cache is only a non-owning
// view of it for the shared state.
TRVFormatter::TRVFormatter(TCustomRVFormattedData& Data, TCanvas& Canvas, const TRVScaleInfo& Scale,
                           bool ReformatFlag, bool FullFlag)
    : D(Data), St(*Data.GetRVStyle()), Cv(Canvas), Sc(Scale), Res(Scale.Resolution()), DL(Data.DrawItems()) {
    Flags = D.GetFlags();
    Opt = D.GetOptions();
    ViewBiDi = D.GetBiDiMode();
    Trim = Flags & rvflTrimLineSpaces;
    ShowSpecial = RVHas(Opt, rvoShowSpecialCharacters);
    Shares = D.SharesItems();
    S.ReformatFlag = ReformatFlag;
    S.FullFlag = FullFlag;
    S.Canvas = &Canvas;
    bool canUseCustomPPI = Flags & rvflCanUseCustomPPI;
    // The fast cache is used only when rvoFastFormatting is set and the data does not ask for the
    // low-resource cache; every other combination gets the low-resource cache.
    if (RVHas(Opt, rvoFastFormatting) && !D.LowResourceFontCache)
        Cache = std::make_unique<TRVFontInfoCacheFast>(St, Canvas, ViewBiDi, canUseCustomPPI);
    else
        Cache = std::make_unique<TRVFontInfoCacheLowResource>(St, Canvas, ViewBiDi, canUseCustomPPI);
    S.Cache = Cache.get();
}

TRVFormatter::~TRVFormatter() = default;

namespace {
// Code pages whose bytes 0x00..0x7F are the ASCII characters (the Windows ANSI pages, ISO 8859, KOI8,
// UTF-8): text of such bytes only is widened without a converter.
bool AsciiCompatible(int CodePage) {
    // CP_ACP is first turned into the system ANSI page, so the default page is judged by the table
    // like any explicit page.
    if (CodePage == CP_ACP) CodePage = SystemAnsiCodePage;
    switch (CodePage) {
        case 874:
        case 932:
        case 936:
        case 949:
        case 950:
        case 20866:
        case 21866:
        case 28603:
        case 28605:
        case 65001:
            return true;
        default:
            // Not Johab (1361), whose 0x5C is the won sign.
            return (CodePage >= 1250 && CodePage <= 1258) || (CodePage >= 28591 && CodePage <= 28599);
    }
}
}  // namespace

// Unicode items hold two bytes per character, low byte first; for example bytes 0x41 0x00 become
// u'A', and an odd trailing byte is dropped by the halving. Other items are widened byte for byte
// when the style's code page keeps ASCII and every byte is below 0x80; otherwise AnsiToUnicode
// converts them with that code page.
std::u16string TRVFormatter::StoredText(const TCustomRVFormattedData& Data, int ItemNo) {
    const TCustomRVItemInfo* it = Data.GetItem(ItemNo);
    const std::string& raw = Data.GetItemTextR(ItemNo);
    if (it->IsUnicode()) {
        std::u16string s(raw.size() / 2, u'\0');
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                         (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
        return s;
    }
    const int cp = Data.GetStyleCodePage(Data.GetItemStyleNo(ItemNo));
    // Cheap path: no converter call for pure ASCII text in a compatible page.
    if (AsciiCompatible(cp) &&
        std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
        return std::u16string(raw.begin(), raw.end());
    return AnsiToUnicode(cp, raw);
}

std::u16string TRVFormatter::DisplayText(const TCustomRVFormattedData& Data, int ItemNo,
                                         bool ShowSoftHyphens) {
    return DisplayText(Data, ItemNo, StoredText(Data, ItemNo), ShowSoftHyphens);
}

// Applies the all-caps option of the resolved text style, then, in Unicode items only, swaps each
// soft hyphen for one other UTF-16 unit. That swap is one unit for one, so it keeps positions;
// FitSearch and StartNewLine rely on this when they look at Stored and Disp with the same index.
std::u16string TRVFormatter::DisplayText(const TCustomRVFormattedData& Data, int ItemNo, std::u16string s,
                                         bool ShowSoftHyphens) {
    const TCustomRVItemInfo* it = Data.GetItem(ItemNo);
    const TRVStyle* st = Data.GetRVStyle();
    int styleNo = ResolveTextStyleNo(st, it->StyleNo, it->ParaNo);
    if (st && (st->TextStyles()[styleNo].StyleEx & rvfsAllCaps)) UnicodeUpperCase(s);
    if (it->IsUnicode()) {
        // Hidden soft hyphens become ZWSP, which MeasurePlain and FitByExtents count as zero
        // width.
        char16_t shown = ShowSoftHyphens ? char16_t(0xAC) : ZWSP;
        std::replace(s.begin(), s.end(), SoftHyphen, shown);
    }
    return s;
}

// A two-slot cache: the item loaded by LoadText is served from Disp, and any one other item from
// OtherDisp. A call for a third item rebuilds OtherDisp, so a reference returned earlier for
// another item then shows the new item's text.
const std::u16string& TRVFormatter::TextOf(int ItemNo) {
    if (ItemNo == TextItem) return Disp;
    if (ItemNo != OtherItem) {
        OtherItem = ItemNo;
        OtherDisp = DisplayText(D, ItemNo, ShowSpecial && (RVVisibleSpecialCharacters() & rvscSoftHyphen));
    }
    return OtherDisp;
}

// Loads the stored and displayed text of the item being placed. Calling it again for the same item
// does nothing.
void TRVFormatter::LoadText(int ItemNo) {
    if (TextItem == ItemNo) return;
    // The item moves from the other slot into the main slot, so it is not kept in both.
    if (ItemNo == OtherItem) OtherItem = -1;
    TextItem = ItemNo;
    TextUnicode = D.GetItem(ItemNo)->IsUnicode();
    Stored = StoredText(D, ItemNo);
    Disp = DisplayText(D, ItemNo, Stored, ShowSpecial && (RVVisibleSpecialCharacters() & rvscSoftHyphen));
    // The memo of the last measurement referred to the old text, so it is cleared.
    MeasuredStart = MeasuredCount = -1;
}

// ---------------------------------------------------------------------------------------------------------
void TRVFormatter::Run(int FirstItem, int Y) {
    // Lays out items from FirstItem to the end and stops early once the baseline passes StopBelow.
    // In that case the document height is the current Y, and the last line is neither finished nor
    // tab-resolved.
    S.Y = Y;
    // With an open reuse window the pass fills the freed slots from its start.
    S.DrawCount = DL.ReuseCount > 0 ? DL.ReuseStart : DL.Count();
    if (Flags & rvflRootView) S.MaxLineChars = D.GetMaxLength();
    // Walks back to the first item of the paragraph, so list and tab bounds see the paragraph's
    // first item even when formatting starts mid-paragraph.
    ParaStart = FirstItem;
    while (ParaStart > 0 && !D.GetItem(ParaStart)->IsParaStart()) --ParaStart;
    const int n = D.ItemCount();
    for (int i = FirstItem; i < n; ++i) {
        if (S.Y > StopBelow) {
            FStopped = true;
            D.DocumentHeight = S.Y;
            return;
        }
        FormatItem(i);
    }
    // After the last item, a pending right or center tab is settled before the last line is
    // aligned, and that line is treated as a paragraph end.
    ResolveTab();
    FinishLine(true);
    // The height adds the last line's descent and line spacing, the scaled bottom margin and the
    // last item's paragraph SpaceAfter.
    int h = S.Y + S.Descent + S.LastLineSpacing + Sc.ScaleY(D.GetBottomMargin());
    if (n > 0) h += Sc.ScaleY(St.ParaStyles()[D.GetItem(n - 1)->ParaNo].SpaceAfter);
    D.DocumentHeight = h;
}

void TRVFormatter::FormatItem(int ItemNo) {
    // Dispatches by kind. Text items have StyleNo >= 0, rectangle items (tabs, markers, controls
    // and the like) are placed inline, and everything else takes a full line.
    TCustomRVItemInfo* it = D.GetItem(ItemNo);
    if (it->IsParaStart()) {
        ParaStart = ItemNo;
        S.ListIndex = -1;
    }
    // An item that does not continue the previous one starts a new line, which PlaceText and
    // StartNewLine read through NewPara.
    if (!it->GetSameAsPrev()) S.NewPara = true;
    if (IsTextItem(it)) {
        FormatText(ItemNo);
    } else if (dynamic_cast<TRVRectItemInfo*>(it)) {
        FormatRectItem(ItemNo);
    } else {
        FormatFullLine(ItemNo);
    }
}

void TRVFormatter::FormatText(int ItemNo) {
    // In justified paragraphs the text is split into word pieces, each starting at a space. For
    // example "ab cd ef" gives "ab", " cd" and " ef", because the search begins one past the piece
    // start. FinishLine counts spaces at piece starts to spread the free width.
    TCustomRVItemInfo* it = D.GetItem(ItemNo);
    LoadText(ItemNo);
    const int len = static_cast<int>(Disp.size());
    const bool justify = St.ParaStyles()[it->ParaNo].Alignment == rvaJustify;
    const int styleNo = ResolveTextStyleNo(&St, it->StyleNo, it->ParaNo);
    const bool jump = St.TextStyles()[styleNo].Jump;
    if (justify && len > 0) {
        int start = 0;
        while (start < len) {
            size_t sp = Disp.find(u' ', static_cast<size_t>(start) + 1);
            int end = sp == std::u16string::npos ? len : static_cast<int>(sp);
            PlaceText(ItemNo, start, end - start);
            start = end;
        }
    } else {
        PlaceText(ItemNo, 0, len);
    }
    // An empty jump text item outside a shared list gets the marker value -3 instead of the number
    // PlaceText gave it.
    if (jump && len == 0 && !Shares) it->JumpID = -3;
}

void TRVFormatter::SelectStyle(int StyleNo, int ItemNo) {
    // Reselecting is skipped only by style number. Code that changes the canvas font elsewhere
    // sets CurStyle to -1 to force the next call through.
    if (StyleNo == S.CurStyle) return;
    S.Font = &Cache->Select(StyleNo);
    S.CurStyle = StyleNo;
    S.Metrics = S.Font->Metrics;
    S.VShiftOffset = S.Font->VerticalOffset;
    const TFontInfo& fs = St.TextStyles()[StyleNo];
    // When scaling is not one to one, the style's character spacing is set again in scaled units,
    // and only for items whose direction resolves to unspecified.
    if (!Sc.Identity() && fs.CharSpacing != 0 && ItemDir(ItemNo, StyleNo) == rvbdUnspecified)
        Cv.SetTextCharacterExtra(Sc.ScaleX(fs.CharSpacing));
}

// Width of Disp[Start, Start+Count). In Unicode text, each ZWSP and the two other listed
// characters have their own single-character width subtracted, so they add nothing.
int TRVFormatter::MeasurePlain(int Start, int Count) {
    std::u16string_view v(Disp.data() + Start, static_cast<size_t>(Count));
    int w = Cv.TextWidth(v);
    if (TextUnicode) {
        for (char16_t c : v)
            if (c == ZWSP || c == 0x200D || c == 0x2060) w -= Cv.TextWidth(std::u16string_view(&c, 1));
    }
    return w;
}

// Returns how many characters from Start fit into Avail pixels, at most Count and at most the
// characters left under MaxLineChars. The result is 0 when nothing is left or when not even the
// first character fits. With NoWrap the count is returned without measuring. Each measurement is
// remembered in MeasuredStart/Count/Width, without any hyphen width, so PlaceText can reuse it
// when the final piece is the last prefix measured.
int TRVFormatter::FitSearch(int Start, int Count, int Avail, bool NoWrap) {
    int cand = Count;
    if (S.MaxLineChars > 0) cand = std::min(cand, S.MaxLineChars - S.LineChars);
    if (cand <= 0) return 0;
    if (NoWrap) return cand;
    if (RVFitCountMeasurement()) return FitByExtents(Start, cand, Avail);
    auto measure = [&](int c) {
        int plain = MeasurePlain(Start, c);
        MeasuredStart = Start;
        MeasuredCount = c;
        MeasuredWidth = plain;
        // A piece ending in a hidden soft hyphen will show a hyphen if the line breaks there, so
        // the fit test counts its width; the memo keeps the width without it.
        if (TextUnicode && Stored[static_cast<size_t>(Start + c - 1)] == SoftHyphen &&
            Disp[static_cast<size_t>(Start + c - 1)] == ZWSP)
            plain += S.Font->HyphenWidth;
        return plain;
    };
    int lo = 0, wlo = 0, hi = cand, whi = 0;
    // A candidate far longer than the line (judged by the average character width) is first bracketed by
    // a prefix a little longer than the line, so that each line does not measure the whole rest of the
    // paragraph; the search then finds the same boundary between fitting and not fitting.
    const int ave = std::max(S.Metrics.tmAveCharWidth, 1);
    // Example: Avail 300 and average width 6 give 300/6*5/4+2 = 64, so a 500-character candidate
    // is first measured over 64 characters.
    const int probe = static_cast<int>(std::min<int64_t>(cand, int64_t(Avail) / ave * 5 / 4 + 2));
    if (probe < cand && probe > 0) {
        int wp = measure(probe);
        if (wp == Avail) return probe;
        // Negative widths from the canvas are treated as not fitting throughout the search.
        if (wp < Avail && wp >= 0) {
            // The probe fits (narrow characters): longer prefixes, doubling, up to the whole candidate.
            lo = probe;
            wlo = wp;
            for (;;) {
                const int next = static_cast<int>(std::min<int64_t>(cand, int64_t(lo) * 2));
                const int wn = measure(next);
                // Doubling ends when the whole candidate fits, a prefix fills the line exactly, or
                // a prefix overflows and becomes the upper bound.
                if (next == cand && wn >= 0 && wn <= Avail) return cand;
                if (wn == Avail) return next;
                if (wn < Avail && wn >= 0) {
                    lo = next;
                    wlo = wn;
                } else {
                    hi = next;
                    whi = wn;
                    break;
                }
            }
        } else {
            hi = probe;
            whi = wp;
        }
    } else {
        whi = measure(cand);
        if (whi >= 0 && whi <= Avail) return cand;
    }
    // The invariant is that lo characters fit (lo may be 0) and hi characters do not. Each step
    // guesses by linear interpolation of width over count.
    while (lo + 1 < hi) {
        // Equal widths at both bounds would divide by zero.
        if (whi == wlo) ++whi;
        // Example: lo 0 (width 0), hi 20 (width 200) and Avail 90 give c = 90*20/200 = 9. The
        // clamp keeps c strictly between the bounds, so the loop always narrows.
        int c = lo + static_cast<int>(static_cast<int64_t>(Avail - wlo) * (hi - lo) / (whi - wlo));
        c = std::clamp(c, lo + 1, hi - 1);
        int wc = measure(c);
        if (wc == Avail) return c;
        if (wc < Avail && wc >= 0) {
            lo = c;
            wlo = wc;
        } else {
            hi = c;
            whi = wc;
        }
    }
    return lo;
}

// Process-wide switch, off by default. It returns a reference so callers can turn FitByExtents on
// for every formatter.
bool& RVFitCountMeasurement() {
    static bool On = false;
    return On;
}

// Same contract as FitSearch, using the canvas's cumulative character extents. If all len
// characters fit and more remain, len doubles and the prefix is measured again from Start.
// Example: Avail 300 and average width 6 start with 62+8 = 70 characters.
int TRVFormatter::FitByExtents(int Start, int Count, int Avail) {
    // The canvas's fit measurement over a prefix a little longer than the line, widened while it all fits.
    const int ave = std::max(S.Metrics.tmAveCharWidth, 1);
    int len = static_cast<int>(std::min<int64_t>(Count, int64_t(Avail) / ave * 5 / 4 + 8));
    std::vector<int>& ext = FitExtents;
    for (;;) {
        std::u16string_view v(Disp.data() + Start, static_cast<size_t>(len));
        Cv.CharExtents(v, ext);
        int removed = 0, prev = 0, fit = 0;
        for (int i = 0; i < len; ++i) {
            // Each extent is cumulative, so a character's own width is the difference from the
            // previous extent. Zero-width characters add to removed, which is subtracted from
            // every later position.
            int own = ext[static_cast<size_t>(i)] - prev;
            prev = ext[static_cast<size_t>(i)];
            char16_t c = v[static_cast<size_t>(i)];
            if (TextUnicode && (c == ZWSP || c == 0x200D || c == 0x2060)) removed += own;
            int w = prev - removed;
            // A soft hyphen ending the piece must leave room for its visible hyphen.
            if (TextUnicode && c == ZWSP && Stored[static_cast<size_t>(Start + i)] == SoftHyphen)
                w += S.Font->HyphenWidth;
            if (w > Avail) break;
            fit = i + 1;
        }
        // The result is final once a character fails or the whole Count was measured.
        if (fit < len || len == Count) return fit;
        len = static_cast<int>(std::min<int64_t>(Count, int64_t(len) * 2));
    }
}

int TRVFormatter::LineFirst() const {
    // Index of the first draw item of the current line: the nearest item at or before the last one
    // flagged FromNewLine, or 0. Callers must have at least one draw item.
    int i = S.DrawCount - 1;
    while (i > 0 && !DL[i].FromNewLine) --i;
    return i;
}

int TRVFormatter::InsertDrawItem(const TRVDrawLineInfo& Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts) {
    // Inserts at the running position rather than appending, so inside a reuse window new items
    // fill the freed slots ahead of the kept ones.
    int index = S.DrawCount;
    DL.Insert(index, Item, std::move(Parts));
    ++S.DrawCount;
    return index;
}

TRVBiDiMode TRVFormatter::ParaDir(int ParaNo) const {
    // A paragraph without its own direction takes the view's direction.
    TRVBiDiMode p = St.ParaStyles()[ParaNo].BiDiMode;
    return p != rvbdUnspecified ? p : ViewBiDi;
}

TRVBiDiMode TRVFormatter::ItemDir(int ItemNo, int TextStyleNo) const {
    // A text style's own direction wins over its paragraph's. Non-text callers pass a negative
    // style number and get the paragraph direction.
    if (TextStyleNo >= 0) {
        TRVBiDiMode t = St.TextStyles()[TextStyleNo].BiDiMode;
        if (t != rvbdUnspecified) return t;
    }
    return ParaDir(D.GetItem(ItemNo)->ParaNo);
}

int TRVFormatter::ParaSpaceAfter(int ItemNo) const {
    return Sc.ScaleY(St.ParaStyles()[D.GetItem(ItemNo)->ParaNo].SpaceAfter);
}

bool TRVFormatter::IsListParagraph(int ParaFirstItem, const TRVListLevel** Level) const {
    // The last paragraph checked and its level are memoized. A paragraph counts as a list
    // paragraph only when its first item is a marker whose level resolves.
    if (ParaFirstItem < 0 || ParaFirstItem >= D.ItemCount()) return false;
    if (ParaFirstItem != ListParaItem) {
        auto* m = dynamic_cast<const TRVMarkerItemInfo*>(D.GetItem(ParaFirstItem));
        ListParaLevel = m ? m->GetLevelInfo(&St) : nullptr;
        ListParaItem = ParaFirstItem;
    }
    const TRVListLevel* level = ListParaLevel;
    if (!level) return false;
    if (Level) *Level = level;
    return true;
}

// The bounds of the implicit tab stop: the indents of the paragraph's lines after the first, on the
// right (A) and left (B) side, relative to the text area.
void TRVFormatter::TabBounds(int ParaNo, int& A, int& B) const {
    const TParaInfo& p = St.ParaStyles()[ParaNo];
    const TRVListLevel* level = nullptr;
    int left = p.LeftIndent;
    // List paragraphs take the level's left indent instead of the paragraph's.
    if (IsListParagraph(ParaStart, &level)) left = level->LeftIndent;
    B = Sc.ScaleX(left);
    A = D.TextWidth - Sc.ScaleX(p.RightIndent);
}

// ---------------------------------------------------------------------------------------------------------
void TRVFormatter::StartNewLine(int ItemNo, bool AllowTrim, bool FullLine) {
    // Ends the current line and sets up the next one in this order: trim the previous line's last
    // space, show a trailing soft hyphen, settle a pending tab, align and space the finished line,
    // then compute indents, paragraph spacing and extent for ItemNo. AllowTrim is false when a new
    // paragraph starts, so the previous paragraph's last piece stays untouched.
    TCustomRVItemInfo* it = D.GetItem(ItemNo);
    // 1. A space at the end of the previous line is dropped.
    if (AllowTrim && Trim && !S.SkipSpace && S.DrawCount > 0) {
        int pi = S.DrawCount - 1;
        TRVDrawLineInfo& prev = DL[pi];
        const TCustomRVItemInfo* pitem = D.GetItem(prev.ItemNo);
        // A piece right after a list marker of another item is not trimmed.
        bool afterMarker = pi > 0 && D.GetItem(DL[pi - 1].ItemNo)->StyleNo == rvikListMarker &&
                           DL[pi - 1].ItemNo != prev.ItemNo;
        if (IsTextItem(pitem) && prev.Length > 0 && !afterMarker) {
            const std::u16string& ptext = TextOf(prev.ItemNo);
            // Offs is 1-based, so the piece's last character is at Offs-1+Length-1. For example
            // Offs 5 and Length 3 cover indices 4..6.
            size_t lastIdx = static_cast<size_t>(prev.Offs - 1 + prev.Length - 1);
            if (lastIdx < ptext.size() && ptext[lastIdx] == u' ') {
                bool otherItem = pi == 0 || DL[pi - 1].ItemNo != prev.ItemNo;
                // A one-character piece continuing the same item is removed outright; any other
                // piece keeps its draw item with one character less.
                if (prev.Length > 1 || prev.FromNewLine || otherItem) {
                    --prev.Length;
                    int pstyle = ResolveTextStyleNo(&St, pitem->StyleNo, pitem->ParaNo);
                    int saved = S.CurStyle;
                    // The width is re-measured in the piece's own style. The cache is called
                    // directly, so S keeps its metrics; CurStyle is then reset so SelectStyle
                    // really restores the style in use.
                    Cache->Select(pstyle);
                    prev.Width = Cv.TextWidth(
                        std::u16string_view(ptext.data() + prev.Offs - 1, static_cast<size_t>(prev.Length)));
                    S.CurStyle = -1;
                    if (saved >= 0) SelectStyle(saved, ItemNo);
                } else {
                    DL.Delete(pi);
                    --S.DrawCount;
                }
                // Marks that the break space is gone, so neither this call nor the next piece
                // drops another one.
                S.SkipSpace = true;
            }
        }
    }
    // 2. A soft hyphen at the end of the previous line shows as a hyphen.
    if (AllowTrim && S.DrawCount > 0) {
        TRVDrawLineInfo& prev = DL[S.DrawCount - 1];
        const TCustomRVItemInfo* pitem = D.GetItem(prev.ItemNo);
        if (IsTextItem(pitem) && pitem->IsUnicode() && prev.Length > 0 &&
            (!ShowSpecial || !(RVVisibleSpecialCharacters() & rvscSoftHyphen))) {
            // The soft hyphen is looked up in the stored text, since the displayed text has ZWSP
            // in its place. This step runs only when soft hyphens are not shown visibly.
            std::u16string other;
            if (prev.ItemNo != TextItem) other = StoredText(D, prev.ItemNo);
            const std::u16string& ptext = prev.ItemNo == TextItem ? Stored : other;
            size_t lastIdx = static_cast<size_t>(prev.Offs - 1 + prev.Length - 1);
            if (lastIdx < ptext.size() && ptext[lastIdx] == SoftHyphen) {
                int pstyle = ResolveTextStyleNo(&St, pitem->StyleNo, pitem->ParaNo);
                int saved = S.CurStyle;
                // The line ends at this soft hyphen, so its piece widens by the hyphen of the
                // piece's style.
                prev.Width += Cache->Select(pstyle).HyphenWidth;
                S.CurStyle = -1;
                if (saved >= 0) SelectStyle(saved, ItemNo);
            }
        }
    }
    // 3. The previous line is finished.
    ResolveTab();
    FinishLine(S.NewPara);
    // 4. Indents of the new line.
    const TParaInfo& p = St.ParaStyles()[it->ParaNo];
    int left, right = p.RightIndent;
    const TRVListLevel* level = nullptr;
    // A line break inside a paragraph (GetBR) does not get first-line indents or paragraph
    // spacing.
    bool firstLine = S.NewPara && !it->GetBR();
    if (IsListParagraph(ParaStart, &level)) {
        // List paragraphs put the first line at the marker indent and later lines at the level's
        // left indent.
        left = firstLine ? level->MarkerIndent : level->LeftIndent;
    } else {
        left = p.LeftIndent;
        if (firstLine && !FullLine) left += p.FirstIndent;
    }
    // Indents are defined from the reading start, so right-to-left paragraphs swap them before
    // scaling.
    if (ParaDir(it->ParaNo) == rvbdRightToLeft) std::swap(left, right);
    left = Sc.ScaleX(left);
    right = Sc.ScaleX(right);
    S.FirstIndent = left;
    S.RightIndentDev = right;
    // 5. Paragraph spacing (the space after the previous paragraph and before this one add up).
    if (firstLine) {
        // Spacing goes into the descent, so the next line's top (Y plus descent) moves down. For
        // example, SpaceAfter 6 plus SpaceBefore 4 at scale one adds 10.
        if (ItemNo > 0) S.Descent += ParaSpaceAfter(ItemNo - 1);
        S.Descent += Sc.ScaleY(p.SpaceBefore);
    }
    // 6. The line's extent.
    S.LineWidth = ((p.Options & rvpaoNoWrap) ? D.DocumentWidth : D.TextWidth) - right - left;
    S.LineStart = Sc.LeftMarginDev + left;
    S.LineChars = 0;
    S.X = 0;
}

void TRVFormatter::RaiseAscent(int A) {
    // When a taller piece joins the line, every draw item of the line back to its FromNewLine item
    // moves down by the difference, and so does the baseline. For example, ascent 10 raised to 14
    // adds 4 to each Top and to Y.
    if (A <= S.Ascent) return;
    int d = A - S.Ascent;
    if (S.DrawCount > 0) {
        for (int i = S.DrawCount - 1; i >= 0; --i) {
            DL[i].Top += d;
            if (DL[i].FromNewLine) break;
        }
    }
    S.Y += d;
    S.Ascent = A;
}

void TRVFormatter::ResolveTab() {
    // Settles a pending right or center tab once the text after it is placed: the tab widens by d
    // and the later items of the line move right by d.
    if (S.TabDrawItem < 0) return;
    // The stop is clamped to the line end.
    int stop = std::min(S.TabPos, S.LineStart + S.LineWidth);
    TRVDrawLineInfo& t = DL[S.TabDrawItem];
    const TRVDrawLineInfo& l = DL[S.DrawCount - 1];
    // Right tabs end the following text at the stop; center tabs center it on the stop. Example:
    // the tab ends at 100, the text ends at 140 and the stop is 150, so d = (300-100-140)/2 = 30
    // and the text spans 130..170.
    int d = S.TabAlign == rvtaRight ? stop - (l.Left + l.Width)
                                    : (2 * stop - t.Left - t.Width - l.Left - l.Width) / 2;
    // Text already past the stop is never pulled left.
    if (d < 0) d = 0;
    t.Width += d;
    for (int i = S.TabDrawItem + 1; i < S.DrawCount; ++i) DL[i].Left += d;
    S.X += d;
    S.TabDrawItem = -1;
}

// ---------------------------------------------------------------------------------------------------------
void TRVFormatter::PlaceText(int ItemNo, int Start, int Count) {
    // Places Count displayed characters from Start as one or more draw items, wrapping at break
    // opportunities. Every draw item records its 1-based offset and length into the item's text,
    // and the first piece becomes the item's DrawItemNo unless the item list is shared.
    TCustomRVItemInfo* it = D.GetItem(ItemNo);
    const bool beginsLine = !it->GetSameAsPrev();
    if (beginsLine && Start == 0) {
        S.NewPara = true;
        S.SkipSpace = false;
    }
    const int styleNo = ResolveTextStyleNo(&St, it->StyleNo, it->ParaNo);
    SelectStyle(styleNo, ItemNo);
    const TFontInfo& fs = St.TextStyles()[styleNo];
    // External leading, when enabled, is added to the ascent only. A positive vertical offset
    // raises the ascent and lowers the descent by the same amount.
    const int leading = (Flags & rvflUseExternalLeading) ? S.Metrics.tmExternalLeading : 0;
    const int asc = S.Metrics.tmAscent + leading + S.VShiftOffset;
    const int desc = S.Metrics.tmDescent - S.VShiftOffset;
    const bool collect = (Flags & rvflCollectJumps) && fs.Jump;
    const TParaInfo& para = St.ParaStyles()[it->ParaNo];
    const bool noWrap = para.Options & rvpaoNoWrap;
    bool firstPiece = Start == 0;

    // An empty text still gets a zero-width draw item of the font's EmptyHeight, either on the
    // current line or on a new one.
    if (Count == 0) {
        int top;
        bool fromNewLine = false;
        if (!beginsLine || Start > 0) {
            RaiseAscent(asc);
            top = S.Y - asc;
            S.Descent = std::max(S.Descent, desc);
        } else {
            StartNewLine(ItemNo, !S.NewPara, false);
            fromNewLine = true;
            S.X = 0;
            // A new line first moves the baseline by the spacing left by the finished line, puts
            // the top below the previous descent, then moves the baseline to the new line's
            // ascent.
            S.Y += S.LastLineSpacing;
            S.LastLineSpacing = 0;
            top = S.Y + S.Descent;
            S.Ascent = asc;
            S.Y += S.Ascent + S.Descent;
            S.Descent = desc;
        }
        TRVDrawLineInfo di(S.X + S.LineStart, top, 0, S.Font->EmptyHeight, ItemNo, fromNewLine);
        di.Offs = Start + 1;
        di.Length = 0;
        int index = InsertDrawItem(di);
        if (firstPiece && !Shares) it->DrawItemNo = index;
        S.NewPara = false;
        return;
    }

    const bool afterMarker = ItemNo > 0 && D.GetItem(ItemNo - 1)->StyleNo == rvikListMarker;
    const bool nextContinues = ItemNo + 1 < D.ItemCount() && D.GetItem(ItemNo + 1)->GetSameAsPrev();
    bool needLine = Start == 0 && beginsLine;
    int pos = Start, n = Count;
    while (n > 0) {
        if (needLine) {
            StartNewLine(ItemNo, !S.NewPara, false);
            // When trimming, a leading space of a wrapped line is dropped, unless the break
            // already skipped one, the line starts a paragraph, or the space is all that is left.
            if (Trim && !S.SkipSpace && !S.NewPara && n > 1 && Disp[static_cast<size_t>(pos)] == u' ') {
                ++pos;
                --n;
            }
            S.SkipSpace = false;
        }
        const int avail = std::max(0, S.LineWidth - S.X);
        // Once the line already holds MaxLineChars characters, nothing more fits.
        int f = (S.MaxLineChars > 0 && S.LineChars >= S.MaxLineChars) ? 0 : FitSearch(pos, n, avail, noWrap);
        const bool markerPiece = firstPiece && afterMarker;
        if (f == 0) {
            // On a fresh line, or for the first piece after a list marker, one character is
            // forced, so every pass of the loop consumes text.
            if (needLine || markerPiece) {
                f = 1;
            } else {
                S.X = 0;
                S.NewPara = false;
                needLine = true;
                continue;
            }
        }
        bool skipNow = false;
        int skipCount = 0;
        if (f < n) {
            std::u16string_view piece(Disp.data() + pos, static_cast<size_t>(n));
            int b = TextUnicode ? RVFindBreakUnicode(piece, f) : RVFindBreakSingleByte(piece, f);
            // When the first character that does not fit is a space and text follows it (in this
            // item or a continuing one), the break is taken at that space.
            if (b < 0 && Trim && piece[static_cast<size_t>(f)] == u' ' && (f + 1 < n || nextContinues)) b = f;
            if (b >= 0) {
                if (Trim && piece[static_cast<size_t>(b)] == u' ') {
                    // Spaces before the break space are dropped with it, so the line never ends in one.
                    int b0 = b;
                    while (b0 > 0 && piece[static_cast<size_t>(b0) - 1] == u' ') --b0;
                    // Example: piece "abc  de" with f 4 and b 4 steps back to b0 3, so "abc" is
                    // placed and both spaces are skipped. If only spaces precede the break, one
                    // character is placed instead.
                    if (b0 == 0) {
                        f = 1;
                    } else {
                        f = b0;
                        skipNow = true;
                        skipCount = b - b0 + 1;
                    }
                } else {
                    f = b + 1;
                }
            } else if (!needLine && !markerPiece) {
                // No break opportunity in the fitting part: the text is retried on a new line, and
                // there it is cut mid-word at f.
                S.X = 0;
                S.NewPara = false;
                needLine = true;
                continue;
            }
        }
        const int pieceStart = pos;
        pos += f;
        n -= f;
        if (skipNow) {
            pos += skipCount;
            n -= skipCount;
            // SkipSpace stays set only when the skipped spaces end the piece, so StartNewLine does
            // not trim again.
            S.SkipSpace = n == 0;
        }
        // The memoized width is used only when it covers exactly this piece; no-wrap fits are
        // never measured.
        int width = (MeasuredStart == pieceStart && MeasuredCount == f && !noWrap)
                        ? MeasuredWidth
                        : MeasurePlain(pieceStart, f);
        int top;
        if (needLine) {
            S.X = 0;
            S.Y += S.LastLineSpacing;
            S.LastLineSpacing = 0;
            top = S.Y + S.Descent;
            S.Ascent = asc;
            S.Y += S.Ascent + S.Descent;
        } else {
            RaiseAscent(asc);
            top = S.Y - asc;
        }
        TRVDrawLineInfo di(S.X + S.LineStart, top, width, S.Metrics.tmHeight, ItemNo, needLine);
        di.Offs = pieceStart + 1;
        di.Length = f;
        int index = InsertDrawItem(di);
        S.LineChars += f;
        if (firstPiece && !Shares) it->DrawItemNo = index;
        if (collect) {
            TRVJumpInfo j;
            j.RVData = &D;
            j.Width = width;
            j.Height = S.Metrics.tmHeight;
            // Word pieces after the first share the item's jump number, which the first piece
            // already took: it collects NextJumpNo (say 7), NextJumpNo then becomes 8, and later
            // pieces collect 8-1 = 7.
            j.JumpID = D.NextJumpNo - (Start > 0 ? 1 : 0);
            j.DrawItemNo = index;
            j.Cursor = fs.JumpCursor;
            D.FJumps.push_back(j);
        }
        // A new line starts its descent from this piece; otherwise the line keeps the larger
        // descent.
        S.Descent = needLine ? desc : std::max(S.Descent, desc);
        S.X += width;
        S.NewPara = false;
        firstPiece = false;
        // Every later piece of this call starts a new line.
        needLine = true;
    }
    // The item's number is taken once its first piece is placed; later word pieces share it.
    if (Start == 0 && fs.Jump) {
        if (Shares)
            ++D.NextJumpNo;  // items of a shared list keep the numbers of the list's own layout
        else
            it->JumpID = D.NextJumpNo++;
    }
}

// ---------------------------------------------------------------------------------------------------------
TRVFormatter::TMarkerSize TRVFormatter::MeasureMarker(const TCustomRVFormattedData& Data,
                                                      const TRVMarkerItemInfo& Marker, TCanvas& Canvas,
                                                      const TRVScaleInfo& Scale) {
    // Measures a list marker from its level: a picture, an image-list image, or the level's text
    // in the marker font. The text case changes the canvas font and character extra, so callers
    // invalidate the font cache.
    TMarkerSize r;
    const TRVListLevel* level = Marker.GetLevelInfo(Data.GetRVStyle());
    if (!level) return r;
    const TRVListLevel& lv = *level;
    switch (lv.ListType) {
        case rvlstPicture:
            if (lv.Picture()) {
                r.Width = Scale.ScaleX(lv.Picture()->Width());
                r.Height = Scale.ScaleY(lv.Picture()->Height());
            }
            break;
        case rvlstImageList:
        case rvlstImageListCounter:
            if (lv.ImageList) {
                r.Width = Scale.ScaleX(lv.ImageList->Width());
                r.Height = Scale.ScaleY(lv.ImageList->Height());
            }
            break;
        default: {
            Canvas.SetFont(RVMarkerCanvasFont(lv, Canvas));
            Canvas.SetTextCharacterExtra(0);
            Canvas.SetRightToLeftReading(false);
            TSize sz = Canvas.TextExtent(Marker.DisplayText(lv));
            r.Width = sz.cx;
            r.Height = sz.cy;
            r.Descent = Canvas.TextMetrics().tmDescent;
            break;
        }
    }
    // Splits the width around the marker position by alignment. Center puts the odd pixel on the
    // left: width 7 gives right 3 and left 4.
    int leftPart = 0, rightPart = r.Width;
    if (lv.MarkerAlignment == rvmaRight) {
        leftPart = r.Width;
        rightPart = 0;
    } else if (lv.MarkerAlignment == rvmaCenter) {
        rightPart = r.Width / 2;
        leftPart = r.Width - rightPart;
    }
    // The right part grows to the gap between the marker indent and the text, so text after the
    // marker starts at the level's indent. Example: a left-aligned marker 20 wide with gap 30
    // gives Width 30 and LeftPart 0.
    int gap = Scale.ScaleX(lv.FirstIndent + lv.LeftIndent - lv.MarkerIndent);
    r.MinWidth = std::max(rightPart, gap);
    rightPart = std::max(rightPart, gap);
    r.LeftPart = leftPart;
    r.Width = leftPart + rightPart;
    return r;
}

// Parts are made only when rvflItemDrawItems is set, using the screen and device vertical PPI.
std::unique_ptr<TRVMultiDrawItemInfo> TRVFormatter::NewItemParts(TCustomRVItemInfo* Item) {
    if (!(Flags & rvflItemDrawItems)) return nullptr;
    return Item->CreatePrintingDrawItem(&D, &St, TRVDeviceRes{Sc.ScreenPPIY, Sc.DevicePPIY});
}

void TRVFormatter::FormatRectItem(int ItemNo) {
    // Places a tab, list marker, control or other rectangle item inline, on the current line when
    // it fits and otherwise on a new line, and numbers it when it is a jump.
    auto* it = static_cast<TRVRectItemInfo*>(D.GetItem(ItemNo));
    const TParaInfo& para = St.ParaStyles()[it->ParaNo];
    auto* tab = dynamic_cast<TRVTabItemInfo*>(it);
    auto* marker = dynamic_cast<TRVMarkerItemInfo*>(it);
    auto* control = dynamic_cast<TRVControlItemInfo*>(it);
    // Continuing needs an existing line: the first item of the pass always starts one.
    const bool continues = it->GetSameAsPrev() && !S.NoLineYet;
    // A pending tab is settled first, so this tab measures from the final X.
    if (tab) ResolveTab();
    const int avail = D.TextWidth - Sc.ScaleX(para.LeftIndent + para.RightIndent + para.FirstIndent);
    int w = 0, h = 0, baseOff = 0, xoff = 0, v = 0;
    int tabA = 0, tabB = 0;
    TRVTabStop stop;
    const TRVBiDiMode dir = ParaDir(it->ParaNo);
    if (tab) {
        int ts = ResolveTextStyleNo(&St, tab->TextStyleNo, it->ParaNo);
        SelectStyle(ts, ItemNo);
        h = S.Metrics.tmHeight;
        baseOff = S.Metrics.tmDescent;
        v = MulDiv(h, St.TextStyles()[ts].VShift, 100);
        TabBounds(it->ParaNo, tabA, tabB);
        // This first stop estimates the tab's width to decide whether it fits. A right tab needs
        // no width here, since ResolveTab widens it later.
        stop = St.NextTabStop(it->ParaNo, S.X + S.LineStart, Sc.LeftMarginDev, tabA, tabB, dir, &Res);
        w = stop.Position - S.X - S.LineStart;
        if (stop.Position <= S.LineStart + S.LineWidth) {
            if (stop.Align == rvtaRight)
                w = 0;
            else if (stop.Align == rvtaCenter)
                w = std::max(
                    0, (stop.Position - S.X - S.LineStart) + (stop.Position - S.LineWidth - S.LineStart));
        }
        w = std::max(w, 0);
    } else if (marker) {
        // MeasureMarker set the canvas font itself, so the cache and the current style are
        // forgotten.
        TMarkerSize m = MeasureMarker(D, *marker, Cv, Sc);
        Cache->Invalidate();
        S.CurStyle = -1;
        w = m.Width;
        h = m.Height;
        baseOff = m.Descent;
        // The marker reaches its left part to the left of its position; the text follows its right part.
        // Right-to-left lines get the shift when they are finished (moved right by the left part).
        xoff = dir == rvbdRightToLeft ? 0 : -m.LeftPart;
    } else {
        // A control with a percent width between 1 and 100 takes that share of the first-line
        // width; for example 25 of 400 gives 100.
        if (control && control->PercentWidth >= 1 && control->PercentWidth <= 100) {
            w = avail * control->PercentWidth / 100;
            h = Sc.ScaleY(it->GetHeight(&St));
        } else {
            w = Sc.ScaleX(it->GetWidth(&St));
            h = Sc.ScaleY(it->GetHeight(&St));
        }
        baseOff = Sc.ScaleY(it->GetBorderHeight() + it->GetDescent());
        v = it->VShiftAbs ? Sc.ScaleY(it->VShift) : MulDiv(h, it->VShift, 100);
    }
    // With VAlign 1 the item is centered on the baseline; otherwise its baseline offset stays
    // below it. The vertical shift v raises it further.
    const int above = it->VAlign == 1 ? h / 2 : h - baseOff;
    const bool prevMarker = ItemNo > 0 && D.GetItem(ItemNo - 1)->StyleNo == rvikListMarker;
    const bool fits = S.LineWidth >= S.X + w && (S.MaxLineChars == 0 || S.LineChars < S.MaxLineChars);
    // With ItemDrawItems the item may make parts for its record; a record in parts (split across printed
    // pages) always starts a line.
    std::unique_ptr<TRVMultiDrawItemInfo> parts = NewItemParts(it);
    // An item with parts never stays. No-wrap paragraphs and the item right after a list marker
    // stay even when they overflow.
    const bool stay = continues && !parts && (fits || (para.Options & rvpaoNoWrap) || prevMarker);
    int top;
    bool fromNewLine;
    if (stay) {
        RaiseAscent(above + v);
        top = S.Y - above - v;
        S.Descent = std::max(S.Descent, h - above - v);
        fromNewLine = false;
        S.LineChars += 1;
    } else {
        if (continues) S.NewPara = false;
        StartNewLine(ItemNo, continues, false);
        fromNewLine = true;
        S.X = 0;
        S.Y += S.LastLineSpacing;
        S.LastLineSpacing = 0;
        top = S.Y + S.Descent;
        S.Ascent = above + v;
        S.Y += S.Descent + S.Ascent;
        S.Descent = h - S.Ascent;
    }
    const int left = S.X + S.LineStart + xoff;
    TRVDrawLineInfo di(left, top, w, h, ItemNo, fromNewLine);
    di.Offs = 0;
    di.Length = 0;
    int index = InsertDrawItem(di, std::move(parts));
    if (tab) {
        // On a new line the stop is found again from the placed position, since the line start
        // changed.
        if (!stay) TabBounds(it->ParaNo, tabA, tabB);
        stop = St.NextTabStop(it->ParaNo, left, Sc.LeftMarginDev, tabA, tabB, dir, &Res);
        if (!Shares)
            tab->Leader = stop.Leader;
        else
            D.TabLeaderPlaced(index, stop.Leader);
        TRVDrawLineInfo& t = DL[index];
        // Right and center tabs become pending: their width is set by ResolveTab at the next tab,
        // the next line, or the end of the pass.
        if (stop.Align == rvtaRight) {
            t.Width = 0;
            S.TabDrawItem = index;
            S.TabAlign = rvtaRight;
            S.TabPos = stop.Position;
        } else if (stop.Align == rvtaCenter) {
            t.Width = std::max(0, (stop.Position - left) + (stop.Position - S.LineWidth - S.LineStart));
            S.TabDrawItem = index;
            S.TabAlign = rvtaCenter;
            S.TabPos = stop.Position;
        } else {
            t.Width = std::max(0, stop.Position - left);
        }
        w = t.Width;
    }
    // For a marker, X advances by the width less the left part, so following text starts after the
    // right part.
    S.X += w + xoff;
    S.NewPara = false;
    if (!Shares) it->DrawItemNo = index;
    // Rect items take the next jump number; items of a shared list only advance the counter.
    if (it->IsJump(&St)) {
        if (Flags & rvflCollectJumps) {
            TRVJumpInfo j;
            j.RVData = &D;
            j.Width = w;
            j.Height = h;
            j.JumpID = D.NextJumpNo;
            j.DrawItemNo = index;
            j.Cursor = St.JumpCursor;
            D.FJumps.push_back(j);
        }
        if (Shares)
            ++D.NextJumpNo;
        else
            it->JumpID = D.NextJumpNo++;
    }
}

void TRVFormatter::FormatFullLine(int ItemNo) {
    // Items that are neither text nor rectangles take a line of their own. The line before is
    // finished as a paragraph end, and paragraph spacing goes into the descent before the item's
    // top.
    TCustomRVItemInfo* it = D.GetItem(ItemNo);
    ResolveTab();
    FinishLine(true);
    if (ItemNo > 0) S.Descent += ParaSpaceAfter(ItemNo - 1);
    const TParaInfo& p = St.ParaStyles()[it->ParaNo];
    S.Descent += Sc.ScaleY(p.SpaceBefore);
    TRVDrawLineInfo di;
    std::unique_ptr<TRVMultiDrawItemInfo> parts;
    // A break item adds the first paragraph style's SpaceBefore and gets a centered line of 2m+1
    // pixels, with m as both its ascent and its descent.
    if (dynamic_cast<TRVBreakItemInfo*>(it)) {
        S.Descent += Sc.ScaleY(St.ParaStyles()[0].SpaceBefore);
        const int m = Sc.ScaleY(5);
        di = TRVDrawLineInfo(Sc.LeftMarginDev, S.Y + S.Descent, D.TextWidth, 2 * m + 1, ItemNo, true);
        S.Y += m + S.Descent + 1;
        S.Descent = m;
        S.Ascent = m;
    } else {
        const int availW = D.TextWidth - Sc.ScaleX(p.LeftIndent + p.RightIndent);
        int xoff = 0;
        bool changesFont = false;
        TSize sz = D.FormatFullLineItem(ItemNo, availW, S.ReformatFlag, S.FullFlag, xoff, changesFont);
        // The data reported that laying out the item changed the canvas font, so cached selections
        // are dropped.
        if (changesFont) {
            S.CurStyle = -1;
            Cache->Invalidate();
        }
        int left = Sc.ScaleX(p.LeftIndent) + Sc.LeftMarginDev;
        // Right and center alignment are taken within the width between the paragraph's indents;
        // centering never moves left of the left indent.
        if (p.Alignment == rvaRight)
            left += availW - sz.cx;
        else if (p.Alignment == rvaCenter)
            left += std::max(0, (availW - sz.cx) / 2);
        left += xoff;
        parts = NewItemParts(it);
        di = TRVDrawLineInfo(left, S.Y + S.Descent, sz.cx, sz.cy, ItemNo, true);
        // The baseline moves to the item's bottom, with no descent below it.
        S.Y += S.Descent + sz.cy;
        S.Ascent = sz.cy;
        S.Descent = 0;
    }
    di.Offs = 0;
    di.Length = 0;
    int index = InsertDrawItem(di, std::move(parts));
    if (!Shares) it->DrawItemNo = index;
    S.X = 0;
    S.NewPara = false;
    S.NoLineYet = false;
}

// ---------------------------------------------------------------------------------------------------------
void TRVFormatter::FinishLine(bool ParaEnd) {
    // Aligns, spaces, justifies and reorders the line just ended. The first call after NoLineYet
    // only clears the flag. Lines ending in a full-line item are left alone, since FormatFullLine
    // positions them.
    if (S.NoLineYet) {
        S.NoLineYet = false;
        return;
    }
    S.LastLineSpacing = 0;
    if (S.DrawCount == 0) return;
    const int last = S.DrawCount - 1;
    const TCustomRVItemInfo* lastItem = D.GetItem(DL[last].ItemNo);
    if (!IsTextItem(lastItem) && !dynamic_cast<const TRVRectItemInfo*>(lastItem)) return;
    const int first = LineFirst();
    const int paraNo = D.GetItem(DL[first].ItemNo)->ParaNo;
    const TParaInfo& p = St.ParaStyles()[paraNo];
    const TRVBiDiMode dir = ParaDir(paraNo);
    TRVAlignment a = p.Alignment;
    // Justification is not applied to paragraphs with an explicit direction; they align left.
    if (a == rvaJustify && dir != rvbdUnspecified) a = rvaLeft;
    // Free space between the last item's right edge and the line end.
    int e = (S.LineStart + S.LineWidth) - (DL[last].Left + DL[last].Width);
    int shift = 0;
    if (a == rvaRight)
        shift = e;
    else if (a == rvaCenter)
        shift = std::max(0, e / 2);
    // Line spacing.
    int extra = 0;
    // Fixed spacing adds the scaled value below the line.
    if (p.LineSpacingType == rvlsSpaceBetween && p.LineSpacing >= 0) {
        extra = Sc.ScaleY(p.LineSpacing);
    } else if (p.LineSpacingType == rvlsPercent && p.LineSpacing > 49) {
        bool any = false;
        int top0 = 0, bottom0 = 0;
        for (int i = first; i <= last; ++i) {
            if (!IsTextItem(D.GetItem(DL[i].ItemNo))) continue;
            if (!any) {
                top0 = DL[i].Top;
                bottom0 = DL[i].Top + DL[i].Height;
                any = true;
            } else {
                top0 = std::min(top0, DL[i].Top);
                bottom0 = std::max(bottom0, DL[i].Top + DL[i].Height);
            }
        }
        if (any) extra = (bottom0 - top0) * (p.LineSpacing - 100) / 100;
    }
    if (extra != 0)
        for (int i = first; i <= last; ++i) DL[i].SetSpacingBelow(extra);
    // Kept so that the next line's start moves the baseline by it.
    S.LastLineSpacing = extra;
    // The last line of a paragraph and single-piece lines are not justified.
    const bool justified = a == rvaJustify && !ParaEnd;
    if (!justified) {
        if (shift != 0)
            for (int i = first; i <= last; ++i) DL[i].Left += shift;
    } else if (!DL[last].FromNewLine) {
        // Counts pieces starting with a space, going back from the line end to the line start or
        // the last tab; only those after the tab take extra width.
        int stop = last;
        int k = 0;
        for (; stop >= first; --stop) {
            const TRVDrawLineInfo& d = DL[stop];
            const TCustomRVItemInfo* di = D.GetItem(d.ItemNo);
            if (d.FromNewLine || di->StyleNo == rvikTab) break;
            if (IsTextItem(di) && d.Length > 0) {
                if (TextOf(d.ItemNo)[static_cast<size_t>(d.Offs - 1)] == u' ') ++k;
            }
        }
        for (int i = stop + 1; i <= last && i < S.DrawCount; ++i) {
            TRVDrawLineInfo& d = DL[i];
            const TCustomRVItemInfo* di = D.GetItem(d.ItemNo);
            if (k > 0 && IsTextItem(di) && d.Length > 0) {
                if (TextOf(d.ItemNo)[static_cast<size_t>(d.Offs - 1)] == u' ') {
                    // The remainder goes to later spaces: free space 10 over 3 spaces gives 3, 3
                    // and 4.
                    int add = e / k;
                    d.SetJustifyExtra(add);
                    d.Width += add;
                    e -= add;
                    --k;
                }
            }
            // Each later piece is moved to the end of the one before, so the added widths push the
            // rest right.
            if (!d.FromNewLine && i > 0) d.Left = DL[i - 1].Left + DL[i - 1].Width;
        }
    }
    // Reordering runs after alignment and justification, on final widths.
    if (dir != rvbdUnspecified) ReorderLine(first, last, dir);
}

void TRVFormatter::ReorderLine(int First, int Last, TRVBiDiMode P) {
    // a. First-line shift of right-to-left paragraphs.
    if (P == rvbdRightToLeft) {
        const TRVDrawLineInfo& f = DL[First];
        const TCustomRVItemInfo* it = D.GetItem(f.ItemNo);
        // Only a line whose first piece starts its item applies the first-line shift: a marker's
        // left part, or the negated scaled first indent.
        if (f.Offs <= 1 && !it->GetSameAsPrev()) {
            int shift;
            if (auto* m = dynamic_cast<const TRVMarkerItemInfo*>(it))
                shift = MeasureMarker(D, *m, Cv, Sc).LeftPart;
            else
                shift = -Sc.ScaleX(St.ParaStyles()[it->ParaNo].FirstIndent);
            if (dynamic_cast<const TRVMarkerItemInfo*>(it)) {
                Cache->Invalidate();
                S.CurStyle = -1;
            }
            if (shift != 0)
                for (int i = First; i <= Last; ++i) DL[i].Left += shift;
        }
    }
    if (Last <= First) return;
    // b. Start and end directions of every piece.
    const int n = Last - First + 1;
    // Each piece starts and ends in P. A text style's own direction overrides both, and then the
    // directions of the piece's first and last characters override each end when UnicodeDirection
    // reports a direction.
    std::vector<TRVBiDiMode> startDir(n, P), endDir(n, P);
    for (int i = 0; i < n; ++i) {
        const TRVDrawLineInfo& d = DL[First + i];
        const TCustomRVItemInfo* it = D.GetItem(d.ItemNo);
        if (!IsTextItem(it)) continue;
        int ts = ResolveTextStyleNo(&St, it->StyleNo, it->ParaNo);
        TRVBiDiMode sd = St.TextStyles()[ts].BiDiMode;
        if (sd != rvbdUnspecified) startDir[i] = endDir[i] = sd;
        if (d.Length <= 0) continue;
        const std::u16string& txt = TextOf(d.ItemNo);
        auto toMode = [](int c) { return c == udLeftToRight ? rvbdLeftToRight : rvbdRightToLeft; };
        int c0 = UnicodeDirection(CodePointAt(txt, static_cast<size_t>(d.Offs - 1)));
        int c1 = UnicodeDirection(CodePointAt(txt, static_cast<size_t>(d.Offs - 1 + d.Length - 1)));
        if (c0) startDir[i] = toMode(c0);
        if (c1) endDir[i] = toMode(c1);
    }
    // c. Visual order.
    std::vector<int> visual;
    TRVBiDiMode c = P;
    size_t ins = 0;
    for (int i = 0; i < n; ++i) {
        // A piece keeps the previous piece's end direction only when it starts in that direction;
        // otherwise it falls back to P.
        TRVBiDiMode context = c == startDir[i] ? c : P;
        c = endDir[i];
        // Left-to-right context inserts after the previously inserted piece; right-to-left context
        // inserts before it, which reverses runs. Example: P right-to-left with pieces A (rtl), B
        // and C (ltr) gives B C A.
        if (context == rvbdLeftToRight && ins < visual.size()) ++ins;
        visual.insert(visual.begin() + static_cast<long>(ins), i);
    }
    // d. Positions.
    int x = DL[First].Left;
    std::vector<int> gap(n, 0);
    // gap[i] is the space before piece i in logical order; below, it is placed after piece i in
    // visual order.
    for (int i = 1; i < n; ++i)
        gap[i] = DL[First + i].Left - (DL[First + i - 1].Left + DL[First + i - 1].Width);
    for (int v : visual) {
        TRVDrawLineInfo& d = DL[First + v];
        d.Left = x;
        x += d.Width + gap[v];
    }
}

}  // namespace kvd
