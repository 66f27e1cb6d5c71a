#pragma once
// Conversions of the class library's utility unit.
#include <string>
#include <string_view>

namespace kvd {

// The strict decimal conversion: an optional sign and decimal digits, nothing else, within the 32-bit
// range. Anything else raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view Text);

}  // namespace kvd
