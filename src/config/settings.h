#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/profile_store.h"

namespace tovmir {

// Which flash programmer writes the image; stored as SELECT=0 or SELECT=1.
enum class Programmer : std::int32_t { kLpc21isp = 0, kLpcsp = 1 };

// Every user setting of the main window, one field per key of the settings file, in key order.
// The member initializers are the fixed defaults of the fields that have one (see settings_keys.h).
struct Settings {
  std::int32_t LEFT = 0;
  std::int32_t TOP = 0;
  std::string COM;
  std::string BAUD;
  std::string OSC;
  std::string LPC21ISP;
  std::string LPCSP;
  std::string OBJCOPY;
  std::string TERATERM;
  std::string TERMBAUD;
  std::string PATH;
  Programmer SELECT = Programmer::kLpc21isp;
  bool CONTROL = false;
  std::string FILE;
  bool CHECKSUM = false;
  bool CRP = false;

  bool operator==(const Settings&) const = default;
};

inline constexpr const char* kSettingsSection = "TOVMIR";
inline constexpr const char* kSettingsFileName = "tovmir.ini";

// The initial state of the main window's controls, the defaults of a first start.
Settings DefaultSettings();

// The sixteen keys read from file; a missing file, section or key, or a value that doesn't parse,
// gives the default. COM, PATH and FILE default to empty and SELECT to lpc21isp whatever defaults
// say.
Settings LoadSettings(const ProfileStore& store, const std::string& file, const Settings& defaults);

// The message of a save that fails: "<file> に書き込めません".
std::string UnwritableMessage(const std::string& file);
// The message of a save refused because the value of key holds a line break (CR or LF).
std::string LineBreakMessage(const std::string& file, std::string_view key);

// Writes all sixteen keys in key order. Throws Error with LineBreakMessage, writing nothing, when
// a value holds CR or LF, which would add lines to the file. Throws Error with UnwritableMessage
// when a key can't be written; keys before it keep their new values, those after it are not tried.
void SaveSettings(ProfileStore& store, const std::string& file, const Settings& settings);

}  // namespace tovmir
