#include "platform/win32/private_profile_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "config/settings.h"
#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// As the profile functions write a new file: lines end in CR LF.
constexpr const char* kFirstFile =
    "[TOVMIR]\r\n"
    "LEFT=202\r\n"
    "TOP=116\r\n"
    "COM=\r\n"
    "BAUD=115200\r\n"
    "OSC=12000\r\n"
    "LPC21ISP=lpc21isp.exe\r\n"
    "LPCSP=lpcsp.exe\r\n"
    "OBJCOPY=arm-none-eabi-objcopy.exe\r\n"
    "TERATERM=ttermpro.exe\r\n"
    "TERMBAUD=9600\r\n"
    "PATH=\r\n"
    "SELECT=0\r\n"
    "CONTROL=1\r\n"
    "FILE=\r\n"
    "CHECKSUM=0\r\n"
    "CRP=0\r\n";

class PrivateProfileStoreTest : public ::testing::Test {
 protected:
  Settings Load() const { return LoadSettings(store_, file_, DefaultSettings()); }
  void Save(const Settings& settings) { SaveSettings(store_, file_, settings); }

  std::string SaveError(const std::string& file) {
    try {
      SaveSettings(store_, file, Changed());
    } catch (const Error& error) {
      return error.what();
    }
    return "no error";
  }

  static Settings Changed() {
    Settings settings = DefaultSettings();
    settings.LEFT = -20;
    settings.COM = "COM3";
    settings.FILE = "C:\\fw\\blink.bin";
    settings.SELECT = 1;
    settings.CHECKSUM = true;
    return settings;
  }

  TempFolder folder_;
  const std::string file_ = folder_ / "tovmir.ini";
  PrivateProfileStore store_;
};

TEST_F(PrivateProfileStoreTest, FirstSaveWritesTheListingThatReadsBack) {
  EXPECT_EQ(Load(), DefaultSettings());
  EXPECT_FALSE(std::filesystem::exists(file_)) << "loading created the file";

  Save(DefaultSettings());

  EXPECT_EQ(ReadFile(file_), kFirstFile);
  EXPECT_EQ(Load(), DefaultSettings());
}

TEST_F(PrivateProfileStoreTest, SaveChangesOnlyTheKeysOfItsSection) {
  WriteFile(file_,
            "; settings of several tools\r\n"
            "[OTHER]\r\n"
            "LEFT=1\r\n"
            "[TOVMIR]\r\n"
            "EXTRA=kept\r\n"
            "CRP=1\r\n");

  Save(Changed());

  EXPECT_EQ(Load(), Changed());
  EXPECT_EQ(store_.Read(file_, "OTHER", "LEFT", "gone"), "1");
  EXPECT_EQ(store_.Read(file_, "TOVMIR", "EXTRA", "gone"), "kept");
  EXPECT_NE(ReadFile(file_).find("; settings of several tools\r\n"), std::string::npos);
}

TEST_F(PrivateProfileStoreTest, SavingTwiceLeavesTheFileByteIdentical) {
  WriteFile(file_, "[A]\r\nb=c\r\n");
  Save(Changed());
  const std::string once = ReadFile(file_);
  Save(Changed());
  EXPECT_EQ(ReadFile(file_), once);
}

TEST_F(PrivateProfileStoreTest, ReadOnlyFileIsRefusedAndUnchanged) {
  WriteFile(file_, "[TOVMIR]\r\nLEFT=1\r\n");
  ASSERT_NE(SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_READONLY), 0);

  EXPECT_EQ(SaveError(file_), file_ + " に書き込めません");
  EXPECT_EQ(ReadFile(file_), "[TOVMIR]\r\nLEFT=1\r\n");
  EXPECT_NE(GetFileAttributesA(file_.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(PrivateProfileStoreTest, FolderThatCannotHoldFilesIsRefused) {
  WriteFile(folder_ / "plain", "");
  const std::string inside_file = folder_ / "plain\\tovmir.ini";
  EXPECT_EQ(SaveError(inside_file), inside_file + " に書き込めません");
}

TEST_F(PrivateProfileStoreTest, LongValuesAreCutTo2047Bytes) {
  WriteFile(file_, "[TOVMIR]\r\nFILE=" + std::string(3000, 'f') + "\r\n");
  EXPECT_EQ(Load().FILE, std::string(2047, 'f'));
}

}  // namespace
}  // namespace tovmir
