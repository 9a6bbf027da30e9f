#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovmir {

enum class CommandMode { kWindow, kHelp, kVersion, kWrite, kConvert };

// What the tool was asked to do on its command line. The options override the stored settings.
struct CommandLine {
  CommandMode mode = CommandMode::kWindow;
  std::string image;
  std::optional<std::string> port;
  std::optional<std::string> baud;
  std::optional<std::int32_t> select;  // 0 lpc21isp, 1 lpcsp
  std::optional<std::string> settings_file;
  std::string error;  // why the command line was refused; empty when it wasn't
};

// The arguments after the program name. None of the tool's own options among them: the window,
// the arguments left to the toolkit. Otherwise every argument must be one of them ("--name VALUE"
// or "--name=VALUE"); the first that isn't, or a missing value, gives an error.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string UsageText();

}  // namespace tovmir
