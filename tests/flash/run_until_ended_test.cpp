#include "flash/run_until_ended.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "helpers/fake_launcher.h"
#include "helpers/fake_port_check.h"
#include "helpers/recording_host.h"
#include "helpers/temp_folder.h"
#include "platform/native_paths.h"
#include "platform/system.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;

class NoCloser final : public TerminalCloser {
 public:
  void AskToClose(const std::string&) override {}
};

// Wakes as scripted, one step per wait; once the script is used up, the programmer ends. Each
// wait notes what the pane held then.
class ScriptedWait final : public EventWait {
 public:
  struct Step {
    std::string output;  // what the programmer wrote before this wake-up
    EventWait::Woken woken;
  };

  ScriptedWait(testing::FakeLauncher& launcher, const std::string& pane)
      : launcher_(launcher), pane_(pane) {}

  Woken Wait(const ProcessEvents& events,
             std::optional<std::chrono::milliseconds> timeout) override {
    watched.push_back(events);
    timeouts.push_back(timeout);
    panes.push_back(pane_);
    testing::FakeProcessState& programmer = launcher_.Launched(0);
    if (steps.empty()) {
      programmer.exit_code = programmer.stopped ? 137 : 7;
      programmer.ended = true;
      return {.output = false, .end = true, .interrupted = std::nullopt};
    }
    const Step step = steps.front();
    steps.pop_front();
    programmer.output += step.output;
    return step.woken;
  }

  std::deque<Step> steps;
  std::vector<ProcessEvents> watched;
  std::vector<std::optional<std::chrono::milliseconds>> timeouts;
  std::vector<std::string> panes;

 private:
  testing::FakeLauncher& launcher_;
  const std::string& pane_;
};

class RunUntilEndedTest : public ::testing::Test {
 protected:
  RunUntilEndedTest() {
    testing::WriteFile(settings_.FILE, ":00000001FF\n");
    settings_.COM = "COM3";
    settings_.LPC21ISP = "lpc21isp";
  }

  testing::TempFolder folder_;
  Settings settings_ = [this] {
    Settings settings = DefaultSettings();
    settings.FILE = folder_ / "blink.hex";
    return settings;
  }();
  testing::FakeLauncher launcher_;
  NoCloser closer_;
  testing::FakePortCheck ports_;
  testing::RecordingHost host_;
  std::unique_ptr<ImageFiles> files_ = MakeImageFiles();
  FlashWorkflow workflow_{{launcher_, closer_, *files_, ports_, host_}, "/", NativePathSyntax()};
  ScriptedWait wait_{launcher_, host_.pane};
};

TEST_F(RunUntilEndedTest, PassesTheOutputOnAsItComesAndEndsWithTheProgrammersEnd) {
  wait_.steps = {{"Synchronizing", {.output = true, .end = false, .interrupted = std::nullopt}},
                 {"...", {.output = true, .end = false, .interrupted = std::nullopt}}};
  workflow_.WriteImage(settings_);
  EXPECT_EQ(RunUntilEnded(workflow_, host_.watched, wait_), std::nullopt);
  EXPECT_THAT(host_.pane, ::testing::HasSubstr("\nSynchronizing...\nExit code 7"));
  EXPECT_THAT(host_.statuses, ::testing::ElementsAre("Wait", "Done 7"));
  // Each piece is in the pane by the next wait, while the programmer still runs.
  ASSERT_EQ(wait_.panes.size(), 3u);
  EXPECT_THAT(wait_.panes[1], ::testing::EndsWith("\nSynchronizing"));
  EXPECT_THAT(wait_.panes[2], ::testing::EndsWith("\nSynchronizing..."));
  // It waits on what the workflow asked to watch, without a time limit.
  EXPECT_EQ(wait_.watched.at(0).output, 3);
  EXPECT_EQ(wait_.watched.at(0).end, 4);
  EXPECT_THAT(wait_.timeouts, ::testing::Each(std::nullopt));
}

TEST_F(RunUntilEndedTest, RequestToEndStopsTheProgrammerAndGivesItsCode) {
  wait_.steps = {{"", {.output = false, .end = false, .interrupted = 130}},
                 {"", {.output = false, .end = false, .interrupted = 143}}};
  workflow_.WriteImage(settings_);
  launcher_.Launched(0).ignores_stop = true;
  EXPECT_EQ(RunUntilEnded(workflow_, host_.watched, wait_), 130) << "the first request counts";
  EXPECT_TRUE(launcher_.Launched(0).stopped);
  EXPECT_THAT(host_.statuses, ::testing::ElementsAre("Wait", "Done 137"));
  // Once stopped, it looks again on the wait timer's rhythm, so that the kill a second later
  // comes even when nothing else wakes it.
  EXPECT_EQ(wait_.timeouts.back(), 100ms);
}

struct WakeCase {
  const char* name;
  std::vector<EventWait::Woken> wakes;
  bool ignores_stop;
  std::size_t looks;  // the workflow's looks at the programmer's end during those wakes
};

class LooksAtTheEnd : public RunUntilEndedTest, public ::testing::WithParamInterface<WakeCase> {};

// The look at the end waits up to a millisecond; output alone doesn't call for it.
TEST_P(LooksAtTheEnd, OnlyWhenTheWakeCallsForIt) {
  for (const EventWait::Woken& woken : GetParam().wakes) wait_.steps.push_back({".", woken});
  workflow_.WriteImage(settings_);
  launcher_.Launched(0).ignores_stop = GetParam().ignores_stop;
  RunUntilEnded(workflow_, host_.watched, wait_);
  // The script's last wake, the end, is looked at too.
  EXPECT_EQ(launcher_.Launched(0).waits.size(), GetParam().looks + 1);
  EXPECT_THAT(host_.statuses.back(), ::testing::StartsWith("Done "));
}

constexpr EventWait::Woken kOutput = {.output = true, .end = false, .interrupted = std::nullopt};
constexpr EventWait::Woken kEnd = {.output = false, .end = true, .interrupted = std::nullopt};
constexpr EventWait::Woken kBoth = {.output = true, .end = true, .interrupted = std::nullopt};
constexpr EventWait::Woken kTimeOut = {.output = false, .end = false, .interrupted = std::nullopt};
constexpr EventWait::Woken kInterrupt = {.output = false, .end = false, .interrupted = 130};

INSTANTIATE_TEST_SUITE_P(
    Cases, LooksAtTheEnd,
    ::testing::Values(WakeCase{"OutputAlone", {kOutput, kOutput, kOutput}, false, 0},
                      WakeCase{"OutputWithTheEnd", {kOutput, kBoth}, false, 1},
                      WakeCase{"EndAlone", {kEnd}, false, 1},
                      WakeCase{"TimeOut", {kTimeOut}, false, 1},
                      WakeCase{
                          "OutputOfAStoppedProgrammer", {kInterrupt, kOutput, kOutput}, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunUntilEndedTest, WithNothingRunningItReturnsAtOnce) {
  EXPECT_EQ(RunUntilEnded(workflow_, host_.watched, wait_), std::nullopt);
  EXPECT_TRUE(wait_.watched.empty());
}

}  // namespace
}  // namespace tovmir
