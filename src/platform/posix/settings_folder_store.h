#pragma once

#include <memory>

#include "config/profile_store.h"

namespace tovmir {

// A profile store that first creates the missing folders of the file it writes (mode 0700, as
// for a user's configuration folder), so the first save under ~/.config/tovmir/ succeeds. A folder
// that can't be made is left to the write, which then fails as it would without it.
class SettingsFolderStore final : public ProfileStore {
 public:
  explicit SettingsFolderStore(std::unique_ptr<ProfileStore> store);

  std::string Read(const std::string& file, std::string_view section, std::string_view key,
                   std::string_view fallback) const override;
  std::size_t Write(const std::string& file, std::string_view section,
                    std::span<const ProfileEntry> entries) override;

 private:
  std::unique_ptr<ProfileStore> store_;
};

}  // namespace tovmir
