// gtest comes before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gtest/gtest.h>

#include "platform/posix/x11_terminal_closer.h"

#include <chrono>

#include "helpers/eventually.h"
#include "helpers/fake_hold.h"
#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "platform/launcher_factory.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(X11TerminalCloser, WithoutADisplayOnlyTheWaitRuns) {
  const testing::ScopedEnvironment no_display("DISPLAY", std::nullopt);
  testing::FakeHold hold;
  const std::unique_ptr<ProgramLauncher> launcher = MakeProgramLauncher(0);
  const std::unique_ptr<Process> program =
      launcher->LaunchTool(testing::kFakeProgrammer, "", "", ToolOutput::Own);
  ASSERT_TRUE(program);

  const Clock::time_point start = Clock::now();
  X11TerminalCloser().CloseTerminal("COM3:9600baud - Tera Term VT", *program);
  const Clock::duration took = Clock::now() - start;
  // The wait's second is the bound; beyond it only what a busy machine adds.
  EXPECT_GE(took, 950ms);
  EXPECT_LT(took, 1000ms + testing::Patience(4s));
  EXPECT_FALSE(program->Wait(0ms));

  hold.Release();
  EXPECT_TRUE(program->Wait(testing::Patience(10s)));
}

}  // namespace
}  // namespace tovmir
