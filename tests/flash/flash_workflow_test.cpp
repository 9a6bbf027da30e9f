#include "flash/flash_workflow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

#include "helpers/temp_folder.h"
#include "platform/file_time.h"
#include "platform/image_files_factory.h"
#include "platform/native_paths.h"

namespace tovmir {
namespace {

using ::testing::ElementsAre;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// What the stand-ins saw, in order: launches, close requests, status texts, timer changes and
// the patcher's message.
using Events = std::vector<std::string>;

struct ProcessState {
  bool ended = false;
  std::uint32_t exit_code = 0;
  bool released = false;
  std::string output;  // written and not read yet
  std::vector<std::optional<std::chrono::milliseconds>> waits;
};

// Ends on Stop as a program ended by SIGTERM does.
class FakeProcess final : public Process {
 public:
  FakeProcess(std::shared_ptr<ProcessState> state, std::vector<std::string>& events)
      : state_(std::move(state)), events_(events) {}
  ~FakeProcess() override { state_->released = true; }
  bool Wait(std::optional<std::chrono::milliseconds> timeout) override {
    state_->waits.push_back(timeout);
    return state_->ended;
  }
  std::uint32_t ExitCode() override { return state_->exit_code; }
  void Stop() override {
    events_.push_back("stop");
    state_->ended = true;
    state_->exit_code = 143;
  }
  ProgramOutput ReadOutput() override { return {std::exchange(state_->output, {}), state_->ended}; }
  ProcessEvents Events() const override { return {3, 4}; }
  const ProcessState* state() const { return state_.get(); }

 private:
  std::shared_ptr<ProcessState> state_;
  std::vector<std::string>& events_;
};

class FakeLauncher final : public ProgramLauncher {
 public:
  explicit FakeLauncher(Events& events) : events_(events) {}

  std::unique_ptr<Process> LaunchTool(const std::string& file, const std::string& parameters,
                                      const std::string& directory, ToolOutput output) override {
    events_.push_back("launch " + file + " " + parameters);
    outputs.push_back(output);
    directories.push_back(directory);
    if (const auto failure = failures.find(file); failure != failures.end()) {
      last_error_ = failure->second;
      return nullptr;
    }
    auto state = std::make_shared<ProcessState>();
    if (const auto code = ends_at_once.find(file); code != ends_at_once.end()) {
      state->ended = true;
      state->exit_code = code->second;
    }
    if (const auto action = actions.find(file); action != actions.end()) action->second();
    processes.push_back(state);
    return std::make_unique<FakeProcess>(state, events_);
  }
  std::uint32_t LastError() const override { return last_error_; }

  std::map<std::string, std::uint32_t> failures;      // program -> reason of its failed start
  std::map<std::string, std::uint32_t> ends_at_once;  // program -> exit code
  std::map<std::string, std::function<void()>> actions;
  std::vector<std::shared_ptr<ProcessState>> processes;
  std::vector<std::string> directories;
  std::vector<ToolOutput> outputs;

 private:
  Events& events_;
  std::uint32_t last_error_ = 0;
};

class FakeCloser final : public TerminalCloser {
 public:
  explicit FakeCloser(Events& events) : events_(events) {}
  void AskToClose(const std::string& title) override { events_.push_back("close " + title); }

 private:
  Events& events_;
};

// The pane's text and watch are kept apart from the events: the tests of the pane read them.
class FakeWindow final : public StatusLine,
                         public WaitTimer,
                         public FileErrorMessage,
                         public ProgrammerOutput,
                         public ProgrammerWatch {
 public:
  explicit FakeWindow(Events& events) : events_(events) {}
  void ShowStatus(const std::string& text) override { events_.push_back("status " + text); }
  void Start() override {
    if (!running) events_.push_back("timer on");
    running = true;
  }
  void Stop() override {
    events_.push_back("timer off");
    running = false;
  }
  void Show() override { events_.push_back("message"); }
  void Clear() override { pane.clear(); }
  void Append(const std::string& text) override { pane += text; }
  void Watch(const ProcessEvents& events) override { watched = events; }
  void Unwatch() override { watched.reset(); }
  bool running = false;
  std::string pane;
  std::optional<ProcessEvents> watched;

 private:
  Events& events_;
};

constexpr std::int32_t kOldStamp = 0x50210000;  // 2020-01-01 00:00:00
const std::string kImage(1024, '\x11');

class FlashWorkflowTest : public ::testing::Test {
 protected:
  FlashWorkflowTest() {
    settings_.COM = "COM3";
    settings_.LPC21ISP = "lpc21isp";
    settings_.LPCSP = "lpcsp";
    settings_.OBJCOPY = "objcopy";
    settings_.TERATERM = "ttermpro";
    settings_.FILE = image_;
    settings_.CHECKSUM = true;
    // objcopy writes the HEX file now, so it is newer than the image, whose stamp is old.
    launcher_.ends_at_once["objcopy"] = 0;
    launcher_.actions["objcopy"] = [this] { WriteFile(hex_, ":00000001FF\n"); };
  }

  void GiveImage(std::int32_t stamp = kOldStamp) {
    WriteFile(image_, kImage);
    ASSERT_TRUE(SetFileTimeStamp(image_, stamp));
  }
  void GiveHex(std::int32_t stamp) {
    WriteFile(hex_, ":00000001FF\n");
    ASSERT_TRUE(SetFileTimeStamp(hex_, stamp));
  }
  bool ImagePatched() const { return ReadFile(image_) != kImage; }
  void Tick() {
    if (window_.running) workflow_.PollFlashTool();
  }
  ProcessState& Launched(std::size_t index) { return *launcher_.processes.at(index); }

  TempFolder folder_;
  const std::string image_ = folder_ / "blink.bin";
  const std::string hex_ = folder_ / "blink.hex";
  Settings settings_ = DefaultSettings();
  Events events_;
  FakeLauncher launcher_{events_};
  FakeCloser closer_{events_};
  FakeWindow window_{events_};
  std::unique_ptr<ImageFiles> files_ = MakeImageFiles();
  FlashWorkflow workflow_{
      {launcher_, closer_, *files_, window_, window_, window_, window_, window_},
      "/opt/tovmir/",
      NativePathSyntax()};
};

TEST_F(FlashWorkflowTest, Lpc21ispGetsTheRawImageAsItIs) {
  GiveImage();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch lpc21isp -control -bin "blink.bin" COM3 115200 12000)",
                                   "timer on", "status Wait"));
  EXPECT_THAT(launcher_.directories, ElementsAre(folder_.path()));
  EXPECT_FALSE(ImagePatched());
}

TEST_F(FlashWorkflowTest, ProgrammerIsPolledUntilItEnds) {
  GiveImage();
  workflow_.WriteImage(settings_);
  Tick();
  Tick();
  EXPECT_THAT(events_, ::testing::Contains("status Wait"));
  EXPECT_EQ(events_.back(), "status Wait");
  Launched(0).ended = true;
  Launched(0).exit_code = 3;
  Tick();
  Tick();
  EXPECT_THAT(std::vector(events_.end() - 2, events_.end()),
              ElementsAre("timer off", "status Done 3"));
}

TEST_F(FlashWorkflowTest, LpcspWithFreshHexSkipsTheConversion) {
  GiveImage(kOldStamp);
  GiveHex(kOldStamp + 2);  // two seconds later
  settings_.SELECT = Programmer::kLpcsp;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch lpcsp -C3 -P3:115200 -F12000 "blink.hex")", "timer on",
                                   "status Wait"));
  EXPECT_FALSE(ImagePatched());
}

TEST_F(FlashWorkflowTest, LpcspWithoutHexPatchesAndConvertsFirst) {
  GiveImage();
  settings_.SELECT = Programmer::kLpcsp;
  launcher_.ends_at_once["objcopy"] = 7;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(
      events_,
      ElementsAre(R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")", "status Done 7",
                  R"(launch lpcsp -C3 -P3:115200 -F12000 "blink.hex")", "timer on", "status Wait"));
  EXPECT_THAT(launcher_.directories, ElementsAre(folder_.path(), folder_.path()));
  EXPECT_TRUE(ImagePatched());
  EXPECT_EQ(FileTimeStamp(image_), kOldStamp);
}

struct NotBinaryCase {
  const char* name;
  const char* file;
  const char* hex_name;
};

class NotBinaryImages : public FlashWorkflowTest,
                        public ::testing::WithParamInterface<NotBinaryCase> {};

TEST_P(NotBinaryImages, AreNotConvertedButLpcspStillStarts) {
  settings_.SELECT = Programmer::kLpcsp;
  settings_.FILE = folder_ / GetParam().file;
  WriteFile(settings_.FILE, kImage);
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre("status Not binary.",
                                   std::string("launch lpcsp -C3 -P3:115200 -F12000 \"") +
                                       GetParam().hex_name + "\"",
                                   "timer on", "status Wait"));
  EXPECT_EQ(ReadFile(settings_.FILE), kImage);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotBinaryImages,
                         ::testing::Values(NotBinaryCase{"Elf", "blink.elf", "blink.hex"},
                                           NotBinaryCase{"UpperCaseBin", "BLINK.BIN", "BLINK.hex"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowTest, EmptyFileStillClosesTheTerminalFirst) {
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch ttermpro /BAUD=9600 /C=3 /M="/opt/tovmir/tovmir.ttl")",
                                   "close COM3:9600baud - Tera Term VT", "status File not found."));
  EXPECT_TRUE(Launched(0).released);
}

TEST_F(FlashWorkflowTest, EmptyLpcspPathRunsTheConversionThenFindsNoProgrammer) {
  GiveImage();
  settings_.SELECT = Programmer::kLpcsp;
  settings_.LPCSP.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")",
                                   "status Done 0", "status File not found."));
  EXPECT_FALSE(window_.running);
}

TEST_F(FlashWorkflowTest, SecondWriteStopsTheRunningProgrammerAndReportsOnlyItself) {
  GiveImage();
  workflow_.WriteImage(settings_);
  workflow_.WriteImage(settings_);
  const std::string launch = R"(launch lpc21isp -control -bin "blink.bin" COM3 115200 12000)";
  EXPECT_THAT(events_,
              ElementsAre(launch, "timer on", "status Wait", "stop", launch, "status Wait"));
  EXPECT_TRUE(Launched(0).released) << "the replaced handle was not released";
  Tick();
  EXPECT_EQ(events_.back(), "status Wait");
  Launched(1).ended = true;
  Launched(1).exit_code = 5;
  Tick();
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "status Done 5"), 1);
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                          [](const std::string& e) { return e.starts_with("status Done"); }),
            1);
}

TEST_F(FlashWorkflowTest, FailedLaunchStillReportsTheEarlierProgrammerItStopped) {
  GiveImage();
  workflow_.WriteImage(settings_);
  settings_.LPC21ISP = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.WriteImage(settings_);
  EXPECT_EQ(events_.back(), "status Error 2");
  EXPECT_THAT(events_, ::testing::Contains("stop"));
  EXPECT_TRUE(window_.running);
  EXPECT_FALSE(Launched(0).released);
  Tick();
  EXPECT_EQ(events_.back(), "status Done 143");
  EXPECT_THAT(window_.pane, ::testing::EndsWith("Not started: error 2\nExit code 143: ended by "
                                                "signal 15 (SIGTERM)\n"));
}

TEST_F(FlashWorkflowTest, PaneShowsTheCommandTheTextAsItComesAndTheExitCode) {
  GiveImage();
  window_.pane = "left from the last write\n";
  workflow_.WriteImage(settings_);
  EXPECT_THAT(launcher_.outputs, ElementsAre(ToolOutput::Captured));
  EXPECT_EQ(window_.pane, "Folder: " + folder_.path() +
                              "\nCommand: lpc21isp -control -bin blink.bin COM3 115200 12000\n");
  ASSERT_TRUE(window_.watched);
  const std::string opening = window_.pane;

  Launched(0).output = "Synchronizing";
  workflow_.ReadProgrammerOutput();
  Launched(0).output = "...";
  workflow_.ReadProgrammerOutput();
  EXPECT_EQ(window_.pane, opening + "Synchronizing...");

  // The last dots ended no line: the closing line starts one of its own.
  Launched(0).output = ". no answer";
  Launched(0).ended = true;
  Launched(0).exit_code = 1;
  Tick();
  EXPECT_EQ(window_.pane,
            opening +
                "Synchronizing.... no answer\nExit code 1: no answer from the part, or the "
                "image could not be read\n");
  EXPECT_EQ(events_.back(), "status Done 1");
  EXPECT_FALSE(window_.watched);
}

TEST_F(FlashWorkflowTest, StopEndsTheProgrammerAndItsEndIsReportedAsAnyOther) {
  GiveImage();
  workflow_.WriteImage(settings_);
  workflow_.Stop();
  Tick();
  EXPECT_THAT(std::vector(events_.end() - 3, events_.end()),
              ElementsAre("stop", "timer off", "status Done 143"));
  // Nothing runs any more: a second Stop asks nothing.
  workflow_.Stop();
  EXPECT_EQ(events_.back(), "status Done 143");
}

TEST_F(FlashWorkflowTest, ObjcopyAndTheTerminalKeepTheirOwnOutput) {
  GiveImage();
  workflow_.ConvertImage(settings_);
  workflow_.OpenTerminal(settings_);
  EXPECT_THAT(launcher_.outputs, ElementsAre(ToolOutput::Own, ToolOutput::Own));
  EXPECT_EQ(window_.pane, "");
}

TEST_F(FlashWorkflowTest, ExitCodeIsShownUnsigned) {
  GiveImage();
  workflow_.WriteImage(settings_);
  Launched(0).ended = true;
  Launched(0).exit_code = 0xFFFFFFFF;
  Tick();
  EXPECT_EQ(events_.back(), "status Done 4294967295");
}

TEST_F(FlashWorkflowTest, ConvertingAnUnchangedImageTwiceConvertsOnce) {
  GiveImage();
  workflow_.ConvertImage(settings_);
  const Events after_first = events_;
  const std::string patched = ReadFile(image_);
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(
      after_first,
      ElementsAre(R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")", "status Done 0"));
  EXPECT_EQ(events_, after_first);
  EXPECT_EQ(ReadFile(image_), patched);
}

TEST_F(FlashWorkflowTest, EqualStampsAreNotFresh) {
  GiveImage(kOldStamp);
  GiveHex(kOldStamp);
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")",
                                   "status Done 0"));
  EXPECT_TRUE(ImagePatched());
}

TEST_F(FlashWorkflowTest, MissingImageBesideHexDoesNothing) {
  GiveHex(kOldStamp);
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre());
}

TEST_F(FlashWorkflowTest, MissingImageAndHexShowTheMessageAndStillRunObjcopy) {
  launcher_.ends_at_once["objcopy"] = 1;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_,
              ElementsAre("message", R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")",
                          "status Done 1"));
  EXPECT_FALSE(std::filesystem::exists(image_));
}

// A HEX file made from an image that lacks the patch asked for would not boot: no objcopy then.
struct ReadOnlyImageCase {
  const char* name;
  bool checksum;
  bool crp;
  std::vector<std::string> events;
};

class ReadOnlyImageConversion : public FlashWorkflowTest,
                                public ::testing::WithParamInterface<ReadOnlyImageCase> {};

TEST_P(ReadOnlyImageConversion, RunsObjcopyOnlyWhenNoPatchWasAsked) {
  GiveImage();
  std::filesystem::permissions(image_, std::filesystem::perms::owner_read);
  settings_.CHECKSUM = GetParam().checksum;
  settings_.CRP = GetParam().crp;
  workflow_.ConvertImage(settings_);
  EXPECT_EQ(events_, GetParam().events);
  EXPECT_FALSE(ImagePatched());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "blink.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyImageConversion,
    ::testing::Values(ReadOnlyImageCase{"CheckSum", true, false, {"message"}},
                      ReadOnlyImageCase{"Crp", false, true, {"message"}},
                      ReadOnlyImageCase{
                          "Neither",
                          false,
                          false,
                          {R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")",
                           "status Done 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowTest, FailedObjcopyShowsTheReason) {
  GiveImage();
  launcher_.failures["objcopy"] = 13;
  workflow_.ConvertImage(settings_);
  EXPECT_EQ(events_.back(), "status Error 13");
}

TEST_F(FlashWorkflowTest, WriteClosesOnlyTheLatestTerminal) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM4";
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  workflow_.WriteImage(settings_);
  // The write waits its second for the terminal it asked to close, and for no other.
  EXPECT_THAT(Launched(1).waits, ElementsAre(std::chrono::milliseconds(1000)));
  EXPECT_THAT(Launched(0).waits, ::testing::IsEmpty());
  EXPECT_THAT(events_, ::testing::Contains("close COM4:9600baud - Tera Term VT"));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "close COM4:9600baud - Tera Term VT"), 1);
  EXPECT_TRUE(Launched(0).released) << "the replaced terminal handle was not released";
}

TEST_F(FlashWorkflowTest, WriteClosesTheTerminalByItsTitleWhenOpened) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM5";
  settings_.TERMBAUD = "115200";
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ::testing::Contains("close COM3:9600baud - Tera Term VT"));
}

TEST_F(FlashWorkflowTest, TerminalStartsInItsOwnFolder) {
  settings_.TERATERM = folder_ / "ttermpro";
  workflow_.OpenTerminal(settings_);
  EXPECT_THAT(launcher_.directories, ElementsAre(folder_.path()));
  EXPECT_THAT(events_, ElementsAre("launch " + settings_.TERATERM +
                                   R"( /BAUD=9600 /C=3 /M="/opt/tovmir/tovmir.ttl")"));
}

TEST_F(FlashWorkflowTest, TerminalNotFoundOrNotStarted) {
  settings_.TERATERM.clear();
  workflow_.OpenTerminal(settings_);
  settings_.TERATERM = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  // Without a tracked terminal, the write asks no window to close.
  EXPECT_THAT(events_, ElementsAre("status Terminal not found.",
                                   "launch missing /BAUD=9600 /C=3 "
                                   "/M=\"/opt/tovmir/tovmir.ttl\"",
                                   "status Error 2", "status File not found."));
}

TEST_F(FlashWorkflowTest, FailedTerminalLaunchKeepsTheEarlierTerminal) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM4";
  settings_.TERATERM = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(Launched(0).waits, ElementsAre(std::chrono::milliseconds(1000)));
  EXPECT_THAT(events_, ::testing::Contains("close COM3:9600baud - Tera Term VT"));
}

}  // namespace
}  // namespace tovmir
