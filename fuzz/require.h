#pragma once

#include <cstdio>
#include <cstdlib>

namespace tovmir::fuzzing {

// Ends the run as a finding; libFuzzer then keeps the input.
[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

inline void Require(bool holds, const char* property) {
  if (!holds) Fail(property);
}

}  // namespace tovmir::fuzzing
