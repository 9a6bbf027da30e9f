#include "flash/write_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/recorded_transcripts.h"

namespace tovmir {
namespace {

using testing::Chunks;
using testing::RecordedImage;
using testing::RecordedTranscript;

const std::uint64_t kImageBytes = RecordedImage().size();

// The recorded writes send 92 data lines for each 4 kiB piece: for sectors 1, 2 and 4 to 7 one
// piece each (sector 3 is blank and skipped), for the 32 kiB sector 8, which holds the last
// 8232 bytes of the image, two and one of 40 bytes (4 lines), and then one for sector 0.
constexpr std::uint64_t kBytesBeforeSector0 = (6 * 92 + 2 * 92 + 4) * 45;

class RecordedWrites : public ::testing::TestWithParam<std::tuple<const char*, std::size_t>> {};

// Fed as the pipe might hand it over, the share rises in order, stays below the whole until
// "Download Finished" and is whole from its last letter on.
TEST_P(RecordedWrites, RiseInOrderToTheWholeAtDownloadFinished) {
  const auto& [name, chunk_size] = GetParam();
  const std::string text = RecordedTranscript(name);
  const std::size_t finished_at = text.find("Download Finished") + 17;

  WriteProgress before_sector0(kImageBytes);
  const std::string_view sectors1to8 = std::string_view(text).substr(0, text.find("Sector 0: "));
  for (const std::string_view chunk : Chunks(sectors1to8, chunk_size)) before_sector0.Feed(chunk);
  EXPECT_EQ(before_sector0.BytesDone(), kBytesBeforeSector0);

  WriteProgress progress(kImageBytes);
  std::size_t fed = 0;
  std::uint64_t last_bytes = 0;
  int last_percent = 0;
  for (const std::string_view chunk : Chunks(text, chunk_size)) {
    progress.Feed(chunk);
    fed += chunk.size();
    EXPECT_GE(progress.BytesDone(), last_bytes);
    EXPECT_GE(progress.Percent(), last_percent);
    EXPECT_EQ(progress.Finished(), fed >= finished_at) << "after " << fed << " bytes";
    if (!progress.Finished()) {
      EXPECT_LT(progress.BytesDone(), kImageBytes);
      EXPECT_LE(progress.Percent(), 99);
    }
    last_bytes = progress.BytesDone();
    last_percent = progress.Percent();
  }
  EXPECT_EQ(progress.BytesDone(), kImageBytes);
  EXPECT_EQ(progress.Percent(), 100);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, RecordedWrites,
                         ::testing::Combine(::testing::Values("lpc2148_write.txt",
                                                              "lpc2148_write_verify.txt",
                                                              "lpc2148_write_wipe.txt"),
                                            ::testing::Values(1, 3, 64, 100000)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param);
                           name = name.substr(0, name.find('.'));
                           return name + "_InChunksOf" + std::to_string(std::get<1>(info.param));
                         });

TEST(WriteProgress, StaysWhereAStoppedWriteStopped) {
  const std::string text = RecordedTranscript("lpc2148_write_stopped.txt");
  for (const std::size_t chunk_size : {1, 100000}) {
    WriteProgress progress(kImageBytes);
    for (const std::string_view chunk : Chunks(text, chunk_size)) progress.Feed(chunk);
    // Sectors 1 and 2 whole, sector 3 blank, and 37 lines of sector 4 after its three steps.
    EXPECT_EQ(progress.BytesDone(), (92 + 92 + 37) * 45);
    EXPECT_EQ(progress.Percent(), 24);
    EXPECT_FALSE(progress.Finished());
  }
}

struct TextCase {
  const char* name;
  std::vector<const char*> chunks;
  std::uint64_t lines;  // the data lines that the text shows
};

class ProgressTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgressTexts, CountTheDataLinesOnly) {
  WriteProgress progress(1000000);
  for (const char* chunk : GetParam().chunks) progress.Feed(chunk);
  EXPECT_EQ(progress.BytesDone(), GetParam().lines * 45);
  EXPECT_FALSE(progress.Finished());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressTexts,
    ::testing::Values(
        TextCase{"SynchronisingDots", {"Synchronizing (ESC to abort)....", ".... OK\n"}, 0},
        TextCase{"WipingDot", {"Wiping Device. OK \n"}, 0},
        TextCase{"ThreeStepsBeforeData", {"Sector 1: ......\n"}, 3},
        TextCase{"TwoStepsInSectorZero", {"Sector 0: ......\n"}, 4},
        TextCase{"TwoStepsAfterWipe", {"Wiping Device. OK \n", "Sector 5: ......\n"}, 4},
        TextCase{"OneStepAfterEachPart", {"Sector 8: .....|...|..\n"}, 2 + 2 + 1},
        TextCase{"BlankSectorsMessageHasADot",
                 {"Sector 3: ..Whole sector contents is 0xFFs, skipping programming.\n"},
                 0},
        TextCase{"ErrorAfterTheDots", {"Sector 1: .....Wrong answer on Copy-Command\n"}, 2},
        TextCase{"HeaderCutAnywhere", {"Sec", "tor 1", "2:", " ...", "..\n"}, 2},
        TextCase{
            "SectorWordElsewhere", {"Wrong answer on Prepare-Command (1) (Sector 1): ....\n"}, 0},
        TextCase{"NotASectorNumber", {"Sector x: .....\n", "Sector : .....\n"}, 0},
        TextCase{"NewLineEndsTheSectorLine", {"Sector 1: ....\n....\n"}, 1},
        TextCase{"CarriageReturnEndsTheSectorLine", {"Sector 1: ....\rSector 2: .....\n"}, 3},
        TextCase{"WindowsLineEnds", {"Sector 1: ....\r\n", "Sector 2: .....\r\n"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteProgress, NeverReachesTheWholeBeforeDownloadFinished) {
  WriteProgress progress(100);
  progress.Feed("Sector 0: ..");
  EXPECT_EQ(progress.Percent(), 0);
  progress.Feed("..");
  EXPECT_EQ(progress.BytesDone(), 90);
  progress.Feed(std::string(50, '.') + "\n");
  EXPECT_EQ(progress.BytesDone(), 99);
  EXPECT_EQ(progress.Percent(), 99);
  progress.Feed("Download Finished... taking 0 seconds\n");
  EXPECT_TRUE(progress.Finished());
  EXPECT_EQ(progress.BytesDone(), 100);
  EXPECT_EQ(progress.Percent(), 100);
}

TEST(WriteProgress, OfAnEmptyImageIsNoneUntilFinished) {
  WriteProgress progress(0);
  progress.Feed("Sector 0: .......\n");
  EXPECT_EQ(progress.BytesDone(), 0);
  EXPECT_EQ(progress.Percent(), 0);
  progress.Feed("Download Finished and Verified correct... taking 1 seconds\n");
  EXPECT_EQ(progress.Percent(), 100);
}

TEST(HexImageBytes, CountsTheDataRecordsBytes) {
  // 16 and 4 data bytes, an extended linear address between them, and an end-of-file record.
  EXPECT_EQ(HexImageBytes(":10000000000102030405060708090A0B0C0D0E0F78\n"
                          ":020000040001F9\n"
                          ":04000000DEADBEEFC4\n"
                          ":00000001FF\n"),
            20u);
  EXPECT_EQ(HexImageBytes(""), 0u);
}

}  // namespace
}  // namespace tovmir
