// Starts the tool and a bare Qt window of the same size and title (bare_window) in turn, 20 times
// each, and times each from the start of its process until its window is mapped, as the X server
// reports it. Prints the medians and their ratio tool/bare, and the resident memory of each once
// its window is shown (VmRSS), side by side. A third column, the bare window with one label
// (bare_window --label), shows how much of the difference is Qt setting up its fonts before the
// first text is laid out. All run as copies in a temporary folder, so the tool reads no settings
// file and leaves none: each run is a first start.
//
// Usage: window_start_bench [runs]   (needs an X display: tools/with-display runs it under Xvfb)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTitle = "TOVMIR";
constexpr std::chrono::seconds kStartLimit(20);
// The first paint follows the map; memory is read once it is done.
constexpr std::chrono::milliseconds kSettle(300);

using Clock = std::chrono::steady_clock;

struct Run {
  double milliseconds;
  long rss_kib;
};

bool HasTitle(Display* display, Window window) {
  char* name = nullptr;
  const bool match =
      XFetchName(display, window, &name) != 0 && name != nullptr && std::string(name) == kTitle;
  if (name != nullptr) XFree(name);
  return match;
}

// Waits for a top-level window of that title to be mapped; false after the time limit.
bool WaitForMappedWindow(Display* display, Clock::time_point start) {
  const int fd = ConnectionNumber(display);
  while (Clock::now() - start < kStartLimit) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && HasTitle(display, event.xmap.window)) return true;
    }
    pollfd ready{fd, POLLIN, 0};
    poll(&ready, 1, 100);
  }
  return false;
}

long ResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Program {
  const char* name;
  std::string path;
  std::vector<std::string> arguments;
  std::vector<Run> runs;
};

std::optional<Run> StartOnce(Display* display, const Program& program) {
  std::vector<char*> argv = {const_cast<char*>(program.path.c_str())};
  for (const std::string& argument : program.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return std::nullopt;
  }
  const bool shown = WaitForMappedWindow(display, start);
  const double milliseconds =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::this_thread::sleep_for(kSettle);
  const long rss = ResidentKib(child);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!shown) return std::nullopt;
  return Run{milliseconds, rss};
}

double MedianTime(const Program& program) {
  std::vector<double> values;
  for (const Run& run : program.runs) values.push_back(run.milliseconds);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long MedianMemory(const Program& program) {
  std::vector<long> values;
  for (const Run& run : program.runs) values.push_back(run.rss_kib);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || runs < 1) {
    std::fprintf(stderr, "usage: window_start_bench [runs], with DISPLAY set\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tovmir-bench-" + std::to_string(getpid()));
  fs::create_directory(folder);
  const std::string bare = folder / "bare_window";
  fs::copy_file(TOVMIR_TOOL, folder / "tovmir");
  fs::copy_file(TOVMIR_BARE_WINDOW, bare);
  Program programs[] = {{"tovmir", folder / "tovmir", {}, {}},
                        {"bare window", bare, {}, {}},
                        {"bare + label", bare, {"--label"}, {}}};

  bool failed = false;
  // In turn, so that all see the same state of the machine.
  for (int i = 0; i < runs && !failed; ++i) {
    for (Program& program : programs) {
      const std::optional<Run> run = StartOnce(display, program);
      if (!run) {
        std::fprintf(stderr, "%s showed no window titled %s\n", program.name, kTitle);
        failed = true;
        break;
      }
      program.runs.push_back(*run);
    }
  }
  fs::remove_all(folder);
  XCloseDisplay(display);
  if (failed) return 1;

  const Program& tool = programs[0];
  std::printf("median of %d runs          %12s %12s %12s\n", runs, tool.name, programs[1].name,
              programs[2].name);
  std::printf("start to window mapped   ");
  for (const Program& program : programs) std::printf(" %9.1f ms", MedianTime(program));
  std::printf("\nresident once shown      ");
  for (const Program& program : programs) std::printf(" %8ld KiB", MedianMemory(program));
  std::printf("\n");
  const auto ratio = [&tool](const Program& reference, const char* note) {
    std::printf(
        "tovmir / %-13s time %.2f%s, memory %.2f\n", reference.name,
        MedianTime(tool) / MedianTime(reference), note,
        static_cast<double>(MedianMemory(tool)) / static_cast<double>(MedianMemory(reference)));
  };
  ratio(programs[1], " (target <= 1.30)");
  ratio(programs[2], "");
  return 0;
}
