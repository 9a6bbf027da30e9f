#pragma once

#include "flash/process.h"

namespace tovmir {

// Closes the terminal through X11: every top-level window of exactly that title gets
// WM_DELETE_WINDOW, the X11 form of choosing Close in its menu, and then the process has up to
// 1000 ms to end. No display or no such window: no request, and the wait runs all the same.
class X11TerminalCloser final : public TerminalCloser {
 public:
  void CloseTerminal(const std::string& title, Process& process) override;
};

}  // namespace tovmir
