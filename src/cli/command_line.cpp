#include "cli/command_line.h"

#include <algorithm>
#include <array>

#include "cli/exit_codes.h"

namespace tovmir {
namespace {

constexpr std::array<std::string_view, 9> kOptionNames = {"--help",  "-h",           "--version",
                                                          "--write", "--convert",    "--port",
                                                          "--baud",  "--programmer", "--settings"};

// The option name of an argument, without a "=VALUE" part.
std::string_view NameOf(std::string_view argument) {
  return argument.substr(0, argument.find('='));
}

bool IsOption(std::string_view argument) {
  return std::ranges::find(kOptionNames, NameOf(argument)) != kOptionNames.end();
}

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  CommandLine Parse() {
    while (next_ < arguments_.size() && command_.error.empty()) Take(arguments_[next_++]);
    if (command_.error.empty() && !mode_given_)
      command_.error = "nothing to do: give --write or --convert";
    if (!command_.error.empty()) command_.mode = CommandMode::kWindow;
    return command_;
  }

 private:
  void Take(std::string_view argument) {
    const std::string_view name = NameOf(argument);
    inline_value_.reset();
    if (name.size() < argument.size())
      inline_value_ = std::string(argument.substr(name.size() + 1));

    if (name == "--help" || name == "-h") return Finish(CommandMode::kHelp);
    if (name == "--version") return Finish(CommandMode::kVersion);
    if (name == "--write") return Action(CommandMode::kWrite);
    if (name == "--convert") return Action(CommandMode::kConvert);
    if (name == "--port") return Value(name, command_.port);
    if (name == "--baud") return Value(name, command_.baud);
    if (name == "--settings") return Value(name, command_.settings_file);
    if (name == "--programmer") return Programmer();
    command_.error = "unknown argument: " + std::string(argument);
  }

  // --help and --version end the parse: whatever else was given is not looked at.
  void Finish(CommandMode mode) {
    command_ = CommandLine();
    command_.mode = mode;
    mode_given_ = true;
    next_ = arguments_.size();
  }

  void Action(CommandMode mode) {
    if (mode_given_) {
      command_.error = "give only one of --write and --convert";
      return;
    }
    std::optional<std::string> image;
    Value(mode == CommandMode::kWrite ? "--write" : "--convert", image);
    if (!image) return;
    command_.mode = mode;
    command_.image = *image;
    mode_given_ = true;
  }

  void Programmer() {
    std::optional<std::string> name;
    Value("--programmer", name);
    if (!name) return;
    if (*name == "lpc21isp") {
      command_.select = 0;
    } else if (*name == "lpcsp") {
      command_.select = 1;
    } else {
      command_.error = "--programmer takes lpc21isp or lpcsp, not " + *name;
    }
  }

  void Value(std::string_view name, std::optional<std::string>& value) {
    if (inline_value_) {
      value = *inline_value_;
    } else if (next_ < arguments_.size() && !IsOption(arguments_[next_])) {
      value = std::string(arguments_[next_++]);
    } else {
      command_.error = std::string(name) + " needs a value";
    }
  }

  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  std::optional<std::string> inline_value_;
  bool mode_given_ = false;
  CommandLine command_;
};

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  if (std::ranges::none_of(arguments, IsOption)) return {};
  return Parser(arguments).Parse();
}

std::string UsageText() {
  return "Usage: tovmir                  open the window\n"
         "       tovmir --write IMAGE [OPTION...]\n"
         "       tovmir --convert IMAGE [--settings FILE]\n"
         "\n"
         "--write IMAGE      does what \"Convert and Write\" does: starts the programmer on IMAGE\n"
         "                   (a .hex or .bin file; lpcsp gets a raw image converted first),\n"
         "                   shows its output and ends with its exit code\n"
         "--convert IMAGE    does what \"Convert (bin to hex)\" does: patches the raw image as\n"
         "                   the settings say and converts it to the .hex file of its name\n"
         "--port P           serial port, such as /dev/ttyUSB0\n"
         "--baud B           baud rate of the programmer\n"
         "--programmer NAME  lpc21isp or lpcsp\n"
         "--settings FILE    the settings file to read instead of the user's\n"
         "--help, --version\n"
         "\n"
         "Everything else comes from the settings the window stored (tovmir.ini beside the\n"
         "tool, or in ~/.config/tovmir/); they are read, never written. The programmer's output\n"
         "goes to standard output, status lines to standard error.\n"
         "\n"
         "Exit codes: the programmer's (or objcopy's) exit code, 255 for one above 255, and\n" +
         std::to_string(kExitUsage) + "  the command line is wrong\n" +
         std::to_string(kExitNotBinary) +
         "  --convert of an image that is not a .bin file (\"Not binary.\")\n" +
         std::to_string(kExitNoImage) +
         "  the image or the --settings file is missing, or no programmer is set\n"
         "    (\"File not found.\")\n" +
         std::to_string(kExitNoPort) + "  no serial port is set, or it does not exist\n" +
         std::to_string(kExitCannotStart) +
         "  the programmer or objcopy could not be started (\"Error n\")\n";
}

}  // namespace tovmir
