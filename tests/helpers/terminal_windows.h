#pragma once

#include <string>

namespace tovmir::testing {

#ifdef TOVMIR_FAKE_TERMINAL
// The program that stands in for Tera Term: a script that starts an xterm on POSIX, a small
// window program on Windows (fake_terminal_win32.cpp); see each.
inline constexpr const char* kFakeTerminal = TOVMIR_FAKE_TERMINAL;
#endif

// Whether a top-level window of exactly that title shows (on POSIX: is mapped on the display
// DISPLAY names). xterm acts on a close request only once it has mapped its window; one that
// comes earlier is lost.
bool WindowShows(const std::string& title);

}  // namespace tovmir::testing
