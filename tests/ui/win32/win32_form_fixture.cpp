#include "ui/win32/win32_form_fixture.h"

#include "platform/profile_store_factory.h"

namespace tovmir::testing {

void Win32FormTest::Store(const Settings& settings) const {
  SaveSettings(*MakeProfileStore(), settings_file_, settings);
}

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

}  // namespace tovmir::testing
