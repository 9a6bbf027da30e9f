#include "common/path_syntax.h"

namespace tovmir {

PathSyntax::PathSyntax(LeadByteTest is_lead_byte, bool windows)
    : is_lead_byte_(is_lead_byte), windows_(windows) {}

PathSyntax PathSyntax::Windows(LeadByteTest is_lead_byte) { return PathSyntax(is_lead_byte, true); }

PathSyntax PathSyntax::Posix() { return PathSyntax(nullptr, false); }

bool PathSyntax::IsTrailByteAt(std::string_view path, std::size_t index) const {
  if (is_lead_byte_ == nullptr) return false;
  std::size_t run = 0;
  while (run < index && is_lead_byte_(static_cast<unsigned char>(path[index - run - 1]))) ++run;
  return run % 2 == 1;
}

bool PathSyntax::IsSeparatorAt(std::string_view path, std::size_t index) const {
  const char byte = path[index];
  if (!windows_) return byte == '/';
  // ':' is never the second byte of a double-byte character, '\' can be.
  if (byte == ':') return true;
  return byte == '\\' && !IsTrailByteAt(path, index);
}

}  // namespace tovmir
