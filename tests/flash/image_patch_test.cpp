#include "flash/image_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "helpers/image_fixtures.h"

namespace tovmir {
namespace {

struct ChecksumCase {
  const char* name;
  std::array<std::uint32_t, 7> words;
  std::array<std::uint8_t, 4> stored;
};

class ChecksumWord : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumWord, MakesTheFirstEightWordsAddUpToZero) {
  const ChecksumCase& c = GetParam();
  std::vector<std::uint8_t> block(32, 0xA5);
  for (std::size_t k = 0; k < c.words.size(); ++k)
    for (std::size_t i = 0; i < 4; ++i) block[4 * k + i] = (c.words[k] >> (8 * i)) & 0xFF;

  PatchBlock(block, 0, true, false);

  EXPECT_EQ((std::array{block[28], block[29], block[30], block[31]}), c.stored);
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < 32; at += 4)
    sum +=
        block[at] | block[at + 1] << 8 | block[at + 2] << 16 | std::uint32_t{block[at + 3]} << 24;
  EXPECT_EQ(sum, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChecksumWord,
                         ::testing::Values(
                             // The sum is 0x100024C2, so word 7 is 0xEFFFDB3E.
                             ChecksumCase{"TypicalVectors",
                                          {0x10002000, 0xC1, 0xC9, 0xCB, 0xCD, 0xCF, 0xD1},
                                          {0x3E, 0xDB, 0xFF, 0xEF}},
                             ChecksumCase{"ZeroWords", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
                             // 7 * 0xFFFFFFFF wraps to 0xFFFFFFF9.
                             ChecksumCase{"SumWrapsAround",
                                          {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
                                          {0x07, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// However the image is cut into blocks (the first one holding word 7 whole), the words come out
// the same, also where a block ends inside the CRP word.
class BlockSize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BlockSize, GivesTheSameImageAsOneBlock) {
  const std::string original = testing::RandomImage(1000, 7);
  std::vector<std::uint8_t> image(original.begin(), original.end());
  for (std::size_t offset = 0; offset < image.size(); offset += GetParam()) {
    const std::size_t size = std::min(GetParam(), image.size() - offset);
    PatchBlock(std::span(image).subspan(offset, size), offset, true, true);
  }
  EXPECT_EQ(std::string(image.begin(), image.end()), testing::ReferencePatch(original, true, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockSize, ::testing::Values(32, 255, 256, 765, 766, 767, 1000),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

}  // namespace
}  // namespace tovmir
