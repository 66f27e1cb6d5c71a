#pragma once
// Style records: the text, paragraph and list style collections a document carries, in the component
// stream's collection encoding.
#include <string>
#include <string_view>

namespace kvd {

// A list level's 8-bit marker template is stored as hexadecimal text, two upper-case digits per byte.
std::string FormatStringToCode(std::string_view FormatString);
// Text of odd length gives an empty string; conversion stops at the first character that is not a
// hexadecimal digit (the result then holds only the bytes converted before it).
std::string CodeToFormatString(std::string_view Code);
// The Unicode template: four upper-case digits per UTF-16 code unit, most significant digit first.
std::string FormatStringWToCode(std::u16string_view FormatStringW);
// Text whose length is not a multiple of 4 gives an empty string; otherwise as CodeToFormatString.
std::u16string CodeToFormatStringW(std::string_view Code);

}  // namespace kvd
