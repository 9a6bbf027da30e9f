#pragma once

#include "common/path_syntax.h"

namespace tovmir::testing {

// Shift-JIS: lead bytes 0x81-0x9F and 0xE0-0xFC.
inline bool IsCodePage932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline PathSyntax WindowsSyntax932() { return PathSyntax::Windows(IsCodePage932LeadByte); }

}  // namespace tovmir::testing
