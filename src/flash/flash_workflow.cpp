#include "flash/flash_workflow.h"

#include <chrono>

#include "common/path_operations.h"
#include "flash/command_lines.h"

namespace tovmir {
namespace {

constexpr std::chrono::milliseconds kPollWait{1};
// How long a write waits for the terminal asked to close; one that runs on is no longer tracked.
constexpr std::chrono::milliseconds kTerminalCloseWait{1000};
// A stopped programmer has 1 s to end by itself, then a moment to be ended for good.
constexpr std::chrono::milliseconds kStopWait{1100};

}  // namespace

FlashWorkflow::FlashWorkflow(FlashServices services, std::string exe_folder, PathSyntax syntax)
    : services_(services), exe_folder_(std::move(exe_folder)), syntax_(syntax) {}

void FlashWorkflow::WriteImage(const Settings& settings) {
  // The terminal holds the serial port that the programmer needs.
  if (TerminalProcess) CloseTerminal();
  if (services_.monitor) services_.monitor->ReleasePort();

  std::string program;
  std::string arguments;
  if (settings.SELECT == Programmer::kLpc21isp && !settings.FILE.empty()) {
    program = settings.LPC21ISP;
    arguments = Lpc21ispArguments(settings, syntax_);
  } else if (settings.SELECT == Programmer::kLpcsp && !settings.FILE.empty()) {
    // lpcsp takes only HEX files.
    if (ExtensionPart(settings.FILE, syntax_) != ".hex") ConvertImage(settings);
    program = settings.LPCSP;
    arguments = LpcspArguments(settings, syntax_);
  }
  if (program.empty()) {
    services_.status.ShowStatus(kFileNotFoundStatus);
    ReclaimMonitorPortUnlessWatching();
    return;
  }

  // Two programmers on one serial port would spoil both sessions.
  StopRunningProgrammer();
  const std::string folder = FolderPart(settings.FILE, syntax_);
  services_.output.Clear();
  output_at_line_start_ = true;
  Note(OpeningLines(program, arguments, folder));
  std::unique_ptr<Process> tool =
      services_.launcher.LaunchTool(program, arguments, folder, ToolOutput::Captured);
  if (!tool) {
    const std::uint32_t error = services_.launcher.LastError();
    Note(NotStartedLine(error));
    ShowNumber(kErrorStatus, error);
    ReclaimMonitorPortUnlessWatching();
    return;
  }
  ToolProcess = std::move(tool);
  programmer_ = settings.SELECT;
  watching_ = true;
  services_.watch.Watch(ToolProcess->Events());
  services_.timer.Start();
  services_.status.ShowStatus(kWaitStatus);
}

void FlashWorkflow::CloseTerminal() {
  services_.terminal_closer.AskToClose(TerminalTitle);
  TerminalProcess->Wait(kTerminalCloseWait);
  TerminalProcess.reset();
}

// Its end is not reported: the write that follows replaces it. Should that write's start fail,
// the stopped programmer is still watched and its end still comes.
void FlashWorkflow::StopRunningProgrammer() {
  if (!watching_) return;
  ToolProcess->Stop();
  ToolProcess->Wait(kStopWait);
}

void FlashWorkflow::ConvertImage(const Settings& settings) {
  if (ExtensionPart(settings.FILE, syntax_) != ".bin") {
    services_.status.ShowStatus(kNotBinaryStatus);
    return;
  }
  // Equal stamps fall in the same two seconds and don't prove the HEX file newer.
  ImageFiles& files = services_.image_files;
  const std::int32_t hex_stamp =
      files.FileTimeStamp(ChangeExtension(settings.FILE, ".hex", syntax_));
  if (hex_stamp > files.FileTimeStamp(settings.FILE)) return;

  // A HEX file of an image that should have been patched would not boot, or not be protected;
  // with no image at all, objcopy is left to report that.
  const PatchResult patch = NXPBinary(settings.FILE, settings.CHECKSUM, settings.CRP,
                                      services_.image_files, services_.file_error, syntax_);
  if (patch == PatchResult::kNotPatched && (settings.CHECKSUM || settings.CRP)) return;

  const std::unique_ptr<Process> objcopy =
      services_.launcher.LaunchTool(settings.OBJCOPY, ObjcopyArguments(settings.FILE, syntax_),
                                    FolderPart(settings.FILE, syntax_), ToolOutput::Own);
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
      settings.TERATERM, TeraTermArguments(settings, exe_folder_, syntax_),
      FolderPart(settings.TERATERM, syntax_), ToolOutput::Own);
  if (!terminal) {
    ShowNumber(kErrorStatus, services_.launcher.LastError());
    return;
  }
  // A terminal started earlier keeps running, no longer tracked.
  TerminalProcess = std::move(terminal);
  TerminalTitle = TerminalWindowTitle(settings);
}

void FlashWorkflow::PollFlashTool() {
  if (!watching_ || !ToolProcess->Wait(kPollWait)) return;
  watching_ = false;
  services_.timer.Stop();
  services_.watch.Unwatch();
  const std::uint32_t code = ToolProcess->ExitCode();
  // What it wrote last is in the pipe already; a child that still holds it gets no further say.
  Print(ToolProcess->ReadOutput().text);
  Note(ClosingLine(programmer_, code));
  ShowNumber(kDoneStatus, code);
  if (services_.monitor) services_.monitor->ReclaimPort();
}

void FlashWorkflow::ReadProgrammerOutput() {
  if (!watching_) return;
  const ProgramOutput output = ToolProcess->ReadOutput();
  Print(output.text);
  // The program closed its output but runs on: only its end is left to watch.
  if (output.finished) services_.watch.Watch(ToolProcess->Events());
}

void FlashWorkflow::Stop() {
  if (watching_) ToolProcess->Stop();
}

// A write that started no programmer gives the port back at once, unless an earlier programmer
// still runs: that one's end gives it back.
void FlashWorkflow::ReclaimMonitorPortUnlessWatching() {
  if (services_.monitor && !watching_) services_.monitor->ReclaimPort();
}

void FlashWorkflow::ShowNumber(const char* prefix, std::uint32_t number) {
  services_.status.ShowStatus(prefix + std::to_string(number));
}

void FlashWorkflow::Print(const std::string& text) {
  if (text.empty()) return;
  services_.output.Append(text);
  output_at_line_start_ = text.back() == '\n';
}

// On lines of their own, also after dots that ended no line.
void FlashWorkflow::Note(const std::string& lines) {
  services_.output.AppendNote(output_at_line_start_ ? lines : "\n" + lines);
  output_at_line_start_ = true;
}

}  // namespace tovmir
