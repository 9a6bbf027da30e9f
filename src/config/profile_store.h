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

// An INI file read and written by key, as the Windows profile functions do it. Each call takes a
// batch of keys of one section, so that a store can read or write the file once for all of them.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // Sets each entry's value to the stored value of its key in section of file, cut to
  // kMaxProfileValue bytes and at a NUL; an entry keeps its value, the fallback, when the file,
  // the section or the key is missing or the file can't be read. Never fails, creates nothing.
  virtual void Read(const std::string& file, std::string_view section,
                    std::span<ProfileEntry> entries) const = 0;

  // Writes the entries in order into section of file, creating the file or the section as needed.
  // Returns how many were written before the first that couldn't be; those after it are not tried.
  virtual std::size_t Write(const std::string& file, std::string_view section,
                            std::span<const ProfileEntry> entries) = 0;
};

}  // namespace tovmir
