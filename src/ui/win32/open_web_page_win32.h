#pragma once

#include <windows.h>

#include <string>

namespace tovmir {

// Hands address to the default handler of web addresses, owned by window; a failure shows
// nothing.
void OpenWebPage(HWND owner, const std::string& address);

}  // namespace tovmir
