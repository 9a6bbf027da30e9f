// Starts the tool and a bare Qt window of the same size and title (bare_window) in turn, 20 times
// each, and times each from the start of its process until its window is mapped, as the X server
// reports it. Four columns, side by side:
// - the tool's first run: a copy in a folder of its own with no settings file, so that it reads
//   none and, killed once shown, leaves none;
// - the tool with a settings file of 10 000 foreign lines beside it (another copy, another folder),
//   the tool's own section last, as after years of sharing the file;
// - the bare window;
// - the bare window with one label (bare_window --label), which brings up Qt's fonts before the
//   window is shown, as any window with text must.
// Prints the medians, the resident memory of each once its window is shown (VmRSS), and the ratios
// of the medians against their targets; exits with 1 when a target is missed.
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

// The sixteen keys as the first close of an untouched window writes them, so that the window comes
// up as on a first run.
constexpr const char* kOwnSection =
    "[TOVMIR]\nLEFT=202\nTOP=116\nCOM=\nBAUD=115200\nOSC=12000\nLPC21ISP=lpc21isp\n"
    "LPCSP=lpcsp\nOBJCOPY=arm-none-eabi-objcopy\nTERATERM=ttermpro\nTERMBAUD=9600\nPATH=\n"
    "SELECT=0\nCONTROL=1\nFILE=\nCHECKSUM=0\nCRP=0\n";
constexpr int kForeignSections = 1000;
constexpr int kForeignKeysPerSection = 9;  // with its header, 10 lines a section

void WriteSettingsFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (int section = 0; section < kForeignSections; ++section) {
    out << "[Another tool " << section << "]\n";
    for (int key = 0; key < kForeignKeysPerSection; ++key) {
      out << "Key" << key << "=value " << key << " of another tool, section " << section << "\n";
    }
  }
  out << kOwnSection;
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(2);
  }
}

struct Target {
  const char* text;
  double ratio;
  double limit;
};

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

  // The settings file lies beside the executable: each copy of the tool gets a folder of its own.
  namespace fs = std::filesystem;
  std::string made = (fs::temp_directory_path() / "tovmir-bench-XXXXXX").string();
  if (mkdtemp(made.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path folder = made;
  const fs::path first = folder / "first-run";
  const fs::path foreign = folder / "foreign-lines";
  fs::create_directories(first);
  fs::create_directories(foreign);
  fs::copy_file(TOVMIR_TOOL, first / "tovmir");
  fs::copy_file(TOVMIR_TOOL, foreign / "tovmir");
  WriteSettingsFile(foreign / "tovmir.ini");
  const std::string bare = folder / "bare_window";
  fs::copy_file(TOVMIR_BARE_WINDOW, bare);
  Program programs[] = {{"first run", first / "tovmir", {}, {}},
                        {"10 000 lines", foreign / "tovmir", {}, {}},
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
  if (failed) return 2;

  std::printf("median of %d runs       ", runs);
  for (const Program& program : programs) std::printf(" %12s", program.name);
  std::printf("\nstart to window mapped ");
  for (const Program& program : programs) std::printf(" %9.1f ms", MedianTime(program));
  std::printf("\nresident once shown    ");
  for (const Program& program : programs) std::printf(" %8ld KiB", MedianMemory(program));
  std::printf("\n");

  const auto time_ratio = [](const Program& a, const Program& b) {
    return MedianTime(a) / MedianTime(b);
  };
  const auto memory_ratio = [](const Program& a, const Program& b) {
    return static_cast<double>(MedianMemory(a)) / static_cast<double>(MedianMemory(b));
  };
  const Program& tool = programs[0];
  const Target targets[] = {
      {"first run / bare window with one label", time_ratio(tool, programs[3]), 1.1},
      {"first run / bare window", time_ratio(tool, programs[2]), 1.5},
      {"with a 10 000-line settings file / first run", time_ratio(programs[1], tool), 1.2},
  };
  bool missed = false;
  std::printf("start-up to window mapped, ratio of the medians:\n");
  for (const Target& target : targets) {
    const bool met = target.ratio <= target.limit;
    missed = missed || !met;
    std::printf("  %-46s %5.2f  target at most %.1f: %s\n", target.text, target.ratio, target.limit,
                met ? "met" : "MISSED");
  }
  std::printf(
      "memory once shown: first run / bare window %.2f, / bare window with one label %.2f\n",
      memory_ratio(tool, programs[2]), memory_ratio(tool, programs[3]));
  return missed ? 1 : 0;
}
