#pragma once

#include <cstddef>
#include <string_view>

namespace tovmir {

// Which bytes of a path separate its parts.
// Windows: '\' and ':'; a '\' that is the second byte of a double-byte character of the code page
// is none. POSIX: '/' alone.
class PathSyntax {
 public:
  using LeadByteTest = bool (*)(unsigned char byte);

  static PathSyntax Windows(LeadByteTest is_lead_byte);
  static PathSyntax Posix();

  bool IsSeparatorAt(std::string_view path, std::size_t index) const;

  // The byte at index is the second byte of a double-byte character: the run of lead bytes right
  // before it has odd length. Always false for the POSIX syntax.
  bool IsTrailByteAt(std::string_view path, std::size_t index) const;

 private:
  explicit PathSyntax(LeadByteTest is_lead_byte, bool windows);

  LeadByteTest is_lead_byte_;
  bool windows_;
};

}  // namespace tovmir
