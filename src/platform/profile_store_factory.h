#pragma once

#include <memory>

#include "config/profile_store.h"

namespace tovmir {

// The platform's profile store: the profile functions on Windows, an INI file of our own on POSIX.
std::unique_ptr<ProfileStore> MakeProfileStore();

}  // namespace tovmir
