/*
 * Implements StrToInt by parsing the sign and digits by hand into a 64-bit accumulator, so that a
 * value outside the 32-bit range is caught before it is narrowed.
 */
#include "platform/SysUtils.h"

#include <cstdint>

#include "platform/Exceptions.h"

namespace kvd {

int StrToInt(std::string_view Text) {
    auto fail = [&]() -> int {
        throw EConvertError(Format("'%s' is not a valid integer value", std::string(Text).c_str()));
    };
    size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    // An empty text or a lone sign fails.
    if (i == Text.size()) return fail();
    int64_t value = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9') return fail();
        value = value * 10 + (c - '0');
        // 2147483648 is let through so that "-2147483648" parses; anything larger fails at once,
        // which also keeps long digit strings from overflowing the accumulator.
        if (value > int64_t(INT32_MAX) + 1) return fail();
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return fail();
    return int(value);
}

}  // namespace kvd
