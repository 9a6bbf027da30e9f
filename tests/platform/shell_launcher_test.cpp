// What the shell gives a started program, and what it does when it can't start one.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "helpers/eventually.h"
#include "helpers/fake_hold.h"
#include "launcher_fixture.h"

namespace tovmir {
namespace {

using testing::kFakeProgrammer;
using testing::LauncherTest;
using testing::ScopedEnvironment;

TEST_F(LauncherTest, ProgramIsAskedToShowItsWindow) {
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process) << "error " << launcher_->LastError();
  EXPECT_EQ(OnlyRun().show_command, std::to_string(SW_SHOW));
}

TEST_F(LauncherTest, ExitCodeWithAll32BitsSetIsUnsigned) {
  const ScopedEnvironment code(testing::kFakeExitCodeVariable, "-1");
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process) << "error " << launcher_->LastError();
  EXPECT_TRUE(process->Wait(std::nullopt));
  EXPECT_EQ(process->ExitCode(), 4294967295u);
}

TEST_F(LauncherTest, DroppedHandleLeavesTheProgramRunning) {
  testing::FakeHold hold;
  std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process) << "error " << launcher_->LastError();
  const HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(OnlyRun().pid));
  ASSERT_NE(program, nullptr);

  process.reset();

  EXPECT_EQ(WaitForSingleObject(program, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  hold.Release();
  const auto patience = static_cast<DWORD>(testing::Patience(std::chrono::seconds(10)).count());
  EXPECT_EQ(WaitForSingleObject(program, patience), WAIT_OBJECT_0);
  CloseHandle(program);
}

// Closes the shell's message boxes about a failed start, as a user would, and notes the owner of
// each.
class MessageCloser {
 public:
  MessageCloser() : thread_([this] { Run(); }) {}
  MessageCloser(const MessageCloser&) = delete;
  MessageCloser& operator=(const MessageCloser&) = delete;
  ~MessageCloser() {
    done_ = true;
    thread_.join();
  }

  // The owner of each message box closed so far, in order.
  std::vector<HWND> owners() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return owners_;
  }

 private:
  void Run() {
    while (!done_) {
      EnumWindows(CloseIfMessage, reinterpret_cast<LPARAM>(this));
      Sleep(50);
    }
  }

  static BOOL CALLBACK CloseIfMessage(HWND window, LPARAM self) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    // #32770: the class of dialog boxes, which a message box is.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::string_view(class_name) == "#32770") {
      auto& closer = *reinterpret_cast<MessageCloser*>(self);
      const std::lock_guard<std::mutex> lock(closer.mutex_);
      // A box that is closing may show once more.
      if (std::find(closer.closed_.begin(), closer.closed_.end(), window) == closer.closed_.end()) {
        closer.closed_.push_back(window);
        closer.owners_.push_back(GetWindow(window, GW_OWNER));
      }
      PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
  }

  mutable std::mutex mutex_;
  std::vector<HWND> closed_;
  std::vector<HWND> owners_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

// A hidden top-level window that stands in for the main window.
class OwnerWindow {
 public:
  OwnerWindow()
      : window_(CreateWindowA("STATIC", "TOVMIR", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  ~OwnerWindow() { DestroyWindow(window_); }

  HWND get() const { return window_; }

 private:
  HWND window_;
};

struct MissingCase {
  const char* name;
  std::string file;
  bool in_test_folder;  // else a bare name that the shell looks for
};

class MissingProgram : public LauncherTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingProgram, GivesError2AfterTheShellsMessageOwnedByTheMainWindow) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr)
      << "the shell's message needs a display: run the tests through tools/with-display";
  const OwnerWindow owner;
  ASSERT_NE(owner.get(), nullptr);
  const std::unique_ptr<ProgramLauncher> launcher =
      MakeProgramLauncher(reinterpret_cast<std::uintptr_t>(owner.get()));
  const std::string file = GetParam().in_test_folder ? folder_ / GetParam().file : GetParam().file;

  std::unique_ptr<Process> process;
  std::vector<HWND> owners;
  {
    const MessageCloser closer;
    process = launcher->LaunchTool(file, "x", "", ToolOutput::Own);
    owners = closer.owners();
  }

  EXPECT_EQ(process, nullptr);
  EXPECT_EQ(launcher->LastError(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(owners, std::vector<HWND>{owner.get()});
  EXPECT_TRUE(testing::ReadFakeRuns(record_).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, MissingProgram,
                         ::testing::Values(MissingCase{"FullPath", "missing.exe", true},
                                           MissingCase{"BareName", "tovmir-missing.exe", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovmir
