#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/fake_main_view.h"
#include "ui/form_main.h"
#include "ui/form_stand_ins.h"

namespace tovmir::testing {

// The path in the platform's own syntax: on Windows, "/a/b" becomes "C:\a\b".
std::string NativePath(const std::string& posix_path);

// The main window's logic over a fake view, stand-ins and its own settings file in a temporary
// folder.
class FormLogicTest : public FormServicesTest {
 protected:
  // Creates the window's logic as the face does.
  TFormMain& Start();
  // What the face's close does: whether the window may close.
  bool Close() { return form_->FormClose(); }
  // What the control shows: "checked" or "clear" for a check box or radio button, else its text.
  std::string State(MainControl control) const;

  void Store(const Settings& settings) const;

  FakeMainView view_;
  std::unique_ptr<TFormMain> form_;
};

}  // namespace tovmir::testing
