#include "layout/RVLineBreak.h"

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

bool In(char16_t c, char16_t a, char16_t b) { return c >= a && c <= b; }

bool IsSmallKana(char16_t c) {
    switch (c) {
        case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
        case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3:
        case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
        case 0x30EE: case 0x30F5: case 0x30F6: case 0x30FC: case 0x309B: case 0x309C: case 0x309D:
        case 0x309E: case 0x30FD: case 0x30FE: case 0x3005: return true;
        default: return false;
    }
}
}  // namespace

TRVLineBreakClass RVLineBreakClass(char16_t c) {
    if (c < 0x100) {
        switch (c) {
            case '(': case '[': case '{': return lbOP;
            case ')': case ']': case '}': return lbCL;
            case '"': case '\'': case 0xAB: case 0xBB: return lbQU;
            case 0xA0: return lbGL;
            case '!': case '?': return lbEX;
            case '/': return lbSY;
            case ',': case '.': case ':': case ';': return lbIS;
            case '$': case '+': case '\\': case 0xA3: case 0xA4: case 0xA5: case 0xB1: return lbPR;
            case '%': case 0xA2: case 0xB0: return lbPO;
            case '-': return lbHY;
            case '\t': case '|': case 0xAD: return lbBA;
            case 0xB4: return lbBB;
            default: break;
        }
        if (c >= '0' && c <= '9') return lbNU;
        if (c <= 0x08 || c == 0x0B || In(c, 0x0E, 0x1F) || In(c, 0x7F, 0x9F)) return lbCM;
        return lbAL;
    }
    // Combining marks.
    if (In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x0591, 0x05BD) || In(c, 0x064B, 0x065F) ||
        In(c, 0x0900, 0x0903) || In(c, 0x093C, 0x094F) || In(c, 0x20D0, 0x20FF) || In(c, 0xFE20, 0xFE2F) ||
        In(c, 0x200C, 0x200F) || In(c, 0x202A, 0x202E))
        return lbCM;
    // Decimal digits of other scripts.
    if (In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9) || In(c, 0x0966, 0x096F) || In(c, 0x09E6, 0x09EF) ||
        In(c, 0x0A66, 0x0A6F) || In(c, 0x0AE6, 0x0AEF) || In(c, 0x0B66, 0x0B6F) || In(c, 0x0BE6, 0x0BEF) ||
        In(c, 0x0C66, 0x0C6F) || In(c, 0x0CE6, 0x0CEF) || In(c, 0x0D66, 0x0D6F) || In(c, 0x0E50, 0x0E59) ||
        In(c, 0x0ED0, 0x0ED9) || In(c, 0xFF10, 0xFF19))
        return lbNU;
    switch (c) {
        case 0x200B: return lbZW;
        case 0x2060: case 0xFEFF: case 0x202F: case 0x2007: case 0x2011: case 0x0F0C: return lbGL;
        case 0x2010: case 0x2012: case 0x2013: case 0x058A: case 0x1680: case 0x2000: case 0x2001:
        case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2008: case 0x2009:
        case 0x200A: case 0x205F: return lbBA;
        case 0x2014: return lbB2;
        case 0x2018: case 0x2019: case 0x201B: case 0x201C: case 0x201D: case 0x201F: case 0x2039:
        case 0x203A: return lbQU;
        case 0x2024: case 0x2025: case 0x2026: return lbIN;
        case 0x201A: case 0x201E: case 0x2045: case 0x207D: case 0x208D: case 0x2329: case 0x3008:
        case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x3018:
        case 0x301A: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62:
        case 0xFE59: case 0xFE5B: case 0xFE5D: return lbOP;
        case 0x2046: case 0x207E: case 0x208E: case 0x232A: case 0x3001: case 0x3002: case 0x3009:
        case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x3019:
        case 0x301B: case 0x301E: case 0x301F: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF3D:
        case 0xFF5D: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64: case 0xFE50: case 0xFE52:
        case 0xFE5A: case 0xFE5C: case 0xFE5E: return lbCL;
        case 0xFF01: case 0xFF1F: case 0x203C: case 0x2044: return c == 0x2044 ? lbIS : lbEX;
        case 0xFF1A: case 0xFF1B: return lbNS;
        case 0x2030: case 0x2031: case 0x2032: case 0x2033: case 0x2034: case 0x2103: case 0x2109:
        case 0xFF05: case 0xFFE0: return lbPO;
        case 0x20A0: case 0x20AC: case 0x2116: case 0xFF04: case 0xFFE1: case 0xFFE5: case 0xFFE6: return lbPR;
        default: break;
    }
    if (IsSmallKana(c)) return lbNS;
    if (c == 0x3000 || In(c, 0x2E80, 0x2FFF) || In(c, 0x3003, 0x3004) || In(c, 0x3006, 0x3007) ||
        In(c, 0x3012, 0x3013) || In(c, 0x3020, 0x303F) || In(c, 0x3040, 0x30FF) || In(c, 0x3100, 0x31FF) ||
        In(c, 0x3200, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xA000, 0xA4CF) || In(c, 0xAC00, 0xD7A3) ||
        In(c, 0xF900, 0xFAFF) || In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFF5F) || In(c, 0xFFE0, 0xFFE6))
        return lbID;
    return lbAL;
}

int RVLineBreakPair(TRVLineBreakClass Before, TRVLineBreakClass After) { return PairTable[Before][After]; }

int RVFindBreakSingleByte(std::u16string_view Text, int Fit) {
    const int n = static_cast<int>(Text.size());
    int last = Fit < n - 1 ? Fit : Fit - 1;
    for (int i = last; i >= 0; --i)
        if (Text[static_cast<size_t>(i)] == u' ') return i;
    return -1;
}

int RVFindBreakUnicode(std::u16string_view Text, int Fit) {
    const int n = static_cast<int>(Text.size());
    auto sp = [&](int i) { return Text[static_cast<size_t>(i)] == u' '; };
    int start = Fit;
    if (start >= n) start = n - 1;
    if (sp(start) && start == n - 1) --start;
    if (start <= 0) return -1;
    // A space at the search start: the pair to test is the one around the spaces.
    int first = start;
    while (first < n - 1 && sp(first)) ++first;
    for (int i = first; i >= 1; --i) {
        if (sp(i)) continue;
        int j = i - 1;
        bool spaceBetween = false;
        while (j >= 0 && sp(j)) {
            --j;
            spaceBetween = true;
        }
        if (j < 0) return -1;
        int v = RVLineBreakPair(RVLineBreakClass(Text[static_cast<size_t>(j)]),
                                RVLineBreakClass(Text[static_cast<size_t>(i)]));
        if (v == 0 || (v == 1 && spaceBetween)) {
            int b = j;
            while (b + 1 <= start && sp(b + 1)) ++b;
            return b;
        }
        i = j + 1;  // continue the walk from the character before the skipped spaces
    }
    return -1;
}

}  // namespace kvd
