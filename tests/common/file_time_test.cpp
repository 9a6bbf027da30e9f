#include "common/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using testing::TempFolder;

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void SetTimes(const std::string& file, std::time_t access, std::time_t modification) {
  const timespec times[2] = {{access, 0}, {modification, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

struct stat StatusOf(const std::string& file) {
  struct stat status {};
  EXPECT_EQ(stat(file.c_str(), &status), 0);
  return status;
}

class FileTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteFile(file_, "image"); }

  TempFolder folder_;
  const std::string file_ = folder_ / "blink.bin";
};

TEST_F(FileTimeTest, PacksLocalDateAndTimeInDosForm) {
  SetTimes(file_, 0, LocalTime(2024, 3, 5, 14, 7, 9));
  // date (44 << 9 | 3 << 5 | 5) = 0x5865, time (14 << 11 | 7 << 5 | 9 / 2) = 0x70E4
  EXPECT_EQ(FileTimeStamp(file_), 0x586570E4);
}

TEST_F(FileTimeTest, YearsOutsideTheDosRangeHaveNoStamp) {
  SetTimes(file_, 0, LocalTime(1979, 12, 31, 23, 59, 58));
  EXPECT_EQ(FileTimeStamp(file_), kNoFileTimeStamp);
  SetTimes(file_, 0, LocalTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(FileTimeStamp(file_), 0x00210000);
  SetTimes(file_, 0, LocalTime(2108, 1, 1, 0, 0, 0));
  EXPECT_EQ(FileTimeStamp(file_), kNoFileTimeStamp);
}

TEST_F(FileTimeTest, MissingFileAndFolderHaveNoStamp) {
  EXPECT_EQ(FileTimeStamp(folder_ / "missing.bin"), kNoFileTimeStamp);
  EXPECT_EQ(FileTimeStamp(folder_.path()), kNoFileTimeStamp);
}

TEST_F(FileTimeTest, SetStampRoundTripsAtTwoSecondsAndKeepsAccessTime) {
  const std::time_t access = LocalTime(2020, 6, 1, 8, 0, 0);
  SetTimes(file_, access, LocalTime(2021, 1, 1, 0, 0, 0));
  const std::int32_t stamp = 0x586570E4;  // 2024-03-05 14:07:08

  ASSERT_TRUE(SetFileTimeStamp(file_, stamp));

  EXPECT_EQ(FileTimeStamp(file_), stamp);
  EXPECT_EQ(StatusOf(file_).st_mtim.tv_sec, LocalTime(2024, 3, 5, 14, 7, 8));
  EXPECT_EQ(StatusOf(file_).st_atim.tv_sec, access);
}

TEST_F(FileTimeTest, InvalidStampOrMissingFileChangesNothing) {
  const std::time_t before = LocalTime(2021, 1, 1, 0, 0, 0);
  SetTimes(file_, before, before);
  const std::int32_t invalid[] = {
      kNoFileTimeStamp,  // month 15, day 31, 31:63:62
      0x59A570E4,        // 2024-13-05
      0x586070E4,        // 2024-03-00
      0x5865C8E4,        // 25:07:08
  };
  for (const std::int32_t stamp : invalid) {
    EXPECT_FALSE(SetFileTimeStamp(file_, stamp)) << std::hex << stamp;
  }
  EXPECT_EQ(StatusOf(file_).st_mtim.tv_sec, before);
  EXPECT_FALSE(SetFileTimeStamp(folder_ / "missing.bin", 0x586570E4));
}

}  // namespace
}  // namespace tovmir
