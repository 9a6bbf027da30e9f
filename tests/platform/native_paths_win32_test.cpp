#include <windows.h>

#include <gtest/gtest.h>

#include "common/path_operations.h"
#include "platform/native_paths.h"

namespace tovmir {
namespace {

// The tests run under the Japanese code page (the Wine runner's locale gives it).
TEST(NativePathSyntax, TakesTheLeadBytesOfTheSystemsCodePage) {
  ASSERT_EQ(GetACP(), 932u) << "run the tests under code page 932 (tools/wine-run does)";
  // 表 is 0x95 0x5C: its second byte is no separator.
  EXPECT_EQ(FolderPart("C:\\\x95\x5C\\a.bin", NativePathSyntax()), "C:\\\x95\x5C\\");
  EXPECT_EQ(NamePart("C:\\fw\\\x95\x5C", NativePathSyntax()), "\x95\x5C");
  // 0xA0 to 0xDF are single-byte katakana, no lead bytes.
  EXPECT_EQ(NamePart("C:\\\xB1\\a.bin", NativePathSyntax()), "a.bin");
  EXPECT_EQ(FolderPart("C:/fw/a.bin", NativePathSyntax()), "C:");
}

TEST(ExecutableFolder, IsTheFolderOfTheModulesFullPath) {
  char path[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  const std::string folder = ExecutableFolder();
  EXPECT_EQ(folder + "platform_test.exe", path);
  EXPECT_EQ(folder.substr(1, 2), ":\\") << "a full Windows path, with its drive";
}

}  // namespace
}  // namespace tovmir
