#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "helpers/fake_programmer_platform.h"

namespace tovmir::testing {

long ProcessId() { return getpid(); }

std::string ShowCommand() { return {}; }

// Looks through every process's open files: the kernel's exclusive mode for terminals doesn't
// bind root, so trying to open the port would tell nothing there.
bool PortFree(const char* port) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path device = fs::canonical(port, error);
  if (error) return true;
  const std::string self = std::to_string(getpid());
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    if (process.path().filename() == self) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(process.path() / "fd", error)) {
      if (fs::read_symlink(file.path(), error) == device) return false;
    }
  }
  return true;
}

bool AppendRecord(const char* file, const std::string& record) {
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  return close(fd) == 0 && written;
}

}  // namespace tovmir::testing
