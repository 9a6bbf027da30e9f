#pragma once

#include <string>

namespace tovmir {

// The first panel of the main window's status bar.
class StatusLine {
 public:
  virtual ~StatusLine() = default;
  // Replaces the text of the panel; it stays until the next call.
  virtual void ShowStatus(const std::string& text) = 0;
};

// The main window's 100 ms timer, whose ticks run FlashWorkflow::PollFlashTool.
class WaitTimer {
 public:
  virtual ~WaitTimer() = default;
  // Starting a running timer changes nothing: its ticks go on in their rhythm.
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

}  // namespace tovmir
