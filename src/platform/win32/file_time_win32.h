#pragma once

#include <windows.h>

#include <cstdint>

namespace tovmir {

// The UTC file time of a FileTimeStamp (a local MS-DOS date and time); false for a stamp that is
// no valid date and time.
bool UtcFromStamp(std::int32_t stamp, FILETIME& utc);

}  // namespace tovmir
