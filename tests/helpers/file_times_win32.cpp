#include <windows.h>

#include <cstdint>
#include <stdexcept>

#include "helpers/file_times.h"

namespace tovmir::testing {
namespace {

// FILETIME counts 100 ns steps from 1601; time_t seconds from 1970.
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksTo1970 = 116'444'736'000'000'000;

FILETIME FileTimeOf(std::time_t time) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(time) * kTicksPerSecond + kTicksTo1970;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::time_t TimeOf(const FILETIME& file_time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime;
  return static_cast<std::time_t>((ticks - kTicksTo1970) / kTicksPerSecond);
}

// Null for a time that stays as it is.
void SetTimes(const std::string& file, const FILETIME* access, const FILETIME* modification) {
  const HANDLE handle =
      CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + file);
  const bool set = SetFileTime(handle, nullptr, access, modification) != 0;
  CloseHandle(handle);
  if (!set) throw std::runtime_error("cannot set the times of " + file);
}

WIN32_FILE_ATTRIBUTE_DATA AttributesOf(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) == 0)
    throw std::runtime_error("cannot read the attributes of " + file);
  return data;
}

}  // namespace

void SetModificationTime(const std::string& file, std::time_t time) {
  const FILETIME modification = FileTimeOf(time);
  SetTimes(file, nullptr, &modification);
}

void SetFileTimes(const std::string& file, std::time_t access, std::time_t modification) {
  const FILETIME access_time = FileTimeOf(access);
  const FILETIME modification_time = FileTimeOf(modification);
  SetTimes(file, &access_time, &modification_time);
}

std::time_t ModificationTime(const std::string& file) {
  return TimeOf(AttributesOf(file).ftLastWriteTime);
}

std::time_t AccessTime(const std::string& file) {
  return TimeOf(AttributesOf(file).ftLastAccessTime);
}

}  // namespace tovmir::testing
