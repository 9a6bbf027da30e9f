#include "ui/web_pages.h"

namespace tovmir {

const char* const kLpc21ispPage = TOVMIR_URL_LPC21ISP;
const char* const kLpcspPage = TOVMIR_URL_LPCSP;
const char* const kToolchainPage = TOVMIR_URL_TOOLCHAIN;
const char* const kTeraTermPage = TOVMIR_URL_TERATERM;
const char* const kMakerPage = TOVMIR_URL_MAKER;

}  // namespace tovmir
