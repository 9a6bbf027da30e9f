#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "flash/process.h"
#include "helpers/temp_folder.h"
#include "ui/error_box.h"
#include "ui/form_main.h"
#include "ui/open_file_dialog.h"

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
  void AskToClose(const std::string& title) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

// What a control shows: the text of an edit box; the text and "|"-joined list of a combo box;
// "checked" or "clear" for a check box or radio button; the caption of anything else.
std::string ControlState(const QWidget& control);

// Handles the window's events until the check comes true or the tests' patience runs out (10 s
// unscaled); whether it came true.
bool EventuallyInWindow(const std::function<bool()>& check);

// A main window over stand-ins and its own settings file in a temporary folder.
class FormMainTest : public ::testing::Test {
 protected:
  // Creates the window as main() does and shows it; returns once it is exposed. The window need
  // not be active: with no window manager, activation is not guaranteed.
  TFormMain& Start();
  // Asks for the keyboard focus, for tests of what keys do; whether the window became active.
  bool Activate();

  template <typename Control = QWidget>
  Control& Find(const char* name) const {
    auto* control = form_->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
  }

  std::string StoredFile() const { return ReadFile(settings_file_); }
  Settings StoredSettings() const;

  TempFolder folder_;
  const std::string settings_file_ = folder_ / "tovmir.ini";
  std::vector<std::string> ports_;
  std::optional<std::string> port_failure_;  // thrown after ports_ have been filled in
  std::vector<Launch> launches_;
  std::uint32_t exit_code_ = 0;
  std::function<std::unique_ptr<ProgramLauncher>(std::uintptr_t)> make_launcher_ =
      [this](std::uintptr_t) {
        return std::make_unique<EndedProgramLauncher>(launches_, exit_code_);
      };
  RecordingCloser closer_;
  RecordingMessages messages_;
  ScriptedDialog dialog_;
  std::vector<std::string> opened_pages_;
  std::unique_ptr<ProfileStore> store_;
  std::unique_ptr<ImageFiles> image_files_;
  TFormTerm* monitor_ = nullptr;  // none unless a test gives one
  std::unique_ptr<TFormMain> form_;
};

}  // namespace tovmir::testing

// Points in test failures as "(x, y)". Found by argument lookup, so in QPoint's own namespace.
inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
