#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "config/profile_store.h"
#include "flash/image_patcher.h"
#include "flash/process.h"

namespace tovmir {

// What the command-line mode works with; main() passes the real ones, tests their stand-ins.
struct CommandLineServices {
  const ProfileStore& settings_store;
  std::string settings_file;  // read unless --settings names another
  ProgramLauncher& launcher;
  TerminalCloser& terminal_closer;
  ImageFiles& image_files;
  std::function<bool(const std::string&)> path_exists;
  std::string exe_folder;
  std::ostream& out;       // --help and --version
  std::ostream& messages;  // status lines and errors
};

// Runs a command line other than the window's, as the window's buttons would with the stored
// settings and the options over them, and gives the exit code (see UsageText). The programmer's
// own output goes where the launcher sends it: today the tool's standard output, which it inherits.
int RunCommandLine(const CommandLine& command, const CommandLineServices& services);

}  // namespace tovmir
