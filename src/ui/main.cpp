// Until the main window exists, the tool loads its settings file and saves it back, so that a
// first start writes the file with every default.
#include <cstdio>

#include "common/error.h"
#include "config/settings.h"
#include "platform/profile_store_factory.h"

int main() {
  using namespace tovmir;
  const std::unique_ptr<ProfileStore> store = MakeProfileStore();
  const std::string file = SettingsFilePath();
  try {
    SaveSettings(*store, file, LoadSettings(*store, file, DefaultSettings()));
  } catch (const Error& error) {
    std::fprintf(stderr, "%s.\n", error.what());
    return 1;
  }
  std::printf("Settings kept in %s\n", file.c_str());
  return 0;
}
