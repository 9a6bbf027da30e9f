#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tovmir {

// A started outside program. Dropping the handle releases it (closed on Windows, reaped on
// POSIX) but leaves the program running.
class Process {
 public:
  virtual ~Process() = default;

  // Waits until the program has ended, at most timeout (without one, as long as it takes).
  // True once it has ended, also on every later call; false while it runs or when the wait fails.
  virtual bool Wait(std::optional<std::chrono::milliseconds> timeout) = 0;

  // The exit code of the ended program as an unsigned 32-bit number; 0 when it can't be read.
  virtual std::uint32_t ExitCode() = 0;
};

// Starts the outside programs.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;

  // Starts file (a path, or a bare name the system looks up) with the argument string parameters
  // in the folder directory (empty: the tool's own). None when no program was started; then
  // LastError() gives the reason.
  virtual std::unique_ptr<Process> LaunchTool(const std::string& file,
                                              const std::string& parameters,
                                              const std::string& directory) = 0;

  // The operating system's reason code for the last failed LaunchTool, never 0 after a failure.
  virtual std::uint32_t LastError() const = 0;
};

// Closes the terminal that the tool started.
class TerminalCloser {
 public:
  virtual ~TerminalCloser() = default;

  // Asks the top-level window of exactly that title to close (no window: no request), then waits
  // at most 1000 ms for process to end. Reports nothing.
  virtual void CloseTerminal(const std::string& title, Process& process) = 0;
};

}  // namespace tovmir
