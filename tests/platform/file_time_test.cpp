#include "platform/file_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "helpers/file_times.h"
#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using testing::AccessTime;
using testing::LocalTime;
using testing::ModificationTime;
using testing::SetFileTimes;
using testing::TempFolder;

class FileTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteFile(file_, "image"); }

  TempFolder folder_;
  const std::string file_ = folder_ / "blink.bin";
};

TEST_F(FileTimeTest, PacksLocalDateAndTimeInDosForm) {
  SetFileTimes(file_, 0, LocalTime(2024, 3, 5, 14, 7, 9));
  // date (44 << 9 | 3 << 5 | 5) = 0x5865, time (14 << 11 | 7 << 5 | 9 / 2) = 0x70E4
  EXPECT_EQ(FileTimeStamp(file_), 0x586570E4);
}

TEST_F(FileTimeTest, YearsOutsideTheDosRangeHaveNoStamp) {
  SetFileTimes(file_, 0, LocalTime(1979, 12, 31, 23, 59, 58));
  EXPECT_EQ(FileTimeStamp(file_), kNoFileTimeStamp);
  SetFileTimes(file_, 0, LocalTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(FileTimeStamp(file_), 0x00210000);
  SetFileTimes(file_, 0, LocalTime(2108, 1, 1, 0, 0, 0));
  EXPECT_EQ(FileTimeStamp(file_), kNoFileTimeStamp);
}

TEST_F(FileTimeTest, MissingFileAndFolderHaveNoStamp) {
  EXPECT_EQ(FileTimeStamp(folder_ / "missing.bin"), kNoFileTimeStamp);
  EXPECT_EQ(FileTimeStamp(folder_.path()), kNoFileTimeStamp);
}

TEST_F(FileTimeTest, SetStampRoundTripsAtTwoSecondsAndKeepsAccessTime) {
  const std::time_t access = LocalTime(2020, 6, 1, 8, 0, 0);
  SetFileTimes(file_, access, LocalTime(2021, 1, 1, 0, 0, 0));
  const std::int32_t stamp = 0x586570E4;  // 2024-03-05 14:07:08

  ASSERT_TRUE(SetFileTimeStamp(file_, stamp));

  EXPECT_EQ(FileTimeStamp(file_), stamp);
  EXPECT_EQ(ModificationTime(file_), LocalTime(2024, 3, 5, 14, 7, 8));
  EXPECT_EQ(AccessTime(file_), access);
}

TEST_F(FileTimeTest, InvalidStampOrMissingFileChangesNothing) {
  const std::time_t before = LocalTime(2021, 1, 1, 0, 0, 0);
  SetFileTimes(file_, before, before);
  const std::int32_t invalid[] = {
      kNoFileTimeStamp,  // month 15, day 31, 31:63:62
      0x59A570E4,        // 2024-13-05
      0x586070E4,        // 2024-03-00
      0x5865C8E4,        // 25:07:08
  };
  for (const std::int32_t stamp : invalid) {
    EXPECT_FALSE(SetFileTimeStamp(file_, stamp)) << std::hex << stamp;
  }
  EXPECT_EQ(ModificationTime(file_), before);
  EXPECT_FALSE(SetFileTimeStamp(folder_ / "missing.bin", 0x586570E4));
}

}  // namespace
}  // namespace tovmir
