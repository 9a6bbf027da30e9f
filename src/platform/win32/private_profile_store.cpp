#include "platform/win32/private_profile_store.h"

#include <windows.h>

#include <array>

#include "platform/profile_store_factory.h"

namespace tovmir {
namespace {

// Windows refuses to write a read-only file; Wine run as root (as CI runs it) would write it all
// the same, so the attribute is looked at first.
bool IsReadOnly(const std::string& file) {
  const DWORD attributes = GetFileAttributesA(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

void PrivateProfileStore::Read(const std::string& file, std::string_view section,
                               std::span<ProfileEntry> entries) const {
  const std::string section_name(section);
  std::array<char, kMaxProfileValue + 1> buffer{};
  for (ProfileEntry& entry : entries) {
    GetPrivateProfileStringA(section_name.c_str(), entry.key.c_str(), entry.value.c_str(),
                             buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    // The value comes NUL-terminated and cut to the buffer; a NUL inside it ends it too.
    entry.value = buffer.data();
  }
}

std::size_t PrivateProfileStore::Write(const std::string& file, std::string_view section,
                                       std::span<const ProfileEntry> entries) {
  if (IsReadOnly(file)) return 0;
  const std::string section_name(section);
  std::size_t written = 0;
  for (const ProfileEntry& entry : entries) {
    if (WritePrivateProfileStringA(section_name.c_str(), entry.key.c_str(), entry.value.c_str(),
                                   file.c_str()) == 0) {
      break;
    }
    ++written;
  }
  return written;
}

std::unique_ptr<ProfileStore> MakeProfileStore() { return std::make_unique<PrivateProfileStore>(); }

}  // namespace tovmir
