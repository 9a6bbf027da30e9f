#pragma once

#include <functional>
#include <string>

namespace tovmir {

// The web addresses of the build (CMake cache variables TOVMIR_URL_*).
extern const char* const kLpc21ispPage;
extern const char* const kLpcspPage;
extern const char* const kToolchainPage;
extern const char* const kTeraTermPage;
extern const char* const kMakerPage;

// Hands a web address to the desktop's default handler; a failure shows nothing.
using WebPageOpener = std::function<void(const std::string& address)>;

}  // namespace tovmir
