#include "platform/win32/port_list_refill.h"

#include <windows.h>

#include "common/error.h"
#include "platform/serial_port_list.h"

namespace tovmir {
namespace {

std::string PortName(PortValues& values, const std::string& value_name) {
  const std::optional<std::uint32_t> size = values.QuerySize(value_name);
  if (!size || *size == 0) return {};
  const std::optional<PortValues::ValueData> data = values.QueryData(value_name, *size);
  if (!data) throw Error(PortErrorMessage(kPortReadFailedMessage, value_name));
  if (data->type != REG_SZ && data->type != REG_EXPAND_SZ) {
    throw Error(PortErrorMessage(kPortTypeInvalidMessage, value_name));
  }
  return data->bytes.substr(0, data->bytes.find('\0'));
}

}  // namespace

void RefillPortList(PortValues& values, std::vector<std::string>& target) {
  target.clear();
  const std::optional<PortValues::KeyInfo> info = values.QueryInfo();
  if (!info) return;
  // One buffer for all names: a call that fails leaves the name before it, as the list then gets.
  std::string name(std::size_t{info->longest_name} + 1, '\0');
  for (std::uint32_t index = 0; index < info->value_count; ++index) {
    values.EnumName(index, name);
    target.emplace_back(name.c_str());
  }
  for (std::string& entry : target) entry = PortName(values, entry);
}

}  // namespace tovmir
