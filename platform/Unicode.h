#pragma once
// Unicode character properties from ICU, for UTF-16 code units as layout handles them: simple upper case
// (one unit for one unit, so positions in the text stay valid), reading direction and the line-break
// property. Lookups of the Basic Multilingual Plane go through tables built once from ICU, since layout asks
// for every character it measures.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvd {

// The simple upper-case mapping of a code unit; the unit itself when it has none or when the mapping leaves
// the Basic Multilingual Plane. Surrogates are returned unchanged (see UnicodeUpperCase on a text).
char16_t UnicodeUpperCase(char16_t Ch);
// Upper-cases Text in place, supplementary characters included when their upper case is supplementary too;
// the length never changes.
void UnicodeUpperCase(std::u16string& Text);

enum TUnicodeDirection : uint8_t { udNeutral = 0, udLeftToRight = 1, udRightToLeft = 2 };
// The strong reading direction of a code point (right-to-left for R and AL, left-to-right for L), neutral
// for every other bidirectional class (digits, punctuation, spaces, marks).
TUnicodeDirection UnicodeDirection(char32_t Ch);
// The code point at Index of Text (a surrogate pair read whole from either half).
char32_t CodePointAt(std::u16string_view Text, size_t Index);

// The line-break property (ICU's ULineBreak value) of a code unit; surrogates give U_LB_SURROGATE.
int UnicodeLineBreak(char16_t Ch);
// True for the line-break property of scripts that write words without spaces (Thai, Lao, Khmer, Myanmar):
// where such words end takes a dictionary.
bool IsDictionaryLineBreak(int LineBreak);

// The dictionary word boundaries of one text, for breaking lines inside runs of such scripts. The ICU
// iterator is made on the first question only.
class TDictionaryBreaks {
public:
    explicit TDictionaryBreaks(std::u16string_view Text) : FText(Text) {}
    ~TDictionaryBreaks();
    TDictionaryBreaks(const TDictionaryBreaks&) = delete;
    TDictionaryBreaks& operator=(const TDictionaryBreaks&) = delete;
    // Whether a line may break between Text[Pos - 1] and Text[Pos].
    bool At(int Pos);

private:
    std::u16string_view FText;
    void* FIterator = nullptr;
    bool FFailed = false;
};

}  // namespace kvd
