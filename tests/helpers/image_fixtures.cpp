#include "helpers/image_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <random>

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

std::map<std::string, std::string> FolderListing(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    std::string description = "other";
    if (fs::is_regular_file(status)) description = "file";
    if (fs::is_directory(status)) description = "folder";
    if (fs::is_symlink(status)) description = "link to " + fs::read_symlink(entry.path()).string();
    description += " mode " + std::to_string(static_cast<unsigned>(status.permissions()));
    if (!fs::is_symlink(status)) {
      description +=
          " time " + std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
    if (fs::is_regular_file(status)) {
      const std::string contents = ReadFile(entry.path().string());
      description += " size " + std::to_string(contents.size()) + " hash " +
                     std::to_string(std::hash<std::string>{}(contents));
    }
    listing[entry.path().filename().string()] = description;
  }
  return listing;
}

}  // namespace tovmir::testing
