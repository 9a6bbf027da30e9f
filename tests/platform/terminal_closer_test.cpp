// The platform's terminal closer against the stand-in terminal: an xterm on the X display, or a
// small window program on the Windows desktop, under the title of the port it is given.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "helpers/eventually.h"
#include "helpers/terminal_windows.h"
#include "platform/launcher_factory.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "COM3:9600baud - Tera Term VT";
// The longest the closer waits for the terminal to end.
constexpr std::chrono::milliseconds kCloseWait(1000);
constexpr const char* kOtherTitle = "COM4:9600baud - Tera Term VT";

class TerminalCloserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "these tests need an X display (Wine's windows too): run them through "
           "tools/with-display";
  }

  // The stand-in terminal on that port, once its window shows under the port's title. It ends
  // when its window closes, and in any case after 30 s, so that none outlasts a failed test.
  std::unique_ptr<Process> StartTerminal(const std::string& port, const std::string& title) {
    std::unique_ptr<Process> process =
        launcher_->LaunchTool(testing::kFakeTerminal, "/BAUD=9600 /C=" + port, "", ToolOutput::Own);
    EXPECT_TRUE(process) << "cannot start the terminal: error " << launcher_->LastError();
    EXPECT_TRUE(process && testing::Eventually([&] { return testing::WindowShows(title); }))
        << "no window titled " << title << " showed up";
    return process;
  }

  // How long CloseTerminal took, from its start to its return.
  Clock::duration TimeClose(const std::string& title, Process& process) {
    const Clock::time_point start = Clock::now();
    closer_->CloseTerminal(title, process);
    return Clock::now() - start;
  }

  const std::unique_ptr<ProgramLauncher> launcher_ = MakeProgramLauncher(0);
  const std::unique_ptr<TerminalCloser> closer_ = MakeTerminalCloser();
};

TEST_F(TerminalCloserTest, TerminalOfThatTitleEndsAndTheCallReturnsWhenItHas) {
  const std::unique_ptr<Process> terminal = StartTerminal("3", kTitle);
  ASSERT_TRUE(terminal);

  const Clock::duration took = TimeClose(kTitle, *terminal);
  EXPECT_TRUE(terminal->Wait(0ms)) << "the call returned before the terminal ended";
  EXPECT_LT(took, kCloseWait) << "the call did not return at the terminal's end";
  // The display may take the window down a moment after the terminal's end.
  EXPECT_TRUE(testing::Eventually([] { return !testing::WindowShows(kTitle); }));
}

TEST_F(TerminalCloserTest, TerminalAlreadyGoneReturnsAtOnce) {
  const std::unique_ptr<Process> terminal = StartTerminal("3", kTitle);
  ASSERT_TRUE(terminal);
  closer_->CloseTerminal(kTitle, *terminal);
  ASSERT_TRUE(terminal->Wait(testing::Patience(10s)));

  EXPECT_LT(TimeClose(kTitle, *terminal), kCloseWait) << "the call waited for an ended terminal";
}

TEST_F(TerminalCloserTest, TerminalOfAnotherTitleStaysAndTheWaitTakesItsSecond) {
  const std::unique_ptr<Process> terminal = StartTerminal("4", kOtherTitle);
  ASSERT_TRUE(terminal);

  const Clock::duration took = TimeClose(kTitle, *terminal);
  // Windows may end a wait up to one clock tick (15.6 ms) early; beyond the second, only what a
  // busy machine adds.
  EXPECT_GE(took, kCloseWait - 50ms);
  EXPECT_LT(took, kCloseWait + testing::Patience(4s));
  EXPECT_FALSE(terminal->Wait(0ms));
  EXPECT_TRUE(testing::WindowShows(kOtherTitle));

  closer_->CloseTerminal(kOtherTitle, *terminal);
  EXPECT_TRUE(terminal->Wait(testing::Patience(10s)));
}

}  // namespace
}  // namespace tovmir
