#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/form_stand_ins.h"
#include "ui/win32/form_main_win32.h"

namespace tovmir::testing {

// The Win32 main window over stand-ins and its own settings file in a temporary folder.
class Win32FormTest : public FormServicesTest {
 protected:
  // Creates the window as WinMain does and shows it.
  Win32FormMain& Start();
  // A control of the layout table by its name.
  HWND Find(const char* name) const;
  // Handles the thread's messages as tovmir.exe's loop does until the check comes true or the
  // tests' patience runs out (10 s unscaled); whether it came true.
  bool EventuallyInWindow(const std::function<bool()>& check);
  // Handles the messages that are waiting now.
  void HandleMessages();
  // Writes settings into the window's settings file.
  void Store(const Settings& settings) const;
  // The first status panel's text.
  std::string Status() const;

  std::unique_ptr<Win32FormMain> form_;
  // The keys that HandleMessages saw come up, in order.
  std::vector<WPARAM> released_;
};

// A window's class name and text.
std::string ClassName(HWND window);

}  // namespace tovmir::testing
