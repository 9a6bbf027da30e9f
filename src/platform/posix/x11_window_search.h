#pragma once

#include <X11/Xlib.h>

#include <string_view>
#include <vector>

namespace tovmir {

// The top-level client windows whose _NET_WM_NAME or WM_NAME is exactly title, byte for byte.
// Top-level client windows are those in the _NET_CLIENT_LIST of a running window manager (its
// _NET_SUPPORTING_WM_CHECK window is there); else each child of the root window stands for the
// windows inside it that bear WM_STATE (the clients in a reparenting manager's frame), or for
// itself when none does. Empty when no
// window matches; windows that vanish meanwhile are passed over (call it inside an X11Session).
std::vector<Window> WindowsTitled(Display* display, std::string_view title);

}  // namespace tovmir
