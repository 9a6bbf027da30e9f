// The workflow with the tool's own serial monitor: "Terminal" opens it when no terminal program is
// set, and each write gives its port to the programmer for the programmer's run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "flash/flash_workflow.h"
#include "platform/image_files_factory.h"
#include "platform/native_paths.h"

namespace tovmir {
namespace {

using ::testing::ElementsAre;

// Everything the stand-ins saw, in order.
using Events = std::vector<std::string>;

class FakeProcess final : public Process {
 public:
  explicit FakeProcess(std::shared_ptr<bool> ended) : ended_(std::move(ended)) {}
  bool Wait(std::optional<std::chrono::milliseconds>) override { return *ended_; }
  std::uint32_t ExitCode() override { return 0; }
  void Stop() override { *ended_ = true; }
  ProgramOutput ReadOutput() override { return {{}, *ended_}; }
  ProcessEvents Events() const override { return {}; }

 private:
  std::shared_ptr<bool> ended_;
};

// Programs run until the test ends them; a program in failures doesn't start.
class FakeLauncher final : public ProgramLauncher {
 public:
  explicit FakeLauncher(Events& events) : events_(events) {}
  std::unique_ptr<Process> LaunchTool(const std::string& file, const std::string&,
                                      const std::string&, ToolOutput) override {
    events_.push_back("launch " + file);
    if (failures.contains(file)) return nullptr;
    running.push_back(std::make_shared<bool>(false));
    return std::make_unique<FakeProcess>(running.back());
  }
  std::uint32_t LastError() const override { return 2; }

  std::map<std::string, bool> failures;
  std::vector<std::shared_ptr<bool>> running;

 private:
  Events& events_;
};

class FakeServices final : public TerminalCloser,
                           public FileErrorMessage,
                           public StatusLine,
                           public WaitTimer,
                           public ProgrammerOutput,
                           public ProgrammerWatch,
                           public SerialMonitor {
 public:
  explicit FakeServices(Events& events) : events_(events) {}
  void AskToClose(const std::string& title) override { events_.push_back("close " + title); }
  void Show() override { events_.push_back("message"); }
  void ShowStatus(const std::string& text) override { events_.push_back("status " + text); }
  void Start() override { timer_running = true; }
  void Stop() override { timer_running = false; }
  void Clear() override {}
  void Append(const std::string&) override {}
  void Watch(const ProcessEvents&) override {}
  void Unwatch() override {}
  void Show(const std::string& port, const std::string& baud) override {
    events_.push_back("monitor show " + port + " " + baud);
  }
  void ReleasePort() override { events_.push_back("monitor release"); }
  void ReclaimPort() override { events_.push_back("monitor reclaim"); }

  bool timer_running = false;

 private:
  Events& events_;
};

class FlashWorkflowMonitorTest : public ::testing::Test {
 protected:
  FlashWorkflowMonitorTest() {
    settings_.COM = "/dev/ttyUSB0";
    settings_.TERMBAUD = "38400";
    settings_.LPC21ISP = "lpc21isp";
    settings_.TERATERM = "";
    settings_.FILE = "/fw/blink.hex";
  }
  void Tick() {
    if (services_.timer_running) workflow_.PollFlashTool();
  }

  Settings settings_ = DefaultSettings();
  Events events_;
  FakeLauncher launcher_{events_};
  FakeServices services_{events_};
  std::unique_ptr<ImageFiles> files_ = MakeImageFiles();
  FlashWorkflow workflow_{{launcher_, services_, *files_, services_, services_, services_,
                           services_, services_, &services_},
                          "/opt/t/",
                          NativePathSyntax()};
};

TEST_F(FlashWorkflowMonitorTest, EmptyTerminalSettingShowsTheMonitorOnThePortAndTerminalBaud) {
  workflow_.OpenTerminal(settings_);
  EXPECT_THAT(events_, ElementsAre("monitor show /dev/ttyUSB0 38400"));
}

TEST_F(FlashWorkflowMonitorTest, TerminalProgramIsStillStartedWhenSet) {
  settings_.TERATERM = "xterm";
  workflow_.OpenTerminal(settings_);
  EXPECT_THAT(events_, ElementsAre("launch xterm"));
}

TEST_F(FlashWorkflowMonitorTest, WithoutMonitorAnEmptySettingIsTerminalNotFound) {
  FlashWorkflow workflow(
      {launcher_, services_, *files_, services_, services_, services_, services_, services_},
      "/opt/t/", NativePathSyntax());
  workflow.OpenTerminal(settings_);
  workflow.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre("status Terminal not found.", "launch lpc21isp", "status Wait"));
}

TEST_F(FlashWorkflowMonitorTest, WriteReleasesThePortAfterTheTerminalAndReclaimsItAtDone) {
  settings_.TERATERM = "xterm";
  workflow_.OpenTerminal(settings_);
  events_.clear();
  workflow_.WriteImage(settings_);
  Tick();
  EXPECT_THAT(events_, ElementsAre("close COMv/ttyUSB0:38400baud - Tera Term VT", "monitor release",
                                   "launch lpc21isp", "status Wait"))
      << "the port stays with the programmer while it runs";

  *launcher_.running.back() = true;  // the programmer's end
  Tick();
  Tick();
  EXPECT_THAT(events_,
              ElementsAre("close COMv/ttyUSB0:38400baud - Tera Term VT", "monitor release",
                          "launch lpc21isp", "status Wait", "status Done 0", "monitor reclaim"));
}

// A write that starts no programmer gives the port back at once.
struct UnstartedCase {
  const char* name;
  const char* file;
  bool launch_fails;
  Events events;
};

void PrintTo(const UnstartedCase& c, std::ostream* out) { *out << c.name; }

class UnstartedWrite : public FlashWorkflowMonitorTest,
                       public ::testing::WithParamInterface<UnstartedCase> {};

TEST_P(UnstartedWrite, ReclaimsThePortAtOnce) {
  settings_.FILE = GetParam().file;
  if (GetParam().launch_fails) launcher_.failures["lpc21isp"] = true;
  workflow_.WriteImage(settings_);
  EXPECT_EQ(events_, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnstartedWrite,
    ::testing::Values(
        UnstartedCase{"FileNotFound",
                      "",
                      false,
                      {"monitor release", "status File not found.", "monitor reclaim"}},
        UnstartedCase{"LaunchFails",
                      "/fw/blink.hex",
                      true,
                      {"monitor release", "launch lpc21isp", "status Error 2", "monitor reclaim"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowMonitorTest, FailedWriteLeavesThePortWithTheEarlierProgrammerUntilItsDone) {
  workflow_.WriteImage(settings_);
  launcher_.failures["lpc21isp"] = true;
  workflow_.WriteImage(settings_);
  settings_.FILE = "";
  workflow_.WriteImage(settings_);
  *launcher_.running.at(0) = true;
  Tick();
  EXPECT_THAT(events_,
              ElementsAre("monitor release", "launch lpc21isp", "status Wait", "monitor release",
                          "launch lpc21isp", "status Error 2", "monitor release",
                          "status File not found.", "status Done 0", "monitor reclaim"));
}

}  // namespace
}  // namespace tovmir
