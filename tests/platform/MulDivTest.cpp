/*
 * Table test for MulDiv, which rounds a * b / c half away from zero (3 * 1 / 2 gives 2, -3 * 1 / 2
 * gives -2). It computes the product without 32-bit overflow and returns -1 when dividing by zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MulDiv.h"

using kvd::MulDiv;

struct MulDivCase {
    int32_t a, b, c, expected;
};

class MulDivTable : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTable, RoundsHalfAwayFromZero) {
    const auto& t = GetParam();
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
}

// 2147483647 * 2 / 4 is 1073741823.5, which rounds up only if the full product is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MulDivTable,
    ::testing::Values(MulDivCase{10, 3, 2, 15}, MulDivCase{3, 1, 2, 2}, MulDivCase{5, 1, 2, 3},
                      MulDivCase{-3, 1, 2, -2}, MulDivCase{3, -1, 2, -2}, MulDivCase{-3, -1, 2, 2},
                      MulDivCase{3, 1, -2, -2}, MulDivCase{7, 1, 3, 2}, MulDivCase{8, 1, 3, 3},
                      MulDivCase{-7, 1, 3, -2}, MulDivCase{-8, 1, 3, -3}, MulDivCase{20, 600, 25, 480},
                      MulDivCase{1, 96, 25, 4},
                      // the product exceeds 32 bits
                      MulDivCase{100000, 100000, 1000, 10000000}, MulDivCase{2147483647, 2, 4, 1073741824},
                      MulDivCase{1, 1, 0, -1}),
    [](const ::testing::TestParamInfo<MulDivCase>& info) {
        // Test names may not contain a minus sign, so negatives get an "m" prefix; negation goes
        // through int64_t so that INT32_MIN cannot overflow.
        auto n = [](int32_t v) { return (v < 0 ? "m" : "") + std::to_string(v < 0 ? -int64_t(v) : v); };
        return n(info.param.a) + "_" + n(info.param.b) + "_" + n(info.param.c);
    });
