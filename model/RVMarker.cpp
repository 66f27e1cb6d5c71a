/*
 * Turns list markers into their numbers and texts, and draws them. RVNumberText writes one number
 * in a list kind and RVFormatMarkerText fills a level's template with the per-level number texts.
 * TRVMarkerList keeps raw marker pointers in document order, each marker caching its own position
 * in MarkerListIndex, and may chain to a previous list through PrevMarkerList. Recalc walks a list
 * forward once, keeping per-list state that answers the counting rule without scanning back, then
 * builds each marker's text from its ancestors. The numbering block encodes and decodes the
 * counting fields of a list, and the marker item looks up its level in the style sheet to draw
 * text, a picture or an image.
 */
#include "model/RVMarker.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "model/RVStyleRender.h"
#include "platform/Canvas.h"
#include "platform/CodePages.h"
#include "platform/ImgList.h"
#include "platform/MulDiv.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// Number texts and templates

namespace {
constexpr int kRomanLimit = 1000000;
}  // namespace

std::string RVNumberText(int n, TRVListType Kind) {
    switch (Kind) {
        case rvlstDecimal:
        case rvlstImageListCounter:
            return std::to_string(n);
        case rvlstLowerAlpha:
        case rvlstUpperAlpha: {
            const char first = Kind == rvlstLowerAlpha ? 'a' : 'A';
            // Each step takes the last letter as (v - 1) % 26 and drops it with (v - 1) / 26: 27
            // gives 'a' and v = 1, then another 'a', so "aa"; 52 gives 'z' then 'a', so "az".
            std::string s;
            // Unsigned arithmetic: n - 1 cannot overflow for the largest n.
            for (unsigned v = n > 0 ? static_cast<unsigned>(n) : 0u; v > 0; v = (v - 1) / 26)
                s.insert(s.begin(), static_cast<char>(first + (v - 1) % 26));
            return s;
        }
        case rvlstLowerRoman:
        case rvlstUpperRoman: {
            // Roman numerals have no zero or negatives.
            if (n <= 0) return "?";
            // Thousands repeat without limit; from a million on (a thousand M's) a document could make every
            // marker megabytes long, so such numbers are written in decimal.
            if (n >= kRomanLimit) return std::to_string(n);
            static constexpr struct {
                int Value;
                const char* Upper;
                const char* Lower;
            } steps[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"},
                         {100, "C", "c"},  {90, "XC", "xc"},  {50, "L", "l"},  {40, "XL", "xl"},
                         {10, "X", "x"},   {9, "IX", "ix"},   {5, "V", "v"},   {4, "IV", "iv"},
                         {1, "I", "i"}};
            std::string s;
            // Thousands become repeated M's up front, so the table's 1000 step never fires after
            // this; 2024 gives "MM", then 24 gives "XX" and "IV".
            const int thousands = n / 1000;
            s.assign(static_cast<size_t>(thousands), Kind == rvlstUpperRoman ? 'M' : 'm');
            n -= thousands * 1000;
            // Greedy over the table, with the subtractive pairs placed so 900, 400, 90, 9 and 4
            // take one step each.
            for (const auto& st : steps)
                while (n >= st.Value) {
                    s += Kind == rvlstUpperRoman ? st.Upper : st.Lower;
                    n -= st.Value;
                }
            return s;
        }
        default:
            // Kinds with no number text, such as bullets and pictures, give an empty string.
            return std::string();
    }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits; false when there are none or the value passes Limit.
bool ReadNumber(std::string_view T, size_t& i, int Limit, int& Value) {
    // On failure Value is untouched, but i may already be moved past some digits; callers either
    // rewind or give up the specifier.
    if (i >= T.size() || !IsDigit(T[i])) return false;
    long v = 0;
    while (i < T.size() && IsDigit(T[i])) {
        v = v * 10 + (T[i] - '0');
        // The check runs after each digit, so v never grows much beyond Limit and cannot overflow.
        if (v > Limit) return false;
        ++i;
    }
    Value = static_cast<int>(v);
    return true;
}

}  // namespace

std::string RVFormatMarkerText(std::string_view T, const std::array<std::string, 256>& Args) {
    std::string out;
    out.reserve(T.size() + 8);
    // next is the argument a plain %s takes: one past the last argument used, so "%0:s.%s" with
    // "3" and "2" gives "3.2".
    int next = 0;
    size_t i = 0;
    while (i < T.size()) {
        const char c = T[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // start keeps the position of the '%' so the unformatted rest can be copied from there.
        const size_t start = i++;
        if (i < T.size() && T[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]s
        int index = next, width = 0, precision = -1;
        bool left = false, ok = true;
        size_t save = i;
        int number;
        // Digits count as an index only when a ':' follows; otherwise i rewinds and the same
        // digits are read again as the width, so "%5s" pads argument next to 5.
        if (ReadNumber(T, i, 1 << 20, number) && i < T.size() && T[i] == ':') {
            index = number;
            ++i;
        } else {
            i = save;
        }
        if (i < T.size() && T[i] == '-') {
            left = true;
            ++i;
        }
        // A width above 4096 makes the specifier malformed.
        if (i < T.size() && IsDigit(T[i])) ok = ReadNumber(T, i, 4096, width);
        if (ok && i < T.size() && T[i] == '.') {
            ++i;
            // A '.' with no digits means precision 0, so "%.s" inserts an empty string.
            precision = 0;
            if (i < T.size() && IsDigit(T[i])) ok = ReadNumber(T, i, 4096, precision);
        }
        // The colon form accepts indexes up to 1 << 20, so the range check happens here.
        ok = ok && i < T.size() && (T[i] == 's' || T[i] == 'S') && index >= 0 && index < 256;
        if (!ok) {
            // The first bad specifier ends formatting: later specifiers, even valid ones, are
            // copied literally.
            out.append(T.substr(start));
            return out;
        }
        ++i;
        // A copy, because precision may cut it; "%-4s" with "ab" gives "ab  " and "%.1s" gives
        // "a".
        std::string arg = Args[static_cast<size_t>(index)];
        if (precision >= 0 && arg.size() > static_cast<size_t>(precision))
            arg.resize(static_cast<size_t>(precision));
        const size_t pad =
            arg.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - arg.size() : 0;
        if (!left) out.append(pad, ' ');
        out += arg;
        if (left) out.append(pad, ' ');
        next = index + 1;
    }
    return out;
}

TCanvasFont RVMarkerCanvasFont(const TRVListLevel& Level, const TCanvas& Canvas) {
    const TRVMarkerFont& mf = Level.Font();
    TCanvasFont f = Canvas.Font();
    f.Name = mf.Name;
    // The marker font's height is rescaled from its own PixelsPerInch to the canvas font's: height
    // 12 at 96 becomes 24 on a 192 canvas; with no stored resolution the height is used as stored.
    f.Height = mf.PixelsPerInch > 0 ? MulDiv(mf.Height, f.PixelsPerInch, mf.PixelsPerInch) : mf.Height;
    f.Style = mf.Style;
    f.Charset = mf.Charset;
    f.Color = mf.Color;
    f.Pitch = mf.Pitch;
    // Fields not set here, including PixelsPerInch, come from the canvas's current font; Width is
    // reset rather than kept from it.
    f.Width = 0;
    return f;
}

// ---------------------------------------------------------------------------------------------------------
// The marker list

TRVMarkerList::~TRVMarkerList() { Clear(); }

void TRVMarkerList::Clear() {
    // Markers are deleted only by a list that owns them; otherwise the list just forgets the
    // pointers.
    if (OwnsItems)
        for (TRVMarkerItemInfo* m : FItems) delete m;
    FItems.clear();
}

void TRVMarkerList::Reindex(size_t From) {
    // Keeps every MarkerListIndex from From on equal to the marker's position after an insert or
    // erase shifted them.
    for (size_t i = From; i < FItems.size(); ++i) FItems[i]->MarkerListIndex = static_cast<int>(i);
}

int TRVMarkerList::IndexOf(const TRVMarkerItemInfo* Marker) const {
    // The cached position is trusted only if it still points at Marker; otherwise a linear search
    // is made. Marker must not be null.
    const int cached = Marker->MarkerListIndex;
    if (cached >= 0 && cached < Count() && FItems[static_cast<size_t>(cached)] == Marker) return cached;
    auto it = std::find(FItems.begin(), FItems.end(), Marker);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TRVMarkerList::InsertAfter(int After, TRVMarkerItemInfo* Marker) {
    // After -1 inserts at the start; any After past the end appends.
    const size_t pos = static_cast<size_t>(std::clamp(After + 1, 0, Count()));
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(pos), Marker);
    Reindex(pos);
}

void TRVMarkerList::Remove(const TRVMarkerItemInfo* Marker) {
    const int i = IndexOf(Marker);
    if (i < 0) return;
    // The object is deleted before its slot is erased; Marker must not be used afterwards by the
    // caller when the list owns it.
    if (OwnsItems) delete FItems[static_cast<size_t>(i)];
    FItems.erase(FItems.begin() + i);
    Reindex(static_cast<size_t>(i));
}

const TRVMarkerItemInfo* TRVMarkerList::FindParentMarker(int Index, int ListNo, int Level) const {
    for (const TRVMarkerList* list = this; list; list = list->PrevMarkerList) {
        // In this list the search starts just before Index (capped at the end); in each previous
        // list it starts from that list's end.
        const int from = list == this ? std::min(Index, list->Count()) : list->Count();
        for (int i = from - 1; i >= 0; --i) {
            const TRVMarkerItemInfo* m = list->FItems[static_cast<size_t>(i)];
            // The first match wins, so the nearest earlier marker with a lower, nonnegative level
            // is the parent.
            if (m->ListNo == ListNo && m->Level >= 0 && m->Level < Level) return m;
        }
    }
    return nullptr;
}

void TRVMarkerList::RecalcCounters(int From, const TRVStyle& Style) {
    // An out-of-range From is ignored.
    if (From < 0 || From >= Count()) return;
    const int list = FItems[static_cast<size_t>(From)]->ListNo;
    if (list < 0) return;
    Recalc(From, list, Style);
}

// -1 means no list filter: every list is counted.
void TRVMarkerList::RecalcAll(const TRVStyle& Style) { Recalc(0, -1, Style); }

namespace {

// What the counting of one list remembers of the markers before the current one. Answers the backward scan
// of the counting rule without scanning: the nearest marker of the same level, the nearest marker of a
// lower level (a stack of the markers that are each lower than every marker after them) and whether a
// deeper marker came before.
struct TListCounting {
    // The latest marker seen at each level, with its position.
    std::unordered_map<int, std::pair<int, const TRVMarkerItemInfo*>> LastAtLevel;  // level -> (pos, marker)
    // Levels strictly rise from bottom to top, because each marker first pops every entry at its
    // level or deeper.
    std::vector<std::pair<int, const TRVMarkerItemInfo*>> LowerChain;               // (pos, marker)
    // The deepest level seen so far in this list; -1 before any marker.
    int DeepestLevel = -1;
};

}  // namespace

// The walk always starts at position 0 so the state for markers before From is rebuilt; only
// markers at From or later get new counters and texts.
void TRVMarkerList::Recalc(int From, int OnlyListNo, const TRVStyle& Style) {
    const TRVListInfos& lists = Style.ListStyles();
    std::unordered_map<int, TListCounting> states;
    std::array<std::string, 256> args;
    for (int pos = 0; pos < Count(); ++pos) {
        TRVMarkerItemInfo* m = FItems[static_cast<size_t>(pos)];
        if (m->ListNo < 0 || (OnlyListNo >= 0 && m->ListNo != OnlyListNo)) continue;
        const TRVListLevel* level = m->GetLevelInfo(&Style);
        // A marker whose level cannot be found gets no text and does not enter the counting state.
        if (!level) {
            if (pos >= From) m->MarkerText.clear();
            continue;
        }
        // A list's first marker creates its empty state here.
        TListCounting& st = states[m->ListNo];
        // The stack keeps, for this marker, its parent on top and the parent's parents below it.
        while (!st.LowerChain.empty() && st.LowerChain.back().second->Level >= m->Level)
            st.LowerChain.pop_back();
        if (pos >= From) {
            // Counting.
            if (m->Reset) {
                // A marker with Reset takes its own StartFrom regardless of what came before.
                m->Counter = m->StartFrom;
            } else {
                auto same = st.LastAtLevel.find(m->Level);
                const int samePos = same == st.LastAtLevel.end() ? -1 : same->second.first;
                // With rvloLevelReset, the parent on the stack top restarts the count: for levels
                // 0, 1, 1, 0, 1 and StartFrom 1, the third marker gets 2, the last gets 1; without
                // the option the last continues to 3.
                const bool resets = (level->Options & rvloLevelReset) != 0;
                const int lowerPos = resets && !st.LowerChain.empty() ? st.LowerChain.back().first : -1;
                if (samePos >= 0 && samePos > lowerPos)
                    m->Counter = same->second.second->Counter + 1;
                else if (lowerPos >= 0)
                    m->Counter = level->StartFrom;
                else
                    m->Counter = level->StartFrom + (st.DeepestLevel > m->Level ? 1 : 0);
            }
            // Text.
            switch (level->ListType) {
                case rvlstBullet:
                    // Bullets use the level's template text as it stands.
                    m->MarkerText = level->FormatString;
                    break;
                case rvlstDecimal:
                case rvlstLowerAlpha:
                case rvlstUpperAlpha:
                case rvlstLowerRoman:
                case rvlstUpperRoman: {
                    // Arguments are cleared for each marker so texts of earlier markers do not
                    // leak into unused slots.
                    for (std::string& a : args) a.clear();
                    const TRVListInfo& info = lists[m->ListNo];
                    // The level was found, so the list exists and has at least one level; deeper
                    // levels reuse the last level's definition.
                    const int last = info.Levels.Count() - 1;
                    auto levelAt = [&](int k) -> const TRVListLevel& {
                        return info.Levels[std::min(k, last)];
                    };
                    // Legal numbering turns the ancestors' letter and Roman kinds into decimal;
                    // the marker's own level keeps its kind.
                    const bool legal = (level->Options & rvloLegalStyleNumbering) != 0;
                    const TRVMarkerItemInfo* cur = m;
                    int k = m->Level;
                    // Parents come from the stack, then from the previous lists (searched from their ends).
                    size_t chain = st.LowerChain.size();
                    bool inPrev = false;
                    // Walks from the marker up through its ancestors, writing each one's counter
                    // into the argument of its level.
                    while (true) {
                        TRVListType kind = levelAt(k).ListType;
                        if (legal && k < m->Level && kind >= rvlstLowerAlpha && kind <= rvlstUpperRoman)
                            kind = rvlstDecimal;
                        // Levels from 256 up have no argument slot and are skipped.
                        if (k < 256) args[static_cast<size_t>(k)] = RVNumberText(cur->Counter, kind);
                        if (k == 0) break;
                        const TRVMarkerItemInfo* parent = nullptr;
                        // Ancestors come off the stack from the top down; once it is used up, the
                        // previous lists are searched.
                        if (!inPrev && chain > 0) {
                            parent = st.LowerChain[--chain].second;
                        } else if (PrevMarkerList) {
                            const int at =
                                inPrev ? std::max(PrevMarkerList->IndexOf(cur), 0) : PrevMarkerList->Count();
                            parent = PrevMarkerList->FindParentMarker(at, m->ListNo, k);
                            inPrev = true;
                        }
                        const int p = parent ? parent->Level : -1;
                        // Levels skipped between the parent and k get their level's StartFrom
                        // text; a level 2 marker whose parent is at level 0 gets level 1's
                        // StartFrom in argument 1, and with no parent every lower level is filled
                        // this way.
                        for (int j = std::min(k - 1, 255); j > p; --j)
                            args[static_cast<size_t>(j)] =
                                RVNumberText(levelAt(j).StartFrom, levelAt(j).ListType);
                        if (!parent) break;
                        cur = parent;
                        k = p;
                    }
                    m->MarkerText = RVFormatMarkerText(level->FormatString, args);
                    break;
                }
                default:
                    // Other kinds keep no MarkerText; the drawing code takes their picture, image
                    // or wide text from the level.
                    m->MarkerText.clear();
                    break;
            }
        }
        // State is updated for every marker with a level, including those before From, so later
        // counts continue from them.
        st.LastAtLevel[m->Level] = {pos, m};
        st.LowerChain.push_back({pos, m});
        st.DeepestLevel = std::max(st.DeepestLevel, m->Level);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The numbering block

namespace {

// Little-endian: the lowest byte first.
void PutInt32(std::string& Out, int32_t V) {
    const auto u = static_cast<uint32_t>(V);
    for (int s = 0; s < 32; s += 8) Out += static_cast<char>((u >> s) & 0xFF);
}

// Reads the four bytes from At little-endian; the caller must make sure they lie inside In.
int32_t GetInt32(std::string_view In, size_t At) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(In[At + static_cast<size_t>(b)]);
    return static_cast<int32_t>(v);
}

// ListNo, Level, the Reset byte, StartFrom and Counter: 4 + 4 + 1 + 4 + 4 bytes.
constexpr size_t kNumberingEntrySize = 17;

}  // namespace

std::string EncodeMarkerNumbering(const TRVMarkerList& List) {
    std::string out;
    out.reserve(8 + kNumberingEntrySize * static_cast<size_t>(List.Count()));
    // The first field is reserved and written as 0; the count follows.
    PutInt32(out, 0);
    PutInt32(out, List.Count());
    for (int i = 0; i < List.Count(); ++i) {
        const TRVMarkerItemInfo& m = *List[i];
        PutInt32(out, m.ListNo);
        PutInt32(out, m.Level);
        // The Reset byte sits at offset 8 of the entry, so StartFrom is at 9 and Counter at 13.
        out += static_cast<char>(m.Reset ? 1 : 0);
        PutInt32(out, m.StartFrom);
        PutInt32(out, m.Counter);
    }
    return out;
}

std::unique_ptr<TRVMarkerList> DecodeMarkerNumbering(std::string_view Payload) {
    if (Payload.size() < 8) return nullptr;
    // The reserved first field is not checked.
    const int32_t count = GetInt32(Payload, 4);
    // Rejects a negative count or one whose entries do not all fit: 42 bytes hold at most (42 - 8)
    // / 17 = 2 entries; trailing bytes beyond the entries are ignored.
    if (count < 0 || static_cast<uint64_t>(count) > (Payload.size() - 8) / kNumberingEntrySize)
        return nullptr;
    auto list = std::make_unique<TRVMarkerList>();
    // Set before adding so the decoded markers are deleted with the list.
    list->OwnsItems = true;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 8 + kNumberingEntrySize * static_cast<size_t>(i);
        // The markers are built with no item data, from the fields at offsets 0, 4 and 9 and the
        // Reset byte at 8.
        auto m =
            std::make_unique<TRVMarkerItemInfo>(nullptr, GetInt32(Payload, at), GetInt32(Payload, at + 4),
                                                GetInt32(Payload, at + 9), Payload[at + 8] != 0);
        m->Counter = GetInt32(Payload, at + 13);
        // Ownership passes to the list here.
        list->Add(m.release());
    }
    return list;
}

}  // namespace kvd

// ---------------------------------------------------------------------------------------------------------
// The marker item's list membership and drawing

namespace kvd {

const TRVListLevel* TRVMarkerItemInfo::GetLevelInfo(const TRVStyle* Style) const {
    // No level for a missing style, a negative list or level, or a list number past the sheet's
    // lists.
    if (!Style || ListNo < 0 || Level < 0 || ListNo >= Style->ListStyles().Count()) return nullptr;
    const TRVListLevelCollection& levels = Style->ListStyles()[ListNo].Levels;
    if (levels.Count() == 0) return nullptr;
    // A level deeper than the list defines uses its last level: level 5 of a three-level list
    // reads level 2.
    return &levels[std::min(Level, levels.Count() - 1)];
}

std::u16string TRVMarkerItemInfo::DisplayText(const TRVListLevel& L) const {
    // The Unicode bullet has its own wide text; kinds that draw no font text give nothing;
    // otherwise the narrow MarkerText is converted with the code page of the font's charset.
    if (L.ListType == rvlstUnicodeBullet) return L.FormatStringW;
    if (!L.UsesFont()) return std::u16string();
    return AnsiToUnicode(CharsetToCodePage(L.Font().Charset), MarkerText);
}

void TRVMarkerItemInfo::Inserted(TCustomRVData* RVData, int ItemNo) {
    // The base class handles the insertion first; the root document is then told its markers
    // changed.
    TRVRectItemInfo::Inserted(RVData, ItemNo);
    if (RVData) RVData->GetRootData()->MarkersChanged();
}

void TRVMarkerItemInfo::BeforeFree(TCustomRVData* RVData) {
    if (RVData) RVData->GetRootData()->MarkerFreed(this);
}

// Screen painting ignores the draw states, so markers show no current or selection frames, and
// always draws in colour without device scaling.
void TRVMarkerItemInfo::Paint(int x, int y, TCanvas& Canvas, TRVItemDrawStates, const TRVStyle& Style) {
    Draw(Canvas, x, y, Style, rvcmColor, nullptr);
}

void TRVMarkerItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, TCustomRVData* RVData,
                              const TRVDeviceRes& Device, TRVColorMode ColorMode) {
    // Printing needs the style sheet from the document data; without it nothing is printed.
    const TRVStyle* style = RVData ? RVData->GetRVStyle() : nullptr;
    if (style) Draw(Canvas, x, y, *style, ColorMode, &Device);
}

void TRVMarkerItemInfo::Draw(TCanvas& Canvas, int x, int y, const TRVStyle& Style, TRVColorMode ColorMode,
                             const TRVDeviceRes* Device) {
    const TRVListLevel* L = GetLevelInfo(&Style);
    if (!L) return;
    auto scale = [&](int v) { return Device ? Device->ToDevice(v) : v; };
    switch (L->ListType) {
        case rvlstPicture:
            // The picture is stretched to its own size, converted to device units when printing.
            if (const TGraphic* picture = L->Picture(); picture && !picture->Empty())
                Canvas.StretchDraw(Rect(x, y, x + scale(picture->Width()), y + scale(picture->Height())),
                                   *picture);
            return;
        case rvlstImageList:
        case rvlstImageListCounter: {
            if (!L->ImageList) return;
            // With the counter kind the image follows the number: ImageIndex 3 and Counter 2 draw
            // image 4; an index outside the image list draws nothing.
            const int index = L->ImageIndex + (L->ListType == rvlstImageListCounter ? Counter - 1 : 0);
            if (index < 0 || index >= L->ImageList->Count()) return;
            L->ImageList->Draw(
                Canvas, Rect(x, y, x + scale(L->ImageList->Width()), y + scale(L->ImageList->Height())),
                index);
            return;
        }
        default: {
            const std::u16string text = DisplayText(*L);
            if (text.empty()) return;
            TCanvasFont f = RVMarkerCanvasFont(*L, Canvas);
            // Colour conversion for the colour mode happens only when printing.
            if (Device) f.Color = RVConvertColorForBorder(f.Color, ColorMode);
            Canvas.SetFont(f);
            // These canvas settings are reset so spacing or direction left by earlier text does
            // not change the marker.
            Canvas.SetTextCharacterExtra(0);
            Canvas.SetRightToLeftReading(false);
            Canvas.Brush().Style = bsClear;
            Canvas.TextOut(x, y, text);
            return;
        }
    }
}

}  // namespace kvd
