#pragma once

#include <string>

#include "flash/process.h"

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

// Where the programmer's text is shown: the output pane below the status bar.
class ProgrammerOutput {
 public:
  virtual ~ProgrammerOutput() = default;
  // Empties it for the next write.
  virtual void Clear() = 0;
  // Adds text at the end as it came: a line may arrive in pieces.
  virtual void Append(const std::string& text) = 0;
  // Adds the tool's own lines around the programmer's text: its command, its end.
  virtual void AppendNote(const std::string& lines) { Append(lines); }
};

// The window's watch over the running programmer, beside the wait timer: while it watches, the
// window runs FlashWorkflow::ReadProgrammerOutput when events.output turns readable and
// FlashWorkflow::PollFlashTool when events.end does, and offers "Stop" (FlashWorkflow::Stop).
class ProgrammerWatch {
 public:
  virtual ~ProgrammerWatch() = default;
  // Watches these from now on, in place of what was watched before.
  virtual void Watch(const ProcessEvents& events) = 0;
  // Watches nothing and offers no "Stop".
  virtual void Unwatch() = 0;
};

}  // namespace tovmir
