#include "flash/flash_workflow.h"

#include <chrono>

#include "common/file_time.h"
#include "common/path_operations.h"
#include "flash/command_lines.h"

namespace tovmir {
namespace {

constexpr std::chrono::milliseconds kPollWait{1};

}  // namespace

FlashWorkflow::FlashWorkflow(FlashServices services, std::string exe_folder)
    : services_(services), exe_folder_(std::move(exe_folder)) {}

void FlashWorkflow::WriteImage(const Settings& settings) {
  // The terminal holds the serial port that the programmer needs.
  if (TerminalProcess) {
    services_.terminal_closer.CloseTerminal(TerminalTitle, *TerminalProcess);
    TerminalProcess.reset();
  }
  if (services_.monitor) services_.monitor->ReleasePort();

  std::string program;
  std::string arguments;
  if (settings.SELECT == Programmer::kLpc21isp && !settings.FILE.empty()) {
    program = settings.LPC21ISP;
    arguments = Lpc21ispArguments(settings);
  } else if (settings.SELECT == Programmer::kLpcsp && !settings.FILE.empty()) {
    // lpcsp takes only HEX files.
    if (ExtensionPart(settings.FILE) != ".hex") ConvertImage(settings);
    program = settings.LPCSP;
    arguments = LpcspArguments(settings);
  }
  if (program.empty()) {
    services_.status.ShowStatus(kFileNotFoundStatus);
    ReclaimMonitorPortUnlessWatching();
    return;
  }

  std::unique_ptr<Process> tool =
      services_.launcher.LaunchTool(program, arguments, FolderPart(settings.FILE));
  if (!tool) {
    ShowNumber(kErrorStatus, services_.launcher.LastError());
    ReclaimMonitorPortUnlessWatching();
    return;
  }
  ToolProcess = std::move(tool);
  services_.timer.Start();
  services_.status.ShowStatus(kWaitStatus);
}

void FlashWorkflow::ConvertImage(const Settings& settings) {
  if (ExtensionPart(settings.FILE) != ".bin") {
    services_.status.ShowStatus(kNotBinaryStatus);
    return;
  }
  // Equal stamps fall in the same two seconds and don't prove the HEX file newer.
  const std::int32_t hex_stamp = FileTimeStamp(ChangeExtension(settings.FILE, ".hex"));
  if (hex_stamp > FileTimeStamp(settings.FILE)) return;

  // A HEX file of an image that should have been patched would not boot, or not be protected;
  // with no image at all, objcopy is left to report that.
  const PatchResult patch = NXPBinary(settings.FILE, settings.CHECKSUM, settings.CRP,
                                      services_.image_files, services_.file_error);
  if (patch == PatchResult::kNotPatched && (settings.CHECKSUM || settings.CRP)) return;

  const std::unique_ptr<Process> objcopy = services_.launcher.LaunchTool(
      settings.OBJCOPY, ObjcopyArguments(settings.FILE), FolderPart(settings.FILE));
  if (!objcopy) {
    ShowNumber(kErrorStatus, services_.launcher.LastError());
    return;
  }
  objcopy->Wait(std::nullopt);
  ShowNumber(kDoneStatus, objcopy->ExitCode());
}

void FlashWorkflow::OpenTerminal(const Settings& settings) {
  if (settings.TERATERM.empty() && services_.monitor) {
    services_.monitor->Show(settings.COM, settings.TERMBAUD);
    return;
  }
  if (settings.TERATERM.empty()) {
    services_.status.ShowStatus(kTerminalNotFoundStatus);
    return;
  }
  std::unique_ptr<Process> terminal = services_.launcher.LaunchTool(
      settings.TERATERM, TeraTermArguments(settings, exe_folder_), FolderPart(settings.TERATERM));
  if (!terminal) {
    ShowNumber(kErrorStatus, services_.launcher.LastError());
    return;
  }
  // A terminal started earlier keeps running, no longer tracked.
  TerminalProcess = std::move(terminal);
  TerminalTitle = TerminalWindowTitle(settings);
}

void FlashWorkflow::PollFlashTool() {
  if (!ToolProcess || !ToolProcess->Wait(kPollWait)) return;
  services_.timer.Stop();
  ShowNumber(kDoneStatus, ToolProcess->ExitCode());
  if (services_.monitor) services_.monitor->ReclaimPort();
}

// A write that started no programmer gives the port back at once, unless an earlier programmer
// still runs: that one's end gives it back.
void FlashWorkflow::ReclaimMonitorPortUnlessWatching() {
  if (!services_.monitor) return;
  if (ToolProcess && !ToolProcess->Wait(std::chrono::milliseconds(0))) return;
  services_.monitor->ReclaimPort();
}

void FlashWorkflow::ShowNumber(const char* prefix, std::uint32_t number) {
  services_.status.ShowStatus(prefix + std::to_string(number));
}

}  // namespace tovmir
