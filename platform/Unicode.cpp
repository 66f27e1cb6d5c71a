/*
 * Answers Unicode property questions through ICU. Upper case, bidirectional class and line-break
 * property of BMP code units come from three 64K-entry tables, each built by BmpTable on its first
 * call and held in a function-local static, so later lookups are a single array index.
 * Supplementary code points go to ICU directly. TDictionaryBreaks opens an ICU line iterator over
 * its text on the first question and closes it in the destructor.
 */
#include "platform/Unicode.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>
#include <string>

namespace kvd {

namespace {

// One entry per code unit of the Basic Multilingual Plane, filled from ICU on first use.
template <class T, class F>
const std::array<T, 0x10000>& BmpTable(F&& Compute) {
    // The table is released from the unique_ptr and never freed, so the static references held by
    // its callers stay valid until exit.
    auto table = std::make_unique<std::array<T, 0x10000>>();
    for (uint32_t c = 0; c < 0x10000; ++c) (*table)[c] = Compute(static_cast<UChar32>(c));
    return *table.release();  // lives as long as the program
}

const std::array<char16_t, 0x10000>& UpperTable() {
    // A function-local static is initialized once even when threads call this concurrently, so
    // only one table is built.
    static const auto& table = BmpTable<char16_t>([](UChar32 c) {
        if (U16_IS_SURROGATE(c)) return static_cast<char16_t>(c);
        const UChar32 u = u_toupper(c);
        // A mapping that leaves the BMP keeps the unit, so one unit always maps to one unit.
        return static_cast<char16_t>(u <= 0xFFFF ? u : c);
    });
    return table;
}

TUnicodeDirection DirectionOf(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT:
            return udLeftToRight;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            return udRightToLeft;
        default:
            return udNeutral;
    }
}

const std::array<uint8_t, 0x10000>& DirectionTable() {
    static const auto& table =
        BmpTable<uint8_t>([](UChar32 c) { return static_cast<uint8_t>(DirectionOf(c)); });
    return table;
}

const std::array<uint8_t, 0x10000>& LineBreakTable() {
    static const auto& table = BmpTable<uint8_t>(
        [](UChar32 c) { return static_cast<uint8_t>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK)); });
    return table;
}

}  // namespace

char16_t UnicodeUpperCase(char16_t Ch) {
    // ASCII is handled without the table, so pure ASCII text never builds it.
    if (Ch < 0x80) return Ch >= u'a' && Ch <= u'z' ? static_cast<char16_t>(Ch - 32) : Ch;
    return UpperTable()[Ch];
}

void UnicodeUpperCase(std::u16string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        // Only a well-formed pair is upper-cased as a whole; a lone surrogate falls through to the
        // single-unit path, which returns it unchanged.
        if (U16_IS_LEAD(c) && i + 1 < Text.size() && U16_IS_TRAIL(Text[i + 1])) {
            const UChar32 u = u_toupper(U16_GET_SUPPLEMENTARY(c, Text[i + 1]));
            // When the upper case of a supplementary character lies in the BMP the pair is left as
            // it is, so the length never changes.
            if (u > 0xFFFF) {
                Text[i] = U16_LEAD(u);
                Text[i + 1] = U16_TRAIL(u);
            }
            ++i;
            continue;
        }
        Text[i] = UnicodeUpperCase(c);
    }
}

char32_t CodePointAt(std::u16string_view Text, size_t Index) {
    const char16_t c = Text[Index];
    if (U16_IS_LEAD(c) && Index + 1 < Text.size() && U16_IS_TRAIL(Text[Index + 1]))
        return U16_GET_SUPPLEMENTARY(c, Text[Index + 1]);
    // A trail unit combines with a lead just before it, so both halves of a pair give the same
    // code point; lone surrogates are returned as they are.
    if (U16_IS_TRAIL(c) && Index > 0 && U16_IS_LEAD(Text[Index - 1]))
        return U16_GET_SUPPLEMENTARY(Text[Index - 1], c);
    return c;
}

TUnicodeDirection UnicodeDirection(char32_t Ch) {
    if (Ch < 0x10000) return static_cast<TUnicodeDirection>(DirectionTable()[Ch]);
    return DirectionOf(static_cast<UChar32>(Ch));
}

int UnicodeLineBreak(char16_t Ch) { return LineBreakTable()[Ch]; }

bool IsDictionaryLineBreak(int LineBreak) { return LineBreak == U_LB_COMPLEX_CONTEXT; }

TDictionaryBreaks::~TDictionaryBreaks() {
    if (FIterator) ubrk_close(static_cast<UBreakIterator*>(FIterator));
}

bool TDictionaryBreaks::At(int Pos) {
    // The text's start and end are never reported as breaks.
    if (Pos <= 0 || Pos >= static_cast<int>(FText.size())) return false;
    // FFailed keeps a failed ICU open from being retried on every later call; after a failure At
    // always answers false.
    if (!FIterator && !FFailed) {
        UErrorCode status = U_ZERO_ERROR;
        // The iterator reads FText in place: the viewed text must stay alive and unchanged for as
        // long as this object is asked.
        FIterator = ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(FText.data()),
                              static_cast<int32_t>(FText.size()), &status);
        if (U_FAILURE(status)) {
            if (FIterator) ubrk_close(static_cast<UBreakIterator*>(FIterator));
            FIterator = nullptr;
            FFailed = true;
        }
    }
    return FIterator && ubrk_isBoundary(static_cast<UBreakIterator*>(FIterator), Pos);
}

}  // namespace kvd
