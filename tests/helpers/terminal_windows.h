#pragma once

#include <string>

namespace tovmir::testing {

#ifdef TOVMIR_FAKE_TERMINAL
// A script that stands in for Tera Term with an xterm; see the script.
inline constexpr const char* kFakeTerminal = TOVMIR_FAKE_TERMINAL;
#endif

// Whether a top-level window of exactly that title is mapped on the display DISPLAY names.
// xterm acts on a close request only once it has mapped its window; one that comes earlier is lost.
bool WindowShows(const std::string& title);

}  // namespace tovmir::testing
