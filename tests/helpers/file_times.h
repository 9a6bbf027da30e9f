#pragma once

#include <ctime>
#include <string>

namespace tovmir::testing {

// A local date and time as the system clock counts it.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

// Sets the file's last-write time, leaving its access time alone; fails the test on error.
void SetModificationTime(const std::string& file, std::time_t time);

// Sets the file's last-access and last-write times; fails the test on error.
void SetFileTimes(const std::string& file, std::time_t access, std::time_t modification);

// The file's last-write and last-access times in whole seconds; fail the test on error.
std::time_t ModificationTime(const std::string& file);
std::time_t AccessTime(const std::string& file);

}  // namespace tovmir::testing
