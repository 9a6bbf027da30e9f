#include <windows.h>

#include "helpers/fake_programmer_platform.h"

namespace tovmir::testing {

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

std::string ShowCommand() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return {};
  return std::to_string(startup.wShowWindow);
}

bool PortFree(const char* port) {
  const HANDLE handle =
      CreateFileA(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  CloseHandle(handle);
  return true;
}

// Signals and fork are POSIX's: Windows has none of these steps.
bool RunSystemStep(const std::string&, const char*) { return false; }

// Append access alone: every write goes to the end of the file in one piece.
bool AppendRecord(const char* file, const std::string& record) {
  const HANDLE handle = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete =
      WriteFile(handle, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) != 0 &&
      written == record.size();
  return CloseHandle(handle) != 0 && complete;
}

}  // namespace tovmir::testing
