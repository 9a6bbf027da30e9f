#pragma once

#include <cstdint>
#include <string_view>

namespace tovmir {

// Reads a stored integer: after leading spaces, either an optional sign and decimal digits within
// the 32-bit signed range, or one of the prefixes "$", "x", "X", "0x", "0X" and up to eight
// significant hexadecimal digits taken as a two's-complement pattern. Any other text gives
// fallback.
std::int32_t ReadStoredInteger(std::string_view text, std::int32_t fallback);

}  // namespace tovmir
