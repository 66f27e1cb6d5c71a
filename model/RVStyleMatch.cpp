/*
 * Compares and merges collections of text, paragraph and list styles, taking styles that arrive
 * with incoming data into an existing sheet. Exact comparison runs through SameStyle and
 * SameStyleMapped, and closeness through Likeness, which adds weighted terms from ValueLikeness
 * and ColorLikeness. Merge fills Mapping with one sheet index per incoming style, in source order.
 * In map mode each index is the best-scoring candidate. Otherwise an equal sheet style is reused,
 * or a copy is appended. Because Mapping is read while it is being built, references can be
 * checked only against earlier incoming styles, and appended styles have their references
 * rewritten once the mapping is complete.
 */
#include "model/RVStyleMatch.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace kvd {

namespace {

// Folds only ASCII A–Z to lower case. All other bytes must match exactly, so non-ASCII letters
// that differ only in case compare unequal.
bool SameTextIgnoringCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
        char a = A[i], b = B[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// Whether two styles' next-style references correspond: Incoming is an index of the incoming collection,
// Sheet one of the sheet's. Only references whose incoming style is already mapped can be compared; a
// sheet style without a reference accepts any.
bool ReferencesCorrespond(int Incoming, int Sheet, const TRVIntegerList& Mapping) {
    // A negative index means no reference.
    if (Sheet < 0) return true;
    if (Incoming < 0) return false;
    // Mapping holds one entry per incoming style already merged, so an earlier incoming style can
    // be checked against the sheet index it was given.
    if (Incoming < Mapping.Count()) return Mapping[Incoming] == Sheet;
    // A reference to an incoming style that is not mapped yet cannot be checked, so it is
    // accepted. For example, with three entries mapped and Incoming 5, the result is true.
    return true;
}

// Callers pass masked bit sets that convert to bool, so two set bits score the same whatever their
// values.
int64_t SameState(bool A, bool B, int64_t Score) { return A == B ? Score : 0; }

// A marker font that differs from the default one ("Arial", 8 points, window text, default character set,
// no style) must be matched by an equal font on the other level.
bool NonDefaultMarkerFont(const TRVListLevel& L) {
    if (!L.HasFont()) return false;
    const TRVMarkerFont& f = L.Font();
    return f.Size() != TRVMarkerFont::DefaultSize || f.Color != clWindowText ||
           f.Charset != DEFAULT_CHARSET || f.Style != 0 || !SameTextIgnoringCase(f.Name, "Arial");
}

bool SameMarkerFonts(const TRVListLevel& A, const TRVListLevel& B) {
    // Two default fonts are equal even when one level has no font object at all.
    if (!NonDefaultMarkerFont(A) && !NonDefaultMarkerFont(B)) return true;
    // One side is non-default here, so a missing font on either side cannot match it.
    if (!A.HasFont() || !B.HasFont()) return false;
    const TRVMarkerFont& a = A.Font();
    const TRVMarkerFont& b = B.Font();
    return a.Height == b.Height && a.Style == b.Style && a.Color == b.Color && a.Charset == b.Charset &&
           SameTextIgnoringCase(a.Name, b.Name);
}

// Serializes the graphic so two pictures can be compared byte for byte.
std::string GraphicBytes(const TGraphic& G) {
    TMemoryStream s;
    G.SaveToStream(s);
    return s.ToString();
}

bool SamePictures(const TRVListLevel& A, const TRVListLevel& B) {
    const TGraphic* a = A.Picture();
    const TGraphic* b = B.Picture();
    // Two missing pictures are equal; one missing picture makes them differ.
    if (!a || !b) return a == b;
    return a->ClassName() == b->ClassName() && a->Width() == b->Width() && a->Height() == b->Height() &&
           GraphicBytes(*a) == GraphicBytes(*b);
}

bool SameLevels(const TRVListLevel& A, const TRVListLevel& B) {
    return A.ListType == B.ListType && A.StartFrom == B.StartFrom && A.ImageList == B.ImageList &&
           A.ImageIndex == B.ImageIndex && A.FormatString == B.FormatString &&
           A.FormatStringW == B.FormatStringW && A.LeftIndent == B.LeftIndent &&
           A.FirstIndent == B.FirstIndent && A.MarkerIndent == B.MarkerIndent &&
           A.MarkerAlignment == B.MarkerAlignment && A.Options == B.Options && SameMarkerFonts(A, B) &&
           SamePictures(A, B);
}

// Scores 5000 for the list type, 100 for each of the eleven other equal fields and 200 for the
// first indent, so two identical levels score 6300.
int64_t LevelLikeness(const TRVListLevel& A, const TRVListLevel& B) {
    int64_t r = A.ListType == B.ListType ? 5000 : 0;
    const bool equal[] = {A.StartFrom == B.StartFrom,
                          A.ImageList == B.ImageList,
                          A.ImageIndex == B.ImageIndex,
                          A.FormatString == B.FormatString,
                          A.FormatStringW == B.FormatStringW,
                          A.LeftIndent == B.LeftIndent,
                          A.MarkerIndent == B.MarkerIndent,
                          A.MarkerAlignment == B.MarkerAlignment,
                          A.Options == B.Options,
                          SameMarkerFonts(A, B),
                          SamePictures(A, B)};
    for (bool e : equal)
        if (e) r += 100;
    if (A.FirstIndent == B.FirstIndent) r += 200;
    return r;
}

bool SameListIds(const TRVListInfo& A, const TRVListInfo& B) {
    // An identifier is drawn when first asked for; comparing never draws one.
    return A.HasListId() && B.HasListId() && A.ListId() == B.ListId();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scores

int64_t ValueLikeness(int64_t A, int64_t B, int64_t W) {
    // A zero reference value scores W only when B is also zero, 0 when |B| is 1, and less below
    // that. For example, B = 3 gives -2W.
    if (A == 0) return (1 - std::llabs(B)) * W;
    // The difference is relative to A, so argument order matters. ValueLikeness(10, 12, 1000)
    // gives 800, ValueLikeness(12, 10, 1000) gives 833, and ValueLikeness(10, 30, 1000) gives
    // -1000.
    const double r = (1.0 - static_cast<double>(std::llabs(A - B)) / static_cast<double>(std::llabs(A))) *
                     static_cast<double>(W);
    return static_cast<int64_t>(std::nearbyint(r));  // the default rounding: to nearest, ties to even
}

// Two clNone colors score WBonus + 3·WChannel, which is more than two identical real colors,
// because those score at most WBonus. If only one color is clNone, the score is 0.
int64_t ColorLikeness(TColor C1, TColor C2, int64_t WChannel, int64_t WBonus) {
    const bool none1 = C1 == clNone, none2 = C2 == clNone;
    if (none1 && none2) return WBonus + 3 * WChannel;
    if (none1 || none2) return 0;
    const TColor a = ColorToRGB(C1), b = ColorToRGB(C2);
    const int ca[] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int cb[] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    int64_t r = 0;
    bool brightA = false, brightB = false;
    for (int i = 0; i < 3; ++i) {
        // Each channel costs its difference scaled to WChannel, with the division truncated. For
        // example, red 255 against 0 with WChannel 3333 costs 3333.
        r -= std::abs(ca[i] - cb[i]) * WChannel / 255;
        // A color counts as bright if any channel exceeds 64. The bonus goes to pairs that are
        // both bright or both dark.
        brightA = brightA || ca[i] > 64;
        brightB = brightB || cb[i] > 64;
    }
    if (brightA == brightB) r += WBonus;
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Equality

bool TCustomRVInfo::SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList&) const {
    // The mapping is not used here: the style is compared with references ignored and identifiers
    // checked.
    return SameStyle(Value, true, false);
}

// Both flags are ignored for this base font comparison.
bool TCustomRVFontInfo::SameStyle(const TCustomRVInfo& Value, bool, bool) const {
    const auto* v = dynamic_cast<const TCustomRVFontInfo*>(&Value);
    if (!v) return false;
    if (Size != v->Size || Charset != v->Charset || Style != v->Style || StyleEx != v->StyleEx ||
        VShift != v->VShift || Color != v->Color || BackColor != v->BackColor ||
        !SameTextIgnoringCase(FontName, v->FontName) || Jump != v->Jump)
        return false;
    // Jump was already found equal, so hover colors and cursor are compared only when both styles
    // are jumps.
    if (Jump &&
        (HoverColor != v->HoverColor || HoverBackColor != v->HoverBackColor || JumpCursor != v->JumpCursor))
        return false;
    return Protection == v->Protection && Options == v->Options && CharScale == v->CharScale &&
           CharSpacing == v->CharSpacing && BiDiMode == v->BiDiMode;
}

bool TFontInfo::SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const {
    if (!TCustomRVFontInfo::SameStyle(Value, IgnoreReferences, IgnoreId)) return false;
    const auto* v = dynamic_cast<const TFontInfo*>(&Value);
    // A value of the base font kind but not a TFontInfo is judged by the base fields alone.
    if (!v) return true;
    return Unicode == v->Unicode && ModifiedProperties == v->ModifiedProperties &&
           StyleTemplateId == v->StyleTemplateId && (IgnoreReferences || NextStyleNo == v->NextStyleNo);
}

bool TFontInfo::SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping) const {
    // NextStyleNo is skipped here and checked next through the mapping. This is the incoming
    // index, and v holds the sheet index.
    if (!SameStyle(Value, true, false)) return false;
    const auto* v = dynamic_cast<const TFontInfo*>(&Value);
    return !v || ReferencesCorrespond(NextStyleNo, v->NextStyleNo, Mapping);
}

bool TCustomRVParaInfo::SameStyle(const TCustomRVInfo& Value, bool, bool) const {
    const auto* v = dynamic_cast<const TCustomRVParaInfo*>(&Value);
    if (!v) return false;
    return Alignment == v->Alignment && FirstIndent == v->FirstIndent && LeftIndent == v->LeftIndent &&
           RightIndent == v->RightIndent && SpaceBefore == v->SpaceBefore && SpaceAfter == v->SpaceAfter &&
           LineSpacing == v->LineSpacing && LineSpacingType == v->LineSpacingType && Options == v->Options &&
           BiDiMode == v->BiDiMode && Background == v->Background && Tabs == v->Tabs && Border == v->Border;
}

bool TParaInfo::SameStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreId) const {
    if (!TCustomRVParaInfo::SameStyle(Value, IgnoreReferences, IgnoreId)) return false;
    const auto* v = dynamic_cast<const TParaInfo*>(&Value);
    if (!v) return true;
    // NextParaNo and DefStyleNo are compared only when IgnoreReferences is false.
    return ModifiedProperties1 == v->ModifiedProperties1 && ModifiedProperties2 == v->ModifiedProperties2 &&
           StyleTemplateId == v->StyleTemplateId &&
           (IgnoreReferences || (NextParaNo == v->NextParaNo && DefStyleNo == v->DefStyleNo));
}

// The mapped comparison checks NextParaNo only. DefStyleNo is rewritten through the text mapping
// when the style is appended.
bool TParaInfo::SameStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping) const {
    if (!SameStyle(Value, true, false)) return false;
    const auto* v = dynamic_cast<const TParaInfo*>(&Value);
    return !v || ReferencesCorrespond(NextParaNo, v->NextParaNo, Mapping);
}

// IgnoreReferences is unused. With IgnoreId false, two lists without identifiers never compare
// equal, and comparing assigns neither of them one.
bool TRVListInfo::SameStyle(const TCustomRVInfo& Value, bool, bool IgnoreId) const {
    const auto* v = dynamic_cast<const TRVListInfo*>(&Value);
    if (!v || OneLevelPreview != v->OneLevelPreview || Levels.Count() != v->Levels.Count()) return false;
    if (!IgnoreId && !SameListIds(*this, *v)) return false;
    // Levels are compared pairwise at the same depth; the counts were already found equal.
    for (int k = 0; k < Levels.Count(); ++k)
        if (!SameLevels(Levels[k], v->Levels[k])) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Likeness (this: the incoming style; Value: a style of the sheet)

int64_t TCustomRVFontInfo::Likeness(const TCustomRVInfo& Value) const {
    // Returns 0 for a value of another kind. Higher scores mean closer styles, and the score can
    // be negative.
    const auto* v = dynamic_cast<const TCustomRVFontInfo*>(&Value);
    if (!v) return 0;
    // The sheet's values go first, so size and spacing differences are measured relative to the
    // sheet style.
    int64_t r = ValueLikeness(v->Size, Size, 10000) + ValueLikeness(v->VShift, VShift, 1000) +
                ValueLikeness(v->CharScale, CharScale, 300) +
                ValueLikeness(v->CharSpacing, CharSpacing, 1000);
    r += ColorLikeness(Color, v->Color, 3333, 3000) + ColorLikeness(BackColor, v->BackColor, 10000, 50000);
    if (BiDiMode == v->BiDiMode) r += 10000;
    if (SameTextIgnoringCase(FontName, v->FontName)) r += 10000;
    const unsigned styleBits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    // Each of the four style bits adds 50000 when both are set or both are clear.
    for (unsigned bit : styleBits) r += SameState(Style & bit, v->Style & bit, 50000);
    for (unsigned bit : {unsigned(rvfsOverline), unsigned(rvfsAllCaps)})
        r += SameState(StyleEx & bit, v->StyleEx & bit, 50000);
    // Two plain styles, with no style or extended style bits, earn one more 50000.
    r += SameState(Style == 0 && StyleEx == 0, v->Style == 0 && v->StyleEx == 0, 50000);
    if (Jump && v->Jump) {
        if (JumpCursor == v->JumpCursor) r += 5000;
        // Hover colors count at half weight and only when both styles are jumps.
        r += ColorLikeness(HoverColor, v->HoverColor, 3333, 3000) / 2;
        r += ColorLikeness(HoverBackColor, v->HoverBackColor, 10000, 50000) / 2;
    }
    // A protection mismatch outweighs most single matches.
    if (Protection != v->Protection) r -= 100000;
    r += SameState(Options & rvteoHTMLCode, v->Options & rvteoHTMLCode, 50000);
    r += SameState(Options & rvteoRTFCode, v->Options & rvteoRTFCode, 50000);
    // A matching charset adds 50000. If only one side uses the default charset, a quarter of that
    // is added.
    if (Charset == v->Charset)
        r += 50000;
    else if (Charset == DEFAULT_CHARSET || v->Charset == DEFAULT_CHARSET)
        r += 12500;
    return r;
}

int64_t TCustomRVParaInfo::Likeness(const TCustomRVInfo& Value) const {
    const auto* v = dynamic_cast<const TCustomRVParaInfo*>(&Value);
    if (!v) return 0;
    // Unlike the text case, the incoming style's values go first here.
    int64_t r =
        ValueLikeness(FirstIndent, v->FirstIndent, 1000) + ValueLikeness(LeftIndent, v->LeftIndent, 1000) +
        ValueLikeness(RightIndent, v->RightIndent, 1000) + ValueLikeness(SpaceBefore, v->SpaceBefore, 1000) +
        ValueLikeness(SpaceAfter, v->SpaceAfter, 1000);
    // Background.
    const TRVRect& bo = Background.BorderOffsets;
    const TRVRect& vbo = v->Background.BorderOffsets;
    r += ColorLikeness(Background.Color, v->Background.Color, 10000, 50000) +
         ValueLikeness(bo.Left, vbo.Left, 100) + ValueLikeness(bo.Top, vbo.Top, 100) +
         ValueLikeness(bo.Right, vbo.Right, 100) + ValueLikeness(bo.Bottom, vbo.Bottom, 100);
    // Tabs.
    const int n = std::min(Tabs.Count(), v->Tabs.Count());
    for (int k = 0; k < n; ++k) {
        r += ValueLikeness(Tabs[k].Position(), v->Tabs[k].Position(), 200);
        if (Tabs[k].Align == v->Tabs[k].Align) r += 100;
        if (Tabs[k].Leader == v->Tabs[k].Leader) r += 50;
    }
    // Equal counts net zero, and each unpaired tab costs 400. For example, 3 against 5 tabs gives
    // 2400 − 1200 − 2000 = −800.
    r += 800 * static_cast<int64_t>(n) - 400 * static_cast<int64_t>(Tabs.Count()) -
         400 * static_cast<int64_t>(v->Tabs.Count());
    // Border, side by side (left, top, right, bottom).
    const TRVBorder& b = Border;
    const TRVBorder& vb = v->Border;
    // A side counts as drawn only when the border has a style and that side is visible.
    const bool drawnA[] = {
        b.Style != rvbNone && b.VisibleBorders.Left, b.Style != rvbNone && b.VisibleBorders.Top,
        b.Style != rvbNone && b.VisibleBorders.Right, b.Style != rvbNone && b.VisibleBorders.Bottom};
    const bool drawnB[] = {
        vb.Style != rvbNone && vb.VisibleBorders.Left, vb.Style != rvbNone && vb.VisibleBorders.Top,
        vb.Style != rvbNone && vb.VisibleBorders.Right, vb.Style != rvbNone && vb.VisibleBorders.Bottom};
    const int offsA[] = {b.BorderOffsets.Left, b.BorderOffsets.Top, b.BorderOffsets.Right,
                         b.BorderOffsets.Bottom};
    const int offsB[] = {vb.BorderOffsets.Left, vb.BorderOffsets.Top, vb.BorderOffsets.Right,
                         vb.BorderOffsets.Bottom};
    int both = 0;
    for (int s = 0; s < 4; ++s)
        if (drawnA[s] && drawnB[s]) ++both;
    // The shared border attributes are scored once and multiplied by the number of sides drawn on
    // both.
    if (both > 0)
        r += (ColorLikeness(b.Color, vb.Color, 3333, 3000) + ValueLikeness(b.Width, vb.Width, 1000) +
              ValueLikeness(b.InternalWidth, vb.InternalWidth, 1000) + (b.Style == vb.Style ? 1000 : 0)) *
             both;
    // Per side: both hidden adds 20000, drawn on one side only subtracts 20000, and both drawn
    // scores the offset on that side at weight 100.
    for (int s = 0; s < 4; ++s) {
        if (!drawnA[s] && !drawnB[s])
            r += 20000;
        else if (drawnA[s] != drawnB[s])
            r -= 20000;
        else
            r += ValueLikeness(offsA[s], offsB[s], 100);
    }
    if (Alignment == v->Alignment) r += 50000;
    if (BiDiMode == v->BiDiMode) r += 10000;
    // Each option bit scores when it is equal on both sides, and read-only weighs the most.
    const std::pair<unsigned, int64_t> options[] = {
        {rvpaoNoWrap, 1000},           {rvpaoReadOnly, 100000},
        {rvpaoStyleProtect, 1000},     {rvpaoDoNotWantReturns, 10000},
        {rvpaoKeepLinesTogether, 500}, {rvpaoKeepWithNext, 500}};
    for (const auto& [bit, score] : options) r += SameState(Options & bit, v->Options & bit, score);
    // Default spacing means 100 percent for the percent type, and a non-positive value otherwise.
    auto defaultSpacing = [](const TCustomRVParaInfo& p) {
        return p.LineSpacingType == rvlsPercent ? p.LineSpacing == 100 : p.LineSpacing <= 0;
    };
    // Values are compared only under the same type. Differing types are penalized only when one is
    // default and the other is not.
    if (LineSpacingType == v->LineSpacingType)
        r += ValueLikeness(LineSpacing, v->LineSpacing, 5000);
    else if (defaultSpacing(*this) != defaultSpacing(*v))
        r -= 20000;
    return r;
}

int64_t TRVListInfo::Likeness(const TCustomRVInfo& Value) const {
    const auto* v = dynamic_cast<const TRVListInfo*>(&Value);
    if (!v) return 0;
    int64_t r = 0;
    // Identifiers are compared without drawing one, so lists lacking them get no bonus.
    if (SameListIds(*this, *v)) r += 50;
    if (OneLevelPreview == v->OneLevelPreview) r += 100;
    const int n = std::min(Levels.Count(), v->Levels.Count());
    for (int k = 0; k < n; ++k) r += LevelLikeness(Levels[k], v->Levels[k]);
    // Each level present in only one list costs 100.
    r -= 100 * static_cast<int64_t>(std::max(Levels.Count(), v->Levels.Count()) - n);
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Merging

namespace {

// Candidates of the map mode: every sheet style, but for text styles first those of the same kind.
template <class TItem>
std::vector<int> MapCandidates(const TRVInfos<TItem>& Sheet, const TItem&) {
    // Every sheet index is a candidate, in order.
    std::vector<int> all(static_cast<size_t>(Sheet.Count()));
    for (int k = 0; k < Sheet.Count(); ++k) all[static_cast<size_t>(k)] = k;
    return all;
}

std::vector<int> MapCandidates(const TRVInfos<TFontInfo>& Sheet, const TFontInfo& Incoming) {
    auto pick = [&](bool SameJump, bool SameUnicode) {
        std::vector<int> r;
        for (int k = 0; k < Sheet.Count(); ++k)
            if ((!SameJump || Sheet[k].Jump == Incoming.Jump) &&
                (!SameUnicode || Sheet[k].Unicode == Incoming.Unicode))
                r.push_back(k);
        return r;
    };
    // The first non-empty set wins: same jump and Unicode, then same jump, then same Unicode, then
    // all. So a sheet without link styles lets a link map to a plain style of the same Unicode
    // kind.
    for (auto [jump, unicode] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
        std::vector<int> r = pick(jump, unicode);
        if (!r.empty()) return r;
    }
    return pick(false, false);
}

// A list counts if any of its levels has numbering.
bool HasCountingLevel(const TRVListInfo& L) {
    for (int k = 0; k < L.Levels.Count(); ++k)
        if (L.Levels[k].HasNumbering()) return true;
    return false;
}
// Styles other than lists never count, so only lists get reserved.
bool HasCountingLevel(const TCustomRVInfo&) { return false; }

void KeepListId(TRVListInfo& Appended, const TRVListInfo& Incoming) {
    // The appended copy takes the incoming identifier only if one exists, so none is drawn here.
    if (Incoming.HasListId()) Appended.SetListId(Incoming.ListId());
}
void KeepListId(TCustomRVInfo&, const TCustomRVInfo&) {}

int Remap(int Reference, const TRVIntegerList& Mapping) {
    // Negative references mean none and pass through unchanged.
    if (Reference < 0) return Reference;
    // Throws for a reference beyond the mapping. By the time appended styles are fixed, Mapping
    // holds an entry for every source style.
    if (Reference >= Mapping.Count()) throw EListError(Format("List index out of bounds (%d)", Reference));
    return Mapping[Reference];
}

void FixReferences(TFontInfo& S, const TRVIntegerList& Mapping, const TRVIntegerList*) {
    S.NextStyleNo = Remap(S.NextStyleNo, Mapping);
}
void FixReferences(TParaInfo& S, const TRVIntegerList& Mapping, const TRVIntegerList* TextMapping) {
    S.NextParaNo = Remap(S.NextParaNo, Mapping);
    // Without a text mapping, DefStyleNo is left as it came.
    if (TextMapping) S.DefStyleNo = Remap(S.DefStyleNo, *TextMapping);
}
void FixReferences(TRVListInfo&, const TRVIntegerList&, const TRVIntegerList*) {}

template <class TItem>
void Merge(TRVInfos<TItem>& Sheet, const TRVInfos<TItem>& Source, TRVFReaderStyleMode Mode,
           TRVIntegerList& Mapping, const TRVIntegerList* TextMapping, bool ReserveCounting) {
    // Styles from oldCount on are the appended copies, and only those get their references
    // rewritten.
    const int oldCount = Sheet.Count();
    Mapping.Clear();
    // Map mode never appends. Each incoming style gets the index of its best candidate, or -1 when
    // the sheet is empty.
    if (Mode == rvf_sInsertMap) {
        for (int i = 0; i < Source.Count(); ++i) {
            const TItem& incoming = Source[i];
            int best = -1;
            int64_t bestScore = 0;
            for (int k : MapCandidates(Sheet, incoming)) {
                const int64_t score = incoming.Likeness(Sheet[k]);
                // The first candidate is taken whatever its score, and on ties the earlier
                // candidate stays.
                if (best < 0 || score > bestScore) {
                    best = k;
                    bestScore = score;
                }
            }
            Mapping.Add(best);
        }
        return;
    }
    // Sheet indices claimed by a counting list cannot be reused by later incoming styles, so two
    // incoming numbered lists never share one sheet list.
    std::set<int> reserved;
    for (int i = 0; i < Source.Count(); ++i) {
        const TItem& incoming = Source[i];
        int index = -1;
        // The same index is tried first, so collections that agree position by position map to
        // themselves.
        if (i < Sheet.Count() && !reserved.count(i) && incoming.SameStyleMapped(Sheet[i], Mapping)) index = i;
        // Otherwise the first equal, unreserved sheet style is used.
        for (int k = 0; index < 0 && k < Sheet.Count(); ++k)
            if (!reserved.count(k) && incoming.SameStyleMapped(Sheet[k], Mapping)) index = k;
        if (index < 0) {
            // No equal style was found, so a copy is appended and mapped to its new last index.
            TItem& added = Sheet.Add();
            added.Assign(incoming);
            KeepListId(added, incoming);
            index = Sheet.Count() - 1;
        }
        Mapping.Add(index);
        if (ReserveCounting && HasCountingLevel(incoming)) reserved.insert(index);
    }
    // Runs after Mapping is complete, because an appended style may refer to an incoming style
    // that comes later.
    for (int k = oldCount; k < Sheet.Count(); ++k) {
        TItem& s = Sheet[k];
        s.SetStandard(false);
        s.SetBaseStyleNo(Remap(s.BaseStyleNo, Mapping));
        FixReferences(s, Mapping, TextMapping);
    }
}

}  // namespace

// Text styles do not reserve counting styles, and their references need no other mapping.
void MergeCollection(TFontInfos& Sheet, const TFontInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping) {
    Merge(Sheet, Source, Mode, Mapping, nullptr, false);
}

// TextMapping, when given, rewrites DefStyleNo of appended paragraph styles. It must already hold
// an entry for every referenced text style.
void MergeCollection(TParaInfos& Sheet, const TParaInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping, const TRVIntegerList* TextMapping) {
    Merge(Sheet, Source, Mode, Mapping, TextMapping, false);
}

// Only list merging reserves counting lists, so each incoming numbered list keeps its own sheet
// list.
void MergeCollection(TRVListInfos& Sheet, const TRVListInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping) {
    Merge(Sheet, Source, Mode, Mapping, nullptr, true);
}

}  // namespace kvd
