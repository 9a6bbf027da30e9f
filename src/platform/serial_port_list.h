#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovmir {

// The message of a port entry that is present but can't be read; '%s' stands for its name.
inline constexpr std::string_view kPortReadFailedMessage = "'%s' の取得に失敗しました";
// The message of a port entry whose data is no text; '%s' stands for its name.
inline constexpr std::string_view kPortTypeInvalidMessage = "'%s' のデータ型が不正です";

// One of the messages above with the entry's name in place of its '%s'.
inline std::string PortErrorMessage(std::string_view message, std::string_view name) {
  const std::size_t at = message.find("%s");
  std::string text(message.substr(0, at));
  text += name;
  text += message.substr(at + 2);
  return text;
}

// Refills target in place with the names of the serial ports present now, in a stable order;
// empty when there is none or the system's list can't be opened.
// On failure throws Error with the unreadable entry's name; target then holds the port names of
// the entries before it and the entry names of it and all after it.
void SerialPortList(std::vector<std::string>& target);

}  // namespace tovmir
