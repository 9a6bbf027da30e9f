#include <fcntl.h>
#include <unistd.h>

#include "helpers/fake_programmer_platform.h"

namespace tovmir::testing {

long ProcessId() { return getpid(); }

std::string ShowCommand() { return {}; }

bool AppendRecord(const char* file, const std::string& record) {
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  return close(fd) == 0 && written;
}

}  // namespace tovmir::testing
