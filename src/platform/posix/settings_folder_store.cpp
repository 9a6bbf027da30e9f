#include "platform/posix/settings_folder_store.h"

#include <sys/stat.h>

#include "common/path_operations.h"

namespace tovmir {
namespace {

// Every folder on the way, from the root down; those already there are left as they are.
void MakeFolders(const std::string& folder) {
  for (std::size_t end = folder.find('/', 1); end != std::string::npos;
       end = folder.find('/', end + 1)) {
    mkdir(folder.substr(0, end).c_str(), 0700);
  }
}

}  // namespace

SettingsFolderStore::SettingsFolderStore(std::unique_ptr<ProfileStore> store)
    : store_(std::move(store)) {}

void SettingsFolderStore::Read(const std::string& file, std::string_view section,
                               std::span<ProfileEntry> entries) const {
  store_->Read(file, section, entries);
}

std::size_t SettingsFolderStore::Write(const std::string& file, std::string_view section,
                                       std::span<const ProfileEntry> entries) {
  MakeFolders(FolderPart(file, PathSyntax::Posix()));
  return store_->Write(file, section, entries);
}

}  // namespace tovmir
