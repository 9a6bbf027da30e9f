#pragma once

#include <string_view>

namespace tovmir::testing {

// The settings file as the platform's profile store first writes it, after a first close with
// untouched controls, an unmoved window and no port chosen.
extern const std::string_view kFirstSettingsFile;

}  // namespace tovmir::testing
