// The workflow with the real arm-none-eabi-objcopy, which Debian has for the native build only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "workflow_processes_fixture.h"

namespace tovmir {
namespace {

using ::testing::ElementsAre;
using testing::FlashWorkflowProcessesTest;
using testing::kOldStamp;
using testing::ReadFile;

TEST_F(FlashWorkflowProcessesTest, ObjcopyConvertsThePatchedImageOnceWhileItIsUnchanged) {
  const std::string image = GiveImage("blink.bin", 3000);
  settings_.FILE = folder_ / "blink.bin";

  workflow_.ConvertImage(settings_);
  ASSERT_THAT(window_.status, ElementsAre("Done 0"));
  const std::string hex = ReadFile(folder_ / "blink.hex");

  // The HEX file decodes back to the patched image.
  const std::unique_ptr<Process> decode =
      launcher_->LaunchTool(settings_.OBJCOPY, R"(-I ihex -O binary "blink.hex" "decoded.bin")",
                            folder_.path(), ToolOutput::Own);
  ASSERT_TRUE(decode) << "error " << launcher_->LastError();
  ASSERT_TRUE(decode->Wait(std::nullopt));
  const std::string patched = testing::ReferencePatch(image, true, true);
  EXPECT_EQ(ReadFile(folder_ / "decoded.bin"), patched);
  EXPECT_EQ(ReadFile(settings_.FILE), patched);
  EXPECT_EQ(FileTimeStamp(settings_.FILE), kOldStamp);

  // Now the HEX file is newer: a second conversion does nothing.
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(window_.status, ElementsAre("Done 0"));
  EXPECT_EQ(ReadFile(folder_ / "blink.hex"), hex);
  EXPECT_EQ(ReadFile(settings_.FILE), patched);
}

TEST_F(FlashWorkflowProcessesTest, LpcspWritesTheHexThatObjcopyMadeFirst) {
  const std::string image = GiveImage("blink.bin", 1000);
  settings_.SELECT = 1;
  settings_.FILE = folder_ / "blink.bin";

  workflow_.WriteImage(settings_);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "blink.hex"));
  RunTicksUntilIdle();

  EXPECT_THAT(window_.status, ElementsAre("Done 0", "Wait", "Done 0"));
  const std::vector<testing::FakeRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_THAT(runs[0].arguments,
              ElementsAre(testing::kFakeProgrammer, "-C3", "-P3:115200", "-F12000", "blink.hex"));
}

// Without "./" in front, objcopy would take the name for options and make no HEX file.
TEST_F(FlashWorkflowProcessesTest, NameBeginningWithDashIsConvertedAndWrittenAsAFile) {
  GiveImage("-blink.bin", 1000);
  settings_.SELECT = 1;
  settings_.FILE = folder_ / "-blink.bin";

  workflow_.WriteImage(settings_);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "-blink.hex"));
  RunTicksUntilIdle();

  EXPECT_THAT(window_.status, ElementsAre("Done 0", "Wait", "Done 0"));
  const std::vector<testing::FakeRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_THAT(runs[0].arguments,
              ElementsAre(testing::kFakeProgrammer, "-C3", "-P3:115200", "-F12000", "./-blink.hex"));
}

}  // namespace
}  // namespace tovmir
