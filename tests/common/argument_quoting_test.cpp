#include "common/argument_quoting.h"

#include <gtest/gtest.h>

#include "helpers/case_names.h"
#include "helpers/code_page_932.h"

namespace tovmir {
namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  Arguments expected;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, FollowsTheWindowsRuntimeRules) {
  EXPECT_EQ(SplitArguments(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"BlanksOnly", " \t ", {}},
                      SplitCase{"BlanksSeparate", " a\tb  c ", {"a", "b", "c"}},
                      SplitCase{"QuotesGroup", R"("a b" c)", {"a b", "c"}},
                      SplitCase{"QuotesInsideAWord", R"(a"b c"d)", {"ab cd"}},
                      SplitCase{"EmptyQuotes", R"("" x)", {"", "x"}},
                      SplitCase{"EscapedQuote", R"(a\"b)", {"a\"b"}},
                      SplitCase{"EvenBackslashesBeforeQuote", R"("a\\" b)", {"a\\", "b"}},
                      SplitCase{"OddBackslashesBeforeQuote", R"("a\\\" b")", {"a\\\" b"}},
                      SplitCase{
                          "BackslashesElsewhereLiteral", R"(C:\fw\ a\\b)", {"C:\\fw\\", "a\\\\b"}},
                      SplitCase{"UnclosedQuoteRunsToTheEnd", R"("a b)", {"a b"}},
                      SplitCase{"Lpc21isp",
                                R"(-control -hex "blink.hex" COM3 115200 12000)",
                                {"-control", "-hex", "blink.hex", "COM3", "115200", "12000"}},
                      SplitCase{"TeraTerm",
                                R"(/BAUD=9600 /C=3 /M="C:\tools\tovmir.ttl")",
                                {"/BAUD=9600", "/C=3", "/M=C:\\tools\\tovmir.ttl"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuoteArgument, PlainNamesAreOnlyEnclosed) {
  EXPECT_EQ(QuoteArgument("blink.bin", PathSyntax::Posix()), "\"blink.bin\"");
  EXPECT_EQ(QuoteArgument("", PathSyntax::Posix()), "\"\"");
  EXPECT_EQ(QuoteArgument(R"(C:\tools\tovmir.ttl)", testing::WindowsSyntax932()),
            R"("C:\tools\tovmir.ttl")");
}

TEST(QuoteArgument, SecondByteOfDoubleByteCharacterIsNoBackslash) {
  // 表 is 0x95 0x5C: a runtime that knows the code page takes the pair as one character.
  EXPECT_EQ(QuoteArgument("\x95\x5C", testing::WindowsSyntax932()), "\"\x95\x5C\"");
  EXPECT_EQ(QuoteArgument("\x95\x5C", PathSyntax::Posix()), "\"\x95\x5C\x5C\"");
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, QuotedNameSplitsBackToItself) {
  const std::string line = "-x " + QuoteArgument(GetParam(), PathSyntax::Posix()) + " y";
  EXPECT_EQ(SplitArguments(line), (Arguments{"-x", GetParam(), "y"})) << line;
}

INSTANTIATE_TEST_SUITE_P(AwkwardNames, RoundTrip,
                         ::testing::Values("blink.bin", "", "two words.bin", "tab\there",
                                           "quote\"inside", "\"", "\"\"", "\"lead", "trail\"",
                                           "back\\slash", "trailing\\", "trailing\\\\",
                                           "before\\\"quote", "\\\\\"", "a\\\\\\\"b", " spaces ",
                                           "\xE8\xA1\xA8\\a.bin", "-bin x\" \"y"),
                         [](const auto& info) { return testing::RowName(info.index, info.param); });

}  // namespace
}  // namespace tovmir
