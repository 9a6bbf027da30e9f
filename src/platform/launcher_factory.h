#pragma once

#include <cstdint>
#include <memory>

#include "flash/process.h"

namespace tovmir {

// The platform's launcher. owner_window is the native handle of the main window (Qt's WId), the
// owner of any message that the system shows while it starts a program; POSIX has none to show.
std::unique_ptr<ProgramLauncher> MakeProgramLauncher(std::uintptr_t owner_window);

// The platform's way of asking the terminal's window to close.
std::unique_ptr<TerminalCloser> MakeTerminalCloser();

}  // namespace tovmir
