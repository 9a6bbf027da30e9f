#pragma once

#include "ui/open_file_dialog.h"

namespace tovmir {

// The open-file dialog as Qt's own (not the desktop's) file dialog, owned by the active window.
class QtOpenFileDialog final : public OpenFileDialog {
 public:
  std::optional<OpenFileChoice> Execute(const OpenFileRequest& request) override;
};

}  // namespace tovmir
