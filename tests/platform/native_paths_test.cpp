#include "platform/native_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovmir {
namespace {

TEST(ExecutableFolder, IsTheFolderOfTheRunningTest) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(NativePathSyntax().IsSeparatorAt(folder, folder.size() - 1)) << folder;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "platform_test" TOVMIR_EXECUTABLE_SUFFIX));
}

}  // namespace
}  // namespace tovmir
