#include "ui/form_logic_fixture.h"

#include <algorithm>

#include "common/path_syntax.h"
#include "platform/native_paths.h"
#include "platform/profile_store_factory.h"

namespace tovmir::testing {

std::string NativePath(const std::string& posix_path) {
  if (!NativePathSyntax().IsSeparatorAt("\\", 0)) return posix_path;
  std::string path = posix_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path.starts_with('\\') ? "C:" + path : path;
}

TFormMain& FormLogicTest::Start() {
  form_ = std::make_unique<TFormMain>(Services(), view_);
  return *form_;
}

std::string FormLogicTest::State(MainControl control) const {
  switch (control) {
    case MainControl::CBcontrol:
    case MainControl::RBlpc21isp:
    case MainControl::RBlpcsp:
    case MainControl::CBsum:
    case MainControl::CBcrp:
      return view_.Checked(control) ? "checked" : "clear";
    default:
      return view_.Text(control);
  }
}

void FormLogicTest::Store(const Settings& settings) const {
  SaveSettings(*MakeProfileStore(), settings_file_, settings);
}

}  // namespace tovmir::testing
