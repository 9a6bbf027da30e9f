#include <gtest/gtest.h>

#include "helpers/temp_folder.h"
#include "platform/file_time.h"

namespace tovmir {
namespace {

// FindFirstFileA takes these as wildcards; no file can have such a name.
TEST(FileTimeStamp, NameWithWildcardsHasNoStampEvenWhenAFileMatches) {
  const testing::TempFolder folder;
  testing::WriteFile(folder / "blink.bin", "image");
  ASSERT_NE(FileTimeStamp(folder / "blink.bin"), kNoFileTimeStamp);
  for (const char* name : {"*.bin", "blink.?in", "b*", "blink<", "blink.bi>", "blink\".bin"}) {
    EXPECT_EQ(FileTimeStamp(folder / name), kNoFileTimeStamp) << name;
  }
}

}  // namespace
}  // namespace tovmir
