// Any bytes as a stored integer: the two shapes give their value, everything else the default,
// and every value read comes back from its decimal form, as SaveSettings writes it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/integer_rule.h"
#include "require.h"

namespace tovmir::fuzzing {
namespace {

// The value of text under the two shapes, worked out without the tool's code; nullopt for any
// other text.
std::optional<std::int32_t> ShapeValue(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  std::string_view digits = text;
  int base = 10;
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      base = 16;
      digits = text.substr(prefix.size());
      break;
    }
  }
  const bool negative = base == 10 && digits.starts_with('-');
  if (base == 10 && (digits.starts_with('+') || digits.starts_with('-'))) digits.remove_prefix(1);
  const std::string_view alphabet = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(alphabet) != std::string_view::npos) {
    return std::nullopt;
  }
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  const std::int64_t magnitude =
      digits.empty() ? 0 : std::stoll(std::string(digits), nullptr, base);
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace
}  // namespace tovmir::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tovmir::ReadStoredInteger;
  using tovmir::fuzzing::Require;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Two defaults that differ in every bit tell a value read from a default given back.
  constexpr std::int32_t kDefault = 0x5A5A5A5A;
  constexpr std::int32_t kOtherDefault = ~kDefault;
  const std::int32_t read = ReadStoredInteger(text, kDefault);
  const std::int32_t read_other = ReadStoredInteger(text, kOtherDefault);

  const std::optional<std::int32_t> expected = tovmir::fuzzing::ShapeValue(text);
  if (!expected) {
    Require(read == kDefault && read_other == kOtherDefault,
            "a text of neither shape gives the default");
    return 0;
  }
  Require(read == *expected && read_other == *expected, "a text of either shape gives its value");
  Require(ReadStoredInteger(std::to_string(*expected), kDefault) == *expected,
          "the value written in decimal reads back to itself");
  return 0;
}
