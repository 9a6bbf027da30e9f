#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovmir {

// The message of a port entry that is present but can't be read; '%s' stands for its name.
inline constexpr std::string_view kPortReadFailedMessage = "'%s' の取得に失敗しました";

// Refills target in place with the names of the serial ports present now, in a stable order;
// empty when there is none or the system's list can't be opened.
// On failure throws Error with the unreadable entry's name; target then holds the port names of
// the entries before it and the entry names of it and all after it.
void SerialPortList(std::vector<std::string>& target);

}  // namespace tovmir
