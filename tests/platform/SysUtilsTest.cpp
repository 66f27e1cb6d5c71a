/*
 * Tests StrToInt, which accepts only an optional sign followed by decimal digits within the 32-bit
 * signed range. Any other input throws EConvertError, whose message quotes the input.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

using namespace kvd;

TEST(StrToInt, DecimalIntegersWithinTheRange) {
    EXPECT_EQ(StrToInt("0"), 0);
    EXPECT_EQ(StrToInt("210"), 210);
    EXPECT_EQ(StrToInt("-20"), -20);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("007"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
}

TEST(StrToInt, AnythingElseIsAConversionError) {
    // The inputs cover empty and sign-only strings, surrounding spaces, trailing units, a decimal
    // point, currency and hex prefixes, and values one past each end of the int32 range.
    for (const char* bad : {"", "-", "abc", "20mm", " 20", "20 ", "1.5", "$14", "0x14", "2147483648",
                            "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        try {
            StrToInt(bad);
            // Reached only when StrToInt returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}
