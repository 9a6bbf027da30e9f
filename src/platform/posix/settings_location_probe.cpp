#include "platform/posix/settings_location_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "config/settings.h"
#include "config/settings_location.h"
#include "platform/native_paths.h"

namespace tovmir {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

bool FolderWritable(const std::string& folder) {
  std::string probe = folder + ".tovmir-probe-XXXXXX";
  const int descriptor = mkstemp(probe.data());
  if (descriptor < 0) return false;
  close(descriptor);
  unlink(probe.c_str());
  return true;
}

std::string UserSettingsFilePath() {
  const std::string exe_folder = ExecutableFolder();
  return SettingsFileLocation({
      .exe_folder = exe_folder,
      .file_beside_exe = PathExists(exe_folder + kSettingsFileName),
      .exe_folder_writable = FolderWritable(exe_folder),
      .xdg_config_home = Environment("XDG_CONFIG_HOME"),
      .home = Environment("HOME"),
  });
}

}  // namespace tovmir
