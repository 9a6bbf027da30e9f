// gtest comes before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/posix/x11_window_search.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <string>

#include "platform/posix/x11_session.h"

namespace tovmir {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

void RequireDisplay() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr)
      << "these tests need an X display: run them through tools/with-display";
}

// Windows of the test's own, which vanish when its session ends.
class X11WindowSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RequireDisplay());
    ASSERT_NE(display_, nullptr) << "cannot open display " << std::getenv("DISPLAY");
  }

  Window Root() const { return DefaultRootWindow(display_); }
  Atom AtomNamed(const char* name) const { return XInternAtom(display_, name, False); }

  Window MakeWindow(Window parent, const std::string& wm_name) {
    const Window window = XCreateSimpleWindow(display_, parent, 0, 0, 10, 10, 0, 0, 0);
    SetText(window, XA_WM_NAME, XA_STRING, wm_name);
    return window;
  }

  void SetText(Window window, Atom property, Atom type, const std::string& text) {
    XChangeProperty(display_, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  }

  // What a window manager puts on the clients it manages.
  void MarkManaged(Window window) {
    const long normal_state[] = {1, None};
    XChangeProperty(display_, window, AtomNamed("WM_STATE"), AtomNamed("WM_STATE"), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(normal_state), 2);
  }

  const X11Session session_;
  Display* const display_ = session_.display();
};

struct TitleCase {
  const char* name;
  std::string wm_name;
  std::string net_wm_name;  // empty: none
  std::string searched;
  bool found;
};

void PrintTo(const TitleCase& row, std::ostream* out) { *out << row.name; }

class MatchesTheTitle : public X11WindowSearchTest,
                        public ::testing::WithParamInterface<TitleCase> {};

TEST_P(MatchesTheTitle, ExactlyInEitherName) {
  const Window window = MakeWindow(Root(), GetParam().wm_name);
  if (!GetParam().net_wm_name.empty()) {
    SetText(window, AtomNamed("_NET_WM_NAME"), AtomNamed("UTF8_STRING"), GetParam().net_wm_name);
  }
  const std::vector<Window> found = WindowsTitled(display_, GetParam().searched);
  if (GetParam().found) {
    EXPECT_THAT(found, Contains(window));
  } else {
    EXPECT_THAT(found, Not(Contains(window)));
  }
}

constexpr const char* kTitle = "COM3:9600baud - Tera Term VT";

INSTANTIATE_TEST_SUITE_P(
    Titles, MatchesTheTitle,
    ::testing::Values(TitleCase{"WmName", kTitle, "", kTitle, true},
                      TitleCase{"NetWmName", "xterm", kTitle, kTitle, true},
                      TitleCase{"Utf8NetWmName", "?", "端末 COM3", "端末 COM3", true},
                      TitleCase{"TrailingBlank", std::string(kTitle) + " ", "", kTitle, false},
                      TitleCase{"PrefixOnly", "COM3:9600baud - Tera Term", "", kTitle, false},
                      TitleCase{"OtherCase", "com3:9600baud - tera term vt", "", kTitle, false},
                      TitleCase{"OtherPort", "COM4:9600baud - Tera Term VT", "", kTitle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11WindowSearchTest, InsideAFrameTheWindowsBearingWmStateCount) {
  const std::string title = "COM5:9600baud - Tera Term VT";
  const Window frame = MakeWindow(Root(), title);
  const Window client = MakeWindow(frame, title);
  MarkManaged(client);
  const Window deep_frame = MakeWindow(Root(), "frame");
  const Window deep_client = MakeWindow(MakeWindow(deep_frame, "decoration"), title);
  MarkManaged(deep_client);
  // Without WM_STATE below it, a child of the root is the client; its own children are not.
  const Window plain = MakeWindow(Root(), "plain");
  const Window inner = MakeWindow(plain, title);

  const std::vector<Window> found = WindowsTitled(display_, title);
  EXPECT_THAT(found, Contains(client));
  EXPECT_THAT(found, Contains(deep_client));
  EXPECT_THAT(found, Not(Contains(frame)));
  EXPECT_THAT(found, Not(Contains(inner)));
}

struct ClientListCase {
  const char* name;
  bool manager_runs;  // else it has ended, leaving its list on the root
  bool unlisted_found;
};

void PrintTo(const ClientListCase& row, std::ostream* out) { *out << row.name; }

class ClientList : public X11WindowSearchTest,
                   public ::testing::WithParamInterface<ClientListCase> {};

TEST_P(ClientList, CountsOnlyWhileItsWindowManagerRuns) {
  const std::string title = "COM6:9600baud - Tera Term VT";
  const Window listed = MakeWindow(Root(), title);
  const Window unlisted = MakeWindow(Root(), title);
  const Atom client_list = AtomNamed("_NET_CLIENT_LIST");
  const Atom check = AtomNamed("_NET_SUPPORTING_WM_CHECK");
  // What an EWMH window manager puts up: the list, and a check window named on the root and on
  // itself.
  const long clients[] = {static_cast<long>(listed)};
  XChangeProperty(display_, Root(), client_list, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(clients), 1);
  const Window check_window = MakeWindow(Root(), "manager");
  const long checks[] = {static_cast<long>(check_window)};
  for (const Window window : {Root(), check_window}) {
    XChangeProperty(display_, window, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(checks), 1);
  }
  if (!GetParam().manager_runs) XDestroyWindow(display_, check_window);

  const std::vector<Window> found = WindowsTitled(display_, title);
  // Taken away before any check, for the tests that come next on this display.
  XDeleteProperty(display_, Root(), client_list);
  XDeleteProperty(display_, Root(), check);
  XSync(display_, False);
  if (GetParam().unlisted_found) {
    EXPECT_THAT(found, Contains(listed));
    EXPECT_THAT(found, Contains(unlisted));
  } else {
    EXPECT_THAT(found, ElementsAre(listed));
  }
}

INSTANTIATE_TEST_SUITE_P(Managers, ClientList,
                         ::testing::Values(ClientListCase{"Running", true, false},
                                           ClientListCase{"Ended", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

int errors_passed_on = 0;

int CountError(Display*, XErrorEvent*) {
  ++errors_passed_on;
  return 0;
}

// A request that fails with BadWindow.
void MapVanishedWindow(Display* display) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  XMapWindow(display, window);
}

TEST(X11SessionTest, IgnoresItsOwnErrorsPassesOthersOnAndPutsTheHandlerBack) {
  ASSERT_NO_FATAL_FAILURE(RequireDisplay());
  const XErrorHandler before = XSetErrorHandler(CountError);
  Display* const other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  {
    const X11Session session;
    ASSERT_NE(session.display(), nullptr);
    MapVanishedWindow(session.display());
    XSync(session.display(), False);
    EXPECT_EQ(errors_passed_on, 0);

    MapVanishedWindow(other);
    XSync(other, False);
    EXPECT_EQ(errors_passed_on, 1);

    // Still queued when the session ends: its error comes in while the session closes.
    MapVanishedWindow(session.display());
  }
  EXPECT_EQ(errors_passed_on, 1);
  EXPECT_EQ(XSetErrorHandler(before), &CountError);
  XCloseDisplay(other);
}

}  // namespace
}  // namespace tovmir
