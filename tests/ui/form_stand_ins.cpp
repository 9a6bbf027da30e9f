#include "ui/form_stand_ins.h"

#include <chrono>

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

}  // namespace tovmir::testing
