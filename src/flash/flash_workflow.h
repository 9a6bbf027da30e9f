#pragma once

#include <memory>
#include <string>

#include "common/path_syntax.h"
#include "config/settings.h"
#include "flash/image_patcher.h"
#include "flash/process.h"
#include "flash/programmer_transcript.h"
#include "flash/serial_monitor.h"
#include "flash/window_services.h"

namespace tovmir {

inline constexpr const char* kWaitStatus = "Wait";
inline constexpr const char* kDoneStatus = "Done ";
inline constexpr const char* kErrorStatus = "Error ";
inline constexpr const char* kFileNotFoundStatus = "File not found.";
inline constexpr const char* kNotBinaryStatus = "Not binary.";
inline constexpr const char* kTerminalNotFoundStatus = "Terminal not found.";

// What the workflow reaches the system and the window through.
struct FlashServices {
  ProgramLauncher& launcher;
  TerminalCloser& terminal_closer;
  ImageFiles& image_files;
  FileErrorMessage& file_error;
  StatusLine& status;
  WaitTimer& timer;
  ProgrammerOutput& output;
  ProgrammerWatch& watch;
  // Where there is one: "Terminal" opens it when no terminal program is set, and a write takes
  // its port for the programmer's run.
  SerialMonitor* monitor = nullptr;
};

// The work behind "Convert and Write", "Convert (bin to hex)", "Terminal" and the wait timer.
// Failures are reported on the status line, never raised.
class FlashWorkflow {
 public:
  // exe_folder: where the terminal's macro file lies, ending with its separator; syntax: that of
  // the paths in the settings and of exe_folder.
  FlashWorkflow(FlashServices services, std::string exe_folder, PathSyntax syntax);

  // Closes the terminal started earlier and the monitor's port, then starts the chosen programmer
  // in the image's folder (converting a raw image first for lpcsp) and starts the wait timer. A
  // programmer that still runs from an earlier write is stopped first (at most 1.1 s), so that two
  // never share the port. The programmer's text goes to the output, framed by its command and its
  // exit code.
  void WriteImage(const Settings& settings);

  // Patches a raw image and converts it to Intel HEX with objcopy, unless the HEX file is newer;
  // waits for objcopy to end.
  void ConvertImage(const Settings& settings);

  // Starts the terminal and remembers its process and window title; with no terminal program set,
  // shows the monitor where there is one.
  void OpenTerminal(const Settings& settings);

  // One tick of the wait timer, or the watch seeing the end: reports the programmer's end once
  // it has ended, and gives the monitor its port back.
  void PollFlashTool();

  // The watch saw output of the running programmer: shows it.
  void ReadProgrammerOutput();

  // "Stop": asks the running programmer to end; its end is reported as any other.
  void Stop();

 private:
  // Asks the terminal's window to close and waits at most 1000 ms for its process to end.
  void CloseTerminal();
  void StopRunningProgrammer();
  void ShowNumber(const char* prefix, std::uint32_t number);
  void ReclaimMonitorPortUnlessWatching();
  void Print(const std::string& text);
  void Note(const std::string& lines);

  FlashServices services_;
  std::string exe_folder_;
  PathSyntax syntax_;
  std::unique_ptr<Process> ToolProcess;
  std::unique_ptr<Process> TerminalProcess;
  std::string TerminalTitle;
  // Whether the wait timer and the watch run for ToolProcess, until its end is reported.
  bool watching_ = false;
  Programmer programmer_ = Programmer::kLpc21isp;
  bool output_at_line_start_ = true;
};

}  // namespace tovmir
