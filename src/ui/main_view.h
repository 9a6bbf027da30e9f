#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flash/window_services.h"

namespace tovmir {

// The main window's controls that hold a setting or run a handler, by their names; BTNterm is
// the last.
enum class MainControl {
  CBcom,
  BTNcom,
  CBcontrol,
  CBbaud,
  EDosc,
  RBlpc21isp,
  EDlpc21isp,
  BTNlpc21isp,
  Button1,
  RBlpcsp,
  EDlpcsp,
  BTNlpcsp,
  Button2,
  EDobjcopy,
  Button3,
  Button4,
  EDteraterm,
  Button5,
  Button6,
  EDfile,
  BTNfile,
  BTNconvert,
  BTNwrite,
  CBsum,
  CBcrp,
  CBterm,
  BTNterm,
};

// The window's place on the screen: the left and top edge of its frame.
struct WindowPosition {
  int left = 0;
  int top = 0;

  bool operator==(const WindowPosition&) const = default;
};

// The main window as its logic sees it: the values of its controls, the status panel (the
// StatusLine), the wait timer and the output pane. A toolkit's face implements it and owns the
// widgets, their geometry and the wiring of their events to TFormMain.
class MainView : public StatusLine {
 public:
  // The text of an edit box, or of an editable drop-down box.
  virtual std::string Text(MainControl control) const = 0;
  // Shows text in an edit box; in a drop-down box, with its list entry current when it has one.
  virtual void SetText(MainControl control, const std::string& text) = 0;
  // Replaces the list of a drop-down box; what the box then shows is for SetText to say.
  virtual void SetItems(MainControl control, const std::vector<std::string>& items) = 0;
  // Whether a check box or radio button is ticked; ticking a radio button clears the others.
  virtual bool Checked(MainControl control) const = 0;
  virtual void SetChecked(MainControl control, bool checked) = 0;
  // Gives a control the keyboard focus.
  virtual void Focus(MainControl control) = 0;

  virtual WindowPosition Position() const = 0;
  virtual void MoveTo(WindowPosition position) = 0;

  virtual WaitTimer& Timer() = 0;
  virtual ProgrammerOutput& Output() = 0;
  virtual ProgrammerWatch& Watch() = 0;

  // The window's native handle, created on the first call; the programs that the window starts
  // are owned by it.
  virtual std::uintptr_t NativeHandle() = 0;
};

}  // namespace tovmir
