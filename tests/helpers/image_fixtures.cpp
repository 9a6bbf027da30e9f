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
  auto word_at = [&image](std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
      word |= static_cast<std::uint32_t>(static_cast<unsigned char>(image[at + i])) << (8 * i);
    return word;
  };
  auto put = [&image](std::size_t at, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i)
      if (at + i < image.size()) image[at + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
  };
  // ARM7 tables begin with B (0xEAxxxxxx) or LDR PC, [PC, #x] (0xE59FFxxx): checksum in word 5,
  // over all eight words; CRP at 0x1FC. Otherwise word 7, over the seven before it; CRP at 0x2FC.
  const std::uint32_t word0 = image.size() >= 4 ? word_at(0) : 0;
  const bool arm7 = (word0 >> 24) == 0xEA || (word0 >> 12) == 0xE59FF;
  const std::size_t checksum_at = arm7 ? 20 : 28;
  const std::size_t summed = arm7 ? 32 : 28;
  if (checksum && image.size() >= summed) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < summed; at += 4)
      if (at != checksum_at) sum += word_at(at);
    put(checksum_at, ~sum + 1);
  }
  if (crp) put(arm7 ? 0x1FC : 0x2FC, 0x12345678);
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
