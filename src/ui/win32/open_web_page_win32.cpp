#include "ui/win32/open_web_page_win32.h"

#include <shellapi.h>

namespace tovmir {

// No verb, so that the handler's default verb applies.
void OpenWebPage(HWND owner, const std::string& address) {
  ShellExecuteA(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace tovmir
