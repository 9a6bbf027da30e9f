#pragma once

#include <string>

namespace tovmir {

// Hands a web address to the desktop's default handler; a failure shows nothing.
void OpenWebPage(const std::string& address);

}  // namespace tovmir
