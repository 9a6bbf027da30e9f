#include "ui/win32/message_boxes_win32.h"

#include <string>

#include "ui/application_title.h"

namespace tovmir {

void Win32MessageBoxes::ShowError(const std::string& message) {
  const std::string text = message + ".";
  MessageBoxA(owner_, text.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
}

void Win32MessageBoxes::Show() {
  const std::string text(kFileErrorText);
  MessageBoxA(owner_, text.c_str(), kApplicationTitle, MB_OK);
}

}  // namespace tovmir
