#include "config/monitor_settings.h"

#include <array>

#include "common/error.h"
#include "config/integer_rule.h"
#include "config/settings.h"

namespace tovmir {
namespace {

std::int32_t ReadInteger(const ProfileEntry& entry, std::int32_t fallback) {
  return ReadStoredInteger(entry.value, fallback);
}

}  // namespace

MonitorSettings LoadMonitorSettings(const ProfileStore& store, const std::string& file,
                                    const MonitorSettings& defaults) {
  // A missing key gives its default as text, which then reads back as the default.
  std::array<ProfileEntry, 5> entries = {{
      {"TERMLEFT", std::to_string(defaults.TERMLEFT)},
      {"TERMTOP", std::to_string(defaults.TERMTOP)},
      {"TERMWIDTH", std::to_string(defaults.TERMWIDTH)},
      {"TERMHEIGHT", std::to_string(defaults.TERMHEIGHT)},
      {"TERMHEX", defaults.TERMHEX ? "1" : "0"},
  }};
  store.Read(file, kSettingsSection, entries);
  MonitorSettings loaded;
  loaded.TERMLEFT = ReadInteger(entries[0], defaults.TERMLEFT);
  loaded.TERMTOP = ReadInteger(entries[1], defaults.TERMTOP);
  loaded.TERMWIDTH = ReadInteger(entries[2], defaults.TERMWIDTH);
  loaded.TERMHEIGHT = ReadInteger(entries[3], defaults.TERMHEIGHT);
  loaded.TERMHEX = ReadInteger(entries[4], defaults.TERMHEX ? 1 : 0) != 0;
  return loaded;
}

void SaveMonitorSettings(ProfileStore& store, const std::string& file,
                         const MonitorSettings& settings) {
  const std::array<ProfileEntry, 5> entries = {{
      {"TERMLEFT", std::to_string(settings.TERMLEFT)},
      {"TERMTOP", std::to_string(settings.TERMTOP)},
      {"TERMWIDTH", std::to_string(settings.TERMWIDTH)},
      {"TERMHEIGHT", std::to_string(settings.TERMHEIGHT)},
      {"TERMHEX", settings.TERMHEX ? "1" : "0"},
  }};
  if (store.Write(file, kSettingsSection, entries) < entries.size()) {
    throw Error(file + " に書き込めません");
  }
}

}  // namespace tovmir
