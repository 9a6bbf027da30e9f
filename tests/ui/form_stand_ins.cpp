#include "ui/form_stand_ins.h"

#include <chrono>

#include "common/error.h"
#include "platform/image_files_factory.h"
#include "platform/profile_store_factory.h"

namespace tovmir::testing {
namespace {

class EndedProcess final : public Process {
 public:
  explicit EndedProcess(std::uint32_t exit_code) : exit_code_(exit_code) {}
  bool Wait(std::optional<std::chrono::milliseconds>) override { return true; }
  std::uint32_t ExitCode() override { return exit_code_; }
  void Stop() override {}
  ProgramOutput ReadOutput() override { return {"", true}; }
  ProcessEvents Events() const override { return {}; }

 private:
  std::uint32_t exit_code_;
};

}  // namespace

std::optional<OpenFileChoice> ScriptedDialog::Execute(const OpenFileRequest& request) {
  requests.push_back(request);
  if (answers.empty()) return std::nullopt;
  std::optional<OpenFileChoice> answer = answers.front();
  answers.pop_front();
  return answer;
}

std::unique_ptr<Process> EndedProgramLauncher::LaunchTool(const std::string& file,
                                                          const std::string& parameters,
                                                          const std::string& directory,
                                                          ToolOutput /*output*/) {
  launches_.push_back({file, parameters, directory});
  return std::make_unique<EndedProcess>(exit_code_);
}

FormMainServices FormServicesTest::Services() {
  store_ = MakeProfileStore();
  image_files_ = MakeImageFiles();
  return FormMainServices{
      .settings_store = *store_,
      .settings_file = settings_file_,
      .serial_ports =
          [this](std::vector<std::string>& ports) {
            ports = ports_;
            if (port_failure_) throw Error(*port_failure_);
          },
      .make_launcher = make_launcher_,
      .terminal_closer = closer_,
      .image_files = *image_files_,
      .file_error = messages_,
      .error_box = messages_,
      .open_dialog = dialog_,
      .open_web_page = [this](const std::string& address) { opened_pages_.push_back(address); },
      .exe_folder = folder_.path(),
      .monitor = monitor_,
  };
}

Settings FormServicesTest::StoredSettings() const {
  return LoadSettings(*MakeProfileStore(), settings_file_, Settings());
}

}  // namespace tovmir::testing
