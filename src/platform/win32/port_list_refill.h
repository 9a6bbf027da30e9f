#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovmir {

// The registry calls that a refresh of the port list makes on the open key of the serial ports.
class PortValues {
 public:
  struct KeyInfo {
    std::uint32_t value_count = 0;
    std::uint32_t longest_name = 0;  // in bytes, without the NUL
  };
  struct ValueData {
    std::uint32_t type = 0;  // REG_SZ, REG_DWORD, ...
    std::string bytes;
  };

  virtual ~PortValues() = default;

  // RegQueryInfoKeyA: how many values the key has and its longest value name. None when the call
  // fails, as it does for a key that didn't open.
  virtual std::optional<KeyInfo> QueryInfo() = 0;

  // RegEnumValueA: the NUL-terminated name of value number index into name; name is left as it
  // was when the call fails.
  virtual void EnumName(std::uint32_t index, std::span<char> name) = 0;

  // RegQueryValueExA without a data buffer: the size of the value's data. None when it fails.
  virtual std::optional<std::uint32_t> QuerySize(const std::string& name) = 0;

  // RegQueryValueExA with a data buffer of size bytes: the type and the data. None when it fails,
  // also when the data has grown beyond size.
  virtual std::optional<ValueData> QueryData(const std::string& name, std::uint32_t size) = 0;
};

// Refills target from values: emptied first, then the names of all values in the order the
// registry enumerates them, then each name replaced in place by its data as text, up to the
// first NUL (REG_EXPAND_SZ unexpanded); a value without data, or gone, gives an empty entry.
// Nothing when the key info can't be read. Throws Error kPortReadFailedMessage for data that
// can't be read and kPortTypeInvalidMessage for data that is no text, the value's name in the
// message; target then holds the port names before that entry and the value names from it on.
void RefillPortList(PortValues& values, std::vector<std::string>& target);

}  // namespace tovmir
