#include "platform/posix/settings_location_probe.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "config/settings.h"
#include "helpers/error_message.h"
#include "helpers/temp_folder.h"
#include "platform/native_paths.h"
#include "platform/posix/settings_folder_store.h"
#include "platform/profile_store_factory.h"

namespace tovmir {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(FolderWritable, CreatesAndRemovesItsProbe) {
  const TempFolder folder;
  EXPECT_TRUE(FolderWritable(folder.path()));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Root may write anywhere the permission bits forbid, but not below a regular file.
TEST(FolderWritable, FolderBelowARegularFileIsNot) {
  const TempFolder folder;
  WriteFile(folder / "file", "");
  EXPECT_FALSE(FolderWritable(folder / "file/"));
  EXPECT_FALSE(FolderWritable(folder / "missing/"));
  // A file system that takes no new files, as a read-only mount.
  EXPECT_FALSE(FolderWritable("/proc/"));
}

TEST(PathExists, TellsFilesFoldersAndDevicesFromMissingNames) {
  const TempFolder folder;
  WriteFile(folder / "tovmir.ini", "");
  EXPECT_TRUE(PathExists(folder / "tovmir.ini"));
  EXPECT_TRUE(PathExists(folder.path()));
  EXPECT_TRUE(PathExists("/dev/null"));
  EXPECT_FALSE(PathExists(folder / "missing"));
}

// The test program's folder in the build tree can be written, so its file lies beside it.
TEST(UserSettingsFilePath, WritableExecutableFolderKeepsItBeside) {
  EXPECT_EQ(UserSettingsFilePath(), ExecutableFolder() + kSettingsFileName);
}

class SettingsFolderStoreTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  SettingsFolderStore store_{MakeProfileStore()};
};

TEST_F(SettingsFolderStoreTest, FirstSaveCreatesTheUserFolder) {
  const std::string file = folder_ / "config/tovmir/tovmir.ini";
  SaveSettings(store_, file, DefaultSettings());

  EXPECT_EQ(LoadSettings(store_, file, Settings()), DefaultSettings());
  struct stat status {};
  ASSERT_EQ(stat((folder_ / "config/tovmir").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(SettingsFolderStoreTest, FolderThatCantBeMadeFailsTheSaveWithItsMessage) {
  WriteFile(folder_ / "config", "not a folder");
  const std::string file = folder_ / "config/tovmir/tovmir.ini";
  EXPECT_EQ(testing::ErrorMessage([&] { SaveSettings(store_, file, DefaultSettings()); }),
            file + " に書き込めません");
  EXPECT_EQ(ReadFile(folder_ / "config"), "not a folder");
}

}  // namespace
}  // namespace tovmir
