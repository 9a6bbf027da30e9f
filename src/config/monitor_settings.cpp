#include "config/monitor_settings.h"

#include <array>

#include "common/error.h"
#include "config/integer_rule.h"
#include "config/settings.h"

namespace tovmir {
namespace {

std::int32_t ReadInteger(const ProfileStore& store, const std::string& file, const char* key,
                         std::int32_t fallback) {
  return ReadStoredInteger(store.Read(file, kSettingsSection, key, std::to_string(fallback)),
                           fallback);
}

}  // namespace

MonitorSettings LoadMonitorSettings(const ProfileStore& store, const std::string& file,
                                    const MonitorSettings& defaults) {
  MonitorSettings loaded;
  loaded.TERMLEFT = ReadInteger(store, file, "TERMLEFT", defaults.TERMLEFT);
  loaded.TERMTOP = ReadInteger(store, file, "TERMTOP", defaults.TERMTOP);
  loaded.TERMWIDTH = ReadInteger(store, file, "TERMWIDTH", defaults.TERMWIDTH);
  loaded.TERMHEIGHT = ReadInteger(store, file, "TERMHEIGHT", defaults.TERMHEIGHT);
  loaded.TERMHEX = ReadInteger(store, file, "TERMHEX", defaults.TERMHEX ? 1 : 0) != 0;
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
