#include <windows.h>

#include "helpers/terminal_windows.h"

namespace tovmir::testing {

bool WindowShows(const std::string& title) {
  const HWND window = FindWindowA(nullptr, title.c_str());
  return window != nullptr && IsWindowVisible(window) != 0;
}

}  // namespace tovmir::testing
