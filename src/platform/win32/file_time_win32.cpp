#include <windows.h>

#include "platform/file_time.h"
#include "platform/win32/file_time_win32.h"

namespace tovmir {
namespace {

// No file name holds these; FindFirstFileA would take them as wildcards and find another file.
constexpr const char* kWildcards = "*?<>\"";

constexpr WORD kDosLastYear = 1980 + 127;

// Wine's FileTimeToDosDateTime turns later years into early ones instead of failing.
bool HasDosYear(const FILETIME& local) {
  SYSTEMTIME fields;
  return FileTimeToSystemTime(&local, &fields) != 0 && fields.wYear <= kDosLastYear;
}

}  // namespace

bool UtcFromStamp(std::int32_t stamp, FILETIME& utc) {
  const auto bits = static_cast<std::uint32_t>(stamp);
  FILETIME local;
  return DosDateTimeToFileTime(static_cast<WORD>(bits >> 16), static_cast<WORD>(bits & 0xFFFF),
                               &local) != 0 &&
         LocalFileTimeToFileTime(&local, &utc) != 0;
}

std::int32_t FileTimeStamp(const std::string& path) {
  if (path.find_first_of(kWildcards) != std::string::npos) return kNoFileTimeStamp;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return kNoFileTimeStamp;
  FindClose(search);
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kNoFileTimeStamp;
  FILETIME local;
  WORD date = 0;
  WORD time = 0;
  if (FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) == 0 || !HasDosYear(local) ||
      FileTimeToDosDateTime(&local, &date, &time) == 0) {
    return kNoFileTimeStamp;
  }
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time);
}

bool SetFileTimeStamp(const std::string& path, std::int32_t stamp) {
  FILETIME utc;
  if (!UtcFromStamp(stamp, utc)) return false;
  const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Null for the creation and last-access times: both stay as they are.
  const bool set = SetFileTime(file, nullptr, nullptr, &utc) != 0;
  CloseHandle(file);
  return set;
}

}  // namespace tovmir
