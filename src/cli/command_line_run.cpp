#include "cli/command_line_run.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "cli/exit_codes.h"
#include "config/settings.h"
#include "flash/flash_workflow.h"
#include "platform/native_paths.h"

namespace tovmir {
namespace {

// The window's rhythm of looking whether the programmer has ended.
constexpr std::chrono::milliseconds kPollInterval(100);

// Each status goes out as a line of its own; the last one decides the exit code.
class StatusMessages final : public StatusLine {
 public:
  explicit StatusMessages(std::ostream& messages) : messages_(messages) {}
  void ShowStatus(const std::string& text) override {
    messages_ << text << '\n' << std::flush;
    last_ = text;
  }
  const std::string& last() const { return last_; }

 private:
  std::ostream& messages_;
  std::string last_;
};

class RunningFlag final : public WaitTimer {
 public:
  void Start() override { running_ = true; }
  void Stop() override { running_ = false; }
  bool running() const { return running_; }

 private:
  bool running_ = false;
};

class FileErrorLine final : public FileErrorMessage {
 public:
  explicit FileErrorLine(std::ostream& messages) : messages_(messages) {}
  void Show() override { messages_ << "tovmir: " << kFileErrorText << '\n' << std::flush; }

 private:
  std::ostream& messages_;
};

// The programmer's text goes to standard output, the tool's lines around it (its command, what
// its exit code means) go with the other messages.
class OutputStreams final : public ProgrammerOutput {
 public:
  OutputStreams(std::ostream& out, std::ostream& messages) : out_(out), messages_(messages) {}
  void Clear() override {}
  void Append(const std::string& text) override { out_ << text << std::flush; }
  void AppendNote(const std::string& lines) override { messages_ << lines << std::flush; }

 private:
  std::ostream& out_;
  std::ostream& messages_;
};

// Nothing to watch: the loop below reads the output and looks for the end on each tick.
class NoWatch final : public ProgrammerWatch {
 public:
  void Watch(const ProcessEvents&) override {}
  void Unwatch() override {}
};

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::uint32_t NumberAfter(const std::string& text, std::string_view prefix) {
  return static_cast<std::uint32_t>(std::stoul(text.substr(prefix.size())));
}

Settings StoredSettings(const CommandLine& command, const CommandLineServices& services) {
  Settings settings =
      LoadSettings(services.settings_store, command.settings_file.value_or(services.settings_file),
                   DefaultSettings());
  settings.FILE = command.image;
  if (command.port) settings.COM = *command.port;
  if (command.baud) settings.BAUD = *command.baud;
  if (command.select) settings.SELECT = *command.select;
  return settings;
}

// Why the write can't start, with its exit code; 0 when it can.
int MissingInput(const Settings& settings, const CommandLineServices& services) {
  std::ostream& messages = services.messages;
  if (!services.path_exists(settings.FILE)) {
    messages << "tovmir: image not found: " << settings.FILE << '\n';
    return kExitNoImage;
  }
  if (settings.COM.empty()) {
    messages << "tovmir: no serial port: give --port or choose one in the window\n";
    return kExitNoPort;
  }
  if (!services.path_exists(settings.COM)) {
    messages << "tovmir: serial port not found: " << settings.COM << '\n';
    return kExitNoPort;
  }
  return 0;
}

// The exit code that the last status stands for.
int ExitCodeOf(const std::string& status, const std::string& program, std::ostream& messages) {
  if (StartsWith(status, kDoneStatus)) {
    const std::uint32_t code = NumberAfter(status, kDoneStatus);
    // A code that the system would cut to its low byte must not come out as success.
    return code > 255 ? 255 : static_cast<int>(code);
  }
  if (StartsWith(status, kErrorStatus)) {
    const std::uint32_t reason = NumberAfter(status, kErrorStatus);
    messages << "tovmir: cannot start " << program << ": "
             << std::strerror(static_cast<int>(reason)) << '\n';
    return kExitCannotStart;
  }
  if (status == kFileNotFoundStatus) {
    messages << "tovmir: no programmer is set: choose its path in the window\n";
    return kExitNoImage;
  }
  if (status == kNotBinaryStatus) {
    messages << "tovmir: not a raw image (.bin): nothing to convert\n";
    return kExitNotBinary;
  }
  return 0;  // the HEX file is newer than the raw image: nothing to do
}

int RunWorkflow(const CommandLine& command, const CommandLineServices& services) {
  // A mistyped --settings would otherwise run silently with the defaults.
  if (command.settings_file && !services.path_exists(*command.settings_file)) {
    services.messages << "tovmir: settings file not found: " << *command.settings_file << '\n';
    return kExitNoImage;
  }
  const Settings settings = StoredSettings(command, services);
  if (command.mode == CommandMode::kConvert && !services.path_exists(settings.FILE)) {
    services.messages << "tovmir: image not found: " << settings.FILE << '\n';
    return kExitNoImage;
  }
  if (command.mode == CommandMode::kWrite) {
    if (const int missing = MissingInput(settings, services)) return missing;
  }

  StatusMessages status(services.messages);
  RunningFlag timer;
  FileErrorLine file_error(services.messages);
  OutputStreams output(services.out, services.messages);
  NoWatch watch;
  FlashWorkflow workflow(
      FlashServices{
          .launcher = services.launcher,
          .terminal_closer = services.terminal_closer,
          .image_files = services.image_files,
          .file_error = file_error,
          .status = status,
          .timer = timer,
          .output = output,
          .watch = watch,
      },
      services.exe_folder, NativePathSyntax());

  std::string program = settings.OBJCOPY;
  if (command.mode == CommandMode::kWrite) {
    program = settings.SELECT == Programmer::kLpcsp ? settings.LPCSP : settings.LPC21ISP;
    workflow.WriteImage(settings);
    while (timer.running()) {
      std::this_thread::sleep_for(kPollInterval);
      workflow.ReadProgrammerOutput();
      workflow.PollFlashTool();
    }
  } else {
    workflow.ConvertImage(settings);
  }
  return ExitCodeOf(status.last(), program, services.messages);
}

}  // namespace

int RunCommandLine(const CommandLine& command, const CommandLineServices& services) {
  if (!command.error.empty()) {
    services.messages << "tovmir: " << command.error << "\nTry 'tovmir --help'.\n";
    return kExitUsage;
  }
  switch (command.mode) {
    case CommandMode::kHelp:
      services.out << UsageText();
      return 0;
    case CommandMode::kVersion:
      services.out << "tovmir " << TOVMIR_VERSION << '\n';
      return 0;
    case CommandMode::kWrite:
    case CommandMode::kConvert:
      return RunWorkflow(command, services);
    case CommandMode::kWindow:
      break;
  }
  return 0;
}

}  // namespace tovmir
