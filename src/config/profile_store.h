#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tovmir {

// The longest value a read gives back, as with a 2048-byte buffer of the profile functions.
inline constexpr std::size_t kMaxProfileValue = 2047;

struct ProfileEntry {
  std::string key;
  std::string value;
};

// An INI file read and written by key, as the Windows profile functions do it.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // The value of key in section of file, cut to kMaxProfileValue bytes and at a NUL; fallback when
  // the file, the section or the key is missing. Never fails, creates nothing.
  virtual std::string Read(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view fallback) const = 0;

  // Writes the entries in order into section of file, creating the file or the section as needed.
  // Returns how many were written before the first that couldn't be; those after it are not tried.
  virtual std::size_t Write(const std::string& file, std::string_view section,
                            std::span<const ProfileEntry> entries) = 0;
};

}  // namespace tovmir
