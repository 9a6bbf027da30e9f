#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/open_file_dialog.h"

namespace tovmir {

// The double-NUL-terminated filter string of GetOpenFileNameA: description and patterns of each
// entry, each followed by a NUL.
std::string FilterString(const FileFilter& filter);

// The system's open-file dialog (GetOpenFileNameA), owned by the main window: one file that need
// not exist, no read-only check box, resizable, no default extension, the system's own title.
class Win32OpenFileDialog final : public OpenFileDialog {
 public:
  explicit Win32OpenFileDialog(HWND owner) : owner_(owner) {}
  std::optional<OpenFileChoice> Execute(const OpenFileRequest& request) override;

 private:
  HWND owner_;
};

}  // namespace tovmir
