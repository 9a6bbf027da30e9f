#include "config/integer_rule.h"

#include <gtest/gtest.h>

#include "helpers/case_names.h"

namespace tovmir {
namespace {

constexpr std::int32_t kFallback = -777;

struct IntegerCase {
  std::string text;
  std::int32_t expected;
};

class IntegerRule : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRule, ReadsTheTwoShapesElseTheFallback) {
  EXPECT_EQ(ReadStoredInteger(GetParam().text, kFallback), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerRule,
    ::testing::Values(
        IntegerCase{"1", 1}, IntegerCase{"01", 1}, IntegerCase{"+1", 1}, IntegerCase{"0x1", 1},
        IntegerCase{"x1", 1}, IntegerCase{"X1", 1}, IntegerCase{"0X1", 1}, IntegerCase{"$1", 1},
        IntegerCase{"2", 2}, IntegerCase{"-1", -1}, IntegerCase{"0", 0}, IntegerCase{"7", 7},
        IntegerCase{"0x20", 32}, IntegerCase{"-40", -40}, IntegerCase{"+40", 40},
        IntegerCase{"007", 7}, IntegerCase{"010", 10}, IntegerCase{"-0", 0},
        IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"0xFFFFFFFF", -1},
        IntegerCase{"0x80000000", -2147483648}, IntegerCase{"$abcDEF", 0xABCDEF},
        IntegerCase{"0x00000000FF", 255}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", -2147483648}, IntegerCase{"0000000000042", 42},
        IntegerCase{"   -5", -5}, IntegerCase{" 0x10", 16},
        // Everything else gives the fallback.
        IntegerCase{"", kFallback}, IntegerCase{"   ", kFallback}, IntegerCase{"yes", kFallback},
        IntegerCase{"1.0", kFallback}, IntegerCase{"40px", kFallback},
        IntegerCase{"2147483648", kFallback}, IntegerCase{"-2147483649", kFallback},
        IntegerCase{"99999999999999999999", kFallback}, IntegerCase{"-$10", kFallback},
        IntegerCase{"+0x10", kFallback}, IntegerCase{"0x", kFallback}, IntegerCase{"$", kFallback},
        IntegerCase{"x", kFallback}, IntegerCase{"-", kFallback}, IntegerCase{"+", kFallback},
        IntegerCase{"0x123456789", kFallback}, IntegerCase{"0xG", kFallback},
        IntegerCase{"5 ", kFallback}, IntegerCase{"\t5", kFallback}, IntegerCase{"- 5", kFallback},
        IntegerCase{"1e3", kFallback}, IntegerCase{"0b101", kFallback}),
    [](const auto& info) { return testing::RowName(info.index, info.param.text); });

}  // namespace
}  // namespace tovmir
