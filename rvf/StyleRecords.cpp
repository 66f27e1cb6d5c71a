#include "rvf/StyleRecords.h"

namespace kvd {

namespace {

const char HexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Converts whole groups of Digits hexadecimal digits until the first character that is not one.
template <class TChar>
std::basic_string<TChar> DecodeGroups(std::string_view Code, size_t Digits) {
    std::basic_string<TChar> r;
    if (Code.size() % Digits != 0) return r;
    r.reserve(Code.size() / Digits);
    for (size_t i = 0; i < Code.size(); i += Digits) {
        unsigned value = 0;
        for (size_t k = 0; k < Digits; ++k) {
            int d = HexValue(Code[i + k]);
            if (d < 0) return r;
            value = value << 4 | static_cast<unsigned>(d);
        }
        r += static_cast<TChar>(value);
    }
    return r;
}

}  // namespace

std::string FormatStringToCode(std::string_view FormatString) {
    std::string r;
    r.reserve(FormatString.size() * 2);
    for (char c : FormatString) {
        auto b = static_cast<uint8_t>(c);
        r += HexDigits[b >> 4];
        r += HexDigits[b & 15];
    }
    return r;
}

std::string CodeToFormatString(std::string_view Code) { return DecodeGroups<char>(Code, 2); }

std::string FormatStringWToCode(std::u16string_view FormatStringW) {
    std::string r;
    r.reserve(FormatStringW.size() * 4);
    for (char16_t c : FormatStringW)
        for (int shift = 12; shift >= 0; shift -= 4) r += HexDigits[(c >> shift) & 15];
    return r;
}

std::u16string CodeToFormatStringW(std::string_view Code) { return DecodeGroups<char16_t>(Code, 4); }

}  // namespace kvd
