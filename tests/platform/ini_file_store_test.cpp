#include "platform/posix/ini_file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "config/settings.h"
#include "helpers/killed_writes.h"
#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

class IniFileStoreTest : public ::testing::Test {
 protected:
  Settings Load() const { return LoadSettings(store_, file_, DefaultSettings()); }
  void Save(const Settings& settings) { SaveSettings(store_, file_, settings); }

  Settings Changed() const {
    Settings settings = DefaultSettings();
    settings.LEFT = -20;
    settings.COM = "/dev/ttyUSB0";
    settings.FILE = "/home/u/fw/blink.bin";
    settings.SELECT = 1;
    settings.CHECKSUM = true;
    return settings;
  }

  TempFolder folder_;
  const std::string file_ = folder_ / "tovmir.ini";
  IniFileStore store_;
};

TEST_F(IniFileStoreTest, SaveChangesOnlyTheKeysOfItsSectionInPlace) {
  const std::string before =
      "; settings of several tools\r\n"
      "[OTHER]\r\n"
      "LEFT=1\r\n"
      "\r\n"
      "[tovmir]\r\n"
      "; position\r\n"
      "left = 5\r\n"
      "EXTRA=kept\r\n"
      "CRP=1\r\n"
      "\r\n"
      "[LAST]\r\n"
      "X=y\r\n";
  WriteFile(file_, before);

  Save(DefaultSettings());

  EXPECT_EQ(ReadFile(file_),
            "; settings of several tools\r\n"
            "[OTHER]\r\n"
            "LEFT=1\r\n"
            "\r\n"
            "[tovmir]\r\n"
            "; position\r\n"
            "left=202\r\n"
            "EXTRA=kept\r\n"
            "CRP=0\r\n"
            "TOP=116\r\nCOM=\r\nBAUD=115200\r\nOSC=12000\r\nLPC21ISP=lpc21isp\r\nLPCSP=lpcsp\r\n"
            "OBJCOPY=arm-none-eabi-objcopy\r\nTERATERM=\r\nTERMBAUD=9600\r\nPATH=\r\n"
            "SELECT=0\r\nCONTROL=1\r\nFILE=\r\nCHECKSUM=0\r\n"
            "\r\n"
            "[LAST]\r\n"
            "X=y\r\n");
}

TEST_F(IniFileStoreTest, ReplacementKeepsTheFileMode) {
  WriteFile(file_, "");
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write |
                                          std::filesystem::perms::others_read);
  Save(Changed());
  struct stat status {};
  ASSERT_EQ(stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

TEST_F(IniFileStoreTest, ValuesAreCutAtNul) {
  WriteFile(file_, "[TOVMIR]\nCOM=ab" + std::string(1, '\0') + "cd\n");
  EXPECT_EQ(Load().COM, "ab");
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(IniFileStoreTest, KilledSaveLeavesOldOrNewFile) {
  WriteFile(file_, "[OTHER]\nkeep=1\n");
  Save(DefaultSettings());
  const std::string old_contents = ReadFile(file_);
  Save(Changed());
  const std::string new_contents = ReadFile(file_);
  ASSERT_NE(old_contents, new_contents);

  const testing::KilledWriteOutcomes outcomes = testing::KillWritesAtRandomMoments(
      file_, old_contents, new_contents, std::chrono::microseconds(3000), [this] {
        IniFileStore store;
        SaveSettings(store, file_, Changed());
      });
  // Both outcomes must have been seen, or the delays missed the save altogether.
  EXPECT_GT(outcomes.old_seen, 0);
  EXPECT_GT(outcomes.new_seen, 0);
}

}  // namespace
}  // namespace tovmir
