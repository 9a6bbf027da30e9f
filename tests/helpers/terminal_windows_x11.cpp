#include "helpers/terminal_windows.h"

#include "platform/posix/x11_session.h"
#include "platform/posix/x11_window_search.h"

namespace tovmir::testing {

bool WindowShows(const std::string& title) {
  const X11Session session;
  if (session.display() == nullptr) return false;
  for (const Window window : WindowsTitled(session.display(), title)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(session.display(), window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      return true;
    }
  }
  return false;
}

}  // namespace tovmir::testing
