#include "platform/posix/x11_session.h"

namespace tovmir {
namespace {

// Xlib's handler is one per process, so the open session and the handler to pass other errors
// on to are kept here.
Display* session_display = nullptr;
XErrorHandler passed_on = nullptr;

int IgnoreSessionErrors(Display* display, XErrorEvent* event) {
  if (display == session_display || passed_on == nullptr) return 0;
  return passed_on(display, event);
}

}  // namespace

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  session_display = display_;
  previous_ = XSetErrorHandler(IgnoreSessionErrors);
  passed_on = previous_;
}

X11Session::~X11Session() {
  if (display_ == nullptr) return;
  // Closing flushes the requests still queued and waits for their errors, so the handler stays
  // until after it.
  XCloseDisplay(display_);
  XSetErrorHandler(previous_);
  session_display = nullptr;
  passed_on = nullptr;
}

}  // namespace tovmir
