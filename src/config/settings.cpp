#include "config/settings.h"

#include <array>

#include "common/error.h"
#include "common/path_operations.h"
#include "config/integer_rule.h"

namespace tovmir {
namespace {

// Program names carry the platform's executable suffix, set by the build.
std::string Program(const char* name) { return std::string(name) + TOVMIR_EXECUTABLE_SUFFIX; }

class SettingsReader {
 public:
  SettingsReader(const ProfileStore& store, const std::string& file) : store_(store), file_(file) {}

  std::string Text(const char* key, const std::string& fallback) const {
    return store_.Read(file_, kSettingsSection, key, fallback);
  }
  std::int32_t Integer(const char* key, std::int32_t fallback) const {
    return ReadStoredInteger(Text(key, std::to_string(fallback)), fallback);
  }
  bool Boolean(const char* key, bool fallback) const { return Integer(key, fallback ? 1 : 0) != 0; }

 private:
  const ProfileStore& store_;
  const std::string& file_;
};

std::string BooleanText(bool value) { return value ? "1" : "0"; }

}  // namespace

Settings DefaultSettings() {
  Settings defaults;
  defaults.LEFT = 202;
  defaults.TOP = 116;
  defaults.BAUD = "115200";
  defaults.OSC = "12000";
  defaults.LPC21ISP = Program("lpc21isp");
  defaults.LPCSP = Program("lpcsp");
  defaults.OBJCOPY = Program("arm-none-eabi-objcopy");
  defaults.TERATERM = TOVMIR_DEFAULT_TERMINAL;
  defaults.TERMBAUD = "9600";
  defaults.CONTROL = true;
  return defaults;
}

std::string SettingsFilePath() { return ExecutableFolder() + kSettingsFileName; }

Settings LoadSettings(const ProfileStore& store, const std::string& file,
                      const Settings& defaults) {
  const SettingsReader read(store, file);
  Settings loaded;
  loaded.LEFT = read.Integer("LEFT", defaults.LEFT);
  loaded.TOP = read.Integer("TOP", defaults.TOP);
  loaded.COM = read.Text("COM", "");
  loaded.BAUD = read.Text("BAUD", defaults.BAUD);
  loaded.OSC = read.Text("OSC", defaults.OSC);
  loaded.LPC21ISP = read.Text("LPC21ISP", defaults.LPC21ISP);
  loaded.LPCSP = read.Text("LPCSP", defaults.LPCSP);
  loaded.OBJCOPY = read.Text("OBJCOPY", defaults.OBJCOPY);
  loaded.TERATERM = read.Text("TERATERM", defaults.TERATERM);
  loaded.TERMBAUD = read.Text("TERMBAUD", defaults.TERMBAUD);
  loaded.PATH = read.Text("PATH", "");
  loaded.SELECT = read.Integer("SELECT", 0) == 1 ? 1 : 0;
  loaded.CONTROL = read.Boolean("CONTROL", defaults.CONTROL);
  loaded.FILE = read.Text("FILE", "");
  loaded.CHECKSUM = read.Boolean("CHECKSUM", defaults.CHECKSUM);
  loaded.CRP = read.Boolean("CRP", defaults.CRP);
  return loaded;
}

void SaveSettings(ProfileStore& store, const std::string& file, const Settings& settings) {
  const std::array<ProfileEntry, 16> entries = {{
      {"LEFT", std::to_string(settings.LEFT)},
      {"TOP", std::to_string(settings.TOP)},
      {"COM", settings.COM},
      {"BAUD", settings.BAUD},
      {"OSC", settings.OSC},
      {"LPC21ISP", settings.LPC21ISP},
      {"LPCSP", settings.LPCSP},
      {"OBJCOPY", settings.OBJCOPY},
      {"TERATERM", settings.TERATERM},
      {"TERMBAUD", settings.TERMBAUD},
      {"PATH", settings.PATH},
      {"SELECT", std::to_string(settings.SELECT)},
      {"CONTROL", BooleanText(settings.CONTROL)},
      {"FILE", settings.FILE},
      {"CHECKSUM", BooleanText(settings.CHECKSUM)},
      {"CRP", BooleanText(settings.CRP)},
  }};
  if (store.Write(file, kSettingsSection, entries) < entries.size()) {
    throw Error(file + " に書き込めません");
  }
}

}  // namespace tovmir
