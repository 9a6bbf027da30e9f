#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/temp_folder.h"
#include "ui/fake_main_view.h"
#include "ui/form_main.h"
#include "ui/form_stand_ins.h"

namespace tovmir::testing {

// The path in the platform's own syntax: on Windows, "/a/b" becomes "C:\a\b".
std::string NativePath(const std::string& posix_path);

// The main window's logic over a fake view, stand-ins and its own settings file in a temporary
// folder.
class FormLogicTest : public ::testing::Test {
 protected:
  // Creates the window's logic as the face does.
  TFormMain& Start();
  // What the face's close does: whether the window may close.
  bool Close() { return form_->FormClose(); }
  // What the control shows: "checked" or "clear" for a check box or radio button, else its text.
  std::string State(MainControl control) const;

  std::string StoredFile() const { return ReadFile(settings_file_); }
  Settings StoredSettings() const;
  void Store(const Settings& settings) const;

  TempFolder folder_;
  const std::string settings_file_ = folder_ / "tovmir.ini";
  std::vector<std::string> ports_;
  std::optional<std::string> port_failure_;  // thrown after ports_ have been filled in
  std::vector<Launch> launches_;
  RecordingCloser closer_;
  RecordingMessages messages_;
  ScriptedDialog dialog_;
  std::vector<std::string> opened_pages_;
  std::unique_ptr<ProfileStore> store_;
  std::unique_ptr<ImageFiles> image_files_;
  FakeMainView view_;
  std::unique_ptr<TFormMain> form_;
};

}  // namespace tovmir::testing
