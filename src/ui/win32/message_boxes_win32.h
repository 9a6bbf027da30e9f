#pragma once

#include <windows.h>

#include "flash/image_patcher.h"
#include "ui/error_box.h"

namespace tovmir {

// The tool's two message boxes, owned by the main window, which stays disabled while one is
// open; Windows centres them on the screen.
class Win32MessageBoxes final : public ErrorBox, public FileErrorMessage {
 public:
  explicit Win32MessageBoxes(HWND owner) : owner_(owner) {}
  void ShowError(const std::string& message) override;
  void Show() override;

 private:
  HWND owner_;
};

}  // namespace tovmir
