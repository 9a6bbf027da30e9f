#pragma once

#include <cstdint>
#include <string>

#include "config/profile_store.h"

namespace tovmir {

// The serial monitor window's own settings, kept in section TOVMIR after the sixteen keys of
// Settings, so that a file without them still reads.
struct MonitorSettings {
  std::int32_t TERMLEFT = 0;  // the window's frame on the screen, in pixels
  std::int32_t TERMTOP = 0;
  std::int32_t TERMWIDTH = 0;  // its client area, in pixels
  std::int32_t TERMHEIGHT = 0;
  bool TERMHEX = false;  // received bytes shown in hexadecimal rather than as text

  bool operator==(const MonitorSettings&) const = default;
};

// The five keys read by the integer rule; a missing key or a value that doesn't parse gives the
// default.
MonitorSettings LoadMonitorSettings(const ProfileStore& store, const std::string& file,
                                    const MonitorSettings& defaults);

// Writes the five keys in order. Throws Error "<file> に書き込めません", as SaveSettings does,
// when a key can't be written.
void SaveMonitorSettings(ProfileStore& store, const std::string& file,
                         const MonitorSettings& settings);

}  // namespace tovmir
