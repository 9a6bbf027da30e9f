#pragma once

#include "flash/process.h"

namespace tovmir {

// Closes the terminal through its window: the top-level window of exactly that title
// (FindWindowA) gets WM_SYSCOMMAND with SC_CLOSE posted, the request of Close in its system
// menu, and then the process has up to 1000 ms to end. No such window: no request, and the wait
// runs all the same.
class WindowTerminalCloser final : public TerminalCloser {
 public:
  void CloseTerminal(const std::string& title, Process& process) override;
};

}  // namespace tovmir
