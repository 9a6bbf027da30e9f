#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/image_patcher.h"
#include "flash/process.h"
#include "ui/error_box.h"
#include "ui/open_file_dialog.h"

// The stand-ins that the main window's tests give it in place of its dialogs, boxes and programs.
namespace tovmir::testing {

// Records both message boxes instead of showing them.
class RecordingMessages final : public ErrorBox, public FileErrorMessage {
 public:
  void ShowError(const std::string& message) override { errors.push_back(message); }
  void Show() override { ++file_errors; }

  std::vector<std::string> errors;
  int file_errors = 0;
};

// Answers each Execute with the next scripted answer, and cancels once none is left. Records
// every request.
class ScriptedDialog final : public OpenFileDialog {
 public:
  std::optional<OpenFileChoice> Execute(const OpenFileRequest& request) override;

  std::deque<std::optional<OpenFileChoice>> answers;
  std::vector<OpenFileRequest> requests;
};

struct Launch {
  std::string file;
  std::string parameters;
  std::string directory;
};

// A launcher whose programs never run: each has ended when first asked, with the chosen code.
class EndedProgramLauncher final : public ProgramLauncher {
 public:
  EndedProgramLauncher(std::vector<Launch>& launches, std::uint32_t exit_code)
      : launches_(launches), exit_code_(exit_code) {}
  std::unique_ptr<Process> LaunchTool(const std::string& file, const std::string& parameters,
                                      const std::string& directory, ToolOutput output) override;
  std::uint32_t LastError() const override { return 0; }

 private:
  std::vector<Launch>& launches_;
  std::uint32_t exit_code_;
};

class RecordingCloser final : public TerminalCloser {
 public:
  void CloseTerminal(const std::string& title, Process&) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

}  // namespace tovmir::testing
