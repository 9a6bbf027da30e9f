#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovmir {

// The text of an INI file, read and changed by the rules of the Windows profile functions:
// section and key names compare without regard to letter case, blanks around names and values
// don't count, a value between matching double quotes is read without them, the first of
// sections or keys that occur twice is the one used, and every other line stays byte for byte.

// The value of key in the first section named section; nullopt when the section or key is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// text with key set to value: the key's line replaced in place, or a line added after the last
// non-blank line of its section, or the section added at the end of the text.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace tovmir
