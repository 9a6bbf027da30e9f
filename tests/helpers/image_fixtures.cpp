#include "helpers/image_fixtures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "helpers/temp_folder.h"

namespace tovmir::testing {

std::string RandomImage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string image(size, '\0');
  for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
  return image;
}

std::string ReferencePatch(std::string image, bool checksum, bool crp) {
  auto byte_at = [&image](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(image[at]));
  };
  auto put = [&image](std::size_t at, std::uint32_t value) {
    if (at < image.size()) image[at] = static_cast<char>(value & 0xFF);
  };
  if (checksum && image.size() >= 28) {
    std::uint32_t sum = 0;
    for (std::size_t word = 0; word < 7; ++word) {
      sum += byte_at(4 * word) + (byte_at(4 * word + 1) << 8) + (byte_at(4 * word + 2) << 16) +
             (byte_at(4 * word + 3) << 24);
    }
    const std::uint32_t word7 = ~sum + 1;
    put(28, word7);
    put(29, word7 >> 8);
    put(30, word7 >> 16);
    put(31, word7 >> 24);
  }
  if (crp) {
    put(764, 0x78);
    put(765, 0x56);
    put(766, 0x34);
    put(767, 0x12);
  }
  return image;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void SetModificationTime(const std::string& file, std::time_t time) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
  if (utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the time of " + file);
}

std::map<std::string, std::string> FolderListing(const std::string& folder) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
    std::string description = "other";
    if (S_ISREG(status.st_mode)) description = "file";
    if (S_ISDIR(status.st_mode)) description = "folder";
    if (S_ISLNK(status.st_mode))
      description = "link to " + std::filesystem::read_symlink(entry.path()).string();
    description += " mode " + std::to_string(status.st_mode & 07777) + " time " +
                   std::to_string(status.st_mtim.tv_sec) + "." +
                   std::to_string(status.st_mtim.tv_nsec);
    if (S_ISREG(status.st_mode)) {
      const std::string contents = ReadFile(path);
      description += " size " + std::to_string(contents.size()) + " hash " +
                     std::to_string(std::hash<std::string>{}(contents));
    }
    listing[entry.path().filename().string()] = description;
  }
  return listing;
}

}  // namespace tovmir::testing
