#include "platform/posix/ini_file_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/error.h"
#include "config/settings.h"
#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr const char* kFirstFile =
    "[TOVMIR]\n"
    "LEFT=202\n"
    "TOP=116\n"
    "COM=\n"
    "BAUD=115200\n"
    "OSC=12000\n"
    "LPC21ISP=lpc21isp\n"
    "LPCSP=lpcsp\n"
    "OBJCOPY=arm-none-eabi-objcopy\n"
    "TERATERM=ttermpro\n"
    "TERMBAUD=9600\n"
    "PATH=\n"
    "SELECT=0\n"
    "CONTROL=1\n"
    "FILE=\n"
    "CHECKSUM=0\n"
    "CRP=0\n";

class IniFileStoreTest : public ::testing::Test {
 protected:
  Settings Load() const { return LoadSettings(store_, file_, DefaultSettings()); }
  void Save(const Settings& settings) { SaveSettings(store_, file_, settings); }

  std::string SaveError(const Settings& settings) {
    try {
      Save(settings);
    } catch (const Error& error) {
      return error.what();
    }
    return "no error";
  }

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

TEST_F(IniFileStoreTest, FirstSaveWritesTheListingThatReadsBack) {
  EXPECT_EQ(Load(), DefaultSettings());
  EXPECT_FALSE(std::filesystem::exists(file_)) << "loading created the file";

  Save(DefaultSettings());

  EXPECT_EQ(ReadFile(file_), kFirstFile);
  EXPECT_EQ(Load(), DefaultSettings());
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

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
            "OBJCOPY=arm-none-eabi-objcopy\r\nTERATERM=ttermpro\r\nTERMBAUD=9600\r\nPATH=\r\n"
            "SELECT=0\r\nCONTROL=1\r\nFILE=\r\nCHECKSUM=0\r\n"
            "\r\n"
            "[LAST]\r\n"
            "X=y\r\n");
}

TEST_F(IniFileStoreTest, SavingTwiceLeavesTheFileByteIdentical) {
  WriteFile(file_, "[A]\nb=c\n");
  Save(Changed());
  const std::string once = ReadFile(file_);
  Save(Changed());
  EXPECT_EQ(ReadFile(file_), once);
  EXPECT_EQ(Load(), Changed());
}

TEST_F(IniFileStoreTest, FileWithoutWriteBitsIsRefusedAndUnchanged) {
  WriteFile(file_, "[TOVMIR]\nLEFT=1\n");
  std::filesystem::permissions(
      file_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);

  EXPECT_EQ(SaveError(Changed()), file_ + " に書き込めません");
  EXPECT_EQ(ReadFile(file_), "[TOVMIR]\nLEFT=1\n");
}

TEST_F(IniFileStoreTest, FolderThatCannotHoldFilesIsRefused) {
  WriteFile(folder_ / "plain", "");
  const std::string inside_file = folder_ / "plain/tovmir.ini";
  try {
    SaveSettings(store_, inside_file, DefaultSettings());
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), inside_file + " に書き込めません");
  }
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

TEST_F(IniFileStoreTest, LongValuesAreCutTo2047BytesAndAtNul) {
  WriteFile(file_, "[TOVMIR]\nFILE=" + std::string(3000, 'f') + "\nCOM=ab" + std::string(1, '\0') +
                       "cd\n");
  const Settings loaded = Load();
  EXPECT_EQ(loaded.FILE, std::string(2047, 'f'));
  EXPECT_EQ(loaded.COM, "ab");
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(IniFileStoreTest, KilledSaveLeavesOldOrNewFile) {
  WriteFile(file_, "[OTHER]\nkeep=1\n");
  Save(DefaultSettings());
  const std::string old_contents = ReadFile(file_);
  Save(Changed());
  const std::string new_contents = ReadFile(file_);
  ASSERT_NE(old_contents, new_contents);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int saw_old = 0;
  int saw_new = 0;
  for (int run = 0; run < 300; ++run) {
    WriteFile(file_, old_contents);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IniFileStore store;
      SaveSettings(store, file_, Changed());
      _exit(0);
    }
    usleep(static_cast<useconds_t>(delay_us(random)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    const std::string contents = ReadFile(file_);
    ASSERT_TRUE(contents == old_contents || contents == new_contents) << "run " << run;
    (contents == old_contents ? saw_old : saw_new)++;
  }
  // Both outcomes must have been seen, or the delays missed the save altogether.
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

}  // namespace
}  // namespace tovmir
