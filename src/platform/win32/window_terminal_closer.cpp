#include "platform/win32/window_terminal_closer.h"

#include <windows.h>

#include <chrono>

#include "platform/launcher_factory.h"

namespace tovmir {
namespace {

constexpr std::chrono::milliseconds kCloseWait(1000);

}  // namespace

void WindowTerminalCloser::CloseTerminal(const std::string& title, Process& process) {
  // Posted to no window, the request would land in the tool's own message queue.
  if (const HWND window = FindWindowA(nullptr, title.c_str())) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  process.Wait(kCloseWait);
}

std::unique_ptr<TerminalCloser> MakeTerminalCloser() {
  return std::make_unique<WindowTerminalCloser>();
}

}  // namespace tovmir
