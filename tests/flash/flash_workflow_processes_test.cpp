// The workflow on real processes: the fake programmer for lpc21isp and lpcsp, the real
// arm-none-eabi-objcopy, and an xterm standing in for the terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/file_time.h"
#include "common/path_operations.h"
#include "flash/flash_workflow.h"
#include "helpers/eventually.h"
#include "helpers/fake_programmer.h"
#include "helpers/image_fixtures.h"
#include "helpers/scoped_environment.h"
#include "helpers/temp_folder.h"
#include "helpers/terminal_windows.h"
#include "platform/image_files_factory.h"
#include "platform/launcher_factory.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::ReadFile;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kOldStamp = 0x50210000;  // 2020-01-01 00:00:00
constexpr auto kTick = 100ms;

// The status line and wait timer of the window, and the patcher's message.
class RecordingWindow final : public StatusLine, public WaitTimer, public FileErrorMessage {
 public:
  void ShowStatus(const std::string& text) override { status.push_back(text); }
  void Start() override { running = true; }
  void Stop() override { running = false; }
  void Show() override { ++messages; }

  std::vector<std::string> status;
  bool running = false;
  int messages = 0;
};

class FlashWorkflowProcessesTest : public ::testing::Test {
 protected:
  FlashWorkflowProcessesTest() {
    settings_.COM = "COM3";
    settings_.LPC21ISP = testing::kFakeProgrammer;
    settings_.LPCSP = testing::kFakeProgrammer;
    settings_.TERATERM = testing::kFakeTerminal;
    settings_.CHECKSUM = true;
    settings_.CRP = true;
  }

  // The wait timer's ticks, every 100 ms, as the window's timer runs them: count of them, or
  // until the timer stops (at most 10 s).
  void RunTicks(int count) {
    Clock::time_point next = Clock::now();
    for (int tick = 0; tick < count; ++tick) {
      next += kTick;
      std::this_thread::sleep_until(next);
      if (window_.running) workflow_.PollFlashTool();
    }
  }

  void RunTicksUntilIdle() {
    for (int tick = 0; tick < 100 && window_.running; ++tick) RunTicks(1);
  }

  std::string GiveImage(const std::string& name, std::size_t size) {
    const std::string image = RandomImage(size);
    testing::WriteFile(folder_ / name, image);
    EXPECT_TRUE(SetFileTimeStamp(folder_ / name, kOldStamp));
    return image;
  }

  static std::string RandomImage(std::size_t size) { return testing::RandomImage(size, 7); }

  std::vector<testing::FakeRun> Runs() const { return testing::ReadFakeRuns(record_); }

  // The folder as the programs see it, without the trailing separator.
  std::string Folder() const { return folder_.path().substr(0, folder_.path().size() - 1); }

  testing::TempFolder folder_;
  const std::string record_ = folder_ / "runs";
  testing::ScopedEnvironment record_variable_{testing::kFakeRecordVariable, record_};
  Settings settings_ = DefaultSettings();
  RecordingWindow window_;
  const std::unique_ptr<ProgramLauncher> launcher_ = MakeProgramLauncher(0);
  const std::unique_ptr<TerminalCloser> closer_ = MakeTerminalCloser();
  const std::unique_ptr<ImageFiles> files_ = MakeImageFiles();
  FlashWorkflow workflow_{{*launcher_, *closer_, *files_, window_, window_, window_},
                          ExecutableFolder()};
};

struct ProgrammerCase {
  const char* name;
  std::int32_t select;
  const char* image;
  std::vector<std::string> arguments;  // after argv[0]
};

class Programmers : public FlashWorkflowProcessesTest,
                    public ::testing::WithParamInterface<ProgrammerCase> {};

TEST_P(Programmers, GetTheirArgumentsInTheImageFolderAndTheirEndIsReported) {
  const testing::ScopedEnvironment exit_code(testing::kFakeExitCodeVariable, "7");
  GiveImage(GetParam().image, 64);
  settings_.SELECT = GetParam().select;
  settings_.FILE = folder_ / GetParam().image;

  workflow_.WriteImage(settings_);
  RunTicksUntilIdle();

  EXPECT_THAT(window_.status, ElementsAre("Wait", "Done 7"));
  const std::vector<testing::FakeRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].folder, Folder());
  std::vector<std::string> expected = {testing::kFakeProgrammer};
  expected.insert(expected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(runs[0].arguments, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Programmers,
                         ::testing::Values(ProgrammerCase{"Lpc21ispRawImage",
                                                          0,
                                                          "my blink.bin",
                                                          {"-control", "-bin", "my blink.bin",
                                                           "COM3", "115200", "12000"}},
                                           ProgrammerCase{"LpcspHexImage",
                                                          1,
                                                          "my \"blink\".hex",
                                                          {"-C3", "-P3:115200", "-F12000",
                                                           "my \"blink\".hex"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowProcessesTest, ObjcopyConvertsThePatchedImageOnceWhileItIsUnchanged) {
  const std::string image = GiveImage("blink.bin", 3000);
  settings_.FILE = folder_ / "blink.bin";

  workflow_.ConvertImage(settings_);
  ASSERT_THAT(window_.status, ElementsAre("Done 0"));
  const std::string hex = ReadFile(folder_ / "blink.hex");

  // The HEX file decodes back to the patched image.
  const std::unique_ptr<Process> decode = launcher_->LaunchTool(
      settings_.OBJCOPY, R"(-I ihex -O binary "blink.hex" "decoded.bin")", folder_.path());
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

TEST_F(FlashWorkflowProcessesTest, WriteClosesTheTerminalThatWasOpened) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr)
      << "this test needs an X display: run it through tools/with-display";
  const std::string title = "COM3:9600baud - Tera Term VT";
  workflow_.OpenTerminal(settings_);
  ASSERT_TRUE(testing::Eventually([&] { return testing::WindowShows(title); }))
      << "the stand-in terminal did not show";

  const Clock::time_point start = Clock::now();
  workflow_.WriteImage(settings_);  // no image: only the terminal is closed
  EXPECT_LT(Clock::now() - start, 900ms) << "the write waited the full second";
  EXPECT_FALSE(testing::WindowShows(title));
  EXPECT_THAT(window_.status, ElementsAre("File not found."));
}

TEST_F(FlashWorkflowProcessesTest, RealTickReportsTheEndOnceAndThenStops) {
  const testing::ScopedEnvironment exit_code(testing::kFakeExitCodeVariable, "9");
  const testing::ScopedEnvironment delay(testing::kFakeDelayVariable, "300");
  GiveImage("blink.bin", 64);
  settings_.FILE = folder_ / "blink.bin";

  workflow_.WriteImage(settings_);
  EXPECT_TRUE(window_.running);
  RunTicks(20);  // two seconds

  EXPECT_THAT(window_.status, ElementsAre("Wait", "Done 9"));
  EXPECT_FALSE(window_.running);
}

}  // namespace
}  // namespace tovmir
