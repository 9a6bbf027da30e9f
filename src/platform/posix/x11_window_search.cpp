#include "platform/posix/x11_window_search.h"

#include <X11/Xatom.h>

#include <memory>
#include <optional>
#include <string>

namespace tovmir {
namespace {

// Far beyond any title or window list, in 32-bit units as XGetWindowProperty counts.
constexpr long kPropertyLength = 1L << 20;

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// The raw value of a property: its format and items; none when the window lacks it or is gone.
struct PropertyValue {
  int format = 0;
  unsigned long count = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
};

std::optional<PropertyValue> ReadProperty(Display* display, Window window, Atom property,
                                          Atom type) {
  Atom actual_type = None;
  PropertyValue value;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, window, property, 0, kPropertyLength, False, type, &actual_type,
                         &value.format, &value.count, &bytes_after, &data);
  value.data.reset(data);
  if (status != Success || actual_type == None) return std::nullopt;
  return value;
}

bool TextPropertyIs(Display* display, Window window, Atom property, std::string_view text) {
  const std::optional<PropertyValue> value =
      ReadProperty(display, window, property, AnyPropertyType);
  if (!value || value->format != 8) return false;
  return std::string_view(reinterpret_cast<const char*>(value->data.get()), value->count) == text;
}

bool HasTitle(Display* display, Window window, Atom net_wm_name, std::string_view title) {
  return (net_wm_name != None && TextPropertyIs(display, window, net_wm_name, title)) ||
         TextPropertyIs(display, window, XA_WM_NAME, title);
}

std::optional<Window> WindowIn(Display* display, Window window, Atom property) {
  const std::optional<PropertyValue> value = ReadProperty(display, window, property, XA_WINDOW);
  if (!value || value->format != 32 || value->count != 1) return std::nullopt;
  return static_cast<Window>(*reinterpret_cast<const unsigned long*>(value->data.get()));
}

// Whether an EWMH window manager runs: the root names its check window, which names itself. A
// manager that has ended leaves the root's properties behind, but its check window is gone.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const std::optional<Window> named = WindowIn(display, DefaultRootWindow(display), check);
  return named && WindowIn(display, *named, check) == named;
}

// The clients that a running window manager lists; none where no manager keeps the list.
std::optional<std::vector<Window>> ClientList(Display* display) {
  const Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", True);
  if (client_list == None || !WindowManagerRuns(display)) return std::nullopt;
  const std::optional<PropertyValue> value =
      ReadProperty(display, DefaultRootWindow(display), client_list, XA_WINDOW);
  if (!value || value->format != 32) return std::nullopt;
  // Xlib hands 32-bit items over as longs.
  const auto* windows = reinterpret_cast<const unsigned long*>(value->data.get());
  return std::vector<Window>(windows, windows + value->count);
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return {};
  const std::unique_ptr<Window, XFreeDeleter> owned(children);
  return std::vector<Window>(children, children + count);
}

void CollectWmStateBearers(Display* display, Window window, Atom wm_state,
                           std::vector<Window>& clients) {
  if (ReadProperty(display, window, wm_state, AnyPropertyType)) {
    clients.push_back(window);
    return;
  }
  for (const Window child : Children(display, window)) {
    CollectWmStateBearers(display, child, wm_state, clients);
  }
}

std::vector<Window> ClientsBelowRoot(Display* display) {
  const Atom wm_state = XInternAtom(display, "WM_STATE", True);
  std::vector<Window> clients;
  for (const Window top : Children(display, DefaultRootWindow(display))) {
    const std::size_t before = clients.size();
    if (wm_state != None) CollectWmStateBearers(display, top, wm_state, clients);
    if (clients.size() == before) clients.push_back(top);
  }
  return clients;
}

}  // namespace

std::vector<Window> WindowsTitled(Display* display, std::string_view title) {
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", True);
  std::optional<std::vector<Window>> listed = ClientList(display);
  const std::vector<Window> candidates = listed ? std::move(*listed) : ClientsBelowRoot(display);
  std::vector<Window> matches;
  for (const Window window : candidates) {
    if (HasTitle(display, window, net_wm_name, title)) matches.push_back(window);
  }
  return matches;
}

}  // namespace tovmir
