#include "platform/win32/process_handle.h"

#include <windows.h>

#include <algorithm>

namespace tovmir {

ProcessHandle::~ProcessHandle() { CloseHandle(handle_); }

bool ProcessHandle::Wait(std::optional<std::chrono::milliseconds> timeout) {
  DWORD limit = INFINITE;
  if (timeout) {
    // INFINITE itself is the largest DWORD; a longer time-out waits just short of it.
    limit = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
        timeout->count(), 0, static_cast<std::chrono::milliseconds::rep>(INFINITE - 1)));
  }
  return WaitForSingleObject(handle_, limit) == WAIT_OBJECT_0;
}

void ProcessHandle::Stop() { TerminateProcess(handle_, 1); }

std::uint32_t ProcessHandle::ExitCode() {
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  return code;
}

}  // namespace tovmir
