/*
 * Decides where a text piece may end a line. Each character maps to one of twenty classes: Latin-1
 * through a fixed switch, and the rest through the Unicode line-break property folded onto the
 * nearest class. RVLineBreakPair reads a class pair from PairTable as 0 (break), 1 (break only
 * across a space) or 2 (no break). RVFindBreakSingleByte only looks back for a space.
 * RVFindBreakUnicode walks back from the fit point over pairs of non-space neighbours, using
 * dictionary word ends inside Thai, Lao, Khmer or Myanmar runs. Both return the last position kept
 * on the line, or -1.
 */
#include "layout/RVLineBreak.h"

#include <unicode/uchar.h>

#include "platform/Unicode.h"

namespace kvd {

namespace {
// Rows: class before; columns: class after.
constexpr unsigned char PairTable[20][20] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},
    {0, 2, 1, 1, 2, 2, 2, 2, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {2, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {1, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1},
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},
};

// Inclusive range test on code units, used for the control-character bands below.
bool In(char16_t c, char16_t a, char16_t b) { return c >= a && c <= b; }

// The design's twenty classes from the Unicode line-break property (UAX #14). Classes it does not name
// take the nearest of its own: the hangul and emoji classes act as ideographs, conditional Japanese
// starters as non-starters, spaces other than U+0020 and mandatory breaks as break-after, zero width joiners
// as combining marks; anything else (ambiguous, unknown, surrogates, words without spaces) is alphabetic.
TRVLineBreakClass ClassFromProperty(int P) {
    switch (P) {
        case U_LB_OPEN_PUNCTUATION:
            return lbOP;
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
            return lbCL;
        case U_LB_QUOTATION:
            return lbQU;
        case U_LB_GLUE:
        case U_LB_WORD_JOINER:
            return lbGL;
        case U_LB_NONSTARTER:
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
            return lbNS;
        case U_LB_EXCLAMATION:
            return lbEX;
        case U_LB_BREAK_SYMBOLS:
            return lbSY;
        case U_LB_INFIX_NUMERIC:
            return lbIS;
        case U_LB_PREFIX_NUMERIC:
            return lbPR;
        case U_LB_POSTFIX_NUMERIC:
            return lbPO;
        case U_LB_NUMERIC:
            return lbNU;
        case U_LB_IDEOGRAPHIC:
        case U_LB_H2:
        case U_LB_H3:
        case U_LB_JL:
        case U_LB_JV:
        case U_LB_JT:
        case U_LB_E_BASE:
        case U_LB_E_MODIFIER:
            return lbID;
        case U_LB_INSEPARABLE:
            return lbIN;
        case U_LB_HYPHEN:
            return lbHY;
        case U_LB_BREAK_AFTER:
        case U_LB_SPACE:
        case U_LB_MANDATORY_BREAK:
        case U_LB_CARRIAGE_RETURN:
        case U_LB_LINE_FEED:
        case U_LB_NEXT_LINE:
            return lbBA;
        case U_LB_BREAK_BEFORE:
            return lbBB;
        case U_LB_BREAK_BOTH:
            return lbB2;
        case U_LB_ZWSPACE:
            return lbZW;
        case U_LB_COMBINING_MARK:
        case U_LB_ZWJ:
            return lbCM;
        default:
            return lbAL;
    }
}

}  // namespace

// Latin-1 is classed by a fixed switch without a property lookup: for example '7' gives lbNU,
// U+00A0 gives glue and the soft hyphen U+00AD gives break-after, while most other C0 and C1
// controls become combining marks.
TRVLineBreakClass RVLineBreakClass(char16_t c) {
    if (c < 0x100) {
        switch (c) {
            case '(':
            case '[':
            case '{':
                return lbOP;
            case ')':
            case ']':
            case '}':
                return lbCL;
            case '"':
            case '\'':
            case 0xAB:
            case 0xBB:
                return lbQU;
            case 0xA0:
                return lbGL;
            case '!':
            case '?':
                return lbEX;
            case '/':
                return lbSY;
            case ',':
            case '.':
            case ':':
            case ';':
                return lbIS;
            case '$':
            case '+':
            case '\\':
            case 0xA3:
            case 0xA4:
            case 0xA5:
            case 0xB1:
                return lbPR;
            case '%':
            case 0xA2:
            case 0xB0:
                return lbPO;
            case '-':
                return lbHY;
            case '\t':
            case '|':
            case 0xAD:
                return lbBA;
            case 0xB4:
                return lbBB;
            default:
                break;
        }
        if (c >= '0' && c <= '9') return lbNU;
        if (c <= 0x08 || c == 0x0B || In(c, 0x0E, 0x1F) || In(c, 0x7F, 0x9F)) return lbCM;
        return lbAL;
    }
    // Beyond Latin-1 the classes come from the Unicode line-break property.
    return ClassFromProperty(UnicodeLineBreak(c));
}

// Both arguments must be one of the twenty enum values, whose order is the table's row and column
// order.
int RVLineBreakPair(TRVLineBreakClass Before, TRVLineBreakClass After) { return PairTable[Before][After]; }

int RVFindBreakSingleByte(std::u16string_view Text, int Fit) {
    const int n = static_cast<int>(Text.size());
    // Starts at Fit unless Fit reaches the last character, then one before it, and the space found
    // is the break. For example in "ab cd" (n = 5), Fit 2 returns 2, and Fit 4 searches back from
    // 3 and also returns 2.
    int last = Fit < n - 1 ? Fit : Fit - 1;
    for (int i = last; i >= 0; --i)
        if (Text[static_cast<size_t>(i)] == u' ') return i;
    return -1;
}

int RVFindBreakUnicode(std::u16string_view Text, int Fit) {
    const int n = static_cast<int>(Text.size());
    auto sp = [&](int i) { return Text[static_cast<size_t>(i)] == u' '; };
    int start = Fit;
    // Clamp the start to the last character. A trailing space there is stepped over, and a start
    // at 0 leaves no pair before it, so there is no break.
    if (start >= n) start = n - 1;
    if (sp(start) && start == n - 1) --start;
    if (start <= 0) return -1;
    // A space at the search start: the pair to test is the one around the spaces.
    int first = start;
    while (first < n - 1 && sp(first)) ++first;
    // Word ends for dictionary scripts are found once for the whole piece and asked only for pairs
    // of such characters with no space between.
    TDictionaryBreaks dictionary(Text);
    // Each step tests the pair formed by the character at i and the nearest non-space before it.
    for (int i = first; i >= 1; --i) {
        if (sp(i)) continue;
        int j = i - 1;
        bool spaceBetween = false;
        while (j >= 0 && sp(j)) {
            --j;
            spaceBetween = true;
        }
        // Only spaces precede i, so no break is offered among the piece's leading spaces.
        if (j < 0) return -1;
        const char16_t before = Text[static_cast<size_t>(j)], after = Text[static_cast<size_t>(i)];
        int v;
        if (!spaceBetween && IsDictionaryLineBreak(UnicodeLineBreak(before)) &&
            IsDictionaryLineBreak(UnicodeLineBreak(after)))
            // Inside a run of Thai, Lao, Khmer or Myanmar: at the ends of its words.
            v = dictionary.At(i) ? 0 : 2;
        else
            v = RVLineBreakPair(RVLineBreakClass(before), RVLineBreakClass(after));
        // For a taken break, b moves from the character before the spaces forward over spaces not
        // past start, so the line keeps its trailing spaces up to the fit point. For "ab cd" with
        // Fit 3, should the pair b|c allow it, j is 1 and b moves to the space at 2, which is
        // returned.
        if (v == 0 || (v == 1 && spaceBetween)) {
            int b = j;
            while (b + 1 <= start && sp(b + 1)) ++b;
            return b;
        }
        // Together with the loop's decrement, the next pair ends at j, so the skipped spaces are
        // not tested again.
        i = j + 1;  // continue the walk from the character before the skipped spaces
    }
    return -1;
}

}  // namespace kvd
