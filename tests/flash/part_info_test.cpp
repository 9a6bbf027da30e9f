#include "flash/part_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "helpers/recorded_transcripts.h"

namespace tovmir {

void PrintTo(const PartInfo& part, std::ostream* out) { *out << PartLine(part); }

namespace {

using testing::Chunks;
using testing::RecordedTranscript;

const PartInfo kLpc2148{
    .name = "LPC2148", .flash_kib = 512, .ram_kib = 40, .id = 0x0402FF25, .boot_code = "2.12"};
const PartInfo kLpc1768{
    .name = "LPC1768", .flash_kib = 512, .ram_kib = 64, .id = 0x26013F37, .boot_code = "4.2"};

std::optional<PartInfo> PartOf(std::string_view text, std::size_t chunk_size) {
  PartReader reader;
  for (const std::string_view chunk : Chunks(text, chunk_size)) reader.Feed(chunk);
  return reader.Part();
}

struct RecordedCase {
  const char* transcript;
  std::optional<PartInfo> part;
};

// Each recording read whole and cut at every place (one byte at a time) and at a few others.
class RecordedParts : public ::testing::TestWithParam<std::tuple<RecordedCase, std::size_t>> {};

TEST_P(RecordedParts, AreReadWhereverTheOutputIsCut) {
  const auto& [recorded, chunk_size] = GetParam();
  const std::string text = RecordedTranscript(recorded.transcript);
  EXPECT_EQ(PartOf(text, chunk_size), recorded.part);
}

INSTANTIATE_TEST_SUITE_P(
    Transcripts, RecordedParts,
    ::testing::Combine(::testing::Values(RecordedCase{"lpc2148_detect.txt", kLpc2148},
                                         RecordedCase{"lpc1768_detect.txt", kLpc1768},
                                         RecordedCase{"no_answer_detect.txt", std::nullopt},
                                         RecordedCase{"lpc2148_write_verify.txt", kLpc2148},
                                         RecordedCase{"lpc2148_write_stopped.txt", kLpc2148}),
                       ::testing::Values(1, 2, 7, 64, 100000)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).transcript;
      name = name.substr(0, name.find('.'));
      return name + "_InChunksOf" + std::to_string(std::get<1>(info.param));
    });

struct TextCase {
  const char* name;
  const char* text;
  std::optional<PartInfo> part;
};

class PartTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PartTexts, GiveThePartOrNone) {
  EXPECT_EQ(PartOf(GetParam().text, 1), GetParam().part);
  EXPECT_EQ(PartOf(GetParam().text, 100000), GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PartTexts,
    ::testing::Values(
        TextCase{"UnknownId", "Read bootcode version: 12\n2\nRead part ID: unknown (0x12345678)\n",
                 PartInfo{.id = 0x12345678, .boot_code = "2.12"}},
        TextCase{"VersionNotRead",
                 "Read bootcode version: unknown\n"
                 "Read part ID: LPC2148, 512 kiB FLASH / 40 kiB SRAM (0x0402FF25)\n",
                 PartInfo{.name = "LPC2148", .flash_kib = 512, .ram_kib = 40, .id = 0x0402FF25}},
        TextCase{"OlderLpc21ispSaysRom",
                 "Read bootcode version: 2\n4\n"
                 "Read part ID: LPC1768, 512 kiB ROM / 64 kiB SRAM (0x26013F37)\n",
                 kLpc1768},
        TextCase{"ThreeVersionNumbers",
                 "Read bootcode version: 1\n0\n8\n"
                 "Read part ID: LPC2148, 512 kiB FLASH / 40 kiB SRAM (0x0402FF25)\n",
                 PartInfo{.name = "LPC2148",
                          .flash_kib = 512,
                          .ram_kib = 40,
                          .id = 0x0402FF25,
                          .boot_code = "8.0.1"}},
        // One number more than a boot ROM gives: no version.
        TextCase{"FourVersionLines",
                 "Read bootcode version: 1\n0\n8\n9\n"
                 "Read part ID: LPC2148, 512 kiB FLASH / 40 kiB SRAM (0x0402FF25)\n",
                 PartInfo{.name = "LPC2148", .flash_kib = 512, .ram_kib = 40, .id = 0x0402FF25}},
        TextCase{"SecondIdWord",
                 "Read bootcode version: 0\n12\nRead part ID: LPC1837, 1024 kiB FLASH / 32 kiB "
                 "SRAM (0xF001DA30 / 0x00000000 -> 00000000)\n",
                 PartInfo{.name = "LPC1837",
                          .flash_kib = 1024,
                          .ram_kib = 32,
                          .id = 0xF001DA30,
                          .boot_code = "12.0"}},
        TextCase{"WindowsLineEnds",
                 "Read bootcode version: 12\r\n2\r\n"
                 "Read part ID: LPC2148, 512 kiB FLASH / 40 kiB SRAM (0x0402FF25)\r\n",
                 kLpc2148},
        TextCase{"PartIdNotAnswered",
                 "Read bootcode version: 12\n2\nRead part ID: no answer on Read Part Id\n",
                 std::nullopt},
        TextCase{"VersionNotAnswered",
                 "Read bootcode version: no answer on Read Boot Code Version\n", std::nullopt},
        TextCase{"IdLineNotEndedYet",
                 "Read bootcode version: 12\n2\n"
                 "Read part ID: LPC2148, 512 kiB FLASH / 40 kiB SRAM (0x0402FF25)",
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartReader, KeepsTheLastPartThatAnswered) {
  PartReader reader;
  reader.Feed(RecordedTranscript("lpc2148_detect.txt"));
  reader.Feed(RecordedTranscript("lpc1768_detect.txt"));
  EXPECT_EQ(reader.Part(), kLpc1768);
}

TEST(PartReader, TakesAVeryLongLineWithoutKeepingIt) {
  PartReader reader;
  reader.Feed("Sector 1: " + std::string(100000, '.') + "\n");
  reader.Feed(RecordedTranscript("lpc2148_detect.txt"));
  EXPECT_EQ(reader.Part(), kLpc2148);
}

struct LineCase {
  const char* name;
  PartInfo part;
  const char* line;
};

class PartLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PartLines, SayWhatIsKnown) { EXPECT_EQ(PartLine(GetParam().part), GetParam().line); }

INSTANTIATE_TEST_SUITE_P(
    Parts, PartLines,
    ::testing::Values(
        LineCase{"Whole", kLpc2148,
                 "LPC2148, 512 kiB flash, 40 kiB RAM, ID 0x0402FF25, boot code 2.12"},
        LineCase{"CortexM", kLpc1768,
                 "LPC1768, 512 kiB flash, 64 kiB RAM, ID 0x26013F37, boot code 4.2"},
        LineCase{"NoBootCode",
                 PartInfo{.name = "LPC2148", .flash_kib = 512, .ram_kib = 40, .id = 0x0402FF25},
                 "LPC2148, 512 kiB flash, 40 kiB RAM, ID 0x0402FF25"},
        LineCase{"NoFlash", PartInfo{.name = "LPC1850", .ram_kib = 200, .id = 0xF000D830},
                 "LPC1850, 0 kiB flash, 200 kiB RAM, ID 0xF000D830"},
        LineCase{"UnknownId", PartInfo{.id = 0xABC, .boot_code = "2.12"},
                 "Unknown part, ID 0x00000ABC, boot code 2.12"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovmir
