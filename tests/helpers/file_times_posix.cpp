#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

#include "helpers/file_times.h"

namespace tovmir::testing {
namespace {

void SetTimes(const std::string& file, const timespec (&times)[2]) {
  if (utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the times of " + file);
}

struct stat StatusOf(const std::string& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + file);
  return status;
}

}  // namespace

void SetModificationTime(const std::string& file, std::time_t time) {
  SetTimes(file, {{0, UTIME_OMIT}, {time, 0}});
}

void SetFileTimes(const std::string& file, std::time_t access, std::time_t modification) {
  SetTimes(file, {{access, 0}, {modification, 0}});
}

std::time_t ModificationTime(const std::string& file) { return StatusOf(file).st_mtim.tv_sec; }

std::time_t AccessTime(const std::string& file) { return StatusOf(file).st_atim.tv_sec; }

}  // namespace tovmir::testing
