#include "flash/image_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "helpers/image_fixtures.h"
#include "helpers/image_fixtures_vector_tables.h"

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

  PatchBlock(block, 0, kCortexMBootWords, true, false);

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

std::uint32_t WordAt(const std::vector<std::uint8_t>& image, std::size_t at) {
  return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | std::uint32_t{image[at + 3]} << 24;
}

std::vector<std::uint8_t> Bytes(const std::string& image) { return {image.begin(), image.end()}; }

// Real vector tables, assembled: the checksum and CRP go where that part family's boot ROM looks.
struct VectorTableCase {
  const char* name;
  std::function<std::string()> table;
  unsigned checksum_word;
  std::size_t crp_at;
  std::size_t other_crp_at;  // the other family's CRP word, which must stay erased flash
};

class AssembledVectorTable : public ::testing::TestWithParam<VectorTableCase> {};

TEST_P(AssembledVectorTable, GetsTheChecksumAndCrpOfItsPartFamily) {
  const VectorTableCase& c = GetParam();
  const std::vector<std::uint8_t> original = Bytes(c.table());
  ASSERT_EQ(original.size(), 1024u);
  std::vector<std::uint8_t> image = original;

  const BootWords words = BootWordsOf(image);
  EXPECT_EQ(words.checksum_word, c.checksum_word);
  EXPECT_EQ(words.crp_offset, c.crp_at);
  PatchBlock(image, 0, words, true, true);

  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < 32; at += 4) sum += WordAt(image, at);
  EXPECT_EQ(sum, 0u);
  EXPECT_EQ(WordAt(image, c.crp_at), kCrp1);
  EXPECT_EQ(WordAt(image, c.other_crp_at), 0xFFFFFFFFu);
  for (std::size_t at = 0; at < image.size(); ++at) {
    const bool checksum_byte = at / 4 == c.checksum_word;
    const bool crp_byte = at >= c.crp_at && at < c.crp_at + 4;
    if (!checksum_byte && !crp_byte) {
      EXPECT_EQ(image[at], original[at]) << "offset " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssembledVectorTable,
    ::testing::Values(
        // Word 7 is the FIQ vector, "b ." (0xEAFFFFFE), and must stay a branch.
        VectorTableCase{"Arm7Branches", testing::Arm7BranchVectors, 5, 0x1FC, 0x2FC},
        VectorTableCase{"Arm7LoadsOfThePc", testing::Arm7LoadVectors, 5, 0x1FC, 0x2FC},
        VectorTableCase{"CortexM", testing::CortexMVectors, 7, 0x2FC, 0x1FC}),
    [](const auto& info) { return std::string(info.param.name); });

// Only word 0 decides, and only the two ARM instructions that begin ARM7 tables count.
struct FirstWordCase {
  const char* name;
  std::vector<std::uint8_t> start;
  unsigned checksum_word;
};

class FirstWord : public ::testing::TestWithParam<FirstWordCase> {};

TEST_P(FirstWord, ChoosesThePartFamily) {
  EXPECT_EQ(BootWordsOf(GetParam().start).checksum_word, GetParam().checksum_word);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstWord,
    ::testing::Values(FirstWordCase{"Empty", {}, 7},
                      // Too short to hold word 0, however it begins.
                      FirstWordCase{"ThreeBytesOfABranch", {0x06, 0x00, 0x00}, 7},
                      FirstWordCase{"Branch", {0x06, 0x00, 0x00, 0xEA}, 5},
                      FirstWordCase{"BranchToItself", {0xFE, 0xFF, 0xFF, 0xEA}, 5},
                      FirstWordCase{"LoadPcFarOffset", {0x18, 0xF3, 0x9F, 0xE5}, 5},
                      FirstWordCase{"StackPointer", {0x00, 0x20, 0x00, 0x10}, 7},
                      // A conditional branch or a load into another register is no ARM7 reset.
                      FirstWordCase{"BranchIfEqual", {0x06, 0x00, 0x00, 0x0A}, 7},
                      FirstWordCase{"LoadR0", {0x18, 0x00, 0x9F, 0xE5}, 7},
                      FirstWordCase{"LoadPcNegativeOffset", {0x18, 0xF0, 0x1F, 0xE5}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// An ARM7 table's checksum covers words 6 and 7 as well: an image that ends before them gets none.
// The CRP word is written in part where it straddles the end, as for Cortex-M.
struct ShortArm7Case {
  std::size_t size;
  bool checksum_set;
};

class ShortArm7Image : public ::testing::TestWithParam<ShortArm7Case> {};

TEST_P(ShortArm7Image, GetsTheChecksumOnlyWithAllEightWords) {
  const std::string table = testing::Arm7BranchVectors();
  const std::vector<std::uint8_t> original = Bytes(table.substr(0, GetParam().size));
  std::vector<std::uint8_t> image = original;
  PatchBlock(image, 0, BootWordsOf(image), true, false);
  EXPECT_EQ(image != original, GetParam().checksum_set);
  EXPECT_EQ(image.size(), original.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortArm7Image,
                         ::testing::Values(ShortArm7Case{20, false}, ShortArm7Case{22, false},
                                           ShortArm7Case{31, false}, ShortArm7Case{32, true}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

TEST(Arm7CrpWord, StraddlingTheEndIsWrittenInPart) {
  std::vector<std::uint8_t> image = Bytes(testing::Arm7BranchVectors().substr(0, 0x1FE));
  PatchBlock(image, 0, BootWordsOf(image), false, true);
  ASSERT_EQ(image.size(), 0x1FEu);
  EXPECT_EQ(image[0x1FC], 0x78);
  EXPECT_EQ(image[0x1FD], 0x56);
}

// However the image is cut into blocks (the first one holding word 7 whole), the words come out
// the same, also where a block ends inside the CRP word.
class BlockSize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BlockSize, GivesTheSameImageAsOneBlock) {
  const std::string original = testing::RandomImage(1000, 7);
  std::vector<std::uint8_t> image(original.begin(), original.end());
  for (std::size_t offset = 0; offset < image.size(); offset += GetParam()) {
    const std::size_t size = std::min(GetParam(), image.size() - offset);
    PatchBlock(std::span(image).subspan(offset, size), offset, BootWordsOf(image), true, true);
  }
  EXPECT_EQ(std::string(image.begin(), image.end()), testing::ReferencePatch(original, true, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockSize, ::testing::Values(32, 255, 256, 765, 766, 767, 1000),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

}  // namespace
}  // namespace tovmir
