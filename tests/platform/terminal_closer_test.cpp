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

  // How long CloseTerminal took.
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

  EXPECT_LT(TimeClose(kTitle, *terminal), 900ms);
  EXPECT_TRUE(terminal->Wait(0ms));
  EXPECT_FALSE(testing::WindowShows(kTitle));
}

TEST_F(TerminalCloserTest, TerminalAlreadyGoneReturnsAtOnce) {
  const std::unique_ptr<Process> terminal = StartTerminal("3", kTitle);
  ASSERT_TRUE(terminal);
  closer_->CloseTerminal(kTitle, *terminal);
  ASSERT_TRUE(terminal->Wait(0ms));

  EXPECT_LT(TimeClose(kTitle, *terminal), 500ms);
}

TEST_F(TerminalCloserTest, TerminalOfAnotherTitleStaysAndTheWaitTakesItsSecond) {
  const std::unique_ptr<Process> terminal = StartTerminal("4", kOtherTitle);
  ASSERT_TRUE(terminal);

  const Clock::duration took = TimeClose(kTitle, *terminal);
  EXPECT_GE(took, 950ms);
  EXPECT_LT(took, 5s);
  EXPECT_FALSE(terminal->Wait(0ms));
  EXPECT_TRUE(testing::WindowShows(kOtherTitle));

  closer_->CloseTerminal(kOtherTitle, *terminal);
  EXPECT_TRUE(terminal->Wait(0ms));
}

}  // namespace
}  // namespace tovmir
