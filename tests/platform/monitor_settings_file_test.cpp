// The serial monitor's keys in the settings file, through the platform's own profile store, on
// both builds: they come after the sixteen keys, and a file without them still reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/monitor_settings.h"
#include "config/settings.h"
#include "helpers/error_message.h"
#include "helpers/first_settings_file.h"
#include "helpers/temp_folder.h"
#include "platform/profile_store_factory.h"

namespace tovmir {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr MonitorSettings kDefaults{
    .TERMLEFT = 690, .TERMTOP = 116, .TERMWIDTH = 480, .TERMHEIGHT = 320, .TERMHEX = false};

class MonitorSettingsFileTest : public ::testing::Test {
 protected:
  MonitorSettings Load() const { return LoadMonitorSettings(*store_, file_, kDefaults); }

  // The line end of the platform's store, as in its first file.
  static std::string LineEnd() {
    return testing::kFirstSettingsFile.ends_with("\r\n") ? "\r\n" : "\n";
  }

  testing::TempFolder folder_;
  const std::string file_ = folder_ / "tovmir.ini";
  const std::unique_ptr<ProfileStore> store_ = MakeProfileStore();
};

TEST_F(MonitorSettingsFileTest, FileOfTheSixteenKeysReadsWithTheMonitorDefaults) {
  WriteFile(file_, std::string(testing::kFirstSettingsFile));
  EXPECT_EQ(Load(), kDefaults);
  EXPECT_EQ(LoadSettings(*store_, file_, DefaultSettings()), DefaultSettings());
}

TEST_F(MonitorSettingsFileTest, SavedAfterTheSixteenKeysAndReadBack) {
  SaveSettings(*store_, file_, DefaultSettings());
  const MonitorSettings changed{
      .TERMLEFT = -30, .TERMTOP = 40, .TERMWIDTH = 700, .TERMHEIGHT = 250, .TERMHEX = true};
  SaveMonitorSettings(*store_, file_, changed);

  const std::string end = LineEnd();
  EXPECT_EQ(ReadFile(file_), std::string(testing::kFirstSettingsFile) + "TERMLEFT=-30" + end +
                                 "TERMTOP=40" + end + "TERMWIDTH=700" + end + "TERMHEIGHT=250" +
                                 end + "TERMHEX=1" + end);
  EXPECT_EQ(Load(), changed);
  EXPECT_EQ(LoadSettings(*store_, file_, DefaultSettings()), DefaultSettings());

  SaveSettings(*store_, file_, DefaultSettings());
  EXPECT_EQ(Load(), changed) << "saving the sixteen keys leaves the monitor's alone";
}

TEST_F(MonitorSettingsFileTest, ValuesAreReadByTheIntegerRule) {
  const std::string end = LineEnd();
  WriteFile(file_, "[TOVMIR]" + end + "TERMLEFT=0x20" + end + "TERMTOP=wide" + end +
                       "TERMWIDTH=" + end + "TERMHEX=7" + end);
  const MonitorSettings expected{
      .TERMLEFT = 32, .TERMTOP = 116, .TERMWIDTH = 480, .TERMHEIGHT = 320, .TERMHEX = true};
  EXPECT_EQ(Load(), expected);
}

TEST_F(MonitorSettingsFileTest, ReadOnlyFileIsRefusedWithTheSettingsMessageAndUnchanged) {
  WriteFile(file_, "[TOVMIR]\r\nTERMLEFT=1\r\n");
  // No write permission bit on POSIX, the read-only attribute on Windows.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
  EXPECT_EQ(testing::ErrorMessage([&] { SaveMonitorSettings(*store_, file_, kDefaults); }),
            file_ + " に書き込めません");
  EXPECT_EQ(ReadFile(file_), "[TOVMIR]\r\nTERMLEFT=1\r\n");
}

}  // namespace
}  // namespace tovmir
