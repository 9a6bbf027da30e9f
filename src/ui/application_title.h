#pragma once

namespace tovmir {

// The application's title: the caption of the main window and of every message box.
inline constexpr const char* kApplicationTitle = "TOVMIR";

}  // namespace tovmir
