#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ui/face_driver.h"
#include "ui/form_main.h"
#include "ui/form_stand_ins.h"

namespace tovmir::testing {

// The path in the platform's own syntax: on Windows, "/a/b" becomes "C:\a\b".
std::string NativePath(const std::string& posix_path);

// What each control that holds a setting shows: "checked" or "clear" for a check box or radio
// button, else its text.
using ControlStates = std::map<MainControl, std::string>;

// The main window's logic in the face of this test program, over stand-ins and its own settings
// file in a temporary folder.
class FormLogicTest : public FormServicesTest {
 protected:
  // Opens the window as the face's main() does; a window opened before goes first, without its
  // close, and before the stand-ins that it used are made anew.
  TFormMain& Start();
  // The window's close: whether the window closed.
  bool Close() { return face_->Close(); }
  std::string State(MainControl control) const;
  // The states of every control that holds a setting.
  ControlStates States() const;

  void Store(const Settings& settings) const;

  std::unique_ptr<FaceDriver> face_;
};

}  // namespace tovmir::testing
