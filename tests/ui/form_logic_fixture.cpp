#include "ui/form_logic_fixture.h"

#include <algorithm>

#include "common/error.h"
#include "common/path_syntax.h"
#include "platform/image_files_factory.h"
#include "platform/profile_store_factory.h"

namespace tovmir::testing {

std::string NativePath(const std::string& posix_path) {
  if (!NativePathSyntax().IsSeparatorAt("\\", 0)) return posix_path;
  std::string path = posix_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path.starts_with('\\') ? "C:" + path : path;
}

TFormMain& FormLogicTest::Start() {
  store_ = MakeProfileStore();
  image_files_ = MakeImageFiles();
  form_ = std::make_unique<TFormMain>(
      FormMainServices{
          .settings_store = *store_,
          .settings_file = settings_file_,
          .serial_ports =
              [this](std::vector<std::string>& ports) {
                ports = ports_;
                if (port_failure_) throw Error(*port_failure_);
              },
          .make_launcher =
              [this](std::uintptr_t) {
                return std::make_unique<EndedProgramLauncher>(launches_, 0);
              },
          .terminal_closer = closer_,
          .image_files = *image_files_,
          .file_error = messages_,
          .error_box = messages_,
          .open_dialog = dialog_,
          .open_web_page = [this](const std::string& address) { opened_pages_.push_back(address); },
          .exe_folder = folder_.path(),
      },
      view_);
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

Settings FormLogicTest::StoredSettings() const {
  return LoadSettings(*MakeProfileStore(), settings_file_, Settings());
}

void FormLogicTest::Store(const Settings& settings) const {
  SaveSettings(*MakeProfileStore(), settings_file_, settings);
}

}  // namespace tovmir::testing
