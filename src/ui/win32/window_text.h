#pragma once

#include <windows.h>

#include <string>

namespace tovmir {

// A window's text as its bytes in the ANSI code page, of any length; empty for no window.
std::string WindowText(HWND window);

}  // namespace tovmir
