// gtest comes before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gtest/gtest.h>

#include "platform/posix/x11_terminal_closer.h"

#include <chrono>
#include <cstdlib>

#include "common/argument_quoting.h"
#include "helpers/eventually.h"
#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "helpers/terminal_windows.h"
#include "platform/launcher_factory.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "COM3:9600baud - Tera Term VT";

class X11TerminalCloserTest : public ::testing::Test {
 protected:
  // An xterm under that title, once its window shows. It ends when its window closes, and in any
  // case after 20 s, so that none outlasts a failed test for long.
  std::unique_ptr<Process> StartTerminal(const std::string& title) {
    std::unique_ptr<Process> process =
        launcher_->LaunchTool("xterm", "-T " + QuoteArgument(title) + " -e sleep 20", "");
    EXPECT_TRUE(process) << "cannot start xterm: error " << launcher_->LastError();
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

class X11TerminalCloserWithDisplayTest : public X11TerminalCloserTest {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "these tests need an X display: run them through tools/with-display";
  }
};

TEST_F(X11TerminalCloserWithDisplayTest, TerminalOfThatTitleEndsAndTheCallReturnsWhenItHas) {
  const std::unique_ptr<Process> terminal = StartTerminal(kTitle);
  ASSERT_TRUE(terminal);

  EXPECT_LT(TimeClose(kTitle, *terminal), 900ms);
  EXPECT_TRUE(terminal->Wait(0ms));
  EXPECT_FALSE(testing::WindowShows(kTitle));
}

TEST_F(X11TerminalCloserWithDisplayTest, TerminalAlreadyGoneReturnsAtOnce) {
  const std::unique_ptr<Process> terminal = StartTerminal(kTitle);
  ASSERT_TRUE(terminal);
  closer_->CloseTerminal(kTitle, *terminal);
  ASSERT_TRUE(terminal->Wait(0ms));

  EXPECT_LT(TimeClose(kTitle, *terminal), 500ms);
}

TEST_F(X11TerminalCloserWithDisplayTest, TerminalOfAnotherTitleStaysAndTheWaitTakesItsSecond) {
  const std::string other_title = "COM4:9600baud - Tera Term VT";
  const std::unique_ptr<Process> terminal = StartTerminal(other_title);
  ASSERT_TRUE(terminal);

  const Clock::duration took = TimeClose(kTitle, *terminal);
  EXPECT_GE(took, 950ms);
  EXPECT_LT(took, 5s);
  EXPECT_FALSE(terminal->Wait(0ms));
  EXPECT_TRUE(testing::WindowShows(other_title));

  closer_->CloseTerminal(other_title, *terminal);
  EXPECT_TRUE(terminal->Wait(0ms));
}

TEST_F(X11TerminalCloserTest, WithoutADisplayOnlyTheWaitRuns) {
  const testing::ScopedEnvironment no_display("DISPLAY", std::nullopt);
  const testing::ScopedEnvironment delay(testing::kFakeDelayVariable, "3000");
  const std::unique_ptr<Process> program = launcher_->LaunchTool(testing::kFakeProgrammer, "", "");
  ASSERT_TRUE(program);

  const Clock::duration took = TimeClose(kTitle, *program);
  EXPECT_GE(took, 950ms);
  EXPECT_LT(took, 5s);
  EXPECT_FALSE(program->Wait(0ms));
}

}  // namespace
}  // namespace tovmir
