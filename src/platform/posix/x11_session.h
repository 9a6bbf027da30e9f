#pragma once

#include <X11/Xlib.h>

namespace tovmir {

// A connection to the display that DISPLAY names. While it is open, X11 errors on it (a window
// that vanished between two requests) are ignored instead of ending the tool; errors on other
// connections go to the handler in place before, which comes back when the session ends.
// display() is null when there is no display to open. One session at a time.
class X11Session {
 public:
  X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;
  ~X11Session();

  Display* display() const { return display_; }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

}  // namespace tovmir
